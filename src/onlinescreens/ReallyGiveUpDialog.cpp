/*
 * Shows the question and turns the answer into leaving the match or closing the dialog. The dialog
 * has no connection of its own, so leaving goes through the opener, which must still exist when
 * the button is pressed.
 */
#include "onlinescreens/ReallyGiveUpDialog.h"

#include "engine/Sprite.h"
#include "framework/Localization.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortScene.h"
#include "match/Factory.h"
#include "match/GameDefinitions.h"
#include "onlinescreens/GameOverDialogBase.h"
#include "onlinescreens/GameOverDialogHelpers.h"
#include "wardrobe/PlayerData.h"

using engine::Size;
using engine::Vec2;

ReallyGiveUpDialog::ReallyGiveUpDialog(GameOverDialogBase* opener) : mOpener(opener) {}

void ReallyGiveUpDialog::init_OverrideThis() {
    engine::Node* layer = getContentLayer();
    engine::Sprite* panel = addDimmedLobbyPanel(layer);
    // Without a panel there is nothing to hang the texts and buttons on, so the dialog stays
    // empty.
    if (!panel) return;
    VUU::addLabel(panel, Localization::getStr("reallygiveup"), Vec2(0.5f, 0.85f), Vec2(0.5f, 0.5f), Size(0.8f, 0.15f), 2);
    VUU::addSprite(panel, "ui/headsad.png", Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Size(0.3f, 0.35f), 2);
    VUU::addTextButton(panel, Localization::getStr("giveup"), Vec2(0.3f, 0.1f), Vec2(0.5f, 0.f), Size(0.3f, 0.18f), 2,
                       this, BUTTON_GIVE_UP);
    if (VortButton* cancel = VUU::addTextButton(panel, Localization::getStr("cancel"), Vec2(0.7f, 0.1f),
                                                Vec2(0.5f, 0.f), Size(0.3f, 0.18f), 2, this, BUTTON_CANCEL))
        setActiveMogaButton(cancel, false);
}

void ReallyGiveUpDialog::vortButtonPressed_OverrideThis(int id) {
    if (id == BUTTON_GIVE_UP) {
        commonShowFullscreenAd(false);
        // Done before the screens are replaced, as the opener is not owned here and might not
        // outlive that step.
        if (mOpener) mOpener->quitRoomAndServerIfExists();
        VortScene::replaceTopmostVortScreen(Factory::createMainMenu(""), true);
        // Uses no member of this dialog, so it can follow the replacement.
        PlayerData::requestSaveToCloud(3, false);
    } else if (id == BUTTON_CANCEL) {
        keyBackClicked_OverrideThis();
    }
}
