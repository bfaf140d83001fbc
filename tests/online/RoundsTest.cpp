// Devices play rounds together over the in-process cloud: the master makes
// each round's map, every device builds the same board at the same synced
// time, and what happens on one device is seen alike on the others.
#include "menus/MainMenu.h"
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
    // Every device knows every player's name and costume (its own without a
    // message), so the HUD shows no one as an observer.
    frames(5);
    for (Device* d : {&a, &b})
        for (int id : {a.actor(), b.actor()}) {
            const MpPlayer* p = d->model()->getMpData()->findPlayer(id);
            ASSERT_NE(p, nullptr) << d->name << " " << id;
            EXPECT_TRUE(p->mPlayerDataReceived) << d->name << " " << id;
            EXPECT_FALSE(p->mObserver) << d->name << " " << id;
        }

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

TEST_F(RoundsTest, EightDevicesJoinTheWarmUpAsPlayersAndPlayARealRoundThatEndsAlikeEverywhere) {
    for (int i = 0; i < 8; ++i) addDevice();
    Device& master = *devices[0];
    enterRoom(master, "eight", 8);
    startMatch(master, 8);
    ASSERT_TRUE(runUntil([&] { return master.state() == GAMESTATE_RUNNING; }, 300));
    // The others arrive during the warm-up and play it ('J' to the room,
    // the map to them); the eighth fills the room and ends it.
    for (int i = 1; i < 7; ++i) {
        Device& d = *devices[static_cast<size_t>(i)];
        enterRoom(d, "eight", 8);
        startMatch(d, 8);
        ASSERT_TRUE(runUntil([&] { return d.state() == GAMESTATE_RUNNING; }, 300)) << d.name;
        EXPECT_TRUE(d.model()->isPrematchWarmupRound()) << d.name;
        ASSERT_NE(d.model()->getOurPlayer(), nullptr) << d.name;
        EXPECT_TRUE(d.model()->getOurPlayer()->mAlive) << d.name;
        ASSERT_NE(master.model()->getModelCharacterForPlayerIdOrNULL(d.actor()), nullptr) << d.name;
        EXPECT_NE(master.model()->getModelCharacterForPlayerIdOrNULL(d.actor())->mCharacter, nullptr) << d.name;
    }
    Device& last = *devices[7];
    enterRoom(last, "eight", 8);
    startMatch(last, 8);
    ASSERT_TRUE(runUntil([&] { return allRunningRound(2); }, 1200));
    for (const auto& d : devices) {
        EXPECT_FALSE(d->model()->isPrematchWarmupRound()) << d->name;
        EXPECT_EQ(d->model()->getTimeOfMatchStart_SyncedTimeMS(), master.model()->getTimeOfMatchStart_SyncedTimeMS());
        EXPECT_EQ(cellsOf(*d), cellsOf(master)) << d->name;
        EXPECT_EQ(aliveOf(*d).size(), 8u) << d->name;
    }

    ASSERT_TRUE(runUntil(
        [&] {
            for (const auto& d : devices)
                if (!d->lobby()) return false;
            return true;
        },
        3600));
    const int winner = master.board()->getWinnerPlayerNroZroIfNoneNegativeIfDoesntExist();
    for (const auto& d : devices) {
        EXPECT_EQ(d->board()->getWinnerPlayerNroZroIfNoneNegativeIfDoesntExist(), winner) << d->name;
        EXPECT_EQ(aliveOf(*d), aliveOf(master)) << d->name;
        EXPECT_EQ(cellsOf(*d, false), cellsOf(master, false)) << d->name;
    }
}

TEST_F(RoundsTest, ALateJoinerWatchesTheRunningRoundAndOneArrivingDuringTheStartTimerPlaysIt) {
    // A friends room is open to newcomers at any time; two players make a
    // real round.
    Device& a = addDevice();
    Device& b = addDevice();
    Device& c = addDevice();
    Device& d = addDevice();
    enterRoom(a, "friends", 4);
    startMatch(a, 2, GAMETYPE_FRIENDS_ROOM);
    ASSERT_TRUE(runUntil([&] { return a.state() == GAMESTATE_RUNNING; }, 300));
    enterRoom(b, "friends", 4);
    startMatch(b, 2, GAMETYPE_FRIENDS_ROOM);
    a.autopilot = b.autopilot = false;  // nobody dies: the round runs its time
    ASSERT_TRUE(runUntil([&] { return allRunningRound(2); }, 900));
    frames(150);

    // C arrives while the round runs: it gets the map as an observer.
    enterRoom(c, "friends", 4);
    startMatch(c, 2, GAMETYPE_FRIENDS_ROOM);
    ASSERT_TRUE(runUntil([&] { return c.state() == GAMESTATE_RUNNING; }, 300));
    EXPECT_TRUE(c.controller()->isObserver());
    EXPECT_EQ(cellsOf(c, false), cellsOf(a, false));
    const ModelCharacter* cSeenByA = a.model()->getModelCharacterForPlayerIdOrNULL(c.actor());
    EXPECT_TRUE(!cSeenByA || cSeenByA->mObserver || !cSeenByA->mAlive);
    EXPECT_NEAR(c.model()->getTimeElapsed(), a.model()->getTimeElapsed(), 0.2f);

    // D connects and arrives while the next round's start timer runs: it
    // plays that round.
    ASSERT_TRUE(connect(d));
    ASSERT_TRUE(runUntil([&] { return a.state() == GAMESTATE_START_TIMER && a.model()->getRoundNumber() == 3; }, 4000));
    ASSERT_TRUE(joinRoom(d, "friends"));
    startMatch(d, 2, GAMETYPE_FRIENDS_ROOM);
    ASSERT_TRUE(runUntil([&] { return allRunningRound(3); }, 600));
    EXPECT_FALSE(d.controller()->isObserver());
    for (Device* x : {&b, &c, &d}) {
        EXPECT_EQ(cellsOf(*x), cellsOf(a)) << x->name;
        const ModelCharacter* dSeen = x->model()->getModelCharacterForPlayerIdOrNULL(d.actor());
        ASSERT_NE(dSeen, nullptr) << x->name;
        EXPECT_TRUE(dSeen->mAlive) << x->name;
        EXPECT_NE(dSeen->mCharacter, nullptr) << x->name;
    }
    EXPECT_EQ(aliveOf(a).size(), 4u);
}

TEST_F(RoundsTest, WhenTheMasterLeavesMidRoundAnotherDeviceTakesOverAndStartsTheNextRound) {
    Device& a = addDevice();
    Device& b = addDevice();
    Device& c = addDevice();
    enterRoom(a, "three", 3);
    startMatch(a, 2, GAMETYPE_FRIENDS_ROOM);
    ASSERT_TRUE(runUntil([&] { return a.state() == GAMESTATE_RUNNING; }, 300));
    enterRoom(b, "three", 3);
    startMatch(b, 2, GAMETYPE_FRIENDS_ROOM);
    enterRoom(c, "three", 3);
    startMatch(c, 2, GAMETYPE_FRIENDS_ROOM);
    for (const auto& d : devices) d->autopilot = false;
    ASSERT_TRUE(runUntil([&] { return allRunningRound(2); }, 900));
    frames(60);

    const int leaver = a.actor();
    dropScreen(a);
    ASSERT_TRUE(runUntil([&] { return b.controller()->isThisDeviceMaster() || c.controller()->isThisDeviceMaster(); },
                         300));
    Device& next = b.controller()->isThisDeviceMaster() ? b : c;
    Device& other = &next == &b ? c : b;
    // The leaver's player watches from then on on every remaining device.
    for (Device* x : {&b, &c}) {
        const ModelCharacter* gone = x->model()->getModelCharacterForPlayerIdOrNULL(leaver);
        EXPECT_TRUE(!gone || !gone->mAlive) << x->name;
    }
    ASSERT_TRUE(runUntil([&] { return dynamic_cast<MasterState*>(next.controller()->getMatchManager()->getCurrentState()); },
                         120));
    // The round runs its time out; the new master starts the next one.
    ASSERT_TRUE(runUntil([&] { return allRunningRound(3); }, 4000));
    EXPECT_EQ(next.model()->getTimeOfMatchStart_SyncedTimeMS(), other.model()->getTimeOfMatchStart_SyncedTimeMS());
    EXPECT_EQ(cellsOf(next), cellsOf(other));
    EXPECT_EQ(aliveOf(next), aliveOf(other));
    EXPECT_EQ(aliveOf(next).size(), 2u);
}

TEST_F(RoundsTest, AQuickRoomIsClosedToNewcomersWhileARoundHasMoreThanTwentySecondsLeft) {
    Device& a = addDevice();
    Device& b = addDevice();
    enterRoom(a, "quick", 2);
    startMatch(a, 2);
    ASSERT_TRUE(runUntil([&] { return a.state() == GAMESTATE_RUNNING; }, 300));
    frames(20);
    EXPECT_TRUE(a.client()->getCurrentlyJoinedRoom().getIsOpen());  // the warm-up keeps it open
    enterRoom(b, "quick", 2);
    startMatch(b, 2);
    a.autopilot = b.autopilot = false;
    ASSERT_TRUE(runUntil([&] { return allRunningRound(2); }, 900));
    frames(12);
    EXPECT_FALSE(a.client()->getCurrentlyJoinedRoom().getIsOpen());
    // The last 20 s of the round (or its end, when the closing walls take a
    // player first) open it again.
    ASSERT_TRUE(runUntil([&] { return a.state() != GAMESTATE_RUNNING || a.model()->getTimeLeft() < 19.5f; }, 3000));
    frames(12);
    EXPECT_TRUE(a.client()->getCurrentlyJoinedRoom().getIsOpen());
}

TEST_F(RoundsTest, ADeviceThatLosesItsConnectionEndsItsRoundWithoutAWinAndTheOthersSeeItLeave) {
    Device& a = addDevice();
    Device& b = addDevice();
    enterRoom(a, "pair", 2);
    startMatch(a, 2);
    ASSERT_TRUE(runUntil([&] { return a.state() == GAMESTATE_RUNNING; }, 300));
    enterRoom(b, "pair", 2);
    startMatch(b, 2);
    a.autopilot = b.autopilot = false;
    ASSERT_TRUE(runUntil([&] { return allRunningRound(2); }, 900));
    frames(30);

    const int lost = b.actor();
    b.client()->disconnect();
    ASSERT_TRUE(runUntil([&] { return b.controller()->isBadConnectionIconShown(); }, 30));
    EXPECT_EQ(b.state(), GAMESTATE_RUNNING);
    frames(60);
    EXPECT_EQ(b.state(), GAMESTATE_RUNNING);  // the icon shows for 3 s first
    ASSERT_TRUE(runUntil([&] { return b.state() == GAMESTATE_ENDING; }, 60));
    EXPECT_EQ(b.board()->getWinnerPlayerNroZroIfNoneNegativeIfDoesntExist(), 0);
    ASSERT_TRUE(runUntil([&] { return b.lobby() != nullptr; }, 200));
    frames(5);
    EXPECT_TRUE(b.lobby()->isRematchDisabled());

    // On the other device the player left: it is gone from the round, and
    // the one left wins.
    ASSERT_TRUE(runUntil([&] { return a.state() == GAMESTATE_ENDING || a.state() == GAMESTATE_FINISHED; }, 300));
    EXPECT_EQ(a.model()->getModelCharacterForPlayerIdOrNULL(lost), nullptr);
    EXPECT_EQ(a.board()->getWinnerPlayerNroZroIfNoneNegativeIfDoesntExist(), a.actor());
}

TEST_F(RoundsTest, BackFromTheBackgroundWithALostConnectionTheMatchIsLeftForTheMenu) {
    Device& a = addDevice();
    Device& b = addDevice();
    enterRoom(a, "pair", 2);
    startMatch(a, 2);
    ASSERT_TRUE(runUntil([&] { return a.state() == GAMESTATE_RUNNING; }, 300));
    enterRoom(b, "pair", 2);
    startMatch(b, 2);
    ASSERT_TRUE(runUntil([&] { return allRunningRound(2); }, 900));

    // A healthy return skips one frame and goes on.
    b.screen->applicationWillEnterForeground();
    frame();
    EXPECT_EQ(b.state(), GAMESTATE_RUNNING);

    b.client()->disconnect();
    frames(2);
    b.screen->applicationWillEnterForeground();
    engine::LogCapture log;
    frame();
    auto* menu = dynamic_cast<MainMenu*>(VortScene::getTopmostVortScreen());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getStartText(), Localization::getStr("multiplayerror"));
    EXPECT_TRUE(log.contains("reason_1"));
}

TEST_F(RoundsTest, ADelayedAndLossyDeviceStillAgreesWithTheOthersAtTheEndOfTheRound) {
    Device& a = addDevice();
    Device& b = addDevice(150, 25, 700);
    enterRoom(a, "lossy", 2);
    startMatch(a, 2);
    ASSERT_TRUE(runUntil([&] { return a.state() == GAMESTATE_RUNNING; }, 300));
    enterRoom(b, "lossy", 2);
    startMatch(b, 2);
    ASSERT_TRUE(runUntil([&] { return allRunningRound(2); }, 900));
    EXPECT_EQ(cellsOf(a), cellsOf(b));
    ASSERT_TRUE(runUntil([&] { return a.lobby() && b.lobby(); }, 3600));
    EXPECT_EQ(cellsOf(a, false), cellsOf(b, false));
    EXPECT_EQ(aliveOf(a), aliveOf(b));
    EXPECT_EQ(a.board()->getWinnerPlayerNroZroIfNoneNegativeIfDoesntExist(),
              b.board()->getWinnerPlayerNroZroIfNoneNegativeIfDoesntExist());
}

}  // namespace
}  // namespace onlinetest
