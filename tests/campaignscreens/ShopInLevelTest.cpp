// The merchant's shop inside a level, on a hand-made board with the rules
// double: the offer tables and their defaults, goods by level and link tag,
// counts kept per merchant, what a purchase gives the hero and the rules and
// what it reports, free goods, curses and the life vest, too few gold bars,
// sold-out offers, a monster that is no merchant, and closing.
#include "progress/SinglePlayerData.h"
#include "campaignscreens/CampaignShopInLevelDialog.h"
#include "match/GameScreenInterface.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "framework/VortButton.h"
#include "match/GameChar.h"
#include "menus/GetMoreCoins.h"
#include "publisher/OmbraReportingInterface.h"
#include "tests/monsters/MonsterFixture.h"

namespace monstertest {
namespace {

// The tests build a small walled room, spawn a merchant in it and open the shop dialog on a
// minimal match screen, then press its buttons by identifier. A purchase runs from the dialog to
// the gold bars in the player's saved data, the hero, the rules double, the HUD and the reports,
// and each of these is read back. The number sold is kept by the merchant, so it survives the
// dialog. Level, link tag and merchant must be in place before the shop is opened, because the
// offer is chosen from them.
const std::vector<std::string> ROOM = {"#######", "#.....#", "#.....#", "#######"};

// The match screen as the shop sees it: the model and the HUD of the test.
class ShopMatchScreen : public GameScreenInterface {
public:
    int getGameMode() const override { return GAMEMODE_SINGLEPLAYER; }
    // The screen joins the scene before open() gives it a model, so the model getters have to cope
    // with null.
    int getGameType() const override { return model ? model->getGameType() : 0; }
    GameModel* getGameModel() const override { return model; }
    GameUIInterface* getGameUI() const override { return hud; }
    int getCampaignGameLevelNo() const override { return model ? model->getSinglePlayerLevel() : 0; }
    bool isThisInviteOnlyGame() const override { return false; }
    bool isGamePausedByScreen() const override { return false; }
    // Does nothing here, so a pause or its end can be seen in the model's game state but not on
    // this screen.
    void setGamePausedByScreen(bool) override {}
    void setBombEnabled(bool) override {}
    void resetToNewMatch(GameModel*, int) override {}
    void disconnectFromGame(int) override {}
    void ccTouchesBegan_impl(const std::vector<engine::Touch*>&, engine::Event*) override {}
    void ccTouchesMoved_impl(const std::vector<engine::Touch*>&, engine::Event*) override {}
    void ccTouchesEnded_impl(const std::vector<engine::Touch*>&, engine::Event*) override {}

    // Borrowed pointers: the fixture owns the model and the HUD, and this class frees neither.
    GameModel* model = nullptr;
    GameUIInterface* hud = nullptr;
};

// Keeps one match screen for the whole test and opens each shop as its child screen.
class ShopInLevelTest : public MonsterTest {
protected:
    // The base set-up comes first, since the HUD and the scene used here are made by it.
    void SetUp() override {
        MonsterTest::SetUp();
        host = new ShopMatchScreen();
        host->hud = hud.get();
        host->initTopmostVortScreen();
        scene->addChild(host);
    }
    // The screen goes before the base tear-down because it points at the HUD and the model that
    // the fixture owns.
    void TearDown() override {
        host->removeFromParent();
        MonsterTest::TearDown();
    }
    CampaignShopInLevelDialog* open(MonsterChar* merchant) {
        // Taken anew at each opening, because some tests call makeLevel several times and the
        // screen must show the level of the current merchant.
        host->model = model.get();
        auto* shop = new CampaignShopInLevelDialog(host, merchant);
        host->addChildScreen(shop);
        return shop;
    }
    // The gold bars live in a singleton and not in the fixture, so a test that depends on them
    // sets its own amount first.
    static void setGold(int bars) { SinglePlayerData::getInstance()->setAmountOfGoldBars(bars); }
    static int gold() { return SinglePlayerData::getInstance()->getAmountOfGoldBars(); }
    // Gives null when the monster's AI is not a merchant's, so use it on merchants alone.
    static MerchantAI* merchantAI(MonsterChar* m) { return dynamic_cast<MerchantAI*>(m->getMonsterAI_HAX()); }

    ShopMatchScreen* host = nullptr;
};

TEST_F(ShopInLevelTest, OffersFollowTheLevelTablesAndTheirDefaults) {
    using Goods = std::array<MerchantSellableItem, 3>;
    // The two default offers, D and E, differ in one number: how many piercing bombs are for sale,
    // 2 or 1.
    const Goods D = {{{ITEM_BOMBPIERCING, 100, 2}, {ITEM_HEALTH, 50, 5}, {ITEM_ATTACKPOWER, 70, 5}}};
    const Goods E = {{{ITEM_BOMBPIERCING, 100, 1}, {ITEM_HEALTH, 50, 5}, {ITEM_ATTACKPOWER, 70, 5}}};
    const char* const NOT_FOUND = "MERCHANT ITEMS NOT FOUND FOR THIS LEVEL!";
    struct Case {
        const char* name;
        int gameType, quest, level, tag;
        Goods goods;
        // Whether the lookup is expected to log a failed assertion while it falls back. Levels
        // 222, 240 and 299 get E silently; level 150 gets D with an assertion.
        bool asserts;
    } cases[] = {
        {"300: curse, sword, piercing", GAMETYPE_CAMPAIGN, 0, 300, 0,
         {{{ITEM_CURSE_FASTBOMB, 0, 10}, {ITEM_ATTACKPOWER, 0, 2}, {ITEM_BOMBPIERCING, 200, 1}}}, false},
        {"240 is no row of its own", GAMETYPE_CAMPAIGN, 0, 240, 0, E, false},
        {"222 unlisted", GAMETYPE_CAMPAIGN, 0, 222, 0, E, false},
        {"299 unlisted", GAMETYPE_CAMPAIGN, 0, 299, 0, E, false},
        {"150 unlisted", GAMETYPE_CAMPAIGN, 0, 150, 0, D, true},
        {"221", GAMETYPE_CAMPAIGN, 0, 221, 0,
         {{{ITEM_BOMBPOWER, 50, 3}, {ITEM_HEALTH, 50, 5}, {ITEM_ATTACKPOWER, 70, 5}}}, false},
        {"182: extra time", GAMETYPE_CAMPAIGN, 0, 182, 0,
         {{{ITEM_SPECIAL_SLOWBOMB, 1, 99}, {ITEM_SPECIAL_SLOWBOMB, 1, 99}, {ITEM_SPEEDUP, 50, 3}}}, false},
        {"190 tag 3039", GAMETYPE_CAMPAIGN, 0, 190, 3039,
         {{{ITEM_KEY, 500, 1}, {ITEM_CURSE_FASTBOMB, 10, 10}, {ITEM_CURSE_INVERTCONTROLS, 10, 10}}}, false},
        {"190 other tag", GAMETYPE_CAMPAIGN, 0, 190, 5,
         {{{ITEM_BOMBAMOUNT, 45, 3}, {ITEM_IMMORTAL, 150, 1}, {ITEM_HEALTH, 60, 10}}}, false},
        {"robot 30 tag 2", GAMETYPE_QUEST, 1, 30, 2,
         {{{ITEM_SPECIAL_TNT, 10, 10}, {ITEM_SPECIAL_TNT, 10, 20}, {ITEM_SPECIAL_TNT, 10, 30}}}, false},
        {"robot 30 other tag", GAMETYPE_QUEST, 1, 30, 7,
         {{{ITEM_HEALTH, 10, 2}, {ITEM_SPEEDUP, 10, 5}, {ITEM_BOMBPOWER, 10, 10}}}, false},
        {"robot 2 unlisted", GAMETYPE_QUEST, 1, 2, 0,
         {{{ITEM_HEALTH, 10, 2}, {ITEM_ATTACKPOWER, 10, 5}, {ITEM_BOMBAMOUNT, 10, 5}}}, true},
        {"medieval without map data", GAMETYPE_QUEST, 2, 5, 3, D, true},
        {"305 without map data", GAMETYPE_CAMPAIGN, 0, 305, 3, D, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A bare model is enough, as the offer is worked out from game type, quest, level and tag
        // without a board or a merchant.
        GameModel m(GAMEMODE_SINGLEPLAYER, c.gameType, 0, c.quest, c.level);
        // One capture for each case, so that a message logged by an earlier case cannot satisfy a
        // later check.
        engine::LogCapture log;
        const MerchantItemsInMap offer = CampaignShopInLevelDialog::getMerchantItemsForLevel(&m, c.tag);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(offer.items[i].item, c.goods[i].item) << i;
            EXPECT_EQ(offer.items[i].price, c.goods[i].price) << i;
            EXPECT_EQ(offer.items[i].limit, c.goods[i].limit) << i;
        }
        EXPECT_EQ(log.contains("Assert failed"), c.asserts);
        // These two kinds of level take their goods from the map data, which this model does not
        // have, so the lookup reports it and uses D.
        if (c.quest == 2 || c.level > 300) EXPECT_TRUE(log.contains(NOT_FOUND));
    }

    // The medieval quest and levels above 300 sell what the map file stored
    // for the tag; a stored good that would pay for being bought is sold out.
    for (int quest : {2, 0}) {
        SCOPED_TRACE(quest);
        // Quest 2 gives quest level 5 and 0 gives campaign level 305, the two cases that read
        // stored goods.
        GameModel m(GAMEMODE_SINGLEPLAYER, quest ? GAMETYPE_QUEST : GAMETYPE_CAMPAIGN, 0, quest, quest ? 5 : 305);
        // Creates the entry for tag 9 inside the model and hands out a pointer to it, so the
        // writes below are what the lookup finds. The lookup has to use the same tag.
        MerchantItemsInMap* stored = m.initOrGetMerchantItemsToAddFromMapLoader(9);
        stored->items[0] = {ITEM_HEALTH, 5, 2};
        // At -50 each purchase would add 50 gold bars. The lookup lowers the limit from 3 to 0 and
        // raises the price to at least 0, while the good beside it keeps its price of 5 and limit
        // of 2.
        stored->items[1] = {ITEM_ATTACKPOWER, -50, 3};
        engine::LogCapture log;
        const MerchantItemsInMap offer = CampaignShopInLevelDialog::getMerchantItemsForLevel(&m, 9);
        EXPECT_EQ(offer.items[0].item, ITEM_HEALTH);
        EXPECT_EQ(offer.items[0].price, 5);
        EXPECT_EQ(offer.items[0].limit, 2);
        EXPECT_EQ(offer.items[1].limit, 0);
        EXPECT_GE(offer.items[1].price, 0);
        EXPECT_TRUE(log.contains("sold out"));
        EXPECT_FALSE(log.contains(NOT_FOUND));
    }
}

TEST_F(ShopInLevelTest, MerchantsOfOneLevelSellByTheirTagAndCountTheirOwnSales) {
    makeLevel(ROOM, GAMETYPE_CAMPAIGN, 190, 0);
    // Tags 2003 and 7010 both lead to bomb amounts at 50 with 5 in stock. The same level sells
    // other goods under tag 3039, and tag 5 asks 45 with 3 in stock.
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
    // The merchant numbers its goods from 1 and the dialog from 0, so getBought(1) belongs to
    // getRemaining(0).
    EXPECT_EQ(merchantAI(first)->getBought(1), 1);
    // Compares the whole list, so a good handed to the rules twice would fail as well.
    EXPECT_EQ(rules.collected, std::vector<int>{ITEM_BOMBAMOUNT});
    shop->vortButtonPressed(CampaignShopInLevelDialog::BUTTON_CLOSE);
    // Lets the closing finish before the next shop opens on the same screen.
    frames(30);

    // The other merchant has the same goods and all of its stock.
    CampaignShopInLevelDialog* other = open(second);
    EXPECT_EQ(other->getGoods().items[0].item, ITEM_BOMBAMOUNT);
    // Equal goods do not mean shared stock: the sale above left 4 with the first merchant and all
    // 5 here.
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
    // With no gold bars at all, the purchases below show that a price of 0 is not turned away.
    setGold(0);
    OmbraReportingInterface* reports = OmbraReportingInterface::GetInstance();
    // The reports gather in a singleton, so the checks compare with the sizes taken here and not
    // with fixed totals.
    size_t costs = reports->costLogs().size();
    size_t events = reports->itemEvents().size();
    size_t grants = reports->rewardLogs().size();
    // 20 presses against a stock of 15: the last five must give nothing and report nothing.
    for (int i = 0; i < 20; ++i) shop->vortButtonPressed(CampaignShopInLevelDialog::BUTTON_BUY);
    EXPECT_EQ(heroRecord()->getItemCount(ITEM_SPECIAL_FLYINGTNT), 15);
    // Each free good is a grant; nothing was spent, so no spend goes out.
    EXPECT_EQ(reports->costLogs().size(), costs);
    EXPECT_EQ(reports->itemEvents().size(), events);
    ASSERT_EQ(reports->rewardLogs().size(), grants + 15);
    EXPECT_EQ(reports->rewardLogs().back().rewardCount, 1);
    EXPECT_EQ(reports->rewardLogs().back().rewardType, "关卡商人道具ID:12");
    EXPECT_EQ(shop->getRemaining(0), 0);
    EXPECT_FALSE(shop->getBuyButton(0)->isEnabled());
    // The second good costs 50 and there are 0 gold bars, yet its button is enabled: it reflects
    // the stock, not what the player can pay.
    EXPECT_TRUE(shop->getBuyButton(1)->isEnabled());
    EXPECT_FALSE(shop->getStealButton(0)->isVisible());

    // The heart (50 gold bars) heals and raises no count.
    setGold(50);
    // Starts from a low, known health so that the gain of 1 has room to show.
    hero.setHealth(2.f, false, false);
    const float health = hero.getHealth();
    const int hearts = heroRecord()->getItemCount(ITEM_HEALTH);
    // The sizes are read again because the 15 free goods have added to the reward logs since.
    costs = reports->costLogs().size();
    events = reports->itemEvents().size();
    grants = reports->rewardLogs().size();
    // The button of offer i is BUTTON_BUY + i, so this buys the second good.
    shop->vortButtonPressed(CampaignShopInLevelDialog::BUTTON_BUY + 1);
    EXPECT_FLOAT_EQ(hero.getHealth(), health + 1.f);
    EXPECT_EQ(heroRecord()->getItemCount(ITEM_HEALTH), hearts);
    EXPECT_EQ(gold(), 0);
    // The heart is a grant, and its price is reported once, as a spend log
    // and an item event of gold bars.
    ASSERT_EQ(reports->rewardLogs().size(), grants + 1);
    EXPECT_EQ(reports->rewardLogs().back().rewardType, "关卡商人道具ID:14");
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
    // Read after makeLevel, so that the count compared with belongs to the level in which the
    // sword is bought.
    const int before = heroRecord()->getItemCount(ITEM_ATTACKPOWER);
    swords->vortButtonPressed(CampaignShopInLevelDialog::BUTTON_BUY + 2);
    EXPECT_EQ(heroRecord()->getItemCount(ITEM_ATTACKPOWER), before + 1);
}

TEST_F(ShopInLevelTest, CursesFlashTheHudTheVestShieldsAndLevel300sCurseLastsTheLevel) {
    struct Case {
        // The columns are the level, the merchant's tag, the index of the good in the offer, the
        // good expected there, and whether its effect should last for the level.
        int level, tag, offer, kind;
        bool endless;
    } cases[] = {
        {300, 0, 0, ITEM_CURSE_FASTBOMB, true},
        {190, 3039, 1, ITEM_CURSE_FASTBOMB, false},
        {190, 3039, 2, ITEM_CURSE_INVERTCONTROLS, false},
        {170, 0, 2, ITEM_IMMORTAL, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " good " + std::to_string(c.kind));
        makeLevel(ROOM, GAMETYPE_CAMPAIGN, c.level, 0);
        MonsterChar* merchant = spawn(MONSTERTYPE_MERCHANT, 1, 1, c.tag);
        setGold(500);
        // HUD and hero are shared by all four cases. Without these resets the flashes of one case
        // would count for the next, and the far end time from level 300 would make the later
        // effects look endless.
        hud->curseFlashes = 0;
        hud->shieldFlashes = 0;
        hero.setTimeWhenCurrentPowerUpEndsHAX(0.f);
        CampaignShopInLevelDialog* shop = open(merchant);
        // Checked before the purchase, so a changed offer table stops the test here instead of
        // failing as a wrong effect.
        ASSERT_EQ(shop->getGoods().items[c.offer].item, c.kind);
        shop->vortButtonPressed(CampaignShopInLevelDialog::BUTTON_BUY + c.offer);
        // Level 300 gives its curse for 0, leaving 500; the curses of level 190 cost 10 and leave
        // 490.
        EXPECT_EQ(gold(), 500 - shop->getGoods().items[c.offer].price);
        const bool curse = c.kind != ITEM_IMMORTAL;
        // Together the two checks pin down both sides: a curse must not flash the shield, nor the
        // vest the curse.
        EXPECT_EQ(hud->curseFlashes > 0, curse);
        EXPECT_EQ(hud->shieldFlashes > 0, !curse);
        // The double has no record, so the effect itself is left to the
        // level test; the extension shows on the effect's end.
        EXPECT_EQ(hero.getEffectEnd() >= 999999.f, c.endless) << hero.getEffectEnd();
        // The list may hold earlier purchases, so the last entry is the one that counts.
        EXPECT_EQ(rules.collected.back(), c.kind);
        shop->vortButtonPressed(CampaignShopInLevelDialog::BUTTON_CLOSE);
        frames(30);
    }
}

TEST_F(ShopInLevelTest, TooFewGoldBarsOpenTheGoldBarScreenAndChangeNothing) {
    makeLevel(ROOM, GAMETYPE_CAMPAIGN, 170, 0);
    MonsterChar* merchant = spawn(MONSTERTYPE_MERCHANT, 1, 1);
    setGold(10);
    CampaignShopInLevelDialog* shop = open(merchant);
    // Starts once the shop is open, so what it records comes from the press on the buy button.
    engine::LogCapture logs;
    shop->vortButtonPressed(CampaignShopInLevelDialog::BUTTON_BUY);  // a heart for 20
    // The gold-bar screen opened, and closed again as this edition's does.
    EXPECT_TRUE(logs.contains("GetMoreCoins (gold bars): this edition closes the screen as it opens"));
    EXPECT_EQ(shop->getChildScreen(), nullptr);
    EXPECT_EQ(gold(), 10);
    // The refused purchase leaves the stock at 20 and, as checked next, gives the rules nothing to
    // collect.
    EXPECT_EQ(shop->getRemaining(0), 20);
    EXPECT_TRUE(rules.collected.empty());
}

TEST_F(ShopInLevelTest, AMonsterThatIsNoMerchantOffersNothingAndClosingLetsTheMatchRun) {
    makeLevel(ROOM, GAMETYPE_CAMPAIGN, 170, 0);
    MonsterChar* orc = spawn(MONSTERTYPE_ORC, 1, 1);
    // The test pauses the model itself, since the minimal screen ignores requests to pause; this
    // makes the change to running on closing visible.
    model->setGameState(GAMESTATE_PAUSED);
    CampaignShopInLevelDialog* shop = open(orc);
    // Without a merchant no buy buttons are made. The press below still reaches the dialog by its
    // identifier, so the handler must cope with an empty offer.
    EXPECT_EQ(shop->getBuyButton(0), nullptr);
    shop->vortButtonPressed(CampaignShopInLevelDialog::BUTTON_BUY);
    EXPECT_TRUE(rules.collected.empty());
    // The back key closes the shop and also sets the paused match running again.
    shop->keyBackClicked_OverrideThis();
    EXPECT_EQ(model->getGameState(), GAMESTATE_RUNNING);

    engine::LogCapture log;
    // With neither screen nor merchant the constructor must log the message and return without
    // crashing. This dialog never gets a parent, so the test releases it itself.
    auto* nobody = new CampaignShopInLevelDialog(nullptr, nullptr);
    nobody->release();
    EXPECT_TRUE(log.contains("NO MERCHANT GIVEN TO INGAME SHOP DIALOG!"));
}

}  // namespace
}  // namespace monstertest
