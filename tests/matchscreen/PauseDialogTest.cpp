// The pause dialog on a live match: the pace of the match while it is open
// and after it, the offline and online choices, the difficulty restart, the
// ways out of the match, the audio switches and the dialogs it opens.
#include <set>

#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "framework/VortButton.h"
#include "framework/VortMoga.h"
#include "matchscreen/GhostModeDialog.h"
#include "matchscreen/PauseDialog.h"
#include "menus/ControllerDialog.h"
#include "wardrobescreens/CustomizeDialog.h"
#include "menus/MainMenu.h"
#include "tests/matchscreen/ChatOnlineDoubles.h"
#include "tests/matchscreen/MatchScreenFixture.h"

namespace matchscreentest {
namespace {

using engine::Vec2;

// Pause tests reach the dialog by the back key on a running match and then use it in two ways:
// tapButton goes through the engine's touch handling, so it also proves that a button can be hit,
// while a direct vortButtonPressed call checks the dialog's reaction alone. The pace is judged
// both by the director's settings and by the match seconds that really pass.
class PauseTest : public MatchScreenTest {
protected:
    void TearDown() override {
        // A test here registers a gamepad; dropping it keeps the next test from starting with one.
        VortMoga::destroyInstanceForTests();
        MatchScreenTest::TearDown();
    }

    // A training match that runs, with no dialog open.
    GameScreen* runningTraining() {
        // The check of stepUntilRunning is an EXPECT because a gtest ASSERT cannot be used in a
        // function that returns a value. The frame after it lets the countdown overlay close,
        // which the last check relies on.
        GameScreen* s = openTraining();
        tapNextMatch();
        EXPECT_TRUE(stepUntilRunning());
        driver.step();
        EXPECT_EQ(s->getChildScreen(), nullptr);
        return s;
    }

    // Follows the child screens down from the match screen, so the dialog is found on whichever
    // screen it was opened, and also while it has a dialog of its own on top. Null when there is
    // no match screen or no pause dialog in the chain.
    PauseDialog* pauseDialog() const {
        VortScreenBase* s = screen();
        while (s && !dynamic_cast<PauseDialog*>(s)) s = s->getChildScreen();
        return dynamic_cast<PauseDialog*>(s);
    }

    // The position is relative to the button's parent, hence the conversion through the parent. A
    // null button ends only this helper: the failure is recorded and the calling test goes on.
    void tapButton(VortButton* button) {
        ASSERT_NE(button, nullptr);
        const Vec2 at = button->getParent()->convertToWorldSpace(button->getPosition());
        driver.tap(at.x, at.y);
    }

    // Match seconds that pass over `frames` frames.
    float matchTimeOver(int frames) {
        const float before = model()->getTimeElapsed();
        driver.step(frames);
        return model()->getTimeElapsed() - before;
    }

    // Two separate controls of the pace: the ghost dialog's speed-up sets the director's
    // multiplier, a zoom drag the scheduler's time scale. A pause has to put both right.
    static int multiplier() { return engine::Director::getInstance()->getDeltaTimeMultiplier(); }
    static float timeScale() { return engine::Director::getInstance()->getScheduler()->getTimeScale(); }
};

constexpr float kFrame = engine::FrameDriver::DEFAULT_FRAME_DELTA;

TEST_F(PauseTest, PausingASpedUpGhostMatchStopsItAndResumingGoesOnAtNormalPace) {
    GameScreen* s = runningTraining();
    ModelCharacter* ours = model()->getOurPlayer();
    ASSERT_NE(ours, nullptr);
    ASSERT_NE(ours->mCharacter, nullptr);
    // No frame is stepped before the lookup below, so the ghost dialog has to be on the screen as
    // soon as die returns. It is looked up by tag as a child node, not as a child screen.
    ours->mCharacter->die(-1, true);
    auto* ghost = dynamic_cast<GhostModeDialog*>(s->getChildByTag(GhostModeDialog::TAG));
    ASSERT_NE(ghost, nullptr);
    ghost->vortButtonPressed(GhostModeDialog::BUTTON_SPEEDUP);
    ASSERT_EQ(multiplier(), GhostModeDialog::SPEEDUP_MULTIPLIER);
    // Three sped-up frames count as thirty: at 1/30 s each, 1 s of match time instead of 0.1 s.
    // The tolerance is less than one frame.
    EXPECT_NEAR(matchTimeOver(3), 30 * kFrame, 0.02f);

    // A zoom drag froze the scheduler just before the pause.
    engine::Director::getInstance()->getScheduler()->setTimeScale(0.f);
    driver.backKey();
    PauseDialog* dialog = pauseDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(s->isGamePausedByScreen());
    EXPECT_LE(multiplier(), 1);
    // With the scale back at 1, the standing match time below cannot come from the frozen
    // scheduler.
    EXPECT_EQ(timeScale(), 1.f);
    EXPECT_EQ(matchTimeOver(5), 0.f);

    // The play button takes the tap although the touch blocker covers the
    // whole screen.
    tapButton(dialog->getButton(PauseDialog::BUTTON_PLAY));
    driver.step();
    EXPECT_EQ(pauseDialog(), nullptr);
    EXPECT_FALSE(s->isGamePausedByScreen());
    EXPECT_LE(multiplier(), 1);
    EXPECT_EQ(timeScale(), 1.f);
    EXPECT_NEAR(matchTimeOver(3), 3 * kFrame, 0.02f);
}

TEST_F(PauseTest, OfflineAndOnlineDialogsOfferTheirOwnChoices) {
    // Set before the match is opened, so that the dialog finds medium, button 7, as the current
    // difficulty.
    GameScreen::setBotDifficulty(BOTDIFFICULTY_MEDIUM);
    // A gamepad, so that the dialog picks its selected button.
    VortMoga::getInstance();
    VortMoga::setJoystickValueAndroidStatic(0.f, 0.f, 1);
    GameScreen* offline = runningTraining();
    driver.backKey();
    PauseDialog* dialog = pauseDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isOnlineDialog());
    std::set<int> ids;
    // Relies on getButton giving null for an id the dialog does not have. The whole set is
    // compared, so an extra button fails the test as much as a missing one, up to id 100.
    for (int id = 0; id <= 100; ++id)
        if (dialog->getButton(id)) ids.insert(id);
    EXPECT_EQ(ids, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 60}));
    for (int id : {6, 7, 8}) {
        VortButton* b = dialog->getButton(id);
        const bool current = id == 7;
        EXPECT_EQ(b->isEnabled(), !current) << id;
        EXPECT_EQ(b->getToggleState(), current) << id;
        EXPECT_EQ(b->getLabelFromBGnode()->getColor() == engine::Color3B(255, 255, 0), current) << id;
    }
    EXPECT_EQ(dialog->getCurrentMogaSelectedButton(), dialog->getButton(PauseDialog::BUTTON_PLAY));
    // The current difficulty cannot be chosen again.
    tapButton(dialog->getButton(7));
    driver.step();
    // A restart would have put another match screen in place, as the difficulty test below shows.
    EXPECT_EQ(screen(), offline);

    dialog->vortButtonPressed(PauseDialog::BUTTON_PLAY);
    driver.step();

    TutorialHandler::disableTutorial();
    auto* controller = new FakeOnlineController();
    auto* online = new GameScreen(GAMEMODE_MULTIPLAYER, GAMETYPE_QUICKMATCH, BATTLETYPE_CLASSIC, controller, false,
                                  -1, false, 0, false, false);
    VortScene::replaceTopmostVortScreen(online, true);
    driver.step();
    driver.backKey();
    dialog = pauseDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isOnlineDialog());
    // Online the dialog opens without pausing the match.
    EXPECT_FALSE(online->isGamePausedByScreen());
    ids.clear();
    for (int id = 0; id <= 100; ++id)
        if (dialog->getButton(id)) ids.insert(id);
    // Against the offline set 3, 6, 7 and 8 are gone, the last three being the difficulties.
    EXPECT_EQ(ids, (std::set<int>{1, 2, 4, 5, 9, 10, 60}));
    // No restart online, whichever way it is asked for.
    dialog->vortButtonPressed(PauseDialog::BUTTON_RETRY);
    // Called past the dialog, so that the refusal is checked in the restart itself and not just in
    // the button's handling.
    PauseDialog::restartMatch(online);
    driver.step();
    EXPECT_EQ(screen(), online);
}

TEST_F(PauseTest, ChoosingADifficultyRestartsTheMatchWithIt) {
    engine::LogCapture log;
    GameScreen* old = runningTraining();
    // A fresh profile has rank score 0, which gives easy bots; hard is therefore a real change.
    EXPECT_EQ(GameScreen::getBotDifficulty(), BOTDIFFICULTY_EASY);
    driver.backKey();
    PauseDialog* dialog = pauseDialog();
    ASSERT_NE(dialog, nullptr);
    tapButton(dialog->getButton(PauseDialog::BUTTON_DIFFICULTY_2));
    driver.step();
    EXPECT_TRUE(log.contains("Analytics event: PauseScreen / HardBot"));
    EXPECT_EQ(GameScreen::getBotDifficulty(), BOTDIFFICULTY_HARD);
    GameScreen* fresh = screen();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old);
    EXPECT_EQ(VortScene::getTopmostVortScreen(), fresh);
    EXPECT_LE(multiplier(), 1);
    // The bots of the new match are no easy ones.
    GameModel* m = model();
    ASSERT_NE(m, nullptr);
    for (int p = 2; p <= m->getNumberOfPlayers(); ++p) {
        ASSERT_NE(fresh->getBot(p), nullptr) << p;
        // Easy bots get persons up to 6, as the difficulty test of the match screen checks. From 7
        // on, the bots must have been made after the new difficulty was set. Player 1 is ours and
        // has no bot.
        EXPECT_GE(fresh->getBot(p)->getPerson(), 7) << p;
    }
}

TEST_F(PauseTest, LeavingGoesBackOrToTheMenuAndSwitchesTheTutorialOff) {
    struct Case {
        const char* name;
        bool online;
        bool withParent;
    } cases[] = {{"offline, topmost", false, false}, {"offline, opened from a menu", false, true},
                 {"online", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each case, since leaving an online match resets the streak to 0 while the
        // offline cases must keep the 4.
        PlayerData::getInstance()->setProperty(PD::ONLINE_WIN_STREAK, 4, true);
        // Declared for every case, so that the offline ones can show that nothing was quit. Only
        // the online controller is given its address.
        FakeConnection connection;
        MainMenu* parent = nullptr;
        if (c.online) {
            TutorialHandler::disableTutorial();
            auto* s = new GameScreen(GAMEMODE_MULTIPLAYER, GAMETYPE_QUICKMATCH, BATTLETYPE_CLASSIC,
                                     new FakeOnlineController(&connection), false, -1, false, 0, false, false);
            VortScene::replaceTopmostVortScreen(s, true);
            driver.step();
        } else if (c.withParent) {
            parent = new MainMenu("");
            VortScene::replaceTopmostVortScreen(parent, true);
            TutorialHandler::disableTutorial();
            // Added as a child instead of through openTraining, which would replace the menu as
            // the topmost screen and leave nothing to go back to.
            parent->addChildScreen(Factory::createGameScreenTraining());
            driver.step();
            tapNextMatch();
            ASSERT_TRUE(stepUntilRunning());
            driver.step();
        } else {
            runningTraining();
        }
        // Opening the match switched the tutorial off already. Without this reset the check after
        // leaving would pass even if the dialog did nothing about it.
        TutorialHandler::resetForTests();
        driver.backKey();
        PauseDialog* dialog = pauseDialog();
        ASSERT_NE(dialog, nullptr);
        tapButton(dialog->getButton(PauseDialog::BUTTON_MENU));
        driver.step(2);

        EXPECT_TRUE(TutorialHandler::isTutorialDisabled());
        EXPECT_EQ(GameScreen::getInstance(), nullptr);
        VortScreenBase* top = VortScene::getTopmostVortScreen();
        // With a menu underneath, that same menu must be on top again with its child gone;
        // otherwise a main menu has to have taken the place of the match.
        if (parent) {
            EXPECT_EQ(top, parent);
            EXPECT_EQ(parent->getChildScreen(), nullptr);
        } else {
            EXPECT_NE(dynamic_cast<MainMenu*>(top), nullptr);
        }
        EXPECT_EQ(PlayerData::getInstance()->getProperty(PD::ONLINE_WIN_STREAK), c.online ? 0 : 4);
        EXPECT_EQ(connection.quits, c.online ? 1 : 0);
    }
}

TEST_F(PauseTest, SwitchesFollowTheAudioSettingsAndTheOtherDialogsOpenOverIt) {
    GameScreen* s = runningTraining();
    // Opposite settings, so that a dialog which mixed up the two switches would fail.
    Audio::setMusicOn(true, true);
    Audio::setSoundsOn(false, true);
    driver.backKey();
    PauseDialog* dialog = pauseDialog();
    ASSERT_NE(dialog, nullptr);
    VortButton* music = dialog->getButton(PauseDialog::BUTTON_MUSIC);
    VortButton* sound = dialog->getButton(PauseDialog::BUTTON_SOUND);
    // A switch is toggled while its setting is off.
    EXPECT_FALSE(music->getToggleState());
    EXPECT_TRUE(sound->getToggleState());
    tapButton(music);
    tapButton(sound);
    EXPECT_FALSE(Audio::isMusicOn());
    EXPECT_TRUE(Audio::isSoundsOn());
    EXPECT_TRUE(music->getToggleState());
    EXPECT_FALSE(sound->getToggleState());
    // The press comes without a touch, so the switch has to follow the setting by the handler
    // alone: music goes back on and the toggle off.
    dialog->vortButtonPressed(PauseDialog::BUTTON_MUSIC);
    EXPECT_TRUE(Audio::isMusicOn());
    EXPECT_FALSE(music->getToggleState());

    // Raised beforehand so that the false expected below proves that opening the customize dialog
    // clears it.
    PlayerData::getInstance()->mReturnToMenuAfterSaving = true;
    tapButton(dialog->getButton(PauseDialog::BUTTON_CUSTOMIZE));
    auto* customize = dynamic_cast<CustomizeDialog*>(dialog->getChildScreen());
    ASSERT_NE(customize, nullptr);
    EXPECT_FALSE(customize->isOpenedFromMatch());
    EXPECT_TRUE(customize->isShowingNextGameNote());
    EXPECT_FALSE(PlayerData::getInstance()->mReturnToMenuAfterSaving);
    // The back key closes the dialog on top first; the match stays paused.
    driver.backKey();
    driver.step();
    EXPECT_EQ(dialog->getChildScreen(), nullptr);
    EXPECT_TRUE(s->isGamePausedByScreen());

    tapButton(dialog->getButton(PauseDialog::BUTTON_CONTROLLER));
    auto* controls = dynamic_cast<ControllerDialog*>(dialog->getChildScreen());
    ASSERT_NE(controls, nullptr);
    EXPECT_EQ(controls->getGameScreen(), s);
}

}  // namespace
}  // namespace matchscreentest
