/*
 * Builds the pause panel over a match and carries out the player's choice on it. The constructor
 * settles once whether the match is online; that flag picks the panel in init_OverrideThis and
 * later blocks restarts. The builders pass their buttons through keep, which files them by id, and
 * presses come back by the same ids to vortButtonPressed_OverrideThis. From there a choice closes
 * the dialog, swaps the match screen for a copy, leaves for another screen, or opens a child
 * dialog on top while the match stays paused.
 */
#include "matchscreen/PauseDialog.h"

#include <string>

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
#include "match/MultiplayController.h"
#include "matchscreen/GameScreen.h"
#include "matchscreen/TutorialHandler.h"
#include "online/VortPhoton.h"
#include "wardrobe/PlayerData.h"

using engine::Size;
using engine::Vec2;

namespace {

// The backdrop and the panel take no touches, so they may lie below the touch blocker.
constexpr int kZBackdrop = -1;
constexpr int kZPanel = 0;
constexpr int kZTouchBlocker = 10;
// Everything that takes touches sits above the touch blocker, which would
// otherwise claim the touches first.
constexpr int kZTexts = 11;
constexpr int kZDifficultyRow = 15;
constexpr int kZSwitches = 16;
constexpr int kZMenu = 18;
constexpr int kZRetry = 19;
constexpr int kZPlay = 20;
constexpr int kZCustomize = 102;

const engine::Color3B kYellow(255, 255, 0);

// Both the normal pace of the scheduler: one update per frame, time scale 1.
void restoreNormalPace() {
    // Runs on opening, on resuming and before a restart, so a changed pace does not carry over any
    // of these steps.
    engine::Director* director = engine::Director::getInstance();
    director->setDeltaTimeMultiplier(-1);
    director->getScheduler()->setTimeScale(1.f);
}

}  // namespace

VortScreenBase* PauseDialog::createFor(GameScreen* screen) {
    // A null screen cannot be asked for its type, so -1 stands in for it.
    const int type = screen ? screen->getGameType() : -1;
    if (type == GAMETYPE_CAMPAIGN || type == GAMETYPE_CHALLENGE || type == GAMETYPE_QUEST)
        return Factory::createPauseDialogCampaign(screen ? screen : GameScreen::getInstance());
    return new PauseDialog(screen);
}

// With no screen given and no live one either, mScreen stays null, which is why the methods below
// test it before use.
PauseDialog::PauseDialog(GameScreen* screen) : mScreen(screen ? screen : GameScreen::getInstance()) {
    setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(1.f, 1.f));
    // Either sign is enough: the multiplayer mode or an attached multiplayer controller. The
    // result is not worked out again, so the panel and the choices agree for the dialog's whole
    // life.
    mOnline = mScreen && (mScreen->getGameMode() == GAMEMODE_MULTIPLAYER || mScreen->getMultiplayOrNull());
}

// Returns its argument so that it can wrap a creation call. A null button passes through without
// an entry, and a second button with the same id would take the first one's place in the map. The
// map holds plain pointers and does not own the buttons.
VortButton* PauseDialog::keep(VortButton* button) {
    if (button) mButtons[button->getIdentifier()] = button;
    return button;
}

VortButton* PauseDialog::getButton(int id) const {
    // Looks up with find because operator[] would add a null entry for an unknown id, and is not
    // available in a const method.
    auto it = mButtons.find(id);
    return it == mButtons.end() ? nullptr : it->second;
}

void PauseDialog::init_OverrideThis() {
    restoreNormalPace();
    engine::Node* layer = getContentLayer();
    if (engine::Sprite* backdrop = VUU::addSprite_FillParent(layer, "common/graybackground.png", kZBackdrop)) {
        backdrop->setOpacity(150);
        backdrop->setColor(engine::Color3B(50, 50, 50));
    }
    if (VortButton* blocker = VUU::addVortButton(layer, "common/graybackground.png", nullptr, this,
                                                 BUTTON_TOUCH_BLOCKER, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f),
                                                 Size(2.f, 2.f), kZTouchBlocker)) {
        // Opacity 0 hides the blocker but leaves it in place to take touches. Its id has no case
        // in vortButtonPressed_OverrideThis, so pressing it does nothing, and it makes no click
        // sound either.
        blocker->setOpacityForSprites(0);
        blocker->setUseSound(false);
        // Not a choice: the gamepad never selects it.
        removeButtonFromMoga(blocker);
        keep(blocker);
    }
    if (mOnline) buildOnline(layer);
    else buildOffline(layer);
}

void PauseDialog::buildOffline(engine::Node* layer) {
    VUU::addSpriteStreched(layer, "bg/pause_background.png", Vec2(0.5f, 0.45f), Vec2(0.5f, 0.5f),
                           Size(0.65f, 0.75f), kZPanel);
    // titleKey and offersBotDifficulty are virtual. They are asked here, during init and not in
    // the constructor, because a base constructor would not reach a subclass's overrides.
    engine::Label* title = VUU::addLabel(layer, Localization::getStr(titleKey()), Vec2(0.5f, 0.78f),
                                         Vec2(0.5f, 1.f), FONTSIZE::SIZE_8, kZTexts, false,
                                         engine::TextHAlignment::CENTER, Vec2(0.5f, 1.f));
    if (offersBotDifficulty()) {
        std::string difficultyText = Localization::getStr("difficultylabel");
        Localization::removeCharsInPlace(difficultyText, "%s");
        engine::Label* difficultyLabel = VUU::addLabel(layer, difficultyText, Vec2(0.5f, 0.68f), Vec2(0.5f, 1.f),
                                                       FONTSIZE::SIZE_5, kZTexts, false,
                                                       engine::TextHAlignment::CENTER, Vec2(0.5f, 1.f));
        // Hangs the difficulty text below the title: the middle of its top edge goes a tenth of
        // the title's height under the title's bottom edge. If either label is missing, the
        // position given at creation stands.
        if (title && difficultyLabel)
            VUU::relayoutSibling(title, difficultyLabel, VortLayoutSibling(Vec2(0.5f, -0.1f), Vec2(0.5f, 1.f)));

        // The bot difficulty: the current one cannot be chosen again.
        engine::Node* row = VUU::addNode(layer, Vec2(0.5f, 0.52f), Vec2(0.5f, 0.5f), Size(0.45f, 0.2f), kZDifficultyRow);
        const int current = GameScreen::getBotDifficulty();
        // Each level's x position equals its x anchor (0, 0.5, 1), so the outer buttons end flush
        // with the row's edges and the middle one is centred.
        const struct {
            const char* key;
            Vec2 pos;
            Vec2 anchor;
        } levels[3] = {{"dif0", Vec2(0.f, 0.25f), Vec2(0.f, 0.5f)},
                       {"dif1", Vec2(0.5f, 0.25f), Vec2(0.5f, 0.5f)},
                       {"dif2", Vec2(1.f, 0.25f), Vec2(1.f, 0.5f)}};
        // Without a row the loop does not start. The index doubles as the difficulty: level 2 gets
        // id 6 + 2 = 8, and the press handler subtracts 6 again.
        for (int d = 0; d < 3 && row; ++d) {
            VortButton* button = keep(VUU::addTextButton(row, Localization::getStr(levels[d].key), levels[d].pos,
                                                         levels[d].anchor, Size(0.3f, 1.f), 0, this,
                                                         BUTTON_DIFFICULTY_0 + d, false, engine::TextHAlignment::CENTER,
                                                         LAYOUT_CENTER, FONTSIZE::SIZE_UNCHANGED));
            if (!button) continue;
            button->setSelectedScale(1.3f);
            // Only the current level gets the marking below; the other two stay ordinary buttons.
            if (d != current) continue;
            button->setToggleButton(true);
            button->setToggleState(true);
            // Disabled so that a press on the level already in use cannot restart the match.
            button->setEnabled(false);
            if (engine::Label* label = button->getLabelFromBGnode()) label->setColor(kYellow);
            // Raised above its neighbours so that they do not cover the marked button.
            row->reorderChild(button, 1);
        }
    }

    // Retry, menu and play all start on the same spot. Retry keeps it, and the other two are then
    // laid out against it.
    VortButton* retry = keep(VUU::addVortButton(layer, "ui/pause_RetryButton.png", nullptr, this, BUTTON_RETRY,
                                                Vec2(0.5f, 0.26f), Vec2(0.5f, 0.5f), Size(0.13f, 1.f), kZRetry));
    VortButton* menu = keep(VUU::addVortButton(layer, "ui/pause_MenuButton.png", nullptr, this, BUTTON_MENU,
                                               Vec2(0.5f, 0.26f), Vec2(0.5f, 0.5f), Size(0.13f, 1.f), kZMenu));
    VortButton* play = keep(VUU::addVortButton(layer, "ui/pause_PlayButton.png", nullptr, this, BUTTON_PLAY,
                                               Vec2(0.5f, 0.26f), Vec2(0.5f, 0.5f), Size(0.13f, 1.f), kZPlay));
    // The menu button's right edge goes 0.2 retry widths left of retry, and the play button's left
    // edge goes to 1.2, which is 0.2 widths past its right side. The gaps are therefore equal:
    // menu, retry, play.
    if (retry && menu) VUU::relayoutSibling(retry, menu, VortLayoutSibling(Vec2(-0.2f, 0.5f), Vec2(1.f, 0.5f)));
    if (retry && play) VUU::relayoutSibling(retry, play, VortLayoutSibling(Vec2(1.2f, 0.5f), Vec2(0.f, 0.5f)));
    // The gamepad selection starts on play, the choice that changes nothing in the match.
    if (play) setActiveMogaButton(play, true);

    buildSwitches(layer, 0.78f);
}

void PauseDialog::buildOnline(engine::Node* layer) {
    VUU::addSpriteStreched(layer, "bg/pause_background.png", Vec2(0.5f, 0.55f), Vec2(0.5f, 0.5f),
                           Size(0.65f, 0.6f), kZPanel);
    // Only English shows the "reallyquit" headline. In other languages the "reallyclose" text
    // stands alone and moves up from 0.6 to 0.7 to take up the space.
    if (Localization::getLanguage() == LANGUAGE_ENGLISH) {
        VUU::addLabel(layer, Localization::getStr("reallyquit"), Vec2(0.5f, 0.75f), Vec2(0.5f, 0.5f),
                      FONTSIZE::SIZE_8, kZTexts);
        VUU::addLabel(layer, Localization::getStr("reallyclose"), Vec2(0.5f, 0.6f), Vec2(0.5f, 0.5f),
                      FONTSIZE::SIZE_4, kZTexts);
    } else {
        VUU::addLabel(layer, Localization::getStr("reallyclose"), Vec2(0.5f, 0.7f), Vec2(0.5f, 0.5f),
                      FONTSIZE::SIZE_4, kZTexts);
    }
    // An online match has no retry button to lay out against, so menu and play flank the middle
    // directly: menu ends at 0.48 and play begins at 0.52.
    keep(VUU::addVortButton(layer, "ui/pause_MenuButton.png", nullptr, this, BUTTON_MENU, Vec2(0.48f, 0.41f),
                            Vec2(1.f, 0.5f), Size(0.13f, 1.f), kZMenu));
    VortButton* play = keep(VUU::addVortButton(layer, "ui/pause_PlayButton.png", nullptr, this, BUTTON_PLAY,
                                               Vec2(0.52f, 0.41f), Vec2(0.f, 0.5f), Size(0.13f, 1.f), kZPlay));
    if (play) setActiveMogaButton(play, true);
    buildSwitches(layer, 0.82f);
}

void PauseDialog::buildSwitches(engine::Node* layer, float y) {
    // Both switches are remembered as members as well as in the map, because the press handler has
    // to flip their look later.
    mMusicSwitch = keep(VUU::addVortButton(layer, "ui/pause_music.png", "ui/pause_music_off.png", this,
                                           BUTTON_MUSIC, Vec2(0.22f, y), Vec2(0.5f, 0.5f), Size(0.06f, 1.f),
                                           kZSwitches));
    mSoundSwitch = keep(VUU::addVortButton(layer, "ui/pause_sound.png", "ui/pause_sound_off.png", this,
                                           BUTTON_SOUND, Vec2(0.305f, y), Vec2(0.5f, 0.5f), Size(0.06f, 1.f),
                                           kZSwitches));
    // A switch shows its "off" look while toggled.
    if (mMusicSwitch) {
        mMusicSwitch->setToggleButton(true);
        // The toggle state is the opposite of the setting: with music on it is false and the
        // normal picture shows.
        mMusicSwitch->setToggleState(!Audio::isMusicOn());
    }
    if (mSoundSwitch) {
        mSoundSwitch->setToggleButton(true);
        mSoundSwitch->setToggleState(!Audio::isSoundsOn());
    }
    VortButton* controller = keep(VUU::addVortButton(layer, "ui/button_controller_setting.png", nullptr, this,
                                                     BUTTON_CONTROLLER, Vec2(0.78f, y), Vec2(0.5f, 0.5f),
                                                     Size(0.07f, 1.f), kZSwitches));
    VortButton* customize = keep(VUU::addVortButton(layer, "ui/button_customize_ingame.png", nullptr, this,
                                                    BUTTON_CUSTOMIZE, Vec2(0.78f, y), Vec2(0.5f, 0.5f),
                                                    Size(0.07f, 1.f), kZCustomize));
    // Both buttons are created at the same place. Customise then moves left, its right edge a
    // tenth of the controller button's width away from that button; without this step the two
    // would overlap.
    if (controller && customize)
        VUU::relayoutSiblingNew(controller, customize, VortLayoutSibling(Vec2(-0.1f, 0.5f), Vec2(1.f, 0.5f)));
}

// --- choices ----------------------------------------------------------------------------

void PauseDialog::keyBackClicked_OverrideThis() { resume(); }

// Play, menu and retry end the dialog or the match, and a difficulty restarts it. The switches and
// the two child dialogs leave this dialog open, with the match still paused.
void PauseDialog::vortButtonPressed_OverrideThis(int id) {
    switch (id) {
        case BUTTON_PLAY: resume(); break;
        case BUTTON_MENU: leaveToMenu(); break;
        case BUTTON_RETRY: restart(); break;
        case BUTTON_DIFFICULTY_0:
        case BUTTON_DIFFICULTY_1:
        // Turns the id back into a level, for example 8 - 6 = 2. The three case labels keep the
        // result between 0 and 2, which chooseDifficulty relies on.
        case BUTTON_DIFFICULTY_2: chooseDifficulty(id - BUTTON_DIFFICULTY_0); break;
        case BUTTON_MUSIC: {
            // The new setting, not the current one. If music is on, `on` becomes false, the
            // setting is stored, the switch is toggled to its "off" picture and the track is
            // stopped.
            const bool on = !Audio::isMusicOn();
            Audio::setMusicOn(on, true);
            if (mMusicSwitch) mMusicSwitch->setToggleState(!on);
            // Music needs this extra step beyond the setting, as a track has to be started or
            // stopped; the sound case below only changes the setting.
            if (on) Audio::playPreviousMusic();
            else Audio::stopMusic();
            break;
        }
        case BUTTON_SOUND: {
            const bool on = !Audio::isSoundsOn();
            Audio::setSoundsOn(on, true);
            if (mSoundSwitch) mSoundSwitch->setToggleState(!on);
            break;
        }
        // Opened as a child, so this dialog is still there when the settings close.
        case BUTTON_CONTROLLER: addChildScreen(Factory::createControllerDialog(mScreen)); break;
        case BUTTON_CUSTOMIZE:
            // The flag lives on the shared profile, so it is cleared before the customise dialog
            // is created; a value left by an earlier use does not carry over.
            PlayerData::getInstance()->mReturnToMenuAfterSaving = false;
            addChildScreen(Factory::createCustomizeDialog(mOnline, true));
            break;
        default: break;
    }
}

void PauseDialog::resume() {
    // Clears the flag that holds the match still. Closing the dialog alone would not do this.
    if (mScreen) mScreen->setGamePausedByScreen(false);
    // Nothing that ran while the dialog was open may leave the match fast or
    // frozen.
    restoreNormalPace();
    // Closing comes last, after everything that uses the dialog's members.
    closeScreen();
}

void PauseDialog::restart() {
    // Checked here as well as in restartMatch, which is public and static and so can be called
    // without a dialog.
    if (mOnline) return;
    restartMatch(mScreen);
}

void PauseDialog::chooseDifficulty(int difficulty) {
    if (mOnline) return;
    // Indexed by the difficulty, so the argument must be 0, 1 or 2.
    static const char* const kActions[3] = {"EasyBot", "MediumBot", "HardBot"};
    sendAnalyticsEvent("PauseScreen", kActions[difficulty], "");
    // Stored before the restart, so that the new match begins with the chosen level.
    GameScreen::setBotDifficulty(difficulty);
    restartMatch(mScreen);
}

void PauseDialog::restartMatch(GameScreen* screen) {
    if (!screen) return;
    // The same two signs of an online match as in the constructor, read afresh from the screen
    // that was passed in.
    if (screen->getMultiplayOrNull() || screen->getGameMode() == GAMEMODE_MULTIPLAYER) {
        engine::log("PauseDialog: an online match is not restarted");
        return;
    }
    // A match sped up in ghost mode starts again at the normal pace.
    restoreNormalPace();
    // The parent is read from the old screen before the swap, while that screen is still in place.
    VortScreenBase* parent = screen->getParentScreen();
    GameScreen* copy = GameScreen::copyGameScreen(screen, -1);
    // If no copy could be made, the current match screen stays where it is.
    if (!copy) return;
    if (parent) parent->replaceChildScreen(copy);
    else VortScene::replaceTopmostVortScreen(copy, true);
}

void PauseDialog::leaveToMenu() {
    // Comes first, so it holds on every way out, online or offline. The flag it sets is
    // process-wide and stops new tutorials unless one is forced.
    TutorialHandler::disableTutorial();
    if (mOnline) {
        // Leaving an online match costs the win streak, even if there is no connection left to
        // quit.
        PlayerData::getInstance()->setProperty(PD::ONLINE_WIN_STREAK, 0, true);
        MultiplayController* controller = mScreen ? mScreen->getMultiplayOrNull() : nullptr;
        // A missing screen, controller or connection each end in null here, and then only the
        // change to the main menu remains. An existing connection leaves its room before the match
        // screen is replaced.
        if (VortPhoton* connection = controller ? controller->getMPSender() : nullptr)
            connection->quitRoomAndServerIfExists();
        VortScene::replaceTopmostVortScreen(Factory::createMainMenu(""), true);
        return;
    }
    if (mScreen && mScreen->getParentScreen()) {
        // Closes the match screen, not just this dialog, which returns the player to the screen
        // that opened the match.
        mScreen->closeScreen();
        return;
    }
    // A match screen without a parent has nothing to return to, so the main menu takes its place.
    VortScene::replaceTopmostVortScreen(Factory::createMainMenu(""), true);
}
