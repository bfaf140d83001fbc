#include "matchscreen/PauseDialog.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "framework/Localization.h"
#include "framework/VUU.h"
#include "framework/VortScene.h"
#include "match/GameDefinitions.h"
#include "matchscreen/GameScreen.h"
#include "matchscreen/TutorialHandler.h"
#include "menus/MainMenu.h"

PauseDialog::PauseDialog() { setContentLayerPosAndSize(engine::Vec2(0.5f, 0.5f), engine::Size(1.f, 1.f)); }

void PauseDialog::init_OverrideThis() {
    // Game over, pause and ghost mode run the scheduler at its normal pace.
    engine::Director::getInstance()->setDeltaTimeMultiplier(-1);
    engine::Node* layer = getContentLayer();
    if (engine::Sprite* dim = VUU::addSprite_FillParent(layer, "misc/pixel.png", 0)) {
        dim->setColor(engine::Color3B(0, 0, 0));
        dim->setOpacity(150);
    }
    VUU::addLabel(layer, Localization::getStr(titleKey()), engine::Vec2(0.5f, 0.75f), engine::Vec2(0.5f, 0.5f),
                  engine::Size(0.5f, 0.12f), 1);
    const GameScreen* screen = GameScreen::getInstance();
    const bool offline = !screen || screen->getGameMode() == GAMEMODE_SINGLEPLAYER;
    float y = 0.55f;
    VUU::addTextButton(layer, Localization::getStr("resume"), engine::Vec2(0.5f, y), engine::Vec2(0.5f, 0.5f),
                       engine::Size(0.3f, 0.1f), 1, this, BUTTON_RESUME);
    if (offline) {
        y -= 0.14f;
        VUU::addTextButton(layer, Localization::getStr("restart"), engine::Vec2(0.5f, y), engine::Vec2(0.5f, 0.5f),
                           engine::Size(0.3f, 0.1f), 1, this, BUTTON_RESTART);
    }
    y -= 0.14f;
    VUU::addTextButton(layer, Localization::getStr("menu"), engine::Vec2(0.5f, y), engine::Vec2(0.5f, 0.5f),
                       engine::Size(0.3f, 0.1f), 1, this, BUTTON_MENU);
}

void PauseDialog::keyBackClicked_OverrideThis() { resume(); }

void PauseDialog::vortButtonPressed_OverrideThis(int id) {
    switch (id) {
        case BUTTON_RESUME: resume(); break;
        case BUTTON_RESTART: restart(); break;
        case BUTTON_MENU: leaveToMenu(); break;
        default: break;
    }
}

void PauseDialog::resume() {
    if (GameScreen* screen = GameScreen::getInstance()) screen->setGamePausedByScreen(false);
    closeScreen();
}

void PauseDialog::restart() {
    GameScreen* screen = GameScreen::getInstance();
    GameScreen* copy = GameScreen::copyGameScreen(screen, -1);
    if (!copy) {
        resume();
        return;
    }
    VortScene::replaceTopmostVortScreen(copy, true);
}

void PauseDialog::leaveToMenu() {
    TutorialHandler::disableTutorial();
    VortScene::replaceTopmostVortScreen(new MainMenu(""), true);
}
