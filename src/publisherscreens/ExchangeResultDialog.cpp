#include "publisherscreens/ExchangeResultDialog.h"

#include "framework/Audio.h"
#include "framework/Localization.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortScene.h"
#include "match/Factory.h"
#include "publisher/OmbraJniCall.h"
#include "publisherscreens/PublisherDialogParts.h"

using engine::Size;
using engine::Vec2;

const char* ExchangeResultDialog::textKeyForKind(int kind) {
    switch (kind) {
        case 0: return "redeemFail";
        case 2: return "Getchipiconsuc";
        case 3: return "Getchipiconfail";
        default: return "RedeemSuc";
    }
}

ExchangeResultDialog::ExchangeResultDialog(int kind, const std::string& extraText) : mKind(kind) {
    setContentLayerPosAndSize(LAYOUT_CENTER, Size(0.6f, 0.6f));
    publisherdialog::addVeil(this);
    engine::Node* layer = getContentLayer();
    engine::Sprite* panel =
        VUU::addSpriteStreched(layer, "bg/pause_background.png", LAYOUT_CENTER, LAYOUT_CENTER, Size(0.95f, 0.95f), 0);
    std::string text = Localization::getStr(textKeyForKind(kind));
    if (!extraText.empty()) text += "\n" + extraText;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    mText = VUU::addLabelMultiLine(layer, text, Vec2(0.5f, 0.6f), LAYOUT_CENTER, Size(0.75f, 0.11f), 2, false,
                                   engine::TextHAlignment::CENTER);
    if (mText) VUU::makeSureChildFitsInsideParent(mText, 0.8f, 0.55f);
    VortButton* ok = VUU::addVortButton(layer, "ui/button_ok.png", nullptr, this, BUTTON_OK, Vec2(1.f, 0.f),
                                        LAYOUT_CENTER, Size(0.16f, 0.16f), 5);
    if (ok && panel) {
        VUU::relayoutSiblingNew(panel, ok, VortLayoutSibling(Vec2(1.f, 0.f), Vec2(0.7f, 0.3f)));
        setActiveMogaButton(ok, false);
    }
    Audio::playSound(9);
}

void ExchangeResultDialog::vortButtonPressed(int) {
    if (isClosing()) return;
    closeScreen();
    if (mKind == 2) {
        OmbraJniCall::GetInstance()->TD_OnEvent("点击装扮按钮");
        VortScene::addChildScreen_toBottomOfScreenHierarchy(Factory::createCustomizeDialog(false, false), true);
    }
}
