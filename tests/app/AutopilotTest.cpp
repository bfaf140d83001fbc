// The match autopilot's escape from a blast, driven through the headless
// HUD's stick as in a whole training match.
#include "tests/app/TrainingMatchDriver.h"
#include "tests/match/CharFixture.h"

namespace {

class AutopilotTest : public chartest::CharTest {
protected:
    // Our player at `at` on the rows, another player's bomb of range 2
    // going off in one second at (2, 1).
    GameChar* underBomb(const std::vector<std::string>& rows, PointInt at) {
        makeMatch(rows);
        GameChar* me = spawn(1, static_cast<float>(at.x), static_cast<float>(at.y));
        EXPECT_TRUE(model->addBombToTile(record(2), 2, 1, 0, 2, model->getTimeElapsed() + 1.f, false));
        return me;
    }
};

// Our player stands in the line of another player's bomb, with a safe cell
// on either side. The nearest safe cell is looked for every frame and the
// search order is random, so either side may come first in any frame; the
// autopilot keeps the way it took and leaves the line in time.
TEST_F(AutopilotTest, LeavesABlastLineByOneSideWhenBothSidesAreEquallySafe) {
    for (long seed : {1L, 2L, 3L, 4L, 5L, 6L}) {
        SCOPED_TRACE(seed);
        srand48(seed);
        GameChar* me = underBomb({"#####", "##.##", "##.##", "#...#", "#####"}, PointInt(2, 3));
        trainingmatch::Autopilot pilot(model.get(), hud.get());
        const ModelTile* start = model->getTileForCoordinatesOrNULL(2, 3);
        bool burnt = false;
        for (int i = 0; i < 2 * 30 && record(1)->mAlive; ++i) {
            frame(me);
            pilot.update();
            if (start->mFireTimeLeft <= 0.f) continue;
            burnt = true;
            EXPECT_NE(me->getWholeTilePosition().x, 2) << "off the blast's column while it burns";
        }
        EXPECT_TRUE(burnt);
        EXPECT_TRUE(record(1)->mAlive);
        chars.clear();
        board.reset();
        model.reset();
    }
}

// Under the inverted-controls curse the thumb pushes away from where it
// wants to go, so the character still walks out of the blast.
TEST_F(AutopilotTest, PushesTheOtherWayUnderTheInvertedControlsCurse) {
    GameChar* me = underBomb({"#####", "##.##", "##..#", "#####"}, PointInt(2, 2));
    me->showItemCollectedEffect(ITEM_CURSE_INVERTCONTROLS, false, -999.f);
    trainingmatch::Autopilot pilot(model.get(), hud.get());
    frame(me);
    pilot.update();
    EXPECT_EQ(hud->direction, JOYSTICK_LEFT) << "the safe cell is on the right";
    const ModelTile* start = model->getTileForCoordinatesOrNULL(2, 2);
    for (int i = 0; i < 2 * 30 && record(1)->mAlive && start->mFireTimeLeft <= 0.f; ++i) {
        frame(me);
        pilot.update();
    }
    EXPECT_TRUE(record(1)->mAlive);
    EXPECT_GT(start->mFireTimeLeft, 0.f) << "the blast came";
    EXPECT_EQ(me->getWholeTilePosition(), PointInt(3, 2));
}

}  // namespace
