// The quest maps: open, current and locked circles, the opening of the next
// circle after a first clear, the prize chest, and where the buttons lead.
#include "tests/campaignscreens/HubFixture.h"
#include "wardrobe/Catalogue.h"

namespace campaignscreenstest {
namespace {

// Each test opens a quest map with a chosen number of completed levels, then presses its buttons
// or lets time pass, and reads the circles, the dialogs over the map and the gold bars. With n
// levels done, circle n + 1 is the current one; with 30 done there is none left and the prize
// takes its place. The pending-opening flag and the active quest are statics that outlive a map,
// so the tests that depend on them set them first.
class QuestScreenTest : public HubTest {};

TEST_F(QuestScreenTest, CirclesAreOpenUpToTheCurrentLevelWhichIsRingedTheRestLocked) {
    for (int quest : {1, 2})
        for (int completed : {0, 12, 29}) {
            SCOPED_TRACE("quest " + std::to_string(quest) + ", " + std::to_string(completed) + " done");
            QuestScreen* map = openQuest(quest, completed);
            ASSERT_NE(map, nullptr);
            for (int level = 1; level <= QuestScreen::LEVELS; ++level) {
                ASSERT_NE(map->getLevelButton(level), nullptr);
                EXPECT_EQ(map->getLevelButton(level)->getIdentifier(), QuestScreen::BUTTON_LEVEL + level);
                // With 12 done, circles 1 to 13 are enabled, 13 alone is ringed and 14 onwards are
                // locked. With 29 done, circle 30 is ringed and none is locked.
                EXPECT_EQ(map->isLevelLocked(level), level > completed + 1) << level;
                EXPECT_EQ(map->getLevelButton(level)->isEnabled(), level <= completed + 1) << level;
                EXPECT_EQ(map->isLevelRinged(level), level == completed + 1) << level;
            }
        }
    // A stored count past the quest leaves every circle open.
    QuestScreen* done = openQuest(1, 30);
    // With 30 done the current level would be 31, which has no circle.
    EXPECT_FALSE(done->isLevelLocked(30));
}

TEST_F(QuestScreenTest, AFirstClearOpensTheNextCircleAfterHalfASecond) {
    // Set before the map is made, because opening the map uses the flag up: it reads false right
    // after.
    QuestScreen::mShowNextLevelOpeningAnimation = true;
    QuestScreen* map = openQuest(1, 5);
    EXPECT_FALSE(QuestScreen::mShowNextLevelOpeningAnimation);
    // With 5 done circle 6 would be open at once; the pending opening holds it back at first.
    EXPECT_TRUE(map->isLevelLocked(6));
    EXPECT_FALSE(map->getLevelButton(6)->isEnabled());
    driver.advance(0.3);
    EXPECT_FALSE(map->getLevelButton(6)->isEnabled());
    // This brings the clock to 1.8 s, past the half second.
    driver.advance(1.5);
    EXPECT_TRUE(map->getLevelButton(6)->isEnabled());
    EXPECT_FALSE(map->isLevelLocked(6));
    EXPECT_TRUE(map->isLevelRinged(6));
    EXPECT_TRUE(map->isLevelLocked(7));

    // After the last level the prize opens instead.
    QuestScreen::mShowNextLevelOpeningAnimation = true;
    openQuest(1, 30);
    driver.advance(1.0);
    ClaimQuestPrizeDialog* prize = shown<ClaimQuestPrizeDialog>();
    ASSERT_NE(prize, nullptr);
    EXPECT_EQ(prize->getQuest(), 1);
    EXPECT_FALSE(prize->isAlreadyAcquired());
}

TEST_F(QuestScreenTest, TheChestShowsTheLockedNoticeUntilAllThirtyAreDoneThenThePrize) {
    QuestScreen* map = openQuest(1, 29);
    map->vortButtonPressed(QuestScreen::BUTTON_CHEST);
    driver.step();
    EXPECT_NE(shown<RewardsLockedDialog>(), nullptr);
    EXPECT_EQ(shown<ClaimQuestPrizeDialog>(), nullptr);

    map = openQuest(1, 30);
    EXPECT_FALSE(map->isPrizeOwned());
    const int gold0 = gold();
    map->vortButtonPressed(QuestScreen::BUTTON_CHEST);
    driver.step();
    ASSERT_NE(shown<ClaimQuestPrizeDialog>(), nullptr);
    EXPECT_FALSE(shown<ClaimQuestPrizeDialog>()->isAlreadyAcquired());
    // The 1000 gold bars arrive as the dialog opens, before its own chest is pressed.
    EXPECT_EQ(gold(), gold0 + 1000);
    shown<ClaimQuestPrizeDialog>()->closeScreen();
    driver.step(20);
    // A second press on the same map shows the prize as taken.
    map->vortButtonPressed(QuestScreen::BUTTON_CHEST);
    driver.step();
    ASSERT_NE(shown<ClaimQuestPrizeDialog>(), nullptr);
    EXPECT_TRUE(shown<ClaimQuestPrizeDialog>()->isAlreadyAcquired());
    EXPECT_EQ(gold(), gold0 + 1000);
    // So does a new map: the prize's bomb skin is owned.
    EXPECT_TRUE(openQuest(1, 30)->isPrizeOwned());
}

TEST_F(QuestScreenTest, ACircleStartsItsQuestLevelAndTheBackKeyReturnsToTheWorldMap) {
    QuestScreen* map = openQuest(1, 3);
    // Cleared so that the 1 read below comes from the press on the circle.
    WorldScreen::sActiveQuest = 0;
    map->vortButtonPressed(QuestScreen::BUTTON_LEVEL + 4);
    driver.step();
    EXPECT_EQ(WorldScreen::sActiveQuest, 1);
    ASSERT_NE(model(), nullptr);
    EXPECT_TRUE(model()->isQuest());
    EXPECT_EQ(model()->getSinglePlayerLevel(), 4);

    map = openQuest(2, 3);
    WorldScreen::sActiveQuest = 2;
    map->keyBackClicked_OverrideThis();
    driver.step();
    EXPECT_EQ(WorldScreen::sActiveQuest, 0);
    EXPECT_TRUE(Factory::isWorldScreen(top()));
    EXPECT_EQ(shown<QuestScreen>(), nullptr);
}

}  // namespace
}  // namespace campaignscreenstest
