// The temporary level boosts at a real level start: the challenge welfare's
// offer at the third start in a row, its video and overlay, its refusal, and
// the necessary gift bag (stored, so it survives a restart of the game)
// taking precedence over it.
#include <gtest/gtest.h>

#include "commonscreens/OmbraTipsView.h"
#include "engine/UserDefault.h"
#include "match/GameChar.h"
#include "match/GameDefinitions.h"
#include "publisherscreens/OmbraBoostViews.h"
#include "tests/campaignscreens/LevelScreensFixture.h"

namespace campaignscreenstest {
namespace {

class LevelBoostsTest : public LevelScreensTest {
protected:
    // Three starts of level 13 in a row, the third one open at its start
    // dialog, which was pressed.
    void thirdStartOfLevel13() {
        for (int i = 0; i < 3; ++i) OmbraTempRefuelData::getInstance()->setRestartCountWithCurrentLevel(13);
        store()->setAmountOfLevelsCompleted(20);
        openLevel(13);
        ASSERT_NE(startDialog(), nullptr);
        startDialog()->vortButtonPressed(LevelStartDialog::BUTTON_GO);
        // The start dialog slides out first.
        driver.step(10);
    }
    float heroHealth() const { return hero() && hero()->mCharacter ? hero()->mCharacter->getHealth() : -1.f; }
    void stepSeconds(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 30) + 2; ++i) driver.step();
    }
};

TEST_F(LevelBoostsTest, TheWelfareVideoGivesTheBoostsAfterItsOverlay) {
    videoReady = true;
    thirdStartOfLevel13();
    auto* offer = child<OmbraChallengeWelfareView>();
    ASSERT_NE(offer, nullptr);
    offer->vortButtonPressed(OmbraChallengeWelfareView::BUTTON_VIDEO);
    EXPECT_EQ(sdkCalls("showMidea"), 1);
    const int bombs = hero()->getItemCount(ITEM_BOMBAMOUNT);
    const int specials = hero()->getItemCount(ITEM_SPECIAL_TNT);
    const float health = heroHealth();
    finishVideo();
    finishVideo();  // a second report of the same video grants nothing more
    stepSeconds(0.2f);
    auto* tips = child<OmbraChallengeWelfareTipsView>();
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(child<OmbraChallengeWelfareView>(), nullptr);
    EXPECT_TRUE(OmbraTempRefuelData::getInstance()->isChallengePending());
    stepSeconds(3.7f);
    EXPECT_EQ(child<OmbraChallengeWelfareTipsView>(), nullptr);
    EXPECT_TRUE(stepUntilRunning(30));
    EXPECT_EQ(hero()->getItemCount(ITEM_BOMBAMOUNT), bombs + 2);
    EXPECT_EQ(hero()->getItemCount(ITEM_SPECIAL_TNT), specials + 1);
    EXPECT_FLOAT_EQ(heroHealth(), health + 2.f);
    EXPECT_FALSE(OmbraTempRefuelData::getInstance()->isChallengePending());
    // Taking the welfare does not reset the count: a fourth start counts 1.
    OmbraTempRefuelData::getInstance()->setRestartCountWithCurrentLevel(13);
    EXPECT_EQ(OmbraTempRefuelData::getInstance()->getRestartCount(), 1);
}

TEST_F(LevelBoostsTest, ClosingTheWelfareOfferStartsTheLevelWithoutBoosts) {
    thirdStartOfLevel13();
    auto* offer = child<OmbraChallengeWelfareView>();
    ASSERT_NE(offer, nullptr);
    const int bombs = hero()->getItemCount(ITEM_BOMBAMOUNT);
    offer->vortButtonPressed(OmbraChallengeWelfareView::BUTTON_CLOSE);
    EXPECT_TRUE(stepUntilRunning(30));
    EXPECT_EQ(hero()->getItemCount(ITEM_BOMBAMOUNT), bombs);
    // A video that ends after the refusal gives nothing.
    finishVideo();
    EXPECT_FALSE(OmbraTempRefuelData::getInstance()->isChallengePending());
}

TEST_F(LevelBoostsTest, AStoredNecessaryBagComesFirstAndUsesTheWorldNumber) {
    engine::UserDefault::getInstance()->setBoolForKey("isAddNecessaryBag", true);
    OmbraTempRefuelData::destroyInstance();  // as after a restart of the game
    OmbraTempRefuelData::getInstance()->setWorld(3);
    thirdStartOfLevel13();
    EXPECT_EQ(child<OmbraChallengeWelfareView>(), nullptr);
    ASSERT_NE(child<OmbraNecessaryTipsView>(), nullptr);
    const int before = hero()->getItemCount(ITEM_BOMBPOWER);
    const int swords = hero()->getItemCount(ITEM_ATTACKPOWER);
    stepSeconds(3.2f);
    EXPECT_TRUE(stepUntilRunning(30));
    EXPECT_EQ(hero()->getItemCount(ITEM_BOMBPOWER), before + 3);
    EXPECT_EQ(hero()->getItemCount(ITEM_ATTACKPOWER), swords + 3);
    EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey("isAddNecessaryBag", true));
}

TEST_F(LevelBoostsTest, TheNecessaryOfferStoresTheBagOnItsVideo) {
    openLevel(1);
    auto* offer = new OmbraNecessaryGiftBagView(false);
    screen()->addChildScreen(offer);
    offer->vortButtonPressed(OmbraNecessaryGiftBagView::BUTTON_VIDEO);
    finishVideo();
    stepSeconds(0.2f);
    EXPECT_EQ(child<OmbraNecessaryGiftBagView>(), nullptr);
    EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey("isAddNecessaryBag", false));
}

// The world map's pop-up rule: at 9, 14, 19 ... completed levels, twice per
// world.
TEST_F(LevelBoostsTest, TheWorldPopupRule) {
    OmbraTempRefuelData* boosts = OmbraTempRefuelData::getInstance();
    boosts->setWorld(2);
    for (int levels : {1, 8, 10, 13}) {
        boosts->setLevelsCompleted(levels);
        EXPECT_FALSE(boosts->isInitiativePopupNecessaryView()) << levels;
    }
    boosts->setLevelsCompleted(14);
    EXPECT_TRUE(boosts->isInitiativePopupNecessaryView());
    EXPECT_TRUE(boosts->isInitiativePopupNecessaryView());
    EXPECT_FALSE(boosts->isInitiativePopupNecessaryView());
    boosts->resetWorldInitiativePopupCount();
    EXPECT_TRUE(boosts->isInitiativePopupNecessaryView());
}

}  // namespace
}  // namespace campaignscreenstest
