// Walking the grid: straight moves, walls, corner help, centring, bombs in
// the way, ghosts, diagonals, inverted controls, sub-steps and the walk
// animations.
#include "tests/match/CharFixture.h"

namespace {

using chartest::CharTest;
using engine::Vec2;

// Columns 2 and 4 of row 2 are walls: pillars between open rows 1 and 3.
const std::vector<std::string> PILLARS = {
    "#######",
    "#.....#",
    "#.#.#.#",
    "#.....#",
    "#######",
};

class CharMovementTest : public CharTest {
protected:
    void SetUp() override {
        CharTest::SetUp();
        makeMatch(PILLARS);
    }
    // In the open a diagonal moves a slice on each axis.
    void makeOpenFieldAndCheckDiagonal() {
        ModelTile* pillar = model->getTileForCoordinatesOrNULL(2, 2);
        pillar->setState(TILESTATE_FLOOR);
        GameChar* ch = spawn(4, 1.f, 3.f);
        walk(ch, JOYSTICK_UP_RIGHT, 2);
        EXPECT_NEAR(ch->getExactTilePosition().x, 1.1f, 1e-4f);
        EXPECT_NEAR(ch->getExactTilePosition().y, 2.9f, 1e-4f);
        pillar->setState(TILESTATE_WALL);
    }
};

TEST_F(CharMovementTest, StraightMovesStopJustPastTheCentreOfTheLastFreeCell) {
    struct Case {
        const char* name;
        Vec2 start;
        int direction;
        int subSteps;
        Vec2 end;
        bool lastResult;
    } cases[] = {
        // 3 cells/s in sub-steps of 1/60 s: 0.05 cells each.
        {"open row", {1.f, 1.f}, JOYSTICK_RIGHT, 6, {1.3f, 1.f}, true},
        {"wall above the centre", {1.f, 1.f}, JOYSTICK_UP, 10, {1.f, 0.99f}, false},
        {"end of the row", {4.f, 1.f}, JOYSTICK_RIGHT, 60, {5.01f, 1.f}, false},
        {"down the open column", {1.f, 1.f}, JOYSTICK_DOWN, 20, {1.f, 2.f}, true},
    };
    for (const Case& c : cases) {
        GameChar* ch = spawn(1, c.start.x, c.start.y);
        bool last = false;
        walk(ch, c.direction, c.subSteps, &last);
        EXPECT_NEAR(ch->getExactTilePosition().x, c.end.x, 1e-4f) << c.name;
        EXPECT_NEAR(ch->getExactTilePosition().y, c.end.y, 1e-4f) << c.name;
        EXPECT_EQ(last, c.lastResult) << c.name;
        // The model record follows only through the update; the node always.
        EXPECT_EQ(ch->getPosition(), board->convertTileCoordinatesToScreenCoordinates(ch->getExactTilePosition()));
    }
}

TEST_F(CharMovementTest, CornerHelpSlidesRoundAPillarAndCentringPullsIntoTheGap) {
    // 0.3 right of a pillar's column, walking down into it: the free cells
    // down-right and right make it slide right, then it is pulled onto the
    // centre of column 3 and walks down the gap.
    GameChar* ch = spawn(1, 2.3f, 1.f);
    walk(ch, JOYSTICK_DOWN, 1);
    EXPECT_NEAR(ch->getExactTilePosition().x, 2.31f, 1e-4f);  // 0.01 down first, then 0.01 sideways
    EXPECT_NEAR(ch->getExactTilePosition().y, 1.01f, 1e-4f);
    walk(ch, JOYSTICK_DOWN, 1);
    EXPECT_NEAR(ch->getExactTilePosition().x, 2.36f, 1e-4f);  // a whole sub-step of sliding
    walk(ch, JOYSTICK_DOWN, 40);
    EXPECT_NEAR(ch->getExactTilePosition().x, 3.f, 0.059f);
    EXPECT_GT(ch->getExactTilePosition().y, 1.9f);

    // Off centre by 0.3 below a gap whose corner is a pillar: pulled to the
    // column before it walks up.
    GameChar* second = spawn(2, 3.3f, 3.f);
    walk(second, JOYSTICK_UP, 3);
    EXPECT_LT(second->getExactTilePosition().x, 3.3f);
    EXPECT_NEAR(second->getExactTilePosition().y, 2.99f, 1e-4f);
    walk(second, JOYSTICK_UP, 30);
    EXPECT_NEAR(second->getExactTilePosition().x, 3.f, 0.059f);
    EXPECT_LT(second->getExactTilePosition().y, 2.2f);
}

TEST_F(CharMovementTest, BlockedByABombTheCharacterSnapsOntoTheColumnCentre) {
    model->addBombToTile(nullptr, 3, 2, 0, 2, 99.f, false);
    GameChar* ch = spawn(1, 3.02f, 3.f);
    bool last = true;
    walk(ch, JOYSTICK_UP, 4, &last);
    EXPECT_FLOAT_EQ(ch->getExactTilePosition().x, 3.f);
    EXPECT_NEAR(ch->getExactTilePosition().y, 2.99f, 1e-4f);
    EXPECT_FALSE(last);
}

TEST_F(CharMovementTest, BombsBlockTheLivingUnlessTheyPassBombsAndGhostsOnlyByGhostBlockingTypes) {
    model->addBombToTile(nullptr, 2, 1, 0, 2, 99.f, false);  // type 0: does not block ghosts
    model->addBombToTile(nullptr, 2, 3, 1, 2, 99.f, false);  // type 1: blocks ghosts
    GameChar* living = spawn(1, 1.f, 1.f);
    walk(living, JOYSTICK_RIGHT, 20);
    EXPECT_NEAR(living->getExactTilePosition().x, 1.01f, 1e-4f);
    living->setPassesBombs(true);
    walk(living, JOYSTICK_RIGHT, 20);
    EXPECT_GT(living->getExactTilePosition().x, 1.9f);

    for (int id : {2, 3}) {
        record(id)->mAlive = false;
        record(id)->mGhost = true;
    }
    GameChar* ghostA = spawn(2, 1.f, 1.f, true);
    GameChar* ghostB = spawn(3, 1.f, 3.f, true);
    ASSERT_TRUE(ghostA->isGhost());
    walk(ghostA, JOYSTICK_RIGHT, 60);  // ghosts walk 1.25 cells/s at the start
    walk(ghostB, JOYSTICK_RIGHT, 60);
    EXPECT_GT(ghostA->getExactTilePosition().x, 2.f);
    EXPECT_NEAR(ghostB->getExactTilePosition().x, 1.01f, 1e-4f);
}

TEST_F(CharMovementTest, GhostsWalkThroughBricksButNotWalls) {
    makeMatch({"#####", "#.b.#", "#####"});
    record(2)->mAlive = false;
    record(2)->mGhost = true;
    GameChar* ghost = spawn(2, 1.f, 1.f, true);
    walk(ghost, JOYSTICK_RIGHT, 120);
    EXPECT_NEAR(ghost->getExactTilePosition().x, 3.01f, 1e-3f);
    bool last = false;
    walk(ghost, JOYSTICK_UP, 5, &last);
    EXPECT_NEAR(ghost->getExactTilePosition().y, 0.99f, 1e-3f);
    EXPECT_TRUE(last);  // a blocked ghost slice still reports movement
}

TEST_F(CharMovementTest, DiagonalsMoveOnBothAxesAndInvertedControlsTurnTheStickRound) {
    // Into the corner of a pillar the diagonal gives up once it is off both
    // centre lines: it snaps back onto the row.
    GameChar* ch = spawn(1, 3.f, 3.f);
    walk(ch, JOYSTICK_UP_RIGHT, 2);
    EXPECT_NEAR(ch->getExactTilePosition().x, 3.09f, 1e-4f);
    EXPECT_FLOAT_EQ(ch->getExactTilePosition().y, 3.f);

    GameChar* cursed = spawn(2, 3.f, 1.f);
    cursed->showItemCollectedEffect(ITEM_CURSE_INVERTCONTROLS, false, -999.f);
    ASSERT_EQ(cursed->getEffect(), ITEM_CURSE_INVERTCONTROLS);
    walk(cursed, JOYSTICK_UP, 6);
    EXPECT_NEAR(cursed->getExactTilePosition().y, 1.3f, 1e-4f);
    makeOpenFieldAndCheckDiagonal();
    const int pairs[][2] = {{1, 4}, {4, 1}, {2, 8}, {8, 2}, {9, 11}, {11, 9}, {10, 12}, {12, 10}, {13, 13}};
    for (const auto& p : pairs) EXPECT_EQ(BaseChar::invertDirection(p[0]), p[1]);
    cursed->setJoystickDirection(JOYSTICK_UP_LEFT);
    EXPECT_EQ(cursed->getCurrentRealDirectionAfterCurses(), JOYSTICK_DOWN_RIGHT);
}

TEST_F(CharMovementTest, FramesSplitIntoSubStepsOfAboutOneSixtieth) {
    const std::pair<float, int> cases[] = {{0.1f, 6}, {1.f, 10}, {1.f / 30.f, 2}, {0.f, 1}, {5.f, 10}, {0.004f, 1}};
    for (const auto& [dt, steps] : cases) EXPECT_EQ(GameChar::subStepsForFrame(dt), steps) << dt;
    // A frame of 1 s moves ten sub-steps of 0.1 s: 3 cells, but only as far
    // as the row allows.
    GameChar* ch = spawn(1, 1.f, 1.f);
    ch->handleBotInput(JOYSTICK_RIGHT, false);
    record(1)->mPlayerType = PLAYERTYPE_BOT;
    frame(ch, 1.f);
    EXPECT_NEAR(ch->getExactTilePosition().x, 4.f, 1e-3f);
    EXPECT_NEAR(record(1)->mX, 4.f, 1e-3f);
}

TEST_F(CharMovementTest, WalkAnimationsFollowTheMoveAndDrawOrderFollowsTheRow) {
    record(1)->mPlayerType = PLAYERTYPE_BOT;
    GameChar* ch = spawn(1, 1.f, 1.f);
    ch->handleBotInput(JOYSTICK_RIGHT, false);
    frame(ch);
    EXPECT_EQ(ch->getAnimationState(), BaseChar::ANIM_WALK_RIGHT);
    EXPECT_EQ(ch->getCurrentAnimationName(0), "right");
    ch->handleBotInput(JOYSTICK_NONE, false);
    frame(ch);
    EXPECT_EQ(ch->getCurrentAnimationName(0), "idleright");
    ch->handleBotInput(JOYSTICK_UP, false);  // against the wall: faces it
    frame(ch);
    EXPECT_EQ(ch->getCurrentAnimationName(0), "idleback");
    EXPECT_EQ(ch->getLocalZOrder(), 10 * 1 + 102);
    ch->handleBotInput(JOYSTICK_DOWN, false);
    for (int i = 0; i < 10; ++i) frame(ch);
    EXPECT_EQ(ch->getCurrentAnimationName(0), "front");
    EXPECT_EQ(ch->getLocalZOrder(), 10 * 2 + 102);
}

}  // namespace
