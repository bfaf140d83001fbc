/*
 * Checks bombs from laying to blast: chains, the shapes of blasts, what stops an arm, cell
 * ownership, thrown bombs and the messages sent to other players. A test draws a map as text, adds
 * bombs with an explosion time on the model's clock, advances that clock with update and then
 * reads fire, items and owners from the cells. Offline tests start from a model that running() has
 * brought into the Running state. Online tests use a FakeController, which supplies the clock and
 * records what is sent. Fake characters and layers attached to a model have to be detached before
 * they go out of scope.
 */
#include <array>

#include "engine/Log.h"
#include "match/BombHelper.h"
#include "match/MultiPlayerData.h"
#include "match/ReverseBattleHelpers.h"
#include "tests/match/MatchFixture.h"

namespace matchtest {
namespace {

// In the map texts '#' is a wall, '.' floor and 'b' a brick. The first index of a cell is the
// column and the second the row.
class BombTest : public MatchTest {
protected:
    // An offline model in Running state on a hand-made map.
    std::unique_ptr<GameModel> running(const std::vector<std::string>& rows, int gameType = GAMETYPE_TRAINING,
                                       int battleType = BATTLETYPE_CLASSIC, int level = 1) {
        // The map is replaced before the round starts. The start delay is then set to zero, and
        // one tiny update carries the model over into Running.
        auto model = std::make_unique<GameModel>(GAMEMODE_SINGLEPLAYER, gameType, battleType, 0, level);
        makeMap(*model, rows);
        model->setTimeToMatchStartAndStartTimerMS(0);
        model->update(0.001f);
        // An EXPECT and not an ASSERT, because a fatal assertion may only be used in a function
        // that returns void.
        EXPECT_EQ(model->getGameState(), GAMESTATE_RUNNING);
        return model;
    }
    // Advances in small steps, as frames would. The small margin absorbs rounding in the summed
    // steps, so 0.3 seconds make 30 updates and not 31.
    static void runFor(GameModel& model, float seconds, float dt = 0.01f) {
        for (float t = 0.f; t < seconds - 1e-6f; t += dt) model.update(dt);
    }
    static bool burning(GameModel& model, int x, int y) { return model.getTileForCoordinatesOrNULL(x, y)->mFireTimeLeft > 0.f; }
};

// A blast does not set off another bomb at once but moves its explosion to 0.13 seconds after its
// own. The fire of the second bomb may then overwrite cells that the first one lit.
TEST_F(BombTest, ChainReactionGoesOffLaterAndBurnsOverTheFirstCell) {
    auto model = running({"#########", "#.......#", "#########"});
    // The arguments after the owner are column, row, bomb type, range in cells and explosion time.
    model->addBombToTile(nullptr, 2, 1, 0, 2, 0.1f, false);
    model->addBombToTile(nullptr, 4, 1, 0, 2, 10.f, false);
    model->update(0.1f);
    ASSERT_EQ(cell(*model, 2, 1)->mBomb, nullptr);
    ASSERT_NE(cell(*model, 4, 1)->mBomb, nullptr);
    // The new time counts from the explosion time of the first bomb and replaces the 10 seconds
    // the second one was laid with.
    const float chained = cell(*model, 4, 1)->mBomb->mExplodeTime;
    EXPECT_FLOAT_EQ(chained, 0.1f + 0.13f);
    EXPECT_TRUE(burning(*model, 3, 1));
    EXPECT_FALSE(burning(*model, 5, 1));  // the first arm stopped at the bomb
    model->update(0.13f);
    EXPECT_EQ(cell(*model, 4, 1)->mBomb, nullptr);
    // Its arm back over the first bomb's cell finds no bomb and burns on.
    EXPECT_FLOAT_EQ(cell(*model, 2, 1)->mFireStartTime, chained);
    // Range 2 from column 4 covers the columns 2 to 6, so column 7 stays cold.
    EXPECT_TRUE(burning(*model, 2, 1));
    EXPECT_TRUE(burning(*model, 6, 1));
    EXPECT_FALSE(burning(*model, 7, 1));
}

// This map has no walls, so only its edge can end an arm. From (0, 0) with range 3 the arm to the
// right just reaches the last column, the arm down runs out of rows after two cells, and the other
// two leave the map at once.
TEST_F(BombTest, ArmsEndAtTheMapEdges) {
    auto model = running({"....", "....", "...."});
    model->addBombToTile(nullptr, 0, 0, 0, 3, 0.f, false);
    model->update(0.01f);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(burning(*model, x, y), x == 0 || y == 0) << x << "," << y;
}

// Range 4 from column 1 would reach column 5, so a cold cell at column 4 shows that the brick
// ended the arm.
TEST_F(BombTest, BrickStopsTheArmBurnsAwayAndKeepsItsItem) {
    auto model = running({"#######", "#..b..#", "#######"});
    cell(*model, 3, 1)->setTileItem(ITEM_BOMBPOWER);
    model->addBombToTile(nullptr, 1, 1, 0, 4, 0.f, false);
    model->update(0.01f);
    EXPECT_EQ(cell(*model, 3, 1)->getTileState(), TILESTATE_DESTROYING);
    EXPECT_FALSE(burning(*model, 4, 1));
    // The brick needs some time to burn away. Until then it is in the destroying state, and its
    // item is not yet lying open.
    runFor(*model, 0.3f);
    EXPECT_EQ(cell(*model, 3, 1)->getTileState(), TILESTATE_FLOOR);
    // The item under a brick survives the blast that frees it, whereas the same item lying open
    // would be removed, as the next test shows.
    EXPECT_EQ(cell(*model, 3, 1)->getTileItem(), ITEM_BOMBPOWER);
    EXPECT_EQ(cell(*model, 3, 1)->mBurner, nullptr);
}

TEST_F(BombTest, ItemsStopOrPassTheArm) {
    struct Case {
        int bombType;
        int item;
        bool removed;
        bool behindBurns;
    };
    const Case cases[] = {
        {0, ITEM_BOMBPOWER, true, false},  // destroyable item: removed, arm stops
        {0, ITEM_KEY, false, true},        // a key stays and lets the arm through
        {0, ITEM_KICKBOMB, false, true},
    };
    for (const Case& c : cases) {
        auto model = running({"#######", "#.....#", "#######"});
        // The item lies between the bomb and the cell at column 4, well within range, so fire at
        // column 4 tells whether the arm went past it.
        cell(*model, 3, 1)->setTileItem(c.item);
        model->addBombToTile(nullptr, 1, 1, c.bombType, 4, 0.f, false);
        model->update(0.01f);
        EXPECT_EQ(cell(*model, 3, 1)->getTileItem() == ITEM_EMPTY, c.removed) << c.item;
        EXPECT_EQ(burning(*model, 4, 1), c.behindBurns) << c.item;
    }
}

// Types 10, 11 and 12 do not use the usual four arms. TNT and stun ignore the range they are
// given: both are laid with range 1 here and reach further.
TEST_F(BombTest, SpecialBlastShapes) {
    {
        auto model = running({"#######", "#.....#", "#.....#", "#######"});
        model->addBombToTile(nullptr, 2, 1, 12, 3, 0.f, false);  // smoke
        model->update(0.01f);
        EXPECT_EQ(cell(*model, 2, 1)->mEffectKind, 12);
        // The smoke starts with 6 seconds, and the update that set it off has already taken its
        // 0.01 seconds away.
        EXPECT_NEAR(cell(*model, 2, 1)->mEffectTimeLeft, 6.0f - 0.01f, 1e-4);
        EXPECT_FALSE(burning(*model, 2, 1));
        EXPECT_FALSE(burning(*model, 3, 1));
    }
    {
        // TNT: the 5 x 5 square, through walls.
        auto model = running({"#######", "#.#...#", "#######", "#.....#", "#######"});
        // Laid in the middle of a wall row. The square reaches two cells to each side, so from (3,
        // 2) it covers the columns 1 to 5, and both (1, 1) and (5, 3) burn although walls lie
        // between.
        model->addBombToTile(nullptr, 3, 2, 10, 1, 0.f, false);
        model->update(0.01f);
        EXPECT_TRUE(burning(*model, 1, 1));
        EXPECT_TRUE(burning(*model, 5, 3));
        EXPECT_EQ(cell(*model, 1, 3)->mEffectKind, 10);
    }
    {
        // Stun: a diamond of radius 3.
        auto model = running({"#########", "#.......#", "#.......#", "#.......#", "#.......#", "#.......#", "#########"});
        // A cell burns if its column and row distances add up to at most 3. From (4, 3), cell (1,
        // 3) is at distance 3 and (3, 2) at 2, while (2, 1) is at 2 + 2 = 4 and stays cold.
        model->addBombToTile(nullptr, 4, 3, 11, 1, 0.f, false);
        model->update(0.01f);
        EXPECT_TRUE(burning(*model, 1, 3));
        EXPECT_TRUE(burning(*model, 4, 1));
        EXPECT_TRUE(burning(*model, 3, 2));
        EXPECT_FALSE(burning(*model, 2, 1));
    }
}

// A cell holds one bomb. Between normal bombs the earlier explosion wins, a special bomb displaces
// a normal one, and a normal bomb does not displace a special one even if it is earlier. A
// displaced normal bomb has to be given back to its owner's count.
TEST_F(BombTest, SpecialBombsOverwriteNormalOnesAndCountsStayTrue) {
    auto model = running({"#######", "#.....#", "#######"});
    // Two different players, so that a bomb given back to the wrong one would show in the counts.
    ModelCharacter* owner = model->getModelCharacters().front();
    ModelCharacter* other = model->getModelCharacters().back();
    ASSERT_TRUE(model->addBombToTile(owner, 1, 1, 0, 2, 3.f, false));
    EXPECT_EQ(owner->mActiveBombs, 1);
    // An earlier, still future, normal bomb of another player takes the cell.
    ASSERT_TRUE(model->addBombToTile(other, 1, 1, 0, 2, 2.f, false));
    EXPECT_EQ(owner->mActiveBombs, 0);
    EXPECT_EQ(other->mActiveBombs, 1);
    EXPECT_FALSE(model->addBombToTile(owner, 1, 1, 0, 2, 2.5f, false));  // later: refused
    ASSERT_TRUE(model->addBombToTile(owner, 1, 1, 12, 2, 2.f, false));    // special over normal
    EXPECT_EQ(other->mActiveBombs, 0);
    EXPECT_EQ(owner->mActiveBombs, 0);  // special bombs do not count
    EXPECT_FALSE(model->addBombToTile(other, 1, 1, 0, 2, 1.f, false));  // normal never over special
    // A normal bomb that is still waiting when the special one goes off. If the special bomb
    // wrongly gave one back, the count would drop from 1 to 0 below.
    model->addBombToTile(owner, 5, 1, 0, 1, 5.f, false);
    EXPECT_EQ(owner->mActiveBombs, 1);
    runFor(*model, 2.1f);  // the special bomb goes off and gives nothing back
    EXPECT_EQ(cell(*model, 1, 1)->mBomb, nullptr);
    EXPECT_EQ(owner->mActiveBombs, 1);

    engine::LogCapture log;
    EXPECT_FALSE(model->addBombToTile(owner, 9, 9, 0, 1, 5.f, false));
    EXPECT_TRUE(log.contains("ERROR GameModel::addBombToTile, but getTileForCoordinatesOrNULL is null, x,y: 9,9"));
}

// The explosion time of 50 seconds is far away, so the blast in the next update can only come from
// the wall. The fire still spreads to the neighbouring cells.
TEST_F(BombTest, BombsOnWallsExplodeAtOnce) {
    auto model = running({"#####", "#...#", "#####"});
    model->addBombToTile(nullptr, 2, 1, 0, 1, 50.f, false);
    cell(*model, 2, 1)->setState(TILESTATE_WALL);  // a closing wall swallows it
    model->update(0.01f);
    EXPECT_EQ(cell(*model, 2, 1)->mBomb, nullptr);
    EXPECT_TRUE(burning(*model, 1, 1));
}

TEST_F(BombTest, PiercingInCampaignLevels) {
    auto model = running({"##########", "#.b......#", "##########"}, GAMETYPE_CAMPAIGN, BATTLETYPE_CLASSIC, 5);
    // The amount is the number of cells that an arm may burn beyond the brick. With 2, fire from
    // column 1 passes the brick at column 2, burns columns 3 and 4 and ends before 5, although
    // range 5 would reach column 6.
    model->getOurPlayer()->setItemCount(ITEM_BOMBPIERCING, 2);
    model->addBombToTile(model->getOurPlayer(), 1, 1, 0, 5, 0.f, false);
    model->update(0.01f);
    EXPECT_EQ(cell(*model, 2, 1)->getTileState(), TILESTATE_DESTROYING);
    EXPECT_TRUE(burning(*model, 3, 1));
    EXPECT_TRUE(burning(*model, 4, 1));
    EXPECT_FALSE(burning(*model, 5, 1));
    // The brick is credited to the player who laid the bomb.
    EXPECT_EQ(model->getOurPlayer()->mAmountOfWallsDestroyed, 1);

    // Training: the same items do not pierce.
    auto arcade = running({"##########", "#.b......#", "##########"});
    arcade->getOurPlayer()->setItemCount(ITEM_BOMBPIERCING, 2);
    arcade->addBombToTile(nullptr, 1, 1, 0, 5, 0.f, false);
    arcade->update(0.01f);
    EXPECT_FALSE(burning(*arcade, 3, 1));
}

// In a territory round a blast gives the burnt cells to the owner of the bomb. A stun bomb burns
// cells as well but must leave their ownership alone.
TEST_F(BombTest, TerritoryOwnershipFollowsBlastsButNotStunBombs) {
    auto model = running({"#######", "#.....#", "#.b...#", "#######"}, GAMETYPE_TRAINING, BATTLETYPE_TERRITORY);
    ModelCharacter* owner = model->getModelCharacterForPlayerIdOrNULL(2);
    model->addBombToTile(owner, 3, 1, 11, 2, 0.f, false);
    model->update(0.01f);
    EXPECT_TRUE(burning(*model, 3, 1));
    EXPECT_EQ(cell(*model, 3, 1)->mOwner, nullptr);

    // Lets the fire of the earlier bomb die down, so that the next blast is judged by itself.
    runFor(*model, 0.3f);
    model->addBombToTile(owner, 2, 1, 0, 1, model->getTimeElapsed(), false);
    model->update(0.01f);
    // The cell, both arms and the brick below.
    EXPECT_EQ(model->calculateAmountOfTilesPlayerHasNew(2), 4);
    EXPECT_EQ(cell(*model, 2, 2)->mOwner, owner);
    // Ownership changes keep a running count. Counting again from the cells must give the same
    // number.
    model->refreshReverseBattleTileCounters();
    EXPECT_EQ(model->calculateAmountOfTilesPlayerHasNew(2), 4);

    ModelCharacter* rival = model->getModelCharacterForPlayerIdOrNULL(3);
    runFor(*model, 0.3f);
    // Range 1 from (1, 1) takes (1, 1), (2, 1) and (1, 2), which makes 3. Two of these belonged to
    // the first player, who drops from 4 to 2 and keeps (3, 1) and the brick cell (2, 2).
    model->addBombToTile(rival, 1, 1, 0, 1, model->getTimeElapsed(), false);
    model->update(0.01f);
    EXPECT_EQ(cell(*model, 2, 1)->mOwner, rival);
    EXPECT_EQ(cell(*model, 2, 1)->mPreviousOwner, owner);
    EXPECT_EQ(model->calculateAmountOfTilesPlayerHasNew(2), 2);
    EXPECT_EQ(model->calculateAmountOfTilesPlayerHasNew(3), 3);
}

// Both kinds of fence stop the arm. Kind 0 is burnt by it, while kind 2 stays. Each fence is made
// from the outer cell and belongs to the bomb's cell too, so removing it must clear both sides.
TEST_F(BombTest, FencesOfKindZeroBurnKindTwoStops) {
    auto model = running({"#######", "#.....#", "#######"});
    cell(*model, 2, 1)->createFence(JOYSTICK_RIGHT, 0);
    cell(*model, 4, 1)->createFence(JOYSTICK_LEFT, 2);
    model->addBombToTile(nullptr, 3, 1, 0, 3, 0.f, false);
    model->update(0.01f);
    EXPECT_FALSE(burning(*model, 2, 1));
    EXPECT_FALSE(burning(*model, 4, 1));
    // The burnt fence is gone from both cells; the other stays.
    EXPECT_EQ(cell(*model, 2, 1)->getFenceForDirectionOrNull(JOYSTICK_RIGHT), nullptr);
    EXPECT_EQ(cell(*model, 3, 1)->getFenceForDirectionOrNull(JOYSTICK_LEFT), nullptr);
    EXPECT_NE(cell(*model, 3, 1)->getFenceForDirectionOrNull(JOYSTICK_RIGHT), nullptr);
}

// Bombs that would still go off within the round are brought forward, and those due after its end
// are left alone. The end of the round lies between the two times used here, 80 and 95 seconds.
TEST_F(BombTest, ExplodingBeforeTheRoundEnds) {
    auto model = running({"#####", "#...#", "#####"});
    model->addBombToTile(nullptr, 1, 1, 0, 1, 80.f, false);
    model->addBombToTile(nullptr, 3, 1, 0, 1, 95.f, false);
    model->explodeBombsThatShouldExplodeBeforeTimeEnds();
    model->update(0.01f);
    EXPECT_EQ(cell(*model, 1, 1)->mBomb, nullptr);
    EXPECT_NE(cell(*model, 3, 1)->mBomb, nullptr);
}

// A throw goes three cells ahead, or further if that cell is taken. It then flies for a while,
// lands as a normal waiting bomb and stuns whoever stands on the cell at that moment.
TEST_F(BombTest, ThrownBombsFlyLandAndStun) {
    auto model = running({"#############", "#...........#", "#...........#", "#############"});
    RecordingGameLayer layer;
    model->setGameLayer(&layer);
    TestChar thrower;
    TestChar victim;
    ModelCharacter* me = model->getModelCharacterForPlayerIdOrNULL(1);
    ModelCharacter* bot = model->getModelCharacterForPlayerIdOrNULL(2);
    // These fakes live on the stack and are destroyed before the model, so the pointers have to be
    // cleared at the end of the test.
    me->mCharacter = &thrower;
    bot->mCharacter = &victim;
    me->setPosition(5, 1);
    bot->setPosition(8, 1);
    thrower.direction = JOYSTICK_RIGHT;
    cell(*model, 8, 1)->setTileItem(ITEM_KEY);  // not throwable: the next free cell is taken

    ASSERT_TRUE(model->getBombHelpers()->throwBombAndSendChangesToOthers(1, model.get(), 24, 3));
    // A copy and not a reference, because the flight leaves the list on landing while its times
    // are still needed afterwards.
    const CurrentlyMovingBomb flight = model->getBombHelpers()->getFlights().front();
    EXPECT_EQ(flight.targetColumn, 9);
    // A flight takes 0.6 seconds for three cells and 0.24 more for each cell beyond. From column 5
    // to 9 are four cells, which gives 0.84 seconds.
    EXPECT_NEAR(flight.landingTime - flight.startTime, 0.6f + 0.24f, 1e-5);
    // The target was chosen at the moment of the throw. Freeing the nearer cell afterwards must
    // not change it.
    cell(*model, 8, 1)->setTileItem(ITEM_EMPTY);
    model->update(0.01f);
    EXPECT_EQ(thrower.throwAnims, 1);
    ASSERT_EQ(layer.flights.size(), 1u);
    // Only the place at landing counts, so the bot is moved under the bomb while it is in the air.
    bot->setPosition(9, 1);
    runFor(*model, 0.9f);
    EXPECT_TRUE(model->getBombHelpers()->getFlights().empty());
    ASSERT_NE(cell(*model, 9, 1)->mBomb, nullptr);
    // The waiting time of 3.5 seconds begins with the landing and not with the throw.
    EXPECT_NEAR(cell(*model, 9, 1)->mBomb->mExplodeTime, flight.landingTime + 3.5f, 1e-5);
    EXPECT_EQ(victim.stuns, std::vector<float>{1.2f});

    EXPECT_FLOAT_EQ(BombHelper::additionalLengthBetweenTiles({5, 5}, {8, 5}), 0.f);
    // Seven rows are four more than the three that cost nothing extra.
    EXPECT_FLOAT_EQ(BombHelper::additionalLengthBetweenTiles({5, 2}, {5, 9}), 4 * 0.24f);

    // Facing up from row 1 there is no target.
    thrower.direction = JOYSTICK_UP;
    EXPECT_FALSE(model->getBombHelpers()->throwBombAndSendChangesToOthers(1, model.get(), 24, 3));
    engine::LogCapture log;
    EXPECT_FALSE(model->getBombHelpers()->throwBombAndSendChangesToOthers(77, model.get(), 24, 3));
    EXPECT_TRUE(log.contains("Invalid playerNo for throwing bomb!"));
    me->mCharacter = nullptr;
    bot->mCharacter = nullptr;
    model->setGameLayer(nullptr);
}

// The sender and the receiver are separate models, so the 18 bytes are all that passes between
// them. The id 300 does not fit into one byte, and its low byte is 300 - 256 = 44.
TEST_F(BombTest, FlyingBombMessageRoundTripKeepsWideIds) {
    FakeController controller;
    controller.playerIds = {300, 2};
    auto sender = onlineModel(controller, 300);
    auto receiver = onlineModel(controller, 2);
    for (GameModel* m : {sender.get(), receiver.get()}) {
        makeMap(*m, {"#############", "#...........#", "#############"});
        m->pushActivePlayer_ForDebug(m->createPlayer(300, PLAYERTYPE_REMOTE, false));
        m->pushActivePlayer_ForDebug(m->createPlayer(44, PLAYERTYPE_REMOTE, false));  // 300's low byte
    }
    // The target comes first and the origin second, which is easy to mix up when reading the call.
    sender->getBombHelpers()->throwBombImpl({9, 1}, {2, 1}, 300, sender.get(), 24, 4);
    ASSERT_EQ(controller.flyingBombs.size(), 1u);
    const std::vector<uint8_t> bytes = controller.flyingBombs[0];
    ASSERT_EQ(bytes.size(), 18u);
    EXPECT_EQ(bytes[0], 'x');
    ASSERT_TRUE(receiver->getBombHelpers()->parseAndExecuteReceivedBombDataStringFromOthers(receiver.get(), bytes.data(), 18));
    const CurrentlyMovingBomb& sent = sender->getBombHelpers()->getFlights().front();
    const CurrentlyMovingBomb& got = receiver->getBombHelpers()->getFlights().front();
    // If only the low byte were used, the bomb would be credited to player 44, who exists here for
    // that very reason.
    EXPECT_EQ(got.throwerId, 300);
    EXPECT_EQ(got.originColumn, 2);
    EXPECT_EQ(got.targetColumn, 9);
    EXPECT_EQ(got.bombType, 24);
    EXPECT_EQ(got.range, 4);
    EXPECT_NEAR(got.landingTime, sent.landingTime, 1e-4);
    EXPECT_NEAR(got.startTime, sent.startTime, 1e-4);
    // A received flight waits in the list and is started by a later update, just as a local one
    // is.
    EXPECT_FALSE(got.started);

    // A sender that leaves the spare bytes zero still gives its one-byte id.
    std::vector<uint8_t> narrow = bytes;
    // The last two bytes carry the wide id. When they are zero, the single byte near the front is
    // used in their place.
    narrow[16] = narrow[17] = 0;
    ASSERT_TRUE(receiver->getBombHelpers()->parseAndExecuteReceivedBombDataStringFromOthers(receiver.get(), narrow.data(), 18));
    EXPECT_EQ(receiver->getBombHelpers()->getFlights().back().throwerId, 44);
}

// Starts from one valid message and spoils a single property at a time. A message that fails must
// be logged and must add no flight.
TEST_F(BombTest, MalformedFlyingBombMessagesAreDropped) {
    FakeController controller;
    auto model = onlineModel(controller, 1);
    makeMap(*model, {"#############", "#...........#", "#############"});
    CurrentlyMovingBomb flight;
    flight.throwerId = 1;
    flight.startTime = 1.f;
    flight.landingTime = 1.6f;
    flight.originColumn = 2;
    flight.originRow = 1;
    flight.targetColumn = 5;
    flight.targetRow = 1;
    flight.bombType = 24;
    flight.range = 3;
    const auto good = BombHelper::createDataStringForMovingBomb(flight);
    // A byte index of -1 leaves the content alone, for the case where only the length is wrong.
    struct Case {
        const char* what;
        int length;
        int byte;
        uint8_t value;
    };
    // The map is 13 by 3, so column 13 and row 3 are the first values outside it. Byte 6 is the
    // origin column, byte 9 the target row and byte 10 the bomb type.
    const Case cases[] = {
        {"truncated", 17, -1, 0},         {"type byte", 18, 0, 'y'},      {"origin outside", 18, 6, 13},
        {"target outside", 18, 9, 3},     {"bomb type", 18, 10, 200},     {"landing before start", 18, 2, 0},
        {"flight too long", 18, 2, 0x01},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes(good.begin(), good.end());
        if (c.byte >= 0) bytes[static_cast<size_t>(c.byte)] = c.value;
        // The landing time fills bytes 2 to 5. All four have to be zero for it to fall before the
        // start time of 1 second.
        if (std::string(c.what) == "landing before start") bytes[3] = bytes[4] = bytes[5] = 0;
        engine::LogCapture log;
        EXPECT_FALSE(model->getBombHelpers()->parseAndExecuteReceivedBombDataStringFromOthers(model.get(), bytes.data(), c.length))
            << c.what;
        EXPECT_TRUE(log.contains("Flying bomb message dropped")) << c.what;
    }
    EXPECT_TRUE(model->getBombHelpers()->getFlights().empty());

    // An unknown thrower lands without owner.
    std::vector<uint8_t> stranger(good.begin(), good.end());
    // Byte 1 holds the low part of the id. Nobody has id 9, so the flight is kept, but with
    // thrower 0, and the blast still takes place.
    stranger[1] = 9;
    ASSERT_TRUE(model->getBombHelpers()->parseAndExecuteReceivedBombDataStringFromOthers(model.get(), stranger.data(), 18));
    EXPECT_EQ(model->getBombHelpers()->getFlights().back().throwerId, 0);
}

// The bombs are laid in mixed order, so the order in which they are sent has to come from walking
// the map and not from the order of laying.
TEST_F(BombTest, LateJoinerGetsEveryBombAndFlight) {
    FakeController controller;
    auto model = onlineModel(controller, 1);
    makeMap(*model, {"#######", "#.....#", "#.....#", "#######"});
    model->addBombToTile(nullptr, 4, 1, 0, 1, 9.f, true);
    model->addBombToTile(nullptr, 2, 2, 0, 1, 9.f, true);
    model->addBombToTile(nullptr, 1, 1, 0, 1, 9.f, false);
    model->getBombHelpers()->throwBombImpl({3, 2}, {1, 2}, 1, model.get(), 24, 2);
    // Laying and throwing may already have sent messages. Clearing the records leaves only what
    // goes to the joining player.
    controller.bombsSent.clear();
    controller.flyingBombs.clear();
    model->getBombHelpers()->sendCurrentBombsToJoinedPlayer(model.get(), 7);
    ASSERT_EQ(controller.bombsSent.size(), 3u);
    EXPECT_EQ(controller.bombsSent[0].column, 1);  // rows top to bottom, columns left to right
    EXPECT_EQ(controller.bombsSent[1].column, 4);
    EXPECT_EQ(controller.bombsSent[2].row, 2);
    EXPECT_EQ(controller.bombsSent[0].receiver, 7);
    EXPECT_EQ(controller.flyingBombs.size(), 1u);
}

// Cells and bombs keep pointers to characters. When a player leaves, these have to be cleared
// along with the character, or the next blast would follow a pointer to a removed player.
TEST_F(BombTest, DepartedPlayersLeaveNothingBehind) {
    FakeController controller;
    controller.playerIds = {1, 2};
    auto model = onlineModel(controller, 1, GAMETYPE_QUICKMATCH, BATTLETYPE_TERRITORY);
    RecordingGameLayer layer;
    model->setGameLayer(&layer);
    makeMap(*model, {"#######", "#.....#", "#######"});
    model->getMpDataPlayerId(2);
    model->pushActivePlayer_ForDebug(model->createPlayer(2, PLAYERTYPE_REMOTE, false));
    ModelCharacter* leaver = model->getModelCharacterForPlayerIdOrNULL(2);
    model->startMatchImmediatelyForObserver(controller.now);
    model->addBombToTile(leaver, 2, 1, 0, 1, 0.0f, false);
    // This bomb is still waiting when its owner leaves, while the one before it has already gone
    // off and left fire and owned cells.
    model->addBombToTile(leaver, 5, 1, 0, 1, 0.5f, false);
    model->update(0.01f);
    ASSERT_EQ(cell(*model, 2, 1)->mOwner, leaver);
    ASSERT_EQ(cell(*model, 2, 1)->mBurner, leaver);

    model->handlePlayerDisconnected(2);
    EXPECT_EQ(layer.removedPlayers, std::vector<int>{2});
    EXPECT_EQ(model->getModelCharacterForPlayerIdOrNULL(2), nullptr);
    EXPECT_EQ(cell(*model, 2, 1)->mOwner, nullptr);
    EXPECT_EQ(cell(*model, 2, 1)->mBurner, nullptr);
    EXPECT_EQ(cell(*model, 5, 1)->mBomb->mOwner, nullptr);
    // The online clock comes from the controller and counts milliseconds, so 600 takes the round
    // past the second bomb's 0.5 seconds. The argument of update alone would not.
    controller.now += 600;
    model->update(0.01f);  // the orphaned bomb explodes without an owner
    EXPECT_EQ(cell(*model, 5, 1)->mBomb, nullptr);
    model->refreshReverseBattleTileCounters();
    EXPECT_EQ(model->calculateAmountOfTilesPlayerHasNew(2), 0);

    // A repeated report must not reach the layer again, so its list still holds one entry.
    model->handlePlayerDisconnected(2);  // a second time: nothing
    EXPECT_EQ(layer.removedPlayers.size(), 1u);
    // The layer is destroyed before the model, because it was declared later, so the model must
    // not keep pointing to it.
    model->setGameLayer(nullptr);
}

}  // namespace
}  // namespace matchtest
