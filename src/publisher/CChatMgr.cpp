#include "publisher/CChatMgr.h"

namespace {
CChatMgr::WordCheck& wordCheck() {
    static CChatMgr::WordCheck check;
    return check;
}
}  // namespace

bool CChatMgr::HasStopWords(const std::string& text) {
    if (text.empty()) return false;
    const WordCheck& check = wordCheck();
    return check ? check(text) : false;
}

void CChatMgr::setWordCheck(WordCheck check) { wordCheck() = std::move(check); }
