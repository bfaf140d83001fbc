/*
 * Builds the lobby screen once in init, from the top down: a dimmed backdrop, the result line, one
 * line per player, the coin totals and two buttons. The texts are fixed at that moment and do not
 * follow later changes of the model. Button presses come back through
 * vortButtonPressed_OverrideThis, which either asks the base class for the next match or puts the
 * main menu in this screen's place.
 */
#include "online/GameOverDialogNew.h"

#include <string>

#include "engine/Log.h"
#include "engine/Sprite.h"
#include "framework/Localization.h"
#include "framework/VUU.h"
#include "framework/VortScene.h"
#include "match/GameModel.h"
#include "match/MultiPlayerData.h"
#include "matchscreen/GameLayerImpl.h"
#include "matchscreen/GameScreen.h"
#include "menus/MainMenu.h"
#include "match/MpPlayer.h"
#include "wardrobe/PlayerData.h"

GameOverDialogNew::GameOverDialogNew(MultiplayController* controller, GameModel* model)
    : GameOverDialogBase(controller, model) {}

void GameOverDialogNew::init_OverrideThis() {
    GameOverDialogBase::init_OverrideThis();
    engine::Node* layer = getContentLayer();
    // The backdrop is added at order 0, under the labels at 2 and the buttons at 3. Opacity 170 of
    // 255 leaves about a third of the match visible behind it.
    if (engine::Sprite* dim = VUU::addSprite_FillParent(layer, "misc/pixel.png", 0)) {
        dim->setColor(engine::Color3B(0, 0, 0));
        dim->setOpacity(170);
    }

    const GameScreen* screen = matchScreen();
    const GameLayerImpl* board = screen ? screen->getGameLayer() : nullptr;
    // Without a board there is no winner to ask for, so the lobby title is used then too and board
    // is not dereferenced.
    if (mOpeningLobby || !board) mResultText = Localization::getStr("traininglobby");
    else mResultText = board->getArcadeResultText(board->getWinnerPlayerNroZroIfNoneNegativeIfDoesntExist());
    VUU::addLabel(layer, mResultText, engine::Vec2(0.5f, 0.84f), engine::Vec2(0.5f, 0.5f), engine::Size(0.7f, 0.1f), 2);

    // One line per player: name and round wins, the winner marked.
    if (mModel) {
        // Lines go down by 0.07 of the height: 0.70, 0.63, 0.56 and so on.
        float y = 0.7f;
        for (MpPlayer* p : mModel->getMpData()->getAllPlayers()) {
            std::string line = p->mName + "   " + Localization::getStrReplaceInt("roundwins", "%d", p->mWinCount);
            if (p->mWinner) line = "* " + line + " *";
            VUU::addLabel(layer, line, engine::Vec2(0.5f, y), engine::Vec2(0.5f, 0.5f), engine::Size(0.5f, 0.055f), 2);
            y -= 0.07f;
        }
    }

    mCoinsText = Localization::getStrReplaceInt("roundcoins", "%d", mRoundCoins) + "   " +
                 Localization::getStrReplaceInt("totalcoins", "%d", PlayerData::getInstance()->getCoins());
    VUU::addLabel(layer, mCoinsText, engine::Vec2(0.5f, 0.27f), engine::Vec2(0.5f, 0.5f), engine::Size(0.6f, 0.06f), 2);

    mPlayButton = VUU::addTextButton(layer, Localization::getStr("nextmatch"), engine::Vec2(0.62f, 0.13f),
                                     engine::Vec2(0.5f, 0.5f), engine::Size(0.22f, 0.1f), 3, this, BUTTON_PLAY);
    VUU::addTextButton(layer, Localization::getStr("menu"), engine::Vec2(0.38f, 0.13f), engine::Vec2(0.5f, 0.5f),
                       engine::Size(0.22f, 0.1f), 3, this, BUTTON_MENU);
    engine::log("GameOverDialogNew: %s; %s", mResultText.c_str(), mCoinsText.c_str());
}

void GameOverDialogNew::keyBackClicked_OverrideThis() { vortButtonPressed_OverrideThis(BUTTON_MENU); }

void GameOverDialogNew::vortButtonPressed_OverrideThis(int id) {
    if (id == BUTTON_PLAY) {
        // Has no effect once the rematch is disabled or already requested.
        startRematch();
    } else if (id == BUTTON_MENU) {
        VortScene::replaceTopmostVortScreen(new MainMenu(""), true);
    }
}
