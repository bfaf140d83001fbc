// The shared dialogs driven headless: the login dialog's mode table, its
// retry paths and the publisher close; the reward dialog's kinds and its
// filled form; the error, repeat-login, channel-logout and exit dialogs'
// buttons and back keys; and the publisher services' hooks that open the
// login-lost dialogs.
#include "app/AppWiring.h"
#include "commonscreens/ChannelLoginOutDialog.h"
#include "commonscreens/ErrorDialog.h"
#include "commonscreens/ExitDialog.h"
#include "commonscreens/LogInDialog.h"
#include "commonscreens/RepeatLoginErrorDialog.h"
#include "commonscreens/RewardDialog.h"
#include "publisher/PublisherHooks.h"
#include "publisherscreens/OnlineAccount.h"
#include "tests/menus/MenuFixture.h"
#include "wardrobe/Catalogue.h"
#include "wardrobescreens/CustomizeDialog.h"

namespace menutest {
namespace {

// Each test gets its own main menu and hangs dialogs under it as child screens. Nothing moves
// unless frames() runs, so a test acts, lets frames pass and only then looks at the result. The
// network and signedIn flags belong to the base fixture, and a test sets them before it opens the
// dialog that depends on them.
class DialogsTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        menu = openMenu();
    }

    // Attaches the dialog to the menu and runs 40 frames before handing back the same pointer. The
    // wait matters because a dialog may build its buttons only after a delay, as the channel
    // logout test shows.
    template <class T>
    T* open(T* dialog) {
        menu->addChildScreen(dialog);
        frames(40);
        return dialog;
    }

    static std::string text(const engine::Label* label) { return label ? label->getString() : "<none>"; }
    static std::string tr(const char* key) { return Localization::getStr(key); }

    MainMenu* menu = nullptr;
};

TEST_F(DialogsTest, LogInDialogTextsAndButtonsFollowTheModeTable) {
    struct Row {
        // Plain numbers rather than the enum names, so the table can also hold values such as -3.
        // Modes 0 and -3 expect the same texts and buttons as mode 6 offline, which makes the wifi
        // login the fallback.
        int mode;
        bool network;
        const char* title;
        const char* text;
        bool retry;
        int closeId;
    };
    const Row rows[] = {
        {6, true, "networkerrortopic", "networkerrortext", true, 2},
        {6, false, "logintopicwifi", "logintextwifi", true, 2},
        {7000, false, "realtimeconnfailedtopic", "realtimeconnfailedtext", true, 2},
        {4, true, "errornodatatopic", "errornodatatext", true, 2},
        {16, true, "ombranetworkerrortopic", "ombranetworkerrortext1", false, 4},
        {17, true, "ombranetworkerrortopic", "ombrakickoff", false, 4},
        {0, true, "logintopicwifi", "logintextwifi", true, 2},
        {-3, true, "logintopicwifi", "logintextwifi", true, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "mode " << r.mode << (r.network ? " online" : " offline"));
        // Set before the dialog is built. Mode 6 is the row pair that depends on it: online it
        // expects the network error texts, offline the wifi login texts.
        network = r.network;
        auto* dialog = open(new LogInDialog(r.mode));
        EXPECT_EQ(dialog->isNetworkAvailable(), r.network);
        EXPECT_EQ(text(dialog->getTitleLabel()), tr(r.title));
        EXPECT_EQ(text(dialog->getTextLabel()), tr(r.text));
        EXPECT_EQ(dialog->getRetryButton() != nullptr, r.retry);
        ASSERT_NE(dialog->getCloseButton(), nullptr);
        EXPECT_EQ(dialog->getCloseButton()->getIdentifier(), r.closeId);
        // Closing and waiting clears the menu's child, so the next row opens its dialog on a bare
        // menu.
        dialog->closeScreen();
        frames(40);
    }
}

TEST_F(DialogsTest, LogInRetryClosesWhenSignedInAndElsePutsAFreshWifiDialogInItsPlace) {
    struct Case {
        bool network, signedIn;
        // Log text expected from the retry. With no network it is Retry_NoNetwork even though
        // signedIn is true, while Retry_NotLogged needs the network up and the player signed out.
        const char* event;  // null: the dialog only closes
    };
    for (const Case c : {Case{true, true, nullptr}, Case{false, true, "Retry_NoNetwork"},
                         Case{true, false, "Retry_NotLogged"}}) {
        SCOPED_TRACE(c.event ? c.event : "signed in");
        network = c.network;
        signedIn = c.signedIn;
        auto* dialog = open(new LogInDialog(LogInDialog::MODE_NETWORK_ERROR));
        // Created after the dialog has opened, so the events checked below come from the tap on
        // retry.
        engine::LogCapture log;
        tap(dialog->getRetryButton());
        frames(40);
        auto* next = childOf<LogInDialog>(menu);
        if (!c.event) {
            EXPECT_EQ(next, nullptr);
            // The shared prefix rules out both retry events at once.
            EXPECT_FALSE(log.contains("Retry_"));
            continue;
        }
        EXPECT_TRUE(log.contains(c.event));
        ASSERT_NE(next, nullptr);
        EXPECT_NE(next, dialog);
        // The dialog was opened as a network error, yet its replacement is in wifi mode for either
        // cause, so the mode is not carried over.
        EXPECT_EQ(next->getMode(), LogInDialog::MODE_LOGIN_OVER_WIFI);
        EXPECT_EQ(text(next->getTitleLabel()), tr("logintopicwifi"));
        // The bounce ends where it started: the window's middle.
        EXPECT_NEAR(next->getContentLayer()->getPositionY(), 360.f, 1.f);
        next->closeScreen();
        frames(40);
    }
}

TEST_F(DialogsTest, PublisherCloseResetsTheLocalDataAndOtherClosesDoNot) {
    for (int mode : {LogInDialog::MODE_PUBLISHER_ERROR, LogInDialog::MODE_KICKED_OFF, LogInDialog::MODE_NO_DATA}) {
        SCOPED_TRACE(mode);
        // Bomb 3 is the probe: unlocked here, it reads as locked again once the local data has
        // been reset. It has to be unlocked in every round, because the resets of the first two
        // modes would otherwise leave it locked for MODE_NO_DATA, which expects it to stay
        // unlocked.
        ITEMS::setItemLocked(ITEMTYPE_BOMBS, 3, false);
        auto* dialog = open(new LogInDialog(mode));
        tap(dialog->getCloseButton());
        frames(40);
        EXPECT_EQ(menu->getChildScreen(), nullptr);
        EXPECT_EQ(ITEMS::isItemLocked(ITEMTYPE_BOMBS, 3), mode != LogInDialog::MODE_NO_DATA);
    }
}

TEST_F(DialogsTest, RewardDialogKindsShowTheirTextAndOnlyTheChipSuccessOpensTheWardrobe) {
    // Indexed by kind. Kinds 1 and 4 share one text, so the text alone does not tell them apart;
    // the button identifier checked below does.
    const char* keys[] = {"redeemFail", "RedeemSuc", "Getchipiconsuc", "Getchipiconfail", "RedeemSuc"};
    for (int kind = 0; kind <= 4; ++kind) {
        SCOPED_TRACE(kind);
        // The sound count runs on across the loop, so each kind is measured against the count
        // before its dialog opened. One more is expected for every kind, the failures included.
        const size_t soundsBefore = played(SOUND_BUYSUCCESS);
        auto* dialog = open(new RewardDialog(kind, " x7"));
        EXPECT_EQ(played(SOUND_BUYSUCCESS), soundsBefore + 1);
        // The suffix is appended as it stands, which is why " x7" brings its own leading space.
        EXPECT_EQ(text(dialog->getTextLabel()), tr(keys[kind]) + " x7");
        ASSERT_NE(dialog->getOkButton(), nullptr);
        EXPECT_EQ(dialog->getOkButton()->getIdentifier(), kind);
        if (kind != RewardDialog::KIND_REDEEM_SUCCEEDED) EXPECT_FLOAT_EQ(dialog->getTextLabel()->getScale(), 1.f);
        // Also a running count. The bool added to it below counts as 1 for the chip success and 0
        // otherwise, so the other kinds must add no event.
        const size_t wardrobeEvents = std::count(hostEvents().begin(), hostEvents().end(), "点击装扮按钮");
        tap(dialog->getOkButton());
        frames(40);
        const bool wardrobe = kind == RewardDialog::KIND_CHIPS_SUCCEEDED;
        EXPECT_EQ(dynamic_cast<CustomizeDialog*>(VortScene::getChildmostScreen()) != nullptr, wardrobe);
        EXPECT_EQ(std::count(hostEvents().begin(), hostEvents().end(), "点击装扮按钮"), wardrobeEvents + wardrobe);
        // After the chip success a screen may still stand on the menu; it is closed so that the
        // next kind starts clean.
        if (VortScreenBase* child = menu->getChildScreen()) child->closeScreen();
        frames(40);
    }
}

TEST_F(DialogsTest, FilledRewardDialogLeavesOutWhatIsEmptyAndPutsTheTextBesideThePicture) {
    auto* full = RewardDialog::createRewardDialogWithDefaults("Title", "ui/coin.png", "Text", engine::Size(0.6f, 0.6f));
    open(full);
    ASSERT_NE(full->getPicture(), nullptr);
    ASSERT_NE(full->getTitleLabel(), nullptr);
    EXPECT_GT(full->getTextLabel()->getPositionX(), full->getPicture()->getPositionX());
    tap(full->getOkButton());
    frames(40);
    EXPECT_EQ(menu->getChildScreen(), nullptr);

    // An empty title or picture path creates no label or sprite at all, so callers of these
    // getters must expect null.
    auto* bare = open(RewardDialog::createRewardDialogWithDefaults("", "", "Only text", engine::Size(0.5f, 0.5f)));
    EXPECT_EQ(bare->getPicture(), nullptr);
    EXPECT_EQ(bare->getTitleLabel(), nullptr);
    EXPECT_EQ(text(bare->getTextLabel()), "Only text");
}

TEST_F(DialogsTest, ErrorDialogShowsItsTextsAndClosesOnOkAndBack) {
    // With only a message given, the title falls back to the localized multiplayer error topic and
    // there is no picture.
    auto* untitled = open(new ErrorDialog("Boom"));
    EXPECT_EQ(text(untitled->getTitleLabel()), tr("multiplayerrortopic"));
    EXPECT_EQ(text(untitled->getMessageLabel()), "Boom");
    EXPECT_EQ(untitled->getPictureSprite(), nullptr);
    tap(untitled->getOkButton());
    frames(40);
    EXPECT_EQ(menu->getChildScreen(), nullptr);

    auto* pictured = open(new ErrorDialog("Locked", "Pack", "ui/lock.png"));
    EXPECT_EQ(text(pictured->getTitleLabel()), "Pack");
    ASSERT_NE(pictured->getPictureSprite(), nullptr);
    EXPECT_GT(pictured->getMessageLabel()->getPositionX(), pictured->getPictureSprite()->getPositionX());
    pictured->keyBackClicked();
    frames(40);
    EXPECT_EQ(menu->getChildScreen(), nullptr);
}

TEST_F(DialogsTest, RepeatLoginOkReturnsToTheAccountScreenAndBackOnlyCloses) {
    auto* dialog = open(new RepeatLoginErrorDialog("Elsewhere"));
    dialog->keyBackClicked();
    frames(40);
    EXPECT_EQ(menu->getChildScreen(), nullptr);
    // Back leaves the menu as the topmost screen, whereas OK below replaces it with the account
    // screen.
    EXPECT_EQ(VortScene::getTopmostVortScreen(), menu);

    dialog = open(new RepeatLoginErrorDialog("Elsewhere"));
    ASSERT_EQ(dialog->getOkButton()->getIdentifier(), RepeatLoginErrorDialog::BUTTON_OK);
    tap(dialog->getOkButton());
    frames(2);
    // Asks for the topmost screen instead of going through menu, which no longer holds that place.
    EXPECT_NE(dynamic_cast<OnlineAccount*>(VortScene::getTopmostVortScreen()), nullptr);
}

TEST_F(DialogsTest, ChannelLogoutBuildsAfterItsDelayIgnoresBackAndConfirmReturnsToTheAccountScreen) {
    // Attached by hand because open() would run 40 frames and skip past the moment before the
    // buttons exist.
    auto* dialog = new ChannelLoginOutDialog("a", "b", "c");
    menu->addChildScreen(dialog);
    frames(1);
    EXPECT_EQ(dialog->getConfirmButton(), nullptr);
    frames(40);
    ASSERT_NE(dialog->getConfirmButton(), nullptr);
    dialog->keyBackClicked();
    frames(40);
    // The very same dialog must still be there, so back neither closes nor replaces it.
    EXPECT_EQ(menu->getChildScreen(), dialog);
    tap(dialog->getConfirmButton());
    frames(2);
    EXPECT_NE(dynamic_cast<OnlineAccount*>(VortScene::getTopmostVortScreen()), nullptr);
}

TEST_F(DialogsTest, ExitDialogCancelsByButtonOrATouchOutside) {
    auto* dialog = open(new ExitDialog());
    tap(dialog->getCancelButton());
    frames(40);
    EXPECT_EQ(menu->getChildScreen(), nullptr);

    open(new ExitDialog());
    // A point near the window's corner, clear of the dialog; the touch goes through the driver
    // because there is no button to aim at.
    driver.tap(20.f, 20.f);
    frames(40);
    EXPECT_EQ(menu->getChildScreen(), nullptr);
}

TEST_F(DialogsTest, PublisherHooksOpenTheLoginLostDialogsOnTheDeepestScreen) {
    // Must come first, since it fills the hooks called below. The asserts stop the test before an
    // empty one could be called.
    app::installLoginDialogHooks();
    ASSERT_TRUE(publisherHooks().showRepeatLoginDialog);
    ASSERT_TRUE(publisherHooks().showChannelLogoutDialog);
    publisherHooks().showRepeatLoginDialog();
    frames(40);
    EXPECT_NE(childOf<RepeatLoginErrorDialog>(menu), nullptr);
    publisherHooks().showChannelLogoutDialog();
    frames(40);
    // The first dialog is left open on purpose. The second must become its child, giving menu,
    // repeat login, channel logout, rather than a sibling directly under the menu.
    EXPECT_NE(childOf<ChannelLoginOutDialog>(menu->getChildScreen()), nullptr);
}

}  // namespace
}  // namespace menutest
