// The HUD on the match screen: what it asks of the screen (pause, the
// screen's paused flag, the tutorial, the gamepad's Start), the touches the
// screen hands it (cancels and the background included), its rebuild on a
// rematch, and the autopilot's thumb on its stick.
#include <functional>
#include <memory>

#include "engine/Ref.h"
#include "framework/MogaKeyCode.h"
#include "framework/VortMoga.h"
#include "matchscreen/LoadingScreenSingleplay.h"
#include "app/MatchAutopilot.h"
#include "matchscreen/PauseDialog.h"
#include "tests/matchscreen/MatchScreenFixture.h"

namespace matchscreentest {
namespace {

using engine::Vec2;

class MatchScreenHudTest : public MatchScreenTest {
protected:
    void SetUp() override {
        MatchScreenTest::SetUp();
        VortMoga::destroyInstanceForTests();
    }
    void TearDown() override {
        MatchScreenTest::TearDown();
        VortMoga::destroyInstanceForTests();
    }

    // A training match running for half a second: bombs are taken.
    GameScreen* openRunningMatch() {
        GameScreen* s = openTraining();
        tapNextMatch();
        if (!stepUntilRunning()) return nullptr;
        driver.step(15);
        return s;
    }

    void tapButton(VortButton* button) {
        const Vec2 at = button->convertToWorldSpace(Vec2(0.f, 0.f));
        driver.tap(at.x, at.y);
    }

    // A thumb held on the stick, leaning right.
    void holdStick() {
        driver.touchBegan(1, WIN_WIDTH * 0.2f, WIN_HEIGHT * 0.3f);
        driver.touchMoved(1, WIN_WIDTH * 0.2f + 80.f, WIN_HEIGHT * 0.3f);
        driver.step();
    }

    static constexpr int PAD = 1;
};

TEST_F(MatchScreenHudTest, ThePauseButtonPausesThroughTheScreenAndButtonsWaitForTheResume) {
    GameScreen* s = openRunningMatch();
    ASSERT_NE(s, nullptr);
    GameUI* hud = s->getGameUI();
    ModelCharacter* ours = model()->getOurPlayer();
    ASSERT_TRUE(hud && ours && hud->getPauseButton());
    driver.step(20);  // the stick is let go only after a second of match time
    holdStick();
    ASSERT_NE(hud->getJoystick()->getTrackedTouch(), nullptr);

    tapButton(hud->getPauseButton());
    ASSERT_NE(dynamic_cast<PauseDialog*>(s->getChildScreen()), nullptr);
    EXPECT_TRUE(s->isGamePausedByScreen());
    // Paused with a dialog over it: the HUD's buttons take no press.
    const int bombs = ours->mActiveBombs;
    tapButton(hud->getBombButton());
    EXPECT_NE(ours->mCharacter->getPendingButton(), GameChar::BUTTON_BOMB);
    driver.step(2);
    EXPECT_EQ(ours->mActiveBombs, bombs);

    // The dialog resumes; its closing lets go of the stick, whose touch the
    // dialog had taken over.
    driver.backKey();
    driver.step(2);
    EXPECT_EQ(s->getChildScreen(), nullptr);
    EXPECT_FALSE(s->isGamePausedByScreen());
    EXPECT_EQ(hud->getJoystick()->getTrackedTouch(), nullptr);
    EXPECT_EQ(hud->getCurrentJoystickDirection(), JOYSTICK_NONE);
    driver.touchEnded(1, 0.f, 0.f);

    tapButton(hud->getBombButton());
    driver.step(2);
    EXPECT_EQ(ours->mActiveBombs, bombs + 1);
}

TEST_F(MatchScreenHudTest, ACancelledTouchOrTheBackgroundLetsGoOfTheStick) {
    GameScreen* s = openRunningMatch();
    ASSERT_NE(s, nullptr);
    GameUI* hud = s->getGameUI();
    struct Case {
        const char* name;
        std::function<void()> release;
    } cases[] = {
        {"cancelled", [&] { driver.touchCancelled(1, WIN_WIDTH * 0.2f, WIN_HEIGHT * 0.3f); }},
        // The finger is still down as far as the engine knows.
        {"background", [] { VortScene::applicationDidEnterBackground(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        holdStick();
        ASSERT_EQ(hud->getCurrentJoystickDirection(), JOYSTICK_RIGHT);
        c.release();
        // At once, not only when the stick notices the touch is gone.
        EXPECT_EQ(hud->getJoystick()->getTrackedTouch(), nullptr);
        driver.touchEnded(1, WIN_WIDTH * 0.2f, WIN_HEIGHT * 0.3f);
        driver.step();
        EXPECT_EQ(hud->getJoystick()->getTrackedTouch(), nullptr);
        EXPECT_FALSE(hud->getJoystick_isPressed());
        EXPECT_EQ(hud->getCurrentJoystickDirection(), JOYSTICK_NONE);
    }
}

TEST_F(MatchScreenHudTest, GamepadStartPausesEvenDuringTheCountdownWhereTheOverlayTakesIt) {
    GameScreen* s = openTraining();
    tapNextMatch();
    driver.step(5);
    auto* overlay = dynamic_cast<LoadingScreenSingleplay*>(s->getChildScreen());
    ASSERT_NE(overlay, nullptr);
    VortMoga::setKeyDownFromAndroid(MogaKeyCode::BUTTON_START, PAD);
    driver.step(2);
    VortMoga::setKeyUpFromAndroid(MogaKeyCode::BUTTON_START, PAD);
    EXPECT_NE(dynamic_cast<PauseDialog*>(overlay->getChildScreen()), nullptr);
    EXPECT_TRUE(s->isGamePausedByScreen());
}

TEST_F(MatchScreenHudTest, TheTutorialHidesTheGreetingAndTauntButtons) {
    struct Case {
        const char* name;
        bool tutorial;
    } cases[] = {{"tutorial", true}, {"training", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new profile's training is the tutorial until that is switched off.
        if (!c.tutorial) TutorialHandler::disableTutorial();
        GameScreen* s = Factory::createGameScreenTraining();
        ASSERT_EQ(s->getTutorial() != nullptr, c.tutorial);
        VortScene::replaceTopmostVortScreen(s, true);
        driver.step();
        GameUI* hud = s->getGameUI();
        ASSERT_TRUE(hud && hud->getGreetingButton() && hud->getTauntButton());
        EXPECT_EQ(hud->getGreetingButton()->isVisible(), !c.tutorial);
        EXPECT_EQ(hud->getTauntButton()->isEnabled(), !c.tutorial);
    }
}

TEST_F(MatchScreenHudTest, ARematchPutsANewHudOnTheNewBoardAndTheOldOneLeaves) {
    GameScreen* s = openTraining();
    engine::RefPtr<GameUI> old = s->getGameUI();
    ASSERT_NE(old.get(), nullptr);
    tapNextMatch();
    driver.step();
    GameUI* hud = s->getGameUI();
    ASSERT_NE(hud, nullptr);
    EXPECT_NE(hud, old.get());
    EXPECT_EQ(old->getParent(), nullptr);
    EXPECT_EQ(hud->getParent(), board());
    EXPECT_EQ(board()->getGameUI(), hud);
    EXPECT_EQ(hud->getGameLayer(), board());
}

TEST_F(MatchScreenHudTest, TheAutopilotsThumbIsTheSticksTouchAndComesBackAfterADialog) {
    GameScreen* s = openRunningMatch();
    ASSERT_NE(s, nullptr);
    GameUI* hud = s->getGameUI();
    auto pilot = std::make_unique<MatchAutopilot>(model(), hud);
    auto stepUntilHeld = [&] {
        for (int i = 0; i < 150; ++i) {
            pilot->update();
            driver.step();
            if (pilot->getHeldDirection() != JOYSTICK_NONE) return true;
        }
        return false;
    };
    ASSERT_TRUE(stepUntilHeld());
    engine::Touch* thumb = hud->getJoystick()->getTrackedTouch();
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(thumb->getId(), MatchAutopilot::STICK_TOUCH_ID);
    // The HUD reads the drag: the character is steered the way it leans.
    EXPECT_EQ(hud->getCurrentJoystickDirection(), pilot->getHeldDirection());

    // A dialog comes and goes and the HUD lets go: the thumb goes down again.
    driver.step(30);
    driver.backKey();
    driver.step();
    driver.backKey();
    driver.step(2);
    ASSERT_EQ(s->getChildScreen(), nullptr);
    EXPECT_EQ(hud->getJoystick()->getTrackedTouch(), nullptr);
    ASSERT_TRUE(stepUntilHeld());
    ASSERT_NE(hud->getJoystick()->getTrackedTouch(), nullptr);
    EXPECT_EQ(hud->getJoystick()->getTrackedTouch()->getId(), MatchAutopilot::STICK_TOUCH_ID);

    // Done driving: the thumb is lifted.
    pilot.reset();
    driver.step();
    EXPECT_EQ(hud->getJoystick()->getTrackedTouch(), nullptr);
    EXPECT_EQ(hud->getCurrentJoystickDirection(), JOYSTICK_NONE);
}

}  // namespace
}  // namespace matchscreentest
