// Campaign, quest and challenge levels on the match screen: the board the
// level generator built, the opening scroll and the level-start pause, which
// holds the match until the dialog's go (or the back key) starts it.
#include "campaign/SingleplayController.h"
#include "campaignscreens/LevelStartDialog.h"
#include "framework/Audio.h"
#include "match/SapperMap.h"
#include "tests/matchscreen/MatchScreenFixture.h"

namespace matchscreentest {
namespace {

class LevelStartTest : public MatchScreenTest {
protected:
    // A new player's first level would be the tutorial.
    void SetUp() override {
        MatchScreenTest::SetUp();
        TutorialHandler::disableTutorial();
    }
    GameScreen* open(GameScreen* s, long seed = 5) {
        srand48(seed);
        VortScene::replaceTopmostVortScreen(s, true);
        driver.step();
        return s;
    }
    LevelStartDialog* dialog() const {
        VortScreenBase* s = screen();
        for (; s; s = s->getChildScreen())
            if (auto* d = dynamic_cast<LevelStartDialog*>(s)) return d;
        return nullptr;
    }
    // Frames until the opening scroll is over; false at the limit.
    bool stepThroughScroll(int limit = 400) {
        for (int i = 0; i < limit; ++i) {
            if (board() && !board()->isMapScrollingAnimationRunning() && i > 2) return true;
            driver.step();
        }
        return false;
    }
};

TEST_F(LevelStartTest, LevelsWaitForTheLevelStartDialogAtTheEndOfTheScroll) {
    struct Case {
        const char* name;
        GameScreen* (*make)();
        bool dialog;
    } cases[] = {
        {"campaign level 12", [] { return Factory::createGameScreenCampaign(12); }, true},
        {"campaign level 1", [] { return Factory::createGameScreenCampaign(1); }, false},
        {"bonus level", [] { return Factory::createGameScreenCampaign(10001); }, true},
        // Without a rewarded video a quest's dialog has nothing to offer
        // and starts the level itself.
        {"robot quest", [] { return Factory::createGameScreenQuest(1, 4); }, false},
        {"medieval quest", [] { return Factory::createGameScreenQuest(2, 4); }, false},
        {"first challenge stage",
         [] {
             return new GameScreen(GAMEMODE_SINGLEPLAYER, GAMETYPE_CHALLENGE, BATTLETYPE_CLASSIC, nullptr, false, 20001,
                                   false, 0, false, false);
         },
         true},
        {"second challenge stage",
         [] {
             return new GameScreen(GAMEMODE_SINGLEPLAYER, GAMETYPE_CHALLENGE, BATTLETYPE_CLASSIC, nullptr, false, 20002,
                                   false, 0, false, false);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.make());
        ASSERT_NE(model(), nullptr);
        // The level's own board: wider than the arena, with its door and the
        // rules object that holds its objectives.
        EXPECT_GT(model()->getMapWidth(), 13);
        ASSERT_NE(model()->getSPController_DontAssertIfNull(), nullptr);
        EXPECT_FALSE(model()->getSPController()->getGameObjectives().empty());
        ASSERT_TRUE(stepThroughScroll());
        driver.step();
        if (!c.dialog) {
            EXPECT_TRUE(stepUntilRunning(30));
            EXPECT_EQ(dialog(), nullptr);
            continue;
        }
        ASSERT_NE(dialog(), nullptr);
        EXPECT_TRUE(screen()->isGamePausedByScreen());
        // It waits for as long as it takes.
        driver.step(90);
        EXPECT_NE(model()->getGameState(), GAMESTATE_RUNNING);
        EXPECT_EQ(model()->getTimeElapsed(), 0.f);
        VortButton* go = dialog()->getGoButton();
        ASSERT_NE(go, nullptr);
        const engine::Vec2 at = go->getParent()->convertToWorldSpace(go->getPosition());
        driver.tap(at.x, at.y);
        // The panel slides out in 0.2 s, then the countdown of a quarter
        // second starts.
        driver.step(8);
        EXPECT_EQ(dialog(), nullptr);
        EXPECT_FALSE(screen()->isGamePausedByScreen());
        EXPECT_TRUE(stepUntilRunning(15));
    }
}

// The back key starts the level like go. (A gamepad's A presses the button
// the gamepad has selected, as on every screen; the dialog selects none
// of its own, so A alone is not go.)
TEST_F(LevelStartTest, TheBackKeyStartsTheLevelLikeGo) {
    open(Factory::createGameScreenCampaign(20));
    ASSERT_TRUE(stepThroughScroll());
    driver.step();
    ASSERT_NE(dialog(), nullptr);
    driver.backKey();
    driver.step(10);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(stepUntilRunning(15));
}

TEST_F(LevelStartTest, ALevelPlaysItsMusic) {
    const struct {
        GameScreen* (*make)();
        const char* music;
    } cases[] = {
        {[] { return Factory::createGameScreenCampaign(12); }, "music/World1.ogg"},
        {[] { return Factory::createGameScreenCampaign(35); }, "music/World2.ogg"},
        {[] { return Factory::createGameScreenCampaign(30); }, "music/Bossbattle.ogg"},
        {[] { return Factory::createGameScreenQuest(2, 4); }, "music/SapperpalsMedieval.ogg"},
    };
    for (const auto& c : cases) {
        open(c.make());
        EXPECT_TRUE(Audio::isCurrentMusic(c.music)) << c.music;
    }
}

}  // namespace
}  // namespace matchscreentest
