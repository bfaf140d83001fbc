/*
 * Checks the byte message that carries a generated arena from the room's master to other devices,
 * and with it joins during a round and the room's stored player list. A master model writes the
 * bytes with getMapAsCharString, a second model reads them with setMapFromCharString, and the two
 * are compared. The tests index the layout by hand: a 28-byte header, 8 bytes per player, then 2
 * bytes per cell. Those that generate an arena seed the random generator first, so the board
 * repeats from run to run. A copied FakeController gives the second device its own clock and
 * master flag.
 */
#include <rapidjson/document.h>

#include <algorithm>
#include <set>

#include "engine/Log.h"
#include "match/MapGenerator.h"
#include "match/MultiPlayerData.h"
#include "tests/match/MatchFixture.h"

namespace matchtest {
namespace {

// The helpers mirror the two ends of the message: masterRound generates an arena, while receiver
// only takes one over from bytes.
class MapMessageTest : public MatchTest {
protected:
    // The room's master sets up a round as the match controller does.
    std::unique_ptr<GameModel> masterRound(FakeController& controller, int battleType = BATTLETYPE_CLASSIC,
                                           int gameType = GAMETYPE_QUICKMATCH) {
        // The model acts as the first id in the controller's list, so playerIds must not be empty.
        // The steps build on each other: players are counted before the arena is made, and teams
        // are dealt only once the players exist.
        auto model = onlineModel(controller, controller.playerIds.front(), gameType, battleType);
        model->recheckNumberOfPlayers();
        model->initGameArena();
        model->initPlayers();
        model->initPlayerTeams();
        return model;
    }
    // Reads the map before initPlayers, because the player entries in the message decide slots and
    // teams. There is no initPlayerTeams here: the teams on a receiving device come from the
    // bytes, not from a second deal. A refused message fails the expectation but does not stop the
    // helper.
    std::unique_ptr<GameModel> receiver(FakeController& controller, int playerNo, const std::vector<uint8_t>& bytes,
                                        int battleType = BATTLETYPE_CLASSIC) {
        auto model = onlineModel(controller, playerNo, GAMETYPE_QUICKMATCH, battleType);
        EXPECT_TRUE(model->setMapFromCharString(bytes.data(), static_cast<int>(bytes.size())));
        model->initPlayers();
        return model;
    }
    static void expectSameBoard(GameModel& a, GameModel& b) {
        // The sizes are asserted before the loops so that no cell is read outside the smaller
        // board. A failed assertion leaves only this helper; the calling test goes on.
        ASSERT_EQ(a.getMapWidth(), b.getMapWidth());
        ASSERT_EQ(a.getMapHeight(), b.getMapHeight());
        for (int y = 0; y < a.getMapHeight(); ++y)
            for (int x = 0; x < a.getMapWidth(); ++x) {
                EXPECT_EQ(cell(a, x, y)->getTileState(), cell(b, x, y)->getTileState()) << x << "," << y;
                EXPECT_EQ(cell(a, x, y)->getTileItem(), cell(b, x, y)->getTileItem()) << x << "," << y;
            }
    }
};

TEST_F(MapMessageTest, SecondDeviceRebuildsTheSameArena) {
    srand48(21);
    FakeController controller;
    controller.master = true;
    auto master = masterRound(controller, BATTLETYPE_TEAM_2V2);
    master->setRoundNumber(5);
    const std::vector<uint8_t> bytes = master->getMapAsCharString(controller.now + 4000, false);
    // 13 by 11 cells at 2 bytes are 286, four players at 8 bytes are 32, and the header adds 28.
    ASSERT_EQ(bytes.size(), 2u * 13 * 11 + 8 * 4 + 28);  // 346
    EXPECT_EQ(bytes[0], 'M');
    // Byte 7 holds the round number set above.
    EXPECT_EQ(bytes[7], 5);

    // Copied after the master's round is set up, so both devices share the same clock value and
    // player ids, and only the master flag differs.
    FakeController other = controller;
    other.master = false;
    // The receiver starts as a classic match on purpose: the 2v2 type expected below can then only
    // have come from the message.
    auto copy = receiver(other, 2, bytes, BATTLETYPE_CLASSIC);
    expectSameBoard(*master, *copy);
    EXPECT_EQ(copy->getBattleType(), BATTLETYPE_TEAM_2V2);
    EXPECT_EQ(copy->getTileType(), master->getTileType());
    EXPECT_EQ(copy->getMapType_FOR_DEBUG(), master->getMapType_FOR_DEBUG());
    EXPECT_EQ(copy->getRoundNumber(), 5);
    EXPECT_TRUE(copy->hasAlreadyMapForThisRound());
    for (int slot = 1; slot <= 8; ++slot) {
        const auto a = master->getMap()->getStartPosition(slot);
        const auto b = copy->getMap()->getStartPosition(slot);
        // Only slots for which the master's map has a start are compared; for the rest the two
        // maps may differ.
        if (a) { EXPECT_EQ(*a, *b) << slot; }
    }
    for (int id : {1, 2, 3, 4}) {
        const ModelCharacter* a = master->getModelCharacterForPlayerIdOrNULL(id);
        const ModelCharacter* b = copy->getModelCharacterForPlayerIdOrNULL(id);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(a->mStartSlot, b->mStartSlot);
        EXPECT_EQ(a->mTeam, b->mTeam);
        EXPECT_NE(a->mTeam, TEAM_NONE);
        EXPECT_EQ(a->getPosInt(), b->getPosInt());
        // The receiver plays as player 2, so that record alone is human on its side and the other
        // three are remote.
        EXPECT_EQ(b->mPlayerType, id == 2 ? PLAYERTYPE_HUMAN : PLAYERTYPE_REMOTE);
    }
    // The copy writes the same header and cells (its player list is in its own order).
    const std::vector<uint8_t> again = copy->getMapAsCharString(controller.now + 4000, false);
    ASSERT_EQ(again.size(), bytes.size());
    // The comparison runs in two parts around the 32 bytes of player entries: bytes 0 to 27 are
    // the header, and from byte 60 on come the cells.
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + 28, again.begin()));
    EXPECT_TRUE(std::equal(bytes.begin() + 28 + 32, bytes.end(), again.begin() + 28 + 32));

    // A cell without item travels as (state, 1).
    const size_t first = 28 + 8 * 4;
    // The first cell is a corner of the border, hence a wall.
    EXPECT_EQ(bytes[first], TILESTATE_WALL);
    EXPECT_EQ(bytes[first + 1], 1);
}

TEST_F(MapMessageTest, RefusedMessagesChangeNothing) {
    srand48(22);
    FakeController controller;
    auto master = masterRound(controller);
    const std::vector<uint8_t> good = master->getMapAsCharString(controller.now, false);
    // Offset of the first cell: 28 + 32 = 60 with four players. The bad cells below sit 20 cells
    // further, at byte 100 for the state and 101 for the item.
    const size_t cells = 28 + 8 * 4;
    struct Case {
        const char* what;
        // An index into the message, or the marker SIZE_MAX, in which case value is the new
        // length. As value is a single byte, a truncated length cannot exceed 255.
        size_t byte;  // SIZE_MAX: truncate instead
        uint8_t value;
        const char* log;
    };
    // Each row spoils one thing in an otherwise good message, so the log text names the check that
    // caught it. With player count 5 the expected length grows by 8 bytes while the real one stays
    // the same. Items travel as their number plus one, so item 42 is byte 43 and byte 0 stands for
    // no item number at all.
    const Case cases[] = {
        {"too small", SIZE_MAX, 19, "MAP MSG TOO SMALL!"},
        {"wrong length", SIZE_MAX, 200, "MAP LENGTH IS WRONG."},
        {"type byte", 0, 'Q', "Invalid map string in setMap!"},
        {"player count", 6, 5, "MAP LENGTH IS WRONG."},
        {"state 0", cells + 2 * 20, 0, "Map message refused"},
        {"state 27", cells + 2 * 20, 27, "Map message refused"},
        {"item byte 0", cells + 2 * 20 + 1, 0, "Map message refused"},
        {"item 42", cells + 2 * 20 + 1, 43, "Map message refused"},
    };
    for (const Case& c : cases) {
        auto model = onlineModel(controller, 2);
        // A hand-made map of 3 by 2 cells is in place before the message arrives. Its width serves
        // as the mark that a refused message has not replaced it.
        makeMap(*model, {"...", "..."});
        std::vector<uint8_t> bad = good;
        if (c.byte == SIZE_MAX) bad.resize(c.value);
        else bad[c.byte] = c.value;
        engine::LogCapture log;
        EXPECT_FALSE(model->setMapFromCharString(bad.data(), static_cast<int>(bad.size()))) << c.what;
        EXPECT_TRUE(log.contains(c.log)) << c.what;
        EXPECT_EQ(model->getMapWidth(), 3) << c.what;  // the old map stays
    }
    // A map too small for the border rule.
    std::vector<uint8_t> tiny(2 * 2 * 5 + 28, 1);
    // Bytes 4 and 5 are the two dimensions and byte 6 the player count. With no players the length
    // 2 * 2 * 5 + 28 = 48 is consistent, so the refusal must come from the size of the map and not
    // from the length check.
    tiny[0] = 'M';
    tiny[4] = 2;
    tiny[5] = 5;
    tiny[6] = 0;
    auto model = onlineModel(controller, 2);
    EXPECT_FALSE(model->setMapFromCharString(tiny.data(), static_cast<int>(tiny.size())));
}

TEST_F(MapMessageTest, OutOfRangeHeaderValuesAreReplaced) {
    srand48(23);
    FakeController controller;
    auto master = masterRound(controller);
    std::vector<uint8_t> bytes = master->getMapAsCharString(controller.now, false);
    // A message of type 'O' is read like one of type 'M'.
    bytes[0] = 'O';
    bytes[1] = 99;  // layout
    bytes[2] = 20;  // theme
    bytes[3] = 7;   // battle type
    // Only the first byte of the pair is changed. The second keeps its value 1, which is why the
    // log below speaks of cell (50, 1).
    bytes[12] = 50;  // slot 1 start outside the map
    // The capture is created before the receiver, because the warnings are written while the
    // message is read.
    engine::LogCapture log;
    auto model = receiver(controller, 2, bytes);
    // Bad header values do not refuse the message: battle type, theme and layout fall back to
    // defaults, and the bad start is dropped so that slot 1 has none.
    EXPECT_EQ(model->getBattleType(), BATTLETYPE_CLASSIC);
    EXPECT_EQ(model->getTileType(), 1);
    EXPECT_EQ(model->getMapType_FOR_DEBUG(), 1);
    EXPECT_FALSE(model->getMap()->getStartPosition(1).has_value());
    EXPECT_TRUE(log.contains("setMapFromCharString_battleType_too_big"));
    EXPECT_TRUE(log.contains("setMapFromCharString_mTileType__too_big"));
    EXPECT_TRUE(log.contains("MAP TYPE IS UNKNOWN."));
    EXPECT_TRUE(log.contains("start cell (50, 1) of slot 1 is outside the map"));
    // Players respawn in no battle type 0: the closing schedule is set.
    EXPECT_GE(cell(*model, 1, 1)->mClosingWallTime, 60.f);
}

TEST_F(MapMessageTest, PlayerEntriesAreCheckedAgainstTheRoom) {
    srand48(24);
    FakeController controller;
    // 70000 does not fit in 16 bits, so it checks that the whole four-byte player number survives
    // the trip.
    controller.playerIds = {1, 70000, 2};
    auto master = masterRound(controller);
    std::vector<uint8_t> bytes = master->getMapAsCharString(controller.now, false);
    ASSERT_EQ(bytes[6], 3);
    // Entry 2 becomes a stranger, entry 1 keeps the wide actor number.
    MultiplayController::putIntToMsg(555, bytes.data(), 28 + 8 * 2);
    // Within an 8-byte entry the player number comes first, the slot is at offset 5 and the status
    // at offset 6. Entry 1 begins at 28 + 8 = 36, so these are bytes 42 and 41.
    bytes[28 + 8 * 1 + 6] = 9;  // status outside 1 to 3
    bytes[28 + 8 * 1 + 5] = 12;  // slot outside 1 to 8
    engine::LogCapture log;
    auto model = receiver(controller, 2, bytes);
    EXPECT_EQ(model->getMpData()->findPlayer(555), nullptr);
    EXPECT_TRUE(log.contains("player 555 is not in the room; skipped"));
    const MpPlayer* wide = model->getMpData()->findPlayer(70000);
    ASSERT_NE(wide, nullptr);
    // A known player with bad values is kept rather than skipped: it ends up as an observer with
    // slot -1.
    EXPECT_TRUE(wide->mObserver);
    EXPECT_EQ(wide->mStartSlot, -1);
}

TEST_F(MapMessageTest, ObserversSeeCurrentCellsOnlyForSlotsWithoutStart) {
    srand48(25);
    FakeController controller;
    auto master = masterRound(controller);
    master->startMatchImmediatelyForObserver(controller.now);
    ModelCharacter* one = master->getModelCharacterForPlayerIdOrNULL(1);
    // Moved off its start cell, so that the start and the current cell can be told apart in the
    // message.
    one->setPosition(5.4f, 3.f);
    ModelCharacter* late = master->createPlayer(9, PLAYERTYPE_REMOTE, false);
    // Slot 6 is given to a record that joined after the arena was made, so its current cell is
    // what the message can offer.
    late->mStartSlot = 6;
    late->setPosition(7.f, 3.f);
    master->pushActivePlayer_ForDebug(late);
    const std::vector<uint8_t> bytes = master->getMapAsCharString(controller.now, true);
    const auto start = *master->getMap()->getStartPosition(one->mStartSlot);
    // Start cells are byte pairs from byte 12 on, x before y, so slot s is at 12 + 2 * (s - 1).
    // Slot 6 is therefore at bytes 22 and 23. Player 1 has a start, and that is sent although the
    // player has moved.
    EXPECT_EQ(bytes[12 + 2 * (one->mStartSlot - 1)], start.x);
    EXPECT_EQ(bytes[12 + 2 * 5], 7);
    EXPECT_EQ(bytes[13 + 2 * 5], 3);
    EXPECT_EQ(bytes[12 + 2 * 6], 1);  // slot 7: nobody, the default (1, 1)
    // While running, a dead player is sent as a ghost.
    master->getModelCharacterForPlayerIdOrNULL(3)->mAlive = false;
    const std::vector<uint8_t> again = master->getMapAsCharString(controller.now, false);
    for (int i = 0; i < again[6]; ++i) {
        // Entries are found by player number, not by position, as the test does not rely on their
        // order. Status 2 marks the ghost and 1 a living player.
        const int id = MultiplayController::getIntFromMsg(again.data(), 28 + 8 * i);
        if (id == 3) { EXPECT_EQ(again[28 + 8 * i + 6], 2); }
        if (id == 1) { EXPECT_EQ(again[28 + 8 * i + 6], 1); }
    }
}

TEST_F(MapMessageTest, LateJoinsAndDepartures) {
    FakeController controller;
    controller.playerIds = {1, 2, 3, 4, 5};
    auto model = onlineModel(controller, 1);
    makeMap(*model, {"#######", "#.....#", "#.....#", "#######"});
    // Gives each slot a different floor cell: slot 1 gets (2, 2), slot 2 gets (3, 1), slot 3 gets
    // (4, 2). A position can therefore stand for its slot in the checks below.
    for (int slot = 1; slot <= 8; ++slot) model->getMap()->setStartPosition(slot, {slot % 5 + 1, 1 + slot % 2});
    // Leaves a gap at slot 3. Player 5 must get this lowest free slot, not the one after the
    // highest in use.
    const int slots[] = {1, 2, 4};
    for (int i = 0; i < 3; ++i) {
        model->getMpDataPlayerId(i + 1)->mTeam = i % 2 + 1;
        ModelCharacter* record = model->createPlayer(i + 1, PLAYERTYPE_REMOTE, false);
        record->mStartSlot = slots[i];
        model->pushActivePlayer_ForDebug(record);
    }
    // Called for its effect, as the result is dropped: the entry for player 5 is read through
    // findPlayer further down.
    model->getMpDataPlayerId(5);
    model->pushActivePlayer_ForDebug(model->createPlayer(5, PLAYERTYPE_REMOTE, true));
    EXPECT_EQ(model->allocatePlayerIDandStartPosToLatePlayer(5), 3);
    ModelCharacter* late = model->getModelCharacterForPlayerIdOrNULL(5);
    EXPECT_EQ(late->mStartSlot, 3);
    EXPECT_FALSE(late->mObserver);
    EXPECT_EQ(late->getPosInt(), *model->getMap()->getStartPosition(3));
    EXPECT_EQ(model->getMpData()->findPlayer(5)->mStartSlot, 3);

    engine::LogCapture log;
    // Player 6 has no record yet, so the call returns -1 and hands out nothing.
    EXPECT_EQ(model->allocatePlayerIDandStartPosToLatePlayer(6), -1);
    EXPECT_TRUE(log.contains("couldnt allocate tmp id to player, player not created yet. joined player: 6"));
    for (int id = 6; id <= 10; ++id) {
        model->getMpDataPlayerId(id);
        model->pushActivePlayer_ForDebug(model->createPlayer(id, PLAYERTYPE_REMOTE, true));
        // Slots 1 to 4 are taken, so players 6 to 9 get 5 to 8, their id less one. Player 10 finds
        // all eight in use.
        EXPECT_EQ(model->allocatePlayerIDandStartPosToLatePlayer(id), id <= 9 ? id - 1 : -1);
    }
    EXPECT_TRUE(log.contains("NO FREE IDS FOR A PLAYER TO USE! ERROR!"));

    // The other devices hear of the join from the controller.
    ModelCharacter* joined = model->newPlayerJoinedIngame(9, 2, 2);
    ASSERT_NE(joined, nullptr);
    EXPECT_TRUE(joined->mAlive);
    EXPECT_EQ(joined->mTeam, 2);
    EXPECT_EQ(joined->getPosInt(), *model->getMap()->getStartPosition(2));
    // The slot must exist on the map: 40 gives null instead of a record.
    EXPECT_EQ(model->newPlayerJoinedIngame(9, 40, 1), nullptr);
}

TEST_F(MapMessageTest, FriendsRoomPlayerListIsWrittenOnlyWhenItChanges) {
    FakeController controller;
    controller.playerIds = {1, 2};
    auto model = onlineModel(controller, 1, GAMETYPE_FRIENDS_ROOM);
    // Quotes and a backslash in the name check that the JSON is escaped; unescaped they would
    // break the parse below.
    model->getMpDataPlayerId(1)->mName = "Al \"the\" \\ Bomber";
    model->getMpDataPlayerId(1)->mFlagId = 12;
    model->getMpDataPlayerId(1)->mRankScore = 340;
    model->getMpDataPlayerId(2)->mFlagId = 3;
    model->updatePlayerStringToRoomPropertiesIfPhoton();
    EXPECT_EQ(controller.room.writes, 1);
    const std::vector<uint8_t> stored = controller.room.bytes["pl"];
    rapidjson::Document doc;
    // The stored bytes are parsed with an explicit length, so they need no terminating zero.
    doc.Parse(reinterpret_cast<const char*>(stored.data()), stored.size());
    ASSERT_FALSE(doc.HasParseError());
    ASSERT_TRUE(doc["p"].IsArray());
    EXPECT_EQ(doc["p"][0].Size(), 3u);
    EXPECT_EQ(doc["p"][0][0].GetInt(), 12);
    EXPECT_EQ(doc["p"][0][1].GetInt(), 340);
    EXPECT_STREQ(doc["p"][0][2].GetString(), "Al \"the\" \\ Bomber");
    // Player 2 was given no name, so its entry stops after flag and rank.
    EXPECT_EQ(doc["p"][1].Size(), 2u);

    engine::LogCapture log;
    model->updatePlayerStringToRoomPropertiesIfPhoton();
    EXPECT_EQ(controller.room.writes, 1);
    EXPECT_TRUE(log.contains("No need to update room properties."));

    auto quick = onlineModel(controller, 1, GAMETYPE_QUICKMATCH);
    quick->updatePlayerStringToRoomPropertiesIfPhoton();
    // The quick match model shares the controller and so the write counter; staying at 1 means
    // that it wrote nothing.
    EXPECT_EQ(controller.room.writes, 1);
    EXPECT_EQ(GameModel::convertToBytes(5), "00000101");
}

TEST_F(MapMessageTest, TwoDevicesPlayTheSameRound) {
    srand48(26);
    FakeController master;
    auto a = masterRound(master);
    const int start = master.now + 4000;
    const std::vector<uint8_t> bytes = a->getMapAsCharString(start, false);
    // A separate clock for the second device, which is why the loop below advances both.
    FakeController client = master;
    client.master = false;
    auto b = receiver(client, 2, bytes);
    a->setTimeToMatchStartAndStartTimerMS(start);
    b->setTimeToMatchStartAndStartTimerMS(start);

    auto blocks = [](GameModel& m) {
        int count = 0;
        for (int y = 2; y <= 4; ++y)
            for (int x = 1; x < 12; ++x) count += cell(m, x, y)->isDestroyable();
        return count;
    };
    const int blocksBefore = blocks(*a);
    // The same bombs on both devices (as message 'B' places them), on every
    // free cell of row 3: chains, bricks, crates and their items.
    for (GameModel* m : {a.get(), b.get()}) {
        // The fuses run from about 1.05 to 1.55 s of match time, so all bombs are due well before
        // the 6 s that the match runs.
        for (int x = 1; x < 12; ++x)
            if (cell(*m, x, 3)->getTileState() == TILESTATE_FLOOR) m->addBombToTile(nullptr, x, 3, 0, 3, 1.0f + 0.05f * x, false);
    }
    // 500 frames of 20 ms are 10 s. The match starts 4 s in, which leaves the 6 s of elapsed time
    // expected below.
    for (int frame = 0; frame < 500; ++frame) {
        master.now += 20;
        client.now += 20;
        step(*a, 0.02f);
        step(*b, 0.02f);
    }
    EXPECT_EQ(a->getGameState(), GAMESTATE_RUNNING);
    EXPECT_EQ(b->getGameState(), GAMESTATE_RUNNING);
    EXPECT_FLOAT_EQ(a->getTimeElapsed(), 6.f);
    EXPECT_FLOAT_EQ(b->getTimeElapsed(), 6.f);
    expectSameBoard(*a, *b);
    // Guards against an empty success: equal boards would prove little if no block had been
    // destroyed.
    EXPECT_LT(blocks(*a), blocksBefore);
}

}  // namespace
}  // namespace matchtest
