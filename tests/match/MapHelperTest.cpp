// Grid navigation on small hand-made maps: distances, fences, routes, the
// danger map and the bombing value of a cell.
#include "match/MapHelper.h"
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

}  // namespace
