// The level-end results on real levels: what they write to the campaign store
// (progress and fail counters, one failed-time account per game type), what
// they pay and report, the reward boxes' draws from a fixed seed, the loss
// offers, the double reward after a video, the tutorial towards the
// inventory and the destinations of the buttons.
#include <set>

#include "commonscreens/ErrorDialog.h"
#include "match/ModelTile.h"
#include "engine/Label.h"
#include "framework/RandomEngine.h"
#include "wardrobe/OmbraActivityData.h"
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

// What a box of a first campaign win above level 7 (no world's end) gives
// from the seed, drawn in the rules' order: the 5 % jackpot, then the gem
// (31 in 100 on even levels, 76 on odd ones; red or green up to 15, blue
// too from 16), then gold bars (20..30) or coins (10..20) by an odd draw.
struct Draw {
    int kind, amount, colour;
};
Draw drawOfAFirstWin(int level, long seed) {
    srand48(seed);
    if (RandomEngine::randomInt(0, 1000) < 50) {
        const int colour = RandomEngine::randomInt(0, 2);
        return {SingleplayGameOverDialog::REWARD_JACKPOT, RandomEngine::randomInt(200, 250), colour};
    }
    if (lrand48() % 100 <= (level % 2 == 0 ? 30 : 75))
        return {SingleplayGameOverDialog::REWARD_GEM, 1, RandomEngine::randomInt(0, level >= 16 ? 2 : 1)};
    if (lrand48() & 1) return {SingleplayGameOverDialog::REWARD_GOLD_BARS, RandomEngine::randomInt(20, 30), 5};
    return {SingleplayGameOverDialog::REWARD_COINS, RandomEngine::randomInt(10, 20), 5};
}

TEST_F(LevelEndTest, BoxDrawsFromAFixedSeedAndTheGemAndJackpotChances) {
    // Exact draws: the same seed gives the same box, whatever the level's
    // play drew before.
    std::set<int> kinds;
    for (int level : {8, 11, 16}) {
        for (long seed : {3L, 11L, 29L, 41L}) {
            SCOPED_TRACE(std::to_string(level) + " seed " + std::to_string(seed));
            store()->setAmountOfLevelsCompleted(level - 1);
            playLevel(level);
            Results* r = endWith(ENDSTATE_WON);
            const Draw expected = drawOfAFirstWin(level, seed);
            const int bars = gold();
            srand48(seed);
            openBox(r, static_cast<int>(seed % 3));
            kinds.insert(r->getRewardKind());
            EXPECT_EQ(r->getRewardKind(), expected.kind);
            EXPECT_EQ(r->getRewardAmount(), expected.amount);
            if (expected.kind == Results::REWARD_GEM || expected.kind == Results::REWARD_JACKPOT)
                EXPECT_EQ(store()->getAmountOfGems(Gem{expected.colour, 0}), 1);
            if (expected.kind == Results::REWARD_GOLD_BARS || expected.kind == Results::REWARD_JACKPOT)
                EXPECT_EQ(gold() - bars, expected.amount);
            store()->setAmountOfGems(Gem{expected.colour, 0}, 0, false);
        }
    }
    EXPECT_GE(kinds.size(), 2u);

    // The chances, from one first win of level 8: its rules take the level.
    store()->setAmountOfLevelsCompleted(7);
    playLevel(8);
    Results* first = endWith(ENDSTATE_WON);
    ASSERT_TRUE(first->isLevelNewlyCompleted());
    srand48(77);
    constexpr int kDraws = 2000;
    struct Chance {
        int level, low, high;  // gems in kDraws
        std::set<int> colours;
    } chances[] = {{8, 520, 720, {0, 1}}, {9, 1400, 1640, {0, 1}}, {15, 1400, 1640, {0, 1}},
                   {16, 520, 720, {0, 1, 2}}, {6, 0, 0, {}}, {4, 0, 0, {}}};
    for (const Chance& c : chances) {
        SCOPED_TRACE(c.level);
        int gems = 0;
        std::set<int> colours;
        for (int i = 0; i < kDraws; ++i) {
            const Gem gem = first->shouldRewardPlayerWithAGem(false, c.level);
            if (gem.isEmpty()) continue;
            ++gems;
            colours.insert(gem.colour);
            EXPECT_EQ(gem.level, 0);
        }
        EXPECT_GE(gems, c.low);
        EXPECT_LE(gems, c.high);
        EXPECT_EQ(colours, c.colours);
    }
    // The jackpot: about 5 % above level 7, always at 7, never below.
    int jackpots = 0;
    for (int i = 0; i < kDraws; ++i) jackpots += first->shouldRewardPlayerWithJackpot(12);
    EXPECT_GE(jackpots, 60);
    EXPECT_LE(jackpots, 150);
    for (int i = 0; i < 50; ++i) {
        EXPECT_TRUE(first->shouldRewardPlayerWithJackpot(7));
        EXPECT_FALSE(first->shouldRewardPlayerWithJackpot(6));
    }

    // A replay of a level that gives gems (9, three in four) never gives a
    // gem or the jackpot, in its boxes or in its rules.
    store()->setAmountOfLevelsCompleted(40);
    for (long seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        playLevel(9, 0, seed);
        Results* replay = endWith(ENDSTATE_WON);
        ASSERT_FALSE(replay->isLevelNewlyCompleted());
        openBox(replay, static_cast<int>(seed % 3));
        EXPECT_NE(replay->getRewardKind(), Results::REWARD_GEM);
        EXPECT_NE(replay->getRewardKind(), Results::REWARD_JACKPOT);
        for (int i = 0; i < 100; ++i) {
            EXPECT_TRUE(replay->shouldRewardPlayerWithAGem(false, 9).isEmpty());
            EXPECT_FALSE(replay->shouldRewardPlayerWithJackpot(9));
        }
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
        // What fades in ends fully drawn: the double-reward offer, and the
        // restart once the box is open.
        if (c.boxes) openBox(r);
        driver.step(90);
        for (int id : {Results::BUTTON_DOUBLE, Results::BUTTON_RESTART})
            if (VortButton* b = r->getButton(id); b && b->isVisible())
                EXPECT_EQ(b->getBgNode()->getDisplayedOpacity(), 255) << id;
        EXPECT_TRUE(r->getButton(Results::BUTTON_RESTART)->isVisible());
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

TEST_F(LevelEndTest, ActivityPiecesAreReportedOnlyWhenSomeWereCollected) {
    OmbraActivityData* activity = PlayerData::getInstance()->getActivityData();
    activity->mActivityPresent = true;
    videoReady = true;
    store()->setAmountOfLevelsCompleted(40);
    for (int pieces : {0, 3}) {
        SCOPED_TRACE(pieces);
        playLevel(12);
        hero()->mEventCounter = pieces;
        const int count = activity->mCollectedCount;
        Results* r = endWith(ENDSTATE_LOST, 4, 4, 0);
        EXPECT_EQ(activity->mCollectedCount, count + pieces);
        EXPECT_EQ(rewardLogs("活动碎片"), pieces > 0 ? 1u : 0u);
        // The double reward counts them again, reported the same way.
        driver.step(40);
        r->vortButtonPressed(Results::BUTTON_DOUBLE);
        finishVideo();
        driver.step(40);
        EXPECT_EQ(r->getDoubledCoins(), 12);
        EXPECT_EQ(activity->mCollectedCount, count + 2 * pieces);
        EXPECT_EQ(rewardLogs("看视频奖励活动碎片"), pieces > 0 ? 1u : 0u);
    }
    activity->mActivityPresent = false;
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

TEST_F(LevelEndTest, TheTutorialLevelEndsWithOnlyTheNextLevelButton) {
    srand48(5);
    VortScene::replaceTopmostVortScreen(Factory::createGameScreenTutorialGotoMPAfterThis(), true);
    GameScreen::GOTO_MULTIPLAYER_AFTER_THIS_TUTORIAL = false;
    driver.step(100);
    ASSERT_NE(hero(), nullptr);
    // What the hero did in the tutorial pays nothing.
    hero()->mAmountOfWallsDestroyed = 10;
    hero()->mAmountOfEnemiesDestroyedInCampaignMode = 3;
    const int coins0 = coins();
    const int gold0 = gold();
    auto* r = new Results(model());
    screen()->addChildScreen(r);
    driver.step();
    ASSERT_NE(r->getButton(Results::BUTTON_NEXT_LEVEL), nullptr);
    for (int id : {Results::BUTTON_CLOSE, Results::BUTTON_MAP, Results::BUTTON_INVENTORY, Results::BUTTON_RESTART})
        EXPECT_EQ(r->getButton(id), nullptr) << id;
    EXPECT_EQ(r->getRewardBox(0), nullptr);
    EXPECT_TRUE(r->getCollectedBoxes().empty());
    EXPECT_EQ(coins(), coins0);
    EXPECT_EQ(gold(), gold0);
    // Next: the campaign's first level.
    r->vortButtonPressed(Results::BUTTON_NEXT_LEVEL);
    driver.step();
    auto* next = dynamic_cast<GameScreen*>(VortScene::getInstance()->getTopmostVortScreen());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getGameType(), GAMETYPE_CAMPAIGN);
    EXPECT_EQ(next->getCampaignGameLevelNo(), 1);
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
