// A whole offline training match played headless: this device's player on
// an autopilot through the HUD's joystick and bomb button, three bots, from
// the countdown to Finished.
#include <gtest/gtest.h>

#include "tests/app/TrainingMatchDriver.h"
#include "tests/match/MatchFixture.h"

namespace {

using trainingmatch::TrainingMatch;

class TrainingMatchTest : public matchtest::MatchTest {};

TEST_F(TrainingMatchTest, PlaysFromCountdownToFinishedAndRepeatsWithTheSameSeed) {
    std::vector<std::string> first;
    int winner = -999;
    {
        TrainingMatch match(20240607, {3, 10, 17});
        ASSERT_TRUE(match.run());
        first = match.trace();
        winner = match.winner();
        EXPECT_GE(winner, 0);
        EXPECT_GT(match.bombsSeen(), 5);
        EXPECT_LT(match.countBricks(), match.bricksAtStart());
    }
    TrainingMatch again(20240607, {3, 10, 17});
    ASSERT_TRUE(again.run());
    EXPECT_EQ(again.winner(), winner);
    EXPECT_EQ(again.trace(), first);
}

}  // namespace
