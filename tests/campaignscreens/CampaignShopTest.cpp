// The gem inventory: the grid's size, equipping and unequipping, fusing with
// the gold-bar top-up (its price checked before anything is charged),
// buying slots, leaving (and the cloud save it asks for), the tutorials'
// start rules, and the gems worn as the hero's powers in the next level.
#include <map>

#include "menus/GemShop.h"
#include "menus/HowToPlayCampaignShop.h"
#include "publisherscreens/OmbraBoostViews.h"
#include "publisherscreens/OmbraGiftViews.h"
#include "tests/campaignscreens/HubFixture.h"

namespace campaignscreenstest {
namespace {

bool same(const Gem& a, const Gem& b) { return a.colour == b.colour && a.level == b.level; }

// Every test starts with 20 levels done and 5000 gold bars. Twenty lies in world 1 and is above
// the five levels needed to buy slots; expected balances are counted from the 5000. Tests that
// need other values write them before opening the shop.
class CampaignShopTest : public HubTest {
protected:
    void SetUp() override {
        // The base set-up comes first, so the progress and gold written after it are what the
        // tests find.
        HubTest::SetUp();
        store()->setAmountOfLevelsCompleted(20);
        store()->setAmountOfGoldBars(5000);
    }
    // Counts the bag alone. A worn gem is not included, so equipping lowers this by one.
    static int count(const Gem& gem) { return store()->getAmountOfGems(gem); }
    // The same number serves as a gem's button and as the shop's selection, which is why tests
    // press it and compare it.
    static int id(const Gem& gem) { return CampaignShop::gemIdentifier(gem); }
    // Type and amount must both match, and each match adds 1, because a true comparison counts as
    // 1 in the sum. An entry with the right text and another amount is not counted.
    int costLogs(const std::string& type, int amount) const {
        int n = 0;
        for (const auto& log : reports()->costLogs()) n += log.rewardType == type && log.rewardCount == amount;
        return n;
    }
    int rewardLogs(const std::string& type) const {
        int n = 0;
        for (const auto& log : reports()->rewardLogs()) n += log.rewardType == type;
        return n;
    }
};

// The inventory's buy-gems and help buttons and the map's hidden boost and
// today-reward buttons open their screens.
TEST_F(CampaignShopTest, TheHubsOfferButtonsOpenTheirScreens) {
    CampaignShop* shop = openShop();
    shop->vortButtonPressed(CampaignShop::BUTTON_BUY_GEMS);
    // A pressed button's screen is looked for after the driver has run a step; closing takes
    // longer, hence the 40 steps before the next button is pressed.
    driver.step();
    ASSERT_NE(shown<BuyGemsDialog>(), nullptr);
    shown<BuyGemsDialog>()->closeScreen();
    driver.step(40);
    shop->vortButtonPressed(CampaignShop::BUTTON_HELP);
    driver.step();
    EXPECT_NE(shown<HowToPlayCampaignShop>(), nullptr);

    WorldScreen* map = openMap(3);
    map->vortButtonPressed(WorldScreen::BUTTON_NECESSARY);
    driver.step();
    ASSERT_NE(shown<OmbraNecessaryGiftBagView>(), nullptr);
    shown<OmbraNecessaryGiftBagView>()->closeScreen();
    driver.step(40);
    map->vortButtonPressed(WorldScreen::BUTTON_TODAY_REWARD);
    driver.step();
    EXPECT_NE(shown<ombraTodayReward>(), nullptr);
}

TEST_F(CampaignShopTest, TheGridShowsAtLeastTwoByTwoNeverMoreThanThreeColoursNorTheLevelsInPlay) {
    struct Case {
        int completed;
        Gem owned;
        Gem worn;  // in slot 4; colour 5 none
        int levels, colours;
    };
    // With 20 levels done the grid is 2 by 2 until a gem of level 2 or of a colour beyond the
    // second is owned or worn, then 3 by 3. Wearing {2, 0} has the same effect as owning {0, 2}.
    // Progress adds levels but no colours: 120 done, in world 4, shows 4 levels, and 230 shows 5.
    const Case cases[] = {
        {20, {0, 0}, {5, -1}, 2, 2},   {20, {1, 1}, {5, -1}, 2, 2},  {20, {0, 2}, {5, -1}, 3, 3},
        {20, {4, 0}, {5, -1}, 3, 3},   {20, {0, 0}, {2, 0}, 3, 3},   {20, {0, 0}, {0, 2}, 3, 3},
        {120, {0, 0}, {5, -1}, 4, 3},  {120, {0, 0}, {1, 3}, 4, 3},  {230, {0, 0}, {5, -1}, 5, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.completed) + " done, owns " + std::to_string(c.owned.colour) + "/" +
                     std::to_string(c.owned.level));
        // The instance in memory goes first and the saved file second, so the next store() call
        // finds neither and starts empty. Without this, gems from an earlier row would enlarge the
        // grid.
        SinglePlayerData::destroyInstance();
        testsupport::removeStoredSettings();
        store()->setAmountOfLevelsCompleted(c.completed);
        store()->setAmountOfGems(c.owned, 1, true);
        // A gem can be worn only out of the bag, so it is granted first and then moved to the
        // slot, leaving none of it behind.
        if (!c.worn.isEmpty()) {
            store()->setAmountOfGems(c.worn, 1, true);
            store()->setGemForSlotAndDecreaseFromItems(c.worn, PLAYER_SLOT(4));
        }
        CampaignShop* shop = openShop();
        ASSERT_NE(shop, nullptr);
        EXPECT_EQ(CampaignShop::getCurrentGemScreenSize(), std::make_pair(c.levels, c.colours));
        EXPECT_EQ(shop->getShownLevels(), c.levels);
        EXPECT_EQ(shop->getShownColours(), c.colours);
        // The limit on levels depends on progress, so it is compared while this row's shop is
        // open.
        EXPECT_LE(c.levels, CampaignShop::AMOUNT_OF_GEM_LEVELS);
    }
}

TEST_F(CampaignShopTest, EquippingIntoAnOccupiedSlotReturnsItsGemFirstAndUnequippingKeepsNoBackupMark) {
    store()->setAmountOfGems({0, 0}, 1, true);
    store()->setAmountOfGems({1, 0}, 2, true);
    store()->setGemForSlotAndDecreaseFromItems({0, 0}, PLAYER_SLOT(4));
    // Red starts in the slot with none left in the bag, so the red gem counted after the swap can
    // have come only from the slot.
    ASSERT_EQ(count({0, 0}), 0);
    CampaignShop* shop = openShop();

    // Gem, then slot.
    shop->vortButtonPressed(id({1, 0}));
    // The first press merely selects and the second carries out the move, after which the
    // selection is cleared. Store counts change on the second press.
    EXPECT_EQ(shop->getSelection(), id({1, 0}));
    shop->vortButtonPressed(CampaignShop::BUTTON_SLOT + 4);
    EXPECT_EQ(shop->getSelection(), CampaignShop::SELECTION_NONE);
    EXPECT_TRUE(same(store()->getGemForSlot(4), Gem{1, 0}));
    EXPECT_EQ(count({0, 0}), 1);
    EXPECT_EQ(count({1, 0}), 1);
    EXPECT_TRUE(CampaignShop::sGemsChangedForBackup);

    // Slot, then gem: the same.
    shop->vortButtonPressed(CampaignShop::BUTTON_SLOT + 4);
    ASSERT_NE(shop->getUnequipButton(), nullptr);
    shop->vortButtonPressed(id({0, 0}));
    // The swap runs back the other way: red leaves the bag for the slot and green returns, making
    // 2 again. Three gems exist throughout.
    EXPECT_TRUE(same(store()->getGemForSlot(4), Gem{0, 0}));
    EXPECT_EQ(count({1, 0}), 2);

    // The red button takes it off without marking the backup.
    CampaignShop::sGemsChangedForBackup = false;
    shop->vortButtonPressed(CampaignShop::BUTTON_SLOT + 4);
    shop->vortButtonPressed(CampaignShop::BUTTON_UNEQUIP + 4);
    EXPECT_TRUE(store()->getGemForSlot(4).isEmpty());
    EXPECT_EQ(count({0, 0}), 1);
    EXPECT_FALSE(CampaignShop::sGemsChangedForBackup);
    EXPECT_EQ(shop->getSelection(), CampaignShop::SELECTION_NONE);
}

TEST_F(CampaignShopTest, FusingBuysTheMissingGemsCountingThePriceInTheSpendLog) {
    store()->setAmountOfGems({0, 0}, 1, true);
    CampaignShop* shop = openShop();
    shop->vortButtonPressed(id({0, 0}));
    // Fusing takes three gems. One is owned, so two are bought at 200 each, 400 in all.
    EXPECT_EQ(shop->getShownPrice(), 400);
    EXPECT_TRUE(shop->getPricePanel()->isVisible());
    shop->vortButtonPressed(CampaignShop::BUTTON_FUSE);
    EXPECT_EQ(gold(), 5000 - 400);
    // The owned gem is used up together with the two bought ones, which never stay in the bag, and
    // one gem of the next level comes out.
    EXPECT_EQ(count({0, 0}), 0);
    EXPECT_EQ(count({0, 1}), 1);
    EXPECT_EQ(costLogs("金条", 400), 1);
    // Names in the logs count levels from 1, so level 0 is written as 1级 and the result, level 1,
    // as 2级. The gold and the gems are separate entries.
    EXPECT_EQ(costLogs("宝石合成:1级红宝石", 1), 1);
    EXPECT_EQ(rewardLogs("宝石合成:2级红宝石"), 1);
    // The gem bag's two changed kinds: one more of level 2, three fewer of level 1.
    ASSERT_FALSE(reports()->diamondReports().empty());
    // Looks for one upload holding both kinds, the result first and the used kind second with 0
    // left. The grant before the fuse does not match, because it carries a single record.
    int fuseUploads = 0;
    for (const auto& upload : reports()->diamondReports())
        fuseUploads += upload.size() == 2 && upload[0].level == 1 && upload[0].count == 1 && upload[1].level == 0 &&
                       upload[1].count == 0;
    EXPECT_EQ(fuseUploads, 1);
    EXPECT_TRUE(CampaignShop::sGemsChangedForBackup);
    EXPECT_EQ(shop->getSelection(), CampaignShop::SELECTION_NONE);

    // Blue costs half as much again per missing gem.
    store()->setAmountOfGems({2, 0}, 2, true);
    // The bag was changed from outside the shop, so the shop is opened again before the price is
    // read. One blue gem is missing, at 300.
    shop = openShop();
    shop->vortButtonPressed(id({2, 0}));
    EXPECT_EQ(shop->getShownPrice(), 300);
}

TEST_F(CampaignShopTest, FuseModeOnThreeOwnedChargesNothing) {
    store()->setAmountOfGems({1, 0}, 4, true);
    CampaignShop* shop = openShop();
    // Pressing fuse with nothing selected turns on fuse mode, and the gem pressed next is fused at
    // once. Of four green gems three are used, one stays and one of level 1 is made.
    shop->vortButtonPressed(CampaignShop::BUTTON_FUSE);
    EXPECT_EQ(shop->getSelection(), CampaignShop::BUTTON_FUSE);
    EXPECT_FALSE(shop->getPricePanel()->isVisible());
    shop->vortButtonPressed(id({1, 0}));
    EXPECT_EQ(gold(), 5000);
    EXPECT_EQ(count({1, 0}), 1);
    EXPECT_EQ(count({1, 1}), 1);
    EXPECT_EQ(costLogs("金条", 0) + costLogs("金条", 1), 0);

    // Fuse mode on a gem owned twice: nothing happens, the selection goes.
    store()->setAmountOfGems({0, 0}, 2, true);
    shop = openShop();
    // Two owned gems are not topped up with gold in this mode, unlike when the gem is selected
    // first. No price has been shown here, so nothing may be charged.
    shop->vortButtonPressed(CampaignShop::BUTTON_FUSE);
    shop->vortButtonPressed(id({0, 0}));
    EXPECT_EQ(count({0, 0}), 2);
    EXPECT_EQ(gold(), 5000);
    EXPECT_EQ(shop->getSelection(), CampaignShop::SELECTION_NONE);
}

TEST_F(CampaignShopTest, TooFewGoldBarsOrTheHighestLevelChargeAndFuseNothing) {
    // One red gem needs 400 gold bars for the other two, and 300 are there.
    store()->setAmountOfGoldBars(300);
    store()->setAmountOfGems({0, 0}, 1, true);
    CampaignShop* shop = openShop();
    shop->vortButtonPressed(id({0, 0}));
    {
        engine::LogCapture log;
        shop->vortButtonPressed(CampaignShop::BUTTON_FUSE);
        // The gold-bar shop, which closes as it opens in this edition.
        EXPECT_TRUE(log.contains("GetMoreCoins (gold bars)"));
    }
    // Gold, both gem counts and the spend log are all untouched, which shows that the price is
    // checked before the first of them changes.
    EXPECT_EQ(gold(), 300);
    EXPECT_EQ(count({0, 0}), 1);
    EXPECT_EQ(count({0, 1}), 0);
    EXPECT_TRUE(reports()->costLogs().empty());

    // Level 2 is the highest before world 4: no price, no fuse, no charge
    // even when asked straight away.
    store()->setAmountOfGoldBars(50000);
    store()->setAmountOfGems({0, 2}, 1, true);
    shop = openShop();
    // Three levels means 0, 1 and 2, so a gem of level 2 has nothing to become.
    ASSERT_EQ(CampaignShop::AMOUNT_OF_GEM_LEVELS, 3);
    shop->vortButtonPressed(id({0, 2}));
    EXPECT_FALSE(shop->getPricePanel()->isVisible());
    EXPECT_EQ(shop->getShownPrice(), 0);
    EXPECT_FALSE(shop->getFuseButton()->isEnabled());
    // Called directly, this goes round the disabled button, so fuseGems itself must refuse. There
    // is plenty of gold, which rules out the price as the reason.
    shop->fuseGems(id({0, 2}));
    EXPECT_EQ(gold(), 50000);
    EXPECT_EQ(count({0, 2}), 1);
}

TEST_F(CampaignShopTest, SlotsCostMoreAsMoreAreOpenAndMarkTheBackup) {
    // The argument is the number of slots already open, not the slot's own number. Slot 4 is open
    // from the start, so the first purchase is priced for 1. Naming std::pair once lets the other
    // entries be plain braces.
    for (auto [open, price] : {std::pair{1, 200}, {2, 800}, {3, 1500}, {4, 3000}})
        EXPECT_EQ(CampaignShop::getSlotPrice(open), price);

    // Chosen to run out exactly: 1000 less 200 leaves 800, which pays for the second slot and
    // leaves 0 for the third.
    store()->setAmountOfGoldBars(1000);
    CampaignShop* shop = openShop();
    shop->vortButtonPressed(CampaignShop::BUTTON_SLOT + 0);
    driver.step();
    UnlockSlotDialog* dialog = shown<UnlockSlotDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getPrice(), 200);
    dialog->vortButtonPressed(UnlockSlotDialog::BUTTON_BUY);
    // Buying closes the dialog, and the steps give it time to go before the test looks for it.
    driver.step(20);
    EXPECT_TRUE(store()->getSlotAvailableState(0));
    EXPECT_EQ(gold(), 800);
    EXPECT_EQ(costLogs("金条", 200), 1);
    EXPECT_TRUE(CampaignShop::sGemsChangedForBackup);
    EXPECT_EQ(shown<UnlockSlotDialog>(), nullptr);

    // The second slot costs 800, the third 1500: too few, the gold-bar
    // shop opens over the dialog, which stays.
    shop->vortButtonPressed(CampaignShop::BUTTON_SLOT + 1);
    driver.step();
    shown<UnlockSlotDialog>()->vortButtonPressed(UnlockSlotDialog::BUTTON_BUY);
    driver.step(20);
    EXPECT_EQ(gold(), 0);
    shop->vortButtonPressed(CampaignShop::BUTTON_SLOT + 2);
    driver.step();
    dialog = shown<UnlockSlotDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getPrice(), 1500);
    {
        engine::LogCapture log;
        dialog->vortButtonPressed(UnlockSlotDialog::BUTTON_BUY);
        EXPECT_TRUE(log.contains("GetMoreCoins (gold bars)"));  // closes as it opens
    }
    driver.step(20);
    // Compared with the earlier pointer, so a dialog closed and opened anew would not pass for one
    // that stayed.
    EXPECT_EQ(shown<UnlockSlotDialog>(), dialog);
    EXPECT_FALSE(store()->getSlotAvailableState(2));
}

TEST_F(CampaignShopTest, ALockedSlotAnswersOnlyWithNothingSelectedAndFiveLevelsDone) {
    store()->setAmountOfLevelsCompleted(4);
    CampaignShop* shop = openShop();
    EXPECT_FALSE(shop->vortButtonPressable(CampaignShop::BUTTON_SLOT + 0));
    EXPECT_TRUE(shop->vortButtonPressable(CampaignShop::BUTTON_SLOT + 4));
    // The handler is called although the button does not answer, so the lock has to hold in the
    // handler too and no dialog may open.
    shop->vortButtonPressed(CampaignShop::BUTTON_SLOT + 0);
    driver.step();
    EXPECT_EQ(shown<UnlockSlotDialog>(), nullptr);

    store()->setAmountOfLevelsCompleted(5);
    store()->setAmountOfGems({0, 0}, 1, true);
    shop = openShop();
    EXPECT_TRUE(shop->vortButtonPressable(CampaignShop::BUTTON_SLOT + 0));
    // With a gem selected, a press on a slot means equipping, so a locked slot stops answering
    // instead of offering itself for sale.
    shop->vortButtonPressed(id({0, 0}));
    EXPECT_FALSE(shop->vortButtonPressable(CampaignShop::BUTTON_SLOT + 0));
}

TEST_F(CampaignShopTest, LeavingByTheMapAsksForTheCloudSaveOnceAfterAChangeButTheBackKeyDoesNot) {
    store()->setAmountOfGems({0, 0}, 1, true);
    // One capture covers the whole test and its counts add up: none after the back key, one after
    // the map button.
    engine::LogCapture log;
    CampaignShop* shop = openShop();
    shop->vortButtonPressed(id({0, 0}));
    shop->vortButtonPressed(CampaignShop::BUTTON_SLOT + 4);
    ASSERT_TRUE(CampaignShop::sGemsChangedForBackup);
    shop->keyBackClicked_OverrideThis();
    driver.step();
    EXPECT_TRUE(Factory::isWorldScreen(top()));
    EXPECT_EQ(log.count("Requesting save to cloud"), 0u);

    shop = openShop();
    EXPECT_FALSE(CampaignShop::sGemsChangedForBackup);  // each screen starts unmarked
    // Slot 4 still holds the red gem. Taking it off does not mark the backup, so it is put on
    // again to make the change that asks for a save.
    shop->vortButtonPressed(CampaignShop::BUTTON_SLOT + 4);
    shop->vortButtonPressed(CampaignShop::BUTTON_UNEQUIP + 4);
    shop->vortButtonPressed(id({0, 0}));
    shop->vortButtonPressed(CampaignShop::BUTTON_SLOT + 4);
    shop->vortButtonPressed(CampaignShop::BUTTON_MAP);
    driver.step();
    EXPECT_TRUE(Factory::isWorldScreen(top()));
    EXPECT_EQ(log.count("Requesting save to cloud 23"), 1u);
    EXPECT_FALSE(CampaignShop::sGemsChangedForBackup);

    // Opened over another screen, the map button closes it again.
    WorldScreen* map = shown<WorldScreen>();
    map->addChildScreen(Factory::createCampaignShop(0, true));
    driver.step();
    ASSERT_NE(shown<CampaignShop>(), nullptr);
    shown<CampaignShop>()->vortButtonPressed(CampaignShop::BUTTON_MAP);
    driver.step(20);
    EXPECT_EQ(shown<CampaignShop>(), nullptr);
    // The map is the very screen the shop was opened over, not a new one, so its state is kept.
    EXPECT_EQ(top(), map);
}

TEST_F(CampaignShopTest, TutorialsStartOnlyWhenTheirGemsAndGoldAreThere) {
    struct Case {
        const char* what;
        int tutorial;
        int red0, green0, goldBars;
        bool slot4HoldsRed;
        int step;  // 22: no tutorial
    };
    // Each tutorial has a row that just meets its needs and one that just fails them. A worn red
    // gem counts for fusing, so two in the bag and one in slot 4 make the three; for equipping,
    // the same occupied slot rules the tutorial out. The slot tutorial needs the full 200: 199 is
    // refused.
    const Case cases[] = {
        {"equip, a red gem and slot 4 empty", 1, 1, 0, 0, false, 0},
        {"equip, no red gem", 1, 0, 0, 0, false, 22},
        {"equip, slot 4 taken", 1, 2, 0, 0, true, 22},
        {"fuse, three red gems", 2, 3, 0, 0, false, 5},
        {"fuse, two red gems and one worn", 2, 2, 0, 0, true, 5},
        {"fuse, two red gems", 2, 2, 0, 0, false, 22},
        {"slot, a green gem and the price", 3, 0, 1, 200, false, 15},
        {"slot, a green gem but too few gold bars", 3, 0, 1, 199, false, 22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SinglePlayerData::destroyInstance();
        testsupport::removeStoredSettings();
        store()->setAmountOfLevelsCompleted(20);
        store()->setAmountOfGoldBars(c.goldBars);
        // One gem more is granted when slot 4 is to hold red, because equipping takes it out
        // again; the bag then has the number in the row.
        store()->setAmountOfGems({0, 0}, c.red0 + (c.slot4HoldsRed ? 1 : 0), true);
        store()->setAmountOfGems({1, 0}, c.green0, true);
        if (c.slot4HoldsRed) store()->setGemForSlotAndDecreaseFromItems({0, 0}, PLAYER_SLOT(4));
        CampaignShop* shop = openShop(c.tutorial);
        ASSERT_NE(shop, nullptr);
        EXPECT_EQ(shop->getTutorialStep(), c.step);
        // A tutorial whose needs are not met is dropped entirely: its number goes back to 0 and no
        // character is created, instead of waiting for the gems to arrive.
        EXPECT_EQ(shop->getTutorialNumber(), c.step == 22 ? 0 : c.tutorial);
        EXPECT_EQ(shop->getTutorialCharacter() != nullptr, c.step != 22);
    }
}

TEST_F(CampaignShopTest, TheEquipTutorialLeadsThroughGemSlotAndPanelAndCannotBeLeftByBack) {
    store()->setAmountOfGems({0, 0}, 1, true);
    CampaignShop* shop = openShop(1);
    ASSERT_EQ(shop->getTutorialStep(), 0);
    // Both ways out, the map button and the back key, are shut while the tutorial runs, so it
    // cannot be left half done.
    EXPECT_FALSE(shop->getMapButton()->isEnabled());
    shop->keyBackClicked_OverrideThis();
    driver.step();
    EXPECT_EQ(shown<CampaignShop>(), shop);

    // Steps 0 and 3 move on at a touch, steps 1 and 2 when the asked button is pressed: the gem,
    // then slot 4. The order is fixed, and 22 marks the end. The driver runs after each action
    // because the step is advanced by then.
    shop->ccTouchesEnded_OverrideThis({}, nullptr);
    driver.step(2);
    EXPECT_EQ(shop->getTutorialStep(), 1);
    shop->vortButtonPressed(id({0, 0}));
    driver.step(2);
    EXPECT_EQ(shop->getTutorialStep(), 2);
    shop->vortButtonPressed(CampaignShop::BUTTON_SLOT + 4);
    driver.step(2);
    EXPECT_EQ(shop->getTutorialStep(), 3);
    EXPECT_TRUE(same(store()->getGemForSlot(4), Gem{0, 0}));
    shop->ccTouchesEnded_OverrideThis({}, nullptr);
    driver.step(2);
    EXPECT_EQ(shop->getTutorialStep(), 22);
    EXPECT_EQ(shop->getTutorialNumber(), 0);
    EXPECT_TRUE(shop->getMapButton()->isEnabled());
}

TEST_F(CampaignShopTest, TheFuseTutorialPassesOverTheUnequipStepsWhenSlotFourIsEmpty) {
    store()->setAmountOfGems({0, 0}, 3, true);
    CampaignShop* shop = openShop(2);
    ASSERT_EQ(shop->getTutorialStep(), 5);
    shop->ccTouchesEnded_OverrideThis({}, nullptr);
    driver.step(3);
    // Steps 6 and 7 deal with taking a gem off, and with slot 4 empty there is nothing to take
    // off. One touch therefore leads from 5 to 8.
    EXPECT_EQ(shop->getTutorialStep(), 8);
    shop->vortButtonPressed(CampaignShop::BUTTON_FUSE);
    driver.step(2);
    EXPECT_EQ(shop->getTutorialStep(), 9);
    shop->vortButtonPressed(id({0, 0}));
    driver.step(2);
    EXPECT_EQ(shop->getTutorialStep(), 10);
    EXPECT_EQ(count({0, 1}), 1);
    EXPECT_EQ(gold(), 5000);  // the tutorial's fuse is free
}

TEST_F(CampaignShopTest, GemsWornChangeTheHerosPowersInTheNextLevel) {
    playLevel(3);
    // Played first without gems, to have a base to add to. The 2 health and 1 attack agree with
    // the store's totals for an empty set of slots.
    const float bareHealth = hero()->mCharacter->getHealth();
    EXPECT_FLOAT_EQ(bareHealth, 2.f);
    EXPECT_EQ(hero()->getItemCount(ITEM_BOMBAMOUNT), 0);
    EXPECT_EQ(hero()->getItemCount(ITEM_ATTACKPOWER), 1);

    // Red level 1 in the bought slot 0 and in slot 4: hearts from the one,
    // bombs and blast power from the other.
    const Gem red1{0, 1};
    // Slot 0 has to be open, since a locked slot does not answer while a gem is selected. Two gems
    // are granted because each slot uses one up.
    store()->setSlotAvailableState(PLAYER_SLOT(0), true);
    store()->setAmountOfGems(red1, 2, true);
    CampaignShop* shop = openShop();
    for (int slot : {0, 4}) {
        shop->vortButtonPressed(id(red1));
        shop->vortButtonPressed(CampaignShop::BUTTON_SLOT + slot);
        ASSERT_TRUE(same(store()->getGemForSlot(slot), red1)) << slot;
    }
    // Expected values come from the same table the game uses, added up over both slots, so
    // changing what a gem gives does not break the test. Attributes the gems do not touch read as
    // 0 from the map.
    std::map<int, int> worn;
    for (int slot : {0, 4})
        for (const auto& [kind, value] : SinglePlayerData::getGemStatsOnSlot(red1, PLAYER_SLOT(slot)))
            worn[kind] += value;
    // If the gems gave nothing, the comparisons below would pass without proving anything, so both
    // powers must be above zero.
    ASSERT_GT(worn[GEM_ATTRIBUTE_HEALTH], 0);
    ASSERT_GT(worn[GEM_ATTRIBUTE_BOMB_AMOUNT], 0);
    shop->vortButtonPressed(CampaignShop::BUTTON_MAP);
    driver.step();

    // The level is started again because the hero's powers are compared as they stand at the start
    // of a level. Health and attack have a base of 2 and 1 to add to; the bomb items and speed are
    // the gems' values alone.
    playLevel(3);
    EXPECT_FLOAT_EQ(hero()->mCharacter->getHealth(), bareHealth + worn[GEM_ATTRIBUTE_HEALTH]);
    EXPECT_EQ(hero()->getItemCount(ITEM_HEALTH), 2 + worn[GEM_ATTRIBUTE_HEALTH]);
    EXPECT_EQ(hero()->getItemCount(ITEM_BOMBAMOUNT), worn[GEM_ATTRIBUTE_BOMB_AMOUNT]);
    EXPECT_EQ(hero()->getItemCount(ITEM_BOMBPOWER), worn[GEM_ATTRIBUTE_BOMB_POWER]);
    EXPECT_EQ(hero()->getItemCount(ITEM_SPEEDUP), worn[GEM_ATTRIBUTE_SPEED]);
    EXPECT_EQ(hero()->getItemCount(ITEM_ATTACKPOWER), 1 + worn[GEM_ATTRIBUTE_ATTACK]);
}

}  // namespace
}  // namespace campaignscreenstest
