// Whole levels played headless with the gamepad, as a person plays them: to
// the win (bomb the brick that hides the key, take cover, take the key, walk
// out through the door) and to the loss (into the lava), and the same level
// played twice from the same seed ends the same way on the same frame.
#include <set>

#include "tests/levels/LevelFixture.h"

namespace leveltest {
namespace {
// The key lies under the brick at (3, 1); an orc wanders in the closed
// pocket below.
const std::vector<std::string> kKeyUnderBrick = {
    "###########",
    "#H.b....D.#",
    "#.#.#.#.#.#",
    "#.........#",
    "###########",
    "#.....#...#",
    "###########",
};

class PlayedLevelsTest : public LevelTest {
protected:
    struct Run {
        int endState = ENDSTATE_PLAYING;
        long endFrame = -1;
        std::vector<PointInt> heroCells;  // one per frame
        std::vector<PointInt> orcCells;
    };

    void stepRecording(Run& run, MonsterChar* orc) {
        driver.step(1, FRAME);
        run.heroCells.push_back(heroRecord()->getPosInt());
        run.orcCells.push_back(orc ? orc->getTilePosInt() : PointInt(-1, -1));
        if (run.endFrame < 0 && endState() != ENDSTATE_PLAYING) {
            run.endFrame = model->getFrameNumber();
            run.endState = endState();
        }
    }
    // Holds the key until the hero's cell is (x, y).
    void walk(Run& run, MonsterChar* orc, int key, int x, int y) {
        press(key);
        for (int i = 0; i < 300 && heroRecord()->getPosInt() != PointInt(x, y); ++i) stepRecording(run, orc);
        release(key);
        stepRecording(run, orc);
        ASSERT_EQ(heroRecord()->getPosInt(), PointInt(x, y));
    }
    void wait(Run& run, MonsterChar* orc, double seconds) {
        for (double t = 0.0; t < seconds; t += FRAME) stepRecording(run, orc);
    }

    // Plays the key-under-the-brick level from the seed to its end.
    Run playKeyUnderBrick(long seed) {
        Run run;
        // What a new process starts with: a fresh profile (the first one
        // draws the player's name), no gamepad known yet, the monsters'
        // shared values, the look rotations and the effect pool's reuse
        // lists.
        dropLevel();
        wipeProfile();
        VortMoga::destroyInstanceForTests();
        MonsterAI::resetSharedStateForTests();
        resetMonsterLookRotationsForTests();
        EffectPool::resetForTests();
        makeLevel(kKeyUnderBrick);
        srand48(seed);
        cell(3, 1)->setTileItem(ITEM_KEY);
        rules()->addGameObjective(COLLECT_ITEMS, 1, ITEM_KEY);
        rules()->addGameObjective(GOTO_DOOR, 1, 0);
        rules()->createMonsterToStartOfGame(PointInt(3, 5), MONSTERTYPE_ORC, -1);
        start();
        MonsterChar* orc = rules()->getMonsters().empty() ? nullptr : rules()->getMonsters().front();
        EXPECT_NE(orc, nullptr);
        for (int i = 0; i < 60 && model->getGameState() != GAMESTATE_RUNNING; ++i) stepRecording(run, orc);
        wait(run, orc, 0.5);
        walk(run, orc, MogaKeyCode::DPAD_RIGHT, 2, 1);
        press(MogaKeyCode::BUTTON_A);
        wait(run, orc, 0.3);
        release(MogaKeyCode::BUTTON_A);
        EXPECT_NE(cell(2, 1)->mBomb, nullptr) << "the bomb is down";
        walk(run, orc, MogaKeyCode::DPAD_LEFT, 1, 1);
        walk(run, orc, MogaKeyCode::DPAD_DOWN, 1, 3);
        wait(run, orc, 5.0);
        EXPECT_EQ(cell(3, 1)->getTileState(), TILESTATE_FLOOR) << "the brick burnt away";
        EXPECT_EQ(cell(3, 1)->getTileItem(), ITEM_KEY);
        EXPECT_EQ(cell(8, 1)->getTileState(), TILESTATE_DOOR_CLOSED);
        walk(run, orc, MogaKeyCode::DPAD_UP, 1, 1);
        walk(run, orc, MogaKeyCode::DPAD_RIGHT, 3, 1);
        EXPECT_EQ(cell(8, 1)->getTileState(), TILESTATE_DOOR_OPEN) << "the key opened the door";
        press(MogaKeyCode::DPAD_RIGHT);
        for (int i = 0; i < 300 && endState() == ENDSTATE_PLAYING; ++i) stepRecording(run, orc);
        release(MogaKeyCode::DPAD_RIGHT);
        return run;
    }
};

TEST_F(PlayedLevelsTest, BombingTheBrickTakingTheKeyAndWalkingOutWinsTheLevel) {
    const Run run = playKeyUnderBrick(7);
    EXPECT_EQ(run.endState, ENDSTATE_WON);
    EXPECT_EQ(heroRecord()->getPosInt(), PointInt(8, 1));
    EXPECT_TRUE(heroRecord()->mAlive);
    EXPECT_EQ(model->getGameState(), GAMESTATE_ENDING);
    ASSERT_EQ(board->finishes.size(), 1u);
    EXPECT_EQ(board->finishes[0].winner, 1);
    EXPECT_EQ(rules()->getGameObjectives()[1].remaining, 1) << "the door objective is met by the touch, not counted";
}

TEST_F(PlayedLevelsTest, WalkingIntoTheLavaAndStayingThereLosesTheLevel) {
    makeLevel({"#########", "#H......#", "#########"}, GAMETYPE_CAMPAIGN, 12);
    for (int x = 4; x <= 6; ++x) cell(x, 1)->setState(TILESTATE_LAVA);
    rules()->addGameObjective(COLLECT_ITEMS, 1, ITEM_KEY);
    start();
    ASSERT_TRUE(runUntil([&] { return model->getGameState() == GAMESTATE_RUNNING; }));
    hero()->setHealth(3.f, true, false);
    ASSERT_TRUE(walkTo(MogaKeyCode::DPAD_RIGHT, 4, 1, 5.0));
    EXPECT_TRUE(heroRecord()->mAlive) << "three points of health outlast the first step";
    ASSERT_TRUE(runUntil([&] { return endState() != ENDSTATE_PLAYING; }, 30.0)) << "the heat takes the rest";
    EXPECT_EQ(cell(heroRecord()->getPosInt().x, 1)->getTileState(), TILESTATE_LAVA);
    EXPECT_EQ(endState(), ENDSTATE_LOST);
    EXPECT_FALSE(heroRecord()->mAlive);
    ASSERT_FALSE(board->finishes.empty());
    EXPECT_EQ(board->finishes[0].winner, -1);
    run(1.0);
    EXPECT_EQ(board->finishes.size(), 1u) << "decided once";
}

TEST_F(PlayedLevelsTest, TheSameSeedPlaysTheSameLevelToTheSameEnd) {
    const Run first = playKeyUnderBrick(1234);
    const Run second = playKeyUnderBrick(1234);
    EXPECT_EQ(first.endState, ENDSTATE_WON);
    EXPECT_EQ(second.endState, first.endState);
    EXPECT_EQ(second.endFrame, first.endFrame);
    EXPECT_EQ(second.heroCells, first.heroCells);
    EXPECT_EQ(second.orcCells, first.orcCells);
    std::set<PointInt> visited(first.orcCells.begin(), first.orcCells.end());
    EXPECT_GT(visited.size(), 1u) << "the orc wandered";
}

}  // namespace
}  // namespace leveltest
