// The online match controller on a recording connection: each round's map
// with its start time, maps that wait for later, observers, failures, the
// connection check and departed peers; and the match states that decide
// when rounds start.
#include <algorithm>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "onlinescreens/GameOverDialogNew.h"
#include "tests/online/ControllerFixture.h"

namespace onlinetest {
namespace {

using bytes = std::vector<uint8_t>;

// Lets a client be tested with real map bytes: masterMap() has a second controller generate them,
// and the test then feeds them to the controller under test.
class MapSyncTest : public ControllerTest {
protected:
    // The map message a master of this room would send for a round that
    // starts at `startMs`.
    bytes masterMap(int startMs, char type = 'M') {
        // The second controller has its own connection, so what it sends does not show up in the
        // messages recorded for the controller under test. It copies the room's ids, because the
        // map carries a record for each player.
        RecordingConnection other;
        other.ids = connection.ids;
        other.ours = other.master = 1;
        TestController master(&other);
        master.clock().now = controller->clock().now;
        master.generateMapAndSendItAndStartTimePHOTON(false);
        bytes b = other.ofType('M').back().bytes;
        // The start time sits at byte 8. Overwriting it lets a test choose a start in the past or
        // far ahead, which generating a map would not give.
        MultiplayController::putTimeToMsgMS(startMs, b.data(), 8);
        // The first byte is the message type. Byte 6 holds the number of player records, which
        // begin at byte 28 and take 8 bytes each. The second record thus starts at 36, and its
        // byte 42 is the one set to 3 for an observer.
        b[0] = static_cast<uint8_t>(type);
        // In a map for an observer, this device's player only watches.
        if (type == 'O')
            for (int i = 0; i < b[6]; ++i)
                if (MultiplayController::getIntFromMsg(b.data(), 28 + 8 * i) == connection.ours) b[28 + 8 * i + 6] = 3;
        return b;
    }
};

TEST_F(MapSyncTest, TheFirstQuickMatchRoundStartsFourSecondsAheadTournamentsAndLaterRoundsThree) {
    struct Case {
        int gameType;
        int firstDelta;
    };
    for (const Case& c : {Case{GAMETYPE_QUICKMATCH, 4000}, Case{GAMETYPE_TOURNAMENT, 3000}}) {
        makeController(1, 1, {1, 2}, c.gameType);
        // The test clock moves only when a test sets it, so the start can be compared exactly,
        // without a tolerance.
        const int now = controller->clock().now;
        controller->generateMapAndSendItAndStartTimePHOTON(false);
        EXPECT_EQ(model()->getTimeOfMatchStart_SyncedTimeMS() - now, c.firstDelta) << c.gameType;
        const SentMessage map = connection.ofType('M').back();
        EXPECT_EQ(map.target, -1);
        // The start in the message must equal the one in the master's own model, or the devices
        // would begin the round at different times.
        EXPECT_EQ(MultiplayController::getIntFromMsg(map.bytes.data(), 8), now + c.firstDelta);
        EXPECT_EQ(model()->getGameState(), GAMESTATE_START_TIMER);
        EXPECT_EQ(controller->getMapSyncState(), MAPSYNC_IN_USE);
        EXPECT_EQ(controller->getMatchStartingState(), 1);
        // The reset makes the next map count as a later round. Even a quick match then gets 3000
        // ms instead of its first 4000, and passing true marks that round as a warm-up.
        controller->resetToNewMatch();
        controller->generateMapAndSendItAndStartTimePHOTON(true);
        EXPECT_EQ(model()->getTimeOfMatchStart_SyncedTimeMS() - now, 3000);
        EXPECT_TRUE(model()->isPrematchWarmupRound());
    }
}

TEST_F(MapSyncTest, AClientAppliesAMapAtOnceOrKeepsItForTheNextRoundAndCountsTheLobbyDown) {
    makeController(2, 1, {1, 2});
    const int now = controller->clock().now;
    receive(1, masterMap(now + 3000));
    EXPECT_EQ(model()->getGameState(), GAMESTATE_START_TIMER);
    EXPECT_EQ(model()->getTimeOfMatchStart_SyncedTimeMS(), now + 3000);
    EXPECT_EQ(controller->getMapSyncState(), MAPSYNC_IN_USE);
    ASSERT_NE(record(2), nullptr);
    EXPECT_TRUE(record(2)->mAlive);

    // The round ends; the lobby is open when the next map arrives: it waits
    // and the lobby counts down to its start minus 3 s.
    model()->setGameState(GAMESTATE_FINISHED);
    // Finishing the round is enough to make the client expect another map; no message from the
    // master is needed for it.
    EXPECT_EQ(controller->getMapSyncState(), MAPSYNC_WAITING_NEXT);
    auto* lobby = new GameOverDialogNew(controller.get(), model());
    receive(1, masterMap(now + 12000));
    EXPECT_TRUE(controller->hasSavedMap());
    // The kept map must not touch the finished round, so the model still holds the old start.
    EXPECT_EQ(model()->getTimeOfMatchStart_SyncedTimeMS(), now + 3000);
    // The new start is 12 s ahead and the lobby closes 3 s before it, which leaves 9.
    EXPECT_FLOAT_EQ(lobby->getSecondsLeft(), 9.f);
    // The model's pointer to the lobby is cleared before the delete, so that later updates cannot
    // reach a destroyed dialog.
    model()->setGameOverScreenNew(nullptr);
    delete lobby;

    // The match screen's reset applies the kept map.
    controller->resetToNewMatch();
    // The kept map is used up by the reset; left in place, it could be applied a second time.
    EXPECT_FALSE(controller->hasSavedMap());
    EXPECT_EQ(model()->getTimeOfMatchStart_SyncedTimeMS(), now + 12000);
    EXPECT_EQ(controller->getMapSyncState(), MAPSYNC_IN_USE);
}

TEST_F(MapSyncTest, AnObserversMapWhoseStartIsPastStartsTheRoundAtOnce) {
    makeController(2, 1, {1, 2});
    const int now = controller->clock().now;
    // The start lies 20 s in the past, as for someone who joins a round that is already running.
    receive(1, masterMap(now - 20000, 'O'));
    EXPECT_TRUE(controller->isObserver());
    EXPECT_EQ(model()->getGameState(), GAMESTATE_RUNNING);
    model()->update(0.f);
    // The elapsed time is derived from the synced start and not counted from the moment of
    // joining, so the observer sees the same 20 s as the players.
    EXPECT_NEAR(model()->getTimeElapsed(), 20.f, 0.05f);
    const ModelCharacter* ours = record(2);
    // Two outcomes are accepted: the observer has no record in the round, or has one that is
    // flagged as observer.
    EXPECT_TRUE(!ours || ours->mObserver);
    // An observer sends no positions.
    controller->updateMultiplayController(1.f / 30.f);
    EXPECT_TRUE(connection.ofType('p').empty());
}

TEST_F(MapSyncTest, MapsAndStartsOnAClockThatIsNotSyncedFailTheMatchWithoutAWin) {
    struct Case {
        char type;
        int reason;
    };
    for (const Case& c : {Case{'M', FAILREASON_MAP_NOT_SYNCED}, Case{'a', FAILREASON_START_NOT_SYNCED}}) {
        makeController(2, 1, {1, 2});
        // The map is made while the clock is still in order, so its start is an ordinary one and
        // only the lost sync can cause the failure.
        const bytes map = masterMap(controller->clock().now + 3000);
        controller->clock().synced = false;
        // The start is known, so nothing waits in the queue.
        controller->clock().now = 300000;
        if (c.type == 'M') {
            MpMessage message(1, map.data(), static_cast<int>(map.size()));
            // Calls the map handler directly instead of going through receiveData, so the test
            // reaches the sync check itself. The start message below is handled the same way.
            controller->receiveMapAndInitializeIt(message, false);
        } else {
            const bytes start{'a', 0, 5, 0, 0};
            MpMessage message(1, start.data(), 5);
            controller->receiveStartMatchMessageImpl(message);
        }
        EXPECT_TRUE(controller->isFailed()) << c.type;
        EXPECT_EQ(controller->getFailReason(), c.reason) << c.type;
        // A failed match also stops the time syncer, so it does not go on asking for a time that
        // is no longer needed.
        EXPECT_TRUE(controller->getTimeSyncer()->isStopped());
        // The round ends with no winner: a failure is no win for this device.
        EXPECT_EQ(board->getWinnerPlayerNroZroIfNoneNegativeIfDoesntExist(), 0) << c.type;
    }
}

TEST_F(MapSyncTest, TheRoundOverMessageFinishesTheRoundAndClampsTheNextStart) {
    makeController(2, 1, {1, 2});
    const int now = controller->clock().now;
    // Layout of the round over message: the type at byte 0, the winner as an int at 1 and the next
    // start at 5. The last byte stays zero.
    bytes over(10, 0);
    over[0] = 'G';
    MultiplayController::putIntToMsg(-999, over.data(), 1);
    MultiplayController::putTimeToMsgMS(now + 60000, over.data(), 5);
    receive(1, over);
    EXPECT_EQ(model()->getGameState(), GAMESTATE_FINISHED);
    EXPECT_EQ(controller->getMapSyncState(), MAPSYNC_WAITING_NEXT);
    // The message asks for a start 60 s ahead, but the client accepts at most 15 s, so a wild
    // value cannot hold it in the lobby.
    EXPECT_EQ(model()->getNextMatchStartTimeMS(), now + 15000);
    // The -999 in the message names no player, and the board reports it as 0, no winner.
    EXPECT_EQ(board->getWinnerPlayerNroZroIfNoneNegativeIfDoesntExist(), 0);
}

TEST_F(MapSyncTest, StartTimesAndRoundEndsJustPastTheWrapOfTheServerClockComeLaterNotEarlier) {
    // The server clock's milliseconds run through the int range and wrap.
    makeController(1, 1, {1, 2});
    // The clock stands 1000 ms before the largest int. A start 4000 ms later wraps round to the
    // smallest int plus 2999, a large negative number.
    controller->clock().now = std::numeric_limits<int>::max() - 1000;
    controller->generateMapAndSendItAndStartTimePHOTON(false);
    const int start = model()->getTimeOfMatchStart_SyncedTimeMS();
    // A plain subtraction would overflow here, so differences between clock times go through
    // timeDifferenceMS.
    EXPECT_EQ(MultiplayController::timeDifferenceMS(start, controller->clock().now), 4000);
    model()->update(0.f);
    // Compared as plain numbers, the negative start would look long past and the round would begin
    // at once.
    EXPECT_EQ(model()->getGameState(), GAMESTATE_START_TIMER);
    EXPECT_NEAR(model()->getTimeToMatchStartDelta(), 4.f, 1e-3f);
    controller->clock().now = MultiplayController::laterTimeMS(start, 2500);
    // One update takes the match from the start timer to running, as startRound also relies on;
    // the second runs with the round under way before the elapsed time is read.
    model()->update(0.f);
    model()->update(0.f);
    EXPECT_EQ(model()->getGameState(), GAMESTATE_RUNNING);
    EXPECT_NEAR(model()->getTimeElapsed(), 2.5f, 1e-3f);

    // A round over whose next start lies past the wrap keeps it, within 15 s.
    makeController(2, 1, {1, 2});
    const int now = std::numeric_limits<int>::max() - 3000;
    controller->clock().now = now;
    // The winner bytes stay zero here, since only the next start is of interest.
    bytes over(10, 0);
    over[0] = 'G';
    MultiplayController::putTimeToMsgMS(MultiplayController::laterTimeMS(now, 8000), over.data(), 5);
    receive(1, over);
    // The start is 8 s ahead and under the 15 s limit, so it must come back unchanged although the
    // number has wrapped to a negative one.
    EXPECT_EQ(model()->getNextMatchStartTimeMS(), MultiplayController::laterTimeMS(now, 8000));
}

TEST_F(MapSyncTest, WhenTheMasterLeavesBeforeItsMapTheClientWaitsForTheNextMastersMap) {
    makeController(2, 1, {1, 2, 3});
    controller->updateMultiplayController(1.f / 30.f);  // the master as this device saw it
    // The connection already names the new master and lacks the old one when the leave event
    // arrives, so the controller can only know that player 1 was master from the update before.
    connection.master = 2;
    connection.ids = {2, 3};
    controller->onPeerDisconnectedFromJAVA(1);
    // State 0 is the one before any map; once a map is in use the state is 1. Together with
    // MAPSYNC_READY it means that the next master's map will be taken.
    EXPECT_EQ(controller->getMatchStartingState(), 0);
    EXPECT_EQ(controller->getMapSyncState(), MAPSYNC_READY);
    EXPECT_TRUE(controller->getTimeSyncer()->isDisconnectedPlayer(1));
}

TEST_F(MapSyncTest, APlayerWhoLeavesDuringTheRoundBecomesAnObserverAndDiesEverywhere) {
    makeController(1, 1, {1, 2});
    startRound();
    // Checked before the leave, so that the missing record afterwards is known to come from the
    // departure.
    ASSERT_TRUE(record(2)->mAlive);
    connection.ids = {1};
    controller->onPeerDisconnectedFromJAVA(2);
    EXPECT_EQ(record(2), nullptr);  // gone from the round's records
    // The player list outlives the round's records: the entry stays and is only marked as
    // departed, which keeps the id known when late messages arrive.
    const MpPlayer* departed = model()->getMpData()->findPlayer(2);
    ASSERT_NE(departed, nullptr);
    EXPECT_TRUE(departed->mDeparted);
    // Its messages are dropped from then on.
    engine::LogCapture log;
    // A message that was still on its way when its sender left. The log line is the sign that the
    // receive path dropped it.
    receive(2, bytes{'j', 2, 1, 0});
    EXPECT_TRUE(log.contains("already disconnected player"));
}

class ConnectionCheckTest : public ControllerTest {};

TEST_F(ConnectionCheckTest, ASlowRoomOnlyShowsTheIconALostRoomEndsTheRoundOnceAfterThreeSeconds) {
    makeController(1, 2);
    startRound();
    const float frame = 1.f / 30.f;
    controller->clock().roundTrip = 900;
    // 150 frames at 30 per second are 5 s, longer than the 3 s after which a lost room ends the
    // round. Slowness alone must therefore never end it.
    for (int i = 0; i < 150; ++i) controller->updateMultiplayController(frame);
    EXPECT_TRUE(controller->isBadConnectionIconShown());
    EXPECT_EQ(model()->getGameState(), GAMESTATE_RUNNING);
    controller->clock().roundTrip = 40;
    // A single update with a good round trip is enough to take the icon away again.
    controller->updateMultiplayController(frame);
    EXPECT_FALSE(controller->isBadConnectionIconShown());

    connection.inRoom = false;
    // 89 frames are about 2.97 s, just under the limit. The three frames after them reach 3.07 s,
    // which leaves room for rounding in the summed frame times.
    for (int i = 0; i < 89; ++i) controller->updateMultiplayController(frame);
    EXPECT_EQ(model()->getGameState(), GAMESTATE_RUNNING);
    for (int i = 0; i < 3; ++i) controller->updateMultiplayController(frame);
    EXPECT_EQ(model()->getGameState(), GAMESTATE_ENDING);
    // A lost connection ends the round without a winner, so dropping out cannot earn this device a
    // win.
    EXPECT_EQ(board->getWinnerPlayerNroZroIfNoneNegativeIfDoesntExist(), 0);
    EXPECT_TRUE(controller->isMultiplayFailed());

    // With the lobby open a lost room only takes the rematch away.
    model()->setGameState(GAMESTATE_FINISHED);
    auto* lobby = new GameOverDialogNew(controller.get(), model());
    // Ten frames are a third of a second: with the lobby open the rematch goes without the 3 s
    // wait.
    for (int i = 0; i < 10; ++i) controller->updateMultiplayController(frame);
    EXPECT_TRUE(lobby->isRematchDisabled());
    model()->setGameOverScreenNew(nullptr);
    delete lobby;
}

TEST_F(ConnectionCheckTest, WithTheChecksOffNeitherTheIconNorTheRoundEndComes) {
    makeController(1, 2);
    startRound();
    controller->setConnectionChecksEnabled(false);
    connection.inRoom = false;
    // 200 frames are about 6.7 s, more than twice the time that ends a round when the checks are
    // on.
    for (int i = 0; i < 200; ++i) controller->updateMultiplayController(1.f / 30.f);
    EXPECT_FALSE(controller->isBadConnectionIconShown());
    EXPECT_EQ(model()->getGameState(), GAMESTATE_RUNNING);
}

// --- the match states ------------------------------------------------------------------------------------

class MatchStatesTest : public ControllerTest {
protected:
    // Null when the current state is of another class or there is none yet, so comparing the
    // result with null tells which role the device has.
    MasterState* master() { return dynamic_cast<MasterState*>(controller->getMatchManager()->getCurrentState()); }
    ClientState* client() { return dynamic_cast<ClientState*>(controller->getMatchManager()->getCurrentState()); }
    // Runs n frames of a thirtieth of a second; the tests count in updates because each one lets
    // the match state take a step.
    void updates(int n) {
        for (int i = 0; i < n; ++i) controller->updateMultiplayController(1.f / 30.f);
    }
    // The manager makes its initial state, which picks the role: two updates.
    void takeRole() { updates(2); }
};

TEST_F(MatchStatesTest, ARealRoundNeedsAFullRoomAfterOneRoundAndTwoPlayersAfterTwo) {
    struct Case {
        int gameType;
        int round;
        int players;
        int maxPlayers;
        bool real;
    };
    // A quick match never starts for real in round 0, even with 4 of 4 players. In round 1, 3 of 4
    // is too few and 4 of 4 enough; from round 2 on two players will do. One player in a room for
    // one passes because that room is full, and a tournament does not wait for players at all.
    const std::vector<Case> cases = {
        {GAMETYPE_TOURNAMENT, 0, 1, 4, true}, {GAMETYPE_QUICKMATCH, 0, 4, 4, false},
        {GAMETYPE_QUICKMATCH, 1, 3, 4, false}, {GAMETYPE_QUICKMATCH, 1, 4, 4, true},
        {GAMETYPE_QUICKMATCH, 2, 2, 4, true}, {GAMETYPE_QUICKMATCH, 2, 1, 4, false},
        {GAMETYPE_QUICKMATCH, 3, 1, 1, true},
    };
    for (const Case& c : cases) {
        std::vector<int> ids;
        for (int i = 1; i <= c.players; ++i) ids.push_back(i);
        makeController(1, 1, ids, c.gameType, c.maxPlayers);
        model()->setRoundNumber(c.round);
        // A state made by hand and tied to the manager answers the question directly, without
        // updates that would move the match on.
        MasterState state(MasterState::WAITING_FOR_PLAYERS);
        state.init(controller->getMatchManager());
        EXPECT_EQ(state.canStartRealMatch(), c.real) << c.gameType << " r" << c.round << " p" << c.players;
    }
}

// Whatever room size reaches the controller, it plays a room of 1 to 8.
TEST_F(MatchStatesTest, ARoomSizeOutsideOneToEightIsPlayedAsTheNearestOne) {
    const std::vector<std::pair<int, int>> sizes = {{0, 1}, {-3, 1}, {1, 1}, {8, 8}, {9, 8}, {255, 8}};
    for (const auto& [given, played] : sizes) {
        // The capture has to exist before the controller is made, because the room size is
        // corrected and logged during its construction.
        engine::LogCapture log;
        makeController(1, 1, {1, 2}, GAMETYPE_FRIENDS_ROOM, given);
        EXPECT_EQ(controller->getMaxPlayers(), played) << given;
        // Checks both directions: a corrected size must be logged, and a size already within 1 to
        // 8 must not be.
        EXPECT_EQ(log.contains("a room of " + std::to_string(given) + " players is played as one of"), given != played)
            << given;
    }
}

TEST_F(MatchStatesTest, TheMasterPlaysAWarmUpFirstAndATournamentWaitsForItsLobby) {
    // Two players in a room for four in round 0 cannot start a real round, so the master fills the
    // wait with a warm-up.
    makeController(1, 1, {1, 2}, GAMETYPE_QUICKMATCH, 4);
    takeRole();
    // After the two updates that pick the role, the third one generates and sends the map.
    updates(1);
    ASSERT_NE(master(), nullptr);
    EXPECT_EQ(master()->getSubstate(), MasterState::HAS_RECEIVED_MAP_FOR_NEXT_MAP);
    EXPECT_TRUE(model()->isPrematchWarmupRound());
    EXPECT_EQ(connection.ofType('M').size(), 1u);

    makeController(1, 1, {1, 2}, GAMETYPE_TOURNAMENT, 4);
    auto* lobby = new GameOverDialogNew(controller.get(), model());
    // Five updates are more than the three that sufficed for the quick match, so the absence of a
    // map is due to the open lobby.
    updates(5);
    ASSERT_NE(master(), nullptr);
    EXPECT_EQ(master()->getSubstate(), MasterState::WAIT_FOR_GO_DIALOG_TO_CLOSE);
    EXPECT_TRUE(connection.ofType('M').empty());
    model()->setGameOverScreenNew(nullptr);
    delete lobby;
    // With the lobby gone, one update is enough to send the map, and in a tournament it is a real
    // round at once.
    updates(1);
    EXPECT_EQ(connection.ofType('M').size(), 1u);
    EXPECT_FALSE(model()->isPrematchWarmupRound());
}

TEST_F(MatchStatesTest, ANewcomerIsSentWhatTheRoundNeedsByTheStateTheMatchIsIn) {
    struct Case {
        const char* what;
        int state;
        float toNextStart;
        const char* expected;  // the message types sent to the newcomer, in order
    };
    // A finished round is reported only while enough time is left: with 5 s to go the newcomer
    // gets the round over message, with 2 s nothing. Before the start it gets the map to play, and
    // during the round the observer's map.
    const std::vector<Case> cases = {
        {"ending", GAMESTATE_ENDING, 10.f, "G"},
        {"finished, 5 s to go", GAMESTATE_FINISHED, 5.f, "G"},
        {"finished, 2 s to go", GAMESTATE_FINISHED, 2.f, ""},
        {"start timer", GAMESTATE_START_TIMER, 0.f, "M"},
        {"running", GAMESTATE_RUNNING, 0.f, "O"},
    };
    for (const Case& c : cases) {
        makeController(1, 1, {1, 2}, GAMETYPE_QUICKMATCH, 4);
        model()->setRoundNumber(1);
        takeRole();
        // Taking the role may already have begun a round, so the match is reset and a real round
        // is generated in its place for each case.
        controller->resetToNewMatch();
        model()->resetBattleType(BATTLETYPE_CLASSIC);
        controller->generateMapAndSendItAndStartTimePHOTON(false);
        if (c.state == GAMESTATE_RUNNING) {
            controller->clock().now = model()->getTimeOfMatchStart_SyncedTimeMS() + 10000;
            model()->update(0.f);
        } else if (c.state != GAMESTATE_START_TIMER) {
            model()->setGameState(c.state);
            // The next start is set by hand after the state, since the choice between sending and
            // keeping silent depends on the time left until it.
            model()->setNextMatchStartTime(controller->clock().now + static_cast<int>(c.toNextStart * 1000.f));
        }
        // Clears the messages from the setup, so that what follows was caused by the newcomer
        // alone.
        connection.sent.clear();
        connection.ids = {1, 2, 3};
        controller->onPeerConnectedFromJAVA(3);
        std::string toNewcomer;
        // Keeps only what is addressed to player 3, and skips four message types that are not part
        // of what this test compares.
        for (const SentMessage& m : connection.sent)
            if (m.target == 3 && m.type() != 'A' && m.type() != 'n' && m.type() != 'B' && m.type() != 'x')
                toNewcomer += m.type();
        EXPECT_EQ(toNewcomer, c.expected) << c.what;
        if (c.state == GAMESTATE_START_TIMER) {
            // The others are told of the newcomer's place.
            EXPECT_EQ(connection.ofType('J').size(), 1u);
            // The newcomer must also get a record with a character on the master, since it plays
            // in the round about to start.
            ASSERT_NE(record(3), nullptr);
            EXPECT_NE(record(3)->mCharacter, nullptr);
        }
    }
}

TEST_F(MatchStatesTest, AFullRoomEndsTheWarmUpAndTheNewcomerSeesTheRoundOver) {
    // One player in a room for two: the warm-up runs until the second player makes the room full.
    makeController(1, 1, {1}, GAMETYPE_QUICKMATCH, 2);
    takeRole();
    updates(1);
    ASSERT_TRUE(model()->isPrematchWarmupRound());
    const int now = controller->clock().now;
    connection.ids = {1, 2};
    controller->onPeerConnectedFromJAVA(2);
    const std::vector<SentMessage> ended = connection.ofType('w');
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].bytes[1], 0);
    // The next start is at byte 3 of this message and lies 8 s ahead, the same time that the
    // master's own model is checked for below.
    EXPECT_EQ(MultiplayController::getIntFromMsg(ended[0].bytes.data(), 3), now + 8000);
    const std::vector<SentMessage> over = connection.ofType('G');
    ASSERT_EQ(over.size(), 1u);
    // The round over message goes to the newcomer alone, again with -999 for no winner.
    EXPECT_EQ(over[0].target, 2);
    EXPECT_EQ(MultiplayController::getIntFromMsg(over[0].bytes.data(), 1), -999);
    EXPECT_EQ(model()->getGameState(), GAMESTATE_ENDING);
    EXPECT_EQ(model()->getNextMatchStartTimeMS(), now + 8000);
}

TEST_F(MatchStatesTest, AClientBecomesMasterWithinSixtyUpdatesInTheSubstateOfTheMatch) {
    struct Case {
        int state;
        int substate;
    };
    const std::vector<Case> cases = {
        {GAMESTATE_RUNNING, MasterState::MATCH_INITIATED},
        {GAMESTATE_NOT_STARTED, MasterState::WAITING_FOR_PLAYERS},
        {GAMESTATE_FINISHED, MasterState::MATCH_ENDED_WAIT_TO_GENERATE_NEW_MAP},
    };
    for (const Case& c : cases) {
        makeController(2, 1, {1, 2}, GAMETYPE_QUICKMATCH, 2);
        takeRole();
        ASSERT_NE(client(), nullptr);
        if (c.state != GAMESTATE_NOT_STARTED) {
            // The device acts as master for a moment to get a round of its own, then hands the
            // role back, so that it is a client with a match under way.
            const int master = connection.master;
            connection.master = 2;
            controller->generateMapAndSendItAndStartTimePHOTON(false);
            connection.master = master;
            controller->clock().now = model()->getTimeOfMatchStart_SyncedTimeMS() + 1000;
            model()->update(0.f);
            if (c.state == GAMESTATE_FINISHED) {
                model()->setGameState(GAMESTATE_FINISHED);
                // Without a kept map the new master has to generate the next one itself, which is
                // the substate this case expects.
                controller->clearSavedMapIfExists();
                controller->setMapSyncState(MAPSYNC_WAITING_NEXT, "test");
            }
        }
        // The master is gone without a leave event reaching us.
        connection.master = 2;
        // The client finds out by looking at the connection from time to time, not in every
        // update. After 58 updates it must still be a client, and by the 60th, 2 s after the
        // change, it must be master.
        updates(58);
        EXPECT_NE(client(), nullptr);
        updates(2);
        ASSERT_NE(master(), nullptr) << c.state;
        // The new master picks up where the match stands: a running round goes on, a finished one
        // leads to a new map, and without a round it waits for players.
        EXPECT_EQ(master()->getSubstate(), c.substate) << c.state;
    }
}

}  // namespace
}  // namespace onlinetest
