// The friend, share, redeem, event-chip, settings and guide screens drawn
// at 1280 x 720 in English and Chinese, each checked by the layout check:
// no placeholder box, no raw language key, no text running into another
// or out of its panel or the screen. The pictures are saved beside the
// test program (screens/<name>-<language>.png).
#include <gtest/gtest.h>

#include "publisherscreens/ExchangeResultDialog.h"
#include "publisherscreens/FriendCustomizeDialog.h"
#include "publisherscreens/OmbraChipDialog.h"
#include "publisherscreens/OmbraFriendsListDialog.h"
#include "publisherscreens/OmbraSettings.h"
#include "publisherscreens/ShareCustomize.h"
#include "tests/friends/FriendsFixture.h"
#include "tests/screens/Shots.h"

namespace friendstest {
namespace {

// Each test body here runs once for each language in the list at the end, with GetParam giving the
// language. Text a test writes itself, unlike text from Localization, has to be chosen for both
// languages by hand.
class FriendScreensLookTest : public FriendsTest, public ::testing::WithParamInterface<Language> {
protected:
    // The language is set after the fixture is ready and before a test opens its first dialog, so
    // the dialogs are built with it in force.
    void SetUp() override {
        FriendsTest::SetUp();
        screenstest::useLanguage(GetParam());
    }

    // Runs a few frames, then draws and checks the screen.
    void look(VortScreenBase* screen, const std::string& name, testsupport::LayoutCheckOptions options = {}) {
        // open() has run one frame already; these three more come before the picture, so what is
        // checked is the screen after its first updates.
        frames(3);
        screenstest::shoot(scene, screen, name, options);
    }

    // Puts a fresh BaseScreen in place of the topmost screen instead of closing dialogs one by
    // one, so the next open() starts from an empty chain. It renews base, so the pointer does not
    // stay on the replaced screen.
    void closeAll() {
        VortScene::replaceTopmostVortScreen(base = new BaseScreen(), true);
        held.emplace_back(base);
        frames(2);
    }

    // Builds a found-player reply in the form readFoundPlayer takes. Keys 70 to 72 are the hair
    // colour and 73 its darkness; 0.5 leaves the colour 230, 120, 40 unchanged.
    static std::string foundReply(int isfriend) {
        return R"({"code":1000,"data":{"searchIdInfo":{"nickname":"Lumi Sparkwood"},"searchIdBattleInfo":{"score":800},)"
               R"("isfriend":)" + std::to_string(isfriend) +
               R"(,"equip":{"0":4,"3":2,"4":3,"5":6,"70":230,"71":120,"72":40,"73":0.5}}})";
    }
};

TEST_P(FriendScreensLookTest, TheFriendScreens) {
    useAccount("20002", "Bea", 1200);
    // Six Chinese characters in 18 bytes: the longest all-Chinese name that shortenName leaves
    // whole, as a seventh would be cut.
    useAccount("30003", "\xE5\xB0\x8F\xE6\x98\x8E\xE5\x90\x8C\xE5\xAD\xA6\xE4\xBD\xA0\xE5\xA5\xBD", 300);
    // Friendship is stored by direction, so a mutual one takes two rows.
    for (const char* id : {"20002", "30003"}) {
        server->service().query("INSERT OR IGNORE INTO friends(ombraid, friend) VALUES('10001', ?)", {id});
        server->service().query("INSERT OR IGNORE INTO friends(ombraid, friend) VALUES(?, '10001')", {id});
    }
    // Four friends fill the list's window (a fifth would lie below it,
    // scrolled out of view); the requests come from three more players.
    for (int i = 0; i < 3; ++i) {
        // Ids 40000 and 40001 become friends as well as askers, while 40002 only asks: with the
        // two above that makes four friends and three requests. One direction is enough here,
        // since just the list of 10001 is opened.
        const std::string id = "4000" + std::to_string(i);
        useAccount(id, "Friend number " + std::to_string(i), 100 * i);
        if (i < 2) server->service().query("INSERT OR IGNORE INTO friends(ombraid, friend) VALUES('10001', ?)", {id});
        server->service().query("INSERT OR IGNORE INTO friend_requests(asker, asked, time) VALUES(?, '10001', ?)",
                                {id, static_cast<int64_t>(i)});
    }
    // This has to be the last switch, because the requests go out as the account set last. Without
    // a score argument no score row is written.
    useAccount("10001", "Ann Arbor");
    profile()->setSmhySwitch(true);

    auto* list = open(new OmbraFriendsListDialog());
    // The rows stay unset until the reply has been read; a picture taken earlier would show the
    // list without its friends.
    ASSERT_TRUE(framesUntil([&] { return list->getRows().has_value(); }));
    look(list, "friends-list");
    closeAll();

    auto* invite = open(new InviteFriendsDialog());
    look(invite, "friends-invite");
    invite->vortButtonPressed(InviteFriendsDialog::TAB_REQUESTS);
    ASSERT_TRUE(framesUntil([&] { return invite->getRows().has_value(); }));
    // Rows being present does not mean that nothing is in flight, so this waits until no request
    // is pending before the picture.
    untilSettled();
    look(invite, "friends-requests");

    // The reply is handed over as text, so isfriend is 0 in this picture although the server's
    // tables make 20002 a friend.
    auto* view = open(new FriendCustomizeDialog(foundReply(0), "20002"));
    look(view, "friend-costume");
    // open() hangs a dialog on the deepest screen, so this one must be gone before the next opens
    // or the two would stack up.
    view->keyBackClicked_OverrideThis();
    frames(2);
    // With no searchIdInfo in data the reply names no player, which gives the not-found look.
    auto* missing = open(new FriendCustomizeDialog(R"({"code":1000,"data":{}})", "1"));
    look(missing, "friend-not-found");
    missing->keyBackClicked_OverrideThis();
    frames(2);
    for (int result = 0; result <= 3; ++result) {
        auto* pop = open(new ombraRewardDialog(result));
        look(pop, "friend-invited-" + std::to_string(result));
        pop->vortButtonPressed(ombraRewardDialog::BUTTON_OK);
        frames(2);
    }
}

TEST_P(FriendScreensLookTest, ShareRedeemChipsAndSettings) {
    useAccount("10001", "Ann");
    auto* share = open(new ShareCustomize());
    look(share, "share-card");
    closeAll();

    auto* redeem = open(new RedeemDialog());
    look(redeem, "redeem");
    // Kind 1 is the pop-up of an accepted code and kind 0 that of a refused one, as RedeemTest
    // checks. Kind 1 alone gets text here: gold and coins, a line break, then red gems.
    for (const auto& [kind, text] : std::vector<std::pair<int, std::string>>{
             {0, ""},
             {1, Localization::getStrReplaceInt("RedeemGold", "%d", 100) +
                     Localization::getStrReplaceInt("RedeemCoin", "%d", 500) + "\n" +
                     Localization::getStrReplaceInt("RedeemRed", "%d", 5)},
             {2, ""},
             {3, ""}}) {
        auto* pop = open(new ExchangeResultDialog(kind, text));
        look(pop, "exchange-result-" + std::to_string(kind));
        pop->removeFromParent();
        // This also drops the redeem dialog in the first round, so kinds 1 to 3 open on a plain
        // base screen.
        closeAll();
    }

    // The record is filled before the dialog is opened. With 5 of 5 chips collected and nothing
    // exchanged yet, it shows the finished but unclaimed state.
    OmbraActivityData* a = profile()->getActivityData();
    a->mActivityId = "spring1";
    a->mTargetCount = 5;
    a->mCollectedCount = 5;
    a->mExchanged = false;
    // These texts are activity data and not Localization keys, so switching the language does not
    // translate them.
    a->mActivityText = GetParam() == LANGUAGE_ENGLISH ? "1 - 31 March" : "3月1日 - 3月31日";
    a->mActivityIntroduction =
        GetParam() == LANGUAGE_ENGLISH ? "Collect 5 chips in matches." : "在对战中收集5个碎片。";
    look(open(new OmbraChipDialog()), "chips");
    closeAll();

    look(open(new OmbraSettings()), "settings");
    closeAll();
}

TEST_P(FriendScreensLookTest, EveryGuideStep) {
    for (int step = 1; step <= 9; ++step) {
        // The step is set before the guide is built. The fixture puts it back to 1 in SetUp, so
        // the last value, 9, does not reach the next test.
        profile()->mGuideStep = step;
        auto* guide = open(new OmbraGuide());
        look(guide, "guide-" + std::to_string(step));
        closeAll();
    }
}

// The language name becomes the end of the test's name; googletest needs these endings to be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Languages, FriendScreensLookTest, ::testing::Values(LANGUAGE_ENGLISH, LANGUAGE_CHINESE),
                         [](const auto& info) { return std::string(screenstest::languageName(info.param)); });

}  // namespace
}  // namespace friendstest
