// The in-game account dialog: a guest binds its account; the guest's
// progress moves to the formal account on the server before the device
// syncs the formal account, the gift is paid once, the menu is built again.
#include <gtest/gtest.h>

#include "engine/HttpClient.h"
#include "publisherscreens/OnlineAccountDialog.h"
#include "tests/publisherscreens/AccountFixture.h"

namespace accounttest {
namespace {

using Step = GuestBinding::Step;

// Sets up the guest and keeps both screens alive, so that a test can read the dialog after it has
// closed and tell a rebuilt menu from the first one by its address.
class DialogTest : public AccountTest {
protected:
    // A guest on the main menu, with coins the server knows, and the dialog
    // the menu opened for it.
    OnlineAccountDialog* guestOnTheMenu(int coins) {
        // The account is set before the coins change, so that their upload goes out under guest-1.
        profile()->setOnlineAccountType(OmbraJniCall::LOGIN_TYPE_GUEST);
        profile()->setOnlineAccountUserid("guest-1");
        profile()->setOnlineAccountUserName("Guesty");
        // Adds the difference, so the total is exact whatever the profile starts with: for 300
        // with 120 held, it adds 180.
        profile()->modifyCoins(coins - profile()->getCoins(), true);
        EXPECT_TRUE(settle());
        menu = OmbraMainMenu::createMainMenu(false);
        heldMenu = menu;
        VortScene::replaceTopmostVortScreen(menu, true);
        frame();
        auto* dialog = dynamic_cast<OnlineAccountDialog*>(menu->getChildScreen());
        // ASSERT_NE cannot be used in a function that returns a value, so a missing dialog is
        // recorded here and null still goes back to the caller.
        EXPECT_NE(dialog, nullptr);
        held = dialog;
        return dialog;
    }
    double serverCoins(const std::string& id) {
        const auto rows = server->service().query(
            "SELECT value FROM numbers WHERE ombraid = ? AND kind = 'currency' AND key = 'gold'", {id});
        // -1 means the server has no gold row for the account, which a stored 0 would not show.
        return rows.empty() ? -1 : rows[0].real("value");
    }
    OmbraMainMenu* menu = nullptr;
    // Held so that a new menu is never made at the old one's address.
    engine::RefPtr<OmbraMainMenu> heldMenu;
    engine::RefPtr<OnlineAccountDialog> held;
};

TEST_F(DialogTest, AFailedHostBindingChangesNothing) {
    OnlineAccountDialog* dialog = guestOnTheMenu(300);
    // The last field is the host's result. The 1 here makes the bind fail, where the other tests
    // leave it at 0.
    hostAccount = HostAccount{"formal-1", 2, "Guesty", 1};
    dialog->vortButtonPressed(OnlineAccountDialog::BUTTON_WECHAT);
    EXPECT_EQ(sentCount("userBind:2"), 1u);
    // The host's answer is delivered at the start of the next frame, so three frames are enough
    // for the dialog to have seen the failure.
    frames(3);
    EXPECT_EQ(dialog->getBinding().getStep(), Step::HostBind);
    EXPECT_FALSE(dialog->isClosing());
    EXPECT_EQ(profile()->getOnlineAccountUserid(), "guest-1");
}

TEST_F(DialogTest, TheGuestsProgressMovesToTheFormalAccountAndTheGiftIsPaidOnce) {
    OnlineAccountDialog* dialog = guestOnTheMenu(300);
    hostAccount = HostAccount{"formal-1", 3, "Guesty"};
    dialog->vortButtonPressed(OnlineAccountDialog::BUTTON_QQ);
    // Stops at the first frame that finds the dialog closing, so the checks below see the state
    // before the menu is rebuilt.
    ASSERT_TRUE(framesUntil([&] { return dialog->isClosing(); }));
    // Closed with the gift paid, before its upload's reply: 300 + 500.
    EXPECT_EQ(profile()->getCoins(), 800);
    EXPECT_EQ(profile()->getOnlineAccountUserid(), "formal-1");
    EXPECT_EQ(profile()->getOnlineAccountType(), 3);
    EXPECT_EQ(dialog->getBinding().getStep(), Step::Finishing);
    // The upload's reply builds the menu again.
    ASSERT_TRUE(framesUntil([&] { return menuOnTop() && menuOnTop() != menu; }));
    ASSERT_TRUE(settle());
    // The server agrees with the device: the guest's 300 were moved and the gift added once. A
    // second payment would give 1300.
    EXPECT_EQ(serverCoins("formal-1"), 800);
    EXPECT_EQ(server->service().query("SELECT formal FROM players WHERE ombraid = 'guest-1'").at(0).integer("formal"), 1);
    EXPECT_EQ(server->service().query("SELECT nickname FROM players WHERE ombraid = 'formal-1'").at(0).text("nickname"),
              "Guesty");
    const auto grants = logs("reward");
    ASSERT_FALSE(grants.empty());
    // The gift is logged as a reward of 500, and the empty cost log shows that no part of the move
    // was booked as spending.
    EXPECT_EQ(grants.back().integer("amount"), 500);
    EXPECT_TRUE(logs("cost").empty());
}

TEST_F(DialogTest, AFormalAccountWithProgressOfItsOwnIsLoadedAndPaysNothing) {
    // The formal account played before on another device.
    server->service().query(
        "INSERT INTO players(ombraid, nickname, bound, formal) VALUES('formal-2', 'Veteran', 1, 1)");
    // This row gives the formal account progress of its own, which the guest's 300 coins must not
    // replace.
    server->service().query("INSERT INTO numbers(ombraid, kind, key, value) VALUES('formal-2', 'currency', 'gold', 4000)");
    OnlineAccountDialog* dialog = guestOnTheMenu(300);
    hostAccount = HostAccount{"formal-2", 2, "Veteran"};
    dialog->vortButtonPressed(OnlineAccountDialog::BUTTON_WECHAT);
    ASSERT_TRUE(framesUntil([&] { return menuOnTop() && menuOnTop() != menu; }));
    EXPECT_FALSE(dialog->getBinding().guestWasMoved());
    // The server's 4000 replaces the guest's coins: 4300 would mean the two were added, 4500 that
    // the gift was paid too.
    EXPECT_EQ(profile()->getCoins(), 4000);
    EXPECT_EQ(profile()->getOnlineAccountUserName(), "Veteran");
    // The account was checked once, and the guest's progress was never uploaded over it.
    EXPECT_TRUE(requestsTo("uploadPlayerInfo").empty());
    EXPECT_EQ(requestsTo("checkPlayerInfo").size(), 1u);
}

TEST_F(DialogTest, TheSyncCountShowsOnTheOverlay) {
    OnlineAccountDialog* dialog = guestOnTheMenu(300);
    hostAccount = HostAccount{"formal-3", 3};
    dialog->vortButtonPressed(OnlineAccountDialog::BUTTON_QQ);
    ASSERT_TRUE(framesUntil([&] { return dialog->getBinding().getStep() == Step::Syncing; }));
    // Drops the sync's real replies, which would otherwise change the pending count while the test
    // sets it by hand.
    engine::HttpClient::getInstance()->cancelAll();
    const std::string text = Localization::getStr("ombraaccounupdateuser");
    // The overlay shows the replies that have arrived, 13 less those pending: 12 pending gives 1,
    // and 1 pending gives 12.
    for (const auto& [pending, shown] : {std::pair<int, const char*>{12, "(1/13)"}, {1, "(12/13)"}}) {
        reports()->mSyncPending = pending;
        frame();
        LoadingDialog* overlay = ombraNetLoadingDialog::GetInstance()->getShownDialog();
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->getText(), text + shown);
    }
    // Zero pending means the sync is complete. The dialog takes that result in its next frame and
    // sets the count to -1, so the same result is not taken twice.
    reports()->mSyncPending = 0;
    frame();
    EXPECT_EQ(reports()->mSyncPending, -1);
    EXPECT_EQ(dialog->getBinding().getStep(), Step::Finishing);
}

TEST_F(DialogTest, AGuestLoggedInElsewhereKeepsItsAccount) {
    // The server's last login for this guest names another device, which must stop the binding
    // before anything is moved.
    server->service().query("INSERT INTO players(ombraid, last_login_imei) VALUES('guest-1', 'another-device')");
    OnlineAccountDialog* dialog = guestOnTheMenu(300);
    hostAccount = HostAccount{"formal-4", 2};
    dialog->vortButtonPressed(OnlineAccountDialog::BUTTON_WECHAT);
    // Waits for the login check to reach the server first, then for its reply, then a few frames
    // for the dialog to act on it. Checking sooner could pass just because nothing had happened
    // yet.
    ASSERT_TRUE(framesUntil([&] { return !requestsTo("api/getPlayerLoginInfo.php").empty(); }));
    ASSERT_TRUE(settle());
    frames(3);
    EXPECT_EQ(profile()->getOnlineAccountUserid(), "guest-1");
    EXPECT_EQ(profile()->getCoins(), 300);
    // The request that would turn the guest into a formal account was never sent, so the server's
    // side is unchanged as well.
    EXPECT_TRUE(requestsTo("api/guestFormalPlayer.php").empty());
}

}  // namespace
}  // namespace accounttest
