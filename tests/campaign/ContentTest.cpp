// Every authored level read through the game's own readers and checked: the
// built-in layouts of the level table, world 6, the robot quest, the
// medieval quest, and the arena list.
#include <cctype>
#include <map>
#include <set>
#include <string>

#include "campaign/CampaignLevels.h"
#include "campaign/CampaignMapGenerator.h"
#include "campaign/MapEditorHelper.h"
#include "campaign/MapFileReader.h"
#include "progress/SinglePlayerData.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "framework/Localization.h"
#include "match/GameModel.h"
#include "monsters/MonsterChar.h"
#include "tests/campaign/CampaignFixture.h"
#include "tests/campaign/ContentBoard.h"

namespace campaigntest {
namespace {

using Content = CampaignTest;

// Keys a monster of a kind drops when it dies on a level (of a game type
// and quest).
int keyDrops(int level, int gameType, int quest, int kind) {
    // Quest 2 has a rule of its own and never reaches the switch: kind 28 drops one key there and
    // every other kind none. In any other quest or game type kind 28 falls to the default and
    // drops nothing.
    if (gameType == GAMETYPE_QUEST && quest == 2) return kind == 28 ? 1 : 0;
    switch (kind) {
        // The level bound is inclusive, so this kind still drops a key on level 60 and stops at
        // 61.
        case 6: return level <= 60 ? 1 : 0;
        case 7: return level == 110 || level > 10000 ? 0 : 1;
        case 8: return level == 108 ? 1 : 0;
        case 10: return level > 10000 ? 0 : 5;
        case 14: return level >= 101 && level <= 10000 ? 5 : 0;
        // The level 30 exception needs the quest game type, while the one for level 290 holds in
        // any game type. Quest 2 has already returned, so its level 30 is not affected by this
        // line.
        case 20: return (gameType == GAMETYPE_QUEST && level == 30) || level == 290 ? 0 : 10;
        case 21: return level == 300 && gameType == GAMETYPE_CAMPAIGN ? 0 : 5;
        case 22: return 3;
        default: return 0;
    }
}

// The kinds a quest level names (placed on its board or drawn for it) that
// the quest's stats table has no row for.
std::set<int> kindsWithoutStats(int quest, int level, const LevelInfo& info, const ContentBoard& board) {
    // The set merges the kinds listed for drawing with those standing on the board, so a kind
    // found in both is computed once. A zero in board.monster means no monster on that cell.
    std::set<int> kinds(info.monsterTypes.begin(), info.monsterTypes.end());
    for (int kind : board.monster)
        if (kind) kinds.insert(kind);
    std::set<int> missing;
    for (int kind : kinds) {
        MonsterStatsContext context;
        context.kind = kind;
        context.level = level;
        context.gameType = GAMETYPE_QUEST;
        context.questType = quest;
        // The capture is created anew for each kind, so a message logged for one kind cannot be
        // blamed on the next.
        engine::LogCapture log;
        MonsterChar::computeStats(context);
        // The missing row is recognised only by this log text. If computeStats words its message
        // differently, the set stays empty and the quest tests pass without checking anything.
        if (log.contains("UNDEFINED MONSTER")) missing.insert(kind);
    }
    return missing;
}

// Each kind gets a leading space, so {4, 7} becomes " 4 7" and an empty set becomes "". The quest
// tests compare with "" so that a failure prints the kinds themselves.
std::string kindList(const std::set<int>& kinds) {
    std::string out;
    for (int kind : kinds) out += " " + std::to_string(kind);
    return out;
}

// The link tag a world-6 level gives a portal (byte 129 to 158) or a portal
// power source ('m') at a cell, by the level generator's rules.
int portalTag(int level, int c, int r, int b) { return CampaignMapGenerator::getMonsterPortalLinkedTag(level, c, r, b - 28); }
// The last argument is fixed at 100, just below the 101 to 130 that portalTag passes for bytes 129
// to 158.
int powerTag(int level, int c, int r) { return CampaignMapGenerator::getMonsterPortalPowerSourceLinkedTag(level, c, r, 100); }


// A board from its nine inner rows, with the start in the top-left corner
// and floor around it.
MapRows rowsOf(std::vector<std::string> inner, bool openStart = true) {
    // The four corner cells are overwritten in this function's own copy. A case that needs walls
    // right beside the start must pass false, or they would turn into floor here.
    if (openStart) {
        inner[0][0] = '1';
        inner[0][1] = inner[1][0] = inner[1][1] = 'e';
    }
    // The border shifts everything by one: inner[0][0] becomes cell (1, 1), and eleven characters
    // give a board 13 wide. All nine inner rows must be as long as the first to line up with the
    // top and bottom walls.
    MapRows rows;
    const std::string wall(inner[0].size() + 2, '#');
    rows[0] = rows[10] = wall;
    for (int r = 1; r < 10; ++r) rows[r] = "#" + inner[r - 1] + "#";
    return rows;
}

TEST_F(Content, TheChecksCatchUnwinnableBoards) {
    LevelInfo keyAndDoor;
    keyAndDoor.addObjective(COLLECT_ITEMS, 1, 13);
    keyAndDoor.addObjective(GOTO_DOOR, 1, 0);
    LevelInfo doorOnly;
    doorOnly.addObjective(GOTO_DOOR, 1, 0);
    // This copies the objectives added so far, so it must come after both calls on keyAndDoor.
    LevelInfo killThree = keyAndDoor;
    killThree.addObjective(KILL_MONSTERS, 3, 4);
    LevelInfo saveOne;
    saveOne.addObjective(SAVE_PERSON, 1, 13);
    saveOne.addObjective(GOTO_DOOR, 1, 0);
    LevelInfo crowded = keyAndDoor;
    crowded.animals = 6;
    const std::string bricks(11, '.');
    // The door sits in the last character of the last row, which is cell (11, 9) once the border
    // is added.
    const std::vector<std::string> good = {bricks, bricks, bricks, bricks, bricks, bricks, bricks, bricks, "..........D"};
    // Each pair replaces a whole row of a fresh copy of the good board. The row number counts from
    // 0 inside the border, so 8 is the bottom inner row.
    auto with = [&](std::vector<std::pair<int, std::string>> rows) {
        std::vector<std::string> inner = good;
        for (auto& [r, text] : rows) inner[r] = text;
        return inner;
    };
    // The T cells close off the door from above, below and the left, and the border wall does so
    // on the right. Row 8 goes back to plain bricks to remove the good board's door, leaving one
    // door on the board.
    const auto trapped = with({{1, "........TTT"}, {2, "........T.."}, {3, "........T.D"}, {4, "........TTT"}, {8, bricks}});
    // The walls leave row 3 as the only way to the door, and its last cell lies between the two R
    // cells, so the door can be reached only through the beam.
    const auto beamed = with({{2, ".........#R"}, {3, "..........."}, {4, ".........#D"}, {5, ".......U.#."},
                              {6, ".........#R"}, {8, bricks}});
    // The same board without the U cell, so the two cases differ only in whether the beam can be
    // put out.
    const auto unpowered = with({{2, ".........#R"}, {3, "..........."}, {4, ".........#D"}, {5, ".........#."},
                                 {6, ".........#R"}, {8, bricks}});
    std::vector<std::string> pillars(9, ".e.e.e.e.e.");
    pillars[8] = ".e.e.e.e.eD";
    // The info pointers refer to the local objects above, which outlive the table. The problem
    // text is a fragment to look for, not the whole message.
    struct Case {
        std::vector<std::string> inner;
        const LevelInfo* info;
        const char* problem;  // null: no problem
        bool openStart = true;
    };
    // Each bad board breaks one thing in an otherwise playable one. The second case walls in a
    // single cell, the start case blocks both ways out of the corner, and the last has no bricks
    // left at all, only floor and doors.
    const Case cases[] = {
        {good, &keyAndDoor, nullptr},
        {with({{3, "......###.."}, {4, "......#.#.."}, {5, "......###.."}}), &keyAndDoor, "cut off"},
        {trapped, &keyAndDoor, "cannot walk"},
        {with({{1, "........TTT"}, {2, "........T.."}, {3, "........T.D"}, {4, "........TTT"}, {7, "....X......"},
               {8, bricks}}),
         &keyAndDoor, nullptr},  // a lever closes the trapdoors
        {beamed, &keyAndDoor, nullptr},  // the beam goes out with its power source
        {unpowered, &keyAndDoor, "cannot walk"},
        {with({{0, "1#........."}, {1, "#.........."}}), &keyAndDoor, "no escape", false},
        {good, &doorOnly, "must start open"},
        {good, &saveOne, "save objective"},
        {good, &killThree, "kill objective"},
        {pillars, &crowded, "hidden monsters"},
        {with({{0, "1e\004........"}}), &keyAndDoor, "beside the start"},
        {std::vector<std::string>(9, "eeeeeeeeeeD"), &keyAndDoor, "keys"},
    };
    for (const Case& c : cases) {
        ContentBoard board = ContentBoard::fromRows(rowsOf(c.inner, c.openStart));
        board.check(*c.info, LevelRules{});
        // A good board must yield no problem at all. The continue also keeps the null pointer away
        // from the find call below.
        if (!c.problem) {
            EXPECT_TRUE(board.problems.empty()) << board.report();
            continue;
        }
        // One matching problem is enough; a bad board may report others as well without failing.
        bool found = false;
        for (const std::string& p : board.problems) found = found || p.find(c.problem) != std::string::npos;
        EXPECT_TRUE(found) << c.problem << board.report();
    }
}

TEST_F(Content, BuiltInLayoutsAreWinnable) {
    const auto& table = CampaignMapGenerator::getLevelToLImap();
    // The fixed count makes the test fail when a layout drops out of the list, instead of quietly
    // checking fewer levels.
    ASSERT_EQ(getBuiltInLayoutWidths().size(), 86u);
    for (const LayoutWidth& listed : getBuiltInLayoutWidths()) {
        const int level = listed.level;
        ASSERT_TRUE(table.count(level)) << level;
        LevelInfo info;
        populateLevelInfo(level, info, nullptr);
        ASSERT_NE(info.mapRows, nullptr) << level;
        ContentBoard board = ContentBoard::fromRows(*info.mapRows);
        EXPECT_EQ(board.w, listed.width) << level;
        LevelRules rules;
        // The second argument is the quest number, 0 for the campaign; the quest tests pass 1 and
        // 2.
        rules.noHiddenKeys = SinglePlayerData::isBossLevel(level, 0);
        rules.minAnimalColumn = CampaignMapGenerator::getMinAnimalColumnForLevel(level);
        rules.maxAnimalColumn = level == 160 ? 22 : -1;
        rules.killFactor = SinglePlayerData::isBonusLevel(level) ? 10 : 1;
        // The level is captured by value, which lets the board ask for drops by kind alone.
        rules.keyDrops = [level](int kind) { return keyDrops(level, GAMETYPE_CAMPAIGN, 0, kind); };
        // Boss cells are counted from the right edge, so they follow the width of the layout: on a
        // board 35 wide, c is 27 and board.w - 16 is 19.
        const int c = board.w - 8;
        if (level == 110) {
            // By keyDrops the kind 10 boss brings five keys here and the two of kind 7 none,
            // because level 110 is an exception for them.
            rules.bossKinds = {10, 7, 7};
            rules.bossCells = {{c, 5}, {c, 3}, {c, 7}, {board.w - 16, 9}, {board.w - 16, 1}, {board.w - 16, 6}, {board.w - 16, 4}};
        }
        if (level == 160) {
            rules.bossKinds = {10};
            rules.bossCells = {{c, 5}};
        }
        board.check(info, rules);
        EXPECT_TRUE(board.problems.empty()) << "level " << level << board.report();
    }
}

TEST_F(Content, WorldSixMapsAreWinnable) {
    for (int level = 221; level <= 300; ++level) {
        GameModel model(GAMEMODE_SINGLEPLAYER, GAMETYPE_CAMPAIGN, 0, 0, level);
        // The capture must exist before the level is loaded, since failed assertions are noticed
        // only through the log.
        engine::LogCapture log;
        LevelInfo info;
        populateLevelInfo(level, info, &model);
        ASSERT_NE(info.mapRows, nullptr) << level;
        EXPECT_FALSE(log.contains("Assert failed")) << level << ": " << (log.lines().empty() ? "" : log.lines()[0]);
        if (info.animals > 0) {
            // A level that asks for animals needs at least one kind to draw them from.
            EXPECT_FALSE(info.monsterTypes.empty()) << level;
        }
        for (int kind : info.monsterTypes) EXPECT_TRUE(kind == 3 || kind == 11 || (kind >= 16 && kind <= 19)) << level;
        ContentBoard board = ContentBoard::fromRows(*info.mapRows);
        LevelRules rules;
        rules.noHiddenKeys = SinglePlayerData::isBossLevel(level, 0);
        // On these five levels the keys dropped by monsters are left out of the count.
        rules.monsterKeysCount = level != 242 && level != 245 && level != 246 && level != 284 && level != 293;
        rules.keyDrops = [level](int kind) { return keyDrops(level, GAMETYPE_CAMPAIGN, 0, kind); };
        board.check(info, rules);
        // Every portal power source switches off a portal of its tag.
        std::set<int> portalTags;
        // Portal tags are gathered first so that each power source can be looked up among them. A
        // portal without a source is not reported here.
        for (const Cell& p : board.cellsWhere([&](int k) { return board.byte[k] >= 129 && board.byte[k] <= 158; }))
            portalTags.insert(portalTag(level, p.c, p.r, board.byte[board.index(p.c, p.r)]));
        // These problems join the ones found by check, so the loop has to run before the
        // expectation that the list is empty.
        for (const Cell& m : board.cellsWhere([&](int k) { return board.byte[k] == 'm'; }))
            if (!portalTags.count(powerTag(level, m.c, m.r))) board.problem("power source feeds no portal", m.c, m.r);
        EXPECT_TRUE(board.problems.empty()) << "level " << level << board.report();
    }
}

TEST_F(Content, RobotQuestMapsAreWinnable) {
    for (int level = 1; level <= 30; ++level) {
        GameModel model(GAMEMODE_SINGLEPLAYER, GAMETYPE_QUEST, 0, 1, level);
        engine::LogCapture log;
        LevelInfo info;
        // The objectives are filled in first, and the reader then works on the same info.
        populateFileObjectives(level, info, GAMETYPE_QUEST);
        ASSERT_TRUE(MapFileReader::readFile(&model, level, info, GAMETYPE_QUEST, 1)) << level;
        ASSERT_NE(info.mapRows, nullptr) << level;
        EXPECT_FALSE(log.contains("Assert failed")) << level;
        ContentBoard board = ContentBoard::fromRows(*info.mapRows);
        LevelRules rules;
        rules.noHiddenKeys = SinglePlayerData::isBossLevel(level, 1);
        // Levels 1 to 10 keep animals out of the columns before 6, later ones out of those before
        // 4.
        rules.minAnimalColumn = level <= 10 ? 6 : 4;
        rules.keyDrops = [level](int kind) { return keyDrops(level, GAMETYPE_QUEST, 1, kind); };
        board.check(info, rules);
        EXPECT_EQ(kindList(kindsWithoutStats(1, level, info, board)), "") << "robot quest " << level;
        // The merchant's scripted walks end on open floor the hero reaches too.
        const std::map<int, Cell> points = {{1, {25, 5}}, {20, {39, 7}}, {30, {34, 8}}};
        // Only three levels have such a point, and at() would throw for the others, so count() is
        // asked first.
        if (points.count(level)) {
            const Cell p = points.at(level);
            EXPECT_EQ(board.st(p.c, p.r), TILESTATE_FLOOR) << level;
            EXPECT_TRUE(board.walked().count(board.index(p.c, p.r))) << level;
        }
        // These three cells are checked for being floor only, not for being reachable.
        if (level == 30) {
            for (Cell p : {Cell{2, 5}, Cell{1, 4}, Cell{1, 6}}) EXPECT_EQ(board.st(p.c, p.r), TILESTATE_FLOOR);
        }
        EXPECT_TRUE(board.problems.empty()) << "robot quest " << level << board.report();
    }
}

TEST_F(Content, MedievalQuestMapsAreWinnable) {
    for (int level = 1; level <= 30; ++level) {
        GameModel model(GAMEMODE_SINGLEPLAYER, GAMETYPE_QUEST, 0, 2, level);
        engine::LogCapture log;
        LevelInfo info;
        info.addObjective(COLLECT_ITEMS, 1, 13);  // the quest's own, which the file may replace
        info.addObjective(GOTO_DOOR, 1, 0);
        ASSERT_TRUE(MapFileReader::readFile(&model, level, info, GAMETYPE_QUEST, 2)) << level;
        ASSERT_NE(info.mapDefinition, nullptr) << level;
        EXPECT_FALSE(log.contains("Assert failed")) << level << ": " << (log.lines().empty() ? "" : log.lines()[0]);
        // This quest's maps arrive as a definition rather than as rows, and its extras layer is
        // needed again below for the merchants.
        ContentBoard board = ContentBoard::fromDefinition(*info.mapDefinition);
        LevelRules rules;
        rules.noHiddenKeys = SinglePlayerData::isBossLevel(level, 2);
        rules.minAnimalColumn = level <= 10 ? 6 : 4;
        rules.keyDrops = [level](int kind) { return keyDrops(level, GAMETYPE_QUEST, 2, kind); };
        board.check(info, rules);
        EXPECT_EQ(kindList(kindsWithoutStats(2, level, info, board)), "") << "medieval quest " << level;
        // Every merchant has goods.
        for (const Cell& m : board.cellsWhere([&](int k) { return board.monster[k] == 13; })) {
            // The goods are found through the extras tile on the merchant's own cell, looked up in
            // the model that the file was read into.
            MerchantItemsInMap* offers = model.getMerchantItemsFromMapLoader(info.mapDefinition->extras->getTile(m.c, m.r));
            ASSERT_NE(offers, nullptr) << level;
            for (const MerchantSellableItem& good : offers->items) {
                EXPECT_NE(good.item, ITEM_INVALID) << level;
                EXPECT_GE(good.limit, 1) << level;
            }
        }
        EXPECT_TRUE(board.problems.empty()) << "medieval quest " << level << board.report();
    }
}

TEST_F(Content, ArenaListNamesEveryArena) {
    const auto small = MapEditorHelper::getMapsForPlayerAmount(4);
    const auto large = MapEditorHelper::getMapsForPlayerAmount(8);
    ASSERT_EQ(small.size(), 12u);
    ASSERT_EQ(large.size(), 3u);
    for (size_t i = 0; i < small.size(); ++i) {
        // The small arenas must be numbered 1 to 12 without gaps and in list order.
        EXPECT_EQ(small[i].id, static_cast<int>(i) + 1);
        // With a start position of 0, rfind matches only at the very beginning, so a result of 0
        // means the name is still the raw "arena_" key.
        EXPECT_NE(small[i].name.rfind("arena_", 0), 0u) << small[i].name;  // translated
    }
    for (const MapData& arena : large) {
        EXPECT_GE(arena.id, 200);
        LevelInfo info;
        // The file name is built from the id, as in "multiplayer200", so a listed arena whose file
        // cannot be read fails here.
        EXPECT_TRUE(MapFileReader::readFileFromEditorJsonMultiplayer("multiplayer" + std::to_string(arena.id), info));
        EXPECT_FALSE(arena.name.empty());
    }
}

}  // namespace
}  // namespace campaigntest
