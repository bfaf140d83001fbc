/*
 * Builds the pop-up shown over a paused match and turns its buttons into resuming, restarting or
 * leaving the level. The init step lays out the panel and files the buttons it makes by identifier
 * in one map, which the press handler later reads to update the switches. Presses arrive as ids
 * and are handed to resume, retry or the way to the map. Only resume lifts the match's paused
 * flag; the other two put a new screen in place of the old one instead. Type and level are read
 * from the match screen, so a null screen has to be tolerated throughout.
 */
#include "campaignscreens/PauseDialogCampaign.h"

#include "campaign/CampaignMapGenerator.h"
#include "campaign/OmbraTempRefuelData.h"
#include "campaign/SingleplayController.h"
#include "campaignscreens/WorldMapHandOver.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "engine/Sprite.h"
#include "framework/Audio.h"
#include "framework/Localization.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortScene.h"
#include "match/Factory.h"
#include "match/GameDefinitions.h"
#include "match/GameModel.h"
#include "match/GameScreenInterface.h"
#include "publisher/OmbraJniCall.h"

using engine::Size;
using engine::Vec2;

namespace {

// Draw order from back to front. Buttons parented to the panel are ordered among the panel's own
// children, not against the texts on the layer.
constexpr int kZDim = -10;
constexpr int kZPanel = 0;
constexpr int kZTexts = 5;
constexpr int kZButtons = 10;

// The model's level wins when there is a model; without one the screen's own campaign number is
// used, and without a screen the result is 0.
int levelOf(const GameScreenInterface* screen) {
    const GameModel* model = screen ? screen->getGameModel() : nullptr;
    return model ? model->getSinglePlayerLevel() : (screen ? screen->getCampaignGameLevelNo() : 0);
}

}  // namespace

PauseDialogCampaign::PauseDialogCampaign(GameScreenInterface* screen)
    : mScreen(screen ? screen : GameScreenInterface::getInstance()) {
    setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(1.f, 1.f));
}

PauseDialogCampaign::~PauseDialogCampaign() = default;

// Campaign and quest levels share one numbering: 10001 gives the bonus title, 10000 still gives a
// numbered one, 0 is numbered too and -1 gives the tutorial. A null screen has type -1 and so
// takes the path of an invalid type.
std::string PauseDialogCampaign::titleFor(const GameScreenInterface* screen) {
    const int type = screen ? screen->getGameType() : -1;
    const int level = levelOf(screen);
    if (type == GAMETYPE_CAMPAIGN || type == GAMETYPE_QUEST) {
        if (level > 10000) return Localization::getStr("bonuslevel");
        if (level < 0) return Localization::getStr("tutorial");
        return Localization::getStrReplaceInt("levelno", "%d", level);
    }
    // Where the assertion does not stop the program, the code falls through to the challenge
    // title, so the caller gets a text for every type.
    if (type != GAMETYPE_CHALLENGE) ENGINE_ASSERT(false, "INVALID GAMETYPE IN PAUSEDIALOG-CAMPAIGN!");
    return Localization::getStr("seasonchallenge");
}

// Files the button under its own identifier and hands it back, so creation calls can be wrapped in
// place. Null passes through unfiled, and a second button with the same identifier would replace
// the first in the map.
VortButton* PauseDialogCampaign::keep(VortButton* button) {
    if (button) mButtons[button->getIdentifier()] = button;
    return button;
}

// Uses find rather than the index operator, which would insert an empty entry for an unknown id
// and cannot be used on a const map. Callers must expect null.
VortButton* PauseDialogCampaign::getButton(int id) const {
    auto it = mButtons.find(id);
    return it == mButtons.end() ? nullptr : it->second;
}

void PauseDialogCampaign::init_OverrideThis() {
    if (mScreen && mScreen->getGameMode() == GAMEMODE_SINGLEPLAYER)
        OmbraJniCall::GetInstance()->InterstitialShow(nullptr, nullptr, false);
    // A ghost-mode speed-up or a frozen zoom never outlasts the pause.
    engine::Director* director = engine::Director::getInstance();
    director->setDeltaTimeMultiplier(-1);
    director->getScheduler()->setTimeScale(1.f);

    engine::Node* layer = getContentLayer();
    if (engine::Sprite* dim = VUU::addSprite_FillParent(layer, "common/graybackground.png", kZDim)) {
        dim->setOpacity(150);
        dim->setColor(engine::Color3B(50, 50, 50));
    }
    engine::Sprite* panel = VUU::addSpriteStreched(layer, "bg/pause_background.png", Vec2(0.5f, 0.55f),
                                                   Vec2(0.5f, 0.5f), Size(0.65f, 0.6f), kZPanel);
    const int type = mScreen ? mScreen->getGameType() : -1;
    const bool challenge = type == GAMETYPE_CHALLENGE;
    const FONTSIZE::FontSizeEnum size =
        (challenge || type == GAMETYPE_QUEST) ? FONTSIZE::SIZE_6 : FONTSIZE::SIZE_8;
    if (engine::Label* title = VUU::addLabel(layer, titleFor(mScreen), Vec2(0.5f, 0.76f), Vec2(0.5f, 1.f), size,
                                             kZTexts, false, engine::TextHAlignment::CENTER, Vec2(0.5f, 1.f))) {
        // Shrinks a title wider than nine tenths of the panel and leaves narrower ones alone. With
        // a panel of 600 and a title of 720 the limit is 540, so the scale is multiplied by 540 /
        // 720 = 0.75.
        if (panel && VUU::getWTotal(title) > VUU::getWTotal(panel) * 0.9f)
            title->setScale(title->getScale() * VUU::getWTotal(panel) * 0.9f / VUU::getWTotal(title));
    }
    // The fractions below are meant relative to the panel; the full layer stands in only if the
    // panel sprite could not be made.
    engine::Node* buttons = panel ? static_cast<engine::Node*>(panel) : layer;
    VortButton* music = keep(VUU::addVortButton(buttons, "ui/pause_music.png", "ui/pause_music_off.png", this,
                                                BUTTON_MUSIC, Vec2(0.22f, 0.82f), Vec2(0.5f, 0.5f),
                                                Size(0.09f, 0.15f), kZButtons));
    VortButton* sound = keep(VUU::addVortButton(buttons, "ui/pause_sound.png", "ui/pause_sound_off.png", this,
                                                BUTTON_SOUND, Vec2(0.305f, 0.82f), Vec2(0.5f, 0.5f),
                                                Size(0.09f, 0.15f), kZButtons));
    // A switch shows its "off" look while toggled.
    if (music) {
        music->setToggleButton(true);
        music->setToggleState(!Audio::isMusicOn());
    }
    if (sound) {
        sound->setToggleButton(true);
        sound->setToggleState(!Audio::isSoundsOn());
    }
    keep(VUU::addVortButton(buttons, "ui/button_controller_setting.png", nullptr, this, BUTTON_CONTROLLER,
                            Vec2(0.39f, 0.82f), Vec2(0.5f, 0.5f), Size(0.09f, 0.15f), kZButtons));
    // Retry, menu and play are all created on the same spot. Retry stays there as the reference
    // from which the other two are moved sideways below.
    VortButton* retry = keep(VUU::addVortButton(buttons, "ui/pause_RetryButton.png", nullptr, this, BUTTON_RETRY,
                                                Vec2(0.5f, 0.47f), Vec2(0.5f, 0.5f), Size(0.2f, 0.3f), kZButtons));
    VortButton* menu = keep(VUU::addVortButton(buttons, "ui/pause_MenuButton.png", nullptr, this, BUTTON_MENU,
                                               Vec2(0.5f, 0.47f), Vec2(0.5f, 0.5f), Size(0.2f, 0.3f), kZButtons));
    VortButton* play = keep(VUU::addVortButton(buttons, "ui/pause_PlayButton.png", nullptr, this, BUTTON_PLAY,
                                               Vec2(0.5f, 0.47f), Vec2(0.5f, 0.5f), Size(0.2f, 0.3f), kZButtons));
    if (retry) {
        // Menu and play 0.3 of a button outside the retry button; in a
        // challenge stage, without the retry, 0.05 outside its place.
        const float gap = challenge ? -0.45f : 0.3f;
        // Menu is held by its right edge and play by its left edge, measured in widths of the
        // retry button. A gap of 0.3 puts those edges at -0.3 and 1.3; the challenge's -0.45 puts
        // them at 0.45 and 0.55, leaving a tenth of a button between them.
        if (menu) VUU::relayoutSiblingNew(retry, menu, VortLayoutSibling(Vec2(-gap, 0.5f), Vec2(1.f, 0.5f)));
        if (play) VUU::relayoutSiblingNew(retry, play, VortLayoutSibling(Vec2(1.f + gap, 0.5f), Vec2(0.f, 0.5f)));
        // The retry button is hidden after the layout instead of never being made, because the
        // layout needs its place and size. Disabling it and taking it out of the controller's list
        // keeps it from being chosen while unseen.
        if (challenge) {
            retry->setVisible(false);
            retry->setEnabled(false);
            removeButtonFromMoga(retry);
        }
    }
    if (play) setActiveMogaButton(play, true);

#if ARENA_CAMPAIGN_DEBUG_BUTTONS
    if (WorldMapHandOver::sIsDebugButtonsEnabled) {
        const std::string walls = CampaignMapGenerator::HAX_REMOVE_WALLS_AND_MONSTERS ? "STOP\nDEBUG" : "START\nDEBUG";
        // The default texture is shared by all text buttons, so it is saved here and put back
        // right after the one button that needs another.
        const std::string texture = VUU::getDefaultButtonTexture();
        VUU::setDefaultButtonTexture("ui/button_EmptyShop_bigger.png");
        keep(VUU::addTextButton(layer, walls, Vec2(0.02f, 0.02f), Vec2(0.f, 0.f), Size(0.12f, 0.18f), kZButtons, this,
                                BUTTON_DEBUG_WALLS));
        VUU::setDefaultButtonTexture(texture);
        keep(VUU::addVortButton(layer, "ui/plus_button.png", nullptr, this, BUTTON_DEBUG_COMPLETE, Vec2(0.5f, 0.02f),
                                Vec2(0.5f, 0.f), Size(0.1f, 0.14f), kZButtons));
    }
#endif
}

void PauseDialogCampaign::keyBackClicked_OverrideThis() { resume(); }

void PauseDialogCampaign::vortButtonPressed_OverrideThis(int id) {
    switch (id) {
        case BUTTON_PLAY: resume(); return;
        case BUTTON_MENU: toWorldMap(); return;
        case BUTTON_RETRY: retry(); return;
        case BUTTON_MUSIC: {
            // The new state is the opposite of the stored setting, not of the button's look. Since
            // toggled means off, the button then gets the inverse: switching music on passes
            // false.
            const bool on = !Audio::isMusicOn();
            Audio::setMusicOn(on, true);
            if (VortButton* b = getButton(BUTTON_MUSIC)) b->setToggleState(!on);
            if (on) Audio::playPreviousMusic();
            else Audio::stopMusic();
            return;
        }
        case BUTTON_SOUND: {
            const bool on = !Audio::isSoundsOn();
            Audio::setSoundsOn(on, true);
            if (VortButton* b = getButton(BUTTON_SOUND)) b->setToggleState(!on);
            return;
        }
        // The settings open as a child, so this menu stays beneath them and the match remains
        // paused.
        case BUTTON_CONTROLLER: addChildScreen(Factory::createControllerDialog(mScreen)); return;
#if ARENA_CAMPAIGN_DEBUG_BUTTONS
        case BUTTON_DEBUG_WALLS:
            // The switch is static and can change after init built the buttons, so it is tested
            // again at the press.
            if (!WorldMapHandOver::sIsDebugButtonsEnabled) return;
            // Flipped before the copy is created, so that the new match is set up under the new
            // value. A match screen that has a parent is not restarted here; only the flag
            // changes.
            CampaignMapGenerator::HAX_REMOVE_WALLS_AND_MONSTERS = !CampaignMapGenerator::HAX_REMOVE_WALLS_AND_MONSTERS;
            if (mScreen && !mScreen->getParentScreen())
                if (VortScreenBase* copy = Factory::createGameScreenCopy(mScreen, -1))
                    VortScene::replaceTopmostVortScreen(copy, true);
            return;
        case BUTTON_DEBUG_COMPLETE:
            if (!WorldMapHandOver::sIsDebugButtonsEnabled) return;
            if (GameModel* model = mScreen ? mScreen->getGameModel() : nullptr)
                if (SingleplayController* rules = model->getSPController_DontAssertIfNull())
                    rules->setLevelAsCompletedImpl();
            // Resuming lets the match run on after the level was marked complete, and it also
            // happens when the model has no single-player controller.
            resume();
            return;
#endif
        default: return;
    }
}

void PauseDialogCampaign::resume() {
    if (mScreen) mScreen->setGamePausedByScreen(false);
    closeScreen();
}

// Starts a fresh copy of the match screen. Challenge stages are refused here as well as by the
// hidden button, so the rule does not depend on the layout.
void PauseDialogCampaign::retry() {
    if (!mScreen || mScreen->getGameType() == GAMETYPE_CHALLENGE) return;
    const int type = mScreen->getGameType();
    // Only campaign and quest levels count restarts, and the level is read while the old match
    // screen is still in place.
    if (type == GAMETYPE_CAMPAIGN || type == GAMETYPE_QUEST)
        OmbraTempRefuelData::getInstance()->setRestartCountWithCurrentLevel(levelOf(mScreen));
    VortScreenBase* copy = Factory::createGameScreenCopy(mScreen, -1);
    // Without a copy nothing is replaced, and the menu stays open over the paused match.
    if (!copy) return;
    // A match shown inside another screen is swapped within that parent, which stays; a match
    // without a parent is replaced as the topmost screen.
    if (VortScreenBase* parent = mScreen->getParentScreen()) parent->replaceChildScreen(copy);
    else VortScene::replaceTopmostVortScreen(copy, true);
}

// The paused flag is left set, since the match is being replaced rather than continued. The ad is
// asked for last, after the map has been put in place.
void PauseDialogCampaign::toWorldMap() {
    if (mScreen) mScreen->disableTutorialForThisRun();
    if (VortScreenBase* map = Factory::createWorldScreen()) VortScene::replaceTopmostVortScreen(map, true);
    commonShowFullscreenAd(false);
}
