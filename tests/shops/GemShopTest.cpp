// The gem shop's prices and rows, a purchase and its reports, the free gem
// for a video; the shop hub's counters and doors.
#include <algorithm>

#include "commonscreens/ErrorDialog.h"
#include "commonscreens/RewardDialog.h"
#include "menus/ShopHub.h"
#include "tests/shops/ShopsFixture.h"

namespace shopstest {
namespace {

// Tests set gold bars and completed levels through store() before a tap and read the same store
// afterwards, so a purchase is judged by the player's state and by the reports sent, not by the
// dialog alone.
class GemShopTest : public ShopsTest {
protected:
    static SinglePlayerData* store() { return SinglePlayerData::getInstance(); }
    // The progress is set before the dialog is built, because the rows follow it: 20 completed
    // levels give one row, 150 give two.
    BuyGemsDialog* openShop(int levelsCompleted) {
        store()->setAmountOfLevelsCompleted(levelsCompleted);
        return openDialog(new BuyGemsDialog());
    }
    // Both tests that expect the free gem button call this before opening the shop: the host
    // answers that a video is prepared and the profile's count stands at 3. A granted gem puts
    // that count back to 0.
    void offerVideo() {
        sdkAnswers["isMediaPrepared"] = "true";
        profile()->setcheckGemsVideoPlayCount(3);
    }
    static VortScreenBase* deepest() { return VortScene::getChildmostScreen(); }
};

TEST_F(GemShopTest, PricesByColourAndLevel) {
    // Rows are gem levels and columns are colours, so table[1][2] = 850 is the price of a level 1
    // gem of colour 2. Level 3 costs 9999 in all colours.
    const int table[4][3] = {{200, 200, 300}, {550, 550, 850}, {1600, 1600, 2500}, {9999, 9999, 9999}};
    for (int level = 0; level < 4; ++level)
        for (int colour = 0; colour < 3; ++colour)
            EXPECT_EQ(BuyGemsDialog::getPrice(colour, level), table[level][colour]) << level << " " << colour;
    // A level below 0 gets the same 9999 as level 3.
    EXPECT_EQ(BuyGemsDialog::getPrice(0, -1), 9999);
    // Ids run through the colours before the level goes up: id 7 is colour 7 % 3 = 1 at level 7 /
    // 3 = 2.
    for (int id = 0; id <= 8; ++id) {
        const Gem gem = BuyGemsDialog::gemForButton(id);
        EXPECT_EQ(gem.colour, id % 3) << id;
        EXPECT_EQ(gem.level, id / 3) << id;
    }
}

TEST_F(GemShopTest, TheSecondRowFollowsCampaignProgress) {
    // The cases sit on both sides of each threshold: 59 offers level 0 alone, 60 adds level 1, and
    // at 129 level 2 takes the place of level 1, so none of them gives more than two rows.
    const struct {
        int completed;
        std::vector<int> levels;
    } cases[] = {{0, {0}}, {59, {0}}, {60, {0, 1}}, {110, {0, 1}}, {128, {0, 1}}, {129, {0, 2}}, {299, {0, 2}}};
    for (const auto& c : cases) {
        store()->setAmountOfLevelsCompleted(c.completed);
        EXPECT_EQ(BuyGemsDialog::offeredLevels(), c.levels) << c.completed;
    }
    BuyGemsDialog* shop = openShop(20);
    EXPECT_FALSE(shop->hasSecondRow());
    // One row takes 0.6 of the 720 high window, 432; two rows take 0.95, 684.
    EXPECT_NEAR(shop->getContentLayer()->getContentSize().height, 0.6f * 720.f, 1.f);
    for (int id = 3; id <= 8; ++id) EXPECT_EQ(shop->getGemButton(id), nullptr) << id;
    shop->closeScreen();
    // The closing runs out before the next shop is added to the same menu.
    frames(30);
    shop = openShop(150);
    EXPECT_TRUE(shop->hasSecondRow());
    EXPECT_NEAR(shop->getContentLayer()->getContentSize().height, 0.95f * 720.f, 1.f);
    // Ids belong to levels, not to places on the screen: at 150 the second row holds level 2, so
    // it has ids 6 to 8 and 3 to 5 do not exist.
    for (int id : {3, 4, 5}) EXPECT_EQ(shop->getGemButton(id), nullptr) << id;
    for (int id : {0, 1, 2, 6, 7, 8}) EXPECT_NE(shop->getGemButton(id), nullptr) << id;
}

TEST_F(GemShopTest, APurchaseSpendsTheExactPriceAndIsReportedInFull) {
    BuyGemsDialog* shop = openShop(20);
    // Exactly the price of colour 2 at level 0, so the purchase has to go through when gold equals
    // the price and leave 0.
    store()->setAmountOfGoldBars(300);
    const Gem blue{2, 0};
    const int before = store()->getAmountOfGems(blue);
    tap(shop->getGemButton(2));
    EXPECT_EQ(store()->getAmountOfGoldBars(), 0);
    EXPECT_EQ(store()->getAmountOfGems(blue), before + 1);
    OmbraReportingInterface* r = reports();
    ASSERT_FALSE(r->diamondReports().empty());
    ASSERT_EQ(r->diamondReports().back().size(), 1u);
    EXPECT_EQ(r->diamondReports().back()[0].level, 0);
    EXPECT_EQ(r->diamondReports().back()[0].colour, 2);
    // The gem report carries the player's new total of that gem, not the one just bought.
    EXPECT_EQ(r->diamondReports().back()[0].count, before + 1);
    EXPECT_EQ(hostEvents().back(), "点击“直接购买宝石”的次数");
    ASSERT_EQ(r->rewardLogs().size(), 1u);
    EXPECT_EQ(r->rewardLogs()[0].rewardType, "1级蓝宝石");
    EXPECT_EQ(r->rewardLogs()[0].rewardCode, 2);
    EXPECT_EQ(r->rewardLogs()[0].reqType, "角色背包界面");
    ASSERT_EQ(r->costLogs().size(), 1u);
    EXPECT_EQ(r->costLogs()[0].rewardType, "金条");
    EXPECT_EQ(r->costLogs()[0].rewardCount, 300);
    ASSERT_FALSE(r->itemEvents().empty());
    EXPECT_EQ(r->itemEvents().back().logType, 2);
    EXPECT_EQ(r->itemEvents().back().itemId, 2);
    // The item event counts the gold bars spent, the same 300 as the cost log, and not the number
    // of gems.
    EXPECT_EQ(r->itemEvents().back().count, 300);
    EXPECT_EQ(r->itemEvents().back().reason, "宝石商店购买蓝宝石");
    EXPECT_EQ(menu->getChildScreen(), shop);  // the shop stays open

    // One gold bar short: nothing is bought or reported.
    store()->setAmountOfGoldBars(199);
    // Button 0 is colour 0 at level 0, priced at 200. Both logs keep the single entry of the first
    // purchase, so a refused one must return before it reports.
    shop->vortButtonPressed(0);
    frames(2);
    EXPECT_EQ(store()->getAmountOfGoldBars(), 199);
    EXPECT_EQ(r->rewardLogs().size(), 1u);
    EXPECT_EQ(r->costLogs().size(), 1u);
}

TEST_F(GemShopTest, TheFreeGemShownIsTheGemGrantedAfterTheVideo) {
    offerVideo();
    // The gem is static and is set before the shop opens, so the test knows which gem to count and
    // which picture to look for.
    BuyGemsDialog::mRewardGem = {1, 0};
    BuyGemsDialog* shop = openShop(20);
    ASSERT_NE(shop->getFreeGemButton(), nullptr);
    // Taken while the free gem button is shown; the gem buttons move once it has gone.
    const float narrow = shop->getGemButton(1)->getPositionX();
    const Gem green{1, 0};
    const int before = store()->getAmountOfGems(green);
    tap(shop->getFreeGemButton());
    EXPECT_NE(std::find(sdkCommands.begin(), sdkCommands.end(), "showMidea"), sdkCommands.end());
    EXPECT_EQ(hostEvents().back(), "点击“宝石商店观看视频”的次数");
    // An update without word from the host grants nothing and leaves the button in place, so
    // starting the video is not enough.
    shop->updateBtnPositions(1.f);  // not watched to the end
    EXPECT_EQ(store()->getAmountOfGems(green), before);
    EXPECT_TRUE(shop->getFreeGemButton()->isVisible());

    // This host message is what earns the gem. The frames after it let the shop grant the gem,
    // hide the button and open the reward before the checks.
    OmbraJniCall::GetInstance()->invokeCommandToC("MediaIncentived", "");
    frames(5);
    EXPECT_EQ(store()->getAmountOfGems(green), before + 1);
    EXPECT_EQ(profile()->getcheckGemsVideoPlayCount(), 0);
    EXPECT_FALSE(shop->getFreeGemButton()->isVisible());
    EXPECT_NE(shop->getGemButton(1)->getPositionX(), narrow);  // the wide spacing
    ASSERT_FALSE(reports()->rewardLogs().empty());
    // The level is written as 0 here, while the purchase test expects a level 0 gem to be reported
    // as 1; each text is compared as it stands.
    EXPECT_EQ(reports()->rewardLogs().back().rewardType, "0级绿宝石");
    auto* reward = dynamic_cast<RewardDialog*>(deepest());
    ASSERT_NE(reward, nullptr);
    ASSERT_NE(reward->getPicture(), nullptr);
    EXPECT_NE(reward->getPicture()->getTexture()->getPath().find(SinglePlayerData::getSpriteForGem(green)),
              std::string::npos);
    EXPECT_EQ(BuyGemsDialog::mRewardGem.colour, 1);  // kept for the run
}

TEST_F(GemShopTest, WithoutAVideoTheFreeGemSaysSorry) {
    offerVideo();
    BuyGemsDialog* shop = openShop(20);
    ASSERT_NE(shop->getFreeGemButton(), nullptr);
    // The button was built while a video was prepared and the answer changes only now, so the
    // press itself has to ask the host again.
    sdkAnswers["isMediaPrepared"] = "false";
    shop->vortButtonPressed(BuyGemsDialog::BUTTON_FREE_GEM);
    frames(2);
    auto* sorry = dynamic_cast<ErrorDialog*>(deepest());
    ASSERT_NE(sorry, nullptr);
    EXPECT_EQ(sorry->getMessage(), "No ads \navailable!");
    EXPECT_EQ(sorry->getTitle(), "Sorry");
}

TEST_F(GemShopTest, TheHubCountsAndOpensTheShops) {
    store()->setAmountOfGoldBars(1234);
    profile()->modifyCoins(5678, false);
    auto* hub = openDialog(new ShopIAPDialog());
    EXPECT_EQ(hub->getGoldLabel()->getString(), "1234");
    // Compared with the profile's total instead of 5678, so the check does not depend on the coins
    // a new profile starts with.
    EXPECT_EQ(hub->getCoinLabel()->getString(), std::to_string(profile()->getCoins()));
    // The gold changes while the hub is open and one frame has to be enough for the label to
    // follow.
    store()->setAmountOfGoldBars(34);
    frames(1);
    EXPECT_EQ(hub->getGoldLabel()->getString(), "34");
    tap(hub->getButton(ShopIAPDialog::BUTTON_GEMS));
    frames(30);
    EXPECT_NE(dynamic_cast<BuyGemsDialog*>(hub->getChildScreen()), nullptr);
    hub->getChildScreen()->closeScreen();
    frames(30);
    // The gem shop is closed first, so the back key acts on a hub without a child and leaves the
    // menu with none.
    hub->keyBackClicked();
    frames(30);
    EXPECT_EQ(menu->getChildScreen(), nullptr);

    auto* page = openDialog(new ShopDialog());
    page->vortButtonPressed(ShopDialog::BUTTON_SHOP);
    frames(30);
    // The address is the one the fixture put into the shop setting. The page also closes itself
    // after handing it to the host.
    EXPECT_EQ(fakeHost->lastCallTo("openURL")->args, (std::vector<host::Value>{std::string("https://shop.studio.test/")}));
    EXPECT_EQ(menu->getChildScreen(), nullptr);
}

}  // namespace
}  // namespace shopstest
