// The host SDK bridge against a scripted host: its outgoing and incoming
// command tables, the stored callbacks, the video mute and the logout.
#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/Log.h"
#include "framework/Audio.h"
#include "tests/publisher/PublisherFixture.h"

namespace {

using namespace publishertest;

// Keeps the float from each callback it is the target of, so a test can check both the value and
// how many times it came. It derives from engine::Ref because that is the type the bridge's
// callbacks take as their target.
struct Owner : engine::Ref {
    std::vector<float> results;
};

// The lambda captures nothing and finds its Owner through the target pointer it is handed. The
// static_cast is valid only if the object registered together with this callback really is an
// Owner.
OmbraJniCall::FloatCallback recordInto() {
    return [](engine::Ref* target, float result) { static_cast<Owner*>(target)->results.push_back(result); };
}

class Bridge : public PublisherTest {
protected:
    // The arguments of the last command the host received.
    std::pair<std::string, std::string> lastSent() {
        const auto call = sdk->lastCallTo(OmbraJniCall::HOST_METHOD);
        // Without a call the pair is two empty strings, so a comparison with an expected command
        // fails with a readable message instead of reading an empty optional.
        if (!call) return {};
        return {std::get<std::string>(call->args[0]), std::get<std::string>(call->args[1])};
    }
    // `extra` goes in just before the closing brace and must bring its own leading comma, as in
    // R"(,"isnewuser":1)". With result 0 the text starts {"result":0,"loginType":"3" and stays one
    // valid JSON object.
    std::string loginReply(int result, const std::string& extra = "") {
        return "{\"result\":" + std::to_string(result) +
               R"(,"loginType":"3","uid":"u-7","token":"tk","nickName":"Ann","headimgurl":"http://h/a.png")" + extra +
               "}";
    }
};

TEST_F(Bridge, OutgoingCommandsAndTheRepliesTheyRead) {
    // Calls that return nothing are wrapped to answer false and their rows expect false, so for
    // them the check that counts is the command and argument pair.
    struct Case {
        const char* name;
        std::function<bool()> call;  // answers the operation's result
        std::string command, argument, hostReply;
        bool result;
    };
    // The replies are not read alike: getWxIsInstalled takes "1" as yes and "true" as no, while
    // LUPOVideoready takes "true" as yes and "1" as no. One shared parser that accepts both
    // spellings would break the rows "wechat true" and "video 1".
    const std::vector<Case> cases = {
        {"event", [] { OmbraJniCall::GetInstance()->TD_OnEvent("事件"); return false; }, "talkingData", "事件", "", false},
        {"share", [] { OmbraJniCall::GetInstance()->initShare("u1"); return false; }, "initShare", "u1", "", false},
        {"picture", [] { OmbraJniCall::GetInstance()->tunUPShareIMG("/w/a.png"); return false; }, "sharePhoto",
         "/w/a.png", "", false},
        {"link", [] { OmbraJniCall::GetInstance()->shareContent(); return false; }, "shareLink", "", "", false},
        {"logout", [] { OmbraJniCall::GetInstance()->UserLogOut(); return false; }, "Logout", "", "", false},
        {"wechat 1", [] { return OmbraJniCall::GetInstance()->getWxIsInstalled(); }, "isWXAppInstalled", "", "1", true},
        {"wechat true", [] { return OmbraJniCall::GetInstance()->getWxIsInstalled(); }, "isWXAppInstalled", "", "true",
         false},
        {"video ready", [] { return OmbraJniCall::GetInstance()->LUPOVideoready(); }, "isMediaPrepared", "", "true", true},
        {"video 1", [] { return OmbraJniCall::GetInstance()->LUPOVideoready(); }, "isMediaPrepared", "", "1", false},
        {"word", [] { return OmbraJniCall::GetInstance()->stringContainsEmoji("bad"); }, "issensitiveword", "bad",
         "true", true},
        {"exit", [] { return OmbraJniCall::GetInstance()->isCallbackThirdExit(); }, "isCallbackThirdExit", "", "1", true},
        {"board", [] { OmbraJniCall::GetInstance()->ombraGGShow(); return false; }, "announcement", "2", "", false},
        {"board at start", [] { OmbraJniCall::GetInstance()->StratOmbraGGShow(); return false; }, "announcement", "1",
         "", false},
        {"main", [] { OmbraJniCall::GetInstance()->ifCanReturnMain("false"); return false; }, "ifCanReturnMain",
         "false", "", false},
        {"login", [] { OmbraJniCall::GetInstance()->setUserLogin(3, nullptr, nullptr); return false; }, "userLogin", "3",
         "", false},
        {"bind", [] { OmbraJniCall::GetInstance()->setUserType(2, nullptr, nullptr); return false; }, "userBind", "2", "",
         false},
    };
    for (const Case& c : cases) {
        // The reply has to be scripted before the call, since the operation reads its result from
        // what the host answers during that same call.
        sdkAnswers[c.command] = c.hostReply;
        EXPECT_EQ(c.call(), c.result) << c.name;
        EXPECT_EQ(lastSent(), std::make_pair(c.command, c.argument)) << c.name;
        // Drops the scripted reply so that a later row cannot be answered with one meant for
        // another command.
        sdkAnswers.clear();
    }
}

TEST_F(Bridge, WithoutTheHostMethodNothingIsSentAndAnswersAreEmpty) {
    sdk->answerAbsent(OmbraJniCall::HOST_CLASS, OmbraJniCall::HOST_METHOD);
    // A positive reply is scripted on purpose: the false below can then come only from the absent
    // method, not from a host that had nothing to say.
    sdkAnswers["isMediaPrepared"] = "true";
    EXPECT_FALSE(bridge()->LUPOVideoready());
    EXPECT_EQ(bridge()->invokeCommandFromC("anything", "x"), "");
    EXPECT_EQ(sdk->countCalls(OmbraJniCall::HOST_METHOD), 0u);
}

TEST_F(Bridge, AdsAndTheInterstitialCheckpoint) {
    // With ads off the request must stop inside the bridge. The count of 0 shows that nothing was
    // sent, and the same call after switching ads on shows that the setting made the difference.
    profile()->setAdsEnabled(false);
    bridge()->InterstitialShow(nullptr, nullptr, true);
    EXPECT_EQ(sdk->countCalls(OmbraJniCall::HOST_METHOD), 0u);
    profile()->setAdsEnabled(true);
    bridge()->InterstitialShow(nullptr, nullptr, true);
    EXPECT_EQ(lastSent().first, "showInstertitial");
    std::vector<bool> checkpoints;
    // The checkpoint counts its own calls and answers true on the 4th and the 8th. Eight calls are
    // made to show that the cycle repeats instead of firing once; an extra call before the loop
    // would shift the whole pattern.
    for (int i = 0; i < 8; ++i) checkpoints.push_back(bridge()->isCheckPoint_InterstitialShow());
    EXPECT_EQ(checkpoints, (std::vector<bool>{false, false, false, true, false, false, false, true}));
}

TEST_F(Bridge, IncomingCommandsStoreWhatTheHostReports) {
    bridge()->invokeCommandToC("getChannelId", "qx122");
    bridge()->invokeCommandToC("getVersionId", "3.1");
    bridge()->invokeCommandToC("GetDeviceInfo", "dev-9");
    bridge()->invokeCommandToC("returnQrCodePath", "/w/qr.png");
    EXPECT_EQ(bridge()->getChannelID(), "qx122");
    EXPECT_EQ(bridge()->getappversion(), "3.1");
    EXPECT_EQ(bridge()->getDeviceId(), "dev-9");
    EXPECT_EQ(bridge()->createQRCode(), "/w/qr.png");
    // This flag is on for "1" and off for "true", so the host has to report it as a digit.
    for (const auto& [argument, on] : std::vector<std::pair<std::string, bool>>{{"1", true}, {"true", false}}) {
        bridge()->invokeCommandToC("IsOmbraLogin", argument);
        EXPECT_EQ(bridge()->getIsOmbraLogin(), on) << argument;
    }
    // The argument is read as a number: "2" gives state 2, and text that is no number, such as
    // "x", gives 0.
    for (const auto& [argument, state] : std::vector<std::pair<std::string, int>>{{"2", 2}, {"x", 0}}) {
        bridge()->invokeCommandToC("returnInitAnnouncementRes", argument);
        EXPECT_EQ(profile()->mAnnouncementState, state) << argument;
    }
    // A scanned code reaches the invitation screen only when it takes it.
    std::vector<std::string> scanned;
    // The hook captures this by reference, so the test can switch between refusing and accepting.
    // "a" arrives while it is false and is not delivered later either: after "b" the list holds
    // "b" alone.
    bool open = false;
    publisherHooks().qrScanned = [&](const std::string& text) {
        if (open) scanned.push_back(text);
        return open;
    };
    bridge()->invokeCommandToC("scanQRCallBack", "a");
    open = true;
    bridge()->invokeCommandToC("scanQRCallBack", "b");
    EXPECT_EQ(scanned, std::vector<std::string>{"b"});
    bridge()->invokeCommandToC("noSuchCommand", "x");  // ignored
    // Checked before exitgame as well, so the true below is due to that command and not to an
    // earlier one, such as the unknown command.
    EXPECT_FALSE(engine::Director::getInstance()->isEndRequested());
    bridge()->invokeCommandToC("exitgame", "");
    EXPECT_TRUE(engine::Director::getInstance()->isEndRequested());
}

TEST_F(Bridge, ALoginReplyReachesItsScreenOnce) {
    engine::RefPtr<Owner> screen(new Owner);
    // Gives back the reference that came with `new`, which leaves the RefPtr as the holder.
    // Without this line the object would outlive the test.
    screen->release();
    bridge()->setUserLogin(3, screen.get(), recordInto());
    bridge()->invokeCommandToC("CallbackLoginUser", loginReply(0, R"(,"isnewuser":1)"));
    // The reply's result 0 reaches the callback as 0.f, the value for success; a failed login
    // delivers 1.f instead.
    EXPECT_EQ(screen->results, std::vector<float>{0.f});
    EXPECT_EQ(bridge()->getplatform(), 3);
    EXPECT_EQ(bridge()->getuserid(), "u-7");
    EXPECT_EQ(bridge()->getUserkey(), "tk");
    EXPECT_EQ(bridge()->getusername(), "Ann");
    EXPECT_EQ(bridge()->getheadimageurl(), "http://h/a.png");
    EXPECT_FALSE(bridge()->getisnewuser());
    // A later reply of either kind finds no callback.
    bridge()->invokeCommandToC("CallbackBindUser", loginReply(0));
    EXPECT_EQ(screen->results.size(), 1u);
}

TEST_F(Bridge, FailedLoginRepliesStoreNothing) {
    struct Case {
        const char* name;
        std::string argument;
        bool assertLogged;
    };
    // The replies fail in three ways: a result other than 0, no result at all, and text that does
    // not parse. The screen hears the same 1.f each time, but just the unparsable text logs the
    // assertion.
    for (const Case& c : std::vector<Case>{{"result 2", loginReply(2), false},
                                           {"no result", R"({"uid":"u-8"})", false},
                                           {"not JSON", "uid=u-8", true}}) {
        // Runs before the row's own callback is registered, so the empty user id and the
        // logged-out type are checked from a fresh start and not on top of an earlier row.
        bridge()->init();
        engine::RefPtr<Owner> screen(new Owner);
        screen->release();
        // Type 4 is asked for here, yet getplatform() still answers LOGIN_TYPE_LOGGED_OUT
        // afterwards: asking for a type does not store it when the reply fails.
        bridge()->setUserType(4, screen.get(), recordInto());
        engine::LogCapture log;
        bridge()->invokeCommandToC("CallbackBindUser", c.argument);
        EXPECT_EQ(screen->results, std::vector<float>{1.f}) << c.name;
        EXPECT_EQ(bridge()->getuserid(), "") << c.name;
        EXPECT_EQ(bridge()->getplatform(), OmbraJniCall::LOGIN_TYPE_LOGGED_OUT) << c.name;
        EXPECT_EQ(log.contains("Assert failed: Parsing to document failed"), c.assertLogged) << c.name;
    }
}

TEST_F(Bridge, AScreenGoneBeforeItsLoginReplyIsNotCalled) {
    // A plain pointer, because a RefPtr in the test would keep the screen alive. The bridge must
    // be given the screen before the release below, as it would otherwise receive a pointer to a
    // destroyed object.
    auto* screen = new Owner;
    bridge()->setUserLogin(2, screen, [](engine::Ref*, float) { ADD_FAILURE() << "called a screen that is gone"; });
    screen->release();  // closed: only the bridge holds it
    bridge()->invokeCommandToC("CallbackLoginUser", loginReply(0));
    EXPECT_EQ(bridge()->getuserid(), "u-7") << "the account values are still taken";
}

TEST_F(Bridge, AVideoMutesInMemoryAndGivesThePlayersSwitchesBack) {
    struct Case {
        bool sounds, music;
    };
    // The rows with one switch off matter most: giving the sound back by turning both switches on
    // would pass the first row and fail the other two.
    for (const Case& c : std::vector<Case>{{true, true}, {false, true}, {true, false}}) {
        Audio::setSoundsOn(c.sounds, true);
        Audio::setMusicOn(c.music, true);
        engine::RefPtr<Owner> shop(new Owner);
        shop->release();
        bridge()->playLUPOVideo(shop.get(), recordInto());
        EXPECT_EQ(lastSent().first, "showMidea");
        // Both are silent during the video whatever the player had chosen, so the earlier values
        // must be remembered somewhere other than in these switches.
        EXPECT_FALSE(Audio::isSoundsOn());
        EXPECT_FALSE(Audio::isMusicOn());
        // The stored switches stay the player's, also if the video never ends.
        EXPECT_EQ(store()->getBoolForKey("a_sound", !c.sounds), c.sounds);
        // The default passed in is the opposite of the expected value. If the key were missing,
        // the read would return that default and the check would fail instead of passing by luck.
        EXPECT_EQ(store()->getBoolForKey("a_music", !c.music), c.music);
        // The host's report does two things at once: it calls the shop's callback with 0.f and
        // restores the two switches to the row's values.
        bridge()->invokeCommandToC("MediaIncentived", "");
        EXPECT_EQ(shop->results, std::vector<float>{0.f});
        EXPECT_EQ(Audio::isSoundsOn(), c.sounds);
        EXPECT_EQ(Audio::isMusicOn(), c.music);
        // A second report of the same video pays nothing more.
        bridge()->invokeCommandToC("MediaIncentived", "");
        EXPECT_EQ(shop->results.size(), 1u);
    }
}

TEST_F(Bridge, TheHostsLogoutRunsItsSequence) {
    std::vector<std::string> order;
    publisherHooks().playerDataClean = [&order](bool deleteStore) {
        order.push_back(deleteStore ? "clean and delete" : "clean");
    };
    // The account type is read when the dialog opens, not when the hook is set. It was 3 before
    // the logout, so "type 10" in the expected order proves that the type had changed before the
    // dialog appeared.
    publisherHooks().showChannelLogoutDialog = [&order] {
        order.push_back("dialog, type " + std::to_string(PlayerData::getInstance()->getOnlineAccountType()));
    };
    profile()->setOnlineAccountType(3);
    bridge()->invokeCommandToC("CallbackOnlineLogout", "");
    EXPECT_EQ(order, (std::vector<std::string>{"clean and delete", "dialog, type 10"}));
    // The requests are still under way when the command returns, so they can be counted only after
    // this wait.
    ASSERT_TRUE(settle());
    EXPECT_EQ(requestsTo("dataplatform/gameevent_login").size(), 1u);
    EXPECT_EQ(requestsTo("api/uploadEquipDecorateInfo.php").size(), 1u);
    ASSERT_EQ(requestsTo("api/updatePlayerLastLoginInfo.php").size(), 1u);
    // The & on both sides pins the whole parameter: a longer value that merely starts with
    // "logout" would not match.
    EXPECT_NE(requestsTo("api/updatePlayerLastLoginInfo.php")[0].body.find("&imei=logout&"), std::string::npos);
}

TEST_F(Bridge, TheHostsLogoutReachesTheServerUnderTheAccountItsResetDeletes) {
    profile()->setOnlineAccountType(3);
    // Gives the account a coin count that can be recognised later, so the check after the logout
    // can tell that it was wiped.
    profile()->setProperty(0, 4321, true);
    bridge()->invokeCommandToC("CallbackOnlineLogout", "");
    // The stored settings are gone with the account.
    EXPECT_EQ(profile()->getOnlineAccountUserid(), "");
    EXPECT_NE(profile()->getCoins(), 4321);
    EXPECT_EQ(profile()->getOnlineAccountType(), OmbraJniCall::LOGIN_TYPE_LOGGED_OUT);
    ASSERT_TRUE(settle());
    const auto logout = requestsTo("api/updatePlayerLastLoginInfo.php");
    ASSERT_EQ(logout.size(), 1u);
    // By now the local user id is empty, yet the request names the old account. The id therefore
    // has to go into the request before the reset clears it; swapping the two steps would send the
    // logout without an account.
    EXPECT_NE(logout[0].body.find(std::string("ombraid=") + kPlayer), std::string::npos) << logout[0].body;
    // Looks at the server's own table, which shows that the request was accepted and stored, not
    // merely sent.
    EXPECT_EQ(server->service().query("SELECT last_login_imei FROM players WHERE ombraid = ?", {std::string(kPlayer)})
                  .at(0)
                  .text("last_login_imei"),
              "logout");
}

}  // namespace
