// The world map: what it lays out for a given progress, the hand-over
// statics and their clamps, the touch rules (tap, drag, fling), the gamepad
// toggle, and the chests and doors that open the prizes.
#include "engine/Sprite.h"
#include "engine/SkeletonNode.h"
#include "engine/Texture2D.h"
#include "framework/VortMoga.h"
#include "matchscreen/GameScreen.h"
#include "wardrobe/Catalogue.h"
#include "wardrobe/PlayerCostume.h"
#include "tests/campaignscreens/HubFixture.h"

namespace campaignscreenstest {
namespace {

// Opens the world map for a chosen number of completed levels, drives it by button ids or
// simulated touches, and checks which screen, level or prize comes up. The map takes part of its
// state from statics of WorldScreen, such as the previous level and the walk flag, so tests set
// these before they open it. Opening the map also writes some of them back, clamped or cleared.
// Presses that lead to another screen are followed by frames of the driver before the result is
// looked up by type with shown.
class WorldScreenTest : public HubTest {
protected:
    // Matches any part of the texture's path; a missing sprite or texture counts as not showing
    // the picture.
    static bool showsPicture(engine::Sprite* sprite, const std::string& name) {
        return sprite && sprite->getTexture() && sprite->getTexture()->getPath().find(name) != std::string::npos;
    }
    // A finger that goes down on `at`, moves by the given steps and lifts.
    void drag(engine::Vec2 at, const std::vector<engine::Vec2>& steps) {
        driver.touchBegan(0, at.x, at.y);
        for (const engine::Vec2& step : steps) {
            // Steps are relative to the last position, so {2, 1} then {2, 0} end 4 right and 1 up
            // from the start.
            at = at + step;
            driver.touchMoved(0, at.x, at.y);
        }
        driver.touchEnded(0, at.x, at.y);
        driver.step();
    }
    // Gives 0 while no match model exists, so a level that failed to start fails the comparison
    // instead of crashing.
    int startedLevel() const { return model() ? model()->getSinglePlayerLevel() : 0; }
};

// Expected layout for one progress value. Node 0 is the entry door, so node i stands for level
// start - 1 + i. With 221 levels done the next is 222, and world 6 starts at 221, which puts the
// hero on node 2 and the first padlock on node 3.
struct Layout {
    int completed;
    int world;  // shown (the world reached)
    int heroNode;
    int firstLocked;  // the first node with a padlock
    // False for world 1, which has no world before it to go back to.
    bool entryEnabled;
};

TEST_F(WorldScreenTest, LaysOutTheNodesLocksDoorsAndHeroOfTheWorldReached) {
    const Layout cases[] = {
        {0, 1, 1, 2, false},  {9, 1, 10, 11, false}, {10, 1, 11, 12, false},
        {30, 2, 1, 2, true},  {221, 6, 2, 3, true},
    };
    for (const Layout& c : cases) {
        SCOPED_TRACE("completed " + std::to_string(c.completed));
        // Opening a map leaves its world in sActiveWorld, so without this reset one case could
        // steer the next.
        WorldScreen::resetStaticsForTests();
        WorldScreen* map = openMap(c.completed);
        ASSERT_NE(map, nullptr);
        const int levels = WorldScreen::getLevelsInWorld(c.world);
        const int start = SinglePlayerData::getStartingLevelNoForWorld(c.world);
        EXPECT_EQ(map->getActiveWorld(), c.world);
        EXPECT_EQ(WorldScreen::sActiveWorld, c.world);
        // The levels plus a door at either end: world 1 has 30 levels and so 32 nodes.
        ASSERT_EQ(map->getNodeCount(), levels + 2);
        EXPECT_EQ(map->getHeroNodeIndex(), c.heroNode);
        EXPECT_EQ(map->getNodeButton(0)->getIdentifier(), WorldScreen::BUTTON_ENTRY_DOOR);
        EXPECT_EQ(map->getNodeButton(levels + 1)->getIdentifier(), WorldScreen::BUTTON_EXIT_DOOR);
        EXPECT_EQ(map->getNodeButton(0)->isEnabled(), c.entryEnabled);
        for (int i = 1; i <= levels; ++i) {
            // Button ids carry the campaign-wide level number, not the node index: node 1 of world
            // 2 is BUTTON_LEVEL + 31.
            ASSERT_EQ(map->getNodeButton(i)->getIdentifier(), WorldScreen::BUTTON_LEVEL + start - 1 + i) << i;
            EXPECT_EQ(map->isNodeLocked(i), i >= c.firstLocked) << "node " << i;
            EXPECT_EQ(map->getNodeButton(i)->isEnabled(), i < c.firstLocked) << "node " << i;
        }
        // The exit door is closed, and shows no padlock, until the world's
        // last level is done; the last fuse segment is not drawn.
        EXPECT_FALSE(map->getNodeButton(levels + 1)->isEnabled());
        EXPECT_FALSE(map->isNodeLocked(levels + 1));
        EXPECT_TRUE(showsPicture(map->getNodeSprite(levels + 1), "adoorclosed"));
        EXPECT_EQ(map->getFuseSprite(levels + 1)->getOpacity(), 0);
        // The map scrolls from the start of the world until the last level
        // but one is centred.
        EXPECT_FLOAT_EQ(map->getMaxX(), 640.f);
        EXPECT_LT(map->getMinX(), map->getMaxX());
        EXPECT_GE(map->getMapLayer()->getPositionX(), map->getMinX());
        EXPECT_LE(map->getMapLayer()->getPositionX(), map->getMaxX());
    }
}

TEST_F(WorldScreenTest, AfterTheLastLevelOfAWorldItsExitDoorOpensAndItsChestPays) {
    // World 1 is asked for by number, because 30 completed levels would otherwise bring up world
    // 2.
    WorldScreen* map = openMap(30, 1);
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(showsPicture(map->getNodeSprite(31), "adooropen"));
    EXPECT_TRUE(map->getNodeButton(31)->isEnabled());
    EXPECT_EQ(map->getHeroNodeIndex(), 31);  // level 31 lies past the world's end
    ASSERT_NE(map->getChestButton(1), nullptr);
    // Taken before the press, because the prize is paid as the dialog opens and not when its
    // buttons are pressed.
    const int gold0 = gold(), coins0 = coins();
    map->vortButtonPressed(WorldScreen::BUTTON_CHEST + 1);
    driver.step();
    ASSERT_NE(shown<ClaimQuestPrizeDialog>(), nullptr);
    EXPECT_EQ(gold(), gold0 + 600);
    EXPECT_EQ(coins(), coins0 + 300);
    EXPECT_TRUE(store()->campaignRewardAcquired(1, 1));

    // The exit door shows the next world.
    shown<ClaimQuestPrizeDialog>()->vortButtonPressed(ClaimQuestPrizeDialog::BUTTON_CHEST);
    shown<ClaimQuestPrizeDialog>()->vortButtonPressed(ClaimQuestPrizeDialog::BUTTON_OK);
    // Gives the dialog time to leave before the map underneath is used again.
    driver.step(20);
    map->vortButtonPressed(WorldScreen::BUTTON_EXIT_DOOR);
    driver.step();
    ASSERT_NE(shown<WorldScreen>(), nullptr);
    // Looked up anew, since after the door the screen on show need not be the one `map` points to.
    EXPECT_EQ(shown<WorldScreen>()->getActiveWorld(), 2);
    EXPECT_EQ(WorldScreen::sPreviousLevel, -1);
    shown<WorldScreen>()->vortButtonPressed(WorldScreen::BUTTON_ENTRY_DOOR);
    driver.step();
    EXPECT_EQ(shown<WorldScreen>()->getActiveWorld(), 1);
}

TEST_F(WorldScreenTest, OutOfRangeWorldsAreLoggedAndClamped) {
    struct Case {
        int world;
        int shown;
        const char* log;
    };
    // 9 lies above the last world and ends at 6 with message A; 0 and -7 lie below the first and
    // end at 1 with message B.
    for (const Case& c : {Case{9, 6, "INVALID LEVEL IN WORLDSCREEN A"}, Case{0, 1, "INVALID LEVEL IN WORLDSCREEN B"},
                          Case{-7, 1, "INVALID LEVEL IN WORLDSCREEN B"}}) {
        // Made anew for each case and before the map opens, so a message from an earlier case
        // can't satisfy this one.
        engine::LogCapture log;
        WorldScreen* map = openMap(5, c.world);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->getActiveWorld(), c.shown);
        // The static is corrected as well as the map, so the bad number does not survive into the
        // next opening.
        EXPECT_EQ(WorldScreen::sActiveWorld, c.shown);
        EXPECT_TRUE(log.contains(c.log)) << c.world;
    }
}

TEST_F(WorldScreenTest, AFirstClearWalksTheHeroOnAndMayShowTheNewWorld) {
    // Level 11 just cleared: the hero stands at 11 and walks to 12.
    WorldScreen::sPreviousLevel = 11;
    // Works for one opening only: the map clears it, as checked below, and the walk is not
    // repeated on the next visit.
    WorldScreen::sShowWalkToNextLevelAnimationNextTime = true;
    WorldScreen* map = openMap(11, 1);
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(WorldScreen::sShowWalkToNextLevelAnimationNextTime);
    // The index already names the goal while the figure is still to walk there, so the position is
    // compared only after two seconds.
    EXPECT_EQ(map->getHeroNodeIndex(), 12);
    driver.advance(2.0);
    const engine::Vec2 at = map->getHero()->getSkeleton()->getPosition();
    EXPECT_NEAR(at.x, map->getPosForIndex(12).x, 1.f);
    EXPECT_NEAR(at.y, map->getPosForIndex(12).y, 1.f);

    // Without the flag he stays where he started the level.
    WorldScreen::sPreviousLevel = 7;
    map = openMap(11, 1);
    // Progress alone would put him on node 12, so this shows that the previous level takes
    // precedence.
    EXPECT_EQ(map->getHeroNodeIndex(), 7);

    // Clearing world 1's last level shows world 2, the hero walking in
    // from its entry door.
    WorldScreen::sPreviousLevel = 30;
    // World 1 is requested, but with the flag set and its last level just cleared, world 2 is
    // shown instead. Node 1 there is level 31.
    WorldScreen::sShowWalkToNextLevelAnimationNextTime = true;
    map = openMap(30, 1);
    EXPECT_EQ(map->getActiveWorld(), 2);
    EXPECT_EQ(map->getHeroNodeIndex(), 1);
}

TEST_F(WorldScreenTest, ALevelNodeStartsItsLevelAndABonusSignItsBonusMap) {
    // 19 and 20 completed levels are the two sides of the point where the sign becomes usable.
    WorldScreen* map = openMap(19, 1);
    ASSERT_NE(map->getBonusButton(), nullptr);
    EXPECT_FALSE(map->getBonusButton()->isEnabled());
    map = openMap(20, 1);
    ASSERT_TRUE(map->getBonusButton()->isEnabled());
    map->vortButtonPressed(WorldScreen::BUTTON_BONUS + 1);
    driver.step();
    // The bonus map's number goes into the static as well as the match, which is how the next map
    // knows where the hero was.
    EXPECT_EQ(WorldScreen::sPreviousLevel, 10001);
    EXPECT_EQ(startedLevel(), 10001);

    // Back on the map the hero stands at the sign.
    map = putOnTop(new WorldScreen());
    // 10001 is no node of this world, so it has to be translated to the sign's node, 20, rather
    // than used as an index.
    EXPECT_EQ(map->getHeroNodeIndex(), 20);

    map->vortButtonPressed(WorldScreen::BUTTON_LEVEL + 3);
    driver.step();
    EXPECT_EQ(WorldScreen::sPreviousLevel, 3);
    EXPECT_EQ(startedLevel(), 3);
}

TEST_F(WorldScreenTest, TouchesAreTapsOrFlingsByTheirMovesAndDistance) {
    const float w = 1280.f;
    struct Tap {
        int moves;
        float distance;
        bool tap;
    };
    // The more moves, the less the finger may stray. Three moves allow anything under 0.05 of the
    // width, 64 pixels here, with the limit itself excluded. Four or nine moves still tap at 24.32
    // pixels, but four no longer do at 38.4. Ten moves are never a tap, even at distance 0.
    for (const Tap& t : {Tap{3, 0.049f * w, true}, Tap{3, 0.05f * w, false}, Tap{4, 0.019f * w, true},
                         Tap{9, 0.019f * w, true}, Tap{10, 0.f, false}, Tap{4, 0.03f * w, false}})
        EXPECT_EQ(WorldScreen::isTap(t.moves, t.distance, w), t.tap) << t.moves << " moves, " << t.distance;

    struct FlingCase {
        float average;
        float distance;
        float duration;
    };
    // The distance is 20 times the average move, and the duration 0.06 s times its whole part:
    // 12.5 gives 250 and 0.72 s, not 0.75. A slower average is raised to 0.008 of the width,
    // 10.24, keeping its sign, so 1 gives 204.8 and 0.6 s. 30 would take 1.8 s but is held at 1.0
    // s. An average of 0 is not raised and moves nothing.
    for (const FlingCase& f : {FlingCase{1.f, 20.f * 0.008f * w, 0.6f}, FlingCase{-1.f, -20.f * 0.008f * w, 0.6f},
                               FlingCase{11.f, 220.f, 0.66f}, FlingCase{30.f, 600.f, 1.0f}, FlingCase{12.5f, 250.f, 0.72f},
                               FlingCase{0.f, 0.f, 0.2f}}) {
        const WorldScreen::Fling fling = WorldScreen::flingFor(f.average, w);
        EXPECT_NEAR(fling.distance, f.distance, 0.01f) << f.average;
        EXPECT_NEAR(fling.duration, f.duration, 0.001f) << f.average;
    }
}

TEST_F(WorldScreenTest, AShortWobblyTouchPressesTheNodeAndALongDragScrolls) {
    WorldScreen* map = openMap(5, 1);
    const engine::Vec2 node = onScreen(map->getNodeButton(3)->getNormalImage());
    // The touch only means something if the node is inside the window at the current scroll
    // position.
    ASSERT_GT(node.x, 0.f);
    ASSERT_LT(node.x, 1280.f);

    // Ten moves that end where they began: no press, and a fling at the
    // slowest speed in the direction of the last moves.
    const float x0 = map->getMapLayer()->getPositionX();
    std::vector<engine::Vec2> wobble;
    // The moves alternate -3 and +3, so they add up to 0 and the last goes right. Only their count
    // keeps this from being a tap.
    for (int i = 0; i < 10; ++i) wobble.push_back(engine::Vec2(i % 2 ? 3.f : -3.f, 0.f));
    drag(node, wobble);
    driver.advance(1.5);
    // The same map is still on top, so no level was started.
    ASSERT_EQ(shown<WorldScreen>(), map);
    // The slowest fling is 204.8 pixels to the right, which can run past the end of the map, so
    // the goal is held between the map's limits.
    const float expected = std::max(map->getMinX(), x0 + 20.f * 0.008f * 1280.f);
    EXPECT_NEAR(map->getMapLayer()->getPositionX(), std::min(expected, map->getMaxX()), 2.f);

    // Four small moves ending close by press the node under the finger.
    const engine::Vec2 again = onScreen(map->getNodeButton(3)->getNormalImage());
    // The fling has moved the map, hence the fresh node position. These steps add up to (5, 2),
    // about 5.4 pixels over four moves, well inside the limit for a tap.
    drag(again, {{2.f, 1.f}, {2.f, 0.f}, {-1.f, 1.f}, {2.f, 0.f}});
    EXPECT_EQ(startedLevel(), 3);
}

TEST_F(WorldScreenTest, DraggingPastTheEndsStretchesAtMostAThirdOfTheWindow) {
    WorldScreen* map = openMap(0, 1);
    const float start = map->getMapLayer()->getPositionX();
    EXPECT_FLOAT_EQ(start, map->getMaxX());
    driver.touchBegan(0, 600.f, 360.f);
    // The finger travels 800 pixels, far more than the 384 that the map may stretch, so the limit
    // and not the finger decides the position.
    for (int i = 1; i <= 20; ++i) driver.touchMoved(0, 600.f + 40.f * i, 360.f);
    EXPECT_FLOAT_EQ(map->getMapLayer()->getPositionX(), map->getMaxX() + 0.3f * 1280.f);
    driver.touchEnded(0, 1400.f, 360.f);
    driver.advance(1.5);
    // Once released, the stretched map returns to its limit by itself.
    EXPECT_NEAR(map->getMapLayer()->getPositionX(), map->getMaxX(), 1.f);

    // The arrows run to either end.
    map->vortButtonPressed(WorldScreen::BUTTON_RIGHT_ARROW);
    driver.advance(1.0);
    // The layer moves left to show later levels, so the right arrow ends at the smallest x.
    EXPECT_NEAR(map->getMapLayer()->getPositionX(), map->getMinX(), 1.f);
    map->vortButtonPressed(WorldScreen::BUTTON_LEFT_ARROW);
    driver.advance(1.0);
    EXPECT_NEAR(map->getMapLayer()->getPositionX(), map->getMaxX(), 1.f);
}

TEST_F(WorldScreenTest, TheGamepadTogglesBetweenTheMapAndTheMenuOncePerHeldMove) {
    // Creates the gamepad singleton before any key is reported; it is destroyed again at the end
    // of the test.
    VortMoga::getInstance();
    VortMoga::setKeyDownFromAndroid(MogaKeyCode::BUTTON_A, 3);  // a gamepad is connected
    VortMoga::setKeyUpFromAndroid(MogaKeyCode::BUTTON_A, 3);
    // A global default, set before the map is opened and switched off again at the end so that it
    // can't reach other tests.
    VortScreenBase::setMOGA_BUTTONS_ENABLED_BY_DEFAULT(true);  // as the game's start sets it
    WorldScreen* map = openMap(4, 1);
    VortButton* node = map->getNodeButton(5);
    // With four levels done, the selection starts on the next level to play.
    ASSERT_EQ(map->getCurrentMogaSelectedButton(), node);
    // False means the map did not handle the move itself; only vertical moves toggle.
    EXPECT_FALSE(map->handleMogaMovementManuallyIfNeeded(VortScreenBase::UIDIRECTION_NEXT, VortScreenBase::UIDIRECTIONTYPE_HORIZONTAL));

    EXPECT_TRUE(map->handleMogaMovementManuallyIfNeeded(VortScreenBase::UIDIRECTION_NEXT, VortScreenBase::UIDIRECTIONTYPE_VERTICAL));
    EXPECT_EQ(map->getCurrentMogaSelectedButton(), map->getInventoryButton());
    // Held: swallowed until the 30th update.
    for (int i = 0; i < 29; ++i)
        EXPECT_TRUE(map->handleMogaMovementManuallyIfNeeded(VortScreenBase::UIDIRECTION_NEXT, VortScreenBase::UIDIRECTIONTYPE_VERTICAL));
    EXPECT_EQ(map->getCurrentMogaSelectedButton(), map->getInventoryButton());
    // The 30th update since the first toggle: the 29 before it returned true but left the
    // selection alone, and this one toggles back to the map.
    EXPECT_TRUE(map->handleMogaMovementManuallyIfNeeded(VortScreenBase::UIDIRECTION_NEXT, VortScreenBase::UIDIRECTIONTYPE_VERTICAL));
    EXPECT_EQ(map->getCurrentMogaSelectedButton(), node);

    // Let go and pressed again: at once, back to the menu button used last.
    EXPECT_FALSE(map->handleMogaMovementManuallyIfNeeded(VortScreenBase::UIDIRECTION_NONE, VortScreenBase::UIDIRECTIONTYPE_NONE));
    // The update without a direction ended the hold, so this press acts at once instead of being
    // swallowed. Previous toggles just as next does.
    EXPECT_TRUE(map->handleMogaMovementManuallyIfNeeded(VortScreenBase::UIDIRECTION_PREVIOUS, VortScreenBase::UIDIRECTIONTYPE_VERTICAL));
    EXPECT_EQ(map->getCurrentMogaSelectedButton(), map->getInventoryButton());
    VortMoga::destroyInstanceForTests();
    VortScreenBase::setMOGA_BUTTONS_ENABLED_BY_DEFAULT(false);
}

TEST_F(WorldScreenTest, ChestsOpenAtTheirMilestoneAndPayOnceAcrossARestart) {
    // One level short of the first chest's milestone, which is 10.
    WorldScreen* map = openMap(9, 1);
    map->vortButtonPressed(WorldScreen::BUTTON_CHEST + 0);
    driver.step();
    EXPECT_NE(shown<RewardsLockedDialog>(), nullptr);
    EXPECT_EQ(shown<ClaimQuestPrizeDialog>(), nullptr);

    map = openMap(10, 1);
    const int gold0 = gold(), coins0 = coins();
    map->vortButtonPressed(WorldScreen::BUTTON_CHEST + 0);
    driver.step();
    ASSERT_NE(shown<ClaimQuestPrizeDialog>(), nullptr);
    // Describes the state before this opening, so it is false although the gold and coins have
    // already been added.
    EXPECT_FALSE(shown<ClaimQuestPrizeDialog>()->isAlreadyAcquired());
    EXPECT_EQ(gold(), gold0 + 600);
    EXPECT_EQ(coins(), coins0 + 300);
    // The exit door's chest waits for the world's last level.
    map = openMap(29, 1);
    map->vortButtonPressed(WorldScreen::BUTTON_CHEST + 1);
    driver.step();
    EXPECT_NE(shown<RewardsLockedDialog>(), nullptr);

    // The game restarts: the stores are read again from what was saved.
    SinglePlayerData::destroyInstance();
    // Both singletons are dropped, so the next access has to build them from saved data; pointers
    // taken from them earlier must not be used any more.
    PlayerData::destroyInstance();
    map = openMap(10, 1);
    map->vortButtonPressed(WorldScreen::BUTTON_CHEST + 0);
    driver.step();
    ASSERT_NE(shown<ClaimQuestPrizeDialog>(), nullptr);
    // The dialog opens again for a chest already claimed, but only reports it, and the balances
    // stay at the amounts saved after the first payment.
    EXPECT_TRUE(shown<ClaimQuestPrizeDialog>()->isAlreadyAcquired());
    EXPECT_EQ(gold(), gold0 + 600);
    EXPECT_EQ(coins(), coins0 + 300);
}

TEST_F(WorldScreenTest, TheLastWorldsExitDoorGivesTheFinalPrizeOnceThenTheOutOfLevelsNotice) {
    WorldScreen* map = openMap(300, 6);
    // World 6 holds levels 221 to 300, which is 80 nodes, so its exit door is node 81.
    ASSERT_TRUE(map->getNodeButton(81)->isEnabled());
    const int gold0 = gold();
    map->vortButtonPressed(WorldScreen::BUTTON_EXIT_DOOR);
    driver.step();
    ASSERT_NE(shown<ClaimQuestPrizeDialog>(), nullptr);
    EXPECT_EQ(gold(), gold0 + 6000);
    // The final prize unlocks accessories on top of the gold.
    EXPECT_FALSE(ACCESSORIES::isAccessoryLocked(18));
    EXPECT_FALSE(ACCESSORIES::isAccessoryLocked(20));
    shown<ClaimQuestPrizeDialog>()->closeScreen();
    driver.step(20);
    // The same door again: the prize is remembered as given, so the press leads to the notice and
    // the gold stays as it was.
    map->vortButtonPressed(WorldScreen::BUTTON_EXIT_DOOR);
    driver.step();
    EXPECT_NE(shown<OutOfLevelsDialog>(), nullptr);
    EXPECT_EQ(shown<ClaimQuestPrizeDialog>(), nullptr);
    EXPECT_EQ(gold(), gold0 + 6000);
}

TEST_F(WorldScreenTest, TheResultsHandOverOpensTheMilestonePrizeAfterAMoment) {
    // The three statics are what the results screen would leave behind. They must be set before
    // the map opens, which clears the flag at once so that the prize is offered only one time.
    WorldScreen::sShouldShowRewardDialog = true;
    WorldScreen::sLastCompletedWorld = 1;
    WorldScreen::sLastCompletedLevel = 10;
    openMap(10, 1);
    EXPECT_FALSE(WorldScreen::sShouldShowRewardDialog);
    // The dialog is delayed: not there after one second, there after two.
    driver.advance(1.0);
    EXPECT_EQ(shown<ClaimQuestPrizeDialog>(), nullptr);
    driver.advance(1.0);
    ASSERT_NE(shown<ClaimQuestPrizeDialog>(), nullptr);
    // Level 10 of world 1 belongs to chest 0, and opening the dialog this way also records the
    // reward.
    EXPECT_EQ(shown<ClaimQuestPrizeDialog>()->getChest(), 0);
    EXPECT_TRUE(store()->campaignRewardAcquired(1, 0));
}

TEST_F(WorldScreenTest, MenuButtonsLeadToTheInventoryTheQuestAndBackToTheMainMenu) {
    WorldScreen* map = openMap(12, 1);
    EXPECT_FALSE(map->getMedievalQuestButton()->isVisible());
    EXPECT_FALSE(map->getHelpButton()->isEnabled());
    map->vortButtonPressed(WorldScreen::BUTTON_INVENTORY);
    driver.step();
    // Starts at a value that differs from the expected 0, so the check proves that the call filled
    // it in.
    int stage = -1;
    EXPECT_TRUE(Factory::isCampaignShop(top(), &stage));
    EXPECT_EQ(stage, 0);

    map = openMap(12, 1);
    map->vortButtonPressed(WorldScreen::BUTTON_ROBOT_QUEST);
    driver.step();
    int quest = 0;
    EXPECT_TRUE(Factory::isQuestScreen(top(), &quest));
    EXPECT_EQ(quest, 1);

    // Back from a quest level: the quest's map opens over the world map.
    WorldScreen::sActiveQuest = 1;
    // The static alone brings the quest's map up; no button is pressed.
    map = openMap(12, 1);
    EXPECT_NE(shown<QuestScreen>(), nullptr);

    map = openMap(12, 2);
    // Set after the map has opened, so that leaving has a real value to clear.
    WorldScreen::sPreviousLevel = 40;
    map->keyBackClicked_OverrideThis();
    driver.step();
    EXPECT_TRUE(Factory::isOmbraMainMenu(top()));
    // Leaving for the main menu clears world, level and quest together, so the next map does not
    // resume from this visit.
    EXPECT_EQ(WorldScreen::sActiveWorld, -1);
    EXPECT_EQ(WorldScreen::sPreviousLevel, -1);
    EXPECT_EQ(WorldScreen::sActiveQuest, 0);
}

#if ARENA_CAMPAIGN_DEBUG_BUTTONS
TEST_F(WorldScreenTest, DebugButtonsWorkOnlyWhenSwitchedOn) {
    WorldScreen* map = openMap(3, 1);
    // With the switch off, the same id that opens everything below has no effect.
    map->vortButtonPressed(8);
    driver.step();
    EXPECT_FALSE(WorldScreen::HACK_OPEN_ALL_LEVELS);

    WorldScreen::sDebugButtonsEnabled = true;
    map->vortButtonPressed(8);
    driver.step();
    EXPECT_TRUE(WorldScreen::HACK_OPEN_ALL_LEVELS);
    map = shown<WorldScreen>();
    // Only three levels are completed, so the open nodes and the exit door come from the debug
    // flag and not from progress.
    EXPECT_FALSE(map->isNodeLocked(30));
    EXPECT_TRUE(map->getNodeButton(31)->isEnabled());
    // The flag reaches the quests too: opened with no progress, this one counts 29 as completed.
    EXPECT_TRUE(openQuest(1, 0)->getCompleted() == 29);

    // Clearing the campaign asks for a second press.
    map = openMap(3, 1);
    // The first press changes nothing in the store; only the second one clears the progress.
    map->vortButtonPressed(7);
    EXPECT_EQ(store()->getAmountOfLevelsCompleted(), 3);
    map->vortButtonPressed(7);
    EXPECT_EQ(store()->getAmountOfLevelsCompleted(), 0);
}
#endif

}  // namespace
}  // namespace campaignscreenstest
