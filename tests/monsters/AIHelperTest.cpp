// The grid helpers: enterable cells with and without hazards, the order of
// neighbours, straight lines of sight, and where items and bombs are dropped.
#include "tests/monsters/MonsterFixture.h"

namespace monstertest {
namespace {

using engine::Vec2;

// Fixture for the grid tests. Boards are drawn as rows of text with walls as # and floor as dots,
// and cell(x, y) takes the column first, with y growing downwards. The tests set up cells by hand
// and then call the static helpers directly, so the results depend only on the board, the clock
// and the position of the monster and hero.
class AIHelperTest : public MonsterTest {
protected:
    // Keeps the order of the cells, so comparing the result also checks the order in which a
    // helper found them. Each pointer is dereferenced, so the list must not hold null.
    std::vector<PointInt> coords(const std::vector<ModelTile*>& cells) {
        std::vector<PointInt> out;
        for (ModelTile* c : cells) out.push_back(c->getTileCoords());
        return out;
    }
    // A monster that only stands where it was put.
    MonsterChar* post(int x, int y, int kind = MONSTERTYPE_SKELETON) {
        MonsterChar* m = spawn(kind, x, y);
        m->getMonsterAI_HAX()->setWaitTimer(1000.f);
        return m;
    }
};

TEST_F(AIHelperTest, ACellIsEnterableUnlessBlockedByItsStateABombOrAHazard) {
    makeLevel({"#########", "#.......#", "#########"});
    // Beam times are absolute moments, so the clock has to stand at 10 s for the values 7 and 5
    // below to mean ages of 3 s and 5 s. The table expects the first to count still as a hazard
    // and the second no longer.
    setTime(10.f);
    ModelTile* floor = cell(1, 1);
    ModelTile* bombed = cell(2, 1);
    model->addBombToTile(nullptr, 2, 1, 0, 2, 20.f, false);
    ModelTile* lava = cell(3, 1);
    lava->setState(TILESTATE_LAVA);
    ModelTile* beamOn = cell(4, 1);
    beamOn->setBeamStatus(true);
    ModelTile* beamOffLately = cell(5, 1);
    beamOffLately->setBeamTimeManually(7.f);  // went off 3 s ago
    ModelTile* beamOffLong = cell(6, 1);
    beamOffLong->setBeamTimeManually(5.f);    // 5 s ago
    ModelTile* spikes = cell(7, 1);
    spikes->setState(TILESTATE_SPIKES_DOWN);

    // The three results belong to three calls with growing strictness: no flags, bombs block, and
    // bombs plus hazards block. A bomb is refused from the second call on, lava and beams only in
    // the third, and a wall or a null cell in all three.
    const struct {
        const char* what;
        const ModelTile* cell;
        bool plain, bombsBlock, hazards;
    } cases[] = {
        {"no cell", nullptr, false, false, false},
        {"wall", cell(0, 1), false, false, false},
        {"floor", floor, true, true, true},
        {"bomb", bombed, true, false, false},
        {"lava", lava, true, true, false},
        {"beam on", beamOn, true, true, false},
        {"beam off 3 s ago", beamOffLately, true, true, false},
        {"beam off 5 s ago", beamOffLong, true, true, true},
        {"spikes", spikes, true, true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AIHelper::isValidToMove(JOYSTICK_RIGHT, c.cell, MOVETYPE_WALKING, false, false), c.plain) << c.what;
        EXPECT_EQ(AIHelper::isValidToMove(JOYSTICK_RIGHT, c.cell, MOVETYPE_WALKING, false, true), c.bombsBlock) << c.what;
        EXPECT_EQ(AIHelper::isValidToMove(JOYSTICK_RIGHT, c.cell, MOVETYPE_WALKING, true, true), c.hazards) << c.what;
    }
    // The danger test of the long form, and each hazard on its own.
    EXPECT_FALSE(AIHelper::isValidToMove(JOYSTICK_RIGHT, spikes, MOVETYPE_WALKING, false, true, false, true));
    // The sixth argument does not bring back the hazard check when the fourth is off, so lava
    // stays enterable here.
    EXPECT_TRUE(AIHelper::isValidToMove(JOYSTICK_RIGHT, lava, MOVETYPE_WALKING, false, true, true, false));
    EXPECT_FALSE(AIHelper::isValidToMove(JOYSTICK_RIGHT, lava, MOVETYPE_WALKING, true, true, false, false));
    // Same flags as the lava line above, but the beam is let through. The fourth argument alone is
    // enough to refuse lava, while a beam needs more than that.
    EXPECT_TRUE(AIHelper::isValidToMove(JOYSTICK_RIGHT, beamOn, MOVETYPE_WALKING, true, true, false, false));
    EXPECT_FALSE(AIHelper::isPassableByFire(JOYSTICK_RIGHT, bombed));
    EXPECT_TRUE(AIHelper::isPassableByFire(JOYSTICK_RIGHT, floor));
}

TEST_F(AIHelperTest, NeighboursComeRightLeftDownUpAndSlimeRightLeftUpDownWithinFences) {
    makeLevel({"#####", "#...#", "#...#", "#...#", "#####"});
    std::vector<ModelTile*> out;
    AIHelper::getValidToMoveAdjacentTiles(model.get(), PointInt(2, 2), out, MOVETYPE_WALKING);
    // The exact order is part of the contract: (2, 3) is the cell below and (2, 1) the one above,
    // so down comes before up.
    EXPECT_EQ(coords(out), (std::vector<PointInt>{{3, 2}, {1, 2}, {2, 3}, {2, 1}}));

    for (int x = 1; x <= 3; ++x)
        for (int y = 1; y <= 3; ++y) cell(x, y)->setState(TILESTATE_SLIME);
    cell(2, 2)->setState(TILESTATE_SLIME_SOURCE);
    cell(2, 2)->createFence(JOYSTICK_LEFT, 2, model.get());  // between the source and its left neighbour
    // The vector is reused, so it is emptied before each call and the comparison does not depend
    // on whether the helper appends or overwrites.
    out.clear();
    AIHelper::getActualStateEquals_AdjacentTiles_ForSlime(model.get(), PointInt(2, 2), TILESTATE_SLIME, out);
    // The left cell (1, 2) is slime too, but the fence cuts it off. Here up comes before down, the
    // reverse of the walking order above.
    EXPECT_EQ(coords(out), (std::vector<PointInt>{{3, 2}, {2, 1}, {2, 3}}));

    out.clear();
    AIHelper::ifBrickWallPushToVector(cell(0, 0), out);
    // The corner (0, 0) is a solid wall and must add nothing, so the single entry expected below
    // can only come from this brick cell.
    cell(1, 1)->setState(TILESTATE_BRICK);
    AIHelper::ifBrickWallPushToVector(cell(1, 1), out);
    EXPECT_EQ(coords(out), (std::vector<PointInt>{{1, 1}}));
}

TEST_F(AIHelperTest, StraightLinesReachAlongRowsAndColumnsAndBombsBlockByDistance) {
    // Seen from (1, 1), row 1 is open to column 7 and column 1 is open down to row 3. Cells such
    // as (3, 3) can be walked to round the corner, but share neither row nor column with the
    // monster.
    makeLevel({"#########", "#.......#", "#.#######", "#.......#", "#########"});
    MonsterChar* m = post(1, 1);
    std::vector<PointInt> route;

    EXPECT_TRUE(AIHelper::checkIfMonsuCanReachPosition_StraightLineOnly(m, PointInt(2, 1), route, false, false, nullptr, false));
    EXPECT_EQ(route, (std::vector<PointInt>{{2, 1}}));
    EXPECT_TRUE(AIHelper::checkIfMonsuCanReachPosition_StraightLineOnly(m, PointInt(4, 1), route, false, false, nullptr, false));
    // The route leaves out the monster's own cell and ends with the target. It still held (2, 1)
    // from the call before, so this also shows that old entries are replaced, not added to.
    EXPECT_EQ(route, (std::vector<PointInt>{{2, 1}, {3, 1}, {4, 1}}));
    // With the fourth argument set, the line does not stop at the target (4, 1) but runs on
    // through columns 2 to 7, which makes six cells.
    EXPECT_TRUE(AIHelper::checkIfMonsuCanReachPosition_StraightLineOnly(m, PointInt(4, 1), route, true, false, nullptr, false));
    EXPECT_EQ(route.size(), 6u);  // on to the last cell before the wall, the target once
    EXPECT_EQ(route.back(), PointInt(7, 1));
    EXPECT_FALSE(AIHelper::checkIfMonsuCanReachPosition_StraightLineOnly(m, PointInt(3, 3), route, false, false, nullptr, false));
    EXPECT_FALSE(AIHelper::checkIfMonsuCanReachPosition_StraightLineOnly(m, PointInt(4, 3), route, false, false, nullptr, false));

    const Vec2 left(-1.f, 0.f);
    // Slightly tilted on purpose: a direction that only roughly points along the row must be
    // accepted, while the opposite one is refused.
    const Vec2 right(1.f, 0.05f);
    EXPECT_FALSE(AIHelper::checkIfMonsuCanReachPosition_StraightLineOnly(m, PointInt(4, 1), route, false, false, &left, false));
    EXPECT_TRUE(AIHelper::checkIfMonsuCanReachPosition_StraightLineOnly(m, PointInt(4, 1), route, false, false, &right, false));

    // A bomb next to the monster always blocks; further away only when bombs
    // are checked; a blast line never passes one.
    model->addBombToTile(nullptr, 2, 1, 0, 2, 50.f, false);
    EXPECT_FALSE(AIHelper::checkIfMonsuCanReachPosition_StraightLineOnly(m, PointInt(2, 1), route, false, false, nullptr, false));
    // The bomb is deleted by hand, so the pointer has to be cleared at once: this cell lies on the
    // path of every check that follows.
    delete cell(2, 1)->mBomb;
    cell(2, 1)->mBomb = nullptr;
    model->addBombToTile(nullptr, 3, 1, 0, 2, 50.f, false);
    EXPECT_TRUE(AIHelper::checkIfMonsuCanReachPosition_StraightLineOnly(m, PointInt(3, 1), route, false, false, nullptr, false));
    EXPECT_FALSE(AIHelper::checkIfMonsuCanReachPosition_StraightLineOnly(m, PointInt(3, 1), route, false, false, nullptr, true));
    // The bomb at (3, 1) is two cells away and lies before the target. The fifth argument makes it
    // block, as the last one did in the blast check above.
    EXPECT_FALSE(AIHelper::checkIfMonsuCanReachPosition_StraightLineOnly(m, PointInt(4, 1), route, false, true, nullptr, false));

    engine::LogCapture log;
    // A target on the monster's own cell has no direction. The helper logs that, yet still
    // succeeds with that one cell as the route.
    EXPECT_TRUE(AIHelper::checkIfMonsuCanReachPosition_StraightLineOnly(m, PointInt(1, 1), route, false, false, nullptr, false));
    EXPECT_EQ(route, (std::vector<PointInt>{{1, 1}}));
    EXPECT_TRUE(log.contains("INVALID JOYSTICK DIR!"));
}

TEST_F(AIHelperTest, HeroesAreSeenOnTheMonstersCellOrAlongAClearLine) {
    makeLevel({"#######", "#.....#", "#.#.#.#", "#.....#", "#######"}, GAMETYPE_CAMPAIGN, 20, 0, Vec2(5.f, 1.f));
    MonsterChar* m = post(1, 1);
    std::vector<PointInt> route;
    EXPECT_EQ(AIHelper::checkIfAnyHeroIsInSameRowOrColumn(m), heroRecord());
    EXPECT_TRUE(AIHelper::checkIfAnyHeroIsInDirectSight(m, route, false, false, nullptr));
    EXPECT_EQ(route.back(), PointInt(5, 1));

    // Positions are rounded to the nearest cell: 4.6 becomes 5 and 2.7 becomes 3.
    moveHero(4.6f, 2.7f);  // its cell is (5, 3): neither row nor column
    route.clear();
    EXPECT_EQ(AIHelper::checkIfAnyHeroIsInSameRowOrColumn(m), nullptr);
    EXPECT_FALSE(AIHelper::checkIfAnyHeroIsInDirectSight(m, route, false, false, nullptr));

    moveHero(1.f, 3.f);
    EXPECT_TRUE(AIHelper::checkIfAnyHeroIsInDirectSight(m, route, false, false, nullptr));
    // The brick stands between the monster at (1, 1) and the hero at (1, 3), so sharing a column
    // is no longer enough.
    cell(1, 2)->setState(TILESTATE_BRICK);
    EXPECT_FALSE(AIHelper::checkIfAnyHeroIsInDirectSight(m, route, false, false, nullptr));

    // Rounds to (1, 1), the monster's own cell, so the brick below it does not matter.
    moveHero(1.2f, 0.8f);
    route.clear();
    EXPECT_TRUE(AIHelper::checkIfAnyHeroIsInDirectSight(m, route, false, false, nullptr));
    EXPECT_EQ(route, (std::vector<PointInt>{{1, 1}}));
}

TEST_F(AIHelperTest, ItemsGoToTheFirstFreeCellOfTheRingThenFurtherOut) {
    makeLevel({"###########", "#.........#", "#.........#", "#.........#", "#.........#", "#.........#",
               "###########"});
    // The ring around (5, 3) in its order; each drop takes the next cell.
    const PointInt ring[9] = {{5, 3}, {6, 3}, {4, 3}, {5, 4}, {5, 2}, {6, 4}, {4, 2}, {4, 4}, {6, 2}};
    // An item dropped earlier makes its cell unavailable, so the same call returns the next ring
    // cell each time.
    for (const PointInt& p : ring) {
        ModelTile* c = AIHelper::dropItemToNearestFreeTileOrReturnNull(model.get(), cell(5, 3), ITEM_KEY, false);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->getTileCoords(), p);
    }
    // All nine cells are taken and the last argument forbids looking further, so the tenth drop
    // has nowhere to go.
    EXPECT_EQ(AIHelper::dropItemToNearestFreeTileOrReturnNull(model.get(), cell(5, 3), ITEM_KEY, false), nullptr);
    // Further out: the ring around (7, 3) first, whose first free cell is (7, 3).
    ModelTile* far = AIHelper::dropItemToNearestFreeTileOrReturnNull(model.get(), cell(5, 3), ITEM_KEY, true);
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(far->getTileCoords(), PointInt(7, 3));

    // Lava and bombs refuse items.
    cell(1, 1)->setState(TILESTATE_LAVA);
    EXPECT_FALSE(AIHelper::dropItemToFreeTileIfPossible(cell(1, 1), ITEM_KEY));
    model->addBombToTile(nullptr, 2, 1, 0, 2, 50.f, false);
    EXPECT_FALSE(AIHelper::dropItemToFreeTileIfPossible(cell(2, 1), ITEM_KEY));

    makeLevel({"###", "#.#", "###"});
    // The only floor cell already holds an item, and the wider search finds nothing but walls.
    cell(1, 1)->setTileItem(ITEM_BOMBPOWER);
    EXPECT_EQ(AIHelper::dropItemToNearestFreeTileOrReturnNull(model.get(), cell(1, 1), ITEM_KEY, true), nullptr);
}

TEST_F(AIHelperTest, BombsAreDroppedOnEmptyOrBurningCellsWithoutOwner) {
    makeLevel({"#####", "#...#", "#####"});
    setTime(4.f);
    EXPECT_TRUE(AIHelper::dropBombIfPossible(model.get(), cell(1, 1), 11, 5, 0.5f));
    ASSERT_NE(cell(1, 1)->mBomb, nullptr);
    EXPECT_EQ(cell(1, 1)->mBomb->mOwner, nullptr);
    // The last argument is a delay from now: 4 s on the clock plus 0.5 s gives 4.5 s.
    EXPECT_NEAR(cell(1, 1)->mBomb->mExplodeTime, 4.5f, 1e-4f);
    EXPECT_FALSE(AIHelper::dropBombIfPossible(model.get(), cell(0, 1), 11, 5, 0.5f));
    // A cell still in its burning state takes a bomb, whereas the wall above refuses one.
    cell(2, 1)->setState(TILESTATE_DESTROYING);
    EXPECT_TRUE(AIHelper::dropBombIfPossible(model.get(), cell(2, 1), 11, 5, 0.5f));
    engine::LogCapture log;
    EXPECT_FALSE(AIHelper::dropBombIfPossible(model.get(), nullptr, 11, 5, 0.5f));
    EXPECT_TRUE(log.contains("tile is NULL in AIHelper::dropBombIfPossible!"));
}

// The threshold itself counts: 0.1 against 0.1 gives 1, while 0.05 gives 0. Only the sign
// survives, so -3 becomes -1.
TEST(DirectionOrZero, SignAboveTheThreshold) {
    EXPECT_EQ(getDirectionOrZero(0.05f, 0.1f), 0);
    EXPECT_EQ(getDirectionOrZero(-0.05f, 0.1f), 0);
    EXPECT_EQ(getDirectionOrZero(0.1f, 0.1f), 1);
    EXPECT_EQ(getDirectionOrZero(-3.f, 0.1f), -1);
}

}  // namespace
}  // namespace monstertest
