// The level-end results on real levels: what they write to the campaign store
// (progress and fail counters, one failed-time account per game type), what
// they pay and report, the reward boxes' draws from a fixed seed, the loss
// offers, the double reward after a video, the tutorial towards the
// inventory and the destinations of the buttons.
#include <set>

#include "commonscreens/ErrorDialog.h"
#include "match/ModelTile.h"
#include "engine/Label.h"
#include "tests/campaignscreens/LevelScreensFixture.h"

namespace campaignscreenstest {
namespace {

using Results = SingleplayGameOverDialog;

class LevelEndTest : public LevelScreensTest {
protected:
    // Opens box `i` of the results and waits for the refresh after it.
    void openBox(Results* r, int i = 1) {
        ASSERT_NE(r->getRewardBox(i), nullptr);
        r->vortButtonPressed(Results::BUTTON_BOX + i);
        driver.step(30);
    }
    // Every closed door of the board opens (a lost level offers boxes only
    // with no closed door left).
    void openDoors() {
        for (int y = 0; y < model()->getMapHeight(); ++y)
            for (int x = 0; x < model()->getMapWidth(); ++x)
                if (ModelTile* t = model()->getTileForCoordinatesOrNULL(x, y); t && t->getTileState() == TILESTATE_DOOR_CLOSED)
                    t->setState(TILESTATE_DOOR_OPEN);
    }
    size_t rewardLogs(const std::string& type) const {
        size_t n = 0;
        for (const auto& l : reports()->rewardLogs()) n += l.rewardType == type;
        return n;
    }
};

TEST_F(LevelEndTest, ProgressAndFailCountersOfCampaignAndQuests) {
    // A first win: progress, the walk on the map, no fails.
    store()->setAmountOfLevelsCompleted(4);
    store()->setAmountOfFailsInLastCompletedLevel(GAMETYPE_CAMPAIGN, 3);
    playLevel(5);
    Results* r = endWith(ENDSTATE_WON);
    EXPECT_TRUE(r->isLevelNewlyCompleted());
    EXPECT_EQ(store()->getAmountOfLevelsCompleted(), 5);
    EXPECT_EQ(store()->getAmountOfFailsInLastCompletedLevel(GAMETYPE_CAMPAIGN), 0);
    EXPECT_TRUE(WorldMapHandOver::sShowWalkToNextLevelAnimationNextTime);
    EXPECT_EQ(WorldMapHandOver::sLastCompletedLevel, 5);
    EXPECT_EQ(WorldMapHandOver::sLastCompletedWorld, 1);

    // A replayed win changes no progress.
    playLevel(3);
    EXPECT_FALSE(endWith(ENDSTATE_WON)->isLevelNewlyCompleted());
    EXPECT_EQ(store()->getAmountOfLevelsCompleted(), 5);

    // Losses at the next level count one fail per 60 s of failed play.
    playLevel(6);
    endWith(ENDSTATE_LOST, 0, 0, 0, 40.f);
    EXPECT_EQ(store()->getAmountOfFailsInLastCompletedLevel(GAMETYPE_CAMPAIGN), 0);
    // Quest failures keep their own account: they never reach the campaign's.
    store()->setAmountOfQuestLevelsCompleted(1, 2);
    playLevel(3, 1);
    endWith(ENDSTATE_LOST, 0, 0, 0, 50.f);
    EXPECT_EQ(store()->getAmountOfFailsInLastCompletedLevel(GAMETYPE_CAMPAIGN), 0);
    EXPECT_EQ(store()->getAmountOfFailsInLastCompletedLevel(GAMETYPE_QUEST), 0);
    playLevel(6);
    endWith(ENDSTATE_LOST, 0, 0, 0, 25.f);
    EXPECT_EQ(store()->getAmountOfFailsInLastCompletedLevel(GAMETYPE_CAMPAIGN), 1);
    EXPECT_FLOAT_EQ(Results::getAccumulatedFailedTime(GAMETYPE_CAMPAIGN), 0.f);
    EXPECT_FLOAT_EQ(Results::getAccumulatedFailedTime(GAMETYPE_QUEST), 50.f);

    // A quest win: the quest's progress and the next circle's opening.
    playLevel(3, 1);
    EXPECT_TRUE(endWith(ENDSTATE_WON)->isLevelNewlyCompleted());
    EXPECT_EQ(store()->getAmountOfQuestLevelsCompleted(1), 3);
    EXPECT_TRUE(WorldMapHandOver::mShowNextLevelOpeningAnimation);
    EXPECT_FLOAT_EQ(Results::getAccumulatedFailedTime(GAMETYPE_QUEST), 0.f);

    // A quest level replayed above the campaign's progress leaves the
    // campaign alone.
    store()->setAmountOfLevelsCompleted(2);
    store()->setAmountOfQuestLevelsCompleted(1, 9);
    playLevel(8, 1);
    endWith(ENDSTATE_WON);
    EXPECT_EQ(store()->getAmountOfLevelsCompleted(), 2);
    EXPECT_EQ(store()->getAmountOfQuestLevelsCompleted(1), 9);
}

TEST_F(LevelEndTest, WhatTheHeroCollectedIsPaidWinOrLoseAndReportedOnce) {
    struct Case {
        int walls, enemies, picked, coins, bars;
    } cases[] = {{10, 3, 4, 9, 6}, {1, 0, 1, 0, 0}, {0, 0, 0, 0, 0}};
    for (int end : {ENDSTATE_WON, ENDSTATE_LOST})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.walls) + (end == ENDSTATE_WON ? " won" : " lost"));
            playLevel(2);
            const int coinsBefore = coins();
            const int goldBefore = gold();
            const size_t logsBefore = reports()->rewardLogs().size();
            const size_t eventsBefore = reports()->itemEvents().size();
            Results* r = endWith(end, c.walls, c.enemies, c.picked);
            EXPECT_EQ(r->getCoinsCollected(), c.coins);
            EXPECT_EQ(r->getGoldBarsCollected(), c.bars);
            EXPECT_EQ(coins() - coinsBefore, c.coins);
            EXPECT_EQ(gold() - goldBefore, c.bars);
            const size_t paid = (c.coins > 0) + (c.bars > 0);
            EXPECT_EQ(reports()->rewardLogs().size() - logsBefore, paid);
            EXPECT_EQ(reports()->itemEvents().size() - eventsBefore, paid);
            if (c.coins > 0) {
                EXPECT_EQ(reports()->rewardLogs()[logsBefore].rewardType, "金币");
                EXPECT_EQ(reports()->rewardLogs()[logsBefore].reqType, "关卡场景");
                EXPECT_EQ(reports()->itemEvents()[eventsBefore].reason, "关卡结束产出金币金条");
            }
            EXPECT_EQ(Results::getBoxValue(r->getCollectedBoxes().at(0)), std::to_string(c.coins));
        }
}

TEST_F(LevelEndTest, RewardBoxesFollowTheGemGoldCoinAndJackpotRules) {
    // Level 7 the first time: the jackpot in any box, reported, and then no
    // double-reward offer.
    videoReady = true;
    store()->setAmountOfLevelsCompleted(6);
    playLevel(7);
    Results* r = endWith(ENDSTATE_WON, 10, 2, 2);
    ASSERT_TRUE(r->isVideoReady());
    const int before = gold();
    openBox(r, 2);
    EXPECT_EQ(r->getRewardKind(), Results::REWARD_JACKPOT);
    EXPECT_GE(r->getRewardAmount(), 200);
    EXPECT_LE(r->getRewardAmount(), 250);
    EXPECT_EQ(gold() - before, r->getRewardAmount());
    EXPECT_EQ(store()->getAmountOfGems(Gem{1, 0}), 1);
    EXPECT_FALSE(r->isVideoReady());
    EXPECT_EQ(r->getButton(Results::BUTTON_DOUBLE), nullptr);
    EXPECT_EQ(rewardLogs("1级绿宝石"), 1u);
    EXPECT_GE(rewardLogs("金条"), 2u);  // the level's bars and the jackpot's
    EXPECT_EQ(r->getCollectedBoxes().size(), 3u);

    // The first wins of levels 1, 3 and 5 give a red gem; 2, 4 and 6 none.
    for (int level : {1, 2, 3, 4, 5, 6}) {
        SCOPED_TRACE(level);
        store()->setAmountOfLevelsCompleted(level - 1);
        playLevel(level);
        Results* box = endWith(ENDSTATE_WON);
        openBox(box);
        const bool gem = level % 2 == 1;
        EXPECT_EQ(box->getRewardKind() == Results::REWARD_GEM, gem);
        EXPECT_EQ(store()->getAmountOfGems(Gem{0, 0}), (level + 1) / 2);
    }

    // Gold bars or coins: halved on a replay, halved on a loss, four times
    // half on a won bonus level. Many seeds, each within its bounds.
    struct Case {
        const char* name;
        int level, completed, end;
        int goldLow, goldHigh, coinLow, coinHigh;
    } cases[] = {
        {"first win", 4, 3, ENDSTATE_WON, 20, 30, 10, 20},
        {"replay", 4, 40, ENDSTATE_WON, 10, 15, 5, 10},
        {"loss at the next level", 4, 3, ENDSTATE_LOST, 10, 15, 5, 10},
        {"lost replay", 4, 40, ENDSTATE_LOST, 5, 7, 2, 5},
        {"bonus level won", 10001, 40, ENDSTATE_WON, 40, 60, 20, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::set<int> kinds;
        for (long seed = 1; seed <= 6; ++seed) {
            store()->setAmountOfLevelsCompleted(c.completed);
            playLevel(c.level, 0, seed);
            openDoors();
            Results* box = endWith(c.end, 20);
            ASSERT_NE(box->getRewardBox(0), nullptr);
            openBox(box, 0);
            kinds.insert(box->getRewardKind());
            if (box->getRewardKind() == Results::REWARD_GOLD_BARS) {
                EXPECT_GE(box->getRewardAmount(), c.goldLow);
                EXPECT_LE(box->getRewardAmount(), c.goldHigh);
            } else {
                ASSERT_EQ(box->getRewardKind(), Results::REWARD_COINS);
                EXPECT_GE(box->getRewardAmount(), c.coinLow);
                EXPECT_LE(box->getRewardAmount(), c.coinHigh);
            }
        }
        EXPECT_EQ(kinds.count(Results::REWARD_GEM), 0u);
    }
}

TEST_F(LevelEndTest, ALostLevelOffersBoxesOrTheDoubleRewardByItsWalls) {
    videoReady = true;
    store()->setAmountOfLevelsCompleted(120);
    struct Case {
        int level, walls;
        bool openDoor, boxes, doubleOffer;
    } cases[] = {{110, 15, true, true, false},
                 {111, 15, true, false, true},
                 {111, 20, true, true, false},
                 {110, 15, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " walls " + std::to_string(c.walls));
        playLevel(c.level);
        if (c.openDoor) openDoors();
        Results* r = endWith(ENDSTATE_LOST, c.walls, 1, 0);
        EXPECT_EQ(r->getRewardBox(0) != nullptr, c.boxes);
        EXPECT_EQ(r->getButton(Results::BUTTON_DOUBLE) != nullptr, c.doubleOffer);
        // A loss restarts from the results, once a box (if any) is open.
        ASSERT_NE(r->getButton(Results::BUTTON_RESTART), nullptr);
        EXPECT_EQ(r->getButton(Results::BUTTON_RESTART)->isVisible(), !c.boxes);
    }
}

TEST_F(LevelEndTest, TheDoubleRewardPaysOnceAfterAFinishedVideoAndNothingAfterAFailedOne) {
    videoReady = true;
    store()->setAmountOfLevelsCompleted(40);
    for (bool finished : {true, false}) {
        SCOPED_TRACE(finished ? "finished" : "failed");
        playLevel(12);
        Results* r = endWith(ENDSTATE_LOST, 4, 4, 0);  // 6 coins and 4 bars, no boxes
        VortButton* twice = r->getButton(Results::BUTTON_DOUBLE);
        ASSERT_NE(twice, nullptr);
        driver.step(40);
        const int coinsBefore = coins();
        const int goldBefore = gold();
        const size_t logs = reports()->rewardLogs().size();
        r->vortButtonPressed(Results::BUTTON_DOUBLE);
        EXPECT_EQ(sdkCalls("showMidea"), finished ? 1 : 2);
        EXPECT_FALSE(twice->isEnabled());
        r->vortButtonPressed(Results::BUTTON_DOUBLE);  // a second press asks for no second video
        EXPECT_EQ(sdkCalls("showMidea"), finished ? 1 : 2);
        if (finished) finishVideo();
        else r->SingleplayGameOverDialogCallback(1.f);
        driver.step(40);
        if (finished) {
            EXPECT_EQ(coins() - coinsBefore, 6);
            EXPECT_EQ(gold() - goldBefore, 4);
            EXPECT_EQ(r->getDoubledCoins(), 12);
            EXPECT_EQ(r->getDoubledGoldBars(), 8);
            EXPECT_EQ(Results::getBoxValue(r->getCollectedBoxes().at(0)), "12");
            EXPECT_EQ(reports()->rewardLogs().size() - logs, 2u);
            EXPECT_EQ(reports()->rewardLogs().back().rewardType, "看视频奖励金条");
        } else {
            EXPECT_EQ(coins(), coinsBefore);
            EXPECT_EQ(gold(), goldBefore);
            EXPECT_EQ(reports()->rewardLogs().size(), logs);
            auto* error = dynamic_cast<ErrorDialog*>(r->getChildScreen());
            ASSERT_NE(error, nullptr);
            EXPECT_EQ(error->getMessage(), Localization::getStr("rewardvideonotfound"));
        }
    }
    // Nothing collected: no offer at all.
    playLevel(12);
    EXPECT_EQ(endWith(ENDSTATE_LOST)->getButton(Results::BUTTON_DOUBLE), nullptr);
}

TEST_F(LevelEndTest, TheButtonsLeadToTheirDestinations) {
    store()->setAmountOfLevelsCompleted(40);
    playLevel(12);
    endWith(ENDSTATE_WON)->vortButtonPressed(Results::BUTTON_MAP);
    driver.step();
    EXPECT_TRUE(Factory::isWorldScreen(VortScene::getInstance()->getTopmostVortScreen()));

    store()->setAmountOfQuestLevelsCompleted(2, 10);
    playLevel(4, 2);
    endWith(ENDSTATE_WON)->vortButtonPressed(Results::BUTTON_MAP);
    driver.step();
    int quest = 0;
    EXPECT_TRUE(Factory::isQuestScreen(VortScene::getInstance()->getTopmostVortScreen(), &quest));
    EXPECT_EQ(quest, 2);

    playLevel(12);
    endWith(ENDSTATE_WON)->vortButtonPressed(Results::BUTTON_CLOSE);
    driver.step();
    EXPECT_TRUE(Factory::isMainMenu(VortScene::getInstance()->getTopmostVortScreen()));

    // A loss restarts on the same match screen, counted for the welfare.
    GameScreen* same = playLevel(12);
    Results* lost = endWith(ENDSTATE_LOST);
    lost->vortButtonPressed(Results::BUTTON_RESTART);
    driver.step(3);
    EXPECT_EQ(screen(), same);
    EXPECT_EQ(results(), nullptr);
    EXPECT_EQ(OmbraTempRefuelData::getInstance()->getRestartCount(), 1);
    EXPECT_NE(model()->getGameState(), GAMESTATE_FINISHED);
}

TEST_F(LevelEndTest, TheFirstWinOfLevelOneLeadsThroughItsTutorialToTheInventory) {
    playLevel(1);
    Results* r = endWith(ENDSTATE_WON);
    for (VortButton* b : {r->getButton(Results::BUTTON_CLOSE), r->getButton(Results::BUTTON_MAP)})
        EXPECT_FALSE(b->isEnabled());
    openBox(r);
    ASSERT_TRUE(r->isTutorialActive());
    EXPECT_EQ(r->getTutorialStage(), 0);
    // Taps count once the guide stands still.
    driver.step(45);
    driver.tap(640.f, 360.f);
    driver.step();
    EXPECT_EQ(r->getTutorialStage(), 1);
    EXPECT_TRUE(r->getButton(Results::BUTTON_INVENTORY)->isEnabled());
    EXPECT_FALSE(r->getButton(Results::BUTTON_MAP)->isEnabled());
    r->vortButtonPressed(Results::BUTTON_INVENTORY);
    driver.step();
    int stage = -1;
    EXPECT_TRUE(Factory::isCampaignShop(VortScene::getInstance()->getTopmostVortScreen(), &stage));
    EXPECT_EQ(stage, 1);
}

TEST_F(LevelEndTest, TheFirstWinOfAWorldsLastLevelCompletesTheWorld) {
    store()->setAmountOfLevelsCompleted(29);
    playLevel(30);
    Results* r = endWith(ENDSTATE_WON);
    EXPECT_TRUE(r->isWorldCompleted());
    EXPECT_EQ(r->getTitleText(), Localization::getStrReplaceInt("worldcompleted", "%d", 1));
    EXPECT_TRUE(WorldMapHandOver::sShouldShowRewardDialog);
    openBox(r, 0);
    EXPECT_EQ(r->getRewardKind(), Results::REWARD_JACKPOT);
    // A replay completes nothing.
    playLevel(30);
    EXPECT_FALSE(endWith(ENDSTATE_WON)->isWorldCompleted());
}

}  // namespace
}  // namespace campaignscreenstest
