// The rules object of a single-player level: objectives counted by the
// notifications, the door and its hints, the end of the level won, lost or
// failed, the continue after death, delayed items, merchants linked to
// chests, and the frame update's order and guards.
#include <functional>

#include "engine/Log.h"
#include "tests/levels/LevelFixture.h"

namespace leveltest {
namespace {

// Columns count from 0 at the left and rows from 0 at the top, walls included, so the hero starts
// at (1, 2), the key lies at (4, 2) and the door stands at (8, 2). All three share row 2, so
// holding right leads over the key and on to the door. Moving a letter means changing the cells
// named in the tests.
const std::vector<std::string> kCorridor = {
    "###########",
    "#.........#",
    "#H..k...D.#",
    "#.........#",
    "###########",
};

class RulesTest : public LevelTest {
protected:
    bool running() const { return model->getGameState() == GAMESTATE_RUNNING; }
    std::vector<GameObjective>& objectives() { return rules()->getGameObjectives(); }
    // A running level on the corridor with these objectives.
    void level(std::initializer_list<GameObjective> goals, int level = 50, int gameType = GAMETYPE_CAMPAIGN) {
        // The objectives go in after the model exists and before start(). The tests reach them
        // again by index, so the order of the list is the order of objectives().
        makeLevel(kCorridor, gameType, level);
        for (const GameObjective& g : goals) rules()->addGameObjective(g.type, g.amount, g.parameter);
        start();
        // A failed ASSERT leaves just this helper, not the test that called it, so the test body
        // would go on with a match that never ran.
        ASSERT_TRUE(runUntil([&] { return running(); }));
    }
    // A monster of the kind, made by the rules object, dying now.
    void killMonster(int kind, int x = 5, int y = 1) {
        // No damage is dealt: the monster is made and the rules object is told of its death
        // directly. The counters therefore change inside this call, while the end state and the
        // door wait for the next frame.
        MonsterChar* m = rules()->createMonsterToTileImpl(board, cell(x, y), kind, -1);
        ASSERT_NE(m, nullptr);
        rules()->monsterDied(m);
    }
    // Gives the first text found in the winner label. No label and a label without a text child
    // both give "", so an empty result means that no result is shown, not that the label is gone.
    std::string resultText() const {
        engine::Node* label = board->getWinnerLabel();
        if (!label) return "";
        for (engine::Node* child : label->getChildren())
            if (auto* text = dynamic_cast<engine::Label*>(child)) return text->getString();
        return "";
    }
};

TEST_F(RulesTest, TheKeyOpensTheDoorAtOnceAndWalkingThroughItWinsTheNextFrame) {
    level({go(COLLECT_ITEMS, 1, ITEM_KEY), go(GOTO_DOOR, 1, 0)});
    // The key stays down until the door is reached, so one press carries the hero over both
    // objectives.
    press(MogaKeyCode::DPAD_RIGHT);
    ASSERT_TRUE(runUntil([&] { return objectives()[0].remaining == 0; }, 5.0)) << "the hero walks over the key";
    EXPECT_EQ(heroRecord()->getPosInt(), PointInt(4, 2));
    EXPECT_EQ(cell(4, 2)->getTileItem(), ITEM_EMPTY);
    EXPECT_EQ(cell(8, 2)->getTileState(), TILESTATE_DOOR_OPEN) << "the last key opens the door in the same frame";
    EXPECT_EQ(endState(), ENDSTATE_PLAYING);
    // Drops the sounds made so far, so that the count after the win covers just the walk from the
    // key to the door.
    takeSounds();

    ASSERT_TRUE(runUntil([&] { return endState() != ENDSTATE_PLAYING; }, 5.0));
    release(MogaKeyCode::DPAD_RIGHT);
    EXPECT_EQ(endState(), ENDSTATE_WON);
    EXPECT_EQ(heroRecord()->getPosInt(), PointInt(8, 2));
    ASSERT_EQ(board->finishes.size(), 1u);
    EXPECT_EQ(board->finishes[0].winner, 1);
    EXPECT_FALSE(board->finishes[0].killLosers);
    EXPECT_TRUE(board->finishes[0].singlePlayerResult);
    EXPECT_FALSE(board->finishes[0].quick);
    EXPECT_EQ(countSound(takeSounds(), SOUND_LEVELCOMPLETED), 1);
    EXPECT_EQ(model->getGameState(), GAMESTATE_ENDING);
    EXPECT_EQ(resultText(), Localization::getStr("levelcompleted"));
    EXPECT_GT(hud->objectiveRefreshes, 0) << "campaign levels redraw the objectives after a change";
}

// Takes the first touch as time 0. It is accepted, but a monster remains, so it wins nothing. The
// monster dies at 0.2 s. The touch at 0.4 s falls within the second and is ignored. The last one
// comes at 1.6 s, is accepted, and wins in the following frame.
TEST_F(RulesTest, AnOpenDoorTouchCountsOnlyAfterTheOtherObjectivesAndOncePerSecond) {
    level({go(KILL_MONSTERS, 1, 0), go(GOTO_DOOR, 1, 0)});
    ModelTile* door = cell(8, 2);
    door->setState(TILESTATE_DOOR_OPEN);
    run(2.0);
    rules()->doorTouched(door);
    run(0.2);
    EXPECT_EQ(endState(), ENDSTATE_PLAYING) << "a monster is still to be killed; the touch is forgotten";

    killMonster(MONSTERTYPE_ORC);
    run(0.2);
    EXPECT_EQ(endState(), ENDSTATE_PLAYING) << "the earlier touch does not count";
    rules()->doorTouched(door);
    run(0.2);
    EXPECT_EQ(endState(), ENDSTATE_PLAYING) << "within 1 s of the last accepted touch";
    // Without this wait the third touch would come 0.6 s after the first and be refused like the
    // second.
    run(1.0);
    rules()->doorTouched(door);
    driver.step(1, FRAME);
    EXPECT_EQ(endState(), ENDSTATE_WON);
}

TEST_F(RulesTest, ALevelWithoutObjectivesIsWonAtTheFirstOpenDoorTouch) {
    level({});
    cell(8, 2)->setState(TILESTATE_DOOR_OPEN);
    run(2.0);
    // Two seconds with an open door and an empty list decide nothing, because the objectives are
    // looked at after a change. The touch is that change, and with nothing left to meet one frame
    // is enough.
    EXPECT_EQ(endState(), ENDSTATE_PLAYING) << "nothing has changed yet";
    rules()->doorTouched(cell(8, 2));
    driver.step(1, FRAME);
    EXPECT_EQ(endState(), ENDSTATE_WON);
}

TEST_F(RulesTest, TheDoorOpensInTheFrameAfterTheLastOtherObjective) {
    level({go(KILL_MONSTERS, 1, MONSTERTYPE_ORC), go(GOTO_DOOR, 1, 0)});
    // The death is reported between two frames, so its effect on the door waits for the next step.
    // The key in the walking test is picked up within a frame, which is why the door there opens
    // in that same frame.
    killMonster(MONSTERTYPE_ORC);
    EXPECT_EQ(cell(8, 2)->getTileState(), TILESTATE_DOOR_CLOSED) << "a notification only marks the change";
    driver.step(1, FRAME);
    EXPECT_EQ(cell(8, 2)->getTileState(), TILESTATE_DOOR_OPEN);
    EXPECT_EQ(endState(), ENDSTATE_PLAYING);
}

TEST_F(RulesTest, NotificationsCountEveryMatchingObjective) {
    struct Case {
        const char* name;
        std::vector<GameObjective> goals;
        std::function<void()> notify;
        // The expected counts left, in the order of goals, straight after notify.
        std::vector<int> remaining;
        bool failed;
    };
    // Parameter 0 stands for any kind with kills, items, saved persons and the power link of a
    // portal. A burnt chest is the exception: it leaves the 0 objective at 1 and takes only its
    // own from 2 to 1.
    const Case cases[] = {
        {"a death counts any-kind and own-kind kills",
         {go(KILL_MONSTERS, 2, 0), go(KILL_MONSTERS, 1, MONSTERTYPE_SKELETON), go(KILL_MONSTERS, 1, MONSTERTYPE_ORC)},
         [this] { killMonster(MONSTERTYPE_SKELETON); },
         {1, 0, 1},
         false},
        {"a met objective counts no further", {go(KILL_MONSTERS, 1, 0)},
         [this] {
             // Two deaths against a target of 1 must leave 0, not -1.
             killMonster(MONSTERTYPE_ORC);
             killMonster(MONSTERTYPE_ORC, 6, 1);
         },
         {0},
         false},
        {"any item or the item itself", {go(COLLECT_ITEMS, 3, 0), go(COLLECT_ITEMS, 2, ITEM_GOLD), go(COLLECT_ITEMS, 1, ITEM_KEY)},
         [this] { rules()->itemCollected(ITEM_GOLD); },
         {2, 1, 1},
         false},
        {"a burnt chest needs its own parameter", {go(DESTROY, 1, 0), go(DESTROY, 2, TILESTATE_MERCHANT_CHEST)},
         [this] { rules()->tileSpecialObjectDestroyed(TILESTATE_MERCHANT_CHEST); },
         {1, 1},
         false},
        {"a portal's power link counts parameter 0 too", {go(DESTROY, 1, 0), go(DESTROY, 2, TILESTATE_MONSTER_PORTAL), go(DESTROY, 1, TILESTATE_MERCHANT_CHEST)},
         [this] { rules()->itemControllerDestroyed(TILESTATE_MONSTER_PORTAL); },
         {0, 1, 1},
         false},
        {"an escape saves the person", {go(SAVE_PERSON, 2, 0), go(SAVE_PERSON, 1, MONSTERTYPE_MERCHANT)},
         [this] {
             // One escape counts for both objectives, the one for any person (2 to 1) and the one
             // for merchants (1 to 0).
             MonsterChar* m = rules()->createMonsterToTileImpl(board, cell(5, 1), MONSTERTYPE_MERCHANT, -1);
             rules()->monsterEscaped(m);
         },
         {1, 0},
         false},
        {"any death fails an any-person objective", {go(SAVE_PERSON, 1, 0), go(KILL_MONSTERS, 1, 0)},
         [this] { killMonster(MONSTERTYPE_ORC); },
         {1, 0},
         true},
        {"another kind's death leaves the person", {go(SAVE_PERSON, 1, MONSTERTYPE_MERCHANT)},
         [this] { killMonster(MONSTERTYPE_ORC); },
         {1},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<GameObjective> goals = c.goals;
        // Each case gets a level of its own, so counts and the failed flag cannot carry over. The
        // lambdas capture the fixture and ask for rules() and board when called, which is why the
        // table can be built before any level exists.
        makeLevel(kCorridor);
        for (const GameObjective& g : goals) rules()->addGameObjective(g.type, g.amount, g.parameter);
        start(false);
        // No frame is stepped after this, so the checks below see what the notification itself
        // does.
        c.notify();
        ASSERT_EQ(objectives().size(), c.remaining.size());
        for (size_t i = 0; i < c.remaining.size(); ++i) EXPECT_EQ(objectives()[i].remaining, c.remaining[i]) << i;
        EXPECT_EQ(rules()->isObjectivesFailed(), c.failed);
        EXPECT_EQ(objectives()[0].amount, goals[0].amount) << "the target count stays for display";
    }
}

// A touch on a closed door does two separate things. Showing the keys, with its sound, happens
// once per level. The hint text may come again, but not while an earlier one is still on screen.
// The three touches cover first showing, hint still visible, and hint gone after 6 s.
TEST_F(RulesTest, AClosedDoorHighlightsTheKeysOnceAndSaysWhatIsMissing) {
    makeLevel({"###########", "#.k.......#", "#H......D.#", "#....k....#", "###########"});
    // Two keys are asked for and two lie in the map, at (2, 1) and (5, 3). The kill objective is
    // there to show that the key hint comes before it.
    rules()->addGameObjective(COLLECT_ITEMS, 2, ITEM_KEY);
    rules()->addGameObjective(KILL_MONSTERS, 1, 0);
    rules()->addGameObjective(GOTO_DOOR, 1, 0);
    start();
    run(1.0);
    takeSounds();
    rules()->doorTouched(cell(8, 2));
    EXPECT_EQ(countSound(takeSounds(), SOUND_TELEPORT), 1);
    EXPECT_EQ(board->highlights, (std::vector<PointInt>{{2, 1}, {5, 3}})) << "every key, rows from the top";
    ASSERT_EQ(hud->messages.size(), 1u);
    EXPECT_EQ(hud->messages[0], Localization::getStr("collectkey")) << "the key before the monsters";

    rules()->doorTouched(cell(8, 2));
    EXPECT_EQ(countSound(takeSounds(), SOUND_TELEPORT), 0) << "once per level";
    EXPECT_EQ(board->highlights.size(), 2u);
    EXPECT_EQ(hud->messages.size(), 1u) << "no hint while one is on screen";
    run(6.0);
    rules()->doorTouched(cell(8, 2));
    ASSERT_EQ(hud->messages.size(), 2u) << "the hint comes again once the last one has gone";
}

// The order at a closed door is chests first, then keys. Each of the two showings has its own
// once-only rule, so having shown the chests does not use up the showing of the keys.
TEST_F(RulesTest, WhileChestsAreToBeDestroyedTheDoorShowsTheChestsInsteadOfTheKeys) {
    makeLevel({"###########", "#.C.....C.#", "#H..k...D.#", "#.........#", "###########"});
    rules()->addGameObjective(DESTROY, 2, TILESTATE_MERCHANT_CHEST);
    rules()->addGameObjective(COLLECT_ITEMS, 1, ITEM_KEY);
    start();
    run(1.0);
    takeSounds();
    rules()->doorTouched(cell(8, 2));
    EXPECT_EQ(board->highlights, (std::vector<PointInt>{{2, 1}, {8, 1}}));
    EXPECT_EQ(rules()->getDoorTime(), -10000.f);
    EXPECT_EQ(countSound(takeSounds(), SOUND_TELEPORT), 0) << "no key hint while chests remain";
    ASSERT_EQ(hud->messages.size(), 1u);
    EXPECT_EQ(hud->messages[0], Localization::getStr("destroychests"));
    rules()->doorTouched(cell(8, 2));
    EXPECT_EQ(board->highlights.size(), 2u) << "the chests are shown once";

    // The two reports bring the objective from 2 to 0. They name a kind of tile and no cell, so it
    // is the count left, not the chests in the map, that lets the next touch move on to the key at
    // (4, 2).
    rules()->tileSpecialObjectDestroyed(TILESTATE_MERCHANT_CHEST);
    rules()->tileSpecialObjectDestroyed(TILESTATE_MERCHANT_CHEST);
    rules()->doorTouched(cell(8, 2));
    EXPECT_EQ(countSound(takeSounds(), SOUND_TELEPORT), 1) << "then the keys, once";
    EXPECT_EQ(board->highlights.back(), PointInt(4, 2));
}

// The person to be saved is listed first in four of the cases, yet its hint appears just once,
// when nothing but the door is left beside it. So the kind decides and not the place in the list:
// things to destroy, then the key, then monsters, then the person. Gold still to be collected does
// not hold back the monster hint, and the door alone gives no hint.
TEST_F(RulesTest, TheHintNamesTheFirstKindOfObjectiveThatRemains) {
    struct Case {
        std::vector<GameObjective> goals;
        const char* key;
    };
    const Case cases[] = {
        {{go(SAVE_PERSON, 1, 0), go(DESTROY, 1, TILESTATE_MONSTER_PORTAL)}, "destroyobjective"},
        {{go(SAVE_PERSON, 1, 0), go(KILL_MONSTERS, 1, 0), go(COLLECT_ITEMS, 1, ITEM_KEY)}, "collectkey"},
        {{go(SAVE_PERSON, 1, 0), go(COLLECT_ITEMS, 1, ITEM_GOLD), go(KILL_MONSTERS, 1, 0)}, "killthemonsters"},
        {{go(SAVE_PERSON, 1, 0), go(GOTO_DOOR, 1, 0)}, "saveperson"},
        {{go(GOTO_DOOR, 1, 0)}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key ? c.key : "none");
        // A fresh level for each case, since a hint still on screen would keep the next one from
        // appearing.
        makeLevel(kCorridor);
        for (const GameObjective& g : c.goals) rules()->addGameObjective(g.type, g.amount, g.parameter);
        start(false);
        rules()->doorTouched(cell(8, 2));
        if (c.key) {
            ASSERT_EQ(hud->messages.size(), 1u);
            EXPECT_EQ(hud->messages[0], Localization::getStr(c.key));
        } else {
            EXPECT_TRUE(hud->messages.empty());
        }
    }
}

TEST_F(RulesTest, TheHeroKilledByRisingSpikesLosesTheLevelAndEndsTheSpeeches) {
    // Level 2 is chosen for its speech lines, so that there is a bubble to end. The hero starts at
    // (1, 1) and the spikes lie at (4, 1) in the same row, lowered, so he can walk onto them.
    makeLevel({"#########", "#H..^...#", "#.......#", "#########"}, GAMETYPE_CAMPAIGN, 2);
    rules()->addGameObjective(COLLECT_ITEMS, 1, ITEM_KEY);
    start();
    ASSERT_TRUE(runUntil([&] { return running(); }));
    driver.step(2, FRAME);
    ASSERT_NE(rules()->getSpeechesOrNULL(), nullptr);
    ASSERT_NE(rules()->getSpeechesOrNULL()->getBubbleOrNull(), nullptr) << "level 2 has lines";

    ASSERT_TRUE(walkTo(MogaKeyCode::DPAD_RIGHT, 4, 1, 5.0));
    cell(4, 1)->toggleModelState(model.get());  // the spikes come up under the hero
    ASSERT_TRUE(runUntil([&] { return endState() != ENDSTATE_PLAYING; }, 2.0));
    EXPECT_EQ(endState(), ENDSTATE_LOST);
    EXPECT_FALSE(heroRecord()->mAlive);
    ASSERT_FALSE(board->finishes.empty());
    // A lost level is finished with winner -1, a won one with 1.
    EXPECT_EQ(board->finishes[0].winner, -1);
    EXPECT_TRUE(board->finishes[0].singlePlayerResult);
    EXPECT_EQ(resultText(), Localization::getStr("outofhealth"));
    // The speeches are looked at one frame after the level was decided, when the rules object has
    // let them go.
    driver.step(1, FRAME);
    EXPECT_EQ(rules()->getSpeechesOrNULL(), nullptr) << "the bubble and the lines left are gone";
    // Death of the hero and failed objectives both end as lost. This flag tells them apart, and
    // the result text follows the same split.
    EXPECT_FALSE(rules()->isObjectivesFailed());
}

TEST_F(RulesTest, APersonWhoDiesFailsTheLevelWithItsOwnText) {
    level({go(SAVE_PERSON, 1, MONSTERTYPE_MERCHANT), go(GOTO_DOOR, 1, 0)});
    // The merchant is the person to be saved, so the death fails the objective at once. The level
    // counts as lost after the next frame, with the hero still alive.
    killMonster(MONSTERTYPE_MERCHANT);
    driver.step(1, FRAME);
    EXPECT_EQ(endState(), ENDSTATE_LOST);
    EXPECT_TRUE(rules()->isObjectivesFailed());
    EXPECT_TRUE(heroRecord()->mAlive);
    EXPECT_EQ(resultText(), Localization::getStr("objectivesfailed"));
}

TEST_F(RulesTest, AContinueAfterDeathPlaysTheLevelOnToItsEnd) {
    makeLevel({"###########", "#H..^...O.#", "#.........#", "###########"});
    rules()->addGameObjective(GOTO_DOOR, 1, 0);
    start();
    ASSERT_TRUE(runUntil([&] { return running(); }));
    ASSERT_TRUE(walkTo(MogaKeyCode::DPAD_RIGHT, 4, 1, 5.0));
    cell(4, 1)->toggleModelState(model.get());
    ASSERT_TRUE(runUntil([&] { return endState() == ENDSTATE_LOST; }, 2.0));
    // Frames go on running after the loss, and none of them may change the result before the
    // player asks to continue.
    run(1.0);
    EXPECT_EQ(endState(), ENDSTATE_LOST) << "a decided level stays decided";

    GameChar* fallen = hero();
    // The raised spikes lie on the way to the door and could kill the fresh hero, so they go down
    // before the continue.
    cell(4, 1)->toggleModelState(model.get());  // the spikes go down again
    board->playerWantsToContinueCampaignAfterDeath(false);
    EXPECT_EQ(endState(), ENDSTATE_PLAYING);
    EXPECT_EQ(model->getGameState(), GAMESTATE_RUNNING);
    EXPECT_TRUE(heroRecord()->mAlive);
    ASSERT_NE(hero(), nullptr);
    EXPECT_NE(hero(), fallen) << "a fresh character";
    EXPECT_EQ(heroRecord()->mContinues, 1);
    EXPECT_EQ(resultText(), "");

    press(MogaKeyCode::DPAD_RIGHT);
    ASSERT_TRUE(runUntil([&] { return endState() != ENDSTATE_PLAYING; }, 8.0));
    release(MogaKeyCode::DPAD_RIGHT);
    EXPECT_EQ(endState(), ENDSTATE_WON);
    // The list already holds the finish of the lost attempt, so the win is read from its end and
    // not from index 0.
    EXPECT_EQ(board->finishes.back().winner, 1);
}

// The three entries are due at 0.8, 0.1 and 1.5 s after t0 and are queued out of order, so each
// has to be judged by its own time. At 0.75 s the entry without a cell is gone and two are left.
// At 0.8 s the first item lands.
TEST_F(RulesTest, DelayedItemsLandWhenDueAlsoAfterTheLevelIsDecided) {
    level({go(KILL_MONSTERS, 1, 0)});
    runUntil([&] { return model->getTimeElapsed() >= 1.f; });
    const float t0 = model->getTimeElapsed();
    rules()->addItemToTileDelayed(cell(3, 1), ITEM_BOMBPOWER, 0.8f);
    rules()->addItemToTileDelayed(nullptr, ITEM_HEALTH, 0.1f);
    rules()->addItemToTileDelayed(cell(5, 3), ITEM_GOLD, 1.5f);
    EXPECT_EQ(rules()->getDelayedTileItems().size(), 3u);
    runUntil([&] { return model->getTimeElapsed() >= t0 + 0.75f; });
    EXPECT_EQ(cell(3, 1)->getTileItem(), ITEM_EMPTY);
    EXPECT_EQ(rules()->getDelayedTileItems().size(), 2u) << "the one without a cell is dropped when due";
    runUntil([&] { return model->getTimeElapsed() >= t0 + 0.8f; });
    EXPECT_EQ(cell(3, 1)->getTileItem(), ITEM_BOMBPOWER);

    // Sets the result by hand, without a finished match, so that the item due at 1.5 s falls after
    // the decision. It must land all the same and leave the list empty.
    rules()->setEndStateHAX_FOR_TUTORIAL(ENDSTATE_WON);
    runUntil([&] { return model->getTimeElapsed() >= t0 + 1.5f; });
    EXPECT_EQ(cell(5, 3)->getTileItem(), ITEM_GOLD);
    EXPECT_TRUE(rules()->getDelayedTileItems().empty());
}

TEST_F(RulesTest, WithoutItsHeroOrHudTheRulesObjectStandsStill) {
    makeLevel(kCorridor);
    // start() is left out on purpose of this test: there is a model, but no board or HUD, and the
    // model is updated directly.
    model->setMatchToStartImmediately_ForCampaign();
    for (int i = 0; i < 20; ++i) model->update(FRAME);
    ASSERT_EQ(model->getGameState(), GAMESTATE_RUNNING);
    engine::LogCapture log;
    // A delay of 0 makes the item due at once, so it would land in the next update if the guards
    // let the frame get that far.
    rules()->addItemToTileDelayed(cell(3, 1), ITEM_BOMBPOWER, 0.f);
    model->update(FRAME);
    EXPECT_TRUE(log.contains("hero is null in SP"));
    // This supplies the hero, so the next update passes the first guard and stops at the second,
    // the missing HUD.
    rules()->initStartValues();
    model->update(FRAME);
    EXPECT_TRUE(log.contains("gameUI is null in SP"));
    EXPECT_EQ(cell(3, 1)->getTileItem(), ITEM_EMPTY) << "the frame stops before the delayed items";
    // The HUD is still missing during these updates, yet the flag runs out, so its ageing does not
    // depend on the guard being passed. Set between frames, it survives the first update and is
    // cleared by the second.
    rules()->setSpikesEtcToggledThisFrame();
    EXPECT_TRUE(rules()->isSpikesEtcToggledThisFrame());
    model->update(FRAME);
    EXPECT_TRUE(rules()->isSpikesEtcToggledThisFrame()) << "for this frame and the next";
    model->update(FRAME);
    EXPECT_FALSE(rules()->isSpikesEtcToggledThisFrame());
}

TEST_F(RulesTest, CellSearchesScanRowsFromTheTopAndTheFirstClosedDoorOpens) {
    makeLevel({"#######", "#..D..#", "#D...D#", "#######"});
    start(false);
    // The doors stand at (3, 1), (1, 2) and (5, 2). With -1 any tag will do and the top row wins.
    // With 4 the search passes over the first two and finds the last.
    cell(3, 1)->setLinkedTag(7);
    cell(5, 2)->setLinkedTag(4);
    EXPECT_EQ(rules()->getTileWithStateOrNull(TILESTATE_DOOR_CLOSED, -1), cell(3, 1));
    EXPECT_EQ(rules()->getTileWithStateOrNull(TILESTATE_DOOR_CLOSED, 4), cell(5, 2));
    EXPECT_EQ(rules()->getTileWithStateOrNull(TILESTATE_LAVA, -1), nullptr);
    rules()->openDoorIfExists();
    EXPECT_EQ(cell(3, 1)->getTileState(), TILESTATE_DOOR_OPEN);
    EXPECT_EQ(cell(1, 2)->getTileState(), TILESTATE_DOOR_CLOSED) << "one door per call";
    rules()->addGameObjective(COLLECT_ITEMS, 1, ITEM_KEY);
    EXPECT_TRUE(rules()->hasObjectiveRemaining(COLLECT_ITEMS, ITEM_KEY));
    EXPECT_TRUE(rules()->hasObjectiveRemaining(COLLECT_ITEMS, -1));
    // In this query -1 means any parameter, and 0 is compared as it is. That differs from an
    // objective's own parameter, where 0 can stand for any kind.
    EXPECT_FALSE(rules()->hasObjectiveRemaining(COLLECT_ITEMS, 0));
    EXPECT_FALSE(rules()->hasObjectiveRemaining(KILL_MONSTERS, -1));
}

// Linking runs in start(): an untagged merchant takes a tag from its cell, as (3, 2) gives 2 x
// 1000 + 3 = 2003, and each chest takes the tag of the nearest merchant. The chest at (5, 1) is
// two columns and one row from the first two merchants and one column and two rows from the third.
// The tie goes to the one created first, so the order of these calls matters.
TEST_F(RulesTest, MerchantsTakeTagsAndEveryChestLinksToTheNearestOne) {
    makeLevel({"###########", "#C...C...C#", "#.........#", "#.........#", "#...C.....#", "###########"});
    rules()->createMonsterToStartOfGame(PointInt(3, 2), MONSTERTYPE_MERCHANT, -1);
    rules()->createMonsterToStartOfGame(PointInt(7, 2), MONSTERTYPE_MERCHANT, -1);
    rules()->createMonsterToStartOfGame(PointInt(4, 3), MONSTERTYPE_MERCHANT, 77);
    rules()->createMonsterToStartOfGame(PointInt(9, 4), MONSTERTYPE_MERCHANT, -1);
    start(false);
    EXPECT_TRUE(rules()->getMonsterStartPositions().empty()) << "the records go once the monsters are made";
    std::vector<MonsterChar*> merchants(rules()->getMonsters().begin(), rules()->getMonsters().end());
    ASSERT_EQ(merchants.size(), 4u);
    EXPECT_EQ(merchants[0]->getLinkTag(), 2003) << "row x 1000 + column";
    EXPECT_EQ(merchants[1]->getLinkTag(), 2007);
    EXPECT_EQ(merchants[2]->getLinkTag(), 77) << "a merchant with a tag keeps it";
    EXPECT_EQ(cell(1, 1)->getLinkedTag(), 2003);
    EXPECT_EQ(cell(5, 1)->getLinkedTag(), 2003) << "three equally near: the first merchant of the list";
    EXPECT_EQ(cell(9, 1)->getLinkedTag(), 2007);
    EXPECT_EQ(cell(4, 4)->getLinkedTag(), 77);
    // Its own cell would give 4009, but no chest has it as the nearest. The merchant at (7, 2) is
    // two columns and two rows away, closer than the other two, so its tag is taken over.
    EXPECT_EQ(merchants[3]->getLinkTag(), 2007) << "no chest of its own: the nearest linked merchant's";
}

TEST_F(RulesTest, MedievalChestsKeepTheirTags) {
    makeLevel({"#########", "#C.....C#", "#.......#", "#########"}, GAMETYPE_QUEST, 3, 2);
    // The tag is set before start(), where the linking happens. The one merchant is nearest to
    // both chests, so without the rule this chest would become 2006 as well.
    cell(1, 1)->setLinkedTag(5);
    rules()->createMonsterToStartOfGame(PointInt(6, 2), MONSTERTYPE_MERCHANT, -1);
    start(false);
    EXPECT_EQ(cell(1, 1)->getLinkedTag(), 5);
    EXPECT_EQ(cell(7, 1)->getLinkedTag(), 2006) << "an untagged chest still takes its merchant's";
}

// The monster leaves the live list when its board is freed, with no report of a death. The model
// outlives the board for a while, so the rules object must cope with an update in between.
TEST_F(RulesTest, TheLiveListLetsTheMonstersGoWithTheirBoard) {
    level({go(KILL_MONSTERS, 1, 0)});
    ASSERT_NE(rules()->createMonsterToTileImpl(board, cell(5, 1), MONSTERTYPE_ORC, -1), nullptr);
    EXPECT_EQ(rules()->getAmountOfMonstersAlive(), 1);
    // The match screen closes first; the model stays a moment longer.
    screen->board = nullptr;
    screen->hud = nullptr;
    screen->closeScreen();
    driver.step(1, 0.f);
    // Clearing the pool releases the nodes that wait there now, so the board and its monsters are
    // gone before the count is read.
    engine::AutoreleasePool::getInstance().clear();
    screen = nullptr;
    board = nullptr;
    hud = nullptr;
    EXPECT_EQ(rules()->getAmountOfMonstersAlive(), 0);
    // With a HUD again the rules object runs its monsters: none is left.
    engine::RefPtr<GameUISingleplay> another(engine::make<GameUISingleplay>());
    // Without a HUD the update would stop at its guard and never reach the monsters, and the check
    // would prove nothing.
    rules()->setGameUI(another.get());
    model->update(FRAME);
    EXPECT_EQ(endState(), ENDSTATE_PLAYING);
}

}  // namespace
}  // namespace leveltest
