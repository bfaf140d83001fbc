// The ghost-mode overlay of a training match: opened by our final death,
// the ten-times speed-up while the match runs, its end with the match, the
// close button, and the restart.
#include "engine/Scheduler.h"
#include "framework/VortButton.h"
#include "framework/VortMoga.h"
#include "matchscreen/GhostModeDialog.h"
#include "matchscreen/PauseDialog.h"
#include "tests/matchscreen/MatchScreenFixture.h"

namespace matchscreentest {
namespace {

class GhostModeTest : public MatchScreenTest {
protected:
    void TearDown() override {
        VortMoga::destroyInstanceForTests();
        MatchScreenTest::TearDown();
    }

    // A running training match in which our player has just died for good.
    GhostModeDialog* deadInTraining() {
        openTraining();
        tapNextMatch();
        EXPECT_TRUE(stepUntilRunning());
        driver.step();
        ModelCharacter* ours = model()->getOurPlayer();
        if (!ours || !ours->mCharacter) return nullptr;
        ours->mCharacter->die(-1, true);
        return overlay();
    }

    GhostModeDialog* overlay() const {
        return screen() ? dynamic_cast<GhostModeDialog*>(screen()->getChildByTag(GhostModeDialog::TAG)) : nullptr;
    }

    float matchTimeOver(int frames) {
        const float before = model()->getTimeElapsed();
        driver.step(frames);
        return model()->getTimeElapsed() - before;
    }

    static int multiplier() { return engine::Director::getInstance()->getDeltaTimeMultiplier(); }
};

constexpr float kFrame = engine::FrameDriver::DEFAULT_FRAME_DELTA;

TEST_F(GhostModeTest, TheSpeedUpRunsTheMatchTenTimesFasterUntilItEndsAndTheOverlayGoesWithIt) {
    // A gamepad, so that the overlay picks its selected button.
    VortMoga::getInstance();
    VortMoga::setJoystickValueAndroidStatic(0.f, 0.f, 1);
    GhostModeDialog* ghost = deadInTraining();
    ASSERT_NE(ghost, nullptr);
    GameScreen* s = screen();
    EXPECT_EQ(ghost->getParent(), s);
    EXPECT_EQ(ghost->getLocalZOrder(), GhostModeDialog::Z_ORDER);
    // The gamepad navigates the overlay, starting on the speed-up.
    EXPECT_TRUE(s->isMogaButtonsEnabled());
    EXPECT_EQ(s->getCurrentMogaSelectedButton(), ghost->getButton(GhostModeDialog::BUTTON_SPEEDUP));
    // A second death (or call) does not stack a second overlay.
    EXPECT_EQ(GhostModeDialog::openOnScreen(s), ghost);

    // The panel rises into view after two seconds.
    const float low = ghost->getPanel()->getPosition().y;
    driver.advance(2.5);
    EXPECT_NEAR(ghost->getPanel()->getPosition().y - low, WIN_HEIGHT / 2.f, 0.5f);

    EXPECT_NEAR(matchTimeOver(3), 3 * kFrame, 0.02f);
    ghost->vortButtonPressed(GhostModeDialog::BUTTON_SPEEDUP);
    EXPECT_EQ(multiplier(), GhostModeDialog::SPEEDUP_MULTIPLIER);
    EXPECT_NEAR(matchTimeOver(3), 30 * kFrame, 0.02f);

    // All bots but one go: the match ends, the pace is normal again and the
    // overlay has closed itself.
    GameModel* m = model();
    int spared = 0;
    for (ModelCharacter* r : m->getModelCharacters()) {
        if (r->mPlayerId == m->getPlayerNo() || !r->mAlive || !r->mCharacter) continue;
        if (spared++ == 0) continue;
        r->mCharacter->die(-1, true);
    }
    for (int i = 0; i < 60 && m->getGameState() == GAMESTATE_RUNNING; ++i) driver.step();
    EXPECT_GE(m->getGameState(), GAMESTATE_ENDING);
    driver.step();
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_LE(multiplier(), 1);
    EXPECT_FALSE(s->isMogaButtonsEnabled());
}

TEST_F(GhostModeTest, TheSpeedUpDoesNothingOnceTheMatchIsEnding) {
    GhostModeDialog* ghost = deadInTraining();
    ASSERT_NE(ghost, nullptr);
    model()->setGameState(GAMESTATE_ENDING);
    ghost->vortButtonPressed(GhostModeDialog::BUTTON_SPEEDUP);
    EXPECT_LE(multiplier(), 1);
    driver.step();
    EXPECT_EQ(overlay(), nullptr);
}

TEST_F(GhostModeTest, ClosingKeepsTheSpeedUpAndTheOverlayTakesNoPressUnderADialog) {
    GhostModeDialog* ghost = deadInTraining();
    ASSERT_NE(ghost, nullptr);
    GameScreen* s = screen();
    ghost->vortButtonPressed(GhostModeDialog::BUTTON_SPEEDUP);

    driver.backKey();
    ASSERT_NE(dynamic_cast<PauseDialog*>(s->getChildScreen()), nullptr);
    EXPECT_FALSE(ghost->vortButtonPressable(GhostModeDialog::BUTTON_SPEEDUP));
    driver.backKey();
    driver.step();
    EXPECT_TRUE(ghost->vortButtonPressable(GhostModeDialog::BUTTON_SPEEDUP));

    ghost->vortButtonPressed(GhostModeDialog::BUTTON_SPEEDUP);
    ghost->vortButtonPressed(GhostModeDialog::BUTTON_CLOSE);
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_FALSE(s->isMogaButtonsEnabled());
    EXPECT_TRUE(s->getMogaButtons().empty());
    // The match goes on at the pace chosen.
    EXPECT_EQ(multiplier(), GhostModeDialog::SPEEDUP_MULTIPLIER);
}

TEST_F(GhostModeTest, RestartingASpedUpMatchStartsTheCopyAtNormalPace) {
    GhostModeDialog* ghost = deadInTraining();
    ASSERT_NE(ghost, nullptr);
    GameScreen* old = screen();
    ghost->vortButtonPressed(GhostModeDialog::BUTTON_SPEEDUP);
    ghost->vortButtonPressed(GhostModeDialog::BUTTON_RESTART);
    driver.step();
    ASSERT_NE(screen(), nullptr);
    EXPECT_NE(screen(), old);
    EXPECT_EQ(VortScene::getTopmostVortScreen(), screen());
    EXPECT_LE(multiplier(), 1);
    // The copy's countdown runs at the normal pace: three seconds, not 0.3.
    int frames = 0;
    while (model()->getGameState() != GAMESTATE_RUNNING && frames < 200) {
        driver.step();
        ++frames;
    }
    EXPECT_GT(frames, 80);
}

}  // namespace
}  // namespace matchscreentest
