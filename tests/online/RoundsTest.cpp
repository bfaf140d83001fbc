// Devices play rounds together over the in-process cloud: the master makes
// each round's map, every device builds the same board at the same synced
// time, and what happens on one device is seen alike on the others.
#include "tests/online/OnlineFixture.h"

namespace onlinetest {
namespace {

class RoundsTest : public OnlineTest {};

TEST_F(RoundsTest, TheWarmUpEndsWhenTheRoomFillsAndEveryDeviceBuildsTheMastersBoardAtTheSameSyncedTime) {
    Device& a = addDevice();
    Device& b = addDevice();
    enterRoom(a, "room", 2);
    startMatch(a, 2);
    // Alone in the room the master plays the warm-up.
    ASSERT_TRUE(runUntil([&] { return a.state() == GAMESTATE_RUNNING; }, 300));
    EXPECT_TRUE(a.model()->isPrematchWarmupRound());
    EXPECT_TRUE(a.controller()->isThisDeviceMaster());

    enterRoom(b, "room", 2);
    startMatch(b, 2);
    // The room is full: the warm-up ends at once and the real round follows.
    ASSERT_TRUE(runUntil([&] { return allRunningRound(2); }, 900));
    EXPECT_FALSE(a.model()->isPrematchWarmupRound());
    EXPECT_FALSE(b.model()->isPrematchWarmupRound());
    EXPECT_EQ(a.model()->getTimeOfMatchStart_SyncedTimeMS(), b.model()->getTimeOfMatchStart_SyncedTimeMS());
    EXPECT_EQ(cellsOf(a), cellsOf(b));
    EXPECT_EQ(a.model()->getTileType(), b.model()->getTileType());
    EXPECT_EQ(aliveOf(a), aliveOf(b));
    EXPECT_EQ(aliveOf(a).size(), 2u);

    // The round is played out: both devices saw the same blasts, deaths and
    // pick-ups and name the same winner.
    ASSERT_TRUE(runUntil([&] { return a.lobby() && b.lobby(); }, 3600));
    EXPECT_EQ(cellsOf(a, false), cellsOf(b, false));
    EXPECT_EQ(aliveOf(a), aliveOf(b));
    EXPECT_EQ(a.board()->getWinnerPlayerNroZroIfNoneNegativeIfDoesntExist(),
              b.board()->getWinnerPlayerNroZroIfNoneNegativeIfDoesntExist());

    // The lobbies count down and the next round starts on the master's new map.
    ASSERT_TRUE(runUntil([&] { return allRunningRound(3); }, 900));
    EXPECT_EQ(a.model()->getTimeOfMatchStart_SyncedTimeMS(), b.model()->getTimeOfMatchStart_SyncedTimeMS());
    EXPECT_EQ(cellsOf(a), cellsOf(b));
}

}  // namespace
}  // namespace onlinetest
