#include "campaignscreens/LevelStartDialog.h"

#include "engine/Sprite.h"
#include "framework/Localization.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortMoga.h"
#include "match/GameDefinitions.h"
#include "match/GameModel.h"
#include "match/GameScreenInterface.h"

using engine::Size;
using engine::Vec2;

namespace {
constexpr int kZBackdrop = -1;
constexpr int kZPanel = 0;
constexpr int kZTexts = 5;
constexpr int kZGo = 10;
}  // namespace

LevelStartDialog::LevelStartDialog(GameScreenInterface* screen)
    : mScreen(screen ? screen : GameScreenInterface::getInstance()) {
    setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(1.f, 1.f));
}

std::string LevelStartDialog::titleFor(const GameScreenInterface* screen) {
    const GameModel* model = screen ? screen->getGameModel() : nullptr;
    const int level = model ? model->getSinglePlayerLevel() : (screen ? screen->getCampaignGameLevelNo() : 0);
    const int type = screen ? screen->getGameType() : GAMETYPE_CAMPAIGN;
    if (type == GAMETYPE_CHALLENGE) return Localization::getStr("seasonchallenge");
    if (type == GAMETYPE_CAMPAIGN && level > 10000) return Localization::getStr("bonuslevel");
    return Localization::getStrReplaceInt("levelno", "%d", level);
}

void LevelStartDialog::init_OverrideThis() {
    engine::Node* layer = getContentLayer();
    if (engine::Sprite* backdrop = VUU::addSprite_FillParent(layer, "common/graybackground.png", kZBackdrop)) {
        backdrop->setOpacity(150);
        backdrop->setColor(engine::Color3B(50, 50, 50));
    }
    VUU::addSpriteStreched(layer, "bg/popup_kallo_vaalea.png", Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Size(0.6f, 0.75f),
                           kZPanel);
    VUU::addLabel(layer, titleFor(mScreen), Vec2(0.5f, 0.76f), Vec2(0.5f, 1.f), FONTSIZE::SIZE_8, kZTexts, false,
                  engine::TextHAlignment::CENTER, Vec2(0.5f, 1.f));
    mGo = VUU::addTextButton(layer, Localization::getStr("go"), Vec2(0.5f, 0.32f), Vec2(0.5f, 0.5f),
                             Size(0.2f, 0.16f), kZGo, this, BUTTON_GO);
}

void LevelStartDialog::update_OverrideThis(float) {
    // Go is the only choice: the gamepad's A (or start) is go.
    VortMoga* moga = VortMoga::isMogaConnectedStatic() ? VortMoga::getInstance() : nullptr;
    if (moga && (moga->buttonA(true) || moga->buttonStart(true))) startGameCallback();
}

void LevelStartDialog::keyBackClicked_OverrideThis() { startGameCallback(); }

void LevelStartDialog::vortButtonPressed_OverrideThis(int id) {
    if (id == BUTTON_GO) startGameCallback();
}

void LevelStartDialog::startGameCallback() {
    if (mStarted) return;
    mStarted = true;
    if (mScreen) {
        mScreen->setGamePausedByScreen(false);
        if (GameModel* model = mScreen->getGameModel()) model->setMatchToStartImmediately_ForCampaign();
    }
    closeScreen();
}
