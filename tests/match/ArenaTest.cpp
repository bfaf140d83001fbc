/*
 * Checks how match arenas come about: the numbered fixed layouts, the random filling with blocks
 * and items, the schedule of closing walls, and the arenas read from editor JSON. Most tests seed
 * the global random generator with srand48, let MapGenerator::initMap fill a GameModel and read
 * the cells back. The editor tests also run the two stages apart: MapFileReader turns text into a
 * LevelInfo with a MapDefinition, then MapEditorHelper puts that definition into an existing map.
 * Seeding has to come before generation for a run to be repeatable. The random generator, the file
 * search paths and the PlayerData activity flag are process-wide state that tests change.
 */
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>

#include "campaign/LevelInfo.h"
#include "campaign/MapEditorHelper.h"
#include "campaign/MapFileReader.h"
#include "engine/Log.h"
#include "match/MapGenerator.h"
#include "monsters/FenceModel.h"
#include "tests/match/MatchFixture.h"

namespace matchtest {
namespace {

// Adds short readers for cell state and item to the common match fixture, so that expectations can
// name a cell by column and row.
class ArenaTest : public MatchTest {
protected:
    // An offline round, which needs no multiplayer controller. The caller owns the model and still
    // has to run initMap to get the layout it wants to test.
    std::unique_ptr<GameModel> training() {
        return std::make_unique<GameModel>(GAMEMODE_SINGLEPLAYER, GAMETYPE_TRAINING, BATTLETYPE_CLASSIC, 0, 1);
    }
    // The result of the lookup is dereferenced unchecked, so x and y must lie inside the map. That
    // is why tests assert the map size before they loop over literal bounds.
    static int state(GameModel& m, int x, int y) { return m.getTileForCoordinatesOrNULL(x, y)->getTileState(); }
    static int item(GameModel& m, int x, int y) { return m.getTileForCoordinatesOrNULL(x, y)->getTileItem(); }
};

TEST_F(ArenaTest, EveryFixedLayout) {
    struct Layout {
        int number;
        // Index 0 belongs to slot 1, because start positions are numbered from 1 in the map.
        PointInt starts[4];
        // Cells whose item does not depend on the seed. They are compared exactly and are exempt
        // from the check against the randomly seeded items.
        std::vector<std::pair<PointInt, int>> fixedItems;
        std::vector<PointInt> pylons;  // 'X' cells
        std::vector<PointInt> water;   // 'S' cells after generation
    };
    // An empty list only means that nothing extra is compared for that layout. Coordinates are
    // column first, then row, on a grid of 13 by 11, so {11, 9} is the inner corner at the lower
    // right.
    const std::vector<Layout> layouts = {
        {1, {{1, 1}, {11, 9}, {1, 9}, {11, 1}}, {}, {}, {}},
        {2, {{3, 1}, {9, 9}, {3, 9}, {9, 1}}, {}, {}, {}},
        {3, {{3, 5}, {9, 5}, {6, 3}, {6, 7}}, {}, {}, {}},
        {4, {{1, 1}, {11, 9}, {1, 9}, {11, 1}}, {{{6, 5}, ITEM_IMMORTAL}}, {}, {}},
        {5, {{3, 1}, {9, 9}, {3, 9}, {9, 1}}, {{{6, 5}, ITEM_COINS30}}, {}, {}},
        {6, {{6, 1}, {6, 9}, {1, 5}, {11, 5}}, {}, {}, {{5, 3}, {7, 3}, {5, 7}, {7, 7}}},
        {7, {{5, 4}, {7, 6}, {5, 6}, {7, 4}}, {{{2, 1}, 12}, {{10, 1}, 12}, {{2, 9}, 12}, {{10, 9}, 12}}, {}, {}},
        {8, {{1, 1}, {11, 9}, {11, 1}, {1, 9}}, {{{2, 1}, 10}, {{10, 1}, 10}, {{2, 9}, 10}, {{10, 9}, 10}}, {}, {}},
        {9, {{6, 1}, {6, 9}, {1, 5}, {11, 5}}, {}, {}, {}},
        {10, {{1, 1}, {11, 9}, {1, 9}, {11, 1}}, {}, {{6, 3}, {2, 5}, {10, 5}, {6, 7}}, {{4, 4}, {6, 5}, {8, 6}}},
        {11, {{1, 1}, {11, 9}, {1, 9}, {11, 1}}, {}, {{2, 4}, {10, 6}}, {{6, 2}, {4, 4}, {8, 6}, {6, 8}}},
        {12, {{1, 1}, {11, 9}, {1, 9}, {11, 1}}, {}, {}, {{4, 2}, {6, 3}, {2, 4}, {6, 5}, {10, 6}, {8, 8}}},
    };
    // Raw item numbers that random filling may put under a brick. They are the same numbers that
    // ItemSeedingBuckets counts: 0 to 3, 19, the specials 7 to 10 and the curses 21 to 27.
    const std::set<int> seeded = {0, 1, 2, 3, 7, 8, 9, 10, 19, 21, 22, 23, 24, 25, 26, 27};
    // Several seeds change the random cells, while starts, fixed items, pylons and water have to
    // stay where the table puts them.
    for (unsigned seed : {1u, 2u, 3u}) {
        for (const Layout& layout : layouts) {
            // Reseeding for each layout keeps a result independent of how many random draws the
            // earlier layouts used up.
            srand48(seed);
            auto model = training();
            // The return value is the number of the layout really built. A layout that cannot be
            // built comes back as 1, so for numbers above 1 equality also proves that no fallback
            // took place.
            ASSERT_EQ(MapGenerator::initMap(model.get(), 4, layout.number, GAMEMODE_SINGLEPLAYER, GAMETYPE_TRAINING),
                      layout.number);
            SapperMap* map = model->getMap();
            // The loops below use 13 and 11 as literals, so a different size has to end the test
            // before a cell outside the map is read.
            ASSERT_EQ(map->getWidth(), 13u);
            ASSERT_EQ(map->getHeight(), 11u);
            for (int x = 0; x < 13; ++x) {
                EXPECT_EQ(state(*model, x, 0), TILESTATE_WALL);
                EXPECT_EQ(state(*model, x, 10), TILESTATE_WALL);
            }
            for (int slot = 1; slot <= 4; ++slot) {
                const auto start = map->getStartPosition(slot);
                ASSERT_TRUE(start.has_value()) << layout.number;
                EXPECT_EQ(*start, layout.starts[slot - 1]) << layout.number << " slot " << slot;
                EXPECT_EQ(state(*model, start->x, start->y), TILESTATE_FLOOR) << layout.number;
            }
            // Lookups with operator[] further down are guarded by count(), so the map does not
            // grow while cells are compared.
            std::map<PointInt, int> fixed(layout.fixedItems.begin(), layout.fixedItems.end());
            for (int y = 0; y < 11; ++y)
                for (int x = 0; x < 13; ++x) {
                    const int s = state(*model, x, y);
                    EXPECT_NE(s, TILESTATE_TRAPDOOR_OPEN);
                    // The order of the cases matters. Item 12 in layout 7 is not in the seeded
                    // set, so a fixed cell must be recognised before the brick rule is applied. A
                    // loot crate has no item of its own in the cell.
                    if (fixed.count(PointInt(x, y))) EXPECT_EQ(item(*model, x, y), fixed[PointInt(x, y)]) << layout.number;
                    else if (s == TILESTATE_BRICK) EXPECT_TRUE(seeded.count(item(*model, x, y))) << layout.number;
                    else if (s == TILESTATE_LOOT_CRATE) { EXPECT_EQ(item(*model, x, y), ITEM_EMPTY); }
                }
            for (const PointInt& p : layout.pylons) EXPECT_EQ(state(*model, p.x, p.y), TILESTATE_BEAM_PYLON) << layout.number;
            for (const PointInt& p : layout.water) EXPECT_EQ(state(*model, p.x, p.y), TILESTATE_WATER) << layout.number;
        }
    }
}

// Counts cell states over 40 seeds and compares the shares with the intended odds. Crates count as
// blocks, so one block in eight is a crate, which is 5/6 * 1/8, or about 10 % of the random cells.
TEST_F(ArenaTest, RandomCellsAreBlocksFiveTimesInSixAndCratesOneInEight) {
    int blocks = 0, floors = 0, crates = 0;
    for (unsigned seed = 0; seed < 40; ++seed) {
        srand48(seed);
        auto model = training();
        MapGenerator::initMap(model.get(), 4, 1, GAMEMODE_SINGLEPLAYER, GAMETYPE_TRAINING);
        // Layout 1's random cells: every inner cell that is not a pillar,
        // a start cell or one of the eight '.' cells next to the starts.
        const std::set<PointInt> fixedFloor = {{1, 1}, {2, 1}, {1, 2}, {11, 1}, {10, 1}, {11, 2},
                                               {1, 9}, {2, 9}, {1, 8}, {11, 9}, {10, 9}, {11, 8}};
        for (int y = 1; y < 10; ++y)
            for (int x = 1; x < 12; ++x) {
                // Skips cells that are not random. Of the 99 inner cells, 20 are pillars with both
                // coordinates even and 12 are kept as floor, which leaves 67 random cells for each
                // seed.
                if ((x % 2 == 0 && y % 2 == 0) || fixedFloor.count(PointInt(x, y))) continue;
                const int s = state(*model, x, y);
                // A plain brick adds to blocks alone, while the crate case below adds to both
                // counters. Without that the crate share would be measured against bricks only.
                if (s == TILESTATE_BRICK) ++blocks;
                else if (s == TILESTATE_LOOT_CRATE) ++crates, ++blocks;
                else if (s == TILESTATE_FLOOR) ++floors;
                else ADD_FAILURE() << "state " << s;
            }
    }
    // With 40 seeds this is 40 * 67 = 2680 cells. The spread of the block share is then about
    // 0.007, so the tolerance of 0.03 leaves room for chance but not for other odds such as 3/4.
    const double total = blocks + floors;
    EXPECT_NEAR(blocks / total, 5.0 / 6.0, 0.03);
    EXPECT_NEAR(static_cast<double>(crates) / blocks, 1.0 / 8.0, 0.03);

    // No crates outside arcade rules (the tutorial).
    GameModel tutorial(GAMEMODE_SINGLEPLAYER, GAMETYPE_QUICKMATCH, 0, 0, -1);
    // The constructor has already built the tutorial arena, so no initMap call comes before these
    // reads.
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 13; ++x) EXPECT_NE(state(tutorial, x, y), TILESTATE_LOOT_CRATE);
}

// Draws many items and compares their frequencies with a table of shares. The shares add up to 20
// + 30 + 30 + 20 + 10 + 10 + 14 = 134, which is the divisor used below.
TEST_F(ArenaTest, ItemSeedingBuckets) {
    srand48(77);
    std::map<int, int> counts;
    // A thousand draws for each share, so item 1 with 30 shares is expected about 30000 times. The
    // tolerance of 0.006 allows about 800 draws either way.
    constexpr int N = 134000;
    for (int i = 0; i < N; ++i) {
        // Starts from a value outside the table. If the call left the item unset, -1 would become
        // a bucket of its own and the size check would fail.
        int item = -1;
        MapGenerator::randomizeTileItemToTile(item, true);
        // Related items are folded into their lowest number, because the table gives one share for
        // the whole group and not for its members.
        if (item >= 21 && item <= 27) item = 21;  // curses
        if (item >= 7 && item <= 10) item = 7;    // specials
        ++counts[item];
    }
    const std::map<int, int> expected = {{0, 20}, {1, 30}, {2, 30}, {3, 20}, {19, 10}, {21, 10}, {7, 14}};
    // Reading counts[bucket] adds a missing bucket with count 0. Its share then fails the
    // comparison, since even the smallest expected share, 10/134, is far above the tolerance.
    for (const auto& [bucket, share] : expected)
        EXPECT_NEAR(counts[bucket] / static_cast<double>(N), share / 134.0, 0.006) << bucket;
    // The loop above looks only at expected buckets. This line catches an item that was drawn but
    // is not in the table.
    EXPECT_EQ(counts.size(), expected.size());

    // Without specials nothing above 119 is drawn.
    for (int i = 0; i < 2000; ++i) {
        // Leaving out the 14 shares of the specials takes the 134 shares down to 120, which are
        // the draws 0 to 119.
        int item = -1;
        MapGenerator::randomizeTileItemToTile(item, false);
        EXPECT_FALSE(item >= 7 && item <= 10);
    }
}

// The starts of layout 3 stand in the middle of the arena among random blocks, so the generator
// has to open a way out for them. The seeds vary which cells would otherwise be blocked.
TEST_F(ArenaTest, LayoutThreeClearsAroundItsStarts) {
    for (unsigned seed = 0; seed < 10; ++seed) {
        srand48(seed);
        auto model = training();
        MapGenerator::initMap(model.get(), 4, 3, GAMEMODE_SINGLEPLAYER, GAMETYPE_TRAINING);
        // Besides the four starts, the inward neighbours (4, 5) and (8, 5) have to be open for
        // each seed.
        for (const PointInt p : {PointInt{3, 5}, {4, 5}, {9, 5}, {8, 5}, {6, 3}, {6, 7}})
            EXPECT_EQ(state(*model, p.x, p.y), TILESTATE_FLOOR) << p.x << "," << p.y;
        // Which of the two sides gets opened may differ from seed to seed, so only one of the pair
        // is required. The next two checks work alike.
        EXPECT_TRUE(state(*model, 3, 4) == TILESTATE_FLOOR || state(*model, 3, 6) == TILESTATE_FLOOR);
        EXPECT_TRUE(state(*model, 9, 4) == TILESTATE_FLOOR || state(*model, 9, 6) == TILESTATE_FLOOR);
        EXPECT_TRUE(state(*model, 5, 3) == TILESTATE_FLOOR || state(*model, 7, 3) == TILESTATE_FLOOR);
        // Pillars stay, even where a clearing lands on one.
        for (int y = 2; y < 10; y += 2)
            for (int x = 2; x < 12; x += 2) EXPECT_EQ(state(*model, x, y), TILESTATE_WALL);
    }
}

// The tutorial model builds its own arena on construction. This test sets no seed, so what it
// expects has to hold for whatever random state it meets.
TEST_F(ArenaTest, TutorialArena) {
    GameModel tutorial(GAMEMODE_SINGLEPLAYER, GAMETYPE_QUICKMATCH, 0, 0, -1);
    SapperMap* map = tutorial.getMap();
    EXPECT_EQ(*map->getStartPosition(1), PointInt(1, 1));
    EXPECT_EQ(*map->getStartPosition(2), PointInt(11, 1));
    EXPECT_EQ(item(tutorial, 1, 1), ITEM_EMPTY);  // the start items are taken off
    // Row 1 carries prepared bricks between the two starts. The one at (5, 1) must hold a bomb
    // amount item, independent of random seeding.
    EXPECT_EQ(state(tutorial, 5, 1), TILESTATE_BRICK);
    EXPECT_EQ(item(tutorial, 5, 1), ITEM_BOMBAMOUNT);
    EXPECT_EQ(state(tutorial, 4, 1), TILESTATE_BRICK);
    // No curses or specials may turn up here, so the permitted items are narrower than those of a
    // normal arena.
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 13; ++x) {
            const int i = item(tutorial, x, y);
            EXPECT_TRUE(i == 0 || i == 1 || i == 2 || i == 3 || i == 19) << x << "," << y;
        }
    // Asserted, because the next lines index the second character. It has to be the bot, standing
    // on the start of slot 2.
    ASSERT_EQ(tutorial.getModelCharacters().size(), 2u);
    EXPECT_EQ(tutorial.getModelCharacters()[1]->mPlayerType, PLAYERTYPE_BOT);
    EXPECT_EQ(tutorial.getModelCharacters()[1]->getPosInt(), PointInt(11, 1));
}

// The inner cells close along two spirals that start in opposite corners and take one step per
// interval. A cell on step i closes at 60 + i * interval seconds; a negative time marks a cell
// that does not close.
TEST_F(ArenaTest, ClosingScheduleSpiralsInFromTwoCorners) {
    struct Case {
        unsigned w, h;
        float interval;
        // Inner cells without the centre: 11 * 9 - 1 = 98 for the smaller map and 13 * 11 - 1 =
        // 142 for the larger.
        int cells;
    };
    for (const Case c : {Case{13, 11, 1.0f, 98}, Case{15, 13, 0.43f, 142}}) {
        GameModel model(GAMEMODE_SINGLEPLAYER, GAMETYPE_TRAINING, 0, 0, 1);
        std::vector<std::string> rows(c.h, std::string(c.w, '.'));
        // The map is open floor right up to its rim, so the expected gaps at rim and centre come
        // from the position of a cell and not from walls standing there.
        makeMap(model, rows);
        MapGenerator::calculateAndSetIndestructibleTilesToBeUsedWhenTimeIsAboutToEnd(model.getMap(), 1);
        std::map<int, int> perStep;
        int set = 0;
        for (unsigned y = 0; y < c.h; ++y)
            for (unsigned x = 0; x < c.w; ++x) {
                const float t = cell(model, static_cast<int>(x), static_cast<int>(y))->mClosingWallTime;
                const bool inner = x > 0 && y > 0 && x + 1 < c.w && y + 1 < c.h;
                // Odd sizes have a single middle cell. For 13 by 11, integer division gives (6,
                // 5).
                const bool centre = x == c.w / 2 && y == c.h / 2;
                EXPECT_EQ(t >= 0.f, inner && !centre) << x << "," << y;
                if (t < 0.f) continue;
                ++set;
                // Turns a closing time back into its step number. Rounding is needed because
                // multiples of 0.43 are not exact as floats: a quotient of 2.9999 has to count as
                // step 3 and not as 2.
                ++perStep[static_cast<int>(std::lround((t - 60.f) / c.interval))];
            }
        EXPECT_EQ(set, c.cells);
        // Step i of both spirals closes at the same time.
        for (const auto& [stepNo, count] : perStep) EXPECT_EQ(count, 2) << stepNo;
        // These four cells pin down where the spirals begin and which way the first one turns. The
        // counts above would also hold for a mirrored path.
        EXPECT_FLOAT_EQ(cell(model, 1, 1)->mClosingWallTime, 60.f);
        EXPECT_FLOAT_EQ(cell(model, 2, 1)->mClosingWallTime, 60.f + c.interval);
        EXPECT_FLOAT_EQ(cell(model, c.w - 2, c.h - 2)->mClosingWallTime, 60.f);
        // The first spiral runs along row 1 and then down. In a width of 13 it reaches (11, 1) on
        // step 10 and (11, 2) on step 11, which is w - 2, so that cell closes at 71 seconds.
        EXPECT_FLOAT_EQ(cell(model, c.w - 2, 2)->mClosingWallTime, 60.f + c.interval * static_cast<float>(c.w - 2));
    }
}

// The walls close only in an online classic round. A territory round and an offline round must
// leave the schedule unset.
TEST_F(ArenaTest, ClosingScheduleOnlyForOnlineRoundsWithoutRespawn) {
    struct Case {
        int mode, battle;
        bool closes;
    };
    for (const Case c : {Case{GAMEMODE_MULTIPLAYER, BATTLETYPE_CLASSIC, true}, Case{GAMEMODE_MULTIPLAYER, BATTLETYPE_TERRITORY, false},
                         Case{GAMEMODE_SINGLEPLAYER, BATTLETYPE_CLASSIC, false}}) {
        // Declared before the model that points to it, so it is destroyed after the model.
        FakeController controller;
        GameModel model(c.mode, GAMETYPE_TRAINING, c.battle, 0, 1);
        if (c.mode == GAMEMODE_MULTIPLAYER) model.setMultiplayController(&controller);
        MapGenerator::initMap(&model, 4, 1, c.mode, GAMETYPE_TRAINING);
        // Cell (1, 1) is the first step of a spiral. If a schedule exists at all, this cell has a
        // time, so one cell is enough to tell.
        EXPECT_EQ(cell(model, 1, 1)->mClosingWallTime >= 0.f, c.closes) << c.mode << "/" << c.battle;
    }
}

// Loads the three editor arenas for a full online round. It checks their size, eight distinct
// usable starts, the walls at top and bottom, and that the closing schedule is made for them too.
TEST_F(ArenaTest, EditorArenasForEightPlayers) {
    const std::map<int, std::pair<unsigned, unsigned>> sizes = {{200, {15, 13}}, {201, {17, 13}}, {202, {17, 15}}};
    for (const auto& [number, size] : sizes) {
        srand48(5);
        FakeController controller;
        controller.maxPlayers = 8;
        GameModel model(GAMEMODE_MULTIPLAYER, GAMETYPE_QUICKMATCH, BATTLETYPE_CLASSIC, 0, -1);
        model.setMultiplayController(&controller);
        // Capturing has to begin before initMap, because an item name that the reader does not
        // know is reported only as an "Assert failed" line in the log.
        engine::LogCapture log;
        ASSERT_EQ(MapGenerator::initMap(&model, 8, number, GAMEMODE_MULTIPLAYER, GAMETYPE_QUICKMATCH), number);
        EXPECT_FALSE(log.contains("Assert failed")) << number;
        SapperMap* map = model.getMap();
        ASSERT_EQ(map->getWidth(), size.first);
        ASSERT_EQ(map->getHeight(), size.second);
        std::set<PointInt> starts;
        for (int slot = 1; slot <= 8; ++slot) {
            const auto start = map->getStartPosition(slot);
            ASSERT_TRUE(start.has_value()) << number << " slot " << slot;
            // Collecting the positions in a set makes two slots on the same cell visible: the size
            // would then be below 8.
            starts.insert(*start);
            EXPECT_EQ(state(model, start->x, start->y), TILESTATE_FLOOR);
            // While the editor data is put into the map, a start is marked by an item number.
            // Generation has to take that marker off again, or it would lie there as an item.
            EXPECT_EQ(item(model, start->x, start->y), ITEM_EMPTY);
            // Room to step away from the first bomb.
            int free = 0;
            for (int d : {JOYSTICK_UP, JOYSTICK_DOWN, JOYSTICK_LEFT, JOYSTICK_RIGHT}) {
                const PointInt p(start->x + getDeltaIntFromDir(d).x, start->y + getDeltaIntFromDir(d).y);
                if (state(model, p.x, p.y) == TILESTATE_FLOOR) ++free;
            }
            EXPECT_GE(free, 2) << number << " slot " << slot;
        }
        EXPECT_EQ(starts.size(), 8u);
        for (unsigned x = 0; x < size.first; ++x) {
            EXPECT_EQ(state(model, static_cast<int>(x), 0), TILESTATE_WALL);
            EXPECT_EQ(state(model, static_cast<int>(x), static_cast<int>(size.second) - 1), TILESTATE_WALL);
        }
        EXPECT_GE(cell(model, 1, 1)->mClosingWallTime, 60.f);
    }
    // Arena 202's fences stand between two cells each, and its centre holds a throw item.
    FakeController controller;
    GameModel model(GAMEMODE_MULTIPLAYER, GAMETYPE_QUICKMATCH, BATTLETYPE_CLASSIC, 0, -1);
    model.setMultiplayController(&controller);
    MapGenerator::initMap(&model, 8, 202, GAMEMODE_MULTIPLAYER, GAMETYPE_QUICKMATCH);
    EXPECT_NE(cell(model, 6, 7)->getFenceForDirectionOrNull(JOYSTICK_RIGHT), nullptr);
    // Both cells must return the same fence object, each for its own side. Two separate fences
    // would let one side change without the other.
    EXPECT_EQ(cell(model, 6, 7)->getFenceForDirectionOrNull(JOYSTICK_RIGHT),
              cell(model, 7, 7)->getFenceForDirectionOrNull(JOYSTICK_LEFT));
    // The centre of a 17 by 15 arena is (8, 7).
    EXPECT_EQ(item(model, 8, 7), ITEM_SPECIAL_THROW);
}

// Reads the arena definition on its own to learn which cells are random boxes, because a finished
// model no longer tells an empty random cell from plain floor. These cells must stay empty as
// often as the random cells of layout 1, one time in six.
TEST_F(ArenaTest, EditorArenaBoxesAreFilledLikeRandomCells) {
    LevelInfo info;
    ASSERT_TRUE(MapFileReader::readFileFromEditorJsonMultiplayer("multiplayer200", info));
    const MapDefinition* def = info.mapDefinition.get();
    int maybe = 0, floors = 0;
    for (unsigned seed = 0; seed < 30; ++seed) {
        srand48(seed);
        GameModel model(GAMEMODE_SINGLEPLAYER, GAMETYPE_QUICKMATCH, BATTLETYPE_CLASSIC, 0, -1);
        MapGenerator::initMap(&model, 8, 200, GAMEMODE_SINGLEPLAYER, GAMETYPE_QUICKMATCH);
        for (unsigned y = 0; y < def->tiles->getHeight(); ++y)
            for (unsigned x = 0; x < def->tiles->getWidth(); ++x) {
                // The code 28 in the tile layer marks the cells that may become either floor or
                // brick. Other cells are fixed and would distort the share.
                if (def->tiles->getTile(x, y) != 28) continue;
                ++maybe;
                const int s = state(model, static_cast<int>(x), static_cast<int>(y));
                if (s == TILESTATE_FLOOR) ++floors;
                else EXPECT_EQ(s, TILESTATE_BRICK);
            }
    }
    EXPECT_NEAR(static_cast<double>(floors) / maybe, 1.0 / 6.0, 0.03);
}

// Covers three ways in which an arena file cannot be used: 200 does not exist, 201 has a width of
// 300 and no layers, and 202 is not JSON. A layout number that builds nothing ends in the same
// fallback with another message.
TEST_F(ArenaTest, MissingOrMalformedEditorArenaFallsBackToLayoutOne) {
    // A writable array and not a string literal, because mkdtemp replaces the X characters in
    // place.
    char dir[] = "/tmp/arena-maps-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string folder = std::string(dir) + "/mapfilesmultiplayer";
    ASSERT_EQ(system(("mkdir -p " + folder).c_str()), 0);
    // The temporary stream is destroyed at the end of the statement. That closes the file, so its
    // content is on disk before initMap reads it.
    std::ofstream(folder + "/multiplayer201.json") << R"({"width": 300, "height": 11, "layers": []})";
    std::ofstream(folder + "/multiplayer202.json") << "not json at all";
    // Pointing the search at the temporary folder hides the real arena files. Without this, number
    // 200 would be found and the missing case would not be tested.
    engine::FileUtils::getInstance()->setSearchPaths({dir});
    for (int number : {200, 201, 202}) {
        auto model = training();
        engine::LogCapture log;
        // Six players are asked for, yet the result is layout 1 with its four starts. Callers have
        // to go by the returned number and not by the one they passed.
        EXPECT_EQ(MapGenerator::initMap(model.get(), 6, number, GAMEMODE_SINGLEPLAYER, GAMETYPE_TRAINING), 1);
        EXPECT_TRUE(log.contains("READING MAP FILE FAILED, WOT??? multiplayer" + std::to_string(number)));
        EXPECT_TRUE(log.contains("layout 1 is used"));
        EXPECT_EQ(model->getMapType_FOR_DEBUG(), 1);
        EXPECT_EQ(model->getMap()->getWidth(), 13u);
        EXPECT_TRUE(model->getMap()->getStartPosition(4).has_value());
    }
    engine::LogCapture log;
    auto model = training();
    EXPECT_EQ(MapGenerator::initMap(model.get(), 4, 57, GAMEMODE_SINGLEPLAYER, GAMETYPE_TRAINING), 1);
    EXPECT_TRUE(log.contains("Layout 57 builds no arena"));
    system(("rm -rf " + std::string(dir)).c_str());
}

// Follows one small document through both stages. A cell number is the tileset's firstgid plus the
// local id, so 2 means local id 1, "brickforced", and 10 is the first entry of the powerups set.
// The meaning comes from the image name without folder and extension.
TEST_F(ArenaTest, EditorMapCodes) {
    // A 6 x 5 arena: a wall border with a tower mark and a box on it, nine
    // starts, a forced and a maybe box, and a fence on both sides of a cell.
    const std::string json = R"({
      "width": 6, "height": 5,
      "tilesets": [{"firstgid": 1, "name": "tiles", "tiles": {
          "0": {"image": "a/stone.png"}, "1": {"image": "b/brickforced.png"}, "2": {"image": "brickmaybe.png"},
          "3": {"image": "playerstart1.png"}, "4": {"image": "tornimatala.png"}, "5": {"image": "fence_both.png"},
          "6": {"image": "unknownpicture.png"}}},
        {"firstgid": 10, "name": "powerups", "tiles": {"0": {"image": "bombpower.png"}, "1": {"image": "nonsense.png"}}}],
      "layers": [
        {"name": "ground", "data": [9, 9]},
        {"name": "tiles", "properties": {"wallsAmountPercentage": 0.3}, "data": [
          1, 5, 1, 2, 1, 1,
          1, 4, 4, 4, 4, 1,
          1, 4, 4, 4, 4, 1,
          1, 2, 3, 4, 10, 7,
          1, 1, 1, 1, 1, 1]},
        {"name": "fences", "data": [0, 0, 0, 0, 0, 0, 0, 6, "x", 0, 0, 0]}]})";
    LevelInfo info;
    engine::LogCapture log;
    ASSERT_TRUE(MapFileReader::readEditorJsonTextMultiplayer(json, info));
    EXPECT_FLOAT_EQ(info.walls, 0.3f);
    MapDefinition* def = info.mapDefinition.get();
    // A tower mark is split in two: its own code goes to the extras layer, and the cell beneath
    // becomes a wall in the tile layer.
    EXPECT_EQ(def->extras->getTile(1, 0), 80002);
    EXPECT_EQ(def->tiles->getTile(1, 0), TILESTATE_WALL);
    EXPECT_EQ(def->items->getTile(4, 3), ITEM_BOMBPOWER);
    // No cell uses the number of the "nonsense" picture, 11, so this message comes from reading
    // the tileset and not from placing cells.
    EXPECT_TRUE(log.contains("Assert failed: UNKNOWN ITEM"));  // "nonsense" is not an item name

    GameModel model(GAMEMODE_SINGLEPLAYER, GAMETYPE_TRAINING, 0, 0, 1);
    // The helper fills a map that has to exist already, so it is made here with the document's 6
    // by 5 size.
    model.setMap(new SapperMap(6, 5));
    auto helper = MapEditorHelper::populateMapFromMapEditorFileMultiplayer(&model, def);
    ASSERT_NE(helper, nullptr);
    // The count includes surplus starts, while the list stops at eight. That is how the ninth
    // start can be reported without being given a slot.
    EXPECT_EQ(helper->mStartCount, 9);
    ASSERT_EQ(helper->mStarts.size(), 8u);
    // The start for slot n carries item 28 + n while the map is being filled, so the eighth has
    // 36.
    EXPECT_EQ(helper->mStarts[0]->getTileItem(), 29);
    EXPECT_EQ(helper->mStarts[7]->getTileItem(), 36);
    EXPECT_EQ(cell(model, 3, 3)->getTileItem(), 29);  // the ninth start
    EXPECT_TRUE(log.contains("INVALID AMOUNT OF STARTING POSITIONS IN THIS MAP!"));
    EXPECT_EQ(cell(model, 3, 0)->getTileState(), TILESTATE_BRICK);  // a forced box on the border: no placeholder
    EXPECT_EQ(cell(model, 3, 0)->getTileItem(), ITEM_EMPTY);
    // A forced box inside the arena gets a placeholder to be replaced by a random item later. The
    // maybe box beside it at (2, 3) stays without one.
    EXPECT_EQ(cell(model, 1, 3)->getTileItem(), ITEM_RANDOM_PLACEHOLDER);
    EXPECT_EQ(cell(model, 2, 3)->getTileItem(), ITEM_EMPTY);
    EXPECT_EQ(cell(model, 4, 3)->getTileItem(), ITEM_BOMBPOWER);
    EXPECT_EQ(helper->mBoxes.size(), 3u);
    ModelTile* fenced = cell(model, 1, 1);
    // Entry 7 of the fence layer is column 1 in row 1, since 7 = 1 * 6 + 1. The picture for both
    // sides makes a fence below and one to the right, each shared with the neighbouring cell.
    EXPECT_NE(fenced->getFenceForDirectionOrNull(JOYSTICK_DOWN), nullptr);
    EXPECT_EQ(fenced->getFenceForDirectionOrNull(JOYSTICK_DOWN), cell(model, 1, 2)->getFenceForDirectionOrNull(JOYSTICK_UP));
    EXPECT_EQ(fenced->getFenceForDirectionOrNull(JOYSTICK_RIGHT), cell(model, 2, 1)->getFenceForDirectionOrNull(JOYSTICK_LEFT));
    EXPECT_EQ(fenced->getFenceForDirectionOrNull(JOYSTICK_RIGHT)->getFenceType(), 2);
    // Bad entries are logged and skipped over, so the rest of the document still takes effect: the
    // unknown picture at (5, 3) and the text "x" in the fence layer.
    EXPECT_TRUE(log.contains("UNKNOWN GID IN TILELAYER!"));
    EXPECT_TRUE(log.contains("no valid tile number"));
}

// On the border only codes that are themselves cell states are kept, and others turn into walls.
// Inside, the same codes keep their usual meaning, which shows that the position decides.
TEST_F(ArenaTest, EditorBorderCodesThatAreNoCellStateBecomeWalls) {
    // A 5 x 4 arena whose border carries a start, a maybe box and a key
    // beside a forced box; the same codes stand inside.
    const std::string json = R"({
      "width": 5, "height": 4,
      "tilesets": [{"firstgid": 1, "name": "tiles", "tiles": {
          "0": {"image": "stone.png"}, "1": {"image": "brickforced.png"}, "2": {"image": "brickmaybe.png"},
          "3": {"image": "playerstart1.png"}, "4": {"image": "key.png"}}}],
      "layers": [{"name": "tiles", "data": [
          1, 4, 3, 1, 1,
          1, 4, 3, 0, 5,
          2, 0, 0, 0, 1,
          1, 1, 1, 1, 1]}]})";
    LevelInfo info;
    engine::LogCapture log;
    ASSERT_TRUE(MapFileReader::readEditorJsonTextMultiplayer(json, info));
    GameModel model(GAMEMODE_SINGLEPLAYER, GAMETYPE_TRAINING, 0, 0, 1);
    model.setMap(new SapperMap(5, 4));
    auto helper = MapEditorHelper::populateMapFromMapEditorFileMultiplayer(&model, info.mapDefinition.get());
    ASSERT_NE(helper, nullptr);
    // Expected state and item for each cell of interest. The first four are on the border, the
    // last three inside.
    const struct {
        int x, y, state, item;
    } cells[] = {
        {1, 0, TILESTATE_WALL, ITEM_EMPTY},    // start on the border
        {2, 0, TILESTATE_WALL, ITEM_EMPTY},    // maybe box on the border
        {4, 1, TILESTATE_WALL, ITEM_EMPTY},    // key on the border
        {0, 2, TILESTATE_BRICK, ITEM_EMPTY},   // a forced box is a cell state: kept
        {1, 1, TILESTATE_FLOOR, ITEM_START_PLAYER1},
        {2, 1, TILESTATE_BRICK, ITEM_EMPTY},
        {3, 1, TILESTATE_FLOOR, ITEM_EMPTY},
    };
    for (const auto& c : cells) {
        EXPECT_EQ(state(model, c.x, c.y), c.state) << c.x << ", " << c.y;
        EXPECT_EQ(item(model, c.x, c.y), c.item) << c.x << ", " << c.y;
    }
    // The document holds two start marks, but the one on the border has become a wall and does not
    // count.
    EXPECT_EQ(helper->mStartCount, 1);
    EXPECT_TRUE(log.contains("border cell (1, 0) has code 35, which is no cell state; it is a wall"));
    EXPECT_FALSE(log.contains("border cell (0, 2)"));
}

TEST_F(ArenaTest, MalformedEditorDocuments) {
    // Covers sizes that are out of range, a missing tile layer, no layers at all, a root that is
    // not an object, and text that breaks off in the middle.
    const char* const documents[] = {
        R"({"width": 0, "height": 5, "layers": []})",
        R"({"width": 2, "height": 5, "layers": [{"name": "tiles", "data": []}]})",
        R"({"width": 5, "height": 5, "layers": [{"name": "fences", "data": []}]})",
        R"({"width": 5, "height": 5})",
        R"([1, 2, 3])",
        "",
        R"({"width": 5, "height": 5, "layers": [{"name": "tiles", "data": )",
    };
    for (const char* text : documents) {
        // A fresh LevelInfo for each document, so the null check below speaks about this read and
        // not about an earlier one.
        LevelInfo info;
        engine::LogCapture log;
        EXPECT_FALSE(MapFileReader::readEditorJsonTextMultiplayer(text, info)) << text;
        EXPECT_EQ(info.mapDefinition, nullptr);
    }
}

// Event items take the place of blocks, so the generator has to look for blocks. The test covers a
// normal arena, a warm-up round and an arena where that search can find nothing.
TEST_F(ArenaTest, EventItemsReplaceBlocksAndNeverLoopForever) {
    // This flag lives in a singleton and has to be set before the arena is generated. It is
    // cleared again at the end so that later tests get no event items.
    PlayerData::getInstance()->getActivityData()->mActivityPresent = true;
    FakeController controller;
    srand48(3);
    GameModel model(GAMEMODE_MULTIPLAYER, GAMETYPE_QUICKMATCH, BATTLETYPE_CLASSIC, 0, -1);
    model.setMultiplayController(&controller);
    MapGenerator::initMap(&model, 4, 1, GAMEMODE_MULTIPLAYER, GAMETYPE_QUICKMATCH);
    int events = 0;
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 13; ++x)
            if (item(model, x, y) == ITEM_EVENT) {
                ++events;
                // The block is removed together with the replacement, so the event item lies open
                // on the floor.
                EXPECT_EQ(state(model, x, y), TILESTATE_FLOOR);
            }
    // Integer division: 13 / 10 + 1 = 2.
    EXPECT_EQ(events, 2);  // width / 10 + 1

    // Warm-up rounds get none.
    GameModel warmup(GAMEMODE_MULTIPLAYER, GAMETYPE_QUICKMATCH, BATTLETYPE_WARMUP, 0, -1);
    MapGenerator::initMap(&warmup, 4, 1, GAMEMODE_MULTIPLAYER, GAMETYPE_QUICKMATCH);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 13; ++x) EXPECT_NE(item(warmup, x, y), ITEM_EVENT);

    // An arena without a single block: no event item, and the search ends.
    char dir[] = "/tmp/arena-maps-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    ASSERT_EQ(system(("mkdir -p " + std::string(dir) + "/mapfilesmultiplayer").c_str()), 0);
    // A rim of stone around bare floor. By the width rule one item would be due, 5 / 10 + 1 = 1,
    // but there is no block that it could replace.
    std::ofstream(std::string(dir) + "/mapfilesmultiplayer/multiplayer200.json") << R"({
      "width": 5, "height": 4,
      "tilesets": [{"firstgid": 1, "name": "tiles", "tiles": {"0": {"image": "stone.png"}}}],
      "layers": [{"name": "tiles", "properties": {}, "data": [1,1,1,1,1, 1,0,0,0,1, 1,0,0,0,1, 1,1,1,1,1]}]})";
    engine::FileUtils::getInstance()->setSearchPaths({dir});
    GameModel bare(GAMEMODE_MULTIPLAYER, GAMETYPE_QUICKMATCH, BATTLETYPE_CLASSIC, 0, -1);
    // Getting 200 back shows that the small file was accepted. After a fallback to layout 1 there
    // would be blocks, and the case would not be tested.
    EXPECT_EQ(MapGenerator::initMap(&bare, 1, 200, GAMEMODE_MULTIPLAYER, GAMETYPE_QUICKMATCH), 200);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_NE(item(bare, x, y), ITEM_EVENT);
    system(("rm -rf " + std::string(dir)).c_str());
    PlayerData::getInstance()->getActivityData()->mActivityPresent = false;
}

}  // namespace
}  // namespace matchtest
