// The merchant's shop inside a level, on a hand-made board with the rules
// double: goods by level and link tag, counts kept per merchant, what a
// purchase gives the hero and the rules, free goods, too few gold bars,
// sold-out offers, a monster that is no merchant, and closing.
#include "progress/SinglePlayerData.h"
#include "campaignscreens/CampaignShopInLevelDialog.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "framework/VortButton.h"
#include "match/GameChar.h"
#include "menus/GetMoreCoins.h"
#include "publisher/OmbraReportingInterface.h"
#include "tests/monsters/MonsterFixture.h"

namespace monstertest {
namespace {

const std::vector<std::string> ROOM = {"#######", "#.....#", "#.....#", "#######"};

class ShopInLevelTest : public MonsterTest {
protected:
    void SetUp() override {
        MonsterTest::SetUp();
        host = new VortScreenBase();
        host->initTopmostVortScreen();
        scene->addChild(host);
    }
    void TearDown() override {
        host->removeFromParent();
        MonsterTest::TearDown();
    }
    CampaignShopInLevelDialog* open(MonsterChar* merchant) {
        auto* shop = new CampaignShopInLevelDialog(nullptr, merchant);
        host->addChildScreen(shop);
        return shop;
    }
    static void setGold(int bars) { SinglePlayerData::getInstance()->setAmountOfGoldBars(bars); }
    static int gold() { return SinglePlayerData::getInstance()->getAmountOfGoldBars(); }
    static MerchantAI* merchantAI(MonsterChar* m) { return dynamic_cast<MerchantAI*>(m->getMonsterAI_HAX()); }

    VortScreenBase* host = nullptr;
};

TEST_F(ShopInLevelTest, MerchantsOfOneLevelSellByTheirTagAndCountTheirOwnSales) {
    makeLevel(ROOM, GAMETYPE_CAMPAIGN, 190, 0);
    MonsterChar* first = spawn(MONSTERTYPE_MERCHANT, 1, 1, 2003);
    MonsterChar* second = spawn(MONSTERTYPE_MERCHANT, 4, 1, 7010);
    setGold(1000);
    CampaignShopInLevelDialog* shop = open(first);
    EXPECT_EQ(shop->getGoods().items[0].item, ITEM_BOMBAMOUNT);
    EXPECT_EQ(shop->getGoods().items[0].price, 50);
    EXPECT_EQ(shop->getRemaining(0), 5);
    const int before = heroRecord()->getItemCount(ITEM_BOMBAMOUNT);
    shop->vortButtonPressed(CampaignShopInLevelDialog::BUTTON_BUY);
    EXPECT_EQ(heroRecord()->getItemCount(ITEM_BOMBAMOUNT), before + 1);
    EXPECT_EQ(gold(), 950);
    EXPECT_EQ(shop->getRemaining(0), 4);
    EXPECT_EQ(merchantAI(first)->getBought(1), 1);
    EXPECT_EQ(rules.collected, std::vector<int>{ITEM_BOMBAMOUNT});
    shop->vortButtonPressed(CampaignShopInLevelDialog::BUTTON_CLOSE);
    frames(30);

    // The other merchant has the same goods and all of its stock.
    CampaignShopInLevelDialog* other = open(second);
    EXPECT_EQ(other->getGoods().items[0].item, ITEM_BOMBAMOUNT);
    EXPECT_EQ(other->getRemaining(0), 5);
    other->vortButtonPressed(CampaignShopInLevelDialog::BUTTON_CLOSE);
    frames(30);
    // Reopened, the first one shows what is left.
    EXPECT_EQ(open(first)->getRemaining(0), 4);
}

TEST_F(ShopInLevelTest, AHeartHealsASwordCountsAndFreeGoodsGoUntilSoldOut) {
    makeLevel(ROOM, GAMETYPE_CAMPAIGN, 247, 0);
    MonsterChar* merchant = spawn(MONSTERTYPE_MERCHANT, 1, 1);
    setGold(50);
    CampaignShopInLevelDialog* shop = open(merchant);
    // Flying TNT for nothing, 15 of them.
    ASSERT_EQ(shop->getGoods().items[0].item, ITEM_SPECIAL_FLYINGTNT);
    ASSERT_EQ(shop->getGoods().items[0].price, 0);
    setGold(0);
    for (int i = 0; i < 20; ++i) shop->vortButtonPressed(CampaignShopInLevelDialog::BUTTON_BUY);
    EXPECT_EQ(heroRecord()->getItemCount(ITEM_SPECIAL_FLYINGTNT), 15);
    EXPECT_EQ(shop->getRemaining(0), 0);
    EXPECT_FALSE(shop->getBuyButton(0)->isEnabled());
    EXPECT_TRUE(shop->getBuyButton(1)->isEnabled());
    EXPECT_FALSE(shop->getStealButton(0)->isVisible());

    // The heart (50 gold bars) heals and raises no count.
    setGold(50);
    hero.setHealth(2.f, false, false);
    const float health = hero.getHealth();
    const int hearts = heroRecord()->getItemCount(ITEM_HEALTH);
    OmbraReportingInterface* reports = OmbraReportingInterface::GetInstance();
    const size_t costs = reports->costLogs().size();
    const size_t events = reports->itemEvents().size();
    shop->vortButtonPressed(CampaignShopInLevelDialog::BUTTON_BUY + 1);
    EXPECT_FLOAT_EQ(hero.getHealth(), health + 1.f);
    EXPECT_EQ(heroRecord()->getItemCount(ITEM_HEALTH), hearts);
    EXPECT_EQ(gold(), 0);
    // The spend is reported once, as a spend log and an item event of gold bars.
    ASSERT_EQ(reports->costLogs().size(), costs + 1);
    EXPECT_EQ(reports->costLogs().back().rewardType, "金条");
    EXPECT_EQ(reports->costLogs().back().rewardCount, 50);
    ASSERT_EQ(reports->itemEvents().size(), events + 1);
    EXPECT_EQ(reports->itemEvents().back().logType, 2);
    EXPECT_EQ(reports->itemEvents().back().itemId, 2);
    EXPECT_EQ(reports->itemEvents().back().count, 50);

    // A sword (level 221, 70 gold bars) raises the count of swords.
    makeLevel(ROOM, GAMETYPE_CAMPAIGN, 221, 0);
    MonsterChar* armourer = spawn(MONSTERTYPE_MERCHANT, 1, 1);
    setGold(70);
    CampaignShopInLevelDialog* swords = open(armourer);
    ASSERT_EQ(swords->getGoods().items[2].item, ITEM_ATTACKPOWER);
    const int before = heroRecord()->getItemCount(ITEM_ATTACKPOWER);
    swords->vortButtonPressed(CampaignShopInLevelDialog::BUTTON_BUY + 2);
    EXPECT_EQ(heroRecord()->getItemCount(ITEM_ATTACKPOWER), before + 1);
}

TEST_F(ShopInLevelTest, TooFewGoldBarsOpenTheGoldBarScreenAndChangeNothing) {
    makeLevel(ROOM, GAMETYPE_CAMPAIGN, 170, 0);
    MonsterChar* merchant = spawn(MONSTERTYPE_MERCHANT, 1, 1);
    setGold(10);
    CampaignShopInLevelDialog* shop = open(merchant);
    engine::LogCapture logs;
    shop->vortButtonPressed(CampaignShopInLevelDialog::BUTTON_BUY);  // a heart for 20
    // The gold-bar screen opened, and closed again as this edition's does.
    EXPECT_TRUE(logs.contains("GetMoreCoins (gold bars): this edition closes the screen as it opens"));
    EXPECT_EQ(shop->getChildScreen(), nullptr);
    EXPECT_EQ(gold(), 10);
    EXPECT_EQ(shop->getRemaining(0), 20);
    EXPECT_TRUE(rules.collected.empty());
}

TEST_F(ShopInLevelTest, AMonsterThatIsNoMerchantOffersNothingAndClosingLetsTheMatchRun) {
    makeLevel(ROOM, GAMETYPE_CAMPAIGN, 170, 0);
    MonsterChar* orc = spawn(MONSTERTYPE_ORC, 1, 1);
    model->setGameState(GAMESTATE_PAUSED);
    CampaignShopInLevelDialog* shop = open(orc);
    EXPECT_EQ(shop->getBuyButton(0), nullptr);
    shop->vortButtonPressed(CampaignShopInLevelDialog::BUTTON_BUY);
    EXPECT_TRUE(rules.collected.empty());
    shop->keyBackClicked_OverrideThis();
    EXPECT_EQ(model->getGameState(), GAMESTATE_RUNNING);

    engine::LogCapture log;
    auto* nobody = new CampaignShopInLevelDialog(nullptr, nullptr);
    nobody->release();
    EXPECT_TRUE(log.contains("NO MERCHANT GIVEN TO INGAME SHOP DIALOG!"));
}

}  // namespace
}  // namespace monstertest
