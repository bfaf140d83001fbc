/*
 * Stores text as wide characters, converting UTF-8 on the way in and out, and provides searching,
 * slicing, number conversion and formatting on it. The UTF-8 constructors and fromUTF8 share
 * decodeUtf8; UTF8Representation encodes one character at a time through appendUtf8. Both
 * directions substitute U+FFFD for what cannot be a code point, so malformed text does not fail
 * but also does not round-trip. Operations returning a new JString leave the source unchanged,
 * while deleteChars and the += operators edit in place and return the same object for chaining.
 */
#include "realtime/JString.h"

#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <vector>

namespace ExitGames {
namespace Common {

namespace {

void appendUtf8(std::string& out, uint32_t cp) {
    // Surrogates and values above U+10FFFF have no UTF-8 form, so they are written as U+FFFD,
    // which takes the three-byte branch.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // U+00E9 becomes C3 A9: the top bits give 0xC0 | 3 and the low six bits give 0x80 | 0x29.
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::wstring decodeUtf8(const unsigned char* s, size_t n) {
    std::wstring out;
    // A pass of the loop consumes at least one byte and appends one character, so n characters are
    // enough.
    out.reserve(n);
    size_t i = 0;
    while (i < n) {
        unsigned char c = s[i];
        uint32_t cp;
        size_t extra;
        if (c < 0x80) {
            out += static_cast<wchar_t>(c);
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            // A stray continuation byte, or F8 to FF, cannot start a sequence.
            out += L'\xFFFD';
            ++i;
            continue;
        }
        bool ok = true;
        for (size_t k = 1; k <= extra; ++k) {
            // The bounds test comes first, so a sequence cut off by the end of the input is not
            // read past n.
            if (i + k >= n || (s[i + k] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Smallest code point allowed for 1, 2 or 3 extra bytes. This rejects overlong forms: C0
        // 80 decodes to 0, which is below 0x80.
        static const uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (!ok || cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out += L'\xFFFD';
            // Only the lead byte is skipped, so a valid character after a broken sequence
            // survives: E2 41 gives U+FFFD and then A.
            ++i;
            continue;
        }
        out += static_cast<wchar_t>(cp);
        i += extra + 1;
    }
    return out;
}

}  // namespace

// Reading stops at the first zero byte. The std::string constructor and fromUTF8 take a length
// instead and keep embedded zeros.
JString::JString(const char* utf8)
    : mText(utf8 ? decodeUtf8(reinterpret_cast<const unsigned char*>(utf8), std::strlen(utf8)) : std::wstring()) {}

JString::JString(const std::string& utf8)
    : mText(decodeUtf8(reinterpret_cast<const unsigned char*>(utf8.data()), utf8.size())) {}

JString JString::fromUTF8(const char* data, size_t size) {
    return JString(decodeUtf8(reinterpret_cast<const unsigned char*>(data), size));
}

std::string JString::UTF8Representation() const {
    std::string out;
    out.reserve(mText.size());
    for (wchar_t ch : mText) appendUtf8(out, static_cast<uint32_t>(ch));
    return out;
}

int JString::indexOf(wchar_t ch, unsigned int from) const {
    size_t pos = mText.find(ch, from);
    return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

// An empty text is found at `from` itself unless that lies past the end, so contains() is true for
// it.
int JString::indexOf(const JString& text, unsigned int from) const {
    size_t pos = mText.find(text.mText, from);
    return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

bool JString::startsWith(const JString& text) const { return mText.compare(0, text.mText.size(), text.mText) == 0; }

bool JString::endsWith(const JString& text) const {
    // The size test must come first, because the unsigned subtraction would wrap around for a
    // longer text.
    return mText.size() >= text.mText.size() &&
           mText.compare(mText.size() - text.mText.size(), text.mText.size(), text.mText) == 0;
}

JString JString::substring(unsigned int start, unsigned int end) const {
    // For "hello", (3, 99) clamps to (3, 5) and gives "lo". A start past the end then fails the
    // next test and does not reach substr, which would throw.
    if (end > mText.size()) end = static_cast<unsigned int>(mText.size());
    if (start >= end) return JString();
    return JString(mText.substr(start, end - start));
}

JString JString::replace(const JString& from, const JString& to) const {
    // An empty pattern would match at pos without advancing it, and the loop would not end.
    if (from.isEmpty()) return *this;
    std::wstring out;
    size_t pos = 0;
    for (;;) {
        size_t hit = mText.find(from.mText, pos);
        if (hit == std::wstring::npos) break;
        out.append(mText, pos, hit - pos);
        out += to.mText;
        // The search resumes after the match in the source, so inserted text is not searched
        // again: replacing "aa" by "b" in "aaa" gives "ba".
        pos = hit + from.mText.size();
    }
    out.append(mText, pos, std::wstring::npos);
    return JString(std::move(out));
}

JString& JString::deleteChars(unsigned int start, unsigned int count) {
    // erase throws for a start beyond the end, but clips a count that is too large.
    if (start < mText.size()) mText.erase(start, count);
    return *this;
}

JString JString::trim() const {
    size_t b = mText.find_first_not_of(L" \t\r\n");
    if (b == std::wstring::npos) return JString();
    size_t e = mText.find_last_not_of(L" \t\r\n");
    return JString(mText.substr(b, e - b + 1));
}

int JString::toInt() const {
    size_t i = 0;
    while (i < mText.size() && (mText[i] == L' ' || mText[i] == L'\t')) ++i;
    bool negative = false;
    if (i < mText.size() && (mText[i] == L'-' || mText[i] == L'+')) negative = mText[i++] == L'-';
    long long value = 0;
    while (i < mText.size() && mText[i] >= L'0' && mText[i] <= L'9') {
        value = value * 10 + (mText[i++] - L'0');
        // Clamping at each digit prevents overflow however long the number is. The limit is one
        // above the largest int so that -2147483648 stays reachable; a positive value is lowered
        // to 2147483647 afterwards.
        if (value > 2147483648LL) value = 2147483648LL;
    }
    if (negative) value = -value;
    if (value > 2147483647LL) value = 2147483647LL;
    return static_cast<int>(value);
}

JString& JString::operator+=(int value) { mText += std::to_wstring(value); return *this; }
JString& JString::operator+=(unsigned int value) { mText += std::to_wstring(value); return *this; }
JString& JString::operator+=(long long value) { mText += std::to_wstring(value); return *this; }

JString& JString::operator+=(double value) {
    wchar_t buffer[64];
    // %g keeps six significant digits, so 1234567.0 becomes 1.23457e+06.
    std::swprintf(buffer, 64, L"%g", value);
    mText += buffer;
    return *this;
}

JString formatJString(const wchar_t* format, ...) {
    std::vector<wchar_t> buffer(256);
    for (int attempt = 0; attempt < 8; ++attempt) {
        va_list args;
        // A va_list is used up by one formatting call, so each attempt has to start it afresh.
        va_start(args, format);
        int n = std::vswprintf(buffer.data(), buffer.size(), format, args);
        va_end(args);
        if (n >= 0 && static_cast<size_t>(n) < buffer.size()) return JString(std::wstring(buffer.data(), n));
        // vswprintf reports a short buffer only as a negative result, without the needed length,
        // so the size is raised by guesswork from 256 up to 4194304 characters.
        buffer.resize(buffer.size() * 4);
    }
    // Reached when all eight attempts fail, which includes conversion errors that a larger buffer
    // cannot cure. The caller then gets the format text itself.
    return JString(format);
}

}  // namespace Common
}  // namespace ExitGames
