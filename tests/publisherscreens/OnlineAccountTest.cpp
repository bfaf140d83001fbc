// The account screen's login machine against the local game server and a
// scripted host SDK: the start-up checks, the automatic login, the host
// login, the replies and their error panels, the sync's progress, the
// new-account gift, the name entry and the hand-over to the main menu.
#include <gtest/gtest.h>

#include "commonscreens/ExitDialog.h"

#include "engine/HttpClient.h"
#include "engine/Texture2D.h"
#include "publisher/OmbraAccountRequests.h"
#include "tests/publisherscreens/AccountFixture.h"
#include "wardrobe/Catalogue.h"

namespace accounttest {
namespace {

using State = OnlineAccount::State;

// Drives the account screen frame by frame and reads back its state, panels and texts, with the
// host's answer scripted through hostAccount, which has to be set before a login button is
// pressed. choosing() stops at the login buttons, loggedIn() goes on through the channel button
// until the binding is decided, and nameAndMenu() finishes in the main menu. waitingFor() instead
// stops in a chosen state and drops the requests on their way, so that a test can pass the reply
// in by hand. The table tests run several logins against one profile and one server, so they use a
// new account id or reset what the pass before left behind.
class LoginTest : public AccountTest {
protected:
    // The screen waiting for a login button.
    OnlineAccount* choosing() {
        OnlineAccount* screen = openAccount();
        // The first update runs the start-up checks; before it the state is still Checking. A
        // stored account that logs in by itself would lead to HostLogin here instead of Choosing,
        // so callers need a logged-out profile.
        frame();
        EXPECT_EQ(screen->getState(), State::Choosing);
        return screen;
    }
    // Logged in with the host account through the channel button, up to the
    // state that follows the binding result.
    OnlineAccount* loggedIn(const HostAccount& account) {
        hostAccount = account;
        OnlineAccount* screen = choosing();
        screen->vortButtonPressed(OnlineAccount::BUTTON_CHANNEL);
        // Error is among the accepted ends so that a failed login returns at once instead of using
        // up the wait, and the menu because a bound account can get that far without stopping. The
        // caller therefore has to check which of the states it got.
        EXPECT_TRUE(framesUntil([&] {
            return screen->getState() == State::NameEntry || screen->getState() == State::CheckingInfo ||
                   screen->getState() == State::Error || menuOnTop();
        }));
        return screen;
    }
    // Through the name panel to the main menu.
    void nameAndMenu(OnlineAccount* screen) {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(screen->getState(), State::NameEntry);
        frames(12);  // the SDK's name reaches the field 0.3 s after the login
        screen->vortButtonPressed(OnlineAccount::BUTTON_NAME_OK);
        ASSERT_TRUE(untilMenu());
    }
    // The screen in a state whose reply the test hands it itself.
    OnlineAccount* waitingFor(State state, const char* buttonOrNull = nullptr) {
        hostAccount = HostAccount{"acc-1"};
        OnlineAccount* screen = choosing();
        screen->vortButtonPressed(OnlineAccount::BUTTON_CHANNEL);
        // The real login runs up to this state first. Cancelling sooner would also drop the
        // replies that lead here.
        EXPECT_TRUE(untilState(screen, state));
        (void)buttonOrNull;
        // The real reply is dropped unseen.
        engine::HttpClient::getInstance()->cancelAll();
        return screen;
    }
    int coins() { return profile()->getCoins(); }
    // Tells a coin of the rain by its texture path. The cast gives null for nodes that are no
    // sprites, and a sprite without a texture is ruled out before its path is read.
    static bool isCoin(const engine::Node* n) {
        auto* s = dynamic_cast<const engine::Sprite*>(n);
        return s && s->getTexture() && s->getTexture()->getPath() == "ui/coin.png";
    }
};

TEST_F(LoginTest, TheBackKeyAsksWhetherToQuit) {
    OnlineAccount* screen = openAccount();
    screen->keyBackClicked_OverrideThis();
    bool asked = false;
    // Follows the whole chain of child screens, so the dialog is found at whatever depth it was
    // added.
    for (VortScreenBase* s = screen->getChildScreen(); s; s = s->getChildScreen())
        asked = asked || dynamic_cast<ExitDialog*>(s) != nullptr;
    EXPECT_TRUE(asked);
    // The key may only ask; the end of the game must not be requested yet.
    EXPECT_FALSE(engine::Director::getInstance()->isEndRequested());
}

TEST_F(LoginTest, WithoutANetworkTheFirstUpdateShowsThePanelAndClosingItEndsTheGame) {
    // Has to be scripted before the first update, which is when the screen acts on the answer.
    sdk->answer(GooglePlayServiceAndroid::HOST_CLASS, "isNetworkAvailable", false);
    OnlineAccount* screen = openAccount();
    // Until that update the screen still counts as checking and the waiting dialog is up; the
    // update has to take the dialog away when it shows the error panel.
    EXPECT_EQ(screen->getState(), State::Checking);
    EXPECT_EQ(ombraNetLoadingDialog::GetInstance()->getShownDialog()->getText(),
              Localization::getStr("ombraaccountcheck"));
    frame();
    EXPECT_EQ(screen->getState(), State::Error);
    EXPECT_TRUE(screen->getErrorPanel()->isVisible());
    EXPECT_EQ(screen->getErrorText(), Localization::getStr("ombranetworkerrortext"));
    EXPECT_EQ(ombraNetLoadingDialog::GetInstance()->getShownDialog(), nullptr);
    // Showing the panel ends nothing. The end comes with its close button, and only because there
    // is no network: with one, closing a login error leads back to the buttons.
    EXPECT_FALSE(engine::Director::getInstance()->isEndRequested());
    screen->vortButtonPressed(OnlineAccount::BUTTON_ERROR_CLOSE);
    EXPECT_TRUE(engine::Director::getInstance()->isEndRequested());
}

TEST_F(LoginTest, TheStoredAccountDecidesTheAutomaticLogin) {
    struct Case {
        const char* name;
        int storedType;
        const char* channel;
        bool publisherLogin;
        const char* expectedCommand;  // null: no login asked
        const char* expectedEvent;
    };
    // The stored types are 10 for logged out, 5 for the channel, 3 for QQ and 4 for a guest. The
    // third and fourth rows differ only in the channel id: on qx101 the stored channel account is
    // not logged in by itself and the player has to press the button.
    const Case cases[] = {
        {"logged out", 10, "qx007", false, nullptr, nullptr},
        {"logged out, publisher login", 10, "qx007", true, nullptr, nullptr},
        {"channel account on a manual channel", 5, "qx101", false, nullptr, nullptr},
        {"channel account", 5, "qx007", false, "userLogin:5", "点击渠道登录按钮"},
        {"QQ account, confirmed by the SDK", 3, "qx007", false, "userLogin:3", "选择QQ登陆"},
        {"guest account", 4, "qx007", false, "userLogin:4", "选择游客登陆"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The commands add up over the passes, so without this the counts below would include the
        // logins of earlier rows.
        sent.clear();
        profile()->setOnlineAccountType(c.storedType);
        profile()->setOnlineAccountUserName("Stored");
        bridge()->invokeCommandToC("getChannelId", c.channel);
        bridge()->setIsOmbraLogin(c.publisherLogin);
        // Taken before the screen opens; a larger count later proves that the last event belongs
        // to this pass and is not left from the row before.
        const size_t events = bridge()->events().size();
        OnlineAccount* screen = openAccount();
        frame();
        VortButton* channel = screen->getLoginButton(OnlineAccount::BUTTON_CHANNEL);
        VortButton* qq = screen->getLoginButton(OnlineAccount::BUTTON_QQ);
        // The channel button and the QQ button exclude each other: the publisher login decides
        // which one shows.
        EXPECT_EQ(channel->isVisible(), !c.publisherLogin);
        EXPECT_EQ(qq->isVisible(), c.publisherLogin);
        EXPECT_FALSE(screen->getLoginButton(OnlineAccount::BUTTON_GUEST)->isVisible());
        if (!c.expectedCommand) {
            EXPECT_EQ(screen->getState(), State::Choosing);
            EXPECT_TRUE(channel->isEnabled());
            // Matches the prefix only, so that a login of any type would be noticed, not just one
            // of the stored type.
            EXPECT_EQ(std::count_if(sent.begin(), sent.end(),
                                    [](const std::string& s) { return s.rfind("userLogin", 0) == 0; }),
                      0);
            continue;
        }
        EXPECT_EQ(screen->getState(), State::HostLogin);
        EXPECT_EQ(sentCount(c.expectedCommand), 1u);
        // The count is still full after the update that asked for the login; the countdown begins
        // with the next one.
        EXPECT_EQ(screen->getTimeout(), OnlineAccount::LOGIN_TIMEOUT_UPDATES - 0);
        EXPECT_FALSE(qq->isEnabled());
        ASSERT_GT(bridge()->events().size(), events);
        EXPECT_EQ(bridge()->events().back(), c.expectedEvent);
    }
}

TEST_F(LoginTest, ALoginInfoReplyOfAnotherDeviceKicksOffAndClosingEndsTheGame) {
    hostAccount = HostAccount{"acc-kick"};
    OnlineAccount* screen = choosing();
    // The account last logged in from another device.
    server->service().query("INSERT INTO players(ombraid, last_login_imei) VALUES(?, ?)",
                            {std::string("acc-kick"), std::string("another-device")});
    // The login-info reply compares devices, so the row above has to be on the server before this
    // press starts the login.
    screen->vortButtonPressed(OnlineAccount::BUTTON_CHANNEL);
    ASSERT_TRUE(untilState(screen, State::KickedOff));
    // A kick-off has a state of its own, apart from Error, because its panel closes differently:
    // it ends the game although there is a network.
    EXPECT_TRUE(screen->isKickedOff());
    EXPECT_EQ(screen->getErrorText(), Localization::getStr("ombrakickoff"));
    // Type 10 is logged out, so the next start waits at the buttons instead of logging the same
    // account in again.
    EXPECT_EQ(profile()->getOnlineAccountType(), 10);
    screen->vortButtonPressed(OnlineAccount::BUTTON_ERROR_CLOSE);
    EXPECT_TRUE(engine::Director::getInstance()->isEndRequested());
}

TEST_F(LoginTest, LoginInfoRepliesThatFailShowTheLoginFailedPanel) {
    const std::string failed = Localization::getStr("ombraaccounlogonfailed");
    struct Case {
        const char* body;
        std::string text;
    };
    // A reply with a code but no data shows that code, even the success code: {"code":1000} gives
    // "code=1000". Data that is an array instead of an object, or a body that is not JSON, gives
    // "=object error".
    const Case cases[] = {
        {R"({"code":1013})", failed + "code=1013"},
        {R"({"code":1000})", failed + "code=1000"},
        {R"({"code":1000,"data":[1]})", failed + "=object error"},
        {"not json", failed + "=object error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // Each row needs a new login, since closing the panel puts the screen back to the buttons,
        // where no login-info reply is awaited.
        OnlineAccount* screen = waitingFor(State::Verifying);
        screen->onLoginInfoReply(body(c.body));
        EXPECT_EQ(screen->getState(), State::Error);
        EXPECT_EQ(screen->getErrorText(), c.text);
        // Closing with a network leads back to the buttons.
        screen->vortButtonPressed(OnlineAccount::BUTTON_ERROR_CLOSE);
        EXPECT_EQ(screen->getState(), State::Choosing);
        EXPECT_FALSE(screen->getProgressPage()->isVisible());
        EXPECT_FALSE(engine::Director::getInstance()->isEndRequested());
    }
    // A failed transfer is the network panel.
    OnlineAccount* screen = waitingFor(State::Verifying);
    // The status is judged before the body: an empty body with 503 gives the network text and not
    // "=object error".
    screen->onLoginInfoReply(reply("", 503));
    EXPECT_EQ(screen->getErrorText(), Localization::getStr("ombranetworkerrortext2"));
}

TEST_F(LoginTest, TheBarFollowsTheSyncAndTheBindingWaitsATenthOfASecond) {
    OnlineAccount* screen = waitingFor(State::BindingCheck);
    screen->onBindingReply(body(R"({"code":1000,"data":{"isBind":true}})"));
    ASSERT_EQ(screen->getState(), State::Syncing);
    // The percentages below depend on this total, so a change in the number of sync requests has
    // to be followed there.
    ASSERT_EQ(reports()->mSyncTotal, 13);
    // The sync's own replies are left out; the test counts them down.
    engine::HttpClient::getInstance()->cancelAll();
    frame();
    // All 13 are still missing here, so nothing is done yet.
    EXPECT_EQ(screen->getProgressPercentage(), 0.f);
    // The values fit 7 points for each reply, the whole part of 100 / 13. With 12 missing one
    // reply is in, 1 * 7 = 7; with 2 missing 11 are in, 11 * 7 = 77. With 1 missing the sum would
    // be 84, but the bar is already expected to be full.
    const std::pair<int, float> steps[] = {{12, 7.f}, {2, 77.f}, {1, 100.f}};
    for (const auto& [pending, percent] : steps) {
        reports()->mSyncPending = pending;
        frame();
        EXPECT_EQ(screen->getProgressPercentage(), percent) << pending << " missing";
    }
    reports()->mSyncPending = 0;
    // Two updates of 0.05 s make up the tenth of a second: after the first the screen still has to
    // wait, after the second it moves on.
    frame(0.05f);
    EXPECT_EQ(screen->getState(), State::Syncing);
    frame(0.05f);
    EXPECT_EQ(screen->getState(), State::CheckingInfo);
    // Leaving the sync sets the counter to -1, which keeps "no sync running" apart from 0, "all
    // replies are in".
    EXPECT_EQ(reports()->mSyncPending, -1);
}

TEST_F(LoginTest, ANewAccountGetsItsGiftOnceAndAsAGrant) {
    struct Case {
        const char* name;
        int loginType;
        int coins;
        bool rain;
    };
    // A QQ account gets 1500 coins and the coin rain, a guest 1000 coins without it.
    const Case cases[] = {{"QQ account", 3, 1500, true}, {"guest", 4, 1000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Requests left from the pass before are dropped, so that no late reply writes into the
        // new profile. The loop below walks a copy of the children because removeFromParent()
        // changes the scene's own list.
        engine::HttpClient::getInstance()->cancelAll();
        // The coins of an earlier rain still falling are taken away.
        for (engine::Node* n : std::vector<engine::Node*>(scene->getChildren()))
            if (isCoin(n)) n->removeFromParent();
        // Both the objects in memory and the stored settings have to go; with only one of them
        // cleared, the second pass would start with the first account's values.
        PlayerData::destroyInstance();
        SinglePlayerData::destroyInstance();
        testsupport::removeStoredSettings();
        // A balance to be replaced: the gift has to end at 1500, not at 1577. The guide is
        // switched off for the same reason, so that finding it open later is the gift's doing.
        profile()->setProperty(PD::COINS, 77, true);
        profile()->setGuideState(false);
        // A different id for each row, since the server would know the first one as bound by the
        // second pass and no gift would follow.
        const std::string uid = std::string("new-") + c.name;
        OnlineAccount* screen = loggedIn(HostAccount{uid, c.loginType});
        ASSERT_EQ(screen->getState(), State::NameEntry);
        EXPECT_TRUE(screen->getNamePanel()->isVisible());
        EXPECT_EQ(coins(), c.coins);
        EXPECT_EQ(campaign()->getAmountOfGoldBars(), 200);
        EXPECT_TRUE(profile()->isOpenGuide());
        // Counted before the menu takes over, right after the gift was given.
        const auto coinsFalling = std::count_if(scene->getChildren().begin(), scene->getChildren().end(), isCoin);
        EXPECT_EQ(coinsFalling, c.rain ? 20 : 0);
        nameAndMenu(screen);
        ASSERT_TRUE(settle());
        // Reported as grants: the coins and the gold bars; nothing as a spend.
        const auto grants = server->service().query(
            "SELECT name, amount FROM logs WHERE kind = 'reward' AND ombraid = ? ORDER BY id", {uid});
        // Added up over all rows, so the test does not depend on the coins being logged in one
        // piece.
        int granted = 0;
        bool goldBars = false;
        for (const auto& g : grants) {
            if (g.text("name") == "金币") granted += static_cast<int>(g.integer("amount"));
            goldBars |= g.text("name") == "金条" && g.integer("amount") == 200;
        }
        // The rows add up to the whole gift, 1500 for QQ, and not to 1423, the difference from the
        // 77 coins it replaced. Replacing them must not show up as a cost either.
        EXPECT_EQ(granted, c.coins);
        EXPECT_TRUE(goldBars);
        EXPECT_TRUE(server->service()
                        .query("SELECT 1 FROM logs WHERE kind = 'cost' AND ombraid = ?", {uid})
                        .empty());
        // The gift reached the server and a later download left it alone.
        EXPECT_EQ(coins(), c.coins);
        EXPECT_EQ(server->service()
                      .query("SELECT value FROM numbers WHERE ombraid = ? AND kind = 'currency' AND key = 'gold'",
                             {uid})
                      .at(0)
                      .real("value"),
                  c.coins);
    }
}

TEST_F(LoginTest, AnUnboundAnswerForAnAccountTheServerHasCoinsOfGrantsNothing) {
    // The server holds coins of the account, yet its binding answer says
    // unbound: the coins are the account's, no gift replaces them.
    server->service().query("INSERT INTO numbers(ombraid, kind, key, value) VALUES('acc-rich', 'currency', 'gold', 9000)");
    // As a new account, type 3 would get 1500 coins and 200 gold bars; both would be visible in
    // the checks at the end.
    hostAccount = HostAccount{"acc-rich", 3};
    OnlineAccount* screen = choosing();
    screen->vortButtonPressed(OnlineAccount::BUTTON_CHANNEL);
    // The sync's requests are left running here, unlike in the test of the bar, because the 9000
    // coins have to come from a real download.
    ASSERT_TRUE(untilState(screen, State::Syncing));
    // The bound flag of the reply the screen keeps says unbound.
    screen->onBindingReply(body(R"({"code":1000,"data":{"isBind":false}})"));
    // Whether to give the gift is settled when the sync ends, so the coins are read only after
    // that state is left.
    ASSERT_TRUE(framesUntil([&] { return screen->getState() != State::Syncing; }));
    EXPECT_NE(screen->getState(), State::Error);
    EXPECT_EQ(coins(), 9000);
    // The gold bars are part of the gift as well; 0 instead of 200 shows that no half of it was
    // given.
    EXPECT_EQ(campaign()->getAmountOfGoldBars(), 0);
}

TEST_F(LoginTest, TheNameInputIsCheckedByTheHost) {
    struct Case {
        const char* typed;
        std::string shown;
        bool refusedByHost;
        std::string tip;
        bool saved;
    };
    const std::string forbidden = Localization::getStr("sensitiveword");
    // An empty input becomes "Player". "Ann Lee" shows the forbidden-word tip but is still saved
    // and OK stays usable; only a refusal by the host disables OK and leaves the saved name alone.
    // "Ann" comes after "Rude" on purpose of the order: it has to clear the tip and enable OK
    // again.
    const Case cases[] = {
        {"", "Player", false, "", true},
        {"Ann Lee", "Ann Lee", false, forbidden, true},
        {"Rude", "Rude", true, forbidden, false},
        {"Ann", "Ann", false, "", true},
    };
    refused = [](const std::string& text) { return text == "Rude"; };
    OnlineAccount* screen = loggedIn(HostAccount{"acc-names", 3});
    ASSERT_EQ(screen->getState(), State::NameEntry);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // A marker: when a name is refused, this one has to be still there.
        profile()->savePlayerName("before");
        screen->vortButtonPressed(OnlineAccount::BUTTON_NAME_FIELD);
        // The last call is the one this press made; its arguments 0 and 2 are the title and the
        // length limit handed to the host's input box.
        auto call = sdk->lastCallTo("askForUserInput");
        ASSERT_TRUE(call.has_value());
        EXPECT_EQ(std::get<std::string>(call->args[0]), Localization::getStr("inputname"));
        EXPECT_EQ(std::get<int32_t>(call->args[2]), OnlineAccount::MAX_NAME_LENGTH);
        // Stands in for the player confirming the text. The field, the tip and the button are read
        // only after two more frames, the time allowed for the text and the host's verdict to
        // arrive.
        InputHelper::getInstance()->dataReceivedImpl(true, c.typed);
        frames(2);
        EXPECT_EQ(screen->getNameText(), c.shown);
        EXPECT_EQ(screen->getNameTip(), c.tip);
        // The button follows the host's refusal and not the tip: "Ann Lee" has a tip and a usable
        // button.
        EXPECT_EQ(screen->getNameOkButton()->isEnabled(), !c.refusedByHost);
        EXPECT_EQ(profile()->getPlayerName(), c.saved ? c.shown : std::string("before"));
    }
}

TEST_F(LoginTest, UploadRepliesEitherHandOverOrExplainTheName) {
    struct Case {
        int code;
        const char* tipKey;  // null: the main menu follows; "" the error panel
    };
    // 1019, 1010 and 1011 lead back to the name panel, each with its own tip. 1234 stands for a
    // code without a tip and gives the error panel. 1009 hands over to the menu just as 1000 does.
    const Case cases[] = {{1019, "selectnameerror"}, {1010, "sensitiveword"}, {1011, "nametoolang"},
                          {1234, ""},                {1009, nullptr},        {1000, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The pass before left its account stored, which would log in by itself, while loggedIn()
        // expects to find the buttons.
        profile()->setOnlineAccountType(OmbraJniCall::LOGIN_TYPE_LOGGED_OUT);
        // The code is part of the id, as in "acc-up-1019", so that each pass is a new account and
        // reaches the name panel.
        OnlineAccount* screen = loggedIn(HostAccount{"acc-up-" + std::to_string(c.code), 3});
        ASSERT_EQ(screen->getState(), State::NameEntry);
        frames(12);
        screen->vortButtonPressed(OnlineAccount::BUTTON_NAME_OK);
        ASSERT_EQ(screen->getState(), State::Uploading);
        EXPECT_EQ(screen->getTimeout(), OnlineAccount::UPLOAD_TIMEOUT_UPDATES);
        EXPECT_FALSE(screen->getNameOkButton()->isEnabled());
        // The real upload is dropped, so the reply made up here is the only one the screen gets.
        engine::HttpClient::getInstance()->cancelAll();
        screen->onUploadPlayerInfoReply(body("{\"code\":" + std::to_string(c.code) + "}"));
        // -1 means that no timeout runs. A count left running could still fail the screen after
        // its reply was handled.
        EXPECT_EQ(screen->getTimeout(), -1);
        if (!c.tipKey) {
            EXPECT_EQ(screen->getState(), State::Done);
            EXPECT_NE(menuOnTop(), nullptr);
            EXPECT_TRUE(reports()->mPlayerInfoUploaded);
            frames(2);
            continue;
        }
        EXPECT_FALSE(reports()->mPlayerInfoUploaded);
        // Tells the empty key from a real one by its first character; null was dealt with above
        // and must not get here.
        if (*c.tipKey) {
            EXPECT_EQ(screen->getState(), State::NameEntry);
            EXPECT_EQ(screen->getNameTip(), Localization::getStr(c.tipKey));
            EXPECT_TRUE(screen->getNamePanel()->isVisible());
            EXPECT_TRUE(screen->getNameOkButton()->isEnabled());
        } else {
            EXPECT_EQ(screen->getErrorText(), Localization::getStr("ombraaccounlogonfailed") + "code=1234");
        }
    }
}

TEST_F(LoginTest, WithoutAHostAnswerTheLoginFailsOnceAfterItsTimeout) {
    OnlineAccount* screen = choosing();
    // Changed only after the buttons are up, so the screen opens as on the usual channel and the
    // press alone meets qx122.
    bridge()->invokeCommandToC("getChannelId", "qx122");
    screen->vortButtonPressed(OnlineAccount::BUTTON_CHANNEL);
    // On qx122 the channel button stays usable until the host answers.
    EXPECT_TRUE(screen->getLoginButton(OnlineAccount::BUTTON_CHANNEL)->isEnabled());
    // Starts before the wait, so that it catches each time the panel is shown, from the first on.
    engine::LogCapture log;
    // The timeout counts updates and not seconds. One less than the limit still has to wait; the
    // single frame after the loop is the one that fails the login.
    for (int i = 0; i < OnlineAccount::LOGIN_TIMEOUT_UPDATES - 1; ++i) engine::Director::getInstance()->mainLoop(1.f / 30.f);
    EXPECT_EQ(screen->getState(), State::HostLogin);
    frame();
    EXPECT_EQ(screen->getState(), State::Error);
    EXPECT_EQ(screen->getErrorText(), Localization::getStr("ombraaccounlogonfailed"));
    EXPECT_EQ(screen->getTimeout(), -1);
    // With the timeout at -1 the further updates must not show the panel again, so the log still
    // holds one line.
    frames(100);
    EXPECT_EQ(log.count("error panel (2)"), 1u);
}

TEST_F(LoginTest, AFailedHostLoginLeavesTheButtonsAndLogsOut) {
    OnlineAccount* screen = choosing();
    // A user id of "0" is how the host reports a failed login.
    hostAccount = HostAccount{"0"};
    screen->vortButtonPressed(OnlineAccount::BUTTON_CHANNEL);
    frames(2);
    EXPECT_EQ(screen->getErrorText(), Localization::getStr("ombraaccounlogonfailed"));
    EXPECT_TRUE(screen->getLoginButton(OnlineAccount::BUTTON_CHANNEL)->isEnabled());
    EXPECT_EQ(profile()->getOnlineAccountType(), 10);
}

TEST_F(LoginTest, TheSecondStartLogsTheStoredAccountInBySelf) {
    OnlineAccount* first = loggedIn(HostAccount{"acc-twice", 4});
    nameAndMenu(first);
    ASSERT_TRUE(settle());
    const int coinsAfterGift = coins();
    // The guest's gift. The number is pinned here so that the comparison after the second start
    // cannot pass with no gift at all.
    ASSERT_EQ(coinsAfterGift, 1000);
    ASSERT_EQ(profile()->getOnlineAccountUserid(), "acc-twice");

    // The next run: the same profile, the same SDK account.
    resetScreens();
    OnlineAccount* second = openAccount();
    frame();
    // No button was pressed: the stored account alone brought the screen here.
    EXPECT_EQ(second->getState(), State::HostLogin);
    ASSERT_TRUE(untilMenu());
    // Bound now: no gift again, no name asked; the stored name comes back.
    EXPECT_EQ(coins(), coinsAfterGift);
    EXPECT_EQ(profile()->getPlayerName(), "Player");
    EXPECT_FALSE(second->getProgressPage()->isVisible());
}

TEST_F(LoginTest, OnlyAnotherAccountResetsTheLocalData) {
    OnlineAccount* first = loggedIn(HostAccount{"acc-a", 3});
    nameAndMenu(first);
    ASSERT_TRUE(settle());
    // Something the device has and the server does not.
    GREETINGS::setGreetingLocked(5, false, true);
    struct Case {
        const char* uid;
        bool kept;
    };
    // The order matters: the same account has to come first and keep the greeting, since the reset
    // by "acc-b" takes it away for good.
    for (const Case& c : {Case{"acc-a", true}, Case{"acc-b", false}}) {
        SCOPED_TRACE(c.uid);
        resetScreens();
        hostAccount = HostAccount{c.uid, 3};
        OnlineAccount* screen = openAccount();
        frame();
        // The local data is reset when the host's answer names the account, so the check waits
        // just until HostLogin is left.
        ASSERT_TRUE(framesUntil([&] { return screen->getState() != State::HostLogin; }));
        EXPECT_EQ(GREETINGS::isGreetingLocked(5), !c.kept);
        // The login goes on towards the server; its requests are dropped so that they do not reach
        // into the next pass.
        engine::HttpClient::getInstance()->cancelAll();
    }
}

}  // namespace
}  // namespace accounttest
