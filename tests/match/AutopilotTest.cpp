// The match autopilot's escape from a blast, driven through the headless
// HUD's stick as in a whole training match.
#include "tests/match/CharFixture.h"

namespace {

using chartest::CharTest;

class AutopilotTest : public CharTest {};

// Our player stands in the line of another player's bomb, with a safe cell
// on either side. The nearest safe cell is looked for every frame and the
// search order is random, so either side may come first in any frame; the
// autopilot keeps the way it took and leaves the line in time.
TEST_F(AutopilotTest, LeavesABlastLineByOneSideWhenBothSidesAreEquallySafe) {
    for (long seed : {1L, 2L, 3L, 4L, 5L, 6L}) {
        SCOPED_TRACE(seed);
        srand48(seed);
        makeMatch({
            "#####",
            "##.##",
            "##.##",
            "#...#",
            "#####",
        });
        GameChar* me = spawn(1, 2.f, 3.f);
        ModelCharacter* ours = me->getModelChar();
        ASSERT_TRUE(model->addBombToTile(record(2), 2, 1, 0, 2, model->getTimeElapsed() + 1.f, false));
        trainingmatch::Autopilot pilot(model.get(), hud.get());
        const ModelTile* start = model->getTileForCoordinatesOrNULL(2, 3);
        bool burnt = false;
        for (int i = 0; i < 2 * 30 && ours->mAlive; ++i) {
            frame(me);
            pilot.update();
            if (start->mFireTimeLeft <= 0.f) continue;
            burnt = true;
            EXPECT_NE(me->getWholeTilePosition().x, 2) << "off the blast's column while it burns";
        }
        EXPECT_TRUE(burnt);
        EXPECT_TRUE(ours->mAlive);
        chars.clear();
        board.reset();
        model.reset();
    }
}

// Under the inverted-controls curse the thumb pushes away from where it
// wants to go, so the character still walks out of the blast.
TEST_F(AutopilotTest, PushesTheOtherWayUnderTheInvertedControlsCurse) {
    makeMatch({
        "#####",
        "##.##",
        "##..#",
        "#####",
    });
    GameChar* me = spawn(1, 2.f, 2.f);
    ModelCharacter* ours = me->getModelChar();
    me->showItemCollectedEffect(ITEM_CURSE_INVERTCONTROLS, false, -999.f);
    ASSERT_TRUE(model->addBombToTile(record(2), 2, 1, 0, 2, model->getTimeElapsed() + 1.f, false));
    trainingmatch::Autopilot pilot(model.get(), hud.get());
    frame(me);
    pilot.update();
    EXPECT_EQ(hud->direction, JOYSTICK_LEFT) << "the safe cell is on the right";
    const ModelTile* start = model->getTileForCoordinatesOrNULL(2, 2);
    for (int i = 0; i < 2 * 30 && ours->mAlive && start->mFireTimeLeft <= 0.f; ++i) {
        frame(me);
        pilot.update();
    }
    EXPECT_TRUE(ours->mAlive);
    EXPECT_GT(start->mFireTimeLeft, 0.f) << "the blast came";
    EXPECT_EQ(me->getWholeTilePosition(), PointInt(3, 2));
}

}  // namespace
