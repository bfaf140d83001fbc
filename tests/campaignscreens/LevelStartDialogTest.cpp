// The level start dialog on real levels: prices, purchases and what they
// report, the boosts applied once at the start, hearts in place of TNT, the
// video boost's tip, and the TNT tutorial of level 9.
#include "engine/Actions.h"
#include "commonscreens/OmbraTipsView.h"
#include "tests/campaignscreens/LevelScreensFixture.h"

namespace campaignscreenstest {
namespace {

class LevelStartDialogTest : public LevelScreensTest {};

TEST_F(LevelStartDialogTest, PricesGrowWithTheLevel) {
    const int table[][3] = {{10, 200, 50},  {11, 250, 60},  {30, 300, 70},  {31, 300, 80},  {41, 350, 90},
                            {60, 350, 100}, {90, 400, 100}, {110, 450, 100}, {111, 500, 100}, {20001, 500, 100}};
    for (const auto& row : table) {
        EXPECT_EQ(LevelStartDialog::getPrice(0, row[0]), row[1]) << row[0];
        EXPECT_EQ(LevelStartDialog::getPrice(1, row[0]), row[2]) << row[0];
    }
}

TEST_F(LevelStartDialogTest, PurchasesTakeGoldBarsReportOnceAndBoostTheHeroOnceAtTheStart) {
    store()->setAmountOfLevelsCompleted(20);
    openLevel(12);
    LevelStartDialog* d = startDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(LevelStartDialog::titleFor(screen()), Localization::getStr("helpers"));
    // Too few gold bars: the gold-bar screen (which closes as it opens in
    // this edition), nothing bought.
    store()->setAmountOfGoldBars(100);
    d->vortButtonPressed(LevelStartDialog::BUTTON_TNT);
    driver.step();
    EXPECT_EQ(d->getChildScreen(), nullptr);
    EXPECT_FALSE(d->isTntPackBought());
    EXPECT_EQ(gold(), 100);

    store()->setAmountOfGoldBars(1000);
    const size_t costs = reports()->costLogs().size();
    d->vortButtonPressed(LevelStartDialog::BUTTON_TNT);
    EXPECT_EQ(gold(), 750);
    EXPECT_FALSE(d->getButton(LevelStartDialog::BUTTON_TNT)->isEnabled());
    d->vortButtonPressed(LevelStartDialog::BUTTON_TNT);  // bought already
    EXPECT_EQ(gold(), 750);
    ASSERT_EQ(reports()->costLogs().size(), costs + 1);
    EXPECT_EQ(reports()->costLogs().back().rewardCount, 250);
    EXPECT_EQ(reports()->rewardLogs().back().rewardType, "游戏内:TNTX3");
    EXPECT_EQ(reports()->itemEvents().back().count, 250);
    EXPECT_FALSE(d->hasStarted());

    // The second pack starts the level 0.3 s later without go.
    const int tnt = hero()->getItemCount(ITEM_SPECIAL_TNT);
    const int bombs = hero()->getItemCount(ITEM_BOMBAMOUNT);
    d->vortButtonPressed(LevelStartDialog::BUTTON_POWER_UPS);
    EXPECT_EQ(gold(), 690);
    driver.step(12);
    EXPECT_TRUE(d->hasStarted());
    // Go and the tip's end after it change nothing more.
    d->allDoneCallback();
    d->vortButtonPressed(LevelStartDialog::BUTTON_GO);
    EXPECT_TRUE(stepUntilRunning(30));
    EXPECT_EQ(startDialog(), nullptr);
    EXPECT_EQ(hero()->getItemCount(ITEM_SPECIAL_TNT), tnt + 3);
    EXPECT_EQ(hero()->getItemCount(ITEM_BOMBAMOUNT), bombs + 1);
}

TEST_F(LevelStartDialogTest, WorldSixOffersHeartsForTheSamePrice) {
    store()->setAmountOfLevelsCompleted(230);
    store()->setAmountOfGoldBars(1000);
    openLevel(225);
    LevelStartDialog* d = startDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->offersHearts());
    const float health = hero()->mCharacter->getHealth();
    d->vortButtonPressed(LevelStartDialog::BUTTON_TNT);
    EXPECT_EQ(gold(), 500);
    EXPECT_EQ(reports()->rewardLogs().back().rewardType, "游戏内:TNTX3");
    const int tnt = hero()->getItemCount(ITEM_SPECIAL_TNT);
    d->vortButtonPressed(LevelStartDialog::BUTTON_GO);
    EXPECT_TRUE(stepUntilRunning(30));
    EXPECT_FLOAT_EQ(hero()->mCharacter->getHealth(), health + 5.f);
    EXPECT_EQ(hero()->getItemCount(ITEM_SPECIAL_TNT), tnt);
}

TEST_F(LevelStartDialogTest, TheVideoBoostGivesATntAndItsVideoPlaysBeforeTheResults) {
    videoReady = true;
    store()->setAmountOfLevelsCompleted(20);
    float tips[2] = {};
    for (float& seconds : tips) {
        openLevel(12);
        LevelStartDialog* d = startDialog();
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(d->isVideoOffered());
        const int tnt = hero()->getItemCount(ITEM_SPECIAL_TNT);
        d->vortButtonPressed(LevelStartDialog::BUTTON_VIDEO);
        EXPECT_TRUE(OmbraTempRefuelData::getInstance()->isVideoOwed());
        auto* tip = child<OmbraTipsView>();
        ASSERT_NE(tip, nullptr);
        seconds = tip->getDuration();
        // The tip's end starts the level.
        EXPECT_TRUE(stepUntilRunning(150));
        EXPECT_EQ(hero()->getItemCount(ITEM_SPECIAL_TNT), tnt + 1);
    }
    EXPECT_EQ(tips[0], 3.f);
    EXPECT_EQ(tips[1], 2.f);

    // The level's end plays the owed video first, then the results.
    rules()->setLevelAsCompletedImpl();
    for (int i = 0; i < 200 && sdkCalls("showMidea") == 0; ++i) driver.step();
    EXPECT_EQ(sdkCalls("showMidea"), 1);
    EXPECT_EQ(results(), nullptr);
    EXPECT_FALSE(OmbraTempRefuelData::getInstance()->isVideoOwed());
    finishVideo();
    driver.step(2);
    EXPECT_NE(results(), nullptr);
}

TEST_F(LevelStartDialogTest, LevelNineRunsTheTntTutorialOnlyTheFirstTime) {
    store()->setAmountOfLevelsCompleted(8);
    store()->setAmountOfGoldBars(0);
    openLevel(9);
    LevelStartDialog* d = startDialog();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->getTutorialStage(), 0);
    EXPECT_FALSE(d->getButton(LevelStartDialog::BUTTON_GO)->isEnabled());
    driver.backKey();  // the back key does not start a level in its tutorial
    EXPECT_FALSE(d->hasStarted());
    driver.step(45);
    const size_t logs = reports()->rewardLogs().size();
    const size_t events = reports()->itemEvents().size();
    driver.tap(640.f, 100.f);
    driver.step(2);
    EXPECT_EQ(d->getTutorialStage(), 1);
    EXPECT_EQ(gold(), 200);
    // The gift is reported as a grant of gold bars, once.
    ASSERT_EQ(reports()->rewardLogs().size(), logs + 1);
    EXPECT_EQ(reports()->rewardLogs().back().rewardType, "金条");
    EXPECT_EQ(reports()->rewardLogs().back().rewardCount, 200);
    ASSERT_EQ(reports()->itemEvents().size(), events + 1);
    EXPECT_EQ(reports()->itemEvents().back().logType, 1);
    EXPECT_EQ(reports()->itemEvents().back().itemId, 2);
    EXPECT_EQ(reports()->itemEvents().back().count, 200);
    EXPECT_TRUE(d->getButton(LevelStartDialog::BUTTON_TNT)->isEnabled());
    d->vortButtonPressed(LevelStartDialog::BUTTON_TNT);
    driver.step(2);
    EXPECT_EQ(d->getTutorialStage(), 2);
    EXPECT_EQ(gold(), 0);
    EXPECT_TRUE(d->getButton(LevelStartDialog::BUTTON_GO)->isEnabled());
    d->vortButtonPressed(LevelStartDialog::BUTTON_GO);
    EXPECT_TRUE(stepUntilRunning(30));

    // Played again later: no tutorial, no gift.
    store()->setAmountOfLevelsCompleted(12);
    openLevel(9);
    ASSERT_NE(startDialog(), nullptr);
    EXPECT_EQ(startDialog()->getTutorialStage(), LevelStartDialog::TUTORIAL_NONE);
    EXPECT_EQ(gold(), 0);
}

TEST_F(LevelStartDialogTest, AQuestLevelOffersOnlyItsVideoBoostOrGoesAtOnceWithoutAVideo) {
    // With a video: four small boosts (one of each power-up and two health)
    // once the tip ends, owed to a video at the level's end.
    videoReady = true;
    store()->setAmountOfQuestLevelsCompleted(1, 5);
    openLevel(4, 1);
    LevelStartDialog* d = startDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(LevelStartDialog::titleFor(screen()), Localization::getStr("specialoffertopic"));
    EXPECT_EQ(d->getButton(LevelStartDialog::BUTTON_TNT), nullptr);
    const int gold0 = gold();
    const int items[3] = {ITEM_BOMBAMOUNT, ITEM_BOMBPOWER, ITEM_SPEEDUP};
    int before[3];
    for (int i = 0; i < 3; ++i) before[i] = hero()->getItemCount(items[i]);
    const float health = hero()->mCharacter->getHealth();
    d->vortButtonPressed(LevelStartDialog::BUTTON_TNT);  // no such offer in a quest
    EXPECT_FALSE(d->isVideoBoostChosen());
    d->vortButtonPressed(LevelStartDialog::BUTTON_POWER_UPS);
    EXPECT_TRUE(d->isVideoBoostChosen());
    EXPECT_TRUE(OmbraTempRefuelData::getInstance()->isVideoOwed());
    ASSERT_NE(child<OmbraTipsView>(), nullptr);
    EXPECT_EQ(child<OmbraTipsView>()->getDuration(), 3.f);
    EXPECT_TRUE(stepUntilRunning(150));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(hero()->getItemCount(items[i]), before[i] + 1) << items[i];
    EXPECT_FLOAT_EQ(hero()->mCharacter->getHealth(), health + 2.f);
    EXPECT_EQ(gold(), gold0);
    EXPECT_EQ(reports()->rewardLogs().back().rewardType, "机器人副本内:4小道具");

    // Without a video the level starts by itself, with nothing added.
    videoReady = false;
    openLevel(4, 1);
    for (int i = 0; i < 3; ++i) before[i] = hero()->getItemCount(items[i]);
    EXPECT_TRUE(stepUntilRunning(30));
    EXPECT_EQ(startDialog(), nullptr);
    EXPECT_FALSE(OmbraTempRefuelData::getInstance()->isVideoOwed());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(hero()->getItemCount(items[i]), before[i]) << items[i];
}

TEST_F(LevelStartDialogTest, TheThirdStartOfALevelInARowIsCountedForTheWelfare) {
    OmbraTempRefuelData* boosts = OmbraTempRefuelData::getInstance();
    for (int i = 1; i <= 4; ++i) boosts->setRestartCountWithCurrentLevel(12);
    EXPECT_EQ(boosts->getRestartCount(), 1);
    boosts->setRestartCountWithCurrentLevel(12);
    boosts->setRestartCountWithCurrentLevel(13);
    EXPECT_EQ(boosts->getRestartCount(), 1);
    boosts->setRestartCountWithCurrentLevel(13);
    boosts->setRestartCountWithCurrentLevel(13);
    EXPECT_TRUE(boosts->isPopupChallengeWelfareView());
    // With no welfare offer to show the level starts at once.
    store()->setAmountOfLevelsCompleted(20);
    openLevel(13);
    ASSERT_NE(startDialog(), nullptr);
    startDialog()->vortButtonPressed(LevelStartDialog::BUTTON_GO);
    EXPECT_TRUE(stepUntilRunning(30));
}

}  // namespace
}  // namespace campaignscreenstest
