// The window's text entry: while the game waits for a text (its host asked
// for text input), what the keyboard types goes into the text instead of
// driving the gamepad. Enter answers the text, Escape answers "cancelled",
// Backspace removes the last character. The window's title shows the
// request's title and the text so far.
#pragma once

#include <cstddef>
#include <string>

namespace desktop {

class TextEntry {
public:
    void begin(const std::string& title, const std::string& initial, int maxLength) {
        mActive = true;
        mTitle = title;
        mText = initial;
        mMaxLength = maxLength;
    }
    bool isActive() const { return mActive; }
    const std::string& text() const { return mText; }
    // "title: text_"
    std::string caption() const { return mTitle + ": " + mText + "_"; }

    // Typed text (UTF-8), kept to the maximum length in characters.
    void type(const std::string& typed) {
        for (size_t i = 0; i < typed.size();) {
            size_t n = 1;
            const unsigned char c = static_cast<unsigned char>(typed[i]);
            if (c >= 0xF0) n = 4;
            else if (c >= 0xE0) n = 3;
            else if (c >= 0xC0) n = 2;
            if (mMaxLength > 0 && characters() >= static_cast<size_t>(mMaxLength)) return;
            mText.append(typed, i, n);
            i += n;
        }
    }
    void backspace() {
        if (mText.empty()) return;
        size_t end = mText.size() - 1;
        while (end > 0 && (static_cast<unsigned char>(mText[end]) & 0xC0) == 0x80) --end;
        mText.erase(end);
    }
    // Ends the entry; the text to answer with.
    std::string finish() {
        mActive = false;
        return mText;
    }

private:
    size_t characters() const {
        size_t n = 0;
        for (char c : mText)
            if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
        return n;
    }

    bool mActive = false;
    std::string mTitle;
    std::string mText;
    int mMaxLength = 0;
};

}  // namespace desktop
