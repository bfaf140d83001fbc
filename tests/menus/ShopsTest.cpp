// The coin and gold-bar screen (closed as it opens in this edition; its
// video rewards and their limit of five), the watch timer of the reward
// listener, and the theme-pack offer's purchases.
#include "commonscreens/ErrorDialog.h"
#include "commonscreens/RewardDialog.h"
#include "menus/GetMoreCoins.h"
#include "menus/SeasonalStoreDialog.h"
#include "tests/menus/MenuFixture.h"

namespace menutest {
namespace {

// Checks what the shop pays and charges, by pressing its buttons and then feeding in the answers
// that the host would give. For a video, sdkAnswers must say that one is ready before the press,
// the press sends a "showMidea" command, and watch() then reports the result that pays or does
// not. Coins and video counts live in the profile and gold bars in SinglePlayerData, both reached
// through shared instances, so the tests compare against balances read beforehand or set them
// outright. The watch timer is driven through the listener's static calls and the passing of
// frames, and the pack tests extend this fixture with helpers for balances, levels and the reward
// pop-up.
class ShopsTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        menu = openMenu();
        frames(5);
    }

    // The screen as it stands: built, and not opened (opening closes it).
    GetMoreCoins* standingScreen(bool goldBars) {
        auto* screen = new GetMoreCoins(goldBars);
        // The order matters: held takes its reference before release() gives up the one from new.
        // The screen then stays alive for the test even if it is removed from the layer.
        held = screen;
        screen->release();
        menu->getContentLayer()->addChild(screen);
        screen->GameStar();
        return screen;
    }

    // The host plays the video and reports the result.
    void watch(float result) { OmbraJniCall::GetInstance()->BindingSuccessWithLUPOVideo(result); }

    // Counts over the whole test, since the command list is not cleared between steps. The
    // expected numbers are therefore running totals.
    size_t count(const std::string& command) const {
        return static_cast<size_t>(std::count(sdkCommands.begin(), sdkCommands.end(), command));
    }
    static int gold() { return SinglePlayerData::getInstance()->getAmountOfGoldBars(); }

    MainMenu* menu = nullptr;
    engine::RefPtr<GetMoreCoins> held;
};

TEST_F(ShopsTest, TheCoinScreenClosesAsItOpensAndTheOpenerStays) {
    for (bool goldBars : {false, true}) {
        // Both kinds are tried on the same menu; each must be gone again within 20 frames, leaving
        // the menu without a child.
        menu->addChildScreen(new GetMoreCoins(goldBars));
        frames(20);
        EXPECT_EQ(menu->getChildScreen(), nullptr);
        EXPECT_EQ(VortScene::getTopmostVortScreen(), menu);
    }
}

TEST_F(ShopsTest, CoinVideosPayAHundredUpToFiveAndOnlyWhenWatched) {
    sdkAnswers["isMediaPrepared"] = "true";
    GetMoreCoins* screen = standingScreen(false);
    ASSERT_NE(screen->getCoinVideoButton(), nullptr);
    EXPECT_TRUE(screen->getCoinVideoButton()->isVisible());
    const int coins = profile()->getCoins();

    screen->vortButtonPressed(GetMoreCoins::BUTTON_COIN_VIDEO);
    // A result of 1 pays nothing and does not use up one of the five videos, while the 0 sent in
    // the loop below does both.
    watch(1.f);  // not watched to the end
    EXPECT_EQ(profile()->getCoins(), coins);
    EXPECT_EQ(profile()->getcheckVideoShopPlayCount(), 0);

    for (int n = 1; n <= GetMoreCoins::VIDEO_LIMIT; ++n) {
        screen->vortButtonPressed(GetMoreCoins::BUTTON_COIN_VIDEO);
        watch(0.f);
        EXPECT_EQ(profile()->getcheckVideoShopPlayCount(), n);
    }
    // The loop runs to VIDEO_LIMIT but the sum is written with 5, so the two agree only while the
    // limit is five.
    EXPECT_EQ(profile()->getCoins(), coins + 5 * GetMoreCoins::COINS_PER_VIDEO);
    EXPECT_FALSE(screen->getCoinVideoButton()->isVisible());
    EXPECT_FALSE(screen->getCoinVideoButton()->isEnabled());
    // Six videos were shown for five payments: the unwatched one at the start and the five in the
    // loop. The refused press afterwards must leave this total at six.
    EXPECT_EQ(count("showMidea"), 6u);
    // The sixth is refused.
    screen->vortButtonPressed(GetMoreCoins::BUTTON_COIN_VIDEO);
    EXPECT_EQ(count("showMidea"), 6u);
    EXPECT_EQ(std::count(hostEvents().begin(), hostEvents().end(), "成功领取商城免费金币"), 5);
}

TEST_F(ShopsTest, GoldBarVideosPayFiftyUpToFiveAndSayWhyTheyCannotPlay) {
    GetMoreCoins* screen = standingScreen(true);
    ASSERT_NE(screen->getGoldVideoButton(), nullptr);
    const int before = gold();

    // With no answer set for "isMediaPrepared", the press must end in a message box and send no
    // command to show a video.
    screen->vortButtonPressed(GetMoreCoins::BUTTON_GOLD_VIDEO);  // no video ready
    EXPECT_EQ(hostCalls("showMessageBox"), 1u);
    EXPECT_EQ(count("showMidea"), 0u);

    sdkAnswers["isMediaPrepared"] = "true";
    for (int n = 1; n <= GetMoreCoins::VIDEO_LIMIT; ++n) {
        screen->vortButtonPressed(GetMoreCoins::BUTTON_GOLD_VIDEO);
        watch(0.f);
    }
    EXPECT_EQ(gold(), before + 5 * GetMoreCoins::GOLD_BARS_PER_VIDEO);
    // The gold-bar count is flushed at once: a fresh profile reads it back.
    PlayerData::destroyInstance();
    EXPECT_EQ(profile()->getCheckVideoGoldsShopPlayCount(), 5);
    EXPECT_FALSE(profile()->isCheckVideoGoldsShopPlay());

    // This press comes after the profile was rebuilt, so the limit has to hold for a count read
    // back from storage. It adds the second message box, and the number of videos shown stays at
    // 5.
    screen->vortButtonPressed(GetMoreCoins::BUTTON_GOLD_VIDEO);  // at the limit
    EXPECT_EQ(hostCalls("showMessageBox"), 2u);
    EXPECT_EQ(count("showMidea"), 5u);
    // Written as a plain number, this also fixes the reward: together with the check above, 5
    // videos at 50 each make 250.
    EXPECT_EQ(gold(), before + 250);
}

TEST_F(ShopsTest, TabsSwitchTheScreensKind) {
    GetMoreCoins* screen = standingScreen(false);
    screen->vortButtonPressed(GetMoreCoins::BUTTON_GOLD_TAB);
    EXPECT_TRUE(screen->isGoldBars());
    // The video button of the other kind is null after a switch, so buttons must be fetched again
    // after each tab press instead of being kept.
    EXPECT_NE(screen->getGoldVideoButton(), nullptr);
    EXPECT_EQ(screen->getCoinVideoButton(), nullptr);
    screen->vortButtonPressed(GetMoreCoins::BUTTON_COINS_TAB);
    EXPECT_FALSE(screen->isGoldBars());
    EXPECT_NE(screen->getCoinVideoButton(), nullptr);
}

TEST_F(ShopsTest, WatchTimeGivesCoinsByTheFormula) {
    // The pairs sit on both sides of the two edges. Up to 5 seconds pays the least, 10, and 5.1
    // already jumps to 21; 29.9 gives 99, 30 reaches 100, and 300 seconds pays no more than that.
    const std::pair<float, int> cases[] = {{0.f, 10}, {5.f, 10}, {5.1f, 21}, {15.f, 52},
                                           {29.9f, 99}, {30.f, 100}, {300.f, 100}};
    for (const auto& [seconds, coins] : cases) EXPECT_EQ(BillingListener::coinsForWatchTime(seconds), coins) << seconds;
}

TEST_F(ShopsTest, TheWatchTimerPaysWhenTheVideoClosesWithAReward) {
    BillingListener* listener = BillingListener::getBillingListener();
    ASSERT_TRUE(listener->isUpdateScheduledByInit());
    const int coins = profile()->getCoins();

    BillingListener::onAdDisplayedNATIVE();
    driver.advance(10.0);
    BillingListener::onAdClosedNATIVE(true);
    frames(1);
    EXPECT_FALSE(listener->isTimerRunning());
    const int paid = profile()->getCoins() - coins;
    // The timer counts in frames, so the measured time can differ a little from the 10 seconds
    // advanced. The payment is held between those for 9.9 and 10.2 seconds instead of to one exact
    // number.
    EXPECT_GE(paid, BillingListener::coinsForWatchTime(9.9f));
    EXPECT_LE(paid, BillingListener::coinsForWatchTime(10.2f));

    BillingListener::onAdDisplayedNATIVE();
    frames(30);
    // Closing without a reward must stop the timer just the same, but leave the balance where the
    // first video put it.
    BillingListener::onAdClosedNATIVE(false);
    frames(1);
    EXPECT_FALSE(listener->isTimerRunning());
    EXPECT_EQ(profile()->getCoins(), coins + paid);

    // A close before any timer waits and ends the next one at once.
    BillingListener::onAdClosedNATIVE(true);
    // With no timer running, the early close must not pay by itself, however many frames pass.
    frames(5);
    EXPECT_EQ(profile()->getCoins(), coins + paid);
    BillingListener::onAdDisplayedNATIVE();
    // One frame is enough for the waiting close to end the new timer. The watch time is then far
    // below 5 seconds, so the payment is the least amount, 10.
    frames(1);
    EXPECT_FALSE(listener->isTimerRunning());
    EXPECT_EQ(profile()->getCoins(), coins + paid + 10);
}

class PackPurchaseTest : public ShopsTest {
protected:
    SeasonalStoreDialog* offer(int pack) {
        auto* dialog = new SeasonalStoreDialog(static_cast<GameTheme::Theme>(pack), false);
        menu->addChildScreen(dialog);
        frames(40);
        return dialog;
    }
    // modifyCoins() takes a difference, not a balance: going from 4999 to 5000 passes 1, and
    // lowering the balance passes a negative number.
    void setCoins(int coins) { profile()->modifyCoins(coins - profile()->getCoins(), true); }
    void completeLevels(int n) { SinglePlayerData::getInstance()->setAmountOfLevelsCompleted(n); }
    // Walks from the topmost screen down the chain of child screens and returns the first reward
    // dialog, or null if there is none. This finds it whether it hangs on the menu or on another
    // dialog.
    RewardDialog* receivedPopUp() const {
        for (VortScreenBase* s = VortScene::getTopmostVortScreen(); s; s = s->getChildScreen())
            if (auto* r = dynamic_cast<RewardDialog*>(s)) return r;
        return nullptr;
    }
};

TEST_F(PackPurchaseTest, SnowmanPackCostsExactlyFiveThousandCoins) {
    // One coin short: nothing may be taken, unlocked or announced. With 5000 the purchase goes
    // through and leaves 0, so the two halves together pin the price exactly.
    setCoins(4999);
    SeasonalStoreDialog* dialog = offer(GameTheme::THEME_SNOWMAN);
    ASSERT_NE(dialog->getBuyButton(), nullptr);
    tap(dialog->getBuyButton());
    frames(40);
    EXPECT_EQ(profile()->getCoins(), 4999);
    EXPECT_FALSE(profile()->isThemePackUnlocked(GameTheme::THEME_SNOWMAN));
    EXPECT_EQ(receivedPopUp(), nullptr);

    setCoins(5000);
    dialog = offer(GameTheme::THEME_SNOWMAN);
    tap(dialog->getBuyButton());
    frames(40);
    EXPECT_EQ(profile()->getCoins(), 0);
    EXPECT_TRUE(profile()->isThemePackUnlocked(GameTheme::THEME_SNOWMAN));
    ASSERT_NE(receivedPopUp(), nullptr);
    EXPECT_EQ(receivedPopUp()->getTextLabel()->getString(), Localization::getStr("snowmanpackreceived"));
}

TEST_F(PackPurchaseTest, CampaignPackIsLockedBeforeTenLevelsThenCostsTwoThousandGoldBars) {
    completeLevels(9);
    // More than the price, so that the refusal can come only from the nine completed levels and
    // not from a lack of gold bars.
    SinglePlayerData::getInstance()->setAmountOfGoldBars(5000);
    SeasonalStoreDialog* dialog = offer(GameTheme::THEME_CAMPAIGN);
    EXPECT_TRUE(dialog->isLocked());
    tap(dialog->getBuyButton());
    frames(40);
    auto* locked = childOf<ErrorDialog>(menu);
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(locked->getMessage(), Localization::getStr("campaignpacklocked"));
    EXPECT_EQ(gold(), 5000);
    locked->closeScreen();
    frames(40);

    // Ten levels lift the lock, and with 1999 gold bars the price becomes the obstacle instead.
    // The balance must stay untouched until 2000 is reached, which then drops to 0.
    completeLevels(10);
    SinglePlayerData::getInstance()->setAmountOfGoldBars(1999);
    dialog = offer(GameTheme::THEME_CAMPAIGN);
    EXPECT_FALSE(dialog->isLocked());
    tap(dialog->getBuyButton());
    frames(40);
    EXPECT_EQ(gold(), 1999);
    EXPECT_FALSE(profile()->isThemePackUnlocked(GameTheme::THEME_CAMPAIGN));

    SinglePlayerData::getInstance()->setAmountOfGoldBars(2000);
    dialog = offer(GameTheme::THEME_CAMPAIGN);
    tap(dialog->getBuyButton());
    frames(40);
    EXPECT_EQ(gold(), 0);
    EXPECT_TRUE(profile()->isThemePackUnlocked(GameTheme::THEME_CAMPAIGN));
    ASSERT_NE(receivedPopUp(), nullptr);
}

TEST_F(PackPurchaseTest, AnOwnedPackShowsItsOwnershipAndNoBuyButton) {
    // Unlocked before the offer is built, since the dialog then carries the ownership label in
    // place of the buy button.
    profile()->unlockSnowmanPack();
    SeasonalStoreDialog* dialog = offer(GameTheme::THEME_SNOWMAN);
    EXPECT_EQ(dialog->getBuyButton(), nullptr);
    ASSERT_NE(dialog->getOwnedLabel(), nullptr);
    EXPECT_EQ(dialog->getOwnedLabel()->getString(), Localization::getStr("alreadyowned"));
    // Packs sold elsewhere show only their poster.
    dialog->closeScreen();
    frames(40);
    dialog = offer(GameTheme::THEME_ORC);
    EXPECT_EQ(dialog->getBuyButton(), nullptr);
    tap(dialog->getCloseButton());
    frames(40);
    EXPECT_EQ(menu->getChildScreen(), nullptr);
    // Two offers were closed in this test, the first through closeScreen() and the second with its
    // close button. A count of one means that only the button reports the event.
    EXPECT_EQ(std::count(hostEvents().begin(), hostEvents().end(), "玩家关闭超值礼包"), 1);
}

}  // namespace
}  // namespace menutest
