/*
 * Turns a result kind into a localized message on a result panel and closes on a button press,
 * going on to the wardrobe for one of the kinds.
 */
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
    std::string text = Localization::getStr(textKeyForKind(kind));
    // The extra text starts on a line of its own. Line breaks at the end are then dropped, so an
    // extra text of just "\n" adds no empty lines.
    if (!extraText.empty()) text += "\n" + extraText;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    mText = publisherdialog::buildResultPanel(this, text, BUTTON_OK).text;
    Audio::playSound(9);
}

void ExchangeResultDialog::vortButtonPressed(int) {
    // A second press while the pop-up is closing would otherwise open a second wardrobe.
    if (isClosing()) return;
    closeScreen();
    if (mKind == 2) {
        OmbraJniCall::GetInstance()->TD_OnEvent("点击装扮按钮");
        VortScene::addChildScreen_toBottomOfScreenHierarchy(Factory::createCustomizeDialog(false, false), true);
    }
}
