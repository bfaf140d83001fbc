// Grid navigation on small hand-made maps: distances, fences, routes, the
// danger map, the bombing value of a cell, and results kept between
// refreshes.
#include "match/MapHelper.h"

#include <functional>
#include <set>

#include "framework/RandomEngine.h"
#include "monsters/FenceModel.h"
#include "tests/match/CharFixture.h"

namespace {

using chartest::CharTest;

class MapHelperTest : public CharTest {};

TEST_F(MapHelperTest, DistancesRoutesAndAFenceThatOnlyClosesOneSide) {
    makeMatch({
        "#######",
        "#..b..#",
        "#.#.#.#",
        "#.....#",
        "#######",
    });
    // A fence between (5,1) and (5,2): (5,2) is still reached from below.
    model->getTileForCoordinatesOrNULL(5, 1)->createFence(JOYSTICK_DOWN, 1, model.get());
    MapHelper map(model.get(), false);
    map.updateTilesDistancesIfNeeded(PointInt(1, 1));
    EXPECT_EQ(map.getDistance(PointInt(1, 1)), 0);
    EXPECT_EQ(map.getDistance(PointInt(2, 1)), 1);
    EXPECT_EQ(map.getDistance(PointInt(3, 1)), -1);  // the brick
    EXPECT_EQ(map.getDistance(PointInt(0, 0)), -1);  // a wall
    EXPECT_EQ(map.getDistance(PointInt(3, 3)), 4);
    EXPECT_EQ(map.getDistance(PointInt(5, 2)), 7);   // round by the bottom row
    EXPECT_EQ(map.getDistance(PointInt(5, 1)), -2);  // only through the fence: left unmarked
    EXPECT_EQ(map.getSortedList().front(), PointInt(1, 1));

    std::vector<PointInt> route;
    ASSERT_TRUE(map.getRouteToTile(PointInt(3, 2), route, false));
    EXPECT_EQ(route, (std::vector<PointInt>{{1, 2}, {1, 3}, {2, 3}, {3, 3}, {3, 2}}));
    ASSERT_TRUE(map.getRouteToTile(PointInt(1, 1), route, false));
    EXPECT_EQ(route, (std::vector<PointInt>{{1, 1}}));  // standing on the target
    EXPECT_FALSE(map.getRouteToTile(PointInt(3, 1), route, true));
    EXPECT_FALSE(route.empty());  // kept on failure when asked
    EXPECT_FALSE(map.getRouteToTile(PointInt(40, 1), route, false));
    EXPECT_TRUE(route.empty());
}

TEST_F(MapHelperTest, TheSearchStopsAfterThirtyCellsAndCursesAreAvoidedOnRequest) {
    std::vector<std::string> rows(9, std::string(12, '.'));
    rows.front() = rows.back() = std::string(12, '#');
    for (auto& r : rows) r.front() = r.back() = '#';
    makeMatch(rows);
    MapHelper map(model.get(), false);
    map.updateTilesDistancesIfNeeded(PointInt(1, 1));
    EXPECT_GE(map.getSortedList().size(), 30u);
    EXPECT_LT(map.getSortedList().size(), 70u);  // 70 floor cells, never all of them

    makeMatch({"#####", "#.c.#", "#####"});
    model->getTileForCoordinatesOrNULL(2, 1)->setState(TILESTATE_FLOOR);
    model->getTileForCoordinatesOrNULL(2, 1)->setTileItem(ITEM_CURSE_SLOWWALK);
    MapHelper cautious(model.get(), false);
    cautious.updateTilesDistancesIfNeeded(PointInt(1, 1));
    EXPECT_EQ(cautious.getDistance(PointInt(3, 1)), -2);
    cautious.mAvoidCurseItems = false;
    cautious.updateTilesDistancesIfNeeded(PointInt(1, 1));
    EXPECT_EQ(cautious.getDistance(PointInt(3, 1)), 2);
}

TEST_F(MapHelperTest, DangerRunsRangePlusOneAndStopsAfterAnItemOrAtABlock) {
    makeMatch({
        "#########",
        "#.......#",
        "#.......#",
        "#.......#",
        "#########",
    });
    model->addBombToTile(nullptr, 4, 2, 0, 2, 99.f, false);
    model->getTileForCoordinatesOrNULL(5, 2)->setTileItem(ITEM_BOMBAMOUNT);  // right arm, step 1
    model->getTileForCoordinatesOrNULL(1, 2)->setState(TILESTATE_BRICK);     // left arm, step 3
    MapHelper map(model.get(), false);
    map.updateTilesDistancesIfNeeded(PointInt(1, 1));
    map.updateBombs(0);
    EXPECT_EQ(map.getBombValueForPos(PointInt(4, 2)), 0);
    EXPECT_EQ(map.getBombValueForPos(PointInt(5, 2)), 1);
    EXPECT_EQ(map.getBombValueForPos(PointInt(6, 2)), -2);  // after the item
    EXPECT_EQ(map.getBombValueForPos(PointInt(3, 2)), 1);
    EXPECT_EQ(map.getBombValueForPos(PointInt(2, 2)), 2);
    EXPECT_EQ(map.getBombValueForPos(PointInt(1, 2)), -2);  // fire cannot enter the brick
    EXPECT_EQ(map.getBombValueForPos(PointInt(4, 1)), 1);
    EXPECT_EQ(map.getBombValueForPos(PointInt(4, 0)), -1);  // the border wall
    EXPECT_EQ(map.getBombValueForPos(PointInt(1, 1)), -2);
    // Scores: the bomb cell, an item by the user's item count, bombing values.
    EXPECT_EQ(map.getScoreForPos(PointInt(4, 2)), -100);
    EXPECT_EQ(map.getScoreForPos(PointInt(5, 2)), 100);
    EXPECT_EQ(map.getScoreForPos(PointInt(2, 2)), 1);  // next to the brick
    EXPECT_EQ(map.getThisTileScoreForBombing(PointInt(2, 2)), 1);
    model->getTileForCoordinatesOrNULL(3, 1)->setTileItem(ITEM_CURSE_FASTBOMB);
    // A curse above (3) and the brick two cells to the left (1).
    EXPECT_EQ(map.getThisTileScoreForBombing(PointInt(3, 2)), 4);
}

// A helper that keeps its results between refreshes answers as a fresh one
// after every change the board goes through, with the same random draws:
// each change comes after every neighbour order was kept for the board
// before it.
TEST_F(MapHelperTest, KeptResultsEqualFreshOnesAfterEveryBoardChange) {
    makeMatch({
        "###########",
        "#...b.....#",
        "#.#.#.#.#.#",
        "#..b......#",
        "###########",
    });
    std::set<int> orders;
    for (long seed = 1; seed <= 12; ++seed) {
        RandomEngine::init(seed);
        orders.insert(RandomEngine::randomInt(0, 3));
    }
    ASSERT_EQ(orders.size(), 4u);  // the seeds below draw every order

    MapHelper kept(model.get(), false);
    bool avoidCurses = true;
    const auto expectFresh = [&](PointInt start, int items) {
        for (long seed = 1; seed <= 12; ++seed) {
            RandomEngine::init(seed);
            kept.mAvoidCurseItems = avoidCurses;
            kept.refreshAll(start, items);
            const int afterKept = RandomEngine::randomInt();
            RandomEngine::init(seed);
            MapHelper fresh(model.get(), false);
            fresh.mAvoidCurseItems = avoidCurses;
            fresh.invalidate();
            fresh.updateTilesDistancesIfNeeded(start);
            fresh.updateBombs(items);
            ASSERT_EQ(RandomEngine::randomInt(), afterKept) << "seed " << seed;
            ASSERT_EQ(kept.getSortedList(), fresh.getSortedList()) << "seed " << seed;
            for (int y = 0; y < kept.getHeight(); ++y)
                for (int x = 0; x < kept.getWidth(); ++x) {
                    const PointInt p(x, y);
                    ASSERT_EQ(kept.getDistance(p), fresh.getDistance(p)) << x << "," << y << " seed " << seed;
                    ASSERT_EQ(kept.getBombValueForPos(p), fresh.getBombValueForPos(p)) << x << "," << y;
                    ASSERT_EQ(kept.getScoreForPos(p), fresh.getScoreForPos(p)) << x << "," << y;
                }
        }
    };
    const auto cell = [&](int x, int y) { return model->getTileForCoordinatesOrNULL(x, y); };
    ModelBomb tried;
    tried.mRange = 3;
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"unchanged", [] {}},
        {"a bomb placed", [&] { model->addBombToTile(nullptr, 3, 1, 0, 1, 99.f, false); }},
        {"another placed", [&] { model->addBombToTile(nullptr, 6, 3, 0, 1, 99.f, false); }},
        {"its range grown", [&] { cell(6, 3)->mBomb->mRange = 2; }},
        {"a bomb tried on the start", [&] { cell(1, 1)->mBomb = &tried; }},
        {"the tried bomb lifted", [&] { cell(1, 1)->mBomb = nullptr; }},
        {"the bomb exploded, the brick burning", [&] { model->explodeAndRemoveBombFromTile(cell(3, 1)); }},
        {"the fire out", [&] { cell(4, 1)->setState(TILESTATE_FLOOR); }},
        {"an item left", [&] { cell(4, 1)->setTileItem(ITEM_BOMBPOWER); }},
        {"the item taken", [&] { cell(4, 1)->setTileItem(ITEM_EMPTY); }},
        {"a curse dropped", [&] { cell(5, 3)->setTileItem(ITEM_CURSE_SLOWWALK); }},
        {"curses no longer avoided", [&] { avoidCurses = false; }},
        {"a fence put up", [&] { cell(1, 1)->createFence(JOYSTICK_DOWN, 1, model.get()); }},
        {"a brick gone", [&] { cell(3, 3)->setState(TILESTATE_FLOOR); }},
        {"a brick where floor was", [&] { cell(8, 1)->setState(TILESTATE_BRICK); }},
    };
    for (const auto& [moment, change] : changes) {
        SCOPED_TRACE(moment);
        change();
        expectFresh(PointInt(1, 1), 0);
        expectFresh(PointInt(1, 3), 7);
        expectFresh(PointInt(1, 1), 0);  // back to a start kept before
    }
    // A board kept before, asked with an item weight it never had, right
    // after the maps of the other kept board.
    cell(8, 1)->setState(TILESTATE_FLOOR);
    expectFresh(PointInt(1, 1), 0);
    cell(8, 1)->setState(TILESTATE_BRICK);
    expectFresh(PointInt(1, 1), 12);
}

}  // namespace
