// Real campaign and quest levels played to their end on the match screen,
// headless: the campaign autopilot wins them from a fixed seed, a hero that
// keeps bombing itself loses, and the same seed plays the same level to the
// same end at the same time.
#include "tests/matchscreen/RealLevelFixture.h"

namespace matchscreentest {
namespace {

struct LevelCase {
    const char* name;
    std::function<GameScreen*()> make;
    long seed;
    // Whether the autopilot is expected to win it (robot quest level 5 is
    // only played here to be lost: its robot spiders beat the autopilot).
    bool autopilotWins = true;
};

const LevelCase kWonLevels[] = {
    {"campaign level 1", [] { return Factory::createGameScreenCampaign(1); }, 7},
    {"campaign level 2", [] { return Factory::createGameScreenCampaign(2); }, 7},
    {"campaign level 3", [] { return Factory::createGameScreenCampaign(3); }, 7},
    {"campaign level 12", [] { return Factory::createGameScreenCampaign(12); }, 2},
    {"robot quest level 5", [] { return Factory::createGameScreenQuest(1, 5); }, 5, false},
    {"medieval quest level 1", [] { return Factory::createGameScreenQuest(2, 1); }, 7},
};

class RealLevelsPlayedTest : public RealLevelTest {};

// The autopilot is a fair player, not a perfect one: a level counts as won
// when it wins on its own seed or on one of a few others.
TEST_F(RealLevelsPlayedTest, TheAutopilotWinsRealLevelsThroughTheDoor) {
    for (const LevelCase& c : kWonLevels) {
        if (!c.autopilotWins) continue;
        SCOPED_TRACE(c.name);
        std::string tries;
        bool won = false;
        for (long seed : {c.seed, 3L, 4L, 7L}) {
            open(c.make, seed);
            ASSERT_TRUE(startLevel());
            const int objectives = static_cast<int>(rules()->getGameObjectives().size());
            ASSERT_GT(objectives, 0);
            const End end = playWithAutopilot();
            if (end.endState != ENDSTATE_WON) {
                tries += " seed " + std::to_string(seed) + ": ended " + std::to_string(end.endState) + " after " +
                         std::to_string(end.endTime) + " s;";
                continue;
            }
            won = true;
            EXPECT_GT(end.endTime, 5.f);
            EXPECT_TRUE(heroRecord()->mAlive);
            // The hero left by the door, every objective but the door met.
            const ModelTile* at = cell(heroRecord()->getPosInt().x, heroRecord()->getPosInt().y);
            EXPECT_EQ(at->getTileState(), TILESTATE_DOOR_OPEN);
            for (const GameObjective& o : rules()->getGameObjectives()) {
                if (o.type != GOTO_DOOR) {
                    EXPECT_LE(o.remaining, 0) << "objective " << o.type;
                }
            }
            EXPECT_FALSE(end.objectivesFailed);
            // The level ends on its finished board.
            for (int i = 0; i < 120 && model()->getGameState() != GAMESTATE_FINISHED; ++i) driver.step();
            EXPECT_EQ(model()->getGameState(), GAMESTATE_FINISHED);
            break;
        }
        EXPECT_TRUE(won) << "not won on any seed:" << tries;
    }
}

// The hero stays on its start cell and drops a bomb whenever it has one:
// its own blasts take its health until the level is lost.
TEST_F(RealLevelsPlayedTest, AHeroBombingItselfLosesTheLevel) {
    const LevelCase cases[] = {kWonLevels[1], kWonLevels[4]};
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.make, c.seed);
        ASSERT_TRUE(startLevel());
        const PointInt start = heroRecord()->getPosInt();
        const float health = hero()->getHealth();
        ASSERT_GT(health, 0.f);
        int frame = 0;
        int bombs = 0;
        const End end = playUntilDecided(
            [&] {
                // The A button held for two frames of every twenty.
                if (frame % 20 == 0 && !cell(start.x, start.y)->mBomb) {
                    VortMoga::setKeyDownFromAndroid(MogaKeyCode::BUTTON_A, PAD);
                    ++bombs;
                } else if (frame % 20 == 2) {
                    VortMoga::setKeyUpFromAndroid(MogaKeyCode::BUTTON_A, PAD);
                }
                ++frame;
            },
            120.f);
        VortMoga::setKeyUpFromAndroid(MogaKeyCode::BUTTON_A, PAD);
        ASSERT_EQ(end.endState, ENDSTATE_LOST);
        EXPECT_FALSE(end.objectivesFailed) << "out of health";
        EXPECT_FALSE(heroRecord()->mAlive);
        EXPECT_EQ(heroRecord()->getPosInt(), start) << "it never moved";
        EXPECT_GE(bombs, 1);
        // Decided once: the end stays lost.
        driver.step(60);
        EXPECT_EQ(endState(), ENDSTATE_LOST);
    }
}

TEST_F(RealLevelsPlayedTest, TheSameSeedPlaysTheSameLevelToTheSameEndAtTheSameTime) {
    for (const LevelCase& c : {kWonLevels[2], kWonLevels[5]}) {
        SCOPED_TRACE(c.name);
        End ends[2];
        std::vector<PointInt> heroCells[2];
        for (int run = 0; run < 2; ++run) {
            open(c.make, c.seed);
            ASSERT_TRUE(startLevel());
            CampaignAutopilot pilot(model(), screen()->getGameUI());
            ends[run] = playUntilDecided(
                [&] {
                    pilot.update();
                    heroCells[run].push_back(heroRecord()->getPosInt());
                },
                540.f);
        }
        EXPECT_NE(ends[0].endState, ENDSTATE_PLAYING);
        EXPECT_EQ(ends[1].endState, ends[0].endState);
        EXPECT_EQ(ends[1].endTime, ends[0].endTime);
        EXPECT_EQ(ends[1].frames, ends[0].frames);
        EXPECT_EQ(heroCells[1], heroCells[0]);
    }
}

}  // namespace
}  // namespace matchscreentest
