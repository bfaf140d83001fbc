// The in-match messages: their encodings, the bytes every writer hands to
// the connection, and what the readers do with messages from peers,
// including the ones they must drop.
#include <algorithm>
#include <cmath>

#include "match/BombHelper.h"
#include "online/TimeSyncerHelper.h"
#include "tests/online/ControllerFixture.h"
#include "wardrobe/Catalogue.h"

namespace onlinetest {
namespace {

using bytes = std::vector<uint8_t>;

// Checks the number formats that the messages below are built from, first by writing and then by
// reading back.
TEST(MessageEncodingTest, TimesPositionsAndIntegersTravelBigEndianScaledAndTruncated) {
    struct TimeCase {
        float seconds;
        int wire;
    };
    // Times travel in units of 0.1 ms, with half a unit added before the fraction is cut. 1.23456
    // s gives 12345.6 + 0.5, cut to 12346, and 0.00004 s gives 0.9, cut to 0. Cutting goes towards
    // zero, so -1.5 s gives -15000 + 0.5 = -14999.5 and ends as -14999.
    for (const TimeCase& c : {TimeCase{1.23456f, 12346}, TimeCase{0.00004f, 0}, TimeCase{3.5f, 35000},
                              TimeCase{12.25f, 122500}, TimeCase{-1.5f, -14999}}) {
        uint8_t b[4] = {};
        MultiplayController::putTimeToMsg(c.seconds, b, 0);
        EXPECT_EQ(MultiplayController::getIntFromMsg(b, 0), c.wire) << c.seconds;
    }
    uint8_t t[4];
    MultiplayController::putTimeToMsg(1.23456f, t, 0);
    // The reader returns the rounded value, 12346 / 10000, and not the 1.23456 that was written.
    EXPECT_FLOAT_EQ(MultiplayController::getTimeFromMsg(t, 0), 1.2346f);

    uint8_t p[8] = {};
    // Positions travel in hundredths of a cell, x in the first four bytes and y in the next four.
    // 3.004 becomes 300 and reads back as 3.0, so finer differences are lost.
    MultiplayController::getTilePosToSendStr(engine::Vec2(3.004f, 7.5f), p, 0);
    EXPECT_EQ(MultiplayController::getIntFromMsg(p, 0), 300);
    EXPECT_EQ(MultiplayController::getIntFromMsg(p, 4), 750);
    EXPECT_FLOAT_EQ(MultiplayController::getTilePosFromMsg(p, 0).x, 3.f);
    EXPECT_FLOAT_EQ(MultiplayController::getTilePosFromMsg(p, 0).y, 7.5f);
    // As a float, 6.02 lies slightly below 6.02. The case makes sure that it still becomes 602 and
    // does not slip to 601.
    MultiplayController::getTilePosToSendStr(engine::Vec2(5.f, 6.02f), p, 0);
    EXPECT_EQ(MultiplayController::getIntFromMsg(p, 4), 602);

    uint8_t i[8] = {};
    // Writes four bytes from offset 2, highest byte first, and leaves the bytes on both sides as
    // they were.
    IntToBytes(0x01020304).putBytesToCharArray(i, 2);
    EXPECT_EQ(bytes(i, i + 8), (bytes{0, 0, 1, 2, 3, 4, 0, 0}));
    // Written by the controller and read by the time syncer's helper, so the two must agree on
    // byte order and sign.
    MultiplayController::putIntToMsg(-1, i, 0);
    EXPECT_EQ(TimeSyncerHelper::intFromByteArray(i, 0), -1);
    // Whole milliseconds here, not the 0.1 ms units of putTimeToMsg, so the reader divides by
    // 1000.
    MultiplayController::putTimeToMsgMS(123456, i, 0);
    EXPECT_DOUBLE_EQ(TimeSyncerHelper::timeFromStrSeconds(i, 0), 123.456);
}

class WritersTest : public ControllerTest {};

// Compares whole messages byte by byte. A field that moves or changes its scale fails here, even
// if writer and reader were changed together.
TEST_F(WritersTest, BombPositionDeathRoundEndAndRoundOverMessagesHaveTheirByteImages) {
    makeController(3, 3, {1, 2, 3});
    startRound(12.5f);
    ModelCharacter* ours = record(3);
    ASSERT_NE(ours, nullptr);
    ASSERT_NE(ours->mCharacter, nullptr);

    // 'B' at (3, 4), range 2, owner 1, type 0, exploding at 3.5 s; our
    // character at (3, 4) standing still.
    ModelBomb bomb;
    bomb.mRange = 2;
    bomb.mOwner = record(1);
    bomb.mExplodeTime = 3.5f;
    ours->setPosition(3.f, 4.f);
    ours->mCharacter->setJoystickDirection(JOYSTICK_NONE);
    controller->sendBombDataToOthers(3, 4, &bomb, -1);
    ASSERT_EQ(connection.sent.size(), 1u);
    // After 'B' come column + 1 and row + 1 (4 and 5), range, owner and type. Then follow 35000
    // (0x88B8) for 3.5 s, the direction byte 0x0D, and our position as 300 (0x12C) and 400
    // (0x190), 19 bytes in all.
    EXPECT_EQ(connection.sent[0].bytes, (bytes{0x42, 0x04, 0x05, 0x02, 0x01, 0x00, 0x00, 0x00, 0x88, 0xB8, 0x0D, 0x00,
                                               0x00, 0x01, 0x2C, 0x00, 0x00, 0x01, 0x90}));
    EXPECT_TRUE(connection.sent[0].reliable);
    EXPECT_EQ(connection.sent[0].target, -1);
    EXPECT_EQ(controller->getPositionCounter(), 0);  // a position follows on the next update

    // 'p': direction 2, (1.5, 2.25), sent at 123456 ms, no taunt.
    ours->setPosition(1.5f, 2.25f);
    ours->mCharacter->setJoystickDirection(JOYSTICK_RIGHT);
    controller->clock().now = 123456;
    controller->sendThisPosToOthers();
    // 150 (0x96) and 225 (0xE1) are the position in hundredths, and 0x0001E240 is 123456 ms. The
    // taunt is byte 14.
    EXPECT_EQ(connection.sent.back().bytes,
              (bytes{0x70, 0x02, 0, 0, 0, 0x96, 0, 0, 0, 0xE1, 0x00, 0x01, 0xE2, 0x40, 0, 0}));
    // Sent unreliably, unlike the bomb: a lost position is made good by the next one.
    EXPECT_FALSE(connection.sent.back().reliable);

    // 'd': player 3 killed by 1 in the blast of 12.25 s at 12.5 s, at (5, 6.02).
    controller->clock().now = model()->getTimeOfMatchStart_SyncedTimeMS() + 12500;
    // Brings the model's elapsed time to 12.5 s, which is the second time in the message. Without
    // this update it would still hold the earlier value.
    model()->update(0.f);
    ours->setPosition(5.f, 6.02f);
    controller->sendDeathToOthers(ours, 1, 12.25f);
    // The blast time comes first, 122500 (0x1DE84), then the time of death, 125000 (0x1E848). The
    // position follows as 500 (0x1F4) and 602 (0x25A).
    EXPECT_EQ(connection.sent.back().bytes, (bytes{0x64, 0x03, 0x01, 0x00, 0x01, 0xDE, 0x84, 0x00, 0x01, 0xE8, 0x48,
                                                   0x00, 0x00, 0x01, 0xF4, 0x00, 0x00, 0x02, 0x5A, 0x00}));

    // 'w' with winner 2 in round 3 and the next start at 115000 ms.
    model()->setRoundNumber(3);
    controller->sendGameEndedToOthers(2, 115000);
    // Winner and round take one byte each, and the next start follows in milliseconds from offset
    // 3: 115000 is 0x1C138.
    EXPECT_EQ(connection.sent.back().bytes, (bytes{0x77, 0x02, 0x03, 0x00, 0x01, 0xC1, 0x38, 0x00}));
    // Without a next start, the synced now + 15 s.
    controller->clock().now = 100000;
    // -1 stands for no given start, so the message carries 100000 + 15000 = 115000.
    controller->sendGameEndedToOthers(2, -1);
    EXPECT_EQ(MultiplayController::getIntFromMsg(connection.sent.back().bytes.data(), 3), 115000);

    // 'G' to one actor: no winner (-999), next start 120000 ms.
    model()->setNextMatchStartTime(120000);
    // The winner takes four bytes here, where 'w' has one, so -999 fits as FF FF FC 19. The next
    // start is no argument; it comes from the model, which is why it is set first.
    controller->sendShowGameOverScreenToObserver(2, -999);
    EXPECT_EQ(connection.sent.back().bytes, (bytes{0x47, 0xFF, 0xFF, 0xFC, 0x19, 0x00, 0x01, 0xD4, 0xC0, 0x00}));
    EXPECT_EQ(connection.sent.back().target, 2);
}

// Covers the length limits of texts, then the size, channel and target of the remaining writers,
// and last the silence after a failure.
TEST_F(WritersTest, TextsAreCutAtCharacterBoundariesAndEveryWriterHasItsLengthAndChannel) {
    makeController();
    startRound();
    // A 25-byte name: its first 20 bytes; a two-byte letter across byte 20
    // is left out whole.
    const std::string name = std::string(19, 'a') + "\xC3\xA9" + "bbbb";
    // The two-byte letter fills bytes 19 and 20 counted from 0, so a plain cut after 20 bytes
    // would keep its first half. The cut moves back to 19 bytes, and the name field from offset 26
    // holds just the letters 'a'.
    controller->sendPlayerDataToOthers(name, 1234, CostumeIDs(), 7, -1);
    const SentMessage n = connection.sent.back();
    ASSERT_EQ(n.bytes.size(), 50u);
    EXPECT_EQ(std::string(n.bytes.begin() + 26, n.bytes.begin() + 45), std::string(19, 'a'));
    // No half letter and no 'b' may remain: the field is zero from byte 45 to the end.
    EXPECT_TRUE(std::all_of(n.bytes.begin() + 45, n.bytes.end(), [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(n.bytes[21], 7);
    EXPECT_EQ(MultiplayController::getIntFromMsg(n.bytes.data(), 22), 1234);

    // Chat: the name's first 9 bytes, the text's first 32.
    PlayerData::getInstance()->savePlayerName("Nightingale");
    controller->sendChatMessage(std::string(40, 'x'), true);
    const SentMessage v = connection.sent.back();
    ASSERT_EQ(v.bytes.size(), 87u);
    EXPECT_EQ(std::string(v.bytes.begin() + 1, v.bytes.begin() + 10), "Nightinga");
    EXPECT_EQ(std::string(v.bytes.begin() + 10, v.bytes.begin() + 42), std::string(32, 'x'));
    // The text takes bytes 10 to 41, and the zero after it marks its end.
    EXPECT_EQ(v.bytes[42], 0);
    // The cut applies to the message alone. Our own chat history keeps all 40 letters.
    EXPECT_EQ(ChatModel::getInstance()->getMessages().back().message, std::string(40, 'x'));

    // The list is emptied so that its indices match those of the table below.
    connection.sent.clear();
    controller->sendStunnedStateToOthers(1, 4.f);
    controller->sendInfectedByPlayerToOthers(1, 2);
    controller->sendTauntTextToOthers(1, 5);
    const uint8_t items[34] = {1, 2, 3};
    controller->sendReverseBattleItemModificationsToOthers(1, items);
    controller->sendGameOverAction(true, 0, 4);
    controller->sendVoteToOthers(2);
    controller->sendMasterFailedMessage();
    controller->sendOwnRankChangesToOtherPlayers(500, -7);
    struct Shape {
        char type;
        size_t length;
        bool reliable;
        int target;
    };
    // Eight calls give nine messages, in call order: a stun goes out twice, first unreliably and
    // then reliably. The master failure is the one with target -2; the others use -1.
    const std::vector<Shape> shapes = {{'o', 10, false, -1}, {'o', 10, true, -1}, {'i', 4, true, -1},
                                       {'j', 4, true, -1},  {'k', 44, true, -1}, {'g', 5, true, -1},
                                       {'s', 4, true, -1},  {'y', 5, true, -2},  {'e', 12, true, -1}};
    // Must hold before the loop, which indexes the sent messages by the table's positions.
    ASSERT_EQ(connection.sent.size(), shapes.size());
    for (size_t i = 0; i < shapes.size(); ++i) {
        EXPECT_EQ(connection.sent[i].type(), shapes[i].type) << i;
        EXPECT_EQ(connection.sent[i].bytes.size(), shapes[i].length) << shapes[i].type;
        EXPECT_EQ(connection.sent[i].reliable, shapes[i].reliable) << shapes[i].type;
        EXPECT_EQ(connection.sent[i].target, shapes[i].target) << shapes[i].type;
    }
    // Both copies of the stun are identical, so a receiver can be given either one or both.
    EXPECT_EQ(connection.sent[0].bytes, connection.sent[1].bytes);
    EXPECT_EQ(connection.sent[2].bytes, (bytes{'i', 1, 2, 0}));
    // The score takes bytes 2 to 5 of 'e' and the change bytes 6 to 9. The change keeps its sign.
    EXPECT_EQ(MultiplayController::getIntFromMsg(connection.sent[8].bytes.data(), 6), -7);

    // After a failure nothing more goes out.
    connection.sent.clear();
    // Both calls below produced messages earlier in these tests, so the empty list is due to the
    // failed state.
    controller->setMultiplayFailed(FAILREASON_NO_PLAYERS);
    controller->sendTauntTextToOthers(1, 5);
    controller->sendThisPosToOthers();
    EXPECT_TRUE(connection.sent.empty());
}

// Counts calls of sendPosMsgIfNeeded rather than time, and notes each update that made the list of
// sent messages grow.
TEST_F(WritersTest, PositionsGoOutEveryFifteenthUpdateAndThreeUpdatesAfterATurn) {
    makeController();
    startRound();
    std::vector<int> sentAt;
    for (int update = 0; update < 40; ++update) {
        // Set before the call of the same update, so the turn can already take effect at update
        // 20. Without it the next position would be due at 30.
        if (update == 20) controller->setDirectionChangedToTrue();
        const size_t before = connection.sent.size();
        controller->sendPosMsgIfNeeded();
        if (connection.sent.size() > before) sentAt.push_back(update);
    }
    // Every 15th update; the turn at update 20 (5 updates after the last
    // one) sends at once, and the count starts again from there.
    EXPECT_EQ(sentAt, (std::vector<int>{0, 15, 20, 35}));
}

// The messages are put together by hand and not by the writers, so a test can also give them
// contents that no writer would send. The sender is passed to receive() apart from the bytes,
// which lets a message name a different player than the one it comes from.
class ReadersTest : public ControllerTest {
protected:
    // A round between us (1, the master) and player 2 on a hand-made map.
    void SetUp() override {
        ControllerTest::SetUp();
        makeController(1, 1, {1, 2});
        startRound(5.f);
        // 11 columns by 7 rows, counted from the border at 0. The first open cell is (1, 1), and
        // the wall at (2, 2) is the one that the route in the position test has to go around.
        useMap({"###########",  //
                "#.........#",  //
                "#.#.#.#.#.#",  //
                "#....b....#",  //
                "#.#.#.#.#.#",  //
                "#.........#",  //
                "###########"});
        // A known starting cell. Later tests measure from it, or check that the player is still
        // there.
        record(2)->setPosition(1.f, 1.f);
    }
    // Builds the 19-byte layout checked in WritersTest, with 2 as owner. Column and row are raised
    // by one on the wire. The position sent along is (1, 1), where player 2 already stands, so
    // placing a bomb does not move its sender.
    static bytes bomb(int column, int row, int range, int type, float explode) {
        bytes b(19, 0);
        b[0] = 'B';
        b[1] = static_cast<uint8_t>(column + 1);
        b[2] = static_cast<uint8_t>(row + 1);
        b[3] = static_cast<uint8_t>(range);
        b[4] = 2;
        b[5] = static_cast<uint8_t>(type);
        MultiplayController::putTimeToMsg(explode, b.data(), 6);
        b[10] = JOYSTICK_NONE;
        MultiplayController::getTilePosToSendStr(engine::Vec2(1.f, 1.f), b.data(), 11);
        return b;
    }
    // Takes 'p' or 'P' as type. The taunt byte is filled for both, so a test can show that the
    // type decides whether it counts. The send time in bytes 10 to 13 stays 0.
    static bytes position(char type, float x, float y, int direction, int taunt) {
        bytes b(16, 0);
        b[0] = static_cast<uint8_t>(type);
        b[1] = static_cast<uint8_t>(direction);
        MultiplayController::getTilePosToSendStr(engine::Vec2(x, y), b.data(), 2);
        b[14] = static_cast<uint8_t>(taunt);
        return b;
    }
    // Uses one time for both the blast and the death, and (5, 3) as the place, so a moved victim
    // can be told from one still at (1, 1).
    static bytes death(int player, int killer, float time) {
        bytes b(20, 0);
        b[0] = 'd';
        b[1] = static_cast<uint8_t>(player);
        b[2] = static_cast<uint8_t>(killer);
        MultiplayController::putTimeToMsg(time, b.data(), 3);
        MultiplayController::putTimeToMsg(time, b.data(), 7);
        MultiplayController::getTilePosToSendStr(engine::Vec2(5.f, 3.f), b.data(), 11);
        return b;
    }
    // Null means either no bomb or no such cell. A test for a cell outside the map therefore needs
    // the log as well.
    const ModelBomb* bombAt(int column, int row) const {
        const ModelTile* cell = model()->getTileForCoordinatesOrNULL(column, row);
        return cell ? cell->mBomb : nullptr;
    }
};

TEST_F(ReadersTest, BombsArePlacedForTheSenderWithTheirTypeAndRangeKeptInBounds) {
    // 41 is the first type beyond the limit. The bomb is still placed, with its type replaced.
    receive(2, bomb(3, 1, 2, 41, 8.f));
    ASSERT_NE(bombAt(3, 1), nullptr);
    EXPECT_EQ(bombAt(3, 1)->mBombType, 0);  // a type above 40 reads as 0
    EXPECT_EQ(bombAt(3, 1)->mOwner, record(2));
    EXPECT_FLOAT_EQ(bombAt(3, 1)->mExplodeTime, 8.f);

    // 255 is the largest range that the byte can hold.
    receive(2, bomb(5, 1, 255, 0, 8.f));
    ASSERT_NE(bombAt(5, 1), nullptr);
    EXPECT_LE(bombAt(5, 1)->mRange, 11);  // no further than the map is wide

    // Outside the map, or in a round that is ending: nothing is placed.
    engine::LogCapture log;
    // The log is checked here, since bombAt would give null for column 40 in any case.
    receive(2, bomb(40, 1, 2, 0, 8.f));
    EXPECT_TRUE(log.contains("getTileForCoordinatesOrNULL is null"));
    // Cell (7, 1) is open and the message is well formed, so the state alone keeps the bomb away.
    // The 4 in the log line is that state.
    model()->setGameState(GAMESTATE_ENDING);
    receive(2, bomb(7, 1, 2, 0, 8.f));
    EXPECT_EQ(bombAt(7, 1), nullptr);
    EXPECT_TRUE(log.contains("receiveBombMessage from 2, but Invalid game state: 4"));
}

TEST_F(ReadersTest, FlyingBombsComeFromTheirThrowerOrFromTheMaster) {
    // The thrower is written into the flight and is independent of the sender given to receive(),
    // which is the difference the test is about.
    auto flight = [&](int thrower) {
        CurrentlyMovingBomb f;
        f.throwerId = thrower;
        f.startTime = model()->getTimeElapsed();
        // Lands 0.8 s from now, so the bomb is still in the air when the message arrives.
        f.landingTime = f.startTime + 0.8f;
        f.originColumn = 1;
        f.originRow = 1;
        f.targetColumn = 3;
        f.targetRow = 1;
        f.bombType = 0;
        f.range = 2;
        // Encoded by the game's own helper, so this test covers its writer together with the
        // reader.
        const auto b = BombHelper::createDataStringForMovingBomb(f);
        return bytes(b.begin(), b.end());
    };
    // A reference, so its size follows each message, while before keeps the starting count.
    const auto& flights = model()->getBombHelpers()->getFlights();
    const size_t before = flights.size();
    receive(2, flight(2));
    EXPECT_EQ(flights.size(), before + 1);
    // Player 2 may not throw for us while we are the master...
    engine::LogCapture log;
    // Sender 2 is neither the thrower nor the master, so the flight is refused.
    receive(2, flight(1));
    EXPECT_EQ(flights.size(), before + 1);
    EXPECT_TRUE(log.contains("Flying bomb of player 1 from 2 dropped"));
    // ...but as the master it passes on the bombs in flight to a late joiner.
    connection.master = 2;
    // The same kind of message as the refused one. Only the master has changed, and now it is
    // accepted.
    receive(2, flight(1));
    EXPECT_EQ(flights.size(), before + 2);
}

TEST_F(ReadersTest, MessagesThatFailTheirChecksAreLoggedAndChangeNothing) {
    // The items of all 77 cells are noted first, so that a change anywhere on the map shows up at
    // the end.
    const std::vector<int> cellsBefore = [&] {
        std::vector<int> c;
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 11; ++x) c.push_back(model()->getTileForCoordinatesOrNULL(x, y)->getTileItem());
        return c;
    }();
    struct Case {
        const char* what;
        int sender;
        bytes message;
    };
    // 20 bytes, where full player data has 50.
    bytes shortName(20, 0);
    shortName[0] = 'n';
    bytes joined(8, 0);
    joined[0] = 'J';
    // Sent by player 1, who is the master, so the sender is allowed and the unknown player 9 is
    // what fails.
    MultiplayController::putIntToMsg(9, joined.data(), 3);  // not a player of the room
    // Has the full length of 50, so it cannot fail for being too short. Its sender 9 is the
    // reason.
    bytes stranger(50, 0);
    stranger[0] = 'n';
    stranger[26] = 'X';
    // Apart from the short ones, the rows fail on who sent them or on what they name. The stun
    // comes from 2 but names 1, the removal names us, and the taunt number is 200.
    const std::vector<Case> cases = {
        {"short bomb", 2, bytes{'B', 4, 2, 2}},
        {"short death", 2, bytes{'d', 2, 1}},
        {"short player data", 2, shortName},
        {"stun of another player", 2, bytes{'o', 1, 0, 1, 0, 0, 0, 0, 0, 0}},
        {"map from a player who is not the master", 2, bytes(340, 'M')},
        {"round end from a player who is not the master", 2, bytes{'w', 2, 1, 0, 0, 0, 0, 0}},
        {"player joined from the master for a stranger", 1, joined},
        {"player data of a stranger", 9, stranger},
        {"removal from a player who is not the master", 2, bytes{'q', 1, 0, 0, 0}},
        {"position outside the map", 2, position('p', 90.f, 3.f, JOYSTICK_NONE, 0)},
        {"taunt that is no greeting", 2, bytes{'j', 2, 200, 0}},
    };
    engine::LogCapture log;
    for (const Case& c : cases) {
        // Emptied for each row, so that a line logged by an earlier row cannot make a silent one
        // pass.
        log.clear();
        receive(c.sender, c.message);
        EXPECT_FALSE(log.lines().empty()) << c.what;
    }
    EXPECT_TRUE(record(1)->mAlive);
    EXPECT_TRUE(record(2)->mAlive);
    // Still at column 1, so the position at column 90 was not applied, not even as a step towards
    // it.
    EXPECT_FLOAT_EQ(record(2)->getPosition().x, 1.f);
    EXPECT_EQ(model()->getGameState(), GAMESTATE_RUNNING);
    // Neither the join message nor the stranger's own data may create a record for player 9.
    EXPECT_EQ(model()->getMpData()->findPlayer(9), nullptr);
    // The removal named us, so a count of 0 shows that we did not leave the room.
    EXPECT_EQ(connection.quits, 0);
    std::vector<int> cellsAfter;
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 11; ++x) cellsAfter.push_back(model()->getTileForCoordinatesOrNULL(x, y)->getTileItem());
    EXPECT_EQ(cellsAfter, cellsBefore);

    // Deprecated types are refused with a log line and an assertion.
    log.clear();
    receive(2, bytes{'1', 0});
    EXPECT_TRUE(log.contains("INVALID MSG FOR PHOTON, DEPRECATED: 1"));
    EXPECT_TRUE(log.contains("Assert failed: INVALID MSG FOR PHOTON, DEPRECATED"));
}

// Each row puts the character at from, receives one position, and checks where it stands at once
// and which points it has yet to walk.
TEST_F(ReadersTest, ARemoteCharacterFollowsItsPositionsByTheCorrectionRules) {
    ModelCharacter* other = record(2);
    struct Case {
        const char* what;
        engine::Vec2 from, to;
        engine::Vec2 nowAt;
        std::vector<engine::Vec2> queued;
    };
    // Small gaps are ignored and slightly larger ones closed at once. The gap of 0.7 is split in
    // three: 1.2333 now, then 1.4667 and 1.7. The gap of 5 is halved: 3.5 now, then 6. In the last
    // row the wall at (2, 2) is in the way, so the path runs down column 1 through (1, 2) and (1,
    // 3).
    const std::vector<Case> cases = {
        {"0.05 cells: unchanged", {1.f, 1.f}, {1.05f, 1.f}, {1.f, 1.f}, {}},
        {"0.2 cells: put there", {1.f, 1.f}, {1.2f, 1.f}, {1.2f, 1.f}, {}},
        {"0.7 along a row: a third now, two points queued", {1.f, 1.f}, {1.7f, 1.f}, {1.2333f, 1.f},
         {{1.4667f, 1.f}, {1.7f, 1.f}}},
        {"5 cells along a row: half now, the target queued", {1.f, 1.f}, {6.f, 1.f}, {3.5f, 1.f}, {{6.f, 1.f}}},
        {"around the walls: the route's cells, then the exact target", {1.f, 1.f}, {2.f, 3.1f}, {1.f, 2.f},
         {{1.f, 3.f}, {2.f, 3.1f}}},
    };
    for (const Case& c : cases) {
        other->setPosition(c.from.x, c.from.y);
        receive(2, position('p', c.to.x, c.to.y, JOYSTICK_RIGHT, 0));
        EXPECT_NEAR(other->getPosition().x, c.nowAt.x, 0.01f) << c.what;
        EXPECT_NEAR(other->getPosition().y, c.nowAt.y, 0.01f) << c.what;
        // The sizes must match exactly, so points of an earlier row may not linger: the row of 0.7
        // leaves two, and the next expects one.
        ASSERT_EQ(other->mReceivedPositions.size(), c.queued.size()) << c.what;
        for (size_t i = 0; i < c.queued.size(); ++i) {
            EXPECT_NEAR(other->mReceivedPositions[i].x, c.queued[i].x, 0.01f) << c.what << " " << i;
            EXPECT_NEAR(other->mReceivedPositions[i].y, c.queued[i].y, 0.01f) << c.what << " " << i;
        }
    }
    // The direction and the taunt reach the board character: 'P' carries one.
    ASSERT_NE(other->mCharacter, nullptr);
    EXPECT_EQ(other->mCharacter->getCurrentJoystickDirection(), JOYSTICK_RIGHT);
    receive(2, position('P', 3.f, 3.f, JOYSTICK_NONE, 5));
    EXPECT_EQ(other->mCharacter->getCurrentTauntNumber(), 5);
    // The taunt byte is 5 again, but 'p' does not carry a taunt. It is read as 0, which also ends
    // the one shown before.
    receive(2, position('p', 3.f, 3.f, JOYSTICK_NONE, 5));
    EXPECT_EQ(other->mCharacter->getCurrentTauntNumber(), 0);
}

// One sequence on shared state: the order matters, since the chat part needs the player data
// received before it.
TEST_F(ReadersTest, DeathsPickUpsRanksPlayerDataChatAndRoundEndsAreTakenFromTheirSenders) {
    // A death is always the sender's: one that names us kills player 2.
    // Player 2 killed by us: dead there, our kill and rank counted once.
    const float rankBefore = model()->getOwnMpData()->mRankChange;
    // Both the player byte and the killer byte say 1. The sender replaces the first, so player 2
    // is the one who dies and we are its killer.
    receive(2, death(1, 1, 5.f));
    EXPECT_TRUE(record(1)->mAlive);
    EXPECT_FALSE(record(2)->mAlive);
    EXPECT_EQ(record(2)->mKiller, 1);
    EXPECT_FLOAT_EQ(record(2)->getPosition().x, 5.f);
    EXPECT_EQ(board->getKillsByThisPlayer(), 1);
    EXPECT_GT(model()->getOwnMpData()->mRankChange, rankBefore);

    // An item collected at (5, 3) is gone here; a curse caught by contact
    // names cell (0, 0), which is outside the map and removes nothing.
    model()->getTileForCoordinatesOrNULL(5, 3)->setTileItem(ITEM_SPEEDUP);
    // An item on the border cell makes a wrong removal visible below.
    model()->getTileForCoordinatesOrNULL(0, 0)->setTileItem(ITEM_SPEEDUP);
    bytes collected(18, 0);
    collected[0] = 'C';
    // Raised by one like a bomb's cell: 6 and 4 mean column 5, row 3.
    collected[1] = 6;
    collected[2] = 4;
    collected[3] = ITEM_SPEEDUP;
    receive(2, collected);
    EXPECT_EQ(model()->getTileForCoordinatesOrNULL(5, 3)->getTileItem(), ITEM_EMPTY);
    // By the same shift a 0 on the wire means -1, not cell 0, so the item on the border cell has
    // to stay.
    collected[1] = 0;
    collected[2] = 0;
    receive(2, collected);
    EXPECT_EQ(model()->getTileForCoordinatesOrNULL(0, 0)->getTileItem(), ITEM_SPEEDUP);

    // Player data: the name shortened to ten letters, an implausible rank
    // score replaced, the costume and flag stored.
    bytes data(50, 0);
    data[0] = 'n';
    data[1] = 2;
    data[2] = 4;  // hat
    data[21] = 9;
    // Far above the score of any rank. The replacement can vary, so the checks below accept a
    // range from 50 to 150.
    MultiplayController::putIntToMsg(1000000000, data.data(), 22);
    // Twelve letters in 13 bytes, as the last one takes two. Ten letters are kept.
    const std::string twelve = "Abcdefghijk\xC3\xA9";
    std::copy(twelve.begin(), twelve.end(), data.begin() + 26);
    receive(2, data);
    const MpPlayer* p = model()->getMpData()->findPlayer(2);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->mName, "Abcdefghij");
    // From now on chat from player 2 appears under the stored name.
    EXPECT_TRUE(p->mPlayerDataReceived);
    EXPECT_GE(p->mRankScore, 50);
    EXPECT_LE(p->mRankScore, 150);
    EXPECT_EQ(p->mFlagId, 9);
    EXPECT_EQ(p->mCostume.hat, 4);

    // Rank changes; chat under the record's name once its data arrived.
    bytes rank(12, 0);
    rank[0] = 'e';
    rank[1] = 2;
    // 700 is a plausible score and is taken over as it is, in place of the replacement from above.
    MultiplayController::putIntToMsg(700, rank.data(), 2);
    MultiplayController::putIntToMsg(-12, rank.data(), 6);
    receive(2, rank);
    EXPECT_EQ(p->mRankScore, 700);
    EXPECT_FLOAT_EQ(p->mRankChange, -12.f);
    EXPECT_TRUE(p->mRankReceived);
    bytes chat(87, 0);
    chat[0] = 'v';
    // The three control characters are left out, while the space behind them stays, which gives
    // "hello there".
    std::string words = "hello\x07\x1B\n there";  // control characters from a peer are not shown
    std::copy(words.begin(), words.end(), chat.begin() + 10);
    // The name inside the message is 'Z'. It must not be shown, since the record of player 2
    // already has a name.
    chat[1] = 'Z';
    receive(2, chat);
    EXPECT_EQ(ChatModel::getInstance()->getMessages().back().sender, "Abcdefghij");
    EXPECT_EQ(ChatModel::getInstance()->getMessages().back().message, "hello there");

    // A vote is recorded for its sender.
    receive(2, bytes{'s', 7, 3, 0});
    EXPECT_EQ(VoteDialogStatic::getVote(2), 3);

    // A round end from the master (us) of an old round only logs; one of
    // this round ends it with its winner.
    model()->setRoundNumber(2);
    engine::LogCapture log;
    // The round byte is 5 while round 2 is running, so the message is not for this round and the
    // state stays as it is.
    receive(1, bytes{'w', 2, 5, 0, 0, 0, 0, 0});
    EXPECT_TRUE(log.contains("WE GOT AN ENDING MESSAGE FOR A OLD GAME"));
    EXPECT_EQ(model()->getGameState(), GAMESTATE_RUNNING);
    // The round matches now. The winner comes from the message alone: player 2 is named although
    // it died above.
    receive(1, bytes{'w', 2, 2, 0, 0, 0, 0, 0});
    EXPECT_EQ(model()->getGameState(), GAMESTATE_ENDING);
    EXPECT_EQ(board->getWinnerPlayerNroZroIfNoneNegativeIfDoesntExist(), 2);
}

// Uses chat as the test message, because the chat history shows both whether a message was handled
// and in which order.
TEST_F(ReadersTest, MessagesBeforeTheClockRunsWaitInArrivalOrderAndDisconnectedSendersAreDropped) {
    // Before the round's start is known and while the clock reads 0.
    controller->resetToNewMatch();
    // From here on messages are kept back instead of being handled.
    controller->clock().synced = false;
    auto chat = [](const std::string& text) {
        bytes b(87, 0);
        b[0] = 'v';
        b[1] = 'P';
        std::copy(text.begin(), text.end(), b.begin() + 10);
        return b;
    };
    receive(2, chat("one"));
    receive(2, chat("two"));
    EXPECT_EQ(controller->getQueuedMessageCount(), 2u);
    // Taken while "one" and "two" are still waiting, so all three texts count as new below.
    const size_t before = ChatModel::getInstance()->getMessages().size();
    controller->clock().synced = true;
    // The first message after the clock runs releases the queue, and it is handled behind the
    // waiting ones. Otherwise "three" would come before "one".
    receive(2, chat("three"));
    const auto& history = ChatModel::getInstance()->getMessages();
    ASSERT_EQ(history.size(), before + 3);
    EXPECT_EQ(history[history.size() - 3].message, "one");
    EXPECT_EQ(history[history.size() - 2].message, "two");
    EXPECT_EQ(history.back().message, "three");
    EXPECT_EQ(controller->getQueuedMessageCount(), 0u);

    // The queue keeps the newest messages when it is full.
    controller->clock().synced = false;
    // 300 messages are more than the queue can hold, so its count stops at the limit.
    for (int i = 0; i < 300; ++i) receive(2, chat("x"));
    EXPECT_EQ(controller->getQueuedMessageCount(), MultiplayControllerPhoton::MAX_QUEUED_MESSAGES);
    controller->clock().synced = true;
    // Empties the queue directly, without a new message to set it off, so nothing old is waiting
    // when the last part begins.
    controller->handleQueuedMessages();

    // A player counted as disconnected: dropped while its character is dead,
    // taken back while it is alive.
    controller->getTimeSyncer()->addDisconnectedPlayer(2);
    // With its character dead, nothing speaks for the player still being in the round, and the
    // message is dropped.
    record(2)->mAlive = false;
    receive(2, chat("ghost"));
    EXPECT_NE(history.back().message, "ghost");
    // Alive again, the same sender is heard. Its message is handled, a line is logged, and the
    // player is taken off the list of disconnected ones, so later messages need no second
    // exception.
    record(2)->mAlive = true;
    engine::LogCapture log;
    receive(2, chat("back"));
    EXPECT_EQ(history.back().message, "back");
    EXPECT_TRUE(log.contains("ZOMBIE SITUATION"));
    EXPECT_FALSE(controller->getTimeSyncer()->isDisconnectedPlayer(2));
}

// Tests the score check on its own, without a controller.
TEST(RankValidationTest, ImplausibleScoresAreReplacedAndOthersKept) {
    const int highest = RANKS::getScoreRequiredForRank(RANKS::getAmountOfRanks() - 1);
    // Guards against an empty or zero table of ranks, with which the checks below would say
    // little.
    ASSERT_GT(highest, 0);
    EXPECT_EQ(MultiplayControllerTmp::checkRankForValidScore(1234), 1234);
    // Negative scores pass unchanged; the replacement is for scores that are too high.
    EXPECT_EQ(MultiplayControllerTmp::checkRankForValidScore(-5), -5);
    // Repeated because the replacement may differ from call to call, and each result has to stay
    // within 50 to 150.
    for (int i = 0; i < 20; ++i) {
        const int replaced = MultiplayControllerTmp::checkRankForValidScore(2000000000);
        EXPECT_GE(replaced, 50);
        EXPECT_LE(replaced, 150);
    }
}

}  // namespace
}  // namespace onlinetest
