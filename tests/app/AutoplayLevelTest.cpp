// The desktop's level run (autoplay): it starts the level from its
// level-start dialog, also when that dialog comes up only after the match
// already runs (a board that scrolls for long), and the hero then plays.
#include "app/AutoPlaySession.h"
#include "tests/matchscreen/RealLevelFixture.h"

namespace matchscreentest {
namespace {

class AutoplayLevelTest : public RealLevelTest {
protected:
    void TearDown() override {
        autoplay::resetForTests();
        RealLevelTest::TearDown();
    }
    // Frames until the test holds; false after `frames`.
    bool stepUntil(const std::function<bool()>& done, int frames) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            driver.step();
        }
        return done();
    }
};

TEST_F(AutoplayLevelTest, GoIsPressedWheneverTheLevelStartDialogComesUp) {
    autoplay::resetForTests();
    ASSERT_TRUE(autoplay::setOption("play", "level"));
    ASSERT_TRUE(autoplay::setOption("level", "3"));
    open([] { return static_cast<GameScreen*>(autoplay::createFirstScreen()); }, 7);
    ASSERT_NE(screen(), nullptr);
    auto running = [&] {
        return model() && model()->getGameState() == GAMESTATE_RUNNING && !screen()->isGamePausedByScreen() &&
               !levelDialog();
    };
    ASSERT_TRUE(stepUntil(running, 900)) << "the run started its level by itself";

    // The dialog once more, over a running match: the run presses go again.
    screen()->setGamePausedByScreen(true);
    screen()->addChildScreen(new LevelStartDialog(screen()));
    driver.step();
    ASSERT_NE(levelDialog(), nullptr);
    ASSERT_TRUE(stepUntil(running, 60));
    const float before = model()->getTimeElapsed();
    const PointInt start = heroRecord()->getPosInt();
    ASSERT_TRUE(stepUntil([&] { return heroRecord()->getPosInt() != start; }, 300)) << "the hero plays";
    EXPECT_GT(model()->getTimeElapsed(), before);
}

}  // namespace
}  // namespace matchscreentest
