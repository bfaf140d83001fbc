// The realtime layer's text: a wide-character string (one code point per
// wchar_t), built from wide literals or from UTF-8 and turned back into UTF-8
// for logs, files and the wire.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace ExitGames {
namespace Common {

class JString {
public:
    JString() = default;
    JString(const wchar_t* text) : mText(text ? text : L"") {}
    JString(const std::wstring& text) : mText(text) {}
    JString(std::wstring&& text) : mText(std::move(text)) {}
    // From UTF-8; invalid sequences become U+FFFD.
    JString(const char* utf8);
    JString(const std::string& utf8);

    const wchar_t* cstr() const { return mText.c_str(); }
    const std::wstring& wstring() const { return mText; }
    unsigned int length() const { return static_cast<unsigned int>(mText.size()); }
    bool isEmpty() const { return mText.empty(); }
    wchar_t charAt(unsigned int index) const { return index < mText.size() ? mText[index] : L'\0'; }

    std::string UTF8Representation() const;
    static JString fromUTF8(const char* data, size_t size);

    // Position of the first occurrence at or after `from`, -1 when absent.
    int indexOf(wchar_t ch, unsigned int from = 0) const;
    int indexOf(const JString& text, unsigned int from = 0) const;
    bool contains(const JString& text) const { return indexOf(text) >= 0; }
    bool startsWith(const JString& text) const;
    bool endsWith(const JString& text) const;
    // [start, end) clamped to the string.
    JString substring(unsigned int start, unsigned int end) const;
    JString substring(unsigned int start) const { return substring(start, length()); }
    // Every occurrence of `from` replaced by `to` (an empty `from` changes nothing).
    JString replace(const JString& from, const JString& to) const;
    JString& deleteChars(unsigned int start, unsigned int count);
    JString trim() const;
    // The decimal integer at the start, 0 when there is none.
    int toInt() const;

    JString& operator+=(const JString& other) { mText += other.mText; return *this; }
    JString& operator+=(const wchar_t* other) { mText += other ? other : L""; return *this; }
    JString& operator+=(wchar_t ch) { mText += ch; return *this; }
    JString& operator+=(int value);
    JString& operator+=(unsigned int value);
    JString& operator+=(long long value);
    JString& operator+=(double value);

    bool operator==(const JString& other) const { return mText == other.mText; }
    bool operator!=(const JString& other) const { return mText != other.mText; }
    bool operator<(const JString& other) const { return mText < other.mText; }

private:
    std::wstring mText;
};

template <class T>
JString operator+(const JString& left, const T& right) {
    JString result(left);
    result += right;
    return result;
}
inline JString operator+(const wchar_t* left, const JString& right) { return JString(left) + right; }

// printf-style formatting into a JString (wide format: "%ls" for wide
// strings, "%s" for narrow ones, as vswprintf reads them).
JString formatJString(const wchar_t* format, ...);

}  // namespace Common
}  // namespace ExitGames

template <>
struct std::hash<ExitGames::Common::JString> {
    size_t operator()(const ExitGames::Common::JString& s) const noexcept { return std::hash<std::wstring>()(s.wstring()); }
};
