// What the rules object moves on the board: bombs the hero kicks, blocks the
// hero pushes, the walls of world 3 that shake and move by themselves, and
// whoever stands where slime grows.
#include <algorithm>
#include <functional>

#include "tests/levels/LevelFixture.h"

namespace leveltest {
namespace {

// Each test picks the rules it plays under by level number alone. At 120 blocks can be pushed and
// no wall moves by itself; at 62 walls move by themselves with a share of 15 %. Another number can
// switch the tested behaviour off without any error.
constexpr int kWorldFourLevel = 120;
constexpr int kWorldThreeLevel = 62;

// Tests here work in two ways. Some call startRunning() and play with the gamepad, so the pressing
// time builds up frame by frame; others call start(false) and question the rules object directly,
// which needs only a laid-out board. The helpers read the current model, rules and cells at each
// call, so they stay usable after a test makes another level.
class PushTest : public LevelTest {
protected:
    bool running() const { return model->getGameState() == GAMESTATE_RUNNING; }
    // The ASSERT_TRUE inside leaves only this helper when it fails. The calling test carries on
    // with a level that is not running, so later failures in the same test may just be
    // consequences.
    void startRunning() {
        start();
        ASSERT_TRUE(runUntil([&] { return running(); }));
        driver.step(2, FRAME);  // the level start's taunts are over
    }
    // The time handed over lies 100 s ahead of the model's clock, while the tests run for a few
    // seconds, so they can count on the bomb still lying there. It needs makeLevel() first, as it
    // reads the model.
    void bombAt(int x, int y) { model->addBombToTile(nullptr, x, y, 0, 1, model->getTimeElapsed() + 100.f, false); }
    float walked() const { return hero()->getAmountOfTimePlayerHasWalkedToCurrentDirectionInThisTile(); }
    // Holds the key while the condition is false and at most `seconds`.
    template <class Condition>
    bool holdUntil(int key, Condition done, double seconds) {
        // The key is released whether the condition came true or the time ran out, so no press
        // leaks into what follows. The result is false on a timeout. A condition that returns
        // false every time turns this into a hold of fixed length, and it may sample values on the
        // way.
        press(key);
        const bool ok = runUntil(done, seconds);
        release(key);
        return ok;
    }
};

TEST_F(PushTest, APressedDiagonalKicksTheLeftOrRightBombFirst) {
    // The hero's cell in the questions below is (3, 2), with one bomb on each of its four sides,
    // so every direction has something to kick and only the order of preference decides.
    makeLevel({"#######", "#..b..#", "#.b.b.#", "#..b..#", "#######"});
    start(false);
    bombAt(2, 2);
    bombAt(4, 2);
    bombAt(3, 1);
    bombAt(3, 3);
    struct Case {
        int pressed;
        int kick;
        PointInt bomb;
    };
    const Case cases[] = {
        {JOYSTICK_LEFT, JOYSTICK_LEFT, {2, 2}},       {JOYSTICK_RIGHT, JOYSTICK_RIGHT, {4, 2}},
        {JOYSTICK_UP, JOYSTICK_UP, {3, 1}},           {JOYSTICK_DOWN, JOYSTICK_DOWN, {3, 3}},
        {JOYSTICK_UP_LEFT, JOYSTICK_LEFT, {2, 2}},    {JOYSTICK_UP_RIGHT, JOYSTICK_RIGHT, {4, 2}},
        {JOYSTICK_DOWN_LEFT, JOYSTICK_LEFT, {2, 2}},  {JOYSTICK_DOWN_RIGHT, JOYSTICK_RIGHT, {4, 2}},
        {JOYSTICK_NONE, JOYSTICK_NONE, {-1, -1}},
    };
    for (const Case& c : cases) {
        // Reset for every case, since the call reports the kick direction through this variable
        // and a value left from the case before could hide a missing write.
        int kick = JOYSTICK_NONE;
        ModelTile* bomb = rules()->checkIfThereAreKickableNearbyBombsThatPlayerTriesToKick(PointInt(3, 2), c.pressed, kick);
        EXPECT_EQ(bomb ? bomb->getTileCoords() : PointInt(-1, -1), c.bomb) << c.pressed;
        EXPECT_EQ(kick, c.kick) << c.pressed;
    }
    // With the left bomb sliding, the sideways half of the down-left press finds nothing, and the
    // search must go on to the downward half instead of giving up.
    cell(2, 2)->mBomb->mSliding = true;
    int kick = JOYSTICK_NONE;
    ModelTile* bomb = rules()->checkIfThereAreKickableNearbyBombsThatPlayerTriesToKick(PointInt(3, 2), JOYSTICK_DOWN_LEFT, kick);
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(bomb->getTileCoords(), PointInt(3, 3)) << "a sliding bomb is passed over";
    EXPECT_EQ(kick, JOYSTICK_DOWN);
}

TEST_F(PushTest, AHeroWithTheKickKicksABombAfterAQuarterSecondOfPressing) {
    makeLevel({"##########", "#H.......#", "##########"});
    heroRecord()->setItemCount(ITEM_KICKBOMB, 1);
    bombAt(3, 1);
    startRunning();
    takeSounds();
    press(MogaKeyCode::DPAD_RIGHT);
    // The pressing that counts is done from (2, 1), the cell beside the bomb. Waiting for the hero
    // to arrive keeps the walk there out of the measured time.
    ASSERT_TRUE(runUntil([&] { return heroRecord()->getPosInt() == PointInt(2, 1); }, 3.0));
    ASSERT_TRUE(runUntil([&] { return walked() > 0.15f; }, 1.0));
    EXPECT_FALSE(cell(3, 1)->mBomb && cell(3, 1)->mBomb->mSliding) << "not before 0.25 s";
    // A kicked bomb may already have left (3, 1) when the condition is checked, so an empty cell
    // counts as kicked too. Testing for the empty cell first also keeps the null pointer from
    // being read.
    ASSERT_TRUE(runUntil([&] { return !cell(3, 1)->mBomb || cell(3, 1)->mBomb->mSliding; }, 0.5));
    release(MogaKeyCode::DPAD_RIGHT);
    EXPECT_LT(walked(), 0.1f) << "the kick starts the pressing time again";
    EXPECT_EQ(countSound(takeSounds(), SOUND_HEITTOPOMMI_HEITTO), 1);
    run(2.0);
    EXPECT_NE(cell(8, 1)->mBomb, nullptr) << "the bomb slid to the wall";
}

TEST_F(PushTest, ABombAgainstAWallIsNotKickedButThePressingStartsAgain) {
    makeLevel({"######", "#H.b#.", "######"});
    heroRecord()->setItemCount(ITEM_KICKBOMB, 1);
    bombAt(3, 1);
    startRunning();
    takeSounds();
    float longest = 0.f;
    // The condition never holds; it is there to record the highest pressing time seen. A counter
    // that was not reset by the failed kick would climb on past 0.3 s during the hold.
    holdUntil(MogaKeyCode::DPAD_RIGHT, [&] {
        longest = std::max(longest, walked());
        return false;
    }, 1.5);
    EXPECT_FALSE(cell(3, 1)->mBomb->mSliding);
    EXPECT_EQ(countSound(takeSounds(), SOUND_HEITTOPOMMI_HEITTO), 0);
    EXPECT_LT(longest, 0.3f) << "reset every time a kick was tried";
}

// The counterpart of the kick test: the same board and bomb, but no ITEM_KICKBOMB on the hero, so
// the item alone makes the difference.
TEST_F(PushTest, WithoutTheKickTheHeroOnlyPushesAgainstTheBomb) {
    makeLevel({"##########", "#H.......#", "##########"});
    bombAt(3, 1);
    startRunning();
    holdUntil(MogaKeyCode::DPAD_RIGHT, [] { return false; }, 1.5);
    EXPECT_FALSE(cell(3, 1)->mBomb->mSliding);
}

TEST_F(PushTest, ABlockShakesAfterAThirdOfASecondAndMovesAfterASecond) {
    makeLevel({"########", "#H.U...#", "########"}, GAMETYPE_CAMPAIGN, kWorldFourLevel);
    startRunning();
    takeSounds();
    press(MogaKeyCode::DPAD_RIGHT);
    ASSERT_TRUE(runUntil([&] { return heroRecord()->getPosInt() == PointInt(2, 1); }, 3.0));
    ASSERT_TRUE(runUntil([&] { return walked() > 0.2f; }, 1.0));
    EXPECT_TRUE(board->rumbled.empty()) << "no shaking before 0.3 s";
    ASSERT_TRUE(runUntil([&] { return !board->rumbled.empty(); }, 0.5));
    // The condition is checked between frames, so the time read here may be a little past the
    // threshold but must not be below it.
    EXPECT_GE(walked(), SingleplayController::PUSH_SHAKE_TIME);
    EXPECT_EQ(board->rumbled.back(), PointInt(3, 1));
    auto sounds = takeSounds();
    EXPECT_EQ(countSound(sounds, SOUND_DRAGSTART), 1);
    // Sounds are recorded by path, so the drag start is found by its path within the call, and its
    // pitch is checked apart from the count above.
    for (const engine::AudioCall& c : sounds)
        if (c.path.find(SOUNDS[SOUND_DRAGSTART].getPath()) != std::string::npos) {
            EXPECT_NEAR(c.pitch, 0.8f, 1e-4f);
        }

    ASSERT_TRUE(runUntil([&] { return !board->wallMoves.empty(); }, 1.0));
    release(MogaKeyCode::DPAD_RIGHT);
    EXPECT_EQ(board->wallMoves[0].from, PointInt(3, 1));
    EXPECT_EQ(board->wallMoves[0].to, PointInt(4, 1));
    // The block moves by changing the states of two cells: the one ahead becomes the box and the
    // one it left becomes floor. The cells themselves keep their places.
    EXPECT_EQ(cell(4, 1)->getTileState(), TILESTATE_UNDESTRUCTIBLE_BOX);
    EXPECT_EQ(cell(3, 1)->getTileState(), TILESTATE_FLOOR);
    // takeSounds() hands over only what was played since the last call. The start sound counted
    // above is therefore gone, and a count of 0 shows it was not played again when the block
    // moved.
    sounds = takeSounds();
    EXPECT_EQ(countSound(sounds, SOUND_DRAGSTART), 0) << "the start sound once per push";
    EXPECT_EQ(countSound(sounds, SOUND_DRAG), 1);
    // The shaking has gone along with the block: the rumble tile is now the cell it moved to, not
    // the one that was pushed.
    EXPECT_EQ(rules()->getPushRumbleTile(), cell(4, 1));
    run(0.7);
    EXPECT_EQ(rules()->getPushRumbleTile(), nullptr) << "the moved block settles after half a second";
    EXPECT_EQ(board->settled.back(), PointInt(4, 1));
}

TEST_F(PushTest, ABlockWithNowhereToGoOnlyShakes) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::function<void()> prepare;
    };
    // The first two boards block the way by their layout and need no preparation. The others start
    // with free floor behind the block, and their function adds the obstacle once the level is
    // running.
    const Case cases[] = {
        {"a wall behind it", {"######", "#H.U##", "######"}, nullptr},
        {"an item behind it", {"#######", "#H.Up.#", "#######"}, nullptr},
        {"a bomb behind it", {"#######", "#H.U..#", "#######"}, [this] { bombAt(4, 1); }},
        {"a monster behind it", {"#######", "#H.U..#", "#######"},
         [this] {
             // The long wait timer keeps the monster standing behind the block; if it wandered
             // off, the cell would be free and the block could move.
             MonsterChar* m = rules()->createMonsterToTileImpl(board, cell(4, 1), MONSTERTYPE_TULIOTUS, -1);
             m->getMonsterAI_HAX()->setWaitTimer(1000.f);
         }},
        {"a fence on it", {"#######", "#H.U..#", "#######"},
         [this] { cell(3, 1)->createFence(JOYSTICK_RIGHT, 29, model.get()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeLevel(c.rows, GAMETYPE_CAMPAIGN, kWorldFourLevel);
        startRunning();
        if (c.prepare) c.prepare();
        takeSounds();
        float longest = 0.f;
        // At 2.5 s the hold is well over the one second a push takes, so a counter that failed to
        // start again would show up in the longest time.
        holdUntil(MogaKeyCode::DPAD_RIGHT, [&] {
            longest = std::max(longest, walked());
            return false;
        }, 2.5);
        EXPECT_FALSE(board->rumbled.empty()) << "it shakes";
        EXPECT_TRUE(board->wallMoves.empty());
        EXPECT_EQ(cell(3, 1)->getTileState(), TILESTATE_UNDESTRUCTIBLE_BOX);
        EXPECT_LT(longest, SingleplayController::PUSH_MOVE_TIME + 0.1f) << "the pressing starts again at 1 s";
        EXPECT_GE(audio->callsOf("stopEffect").size(), 1u) << "the drag start sound stops";
    }
}

TEST_F(PushTest, NothingIsPushedInTheFirstThreeWorlds) {
    // The board is the one on which a block does move at level 120, so only the level number can
    // explain why nothing happens here.
    makeLevel({"########", "#H.U...#", "########"}, GAMETYPE_CAMPAIGN, 40);
    startRunning();
    holdUntil(MogaKeyCode::DPAD_RIGHT, [] { return false; }, 1.5);
    EXPECT_TRUE(board->rumbled.empty());
    EXPECT_TRUE(board->wallMoves.empty());
}

TEST_F(PushTest, PressingIntoWaterMakesTheHeroRefuse) {
    makeLevel({"#######", "#H.w..#", "#######"}, GAMETYPE_CAMPAIGN, kWorldFourLevel);
    startRunning();
    run(1.5);  // the hero's speech spacing
    press(MogaKeyCode::DPAD_RIGHT);
    ASSERT_TRUE(runUntil([&] { return heroRecord()->getPosInt() == PointInt(2, 1); }, 3.0));
    // Added to the arrival at (2, 1), this stays under the 0.6 s of pressing after which the hero
    // speaks.
    run(0.4);
    EXPECT_EQ(hero()->getSpeechNodeIfExists(), nullptr) << "not before 0.6 s";
    ASSERT_TRUE(runUntil([&] { return hero()->getSpeechNodeIfExists() != nullptr; }, 1.0));
    release(MogaKeyCode::DPAD_RIGHT);
    engine::Label* text = dynamic_cast<engine::Label*>(hero()->getSpeechNodeIfExists()->getChildByTag(100));
    ASSERT_NE(text, nullptr);
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the text begins with the key, as it would if the key were shown untranslated.
    EXPECT_EQ(text->getString().rfind("dontgotowater", 0), std::string::npos) << "a text, not its key";
}

TEST_F(PushTest, ADiagonalPushesSidewaysFirst) {
    makeLevel({"#######", "#..U..#", "#..HU.#", "#.....#", "#######"}, GAMETYPE_CAMPAIGN, kWorldFourLevel);
    start(false);
    ModelTile* target = nullptr;
    ModelTile* water = nullptr;
    // One call gives three answers: the block being pressed, the cell it would move to, and water
    // in the way. A block with a null target can shake but not move.
    ModelTile* block = rules()->checkIfThereArePushableNearbyTilesThatPlayerTriesToPush(PointInt(3, 2), JOYSTICK_UP_RIGHT,
                                                                                       target, water);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->getTileCoords(), PointInt(4, 2));
    EXPECT_EQ(target->getTileCoords(), PointInt(5, 2));
    // The item blocks the cell behind the right-hand block, and the outer wall already blocks the
    // upper one. A diagonal press accepts only a block that can move, so it now finds none, while
    // a straight press still returns the stuck block.
    cell(5, 2)->setTileItem(ITEM_HEALTH);
    block = rules()->checkIfThereArePushableNearbyTilesThatPlayerTriesToPush(PointInt(3, 2), JOYSTICK_UP_RIGHT, target, water);
    EXPECT_EQ(block, nullptr) << "both are stuck, and a diagonal points at neither";
    block = rules()->checkIfThereArePushableNearbyTilesThatPlayerTriesToPush(PointInt(3, 2), JOYSTICK_RIGHT, target, water);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->getTileCoords(), PointInt(4, 2)) << "straight ahead it shakes without a target";
    EXPECT_EQ(target, nullptr);
    block = rules()->checkIfThereArePushableNearbyTilesThatPlayerTriesToPush(PointInt(3, 2), JOYSTICK_UP, target, water);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->getTileCoords(), PointInt(3, 1));
    EXPECT_EQ(target, nullptr) << "two steps up is the outer wall";
    EXPECT_EQ(water, nullptr);
}

TEST_F(PushTest, TheWallsOfWorldThreeShakeAndMoveInCycles) {
    // Seven bricks inside; the ones in the top and bottom rows never move.
    makeLevel({"#bbbbbbbbbb#", "#b..b..b...#", "#..b.H.b...#", "#.b.....b..#", "#bbbbbbbbbb#"}, GAMETYPE_CAMPAIGN,
              kWorldThreeLevel);
    start(false);
    // The walls' clock runs with the rules object's frames, the countdown
    // before the start included.
    const double t0 = driver.now();
    EXPECT_EQ(rules()->getMovePercentage(), 15);
    EXPECT_EQ(rules()->getMovingState(), SingleplayController::MOVING_WAITING);
    model->setMatchToStartImmediately_ForCampaign();
    ASSERT_TRUE(runUntil([&] { return rules()->getMovingState() == SingleplayController::MOVING_RUMBLING; }, 6.0));
    EXPECT_NEAR(driver.now() - t0, 5.0, 0.1);
    // This copy is needed because the rules object's own list holds the destination cells after
    // the move, and the checks below compare both.
    const std::vector<ModelTile*> shaking = rules()->getRumblingTiles();
    // 7 x 0.15 is 1.05, rounded up to 2. Had the 20 bricks of the top and bottom rows counted as
    // well, 27 x 0.15 = 4.05 would have given 5.
    ASSERT_EQ(shaking.size(), 2u) << "the ceiling of 7 x 15 %";
    for (ModelTile* c : shaking) {
        EXPECT_EQ(c->getTileState(), TILESTATE_BRICK);
        EXPECT_GE(c->getRow(), 1);
        EXPECT_LE(c->getRow(), 3);
    }
    EXPECT_NE(shaking[0], shaking[1]);

    const double t1 = driver.now();
    ASSERT_TRUE(runUntil([&] { return rules()->getMovingState() == SingleplayController::MOVING_MOVED; }, 2.0));
    EXPECT_NEAR(driver.now() - t1, 1.5, 0.1);
    ASSERT_EQ(board->wallMoves.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(board->wallMoves[i].from, shaking[i]->getTileCoords());
        // A negative target marks a wall that found nowhere to go. It is still reported as a move,
        // which is why two entries are expected above, but its cells have not changed and are not
        // checked.
        if (board->wallMoves[i].to.x >= 0) {
            EXPECT_EQ(rules()->getRumblingTiles()[i]->getTileCoords(), board->wallMoves[i].to) << "the moved cell shakes on";
            EXPECT_EQ(shaking[i]->getTileState(), TILESTATE_FLOOR);
        }
    }
    ASSERT_TRUE(runUntil([&] { return rules()->getMovingState() == SingleplayController::MOVING_WAITING; }, 1.0));
    EXPECT_TRUE(rules()->getRumblingTiles().empty());
    EXPECT_GE(board->settled.size(), 2u);
}

TEST_F(PushTest, ACountdownEndingOnZeroExactlyStillMovesTheWalls) {
    makeLevel({"#####", "#.b.#", "#####"}, GAMETYPE_CAMPAIGN, kWorldThreeLevel);
    start(false);
    // 0.25 has an exact binary form, so twenty steps take the 5 s countdown to zero itself and not
    // just below. A check for less than zero would still be waiting after the last step.
    for (int i = 0; i < 20; ++i) rules()->updateMovingTiles(0.25f);  // 5.0 s in exact steps
    EXPECT_EQ(rules()->getMovingState(), SingleplayController::MOVING_RUMBLING);
}

TEST_F(PushTest, TheShareOfMovingWallsByLevel) {
    struct Case {
        int level;
        int percent;
        int state;
    };
    // A share of 0 goes with MOVING_OFF, and any other share listed here starts the cycle in its
    // waiting state.
    for (const Case c : {Case{70, 0, SingleplayController::MOVING_OFF}, Case{95, 5, SingleplayController::MOVING_WAITING},
                         Case{98, 8, SingleplayController::MOVING_WAITING},
                         Case{kWorldThreeLevel, 15, SingleplayController::MOVING_WAITING},
                         Case{kWorldFourLevel, 0, SingleplayController::MOVING_OFF}}) {
        makeLevel({"#####", "#...#", "#####"}, GAMETYPE_CAMPAIGN, c.level);
        start(false);
        EXPECT_EQ(rules()->getMovePercentage(), c.percent) << c.level;
        EXPECT_EQ(rules()->getMovingState(), c.state) << c.level;
    }
    // 100 boxes at 15 % in single precision: 16 of them.
    std::vector<std::string> rows(8, "#" + std::string(20, 'b') + "#");
    // Rows 0 and 7 become solid wall and row 1 becomes floor, which leaves rows 2 to 6 with 20
    // bricks each, 100 in all.
    rows.front() = rows.back() = std::string(22, '#');
    rows[1] = "#" + std::string(20, '.') + "#";
    makeLevel(rows, GAMETYPE_CAMPAIGN, kWorldThreeLevel);
    start(false);
    // Called directly to choose the walls at once, without waiting out the countdown. In single
    // precision 0.15 is slightly too large, so 100 x 0.15 ends just above 15 and rounds up to 16,
    // where exact arithmetic would give 15.
    rules()->movingTilesEventCallback();
    EXPECT_EQ(rules()->getRumblingTiles().size(), 16u);
}

TEST_F(PushTest, GrowingSlimeShovesWhoeverStandsInItsWay) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::vector<PointInt> landing;  // where the hero may end up
        bool pushed;
    };
    // In the second case both side cells are free and either is accepted, so the test does not
    // depend on which one is chosen.
    const Case cases[] = {
        {"straight on in a corridor", {"######", "#SH..#", "######"}, {{3, 1}}, true},
        {"aside when the way on is blocked", {"#####", "##.##", "#SH##", "##.##", "#####"}, {{2, 1}, {2, 3}}, true},
        {"hurt in a dead end", {"#####", "#SH##", "#####"}, {{2, 1}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeLevel(c.rows);
        startRunning();
        // The boards of three rows have the slime in row 1, the board of five rows in row 2. The
        // hero stands just right of it in each.
        ModelTile* source = cell(1, c.rows.size() == 3 ? 1 : 2);
        ModelTile* target = cell(2, source->getRow());
        hero()->setHealth(3.f, false, false);
        const float health = hero()->getHealth();
        // The model takes the cell slime comes from first.
        EXPECT_EQ(model->tryToPushSlimeToTile(source, target), c.pushed);
        const PointInt at = heroRecord()->getPosInt();
        EXPECT_NE(std::find(c.landing.begin(), c.landing.end(), at), c.landing.end()) << at.x << "," << at.y;
        // A shove that succeeds costs no health. In the dead end the hero stays put and loses one
        // point, from 3 to 2.
        EXPECT_FLOAT_EQ(hero()->getHealth(), c.pushed ? health : health - 1.f);
    }
}

TEST_F(PushTest, GrowingSlimeShovesAMonsterOnToo) {
    makeLevel({"#######", "#S..H.#", "#######"});
    startRunning();
    MonsterChar* orc = rules()->createMonsterToTileImpl(board, cell(2, 1), MONSTERTYPE_ORC, -1);
    ASSERT_NE(orc, nullptr);
    // An orc left to itself could walk to (3, 1) on its own; with the long wait its new position
    // can only come from the shove.
    orc->getMonsterAI_HAX()->setWaitTimer(1000.f);
    // The rules object takes the cell to be grown into first, the reverse of the model's call in
    // the test above. Both arguments have the same type, so swapping them would still compile.
    EXPECT_TRUE(rules()->tryToPushSlimeToTile(cell(2, 1), cell(1, 1)));
    EXPECT_EQ(orc->getTilePosInt(), PointInt(3, 1));
    EXPECT_EQ(orc->getTile(), cell(3, 1)) << "its cell follows at once";
}

}  // namespace
}  // namespace leveltest
