/*
 * Shows one waiting overlay for many callers and takes it down when the last of them is done.
 * ombraNetLoadingDialog is a singleton made on first use; it keeps the waits per owner in mCounts
 * and the open LoadingDialog in mShown. The first show creates the dialog and hangs it at the
 * bottom of the screen chain. Show, hide, forgetOwner and getShownDialog start with
 * forgetClosedOverlay, so counts that belonged to an overlay closed elsewhere do not mix with new
 * ones.
 */
#include "commonscreens/ombraNetLoadingDialog.h"

#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "framework/Localization.h"
#include "framework/VUU.h"
#include "framework/VortScene.h"
#include "publisher/OmbraJniCall.h"

using engine::Size;
using engine::Vec2;

namespace {
ombraNetLoadingDialog* gInstance = nullptr;
}

// --- the overlay screen ---------------------------------------------------------------

LoadingDialog::LoadingDialog(const std::string& text, bool localize, bool flag) {
    setContentLayerPosAndSize(LAYOUT_CENTER, Size(0.6f, 0.6f));
    build(true, flag);
    if (!text.empty()) setText(text, localize);
}

// No text node is made here, so a later setText does nothing and getText stays empty.
LoadingDialog::LoadingDialog() {
    setContentLayerPosAndSize(LAYOUT_CENTER, Size(0.6f, 0.6f));
    build(false, true);
}

void LoadingDialog::build(bool withNode, bool flag) {
    engine::Sprite* veil = VUU::addSprite_FillParent(this, VEIL, -1);
    if (!veil) return;
    veil->setOpacity(VEIL_OPACITY);
    veil->setColor(engine::Color3B(50, 50, 50));
    if (!withNode) return;
    // The text's node covers the veil; the label goes on it when there is a text.
    mTextNode = engine::Node::create();
    veil->addChild(mTextNode);
    VUU::relayoutNode(veil, mTextNode, LAYOUT_CENTER, LAYOUT_CENTER, LAYOUT_FULL_SIZE, 0, flag, LAYOUT_CENTER);
}

void LoadingDialog::setText(const std::string& text, bool localize) {
    if (!mTextNode) return;
    const std::string shown = localize ? Localization::getStr(text) : text;
    if (!mLabel) mLabel = VUU::addLabel(mTextNode, shown, Vec2(0.5f, 0.18f), LAYOUT_CENTER, FONTSIZE::SIZE_3, 1);
    else mLabel->setString(shown);
    if (!mLabel) return;
    // Font size 3, shrunk into 0.3 x 0.3 of the window when longer.
    VUU::setTextSize(mLabel, FONTSIZE::SIZE_3);
    // The font size is set again before the fitting, since a label reused from a longer text may
    // still be shrunk.
    VUU::makeSureChildFitsInsideParent(mLabel, 0.3f, 0.3f);
}

std::string LoadingDialog::getText() const { return mLabel ? mLabel->getString() : std::string(); }

void LoadingDialog::displayLoading() { OmbraJniCall::GetInstance()->startLoading(); }

void LoadingDialog::notDisplayLoading() {
    OmbraJniCall::GetInstance()->stopLoading();
    closeScreen();
}

// --- the counted overlay ----------------------------------------------------------------

ombraNetLoadingDialog* ombraNetLoadingDialog::GetInstance() {
    if (!gInstance) gInstance = new ombraNetLoadingDialog();
    return gInstance;
}

void ombraNetLoadingDialog::destroyInstanceForTests() {
    if (!gInstance) return;
    ombraNetLoadingDialog* overlay = gInstance;
    // Cleared before the release, so a GetInstance call made during destruction would not return
    // the dying object.
    gInstance = nullptr;
    overlay->release();
}

void ombraNetLoadingDialog::forgetClosedOverlay() {
    if (!mShown) return;
    // An overlay that has a parent and is not closing is still in use; losing the parent or
    // starting to close is enough to count as gone.
    if (mShown->getParent() && !mShown->isClosing()) return;
    engine::log("ombraNetLoadingDialog: the overlay was closed with its screens; every wait is dropped");
    mShown = nullptr;
    mCounts.clear();
}

void ombraNetLoadingDialog::displayLoading_str(const std::string& text, bool localize, bool flag,
                                               const void* owner) {
    forgetClosedOverlay();
    // A text given while the overlay is already up is not shown: the first
    // wait's text stays.
    if (!mShown) {
        mCounts.clear();
        auto* dialog = new LoadingDialog(text, localize, flag);
        // mShown keeps its own reference, so forgetClosedOverlay can still ask the dialog for its
        // parent after the screen chain has let go of it.
        mShown = dialog;
        VortScene::addChildScreen_toBottomOfScreenHierarchy(dialog, true);
    }
    // A new owner's entry starts at 0, so its first wait makes it 1.
    ++mCounts[owner];
}

void ombraNetLoadingDialog::notDisplayLoading_str(const void* owner) {
    forgetClosedOverlay();
    auto it = mCounts.find(owner);
    // Entries are erased at 0, so an empty map means nobody waits. After two shows by one owner
    // the first hide leaves 1 and the second removes the entry; a hide without an entry changes no
    // count.
    if (it != mCounts.end() && --it->second <= 0) mCounts.erase(it);
    closeIfNobodyWaits();
}

void ombraNetLoadingDialog::forgetOwner(const void* owner) {
    forgetClosedOverlay();
    if (!mCounts.erase(owner)) return;
    closeIfNobodyWaits();
}

void ombraNetLoadingDialog::closeIfNobodyWaits() {
    if (!mCounts.empty() || !mShown) return;
    // The reference moves to a local and mShown is cleared before the closing: the dialog stays
    // alive through closeScreen, and a call that comes back in from there finds no overlay to
    // close again.
    engine::RefPtr<LoadingDialog> shown = std::move(mShown);
    mShown = nullptr;
    if (!shown->isClosing()) shown->closeScreen();
}

int ombraNetLoadingDialog::getCount() const {
    int total = 0;
    for (const auto& [owner, count] : mCounts) total += count;
    return total;
}

int ombraNetLoadingDialog::getCount(const void* owner) const {
    auto it = mCounts.find(owner);
    return it == mCounts.end() ? 0 : it->second;
}

LoadingDialog* ombraNetLoadingDialog::getShownDialog() {
    forgetClosedOverlay();
    return mShown.get();
}
