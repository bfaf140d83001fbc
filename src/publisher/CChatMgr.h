// The publisher's forbidden-word check for names and chat lines. The check
// itself is the host SDK's ("issensitiveword", OmbraJniCall); the game's own
// word tree is kept for the SDK-less builds and is never built in this
// edition, so reloading it finds nothing.
#pragma once

#include <map>
#include <string>

// One node of the word tree: the next node per byte, whether a word ends
// here, and how many words pass through.
struct SByteNode {
    std::map<unsigned char, SByteNode*> next;
    bool wordEnd = false;
    int count = 0;
};

class CChatMgr {
public:
    CChatMgr();

    // True when the host finds a forbidden word in the text; false for an
    // empty text, without asking the host.
    static bool HasStopWords(const std::string& text);
    // Loads nothing; true only when `flag` is false and a word tree exists.
    static bool ReloadWords(bool flag);
    // Clears the root's word-end marker, frees the whole tree and forgets it.
    static void ResetNodeRoot();
    static void ReleaseByteNode(SByteNode* node);
    // The tree's root; null in this edition.
    static SByteNode* getNodeRoot();
};
