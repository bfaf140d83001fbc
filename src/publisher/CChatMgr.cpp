/*
 * Forwards the text check to the host and manages one file-wide word tree, whose root starts null
 * and is only ever set back to null here.
 */
#include "publisher/CChatMgr.h"

#include "publisher/OmbraJniCall.h"

namespace {
SByteNode* gRoot = nullptr;
}

CChatMgr::CChatMgr() { ReloadWords(false); }

bool CChatMgr::HasStopWords(const std::string& text) {
    if (text.empty()) return false;
    return OmbraJniCall::GetInstance()->stringContainsEmoji(text);
}

bool CChatMgr::ReloadWords(bool flag) { return !flag && gRoot != nullptr; }

// Frees the children first, because the map holding their pointers goes with the node.
void CChatMgr::ReleaseByteNode(SByteNode* node) {
    if (!node) return;
    for (auto& [byte, child] : node->next) ReleaseByteNode(child);
    delete node;
}

void CChatMgr::ResetNodeRoot() {
    if (!gRoot) return;
    gRoot->wordEnd = false;
    ReleaseByteNode(gRoot);
    gRoot = nullptr;
}

SByteNode* CChatMgr::getNodeRoot() { return gRoot; }
