/*
 * Shows a message with a title, an optional picture and an OK button. The constructors only store
 * the texts and the look; init_OverrideThis creates the nodes, starting with the panel because
 * everything after it is measured or placed against it. A press on OK is passed on to the back
 * key's handling, which ends in closeScreen.
 */
#include "commonscreens/ErrorDialog.h"

#include <utility>

#include "commonscreens/DialogFrame.h"
#include "commonscreens/OmbraTools.h"
#include "engine/Log.h"
#include "framework/Localization.h"
#include "framework/VU.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"

using engine::Size;
using engine::Vec2;

namespace {

// Resolved at construction, so getTitle returns the substituted text and not the empty string.
std::string titleOrDefault(std::string title) {
    return title.empty() ? Localization::getStr("multiplayerrortopic") : std::move(title);
}

constexpr int kZTexts = 10;
constexpr int kZButton = 20;

}  // namespace

ErrorDialog::ErrorDialog(std::string message, std::string title, std::string picture)
    : ErrorDialog(std::move(message), std::move(title), std::move(picture),
                  Look{Vec2(0.22f, 0.5f), Size(0.2f, 0.2f), BUTTON_OK}) {}

ErrorDialog::ErrorDialog(std::string message, std::string title, std::string picture, const Look& look)
    : mMessage(std::move(message)), mTitle(titleOrDefault(std::move(title))), mPicture(std::move(picture)),
      mLook(look) {
    setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(1.f, 1.f));
}

void ErrorDialog::init_OverrideThis() {
    engine::Node* layer = getContentLayer();
    DialogFrame::addDim(this);
    mPanel = DialogFrame::addPanel(layer, VortLayout(LAYOUT_CENTER, LAYOUT_CENTER, Size(0.8f, 0.8f)), false);
    // Without a panel there is nothing to place the rest against: the node getters stay null and
    // the back key still closes the dialog.
    if (!mPanel) return;

    mTitleLabel = VUU::addLabel(layer, mTitle, LAYOUT_CENTER, LAYOUT_CENTER, FONTSIZE::SIZE_7, kZTexts);
    // Shrunk before it is placed, because the next step aligns the title's top edge and depends on
    // its final size.
    DialogFrame::shrinkToFit(mTitleLabel, mPanel, 0.7f, 0.3f);
    VUU::relayoutSibling(mPanel, mTitleLabel, VortLayoutSibling(Vec2(0.5f, 0.95f), Vec2(0.5f, 1.f)));
    // The title's top lies on the panel's frame: outlined to stay readable.
    if (mTitleLabel) OmbraTools::addStrokeToLabel(mTitleLabel, 2.f);

    if (!mPicture.empty()) {
        mPictureSprite = VUU::addSprite(mPanel, mPicture, mLook.picturePosition, LAYOUT_CENTER, mLook.pictureBox, 1);
        if (mPictureSprite) VU::throbbingAnim(mPictureSprite, 0.98f, 1.02f, 0.8f);
        mMessageLabel = VUU::addLabel(mPanel, mMessage, Vec2(0.32f, 0.5f), Vec2(0.f, 0.5f), FONTSIZE::SIZE_5, kZTexts,
                                      false, engine::TextHAlignment::LEFT);
        // The message keeps to the panel right of the picture.
        if (mMessageLabel) VUU::makeSureChildFitsInsideParent(mMessageLabel, 0.63f, 0.5f);
        // Placed again after the fit, so that the left edge stays at 0.32 of the panel. With the
        // width limit of 0.63 the text ends at 0.95 at the furthest.
        if (mMessageLabel)
            VUU::calculatePosition(mPanel, mMessageLabel, Vec2(0.32f, 0.5f), Vec2(0.f, 0.5f),
                                   mMessageLabel->getAnchorPoint(), false);
    } else {
        mMessageLabel = VUU::addLabel(mPanel, mMessage, LAYOUT_CENTER, LAYOUT_CENTER, Size(0.6f, 0.6f), kZTexts);
        if (mMessageLabel) VUU::makeSureChildFitsInsideParent(mMessageLabel, 0.7f, 0.5f);
    }

    mOkButton = VUU::addTextButton(layer, Localization::getStr("ok"), LAYOUT_CENTER, LAYOUT_CENTER, Size(0.2f, 1.f),
                                   kZButton, this, mLook.okId, false, engine::TextHAlignment::CENTER, LAYOUT_CENTER,
                                   FONTSIZE::SIZE_UNCHANGED);
    if (mOkButton) {
        VUU::relayoutSibling(mPanel, mOkButton, VortLayoutSibling(Vec2(0.5f, 0.07f), Vec2(0.f, -0.5f)));
        setActiveMogaButton(mOkButton, false);
    }
}

void ErrorDialog::vortButtonPressed_OverrideThis(int id) {
    engine::log("ErrorDialog::vortButtonPressed_OverrideThis: %d", id);
    // A subclass that sets another okId in its Look must handle that id itself, since it is
    // ignored here.
    if (id != BUTTON_OK) return;
    engine::log("ErrorDialog::vortButtonPressed_OverrideThis:  ERRORDIALOG_OK!!!!!!");
    keyBackClicked();
}
