/*
 * Exercises the match model around its players: who gets a seat, a team, a rank and a costume, how
 * dropped items travel in territory matches, and how campaign goods, reviving, slime and chat
 * behave. Offline tests build a GameModel directly and move it with update deltas. Online tests
 * use onlineModel with a FakeController, whose player ids, master flag and clock the test edits
 * and whose itemStrings show what was sent. The model goes on reading that controller, so it is
 * declared first and outlives the model. Where a match must run, the map is made before the start.
 */
#include <algorithm>
#include <set>

#include "engine/Log.h"
#include "framework/Localization.h"
#include "match/ChatModel.h"
#include "match/MultiPlayerData.h"
#include "match/ReverseBattleHelpers.h"
#include "tests/match/HeadlessMatch.h"
#include "tests/match/MatchFixture.h"
#include "wardrobe/Catalogue.h"

namespace matchtest {
namespace {

using PlayersTest = MatchTest;

TEST_F(PlayersTest, OfflineMatchPlacesOneHumanAndBots) {
    GameModel model(GAMEMODE_SINGLEPLAYER, GAMETYPE_TRAINING, BATTLETYPE_CLASSIC, 0, 1);
    const auto& records = model.getModelCharacters();
    ASSERT_EQ(records.size(), 4u);
    // Slots 1 and 2 stand in opposite corners and slots 3 and 4 in the other two. On a 13 by 11
    // map the border leaves columns 1 to 11 and rows 1 to 9.
    const PointInt starts[4] = {{1, 1}, {11, 9}, {1, 9}, {11, 1}};  // layout 1
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(records[i]->mPlayerId, i + 1);
        EXPECT_EQ(records[i]->mPlayerType, i == 0 ? PLAYERTYPE_HUMAN : PLAYERTYPE_BOT);
        EXPECT_EQ(records[i]->mStartSlot, i + 1);
        EXPECT_EQ(records[i]->getPosInt(), starts[i]);
        EXPECT_EQ(records[i]->mTerritoryColor, GameModel::getPlayerColorForReversi(i + 1));
        EXPECT_TRUE(records[i]->mAlive);
    }
    // The colour lookup also takes ids beyond the four seats: 7 still has a colour of its own,
    // while 9 falls back to white.
    EXPECT_EQ(GameModel::getPlayerColorForReversi(7), engine::Color3B(237, 76, 73));
    EXPECT_EQ(GameModel::getPlayerColorForReversi(9), engine::Color3B::white());
    // 143 cells, less 26 for the top and bottom rows, 18 for both sides of the 9 rows between them
    // (corners are already counted) and 20 pillars, leave 79.
    EXPECT_EQ(model.getAmountOfNonWallTiles(), 13 * 11 - 13 * 2 - 9 * 2 - 5 * 4);  // border and pillars

    std::array<int, 8> seats{};
    // Seats are indexed from 0 and player ids from 1. Controller 0 is a valid controller, so an
    // unused seat is marked by a value far from zero.
    seats.fill(-99999);
    seats[2] = 0;  // a gamepad drives player 3
    model.setHotSeatControllers(seats);
    // The checks below read the roster built by this reset: a seat with a controller becomes
    // human, one without stays a bot, and the total is still four.
    model.resetToNewGame(true);
    EXPECT_EQ(model.getModelCharacterForPlayerIdOrNULL(3)->mPlayerType, PLAYERTYPE_HUMAN);
    EXPECT_EQ(model.getModelCharacterForPlayerIdOrNULL(2)->mPlayerType, PLAYERTYPE_BOT);
    EXPECT_EQ(model.getModelCharacters().size(), 4u);
}

TEST_F(PlayersTest, OfflineTeamsAlternateInRandomOrder) {
    GameModel model(GAMEMODE_SINGLEPLAYER, GAMETYPE_TRAINING, BATTLETYPE_TEAM_2V2, 0, 1);
    model.setAmountOfPlayersForSP(3);
    model.resetToNewGame(true);
    // The order is random, so which player lands in which team can't be predicted. A multiset
    // compares just how many are in each.
    std::multiset<int> teams;
    for (ModelCharacter* record : model.getModelCharacters()) {
        teams.insert(record->mTeam);
        EXPECT_EQ(model.getTeamForPlayerId(record->mPlayerId), record->mTeam);
    }
    // Alternating over three players gives 1, 2, 1, so team 1 has the extra player whatever order
    // was drawn.
    EXPECT_EQ(teams, (std::multiset<int>{1, 1, 2}));
    // Back to four, the number OfflineMatchPlacesOneHumanAndBots finds without setting any.
    model.setAmountOfPlayersForSP(4);
}

TEST_F(PlayersTest, OnlineMasterGivesDepartedPlayersTheSmallerTeam) {
    FakeController controller;
    controller.playerIds = {1, 2};
    auto model = onlineModel(controller, 1, GAMETYPE_QUICKMATCH, BATTLETYPE_TEAM_2V2);
    // Called for its side effect: asking for an id without a record creates one. Player 3 thus has
    // a record although the room lists just 1 and 2.
    model->getMpDataPlayerId(2);
    model->getMpDataPlayerId(3);
    // Player 3 has to be gone before the teams are dealt, or it would take part in the normal
    // draw.
    model->handlePlayerDisconnected(3);
    model->initPlayerTeams();
    const int t1 = model->getTeamForPlayerId(1);
    const int t2 = model->getTeamForPlayerId(2);
    // One present player goes to each team, in either order. That leaves the teams at 1 to 1,
    // which is the tie player 3 then meets.
    EXPECT_EQ(std::set<int>({t1, t2}), (std::set<int>{1, 2}));
    EXPECT_EQ(model->getTeamForPlayerId(3), 1);  // a tie goes to team 1

    // Other devices wait for the map message.
    controller.master = false;
    // Team 0 serves as a marker. Had this device dealt teams as well, the value would have become
    // 1 or 2.
    model->setTeamForPlayerId(1, 0);
    model->initPlayerTeams();
    EXPECT_EQ(model->getTeamForPlayerId(1), 0);
}

TEST_F(PlayersTest, TerritoryStandingsCountTiesAgainstThePlayer) {
    FakeController controller;
    auto model = onlineModel(controller, 1, GAMETYPE_QUICKMATCH, BATTLETYPE_TERRITORY);
    model->getMpDataPlayerId(1)->mOwnedCellCount = 10;
    model->getMpDataPlayerId(2)->mOwnedCellCount = 10;
    model->getMpDataPlayerId(3)->mOwnedCellCount = 5;
    // The position is 1 plus the number of other players with at least as many cells. Players 1
    // and 2 each have the other at 10, so both are second and nobody is first; player 3 with 5 has
    // two above it and is third.
    EXPECT_EQ(model->getPlayerFinalPositionInReversiBattleFromOneToFourNew(1), 2);
    EXPECT_EQ(model->getPlayerFinalPositionInReversiBattleFromOneToFourNew(2), 2);
    EXPECT_EQ(model->getPlayerFinalPositionInReversiBattleFromOneToFourNew(3), 3);
    model->handlePlayerDisconnected(2);  // departed players do not count
    // With player 2 gone, the one rival left is player 3 with 5 cells, so nobody reaches 10 and
    // player 1 moves up to first.
    EXPECT_EQ(model->getPlayerFinalPositionInReversiBattleFromOneToFourNew(1), 1);
}

TEST_F(PlayersTest, RosterFollowsTheRoom) {
    FakeController controller;
    // Ids in a room may have gaps, so the roster has to be matched by id and not by index.
    controller.playerIds = {1, 5, 6};
    auto model = onlineModel(controller, 1);
    model->recheckNumberOfPlayers();
    EXPECT_EQ(model->getMpData()->getAmountOfPlayersInGame(), 3);
    EXPECT_NE(model->getMpData()->findActivePlayer(5), nullptr);
    EXPECT_EQ(model->getModelCharacters().size(), 3u);
    for (ModelCharacter* record : model->getModelCharacters()) EXPECT_TRUE(record->mObserver);
    // Player 5 leaves. The next recheck must drop both its network data and its character record,
    // and keep player 6.
    controller.playerIds = {1, 6};
    model->recheckNumberOfPlayers();
    EXPECT_EQ(model->getMpData()->findActivePlayer(5), nullptr);
    EXPECT_EQ(model->getModelCharacterForPlayerIdOrNULL(5), nullptr);
    EXPECT_NE(model->getModelCharacterForPlayerIdOrNULL(6), nullptr);

    engine::LogCapture log;
    // Id 0 is refused with null, while an unknown positive id such as 40 gets a new record with a
    // made-up name. Callers therefore can't use this getter to test whether a player exists;
    // findActivePlayer does that.
    EXPECT_EQ(model->getMpDataPlayerId(0), nullptr);
    const MpPlayer* stranger = model->getMpDataPlayerId(40);
    ASSERT_NE(stranger, nullptr);
    // Searching backwards from position 0 can match just at the start, so a result of 0 means the
    // name begins with "Player".
    EXPECT_EQ(stranger->mName.rfind("Player", 0), 0u);
    EXPECT_TRUE(log.contains("ADDING NEW PLAYERDATA FOR ID 40"));
}

TEST_F(PlayersTest, CostumesOfOthersComeFromTheirRecords) {
    FakeController controller;
    auto model = onlineModel(controller, 1);
    const int accessories[3] = {4, 5, 6};
    const engine::Color3B colours[3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    // The final 3 is the number of entries in both arrays, which run in parallel: accessory 6 at
    // index 2 goes with colour (7, 8, 9).
    model->setHatAndHeadAndHairForPlayerNo(2, 11, 12, 13, engine::Color3B(20, 30, 40), 14, accessories, colours, 3);
    EXPECT_EQ(model->getHatForPlayerNo(2), 11);
    EXPECT_EQ(model->getBodyForPlayerNo(2), 14);
    EXPECT_EQ(model->getAccessoryForPlayerNo(2, 1), 5);
    EXPECT_EQ(model->getAccessoryColorForPlayerNo(2, 2), engine::Color3B(7, 8, 9));
    // Player 9 has no costume on record. The getters answer with neutral values, white or 0, and
    // so does an accessory index past the three stored ones.
    EXPECT_EQ(model->getHairColorForPlayerNo(9), engine::Color3B::white());
    EXPECT_EQ(model->getHatForPlayerNo(9), 0);
    EXPECT_EQ(model->getAccessoryForPlayerNo(2, 5), 0);
    // Player 1 is this device's own player, so its hat comes from the wardrobe and not from a
    // record.
    EXPECT_EQ(model->getHatForPlayerNo(1), HATS::getActiveHat());
}

// Shared setup for territory matches with two players: id 1 is played on this device and id 2 is
// remote.
class TerritoryItemsTest : public MatchTest {
protected:
    // Returns a running match on the given rows. The match starts at the controller's present
    // clock, and the update with a zero delta lets the model process that start before the test
    // acts. The model keeps using the controller, so the controller must live longer than the
    // result.
    std::unique_ptr<GameModel> territory(FakeController& controller, const std::vector<std::string>& rows) {
        auto model = onlineModel(controller, 1, GAMETYPE_QUICKMATCH, BATTLETYPE_TERRITORY);
        makeMap(*model, rows);
        model->pushActivePlayer_ForDebug(model->createPlayer(1, PLAYERTYPE_HUMAN, false));
        model->pushActivePlayer_ForDebug(model->createPlayer(2, PLAYERTYPE_REMOTE, false));
        model->startMatchImmediatelyForObserver(controller.now);
        model->update(0.f);
        return model;
    }
    // The floor covers columns 1 to 7 and rows 1 to 5. From the centre (4, 3) the cells up to two
    // away, columns 2 to 6 and rows 1 to 5, are all floor, which leaves 24 possible targets.
    const std::vector<std::string> open = {"#########", "#.......#", "#.......#", "#.......#", "#.......#",
                                           "#.......#", "#########"};
};

TEST_F(TerritoryItemsTest, DyingPlayerScattersUpToEightItems) {
    struct Case {
        int amount, power, speed;
        size_t thrown;
    };
    // 2 + 1 + 0 gives 3 items. 5 + 4 + 3 gives 12, which is cut to the limit of 8. With nothing
    // held there is neither a batch nor a message.
    for (const Case c : {Case{2, 1, 0, 3}, Case{5, 4, 3, 8}, Case{0, 0, 0, 0}}) {
        FakeController controller;
        auto model = territory(controller, open);
        ModelCharacter* me = model->getOurPlayer();
        me->setPosition(4, 3);
        me->setItemCount(ITEM_BOMBAMOUNT, c.amount);
        me->setItemCount(ITEM_BOMBPOWER, c.power);
        me->setItemCount(ITEM_SPEEDUP, c.speed);
        model->throwOwnItemsToNearbyTilesAndSendChangesToOthersDelayed(1);
        const auto& batches = model->getReverseBattleHelpers()->getBatches();
        ASSERT_EQ(batches.size(), c.thrown ? 1u : 0u);
        EXPECT_EQ(controller.itemStrings.size(), c.thrown ? 1u : 0u);
        if (!c.thrown) continue;
        EXPECT_EQ(batches[0].items.size(), c.thrown);
        // A set of target cells: if two items shared a cell, it would end up smaller than the
        // number thrown.
        std::set<PointInt> cells;
        for (const auto& item : batches[0].items) {
            cells.insert(PointInt(item.column, item.row));
            EXPECT_LE(std::abs(item.column - 4), 2);
            EXPECT_LE(std::abs(item.row - 3), 2);
            EXPECT_NE(PointInt(item.column, item.row), PointInt(4, 3));
        }
        EXPECT_EQ(cells.size(), c.thrown);
        // Counts drop when the items land, one per item.
        controller.now += 900;
        // The clock has moved 900 ms, past the landing time, so this update puts the items down.
        // In the second case 12 held less 8 thrown leaves 4.
        model->update(0.f);
        EXPECT_EQ(me->getItemCount(ITEM_BOMBAMOUNT) + me->getItemCount(ITEM_BOMBPOWER) + me->getItemCount(ITEM_SPEEDUP),
                  c.amount + c.power + c.speed - static_cast<int>(c.thrown));
        int onMap = 0;
        for (const PointInt& p : cells) onMap += cell(*model, p.x, p.y)->getTileItem() != ITEM_EMPTY;
        EXPECT_EQ(onMap, static_cast<int>(c.thrown));
    }
}

TEST_F(TerritoryItemsTest, WalledInPlayerThrowsNothingAndBatchesNeverShareACell) {
    FakeController controller;
    auto model = territory(controller, {"#######", "###.###", "##...##", "#######"});
    ModelCharacter* me = model->getOurPlayer();
    me->setPosition(3, 1);
    me->setItemCount(ITEM_BOMBAMOUNT, 3);
    // These three cells are the only floor besides the player's own, so once they are walls there
    // is no target left, although three items are held.
    cell(*model, 2, 2)->setState(TILESTATE_WALL);
    cell(*model, 3, 2)->setState(TILESTATE_WALL);
    cell(*model, 4, 2)->setState(TILESTATE_WALL);
    model->throwOwnItemsToNearbyTilesAndSendChangesToOthersDelayed(1);
    EXPECT_TRUE(model->getReverseBattleHelpers()->getBatches().empty());
    EXPECT_TRUE(controller.itemStrings.empty());

    FakeController other;
    auto crowded = territory(other, {"#####", "#...#", "#...#", "#####"});
    crowded->getOurPlayer()->setPosition(1, 1);
    crowded->getModelCharacterForPlayerIdOrNULL(2)->setPosition(3, 2);
    crowded->getOurPlayer()->setItemCount(ITEM_SPEEDUP, 8);
    crowded->getModelCharacterForPlayerIdOrNULL(2)->setItemCount(ITEM_SPEEDUP, 8);
    // The first throw can aim at five of the six floor cells, since its own cell (1, 1) is
    // excluded. For the second, (3, 2) is its own cell and the rest are taken, so just (1, 1)
    // remains: 5 + 1 = 6, far below the 8 items each player holds.
    crowded->throwOwnItemsToNearbyTilesAndSendChangesToOthersDelayed(1);
    crowded->throwOwnItemsToNearbyTilesAndSendChangesToOthersDelayed(2);
    std::set<PointInt> targets;
    size_t total = 0;
    for (const auto& batch : crowded->getReverseBattleHelpers()->getBatches())
        for (const auto& item : batch.items) {
            targets.insert(PointInt(item.column, item.row));
            ++total;
        }
    EXPECT_EQ(targets.size(), total);
    EXPECT_EQ(total, 6u);  // six free cells, none aimed at twice
}

TEST_F(TerritoryItemsTest, ItemStringRoundTripAndMalformedMessages) {
    FakeController controller;
    auto model = territory(controller, open);
    ItemsToBeThrownToMap batch;
    batch.landingTime = 1.2345f;
    batch.items = {{2, 3, ITEM_BOMBPOWER}, {5, 1, ITEM_SPEEDUP}};
    const auto text = ReverseBattleHelpers::createItemStringForItemsToBeModified(batch);
    // Layout of the string: bytes 0 to 3 hold the landing time, byte 4 the item count, then three
    // bytes per item for kind, column and row. The second item starts at byte 8, so its column 5
    // is at byte 9, and everything from byte 11 on is zero padding.
    EXPECT_EQ(text[4], 2);
    EXPECT_EQ(text[5], ITEM_BOMBPOWER);
    EXPECT_EQ(text[9], 5);
    for (size_t i = 11; i < text.size(); ++i) EXPECT_EQ(text[i], 0) << i;

    std::vector<uint8_t> message(44, 0);
    message[0] = 'k';
    message[1] = 2;
    // Two bytes precede the item string in a message, so each offset is two higher here: the count
    // is at 6, the first kind at 7 and its column at 8.
    std::copy(text.begin(), text.end(), message.begin() + 2);
    auto* helpers = model->getReverseBattleHelpers();
    ASSERT_TRUE(helpers->parseAndExecuteReceivedItemStringFromOthers(2, message.data(), 44, model.get()));
    const auto& got = helpers->getBatches().back();
    EXPECT_EQ(got.player, 2);
    EXPECT_NEAR(got.landingTime, 1.2345f, 1e-4);
    ASSERT_EQ(got.items.size(), 2u);
    EXPECT_EQ(got.items[1].column, 5);

    // One way to spoil the good message. A byte of -1 leaves the contents alone, so that the
    // length or the sender is what is wrong.
    struct Case {
        const char* what;
        int length;
        int byte;
        uint8_t value;
        int player;
    };
    // The header takes 2 + 4 + 1 = 7 bytes, so 6 cuts it short. Two items need 13 bytes, so 12 is
    // one too few. Raising byte 2, the first of the landing time, moves the landing far ahead
    // because the high byte comes first.
    const Case cases[] = {
        {"truncated header", 6, -1, 0, 2},  {"count beyond the bytes", 12, -1, 0, 2}, {"count above 8", 44, 6, 9, 2},
        {"item 7", 44, 7, 7, 2},            {"cell outside", 44, 8, 40, 2},           {"unknown sender", 44, -1, 0, 9},
        {"landing far ahead", 44, 2, 0x10, 2},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh copy, so exactly one thing is wrong at a time.
        std::vector<uint8_t> bad = message;
        if (c.byte >= 0) bad[static_cast<size_t>(c.byte)] = c.value;
        engine::LogCapture log;
        EXPECT_FALSE(helpers->parseAndExecuteReceivedItemStringFromOthers(c.player, bad.data(), c.length, model.get()))
            << c.what;
        EXPECT_TRUE(log.contains("Item string from player")) << c.what;
    }
    // Just the valid batch from before is there: a refused message must leave nothing behind, not
    // even a part of its items.
    EXPECT_EQ(helpers->getBatches().size(), 1u);
}

TEST_F(TerritoryItemsTest, LandingOnlyOnEmptyFloorAndOnlyWhatThePlayerHolds) {
    FakeController controller;
    auto model = territory(controller, open);
    ModelCharacter* remote = model->getModelCharacterForPlayerIdOrNULL(2);
    // One item held against three in the batch. Items land in batch order, so the drop at (2, 2)
    // uses it up, the key on (3, 3) stays, and (4, 4) gets nothing. The count stops at 0 and does
    // not go negative.
    remote->setItemCount(ITEM_BOMBPOWER, 1);
    cell(*model, 3, 3)->setTileItem(ITEM_KEY);
    ItemsToBeThrownToMap batch;
    batch.player = 2;
    batch.landingTime = 0.5f;
    batch.items = {{2, 2, ITEM_BOMBPOWER}, {3, 3, ITEM_BOMBPOWER}, {4, 4, ITEM_BOMBPOWER}};
    model->getReverseBattleHelpers()->throwItemsToTilesArcadeAndDontSendToOthers(batch);
    // 600 ms is just past the landing time of 0.5 s.
    controller.now += 600;
    model->update(0.f);
    EXPECT_EQ(cell(*model, 2, 2)->getTileItem(), ITEM_BOMBPOWER);
    EXPECT_EQ(cell(*model, 3, 3)->getTileItem(), ITEM_KEY);
    EXPECT_EQ(cell(*model, 4, 4)->getTileItem(), ITEM_EMPTY);  // nothing left to drop
    EXPECT_EQ(remote->getItemCount(ITEM_BOMBPOWER), 0);
}

using CampaignSupportTest = MatchTest;

TEST_F(CampaignSupportTest, MerchantStockByLevelAndKey) {
    struct Case {
        int gameType, quest, level, key;
        std::array<int, 3> items;
        bool asserts;
    };
    // The key tells merchants of one level apart, as the two rows for level 190 show. Unlisted
    // campaign levels fall back to {16, 14, 15} and log it, while level 230 has the same goods as
    // a real entry, so the log is what tells the two apart.
    const Case cases[] = {
        {GAMETYPE_CAMPAIGN, 0, 240, 0, {7, 7, 0}, false},
        {GAMETYPE_CAMPAIGN, 0, 190, 3039, {13, 21, 24}, false},
        {GAMETYPE_CAMPAIGN, 0, 190, 1, {1, 19, 14}, false},
        {GAMETYPE_CAMPAIGN, 0, 250, 0, {12, 14, 12}, false},
        {GAMETYPE_CAMPAIGN, 0, 150, 0, {16, 14, 15}, true},
        {GAMETYPE_CAMPAIGN, 0, 230, 0, {16, 14, 15}, false},
        {GAMETYPE_QUEST, 1, 30, 2, {7, 7, 7}, false},
        {GAMETYPE_QUEST, 1, 2, 0, {14, 15, 1}, true},
        {GAMETYPE_CAMPAIGN, 0, 305, 9, {16, 14, 15}, true},
    };
    for (const Case& c : cases) {
        GameModel model(GAMEMODE_SINGLEPLAYER, c.gameType, 0, c.quest, c.level);
        engine::LogCapture log;
        const MerchantItemsInMap stock = GameModel::getMerchantItemsForLevel(&model, c.key);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(stock.items[i].item, c.items[static_cast<size_t>(i)]) << c.level << "/" << i;
        EXPECT_EQ(log.contains("MERCHANT ITEMS NOT FOUND FOR THIS LEVEL!"), c.asserts) << c.level;
    }
    GameModel later(GAMEMODE_SINGLEPLAYER, GAMETYPE_CAMPAIGN, 0, 0, 305);
    // The init call creates an entry for key 9 with invalid items, to be filled by the caller.
    // Once filled it wins over the level table, which has nothing for level 305. The plain getter
    // creates nothing and returns null for key 8.
    MerchantItemsInMap* stored = later.initOrGetMerchantItemsToAddFromMapLoader(9);
    EXPECT_EQ(stored->items[0].item, ITEM_INVALID);
    stored->items[0] = {ITEM_HEALTH, 5, 2};
    EXPECT_EQ(GameModel::getMerchantItemsForLevel(&later, 9).items[0].item, ITEM_HEALTH);
    EXPECT_EQ(later.getMerchantItemsFromMapLoader(8), nullptr);
}

TEST_F(CampaignSupportTest, ChestScattersItsGoodsNearby) {
    // Level 240 with key 0 is the row {7, 7, 0} of the merchant table tested above.
    GameModel model(GAMEMODE_SINGLEPLAYER, GAMETYPE_CAMPAIGN, 0, 0, 240);
    makeMap(model, {"#######", "#.....#", "#.....#", "#.....#", "#######"});
    // The rules object steps (and puts delayed items down) only with its HUD.
    engine::RefPtr<trainingmatch::HeadlessHUD> hud(engine::make<trainingmatch::HeadlessHUD>());
    model.getSPController()->setGameUI(hud.get());
    model.setTimeToMatchStartAndStartTimerMS(0);
    model.update(0.01f);
    model.getOurPlayer()->setPosition(5, 3);
    cell(model, 3, 2)->setState(TILESTATE_MERCHANT_CHEST);
    // The explosion time is the present match time, so the next update sets the bomb off right
    // beside the chest at (3, 2). The player was moved to (5, 3), out of its row and column.
    model.addBombToTile(nullptr, 2, 2, 0, 1, model.getTimeElapsed(), false);
    model.update(0.01f);
    EXPECT_EQ(cell(model, 3, 2)->getTileState(), TILESTATE_DESTROYING);
    // The goods come down with a delay. A hundred short steps give them one second of match time
    // to land.
    for (int i = 0; i < 100; ++i) model.update(0.01f);
    int tnt = 0;
    for (int y = 1; y < 4; ++y)
        for (int x = 1; x < 6; ++x) tnt += cell(model, x, y)->getTileItem() == ITEM_SPECIAL_TNT;
    EXPECT_EQ(tnt, 2);  // two TNT goods; the third good is item 0
}

TEST_F(CampaignSupportTest, ReviveCellPrefersSafeCellsOfTheTrail) {
    GameModel model(GAMEMODE_SINGLEPLAYER, GAMETYPE_CAMPAIGN, 0, 0, 5);
    makeMap(model, {"#######", "#.....#", "#.^...#", "#######"});
    model.setTimeToMatchStartAndStartTimerMS(0);
    model.update(0.01f);
    // Moves the clock on so that the beam times set below, 2 s and 1 s in the past, are still
    // positive.
    for (int i = 0; i < 10; ++i) model.update(0.5f);  // match time 5
    TestChar hero;
    ModelTile* death = cell(model, 3, 1);
    // With no beam on it lately, the cell of death itself is the first choice.
    EXPECT_EQ(model.findRandomNearTileFor_PlayerResurrecting_OrNull({3.f, 1.f}, &hero), death);

    death->setBeamTimeManually(model.getTimeElapsed() - 2.f);  // switched off 2 s ago
    // The trail runs from newest to oldest, so (2, 2) is asked first.
    hero.trail = {cell(model, 2, 2), cell(model, 4, 1), cell(model, 5, 1)};
    // The newest trail cell is taken even when dangerous (spikes down).
    EXPECT_EQ(model.findRandomNearTileFor_PlayerResurrecting_OrNull({3.f, 1.f}, &hero), cell(model, 2, 2));
    // A recent beam rules a cell out even though lowered spikes do not, so the search moves on to
    // the next trail cell.
    cell(model, 2, 2)->setBeamTimeManually(model.getTimeElapsed() - 1.f);
    EXPECT_EQ(model.findRandomNearTileFor_PlayerResurrecting_OrNull({3.f, 1.f}, &hero), cell(model, 4, 1));
    hero.trail.clear();
    // Other floor cells are free, but with the death cell ruled out and no trail there is nothing
    // to choose from, and callers have to expect null.
    EXPECT_EQ(model.findRandomNearTileFor_PlayerResurrecting_OrNull({3.f, 1.f}, &hero), nullptr);
}

TEST_F(CampaignSupportTest, SlimeExplosionSparesThePlayersCell) {
    GameModel model(GAMEMODE_SINGLEPLAYER, GAMETYPE_CAMPAIGN, 0, 0, 250);
    makeMap(model, {"#####", "#...#", "#...#", "#...#", "#####"});
    model.getOurPlayer()->setPosition(1, 1);
    // A reach of 1 around (2, 2) covers the whole 3 by 3 floor, corners and centre included. The
    // player's cell at (1, 1) keeps its floor.
    model.doSlimeExplosion(cell(model, 2, 2), 1, 1.0f);
    for (int y = 1; y < 4; ++y)
        for (int x = 1; x < 4; ++x) {
            const bool spared = x == 1 && y == 1;
            EXPECT_EQ(cell(model, x, y)->getTileState(), spared ? TILESTATE_FLOOR : TILESTATE_SLIME) << x << "," << y;
            // Tag 1000 marks slime made by an explosion; slime that grows from it inherits the
            // tag.
            if (!spared) { EXPECT_EQ(cell(model, x, y)->getLinkedTag(), 1000); }
        }
    EXPECT_GE(cell(model, 2, 2)->mDeviceTimer, 5.f);
    EXPECT_LE(cell(model, 2, 2)->mDeviceTimer, 20.f);
}

using ChatTest = MatchTest;

TEST_F(ChatTest, KeepsTheLastTwentyMessages) {
    ChatModel* chat = ChatModel::getInstance();
    // The chat is one shared instance, so the test relies on finding nothing but the welcome
    // message. ASSERT stops here if the list is empty, because front() would then be undefined.
    ASSERT_EQ(chat->getMessages().size(), 1u);
    EXPECT_EQ(chat->getMessages().front().sender, "-");
    EXPECT_EQ(chat->getMessages().front().message, Localization::getStr("ombrabattleWelcometo"));
    EXPECT_EQ(chat->getAmountOfUnreadMessages(), 1);
    for (int i = 0; i < 25; ++i) chat->addMessage("p", "m" + std::to_string(i));
    EXPECT_EQ(chat->getMessages().size(), 20u);
    // 1 welcome message plus 25 more make 26. Keeping 20 drops the oldest six, the welcome and m0
    // to m4. The unread count is held to the same 20.
    EXPECT_EQ(chat->getMessages().front().message, "m5");
    EXPECT_EQ(chat->getAmountOfUnreadMessages(), 20);
    chat->clearUnreadMessages();
    chat->addMessage("p", "again");
    EXPECT_EQ(chat->getAmountOfUnreadMessages(), 1);
    EXPECT_EQ(chat->getMessages().back().value2, 1);
}

}  // namespace
}  // namespace matchtest
