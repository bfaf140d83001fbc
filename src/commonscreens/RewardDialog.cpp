/*
 * Builds a framed pop-up and answers its OK press. Both constructors run buildFrame first, which
 * sizes the content layer, dims the background and creates the panel and the button; title,
 * picture and text are added to that layer afterwards. The constructor used also decides mKind,
 * which vortButtonPressed reads later to tell which button id to accept and what follows the
 * closing.
 */
#include "commonscreens/RewardDialog.h"

#include "commonscreens/DialogFrame.h"
#include "framework/Audio.h"
#include "framework/Localization.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortScene.h"
#include "match/Factory.h"
#include "publisher/OmbraJniCall.h"

using engine::Size;
using engine::Vec2;

namespace {
constexpr int kZTexts = 10;
constexpr int kZButton = 20;
}  // namespace

const char* RewardDialog::textKeyForKind(int kind) {
    switch (kind) {
        case KIND_REDEEM_FAILED: return "redeemFail";
        case KIND_CHIPS_SUCCEEDED: return "Getchipiconsuc";
        case KIND_CHIPS_FAILED: return "Getchipiconfail";
        default: return "RedeemSuc";
    }
}

RewardDialog::RewardDialog(const Size& contentSize) { buildFrame(contentSize, BUTTON_OK); }

RewardDialog::RewardDialog(int kind, const std::string& extraText) : mKind(kind) {
    buildFrame(Size(0.6f, 0.6f), kind);
    // Without a panel there is no width to wrap against, so mText stays null and getTextLabel
    // returns null.
    if (!mPanel) return;
    engine::Node* layer = getContentLayer();
    const std::string text = Localization::getStr(textKeyForKind(kind)) + extraText;
    mText = VUU::createLabel(text, engine::TextHAlignment::CENTER);
    layer->addChild(mText, kZTexts);
    const float panelW = VUU::getWTotal(mPanel);
    if (kind == KIND_REDEEM_SUCCEEDED) {
        // The panel fills 0.95 of the layer, so these factors give the text 0.8 x 0.7 of the
        // panel, which is 0.76 x 0.665 of the layer.
        VUU::scaleNode(layer, mText, 0.8f * 0.95f, 0.7f * 0.95f);
    } else {
        // The font's own size, kept inside the panel by wrapping.
        mText->setScale(1.f);
        // The limit is in the label's own units, so the panel's width is divided by the label's
        // total scale: a panel 600 wide at a total scale of 2 wraps at 0.8 * 600 / 2 = 240. The
        // scale is set first because it is part of that total.
        mText->setMaxLineWidth(0.8f * panelW / VUU::getScaleFactorTotalX(mText));
    }
    VUU::calculatePosition(layer, mText, LAYOUT_CENTER, LAYOUT_CENTER, mText->getAnchorPoint(), false);
}

void RewardDialog::buildFrame(const Size& contentSize, int okId) {
    setContentLayerPosAndSize(Vec2(0.5f, 0.5f), contentSize);
    engine::Node* layer = getContentLayer();
    DialogFrame::addDim(this);
    mPanel = DialogFrame::addPanel(layer, VortLayout(LAYOUT_CENTER, LAYOUT_CENTER, Size(0.95f, 0.95f)), true);
    mOk = VUU::addVortButton(layer, "ui/button_ok.png", nullptr, this, okId,
                             VortLayout(Vec2(0.8f, 0.1f), LAYOUT_CENTER, Size(0.144f, 1.8f)), kZButton);
    DialogFrame::placeOnCorner(mPanel, mOk);
    if (mOk) setActiveMogaButton(mOk, false);
    Audio::playSound(SOUND_BUYSUCCESS);
}

RewardDialog* RewardDialog::createRewardDialogWithDefaults(const std::string& title, const std::string& picture,
                                                           const std::string& text, const Size& contentSize) {
    auto* dialog = new RewardDialog(contentSize);
    engine::Node* layer = dialog->getContentLayer();
    if (!title.empty())
        dialog->mTitle = VUU::addLabel(layer, title, Vec2(0.5f, 0.9f), Vec2(0.5f, 1.f), Size(0.7f, 0.2f), kZTexts);
    if (!picture.empty())
        dialog->mPicture = VUU::addSprite(layer, picture, Vec2(0.25f, 0.4f), LAYOUT_CENTER, Size(0.4f, 0.45f), 1);
    dialog->mText = VUU::addLabel(layer, text, Vec2(0.5f, 0.37f), LAYOUT_CENTER, Size(0.5f, 0.2f), kZTexts);
    if (dialog->mPicture && dialog->mText)
        VUU::relayoutSibling(dialog->mPicture, dialog->mText, VortLayoutSibling(Vec2(1.05f, 0.45f), Vec2(0.f, 0.5f)));
    return dialog;
}

void RewardDialog::vortButtonPressed(int id) {
    // Kind 0 gives its button id 0, so BUTTON_OK is expected only where mKind is still -1.
    if (id != (mKind < 0 ? BUTTON_OK : mKind)) return;
    closeScreen();
    if (mKind == KIND_CHIPS_SUCCEEDED) {
        VortScene::addChildScreen_toBottomOfScreenHierarchy(Factory::createCustomizeDialog(false, false), true);
        OmbraJniCall::GetInstance()->TD_OnEvent("点击装扮按钮");
    }
}
