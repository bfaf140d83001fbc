// Boards the level generator builds from level numbers, checked against the
// rules boards follow: the ring, the start zone, the door, the keys and their
// columns, the hidden monsters, how many bricks stay, the special cells and
// items, bosses, the printed layouts cell for cell, switch wiring, portal
// tags, the editor-map form, quests, challenges, and the same board for the
// same seed.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "campaign/CampaignLevels.h"
#include "campaign/MapEditorHelper.h"
#include "engine/Log.h"
#include "match/MapGenerator.h"
#include "monsters/BeamPylon.h"
#include "monsters/FenceModel.h"
#include "monsters/MonsterPortal.h"
#include "monsters/SlimeSource.h"
#include "tests/campaign/BoardFixture.h"
#include "wardrobe/OmbraActivityData.h"
#include "wardrobe/PlayerData.h"

namespace campaigntest {
namespace {

// Numbers the pillars inside the ring, such as (2, 2) or (4, 6). Ring cells like (0, 0) also
// satisfy it, which does no harm because callers treat ring and pillars alike.
bool isPillar(int c, int r) { return c % 2 == 0 && r % 2 == 0; }

// The label put into SCOPED_TRACE, so that a failure deep inside the nested loops still tells
// which level and seed built the board.
std::string where(int level, long seed) { return "level " + std::to_string(level) + " seed " + std::to_string(seed); }

// --- procedural boards -------------------------------------------------------------------

TEST_F(BoardTest, ProceduralBoardsFollowTheRules) {
    // One row per level: the width its board must have and the cell of its door.
    struct Case {
        int level;
        int width;
        PointInt door;  // row -1: any row from 1 to 9
    };
    // The door stands in the last column inside the ring, width - 2 (17 gives 15, 65 gives 63),
    // except on level 5, where it is at (1, 1). The boss levels 30, 40 and 60 fix its row at 5 as
    // well.
    const Case cases[] = {
        {1, 17, {15, 5}},  {2, 15, {13, -1}}, {3, 19, {17, -1}},  {5, 27, {1, 1}},    {6, 21, {19, -1}},
        {7, 23, {21, -1}}, {11, 25, {23, -1}}, {13, 25, {23, -1}}, {30, 25, {23, 5}},  {40, 25, {23, 5}},
        {60, 25, {23, 5}}, {111, 35, {33, -1}}, {121, 37, {35, -1}}, {144, 43, {41, -1}}, {215, 65, {63, -1}},
    };
    // Three fixed seeds per level: enough to move the random choices about, and still the same
    // boards on every run.
    for (const Case& c : cases)
        for (long seed : {1L, 2L, 3L}) {
            SCOPED_TRACE(where(c.level, seed));
            // Has to exist before the board is built, since the messages looked for below are
            // written during generation.
            engine::LogCapture log;
            Board b = campaign(c.level, seed);
            // The level's description is read a second time, apart from the board, to get the
            // figures the board is measured against: walls, animals, monsterTypes and
            // minKeyPosition.
            LevelInfo info;
            populateLevelInfo(c.level, info, nullptr);
            // The size is asserted, not just expected: the loops below run to c.width and 11, and
            // Board::state() dereferences the cell without a null check, so a smaller board would
            // crash the test instead of failing it.
            ASSERT_EQ(b.w(), c.width);
            ASSERT_EQ(b.h(), 11);
            EXPECT_FALSE(log.contains("Assert failed"));

            // Ring and pillars stay walls.
            for (int r = 0; r < 11; ++r)
                for (int col = 0; col < c.width; ++col)
                    if (b.inRing(col, r) || isPillar(col, r)) {
                        EXPECT_EQ(b.state(col, r), TILESTATE_WALL) << col << "," << r;
                    }
            // The start zone is open, the hero starts in its middle.
            EXPECT_EQ(b.start(), PointInt(1, 5));
            for (PointInt p : {PointInt(1, 4), PointInt(1, 5), PointInt(1, 6), PointInt(2, 5)})
                EXPECT_EQ(b.state(p.x, p.y), TILESTATE_FLOOR);
            // One closed door.
            const auto doors = b.cellsInState(TILESTATE_DOOR_CLOSED);
            // Stops here when the count is wrong, because doors[0] is read next.
            ASSERT_EQ(doors.size(), 1u);
            EXPECT_EQ(doors[0].x, c.door.x);
            if (c.door.y >= 0) {
                EXPECT_EQ(doors[0].y, c.door.y);
            }
            // No generation marker is left.
            EXPECT_TRUE(b.cellsWithItem(ITEM_RANDOM_PLACEHOLDER).empty());
            // Both placeholder items mark cells while the board is being made. One that stayed
            // would be an item of no use to the player.
            EXPECT_TRUE(b.cellsWithItem(ITEM_RANDOM_PLACEHOLDER2).empty());

            // Keys: as many as asked (none on boss levels), all in bricks at
            // the key column or right of it, on level 1 in the upper half.
            const bool boss = SinglePlayerData::isBossLevel(c.level, 0);
            // The keys are searched for on the whole board and not just in bricks, so that one
            // lying in the open is found and fails the brick check below.
            const auto keys = b.cellsWithItem(ITEM_KEY);
            EXPECT_EQ(static_cast<int>(keys.size()), boss ? 0 : b.keysAsked());
            for (PointInt k : keys) {
                // minKeyPosition is a fraction of the width, so the bound is usually not a whole
                // column. On level 5 it is 0.75 x 27 = 20.25, which makes column 21 the first one
                // allowed.
                EXPECT_GE(static_cast<float>(k.x), info.minKeyPosition * static_cast<float>(c.width)) << k.x;
                EXPECT_EQ(b.state(k.x, k.y), TILESTATE_BRICK);
                if (c.level == 1) {
                    EXPECT_LE(k.y, 5);
                }
            }

            // Hidden monsters: on floor, right of the level's column, far
            // from the start, kinds in the level's rotation.
            const int minColumn = CampaignMapGenerator::getMinAnimalColumnForLevel(c.level);
            // Collects kinds in the order the generator placed them. That order matters, because
            // the rotation check below compares by index; monsters with a fixed place are left out
            // so they don't shift it.
            std::vector<int> hidden;
            for (const MonsterStartPos& m : b.monsters()) {
                // On a boss level the last 16 columns belong to the boss and its guards. With a
                // width of 25 that is column 9 onwards, the column of the leftmost guards.
                if (boss && m.position.x >= c.width - 16) continue;  // bosses and guards
                // Level 1 puts one orc at a fixed cell. It follows neither the column rule nor the
                // rotation, so it is checked by itself and skipped.
                if (c.level == 1 && m.position == PointInt(13, 1)) {
                    EXPECT_EQ(m.kind, MONSTERTYPE_ORC);
                    continue;
                }
                // The limit is exclusive: a monster in minColumn itself would be too close to the
                // start.
                EXPECT_GT(m.position.x, minColumn);
                if (c.level == 160) {
                    EXPECT_LT(m.position.x, 22);
                }
                // The cell a monster hides in has been opened, so it must be floor and no longer
                // brick.
                EXPECT_EQ(b.state(m.position.x, m.position.y), TILESTATE_FLOOR);
                hidden.push_back(m.kind);
            }
            // animals is an upper limit, since a board may offer fewer hiding places than asked
            // for. Level 1 counts its fixed orc within the same number: 2 animals leave room for
            // one hidden monster.
            EXPECT_LE(static_cast<int>(hidden.size()) + (c.level == 1 ? 1 : 0), info.animals);
            if (info.animals > 0) {
                EXPECT_FALSE(hidden.empty());
            }
            // The kinds are dealt out in turn and start over at the end of the list: with two
            // kinds, monsters 0, 1, 2 and 3 get kinds 0, 1, 0 and 1.
            for (size_t i = 0; i < hidden.size(); ++i)
                EXPECT_EQ(hidden[i], info.monsterTypes[i % info.monsterTypes.size()]);

            // The bricks that stay are the walls fraction of the free ones
            // (within the random spread), unless the monsters' clearings
            // already took more.
            int inside = 0;
            // The loops below count the cells inside the ring that are not walls, and how many of
            // those are floor. With pillars as the only inner walls, a board 17 wide has 15 x 9 =
            // 135 inner cells, less 7 x 4 = 28 pillars, so inside is 107.
            int open = 0;
            for (int r = 1; r < 10; ++r)
                for (int col = 1; col < c.width - 1; ++col) {
                    const int s = b.state(col, r);
                    if (s == TILESTATE_WALL) continue;
                    ++inside;
                    if (s == TILESTATE_FLOOR) ++open;
                }
            // Five cells were never free to choose: the four of the start zone and the door. In
            // the example of 107 cells this leaves 102.
            const int free = inside - 5;                 // less the start zone and the door
            // Only the door is taken off here, because the start zone is floor and so already part
            // of open. Barrels, boxes and other special cells count as stayed, as they took the
            // place of bricks.
            const int stayed = inside - open - 1;        // bricks and what was carved from them
            // The fraction may be off by 0.05 and the rounding by one cell. If 102 cells were free
            // and walls were 0.4, at most int(102 x 0.45) + 1 = 46 could stay.
            EXPECT_LE(stayed, static_cast<int>(free * (info.walls + 0.05f)) + 1);
            // The lower bound holds only if the clearings, reckoned at four cells per monster, fit
            // into what is opened anyway. With 102 free cells and walls of 0.4 that is 56.1 cells,
            // so 14 monsters (56 cells) still pass the condition and 15 (60 cells) don't. Boss
            // levels are not held to it.
            if (!boss && 4 * info.animals < free * (1.f - info.walls - 0.05f)) {
                EXPECT_GE(stayed, static_cast<int>(free * (info.walls - 0.05f)) - 1);
            }
        }
}

// Level 5 is the tunnel board: rows 2, 5 and 8 carry long walls that split it into corridors.
TEST_F(BoardTest, TunnelBoardsHaveThreeWallSegments) {
    for (long seed : {1L, 2L, 3L}) {
        Board b = campaign(5, seed);
        for (int row : {2, 5, 8}) {
            int walls = 0;
            // Only odd columns are counted. In rows 2 and 8 the even columns are pillars in any
            // case, so counting them would hide whether a segment is there; row 5 has no pillars
            // but is counted alike to give the same figure.
            for (int c = 1; c < b.w() - 1; ++c)
                if (c % 2 == 1 && b.state(c, row) == TILESTATE_WALL) ++walls;
            // A segment from column 4 covers 4 to 9 and has the odd columns 5, 7 and 9; one from
            // column 10 covers 10 to 15 and has 11, 13 and 15. Wherever it starts, six
            // neighbouring columns hold three odd ones.
            EXPECT_EQ(walls, 3) << "row " << row;  // six columns from an offset of 4 to 10, every other one odd
        }
        // The key sits in column 21 or further right (0.75 x 27).
        for (PointInt k : b.cellsWithItem(ITEM_KEY)) EXPECT_GE(k.x, 21);
    }
}

// The fixed orc must also come first in the list, before the hidden monster, whatever the seed.
TEST_F(BoardTest, LevelOneHasItsFirstMonsterNearTheDoor) {
    for (long seed : {1L, 2L, 3L, 4L}) {
        Board b = campaign(1, seed);
        // Guards the reads of element 0 that follow.
        ASSERT_FALSE(b.monsters().empty());
        EXPECT_EQ(b.monsters()[0].position, PointInt(13, 1));
        EXPECT_EQ(b.monsters()[0].kind, MONSTERTYPE_ORC);
        EXPECT_EQ(b.state(13, 1), TILESTATE_FLOOR);
        EXPECT_EQ(b.monsters().size(), 2u);  // animals 2: one more hidden beyond column 10
        EXPECT_GT(b.monsters()[1].position.x, 10);
    }
}

// --- special cells and items ----------------------------------------------------------------

TEST_F(BoardTest, SpecialCellsOfTheTable) {
    // Counts that vary with the seed are checked as ranges, the fixed ones exactly.
    for (long seed : {1L, 2L, 3L}) {
        SCOPED_TRACE(seed);
        // The base is a whole-number division: 37 / 5 = 7, plus 2 makes 9. The range of 8 to 10
        // below lets the random part move it by one either way.
        Board undestructible = campaign(121, seed);  // width 37, world 4: base 37 / 5 + 2
        const auto boxes = undestructible.cellsInState(TILESTATE_UNDESTRUCTIBLE_BOX);
        EXPECT_GE(boxes.size(), 8u);
        EXPECT_LE(boxes.size(), 10u);
        // Column 35 is where this level has its door. An undestructible box there could block the
        // way out for good, so the boxes must end before it.
        for (PointInt p : boxes) EXPECT_LT(p.x, 35);

        Board barrels = campaign(23, seed);
        const auto b23 = barrels.cellsInState(TILESTATE_BARREL);
        EXPECT_EQ(b23.size(), 10u);
        // Columns 1 to 4, around the start, stay free of barrels.
        for (PointInt p : b23) EXPECT_GE(p.x, 5);
        // The same board also has exactly one slime cell, apart from its barrels.
        EXPECT_EQ(barrels.cellsInState(TILESTATE_SLIME).size(), 1u);

        EXPECT_EQ(campaign(144, seed).cellsInState(TILESTATE_LAVA).size(), 15u);

        // Level 65: a column of TNT before the door and no random items.
        Board tnt = campaign(65, seed);
        // The last column inside the ring. Rows 1 to 9 are its whole inner height, so the column
        // must be filled without a gap.
        const int column = tnt.w() - 2;
        for (int r = 1; r <= 9; ++r) {
            EXPECT_EQ(tnt.state(column, r), TILESTATE_FLOOR);
            // A key may land in this column and then takes the place of the TNT in its cell, so
            // either item is right.
            EXPECT_TRUE(tnt.item(column, r) == ITEM_SPECIAL_TNT || tnt.item(column, r) == ITEM_KEY);
        }
        // Looks at every cell that holds something, so an ordinary bonus item anywhere on the
        // board is caught, hidden in a brick or not.
        for (PointInt p : tnt.cellsWhere([](const ModelTile* t) { return t->getTileItem() != ITEM_EMPTY; })) {
            const int i = tnt.item(p.x, p.y);
            EXPECT_TRUE(i == ITEM_SPECIAL_TNT || i == ITEM_KEY || i == ITEM_GOLD) << i << " at " << p.x << "," << p.y;
        }
    }
}

// Two kinds of level are compared: 163, where chance decides on the boxes and sources, and 164,
// where the printed rows do.
TEST_F(BoardTest, LateLevelsWithoutLayoutMayGetSlimeSourcesAndMonsterBoxes) {
    int sources = 0;
    int monsterBoxes = 0;
    // One board may well get none of either, so the counts are added up over twelve seeds and only
    // the sums must be above zero.
    for (long seed = 1; seed <= 12; ++seed) {
        Board b = campaign(163, seed);  // monster boxes -1, no layout
        const auto boxes = b.cellsInState(TILESTATE_MONSTER_BOX);
        monsterBoxes += static_cast<int>(boxes.size());
        for (PointInt p : boxes) {
            // The box itself carries the kind of monster that is in it, and that kind must be one
            // the level's description lists.
            const int kind = b.at(p.x, p.y)->getMonsterTypeIfAny();
            LevelInfo info;
            populateLevelInfo(163, info, nullptr);
            EXPECT_NE(std::find(info.monsterTypes.begin(), info.monsterTypes.end(), kind), info.monsterTypes.end());
            // Keeps the boxes out of the last inner column as well as out of the ring.
            EXPECT_LT(p.x, b.w() - 2);
        }
        const auto cells = b.cellsInState(TILESTATE_SLIME_SOURCE);
        sources += static_cast<int>(cells.size());
        // Every slime source cell has its device.
        int devices = 0;
        // The cast gives null for devices of other classes, and the comparison adds 1 for each
        // slime source and 0 for the rest.
        for (ItemController* d : b.rules()->getItemControllers()) devices += dynamic_cast<SlimeSource*>(d) != nullptr;
        EXPECT_EQ(devices, static_cast<int>(cells.size()));
    }
    EXPECT_GT(monsterBoxes, 0);
    EXPECT_GT(sources, 0);
    // A late level with a layout gets only the ones its rows show.
    size_t printedBoxes = 0;
    // The expected numbers are counted from the rows themselves, so a change to the layout needs
    // no change here.
    size_t printedSources = 0;
    for (const std::string& row : *getBuiltInLayout(164)) {
        printedBoxes += static_cast<size_t>(std::count(row.begin(), row.end(), 'n'));
        printedSources += static_cast<size_t>(std::count(row.begin(), row.end(), 'G'));
    }
    // With a layout the numbers must not depend on the seed, so each single board is compared and
    // no sum is taken.
    for (long seed = 1; seed <= 6; ++seed) {
        Board b = campaign(164, seed);
        EXPECT_EQ(b.cellsInState(TILESTATE_MONSTER_BOX).size(), printedBoxes);
        EXPECT_EQ(b.cellsInState(TILESTATE_SLIME_SOURCE).size(), printedSources);
    }
}

TEST_F(BoardTest, BrickItemsFollowTheMode) {
    // Worlds 1 to 3 never hide attack power or piercing; worlds 4 and 5 do.
    auto itemsOf = [](const Board& b) {
        // A multiset, because the checks below ask how often an item occurs. Items on open floor
        // are left out; empty bricks count as ITEM_EMPTY.
        std::multiset<int> items;
        for (PointInt p : b.cellsInState(TILESTATE_BRICK)) items.insert(b.item(p.x, p.y));
        return items;
    };
    // Items are pooled over several boards: three early levels with four seeds make 12 boards, the
    // late level makes 4. A single board could lack an item just by chance.
    std::multiset<int> early, late;
    for (long seed = 1; seed <= 4; ++seed) {
        for (int level : {11, 41, 71}) {
            // The result gets a name so that begin() and end() belong to the same multiset; two
            // separate calls would give iterators of two different ones.
            auto items = itemsOf(campaign(level, seed));
            early.insert(items.begin(), items.end());
        }
        auto items = itemsOf(campaign(121, seed));
        late.insert(items.begin(), items.end());
    }
    EXPECT_EQ(early.count(ITEM_ATTACKPOWER) + early.count(ITEM_BOMBPIERCING), 0u);
    // Shows that the early boards do hide bonus items, so the zero above is not merely the result
    // of empty bricks.
    EXPECT_GT(early.count(ITEM_BOMBAMOUNT), 0u);
    EXPECT_GT(late.count(ITEM_ATTACKPOWER), 0u);
    // The full list of what an early brick may hold. The two ranges include both of their ends and
    // rely on the order of the item constants, so a new constant inside a range is let through
    // without notice.
    for (int i : early) EXPECT_TRUE(i == ITEM_EMPTY || i == ITEM_KEY || i == ITEM_GOLD || i == ITEM_HEALTH ||
                                    (i >= ITEM_BOMBAMOUNT && i <= ITEM_SPEEDUP) || i == ITEM_IMMORTAL ||
                                    (i >= ITEM_CURSE_FASTBOMB && i <= ITEM_CURSE_NOPOWERBOMBS))
                         << i;

    // Quest levels 25, 29 and 30 turn every shield into health.
    srand48(9);
    // The picker is called here without a board, so the generator was seeded by hand just above;
    // for boards, build() does that.
    int shields = 0;
    for (int i = 0; i < 3000; ++i) {
        // The level alternates between 25 for even i and 29 for odd i, which gives 1500 draws for
        // each.
        EXPECT_NE(CampaignMapGenerator::pickQuestBrickItem(25 + (i % 2) * 4), ITEM_IMMORTAL);
        shields += CampaignMapGenerator::pickQuestBrickItem(10) == ITEM_IMMORTAL;
    }
    // The counterpart on level 10, where shields do occur. Without it the check above would also
    // pass if the picker never drew a shield at all.
    EXPECT_GT(shields, 0);
}

TEST_F(BoardTest, EventItemsWhileACollectEventRuns) {
    // The flag sits in the PlayerData singleton and not in the board, so it must be set before
    // building and affects every board built until it is cleared.
    PlayerData::getInstance()->getActivityData()->mActivityPresent = true;
    for (long seed = 1; seed <= 5; ++seed) {
        Board b = campaign(15, seed);  // 25 wide
        const auto events = b.cellsWithItem(ITEM_EVENT);
        EXPECT_LE(events.size(), 3u);
        // Event items lie in the open; none may be hidden in a brick.
        for (PointInt p : events) EXPECT_EQ(b.state(p.x, p.y), TILESTATE_FLOOR);
    }
    // Cleared again both for the counter-check below, where the same level must show no event
    // item, and so that the flag isn't left set.
    PlayerData::getInstance()->getActivityData()->mActivityPresent = false;
    EXPECT_TRUE(campaign(15, 1).cellsWithItem(ITEM_EVENT).empty());
}

// --- bosses, bonus levels, tile sets ------------------------------------------------------------

TEST_F(BoardTest, BossLevelsPlaceBossesAndGuardsAndNoKey) {
    // What is expected around the boss. Boss places are offsets and not cells, as the boards
    // differ in width. On level 60, 25 wide, C is 17, so offsets (0, 0) and (1, 0) mean cells (17,
    // 5) and (18, 5).
    struct Case {
        int level;
        std::vector<std::pair<PointInt, int>> bosses;  // relative to C = width - 8, mid 5
        int guards;
        std::set<int> guardKinds;
    };
    const Case cases[] = {
        {10, {{{0, 0}, 6}}, 2, {4}},
        {30, {{{0, 0}, 6}}, 8, {5, 2}},
        {40, {{{0, 0}, 7}}, 8, {4, 9}},
        {60, {{{0, 0}, 7}, {{1, 0}, 7}}, 8, {4, 2}},
        {70, {{{0, 0}, 10}}, 8, {5, 9}},
        {90, {{{0, 0}, 10}, {{2, 0}, 10}}, 8, {5, 2}},
        {110, {{{0, 0}, 10}, {{0, -2}, 7}, {{0, 2}, 7}}, 4, {5, 2}},
        {120, {{{0, 0}, 10}}, 8, {4, 8}},
        {140, {{{0, 0}, 10}, {{2, 0}, 10}}, 8, {4, 2}},
        {160, {{{0, 0}, 10}}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Board b = campaign(c.level, 7);
        const int C = b.w() - 8;
        // Indexed by cell for the lookups below. If two monsters shared a cell, the later one
        // would replace the earlier.
        std::map<PointInt, int> at;
        for (const MonsterStartPos& m : b.monsters()) at[m.position] = m.kind;
        for (const auto& [offset, kind] : c.bosses) {
            const PointInt p(C + offset.x, 5 + offset.y);
            // Asserted before at[p] is read, because operator[] would add a missing cell with kind
            // 0.
            ASSERT_TRUE(at.count(p)) << p.x << "," << p.y;
            EXPECT_EQ(at[p], kind);
            // A boss can't stand inside a brick; what else its cell is stays open here.
            EXPECT_NE(b.state(p.x, p.y), TILESTATE_BRICK);
        }
        const int w = b.w();
        // The order counts: the first four cells surround the boss, the last four lie in column w
        // - 16 on the hero's side. At width 25 they are (13, 3), (13, 7), (21, 7), (21, 3), then
        // (9, 9), (9, 1), (9, 6) and (9, 4).
        std::vector<PointInt> guardCells = {{w - 12, 3}, {w - 12, 7}, {w - 4, 7}, {w - 4, 3},
                                            {w - 16, 9}, {w - 16, 1}, {w - 16, 6}, {w - 16, 4}};
        // The first boss has just two guards, placed diagonally across from each other.
        if (c.level == 10) guardCells = {{w - 12, 3}, {w - 4, 7}};
        // On level 110 the lesser bosses stand beside the main one, so the four cells near it are
        // dropped and the column further left remains.
        if (c.level == 110) guardCells.erase(guardCells.begin(), guardCells.begin() + 4);
        int guards = 0;
        // Asking count() first keeps at[p] from inserting empty cells. A monster counts as a guard
        // only if its kind is one this level uses for guards.
        for (PointInt p : guardCells)
            if (at.count(p) && c.guardKinds.count(at[p])) ++guards;
        EXPECT_EQ(guards, c.guards);
        // Boss levels hide no key: the boss drops it.
        const int layoutKeys = b.cellsWithItem(ITEM_KEY).size();
        // The description tells whether the level has printed rows. Without them printed stays 0,
        // and then no key at all may be on the board.
        LevelInfo info;
        populateLevelInfo(c.level, info, nullptr);
        int printed = 0;
        if (info.mapRows)
            for (const std::string& row : *info.mapRows) printed += std::count(row.begin(), row.end(), 'k') + std::count(row.begin(), row.end(), 'K');
        EXPECT_LE(layoutKeys, printed);
    }
}

// The number of kills asked for is 15 times one more than the wins so far, with the factor capped
// at 10. After 3 wins that is 15 x 4 = 60; after 9 or 14 wins it is 150.
TEST_F(BoardTest, BonusKillCountGrowsWithReplays) {
    const struct {
        int passed;
        int factor;
    } cases[] = {{0, 1}, {3, 4}, {9, 10}, {14, 10}};
    for (const auto& c : cases) {
        // Must come before the board is built, since the objectives are worked out during
        // generation.
        SinglePlayerData::getInstance()->setAmountOfTimesPassedBonusLevel(10003, c.passed);
        Board b = campaign(10003);
        ASSERT_EQ(b.objectives().size(), 1u);
        EXPECT_EQ(b.objectives()[0].type, KILL_MONSTERS);
        EXPECT_EQ(b.objectives()[0].amount, 15 * c.factor) << c.passed;
        // A new objective has its full amount still to do.
        EXPECT_EQ(b.objectives()[0].remaining, 15 * c.factor);
        EXPECT_TRUE(b.cellsWithItem(ITEM_KEY).empty());
    }
}

// In the early worlds a boss level looks different from its neighbours: level 1 has set 1 but
// level 10 has set 9, and level 61 has set 10 but level 70 has set 11. From level 111 on the rows
// show the same set for both, as with 111 and 120.
TEST_F(BoardTest, TileSetByWorldAndKindOfLevel) {
    const struct {
        int type, quest, level, tileSet;
    } cases[] = {
        {4, 0, 1, 1},    {4, 0, 31, 2},   {4, 0, 61, 10},    {4, 0, 111, 3},    {4, 0, 161, 12},  {4, 0, 221, 13},
        {4, 0, 10, 9},   {4, 0, 40, 9},   {4, 0, 70, 11},    {4, 0, 120, 3},    {4, 0, 180, 12},  {4, 0, 230, 13},
        {4, 0, 10001, 9}, {4, 0, 10003, 11}, {4, 0, 10005, 12}, {6, 1, 3, 13},   {6, 2, 3, 15},    {5, 0, 20002, 14},
    };
    // The board is a temporary that lives until the end of this expression, long enough for its
    // model to be asked for the tile set.
    for (const auto& c : cases) EXPECT_EQ(build(c.type, c.quest, c.level).model->getTileType(), c.tileSet) << c.level;
}

// --- the printed layouts -------------------------------------------------------------------------

// Every cell of a printed layout comes out as the legend says: bricks stay
// bricks or were opened (cleared, or a monster's hiding place), everything
// else exactly; monsters and portals where their bytes are.
void expectAsPrinted(const Board& b, int level) {
    const MapRows* rows = getBuiltInLayout(level);
    // An ASSERT leaves only this function, so the caller's loops carry on with the next level and
    // seed.
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(b.w(), static_cast<int>((*rows)[0].size()));
    // A lookup by cell. Reading a cell without a monster yields 0, which matches none of the bytes
    // 1 to 28, so a missing monster fails the comparison below.
    std::map<PointInt, int> monsters;
    for (const MonsterStartPos& m : b.monsters()) monsters[m.position] = m.kind;
    for (int r = 0; r < 11; ++r)
        for (int c = 0; c < b.w(); ++c) {
            // Layouts use bytes above 127. Where char is signed these would turn negative, so the
            // value is made unsigned before it is compared or looked up.
            const unsigned char byte = static_cast<unsigned char>((*rows)[static_cast<size_t>(r)][static_cast<size_t>(c)]);
            int state = 0;
            int item = 0;
            // Fills state and item with the legend's values for the byte. A byte outside the
            // legend ends the check, as there is nothing to compare with.
            ASSERT_TRUE(legendEntry(byte, state, item)) << c << "," << r;
            // In the ring a 'k' gives a column and not a key, so the legend's values are replaced.
            // The comma keeps both assignments under the one condition.
            if (byte == 'k' && b.inRing(c, r)) state = TILESTATE_WALL, item = ITEM_EMPTY;
            const int s = b.state(c, r);
            const int i = b.item(c, r);
            SCOPED_TRACE(std::to_string(c) + "," + std::to_string(r) + " byte " + std::to_string(byte));
            // Such a byte is itself the monster's kind. The character '1' has the value 49, so it
            // can't be mistaken for one and has its own branch below.
            if (byte >= 1 && byte <= 28) {
                EXPECT_EQ(monsters[PointInt(c, r)], byte);
                EXPECT_EQ(s, TILESTATE_FLOOR);
            } else if (byte == '1') {
                EXPECT_EQ(b.start(), PointInt(c, r));
                EXPECT_EQ(s, TILESTATE_FLOOR);
            } else if (byte == '.' || byte == ':') {
                // A brick (':' only sometimes) that may have been opened.
                EXPECT_TRUE(s == TILESTATE_BRICK || (s == TILESTATE_FLOOR && i == ITEM_EMPTY)) << s;
            } else if (byte == '-') {
                // A fixed brick: it stays, at most a hidden key in it.
                EXPECT_EQ(s, TILESTATE_BRICK);
                // Keys asked for by the objectives may be hidden in a fixed brick too, but no
                // other item may.
                EXPECT_TRUE(i == ITEM_EMPTY || i == ITEM_KEY) << i;
            } else {
                // Whatever has no branch of its own leaves nothing to chance, so state and item
                // must both match the legend.
                EXPECT_EQ(s, state);
                EXPECT_EQ(i, item);
            }
        }
}

TEST_F(BoardTest, ThePrintedLayoutsComeOutCellForCell) {
    // An early level, a bonus level and a late one, each with two seeds, because the printed cells
    // must not depend on the random numbers.
    for (int level : {4, 10002, 174})
        for (long seed : {1L, 2L}) {
            SCOPED_TRACE(where(level, seed));
            expectAsPrinted(campaign(level, seed), level);
        }
}

// Checks that the level's switches, spikes and portals are joined up as they should be, beyond
// each cell having the right state.
TEST_F(BoardTest, PrintedBonusLevelWiring) {
    Board b = campaign(10002);
    const auto spikes = b.cellsWhere([](const ModelTile* t) { return t->getTileState() == TILESTATE_SPIKES_UP || t->getTileState() == TILESTATE_SPIKES_DOWN; });
    const auto trapdoors = b.cellsWhere([](const ModelTile* t) { return t->isLeverTarget(); });
    const auto levers = b.cellsWhere([](const ModelTile* t) { return t->isLever(); });
    ASSERT_EQ(spikes.size(), 14u);
    // The 14 spikes and 38 further cells: being a possible target does not yet mean that a switch
    // is linked to it.
    ASSERT_EQ(trapdoors.size(), 14u + 38u);
    ASSERT_EQ(levers.size(), 2u);
    for (PointInt l : levers) {
        const ModelTile* lever = b.at(l.x, l.y);
        EXPECT_EQ(lever->getLinkedTag(), 2);
        // Both levers hold the full group of 14, so either one can switch all the spikes.
        EXPECT_EQ(lever->getLinkedModelTiles().size(), 14u);
        for (const ModelTile* t : lever->getLinkedModelTiles())
            EXPECT_TRUE(t->getTileState() == TILESTATE_SPIKES_UP || t->getTileState() == TILESTATE_SPIKES_DOWN);
    }
    for (PointInt p : trapdoors) {
        const ModelTile* t = b.at(p.x, p.y);
        const bool spike = t->getTileState() == TILESTATE_SPIKES_UP || t->getTileState() == TILESTATE_SPIKES_DOWN;
        // The link must also be known from the target's side. The spikes have a source, the other
        // 38 targets have none.
        EXPECT_EQ(t->hasSourceLinkedModelTiles(), spike);
    }
    // Two kind-5 portals of tag 100 with their devices, two kind-6 monsters.
    const auto portals = b.cellsInState(TILESTATE_MONSTER_PORTAL);
    ASSERT_EQ(portals.size(), 2u);
    for (PointInt p : portals) EXPECT_EQ(b.at(p.x, p.y)->getLinkedTag(), 100);
    // Counts the devices and not the cells: a portal cell without its device would stand on the
    // board and send out nothing.
    int devices = 0;
    for (ItemController* d : b.rules()->getItemControllers())
        if (auto* portal = dynamic_cast<MonsterPortal*>(d)) devices += portal->getMonsterKind() == MONSTERTYPE_SKELETON;
    EXPECT_EQ(devices, 2);
    ASSERT_EQ(b.monsters().size(), 2u);
    for (const MonsterStartPos& m : b.monsters()) EXPECT_EQ(m.kind, MONSTERTYPE_SKELETONBOSS);
}

TEST_F(BoardTest, PrintedLevel174Wiring) {
    Board b = campaign(174);
    const MapRows& rows = *getBuiltInLayout(174);
    // Gives the printed byte under a cell, again unsigned, so that it can be compared with values
    // such as 0xC4.
    auto byteAt = [&](PointInt p) { return static_cast<unsigned char>(rows[static_cast<size_t>(p.y)][static_cast<size_t>(p.x)]); };
    int plates = 0;
    for (PointInt p : b.cellsWhere([](const ModelTile* t) { return t->isLever(); })) {
        const ModelTile* lever = b.at(p.x, p.y);
        const unsigned char byte = byteAt(p);
        // Which bytes this switch may be linked to. Each of the four switch bytes has a pair of
        // target bytes of its own.
        std::set<unsigned char> expected;
        if (byte == '%') expected = {0xC4, 0xE4};
        else if (byte == 0xA4) expected = {0xC5, 0xE5};
        else if (byte == 'z') expected = {'P', 'p'};
        else if (byte == 'a') expected = {'T', 't'};
        // A switch whose byte none of the branches knows leaves the set empty and stops the test.
        ASSERT_FALSE(expected.empty()) << int(byte);
        plates += byte == '%' || byte == 0xA4;
        ASSERT_FALSE(lever->getLinkedModelTiles().empty());
        for (const ModelTile* t : lever->getLinkedModelTiles())
            EXPECT_TRUE(expected.count(byteAt(t->getTileCoords()))) << int(byte) << " links " << int(byteAt(t->getTileCoords()));
        // Every target of the group is linked.
        const auto group = b.cellsWhere([&](const ModelTile* t) { return t->isLeverTarget() && expected.count(byteAt(t->getTileCoords())); });
        // The loop above shows that no link leaves the group; equal sizes then show that none is
        // missing.
        EXPECT_EQ(lever->getLinkedModelTiles().size(), group.size());
    }
    // Makes sure the loop came across at least one switch with '%' or 0xA4.
    EXPECT_GT(plates, 0);
    // The 'k' of the top ring is a wall; keys are hidden from its column on.
    EXPECT_EQ(b.state(7, 0), TILESTATE_WALL);
    // Takes the description of level 174 with its rows and swaps the objectives for four keys and
    // the door. More keys make it likelier that one hidden too far left would show up.
    LevelInfo twoKeys;
    populateLevelInfo(174, twoKeys, nullptr);
    twoKeys.objectives.clear();
    twoKeys.addObjective(COLLECT_ITEMS, 4, ITEM_KEY);
    twoKeys.addObjective(GOTO_DOOR, 1, 0);
    // Stores a copy under level 7, which the fixture removes again after the test.
    giveLevel(7, twoKeys);
    for (long seed : {1L, 2L, 3L}) {
        Board keys = campaign(7, seed);
        EXPECT_EQ(keys.cellsWithItem(ITEM_KEY).size(), 4u);
        // Column 7 is where the 'k' of the top ring stands, and a key in that very column is
        // allowed.
        for (PointInt k : keys.cellsWithItem(ITEM_KEY)) EXPECT_GE(k.x, 7);
    }
}

// --- text rows of a test's own --------------------------------------------------------------------

// A level description of eleven rows, owned by the description.
LevelInfo rowsLevel(const std::vector<std::string>& rows, int animals = 0) {
    // The text has to live as long as the description, so it goes into rows that the description
    // takes over below. Surplus rows are ignored and missing ones stay empty.
    auto owned = std::make_unique<MapRows>();
    for (size_t r = 0; r < rows.size() && r < owned->size(); ++r) (*owned)[r] = rows[r];
    LevelInfo info;
    info.takeRows(std::move(owned));
    info.animals = animals;
    // Asks for all bricks to stay, so that the rows are not opened up at random.
    info.walls = 1.f;
    // With the door as the only objective no key is asked for, and so none is hidden in the rows.
    info.addObjective(GOTO_DOOR, 1, 0);
    return info;
}

TEST_F(BoardTest, TextRowsInTheRingAndOutsideTheLegend) {
    // Two oddities in one layout, 9 wide: the start at (0, 5) in the ring and a 'g' at (5, 5).
    // Both must be reported in the log and still give a usable board.
    giveLevel(7, rowsLevel({"#########", "#e.....D#", "#.......#", "#.......#", "#.......#", "1....g..#",
                            "#.......#", "#.......#", "#.......#", "#.......#", "#########"}));
    engine::LogCapture log;
    Board b = campaign(7);
    // The '1' in the ring is a wall that is still the start.
    EXPECT_EQ(b.state(0, 5), TILESTATE_WALL);
    EXPECT_EQ(b.start(), PointInt(0, 5));
    EXPECT_TRUE(log.contains("INVALID TILEITEM IN OUTER WALL, SHOULD BE EMPTY!"));
    EXPECT_TRUE(log.contains("INVALID ITEMSTATE IN OUTER WALL, ERROR!"));
    // 'g' is outside the legend: floor.
    EXPECT_EQ(b.state(5, 5), TILESTATE_FLOOR);
    EXPECT_TRUE(log.contains("unknown char in tile in mapgenerator!"));
}

TEST_F(BoardTest, ARowOfAnotherLengthIsReadUpToTheWidth) {
    // Starts from eleven proper rows of nine characters and then spoils two: row 3 has four
    // characters, row 7 has eleven.
    std::vector<std::string> rows(11, "#.......#");
    rows[0] = rows[10] = "#########";
    rows[5] = "#1.....D#";
    rows[3] = "#..B";
    rows[7] = "#.......#xx";
    giveLevel(7, rowsLevel(rows));
    engine::LogCapture log;
    Board b = campaign(7);
    // One message for each of the two odd rows, and none for the others.
    EXPECT_EQ(log.count("ERROR IN MAP, LENGTH DOESNT MATCH"), 2u);
    // The width is that of the first row; the long row 7 does not stretch the board.
    EXPECT_EQ(b.w(), 9);
    // The last character the short row has is still used.
    EXPECT_EQ(b.state(3, 3), TILESTATE_BARREL);
    EXPECT_EQ(b.state(6, 3), TILESTATE_WALL);  // past the row's end
    // In the long row column 8 keeps its '#', and the two characters after it are dropped.
    EXPECT_EQ(b.state(8, 7), TILESTATE_WALL);
}

TEST_F(BoardTest, AStartRightOfColumnThreeLetsMonstersHideFromColumnTwo) {
    // Only the enclosed brick at (2, 2) can hide the monster; level 7 keeps
    // monsters right of column 7 unless the start stands right of column 3.
    for (int startColumn : {3, 4}) {
        // Begins as solid wall and opens single cells, so that the places where a monster could go
        // are known exactly.
        std::vector<std::string> rows(11, "###########");
        rows[2] = "##.########";
        rows[5] = "#eeeeeeeee#";
        // Puts the start into the open row 5, at column 3 or 4; nothing else differs between the
        // two boards.
        rows[5][static_cast<size_t>(startColumn)] = '1';
        rows[6] = "###.##D####";
        rows[8] = "###.#######";
        giveLevel(7, rowsLevel(rows, 1));
        Board b = campaign(7);
        // With the start at column 3 no brick lies far enough right, so the monster asked for is
        // left out and not put somewhere else. At column 4 it goes into (2, 2).
        EXPECT_EQ(b.monsters().size(), startColumn == 4 ? 1u : 0u) << startColumn;
    }
}

// --- world 6: portals and power sources ----------------------------------------------------------------

TEST_F(BoardTest, PortalAndPowerSourceTagsOfWorldSix) {
    // before is the tag passed in; portal and power are the tags expected back. The two may differ
    // for one cell: at (13, 3) of level 270 a portal gets 103 and a power source 107. At (24, 1)
    // of level 280 both keep the 101 passed in.
    const struct {
        int level, column, row, before, portal, power;
    } cases[] = {
        {270, 45, 3, 101, 151, 151}, {270, 13, 3, 101, 103, 107}, {270, 30, 7, 101, 107, 150},
        {260, 17, 5, 101, 117, 115}, {280, 24, 1, 101, 101, 101}, {280, 25, 1, 101, 102, 102},
        {284, 40, 1, 101, 102, 102}, {288, 9, 6, 101, 106, 106},  {283, 30, 2, 105, 101, 101},
        {290, 12, 1, 101, 112, 112}, {300, 33, 9, 101, 103, 103}, {300, 41, 1, 101, 104, 104},
        {300, 47, 1, 101, 104, 104}, {300, 47, 9, 108, 108, 108}, {250, 20, 3, 105, 105, 100},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CampaignMapGenerator::getMonsterPortalLinkedTag(c.level, c.column, c.row, c.before), c.portal)
            << c.level << " " << c.column << "," << c.row;
        // Level 250 passes 100 here, although its row gives 105 for the portal, so the two tags
        // are worked out from different starting values.
        EXPECT_EQ(CampaignMapGenerator::getMonsterPortalPowerSourceLinkedTag(c.level, c.column, c.row, c.level == 250 ? 100 : c.before), c.power)
            << c.level << " " << c.column << "," << c.row;
    }
    // On the board of level 270 every portal has its device and every 'm'
    // power source feeds a portal of its tag.
    Board b = campaign(270);
    const auto portals = b.cellsInState(TILESTATE_MONSTER_PORTAL);
    ASSERT_FALSE(portals.empty());
    // All tags that portals of the board carry, for the power sources to be matched against.
    std::set<int> portalTags;
    for (PointInt p : portals) portalTags.insert(b.at(p.x, p.y)->getLinkedTag());
    int devices = 0;
    for (ItemController* d : b.rules()->getItemControllers()) devices += dynamic_cast<MonsterPortal*>(d) != nullptr;
    EXPECT_EQ(devices, static_cast<int>(portals.size()));
    for (PointInt p : b.cellsInState(TILESTATE_POWER_SOURCE)) {
        const int tag = b.at(p.x, p.y)->getLinkedTag();
        // Tags below 100 are not portal tags, so power sources carrying one are left out.
        if (tag >= 100) {
            EXPECT_TRUE(portalTags.count(tag)) << p.x << "," << p.y << " tag " << tag;
        }
    }
}

// --- the editor-map form ----------------------------------------------------------------------------

TEST_F(BoardTest, EditorMapCellsOfACampaignLevel) {
    // A board of 9 x 7 whose cells each try one editor code. The map has separate layers for
    // tiles, extras, monsters and fences, all addressed by the same column and row.
    auto def = std::make_unique<MapDefinition>(9, 7);
    for (unsigned y = 0; y < 7; ++y)
        for (unsigned x = 0; x < 9; ++x)
            if (x == 0 || y == 0 || x == 8 || y == 6) def->tiles->setTile(x, y, TILESTATE_WALL);
    // Writes an editor code into the tile layer. The cast only makes it fit: many codes are not
    // the state they end up as, such as 34, which becomes a wall.
    auto code = [&](unsigned x, unsigned y, int c) { def->tiles->setTile(x, y, static_cast<TileState>(c)); };
    code(0, 3, 34);   // border: wall, minimum key column 0
    code(2, 1, 2);    // a box
    code(3, 1, 32);   // a key
    code(4, 1, 35);   // the start, right of column 3
    code(5, 1, 52);   // a power source
    // What an extras value means depends on its cell. Here, on a power source, 3 comes out as tag
    // 18; on the monster at (2, 5) the value 44 is passed on unchanged as its link tag.
    def->extras->setTile(5, 1, 3);
    code(6, 1, 40);   // a lever of group 1
    code(2, 3, 47);   // plates of groups 6 and 7
    code(3, 3, 48);
    code(4, 3, 14);   // plain spikes (tag 1 without an extras value)
    code(5, 3, 49);   // a switching pylon
    code(6, 3, TILESTATE_MONSTER_PORTAL);
    code(7, 5, TILESTATE_DOOR_CLOSED);
    def->monsters->setTile(2, 5, MONSTERTYPE_KNIGHT);
    def->extras->setTile(2, 5, 44);
    def->fences->setTile(4, 4, static_cast<TileState>(31));
    LevelInfo info;
    // From here on the description owns the map and def is empty, so every layer has to be filled
    // before this line.
    info.mapDefinition = std::move(def);
    info.readFromFile = true;
    info.walls = 1.f;
    // Asks for just as many keys as the map already shows, so that a surplus key added by the
    // generator would be noticed.
    info.addObjective(COLLECT_ITEMS, 1, ITEM_KEY);
    info.addObjective(GOTO_DOOR, 1, 0);
    giveLevel(7, info);

    engine::LogCapture log;
    Board b = campaign(7);
    ASSERT_EQ(b.w(), 9);
    ASSERT_EQ(b.h(), 7);
    EXPECT_EQ(b.state(0, 3), TILESTATE_WALL);
    // Code 34 at column 0 would allow keys from the ring onwards, which the generator reports.
    EXPECT_TRUE(log.contains("INVALID MIN KEY POSITION."));
    EXPECT_EQ(b.state(2, 1), TILESTATE_BRICK);
    EXPECT_EQ(b.item(2, 1), ITEM_EMPTY);  // its marker is gone
    EXPECT_EQ(b.item(3, 1), ITEM_KEY);
    EXPECT_EQ(b.cellsWithItem(ITEM_KEY).size(), 1u);  // the layout's key is the one asked for
    EXPECT_EQ(b.start(), PointInt(4, 1));
    EXPECT_EQ(b.state(5, 1), TILESTATE_POWER_SOURCE);
    EXPECT_EQ(b.at(5, 1)->getLinkedTag(), 18);
    // Code 40 stands for a lever that is already switched on.
    EXPECT_EQ(b.state(6, 1), TILESTATE_LEVER_ON);
    EXPECT_EQ(b.at(6, 1)->getLinkedTag(), 1);
    EXPECT_EQ(b.at(2, 3)->getLinkedTag(), 6);
    EXPECT_EQ(b.at(3, 3)->getLinkedTag(), 7);
    EXPECT_EQ(b.at(4, 3)->getLinkedTag(), 1);
    // The lever of group 1 switches the spikes of tag 1.
    ASSERT_EQ(b.at(6, 1)->getLinkedModelTiles().size(), 1u);
    EXPECT_EQ(b.at(6, 1)->getLinkedModelTiles()[0], b.at(4, 3));
    EXPECT_TRUE(b.at(4, 3)->hasSourceLinkedModelTiles());
    EXPECT_EQ(b.state(5, 3), TILESTATE_BEAM_PYLON);
    EXPECT_EQ(b.at(5, 3)->getLinkedTag(), 10);
    int pylons = 0;
    int robotPortals = 0;
    for (ItemController* d : b.rules()->getItemControllers()) {
        // Devices are told apart by class and then by setting, so a pylon with another beam or a
        // portal for other monsters would not be counted.
        if (auto* pylon = dynamic_cast<BeamPylon*>(d)) pylons += pylon->getBeamType() == BEAMTYPE_SWITCHING_FAST;
        if (auto* portal = dynamic_cast<MonsterPortal*>(d)) robotPortals += portal->getMonsterKind() == MONSTERTYPE_ROBOTRED;
    }
    EXPECT_EQ(pylons, 1);
    EXPECT_EQ(robotPortals, 1);
    ASSERT_EQ(b.monsters().size(), 1u);
    EXPECT_EQ(b.monsters()[0].position, PointInt(2, 5));
    EXPECT_EQ(b.monsters()[0].kind, MONSTERTYPE_KNIGHT);
    EXPECT_EQ(b.monsters()[0].linkTag, 44);
    // Fence code 31: the cell's lower and right sides, shared with the
    // neighbours below and to the right.
    EXPECT_NE(b.at(4, 4)->getFenceForDirectionOrNull(JOYSTICK_DOWN), nullptr);
    EXPECT_NE(b.at(4, 4)->getFenceForDirectionOrNull(JOYSTICK_RIGHT), nullptr);
    EXPECT_NE(b.at(4, 5)->getFenceForDirectionOrNull(JOYSTICK_UP), nullptr);
    EXPECT_NE(b.at(5, 4)->getFenceForDirectionOrNull(JOYSTICK_LEFT), nullptr);
}

// --- quests, challenges, the tutorial, missing files --------------------------------------------------------

TEST_F(BoardTest, QuestBoards) {
    // The three gifts lie on the open cells around the start at (1, 5), within the hero's first
    // step.
    Board robot = build(GAMETYPE_QUEST, 1, 30);
    EXPECT_EQ(robot.item(2, 5), ITEM_BOMBAMOUNT);
    EXPECT_EQ(robot.item(1, 4), ITEM_HEALTH);
    EXPECT_EQ(robot.item(1, 6), ITEM_SPEEDUP);
    // Guards the read of objectives()[0]; the boss comes first in the list.
    ASSERT_EQ(robot.objectives().size(), 3u);
    EXPECT_EQ(robot.objectives()[0].parameter, MONSTERTYPE_CYBORGBOSS);

    Board medieval = build(GAMETYPE_QUEST, 2, 20);
    bool king = false;
    for (const MonsterStartPos& m : medieval.monsters()) king = king || m.kind == MONSTERTYPE_KING;
    EXPECT_TRUE(king);
    // Fails only when there is neither a closed nor an open door; which of the two it is doesn't
    // matter here.
    EXPECT_FALSE(medieval.cellsInState(TILESTATE_DOOR_CLOSED).empty() && medieval.cellsInState(TILESTATE_DOOR_OPEN).empty());

    // A quest level without a map file still gets a board with a key and a
    // door.
    engine::LogCapture log;
    // The maps go up to 30, so 31 has none. The log is captured from just before, to hold the
    // message about it.
    Board missing = build(GAMETYPE_QUEST, 1, 31);
    EXPECT_TRUE(log.contains("COULD NOT READ QUEST MAPFILE"));
    // Stops before the cells are searched, as they can't be read without a map.
    ASSERT_NE(missing.map(), nullptr);
    EXPECT_EQ(missing.cellsInState(TILESTATE_DOOR_CLOSED).size(), 1u);
    EXPECT_EQ(missing.cellsWithItem(ITEM_KEY).size(), 1u);
    EXPECT_EQ(missing.start(), PointInt(1, 5));
    EXPECT_EQ(missing.keysAsked(), 1);
}

TEST_F(BoardTest, ACampaignLevelWithoutItsMapFileAsksForTheKeyAndTheDoor) {
    engine::LogCapture log;
    // Past the last regular level, 300. The board must still be one that can be won, with monsters
    // on it.
    Board b = campaign(305);
    EXPECT_EQ(b.w(), 35);
    // The order is checked too: first the key, then the door.
    ASSERT_EQ(b.objectives().size(), 2u);
    EXPECT_EQ(b.objectives()[0].type, COLLECT_ITEMS);
    EXPECT_EQ(b.objectives()[1].type, GOTO_DOOR);
    EXPECT_EQ(b.cellsWithItem(ITEM_KEY).size(), 1u);
    EXPECT_FALSE(b.monsters().empty());
}

TEST_F(BoardTest, ChallengeStagesFollowTheirRecipe) {
    for (int stage : {20001, 20002, 20004, 20006, 20007})
        for (long seed : {1L, 2L}) {
            SCOPED_TRACE(where(stage, seed));
            Board b = build(GAMETYPE_CHALLENGE, 0, stage, seed);
            ASSERT_EQ(b.w(), 20);
            ASSERT_EQ(b.h(), 11);
            // The door, in the last inner column, is open from the start, which fits the single
            // objective of reaching it and the absence of keys.
            EXPECT_EQ(b.state(18, 5), TILESTATE_DOOR_OPEN);
            EXPECT_TRUE(b.cellsInState(TILESTATE_DOOR_CLOSED).empty());
            EXPECT_TRUE(b.cellsInState(TILESTATE_LAVA).empty());
            EXPECT_TRUE(b.cellsWithItem(ITEM_KEY).empty());
            EXPECT_LE(b.monsters().size(), 5u);
            for (const MonsterStartPos& m : b.monsters()) {
                EXPECT_EQ(m.kind, MONSTERTYPE_PRESIDENT);
                // Keeps the monsters out of columns 1 to 4, where the hero begins.
                EXPECT_GT(m.position.x, 4);
            }
            // A larger start zone than in the campaign: it reaches to column 3, with two separate
            // cells at (1, 3) and (1, 7).
            for (PointInt p : {PointInt(1, 5), PointInt(2, 5), PointInt(3, 5), PointInt(3, 4), PointInt(3, 6),
                               PointInt(1, 3), PointInt(1, 7)})
                EXPECT_EQ(b.state(p.x, p.y), TILESTATE_FLOOR) << p.x << "," << p.y;
            ASSERT_EQ(b.objectives().size(), 1u);
            EXPECT_EQ(b.objectives()[0].type, GOTO_DOOR);
            // This stage alone adds slime, and must have barrels as well.
            if (stage == 20004) {
                EXPECT_EQ(b.cellsInState(TILESTATE_SLIME).size(), 2u);
                EXPECT_FALSE(b.cellsInState(TILESTATE_BARREL).empty());
            }
            // Holds for all stages; on one without barrels there is nothing to check.
            for (PointInt p : b.cellsInState(TILESTATE_BARREL)) EXPECT_GE(p.x, 5);
        }
}

TEST_F(BoardTest, TheTutorialBoard) {
    // The tutorial has the level number -1. It is won by killing one orc, with no door to reach.
    Board b = campaign(-1);
    EXPECT_EQ(b.w(), 13);
    EXPECT_EQ(b.h(), 11);
    ASSERT_EQ(b.objectives().size(), 1u);
    EXPECT_EQ(b.objectives()[0].type, KILL_MONSTERS);
    EXPECT_EQ(b.objectives()[0].amount, 1);
    EXPECT_EQ(b.objectives()[0].parameter, MONSTERTYPE_ORC);
}

// --- every level ------------------------------------------------------------------------------------

TEST_F(BoardTest, EveryLevelBuildsAPlayableBoard) {
    // A range of levels, both ends included, for one game type and quest.
    struct Kind {
        int type, quest, first, last;
    };
    // Together 300 + 5 + 12 + 30 + 30 = 377 boards, so this is by far the widest check, and it
    // looks only at rules that hold for all of them.
    const Kind kinds[] = {{GAMETYPE_CAMPAIGN, 0, 1, 300}, {GAMETYPE_CAMPAIGN, 0, 10001, 10005},
                          {GAMETYPE_CHALLENGE, 0, 20001, 20012}, {GAMETYPE_QUEST, 1, 1, 30}, {GAMETYPE_QUEST, 2, 1, 30}};
    for (const Kind& k : kinds)
        for (int level = k.first; level <= k.last; ++level) {
            SCOPED_TRACE(std::to_string(k.type) + "/" + std::to_string(k.quest) + "/" + std::to_string(level));
            engine::LogCapture log;
            // The level number doubles as the seed, which varies the random numbers from level to
            // level and still repeats them on the next run.
            Board b = build(k.type, k.quest, level, level);
            ASSERT_NE(b.map(), nullptr);
            // Goes through the lines one by one, so that a failure prints the message itself.
            for (const std::string& line : log.lines())
                EXPECT_EQ(line.find("Assert failed"), std::string::npos) << line;
            // Closed ring, one start inside it, no markers.
            for (int r = 0; r < b.h(); ++r)
                for (int c = 0; c < b.w(); ++c)
                    if (b.inRing(c, r)) {
                        // Beam pylons may be built into the ring; every other ring cell must be a
                        // wall.
                        EXPECT_TRUE(b.state(c, r) == TILESTATE_WALL || b.state(c, r) == TILESTATE_BEAM_PYLON) << c << "," << r;
                    }
            const PointInt start = b.start();
            EXPECT_FALSE(b.inRing(start.x, start.y));
            EXPECT_EQ(b.state(start.x, start.y), TILESTATE_FLOOR);
            EXPECT_TRUE(b.cellsWithItem(ITEM_RANDOM_PLACEHOLDER).empty());
            EXPECT_TRUE(b.cellsWithItem(ITEM_RANDOM_PLACEHOLDER2).empty());
            // Monsters stand on cells of the board that are not walls.
            for (const MonsterStartPos& m : b.monsters()) {
                // Asserted because Board::state() on the next line would dereference a null cell.
                ASSERT_NE(b.at(m.position.x, m.position.y), nullptr);
                EXPECT_NE(b.state(m.position.x, m.position.y), TILESTATE_WALL);
            }
            // Every device sits on a cell of its kind.
            for (ItemController* d : b.rules()->getItemControllers()) {
                const ModelTile* cell = d->getModelTile();
                // A device need not belong to a cell, and one without has no state to compare.
                if (!cell) continue;
                // Three separate checks, one per class; devices of other classes pass through
                // unexamined.
                if (dynamic_cast<MonsterPortal*>(d)) {
                    EXPECT_EQ(cell->getTileState(), TILESTATE_MONSTER_PORTAL);
                }
                if (dynamic_cast<SlimeSource*>(d)) {
                    EXPECT_EQ(cell->getTileState(), TILESTATE_SLIME_SOURCE);
                }
                if (dynamic_cast<BeamPylon*>(d)) {
                    EXPECT_EQ(cell->getTileState(), TILESTATE_BEAM_PYLON);
                }
            }
            EXPECT_FALSE(b.objectives().empty());
        }
}

// The other tests rely on this: a fixed seed is only worth something if it gives the same board
// each time.
TEST_F(BoardTest, SameSeedSameBoard) {
    // Flattens a board into one list of numbers, so that two boards can be compared with ==. Each
    // cell gives four values and each monster four, followed by the device count and the tile set.
    // Level 1, with 17 x 11 cells and 2 monsters, gives 748 + 8 + 2 = 758.
    auto snapshot = [](const Board& b) {
        std::vector<int> cells;
        for (int r = 0; r < b.h(); ++r)
            for (int c = 0; c < b.w(); ++c) {
                const ModelTile* t = b.at(c, r);
                cells.insert(cells.end(), {t->getTileState(), t->getTileItem(), t->getLinkedTag(), t->getMonsterTypeIfAny()});
            }
        for (const MonsterStartPos& m : b.monsters()) cells.insert(cells.end(), {m.position.x, m.position.y, m.kind, m.linkTag});
        cells.push_back(static_cast<int>(b.rules()->getItemControllers().size()));
        cells.push_back(b.model->getTileType());
        return cells;
    };
    const struct {
        int type, quest, level;
    } cases[] = {{4, 0, 1}, {4, 0, 35}, {4, 0, 174}, {4, 0, 199}, {4, 0, 270}, {5, 0, 20007}, {6, 1, 12}, {6, 2, 17}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        // Both boards are built in the same process, one after the other. They match only because
        // build() resets the shared state and seeds anew each time; otherwise the second would go
        // on from where the first left off.
        EXPECT_EQ(snapshot(build(c.type, c.quest, c.level, 77)), snapshot(build(c.type, c.quest, c.level, 77)));
    }
    // The counter-check: another seed must change something the snapshot sees, or the equality
    // above would prove nothing.
    EXPECT_NE(snapshot(campaign(35, 77)), snapshot(campaign(35, 78)));
}

}  // namespace
}  // namespace campaigntest
