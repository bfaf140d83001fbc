// The network-busy overlay every screen shows while it waits for the game
// server: a gray veil over the whole window with an optional line of text,
// the child of the deepest open screen, so the screens under it take no
// touches, buttons or back key meanwhile (their per-frame updates go on).
//
// Nested waits share one overlay. Each caller counts its own waits under an
// owner (any pointer that names it; null for callers that do not name one):
// a show adds one to the owner's count, a hide takes one off it and never
// below 0, and the overlay is shown exactly while some owner's count is at
// least 1. So a hide of an owner that did not show can never close the
// overlay another owner is waiting under. An owner that goes away drops its
// waits with forgetOwner.
//
// The overlay shows the text of the show that opened it; a text given while
// the overlay is up is not shown, whoever gives it.
//
// When the overlay is closed from outside (its screen chain was replaced),
// every count goes back to 0 and the next show opens a new overlay.
#pragma once

#include <map>
#include <string>

#include "engine/Ref.h"
#include "framework/VortScreenBase.h"

namespace engine {
class Label;
}

// The overlay screen: a veil at opacity 50 tinted (50, 50, 50) over the whole
// window and, when a text is given, a label near the bottom of the window.
class LoadingDialog : public VortScreenBase {
public:
    static constexpr const char* VEIL = "common/graybackground.png";
    static constexpr int VEIL_OPACITY = 50;

    // `localize`: the text is a localisation key. `flag` is handed to the
    // layout of the veil's content node (every caller passes true).
    LoadingDialog(const std::string& text, bool localize, bool flag);
    LoadingDialog();

    // The publisher bridge's loading hooks (they do nothing in this
    // edition); notDisplayLoading also closes the dialog. Nothing calls them.
    void displayLoading();
    void notDisplayLoading();

    // The text shown (empty without a label), and its replacement.
    std::string getText() const;
    void setText(const std::string& text, bool localize);
    engine::Label* getLabel() const { return mLabel; }

private:
    void build(bool withNode, bool flag);

    engine::Node* mTextNode = nullptr;
    engine::Label* mLabel = nullptr;
};

class ombraNetLoadingDialog : public engine::Ref {
public:
    static ombraNetLoadingDialog* GetInstance();
    // Test support: forgets the overlay and every count.
    static void destroyInstanceForTests();

    // One more wait of `owner`; opens the overlay when none is shown.
    void displayLoading_str(const std::string& text = std::string(), bool localize = true, bool flag = true,
                            const void* owner = nullptr);
    // One wait of `owner` less; closes the overlay when no owner waits any more.
    void notDisplayLoading_str(const void* owner = nullptr);
    // Drops every wait of `owner` (it is going away).
    void forgetOwner(const void* owner);
    // Hooks that do nothing in this edition.
    void displayLoading() {}
    void notDisplayLoading() {}

    // The waits of every owner together, and of one owner.
    int getCount() const;
    int getCount(const void* owner) const;
    // The overlay on screen, or null.
    LoadingDialog* getShownDialog();

private:
    ombraNetLoadingDialog() = default;
    // Forgets an overlay that was closed from outside.
    void forgetClosedOverlay();
    void closeIfNobodyWaits();

    engine::RefPtr<LoadingDialog> mShown;
    std::map<const void*, int> mCounts;
};
