// The publisher's word check for chat lines. The host SDK answers it on the
// phone; here the check is a replaceable function that finds nothing unless
// one is set.
#pragma once

#include <functional>
#include <string>

class CChatMgr {
public:
    using WordCheck = std::function<bool(const std::string& text)>;

    // True when the text holds words that may not be shown; false for an
    // empty text.
    static bool HasStopWords(const std::string& text);
    // The word list is the host's; nothing to reload here.
    static void ReloadWords(bool) {}

    // Replaces the check (an empty function restores the default, which
    // finds nothing).
    static void setWordCheck(WordCheck check);
};
