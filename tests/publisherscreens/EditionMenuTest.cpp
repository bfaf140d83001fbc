// The edition main menu headless against the in-process game server: the
// name's font sizes, the video-button rule and the free-coins video, the
// bonus video after online rounds, the pop-up priority at a build, the
// friends ranking from the server's list, and the buttons that need the
// network.
#include <gtest/gtest.h>

#include "commonscreens/LogInDialog.h"
#include "commonscreens/OmbraTools.h"
#include "publisherscreens/OnlineAccountDialog.h"
#include "publisherscreens/PlayerInfoAndRecord.h"
#include "publisher/OmbraRewardReplies.h"
#include "publisherscreens/OmbraGiftViews.h"
#include "publisherscreens/Ombrasigned.h"
#include "tests/publisherscreens/EditionFixture.h"
#include "wardrobe/OmbraActivityData.h"

namespace editiontest {
namespace {

// Puts the process-wide singletons and the profile into a chosen state, builds a menu and checks
// what it shows, pays and asks for. Input comes in through vortButtonPressed, finishVideo or an
// answer passed to the friend list callback; results are read from the menu's nodes, the profile,
// the recorded reports and the requests in sent. Much of the state is read while the menu is
// built, so a test sets it before openMenu. Tables that build several menus set that state again
// for each row, since the singletons outlive a menu.
class EditionMenuTest : public EditionTest {
protected:
    void SetUp() override {
        EditionTest::SetUp();
        // A player who saw the guide; the calendar is not asked for.
        profile()->setGuideState(false);
        OmbrasignedMsg::GetInstance()->setNoFristSignedStart(false);
        profile()->setOnlineAccountType(OmbraJniCall::LOGIN_TYPE_QQ);
    }
    // Builds the sign-in answer as raw server text, the form in which the holder keeps it until a
    // menu opens the calendar.
    static std::string signText(int count, int flag) {
        return "{\"code\":1000,\"data\":{\"signFlag\":" + std::to_string(flag) + ",\"count\":" + std::to_string(count) +
               ",\"total\":30,\"isLookedVideo\":0}}";
    }
};

// The rows sit on both sides of each limit: up to 8 bytes gives 45, 9 to 16 gives 38, 17 to 24
// gives 30, and 25 gives 22. The Chinese name has only three characters but takes 9 bytes in
// UTF-8, so it gets 38 and not 45.
TEST_F(EditionMenuTest, TheNamesFontSizeFollowsItsLengthInBytes) {
    const struct {
        std::string name;
        int size;
    } cases[] = {{"", 45},          {"12345678", 45},        {"123456789", 38}, {"猫猫猫", 38},
                 {std::string(16, 'a'), 38}, {std::string(17, 'a'), 30}, {std::string(24, 'a'), 30},
                 {std::string(25, 'a'), 22}};
    for (const auto& c : cases) EXPECT_EQ(OmbraMainMenu::nameFontSize(c.name), c.size) << c.name;
}

TEST_F(EditionMenuTest, ARenamedPlayersOutlineFollowsTheName) {
    profile()->setOnlineAccountUserName("Ann");
    OmbraMainMenu* menu = openMenu();
    // Nothing tells the menu of the new name; it has to notice the change in the profile within
    // one frame.
    profile()->setOnlineAccountUserName("Annabel Lee");
    frame();
    engine::Label* name = menu->getEditionNameLabel();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getString(), "Annabel Lee");
    // The outline is four child labels with tags 1001 to 1004, each with its own text. If one were
    // not updated, the old name would show behind the new one.
    for (int tag = 1001; tag <= 1004; ++tag) {
        auto* copy = dynamic_cast<engine::Label*>(name->getChildByTag(tag));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->getString(), "Annabel Lee");
    }
}

TEST_F(EditionMenuTest, TheVideoButtonRuleAndTheFreeCoinsVideo) {
    profile()->getActivityData()->mActivityPresent = true;
    // One short of the limit: the button is still shown at 4, and the single video paid below
    // brings the count to 5 and hides it.
    profile()->setcheckVideoShopPlayCount(4);
    OmbraMainMenu* menu = openMenu();
    ASSERT_NE(menu->getVideoButton(), nullptr);
    EXPECT_TRUE(menu->getVideoButton()->isVisible());
    ASSERT_NE(menu->getChipButton(), nullptr);
    // Beside the video button, to its left.
    EXPECT_LT(menu->getChipButton()->getPositionX(), menu->getVideoButton()->getPositionX() - 10.f);

    // Read before the press, so the difference covers everything the press and both video reports
    // pay: 100 coins in total.
    const int coins = profile()->getCoins();
    menu->vortButtonPressed(OmbraMainMenu::BUTTON_VIDEO);
    EXPECT_EQ(videosAsked(), 1u);
    EXPECT_EQ(eventCount("点击主界面免费金币"), 1u);
    finishVideo();
    finishVideo();  // reported twice: paid once
    EXPECT_EQ(profile()->getCoins(), coins + 100);
    EXPECT_EQ(profile()->getcheckVideoShopPlayCount(), 5);
    ASSERT_FALSE(reports()->rewardLogs().empty());
    EXPECT_EQ(reports()->rewardLogs().back().reqType, "点击“金币商店观看视频”的次数");
    ASSERT_FALSE(reports()->itemEvents().empty());
    EXPECT_EQ(reports()->itemEvents().back().reason, "商城看视频送金币");
    // The fifth video of the day hides the button at once; the chip takes
    // its place.
    EXPECT_FALSE(menu->getVideoButton()->isVisible());
    EXPECT_NEAR(menu->getChipButton()->getPositionX(), menu->getVideoButton()->getPositionX(), 0.5f);

    // No video ready: the button does nothing and says nothing.
    sdkAnswers["isMediaPrepared"] = "false";
    // The press goes straight to the handler, so it arrives although the button is hidden by now.
    // sent was not cleared, so the one request still counted is that of the first press.
    menu->vortButtonPressed(OmbraMainMenu::BUTTON_VIDEO);
    EXPECT_EQ(videosAsked(), 1u);
}

// The menu looks at the round counter when it is built: with at least three rounds and a video
// ready, it asks for the video.
TEST_F(EditionMenuTest, TheBonusVideoAfterThreeOnlineRounds) {
    const struct {
        int rounds;
        bool ready;
        bool plays;
    } cases[] = {{3, true, true}, {2, true, false}, {3, false, false}};
    for (const auto& c : cases) {
        // Cleared for each row, so that a request made in the row before is not counted again.
        sent.clear();
        OmbraTools::m_gamestartcount = c.rounds;
        sdkAnswers["isMediaPrepared"] = c.ready ? "true" : "false";
        openMenu();
        EXPECT_EQ(videosAsked(), c.plays ? 1u : 0u) << c.rounds << c.ready;
        // The counter goes back to zero even when no video plays. After three rounds without a
        // ready video, for example, the player starts again from nothing.
        EXPECT_EQ(OmbraTools::m_gamestartcount, 0);
    }
    const int coins = profile()->getCoins();
    // Five rounds show that the rule is a minimum and not an exact match with three.
    OmbraTools::m_gamestartcount = 5;
    sdkAnswers["isMediaPrepared"] = "true";
    openMenu();
    finishVideo();
    // The bonus is not a fixed amount, so only its bounds are checked: 50 to 99 coins, both
    // included.
    EXPECT_GE(profile()->getCoins(), coins + 50);
    EXPECT_LE(profile()->getCoins(), coins + 99);
    EXPECT_EQ(eventCount("对战3玩法返回主界面视频奖励"), 1u);
}

// At most one pop-up opens: a due gift goes before the calendar, and the calendar needs both the
// request flag and a stored answer. With the flag set and an empty answer nothing opens, yet the
// flag is used up all the same.
TEST_F(EditionMenuTest, ThePopupPriorityAtABuild) {
    struct Case {
        bool giftDue;
        bool calendarAsked;
        std::string text;
        const char* opens;  // the class of the child, or "" for none
    };
    const Case cases[] = {
        {true, true, signText(3, 1), "gift"},
        {false, true, signText(3, 1), "calendar"},
        {false, true, "", ""},  // the sync did not answer: no calendar
        {false, false, signText(3, 1), ""},
    };
    for (const Case& c : cases) {
        // Flag, answer and gift are written for every row, because building the previous menu may
        // have changed them.
        OmbraRegressionData::getInstance()->setDue(c.giftDue);
        OmbrasignedMsg* holder = OmbrasignedMsg::GetInstance();
        holder->setNoFristSignedStart(c.calendarAsked);
        holder->setSignedMsg(c.text);
        OmbraMainMenu* menu = openMenu();
        VortScreenBase* child = menu->getChildScreen();
        // Turns the child's class into the word used in the table. No child and the loading dialog
        // both count as no pop-up, and a dynamic_cast of a null child simply gives null. A screen
        // of some other class becomes "other", which matches no row and so fails.
        const std::string opened = dynamic_cast<OmbraRegressionGiftBagView*>(child) ? "gift"
                                   : dynamic_cast<Ombrasigned*>(child)              ? "calendar"
                                   : child && !dynamic_cast<LoadingDialog*>(child)  ? "other"
                                                                                    : "";
        EXPECT_EQ(opened, c.opens) << c.giftDue << c.calendarAsked << c.text;
        // The calendar opens by itself once.
        if (!c.giftDue && c.calendarAsked) EXPECT_FALSE(holder->isNoFristSignedStart());
    }
}

// Two menus are opened but the entry count rises by one and each kind of announcement is asked for
// once, so the first menu has to leave a mark that outlives it.
TEST_F(EditionMenuTest, TheFirstMenuOfTheProcessCountsTheEntryAndAsksForTheAnnouncements) {
    const int entries = profile()->getEnterGameCount();
    openMenu();
    openMenu();
    EXPECT_EQ(profile()->getEnterGameCount(), entries + 1);
    EXPECT_EQ(sentCount("announcement:1"), 1u);
    EXPECT_EQ(sentCount("announcement:2"), 1u);
}

TEST_F(EditionMenuTest, AGuestIsOfferedTheAccountDialogOncePerProcess) {
    // Replaces the account type from SetUp, under which the dialog would not be offered, and has
    // to come before the first menu is built.
    profile()->setOnlineAccountType(OmbraJniCall::LOGIN_TYPE_GUEST);
    OmbraMainMenu* first = openMenu();
    EXPECT_NE(dynamic_cast<OnlineAccountDialog*>(first->getChildScreen()), nullptr);
    OmbraMainMenu* second = openMenu();
    EXPECT_EQ(dynamic_cast<OnlineAccountDialog*>(second->getChildScreen()), nullptr);
}

// The pop-ups are the menu's children, not the busy overlay's: the friend
// list's answer, which hides the overlay, leaves them open.
TEST_F(EditionMenuTest, TheFriendListsAnswerLeavesThePopupOpen) {
    // The gift is a convenient pop-up here, since it comes first in the menu's order and needs no
    // stored answer.
    OmbraRegressionData::getInstance()->setDue(true);
    OmbraMainMenu* menu = openMenu();
    // m_count reaching 1 is the sign that the friend list's answer was handled; without this wait
    // the checks could run before the overlay was hidden.
    ASSERT_TRUE(framesUntil([&] { return OmbraMainMenu::m_count == 1; }));
    frames(2);
    EXPECT_NE(dynamic_cast<OmbraRegressionGiftBagView*>(menu->getChildScreen()), nullptr);
    // Shows that the overlay has really let go of this menu. Otherwise an open pop-up would prove
    // nothing about what the answer does to it.
    EXPECT_EQ(ombraNetLoadingDialog::GetInstance()->getCount(menu), 0);
}

// A dialog opened on the menu while its ranking loads is not put on the
// busy overlay: it stays open when the answer hides the overlay.
TEST_F(EditionMenuTest, ADialogOpenedWhileTheRankingLoadsOutlivesTheOverlay) {
    // The menu is put up by hand and run for a single frame, so that its friend list is still on
    // the way when the dialog is added.
    OmbraMainMenu* menu = OmbraMainMenu::createMainMenu(false);
    VortScene::replaceTopmostVortScreen(menu, true);
    held.emplace_back(menu);
    frame();
    auto* info = new PlayerInfoAndRecord();
    // A reference of the test's own keeps the dialog alive, so isClosing can be asked even if the
    // menu had dropped it.
    engine::RefPtr<PlayerInfoAndRecord> hold(info);
    menu->addChildScreen(info);
    ASSERT_TRUE(framesUntil([] { return OmbraMainMenu::m_count == 1; }));
    frames(2);
    EXPECT_EQ(menu->getChildScreen(), info);
    EXPECT_FALSE(info->isClosing());
}

// The ranking appears for any well-formed list, even an empty one, and stays hidden when data is
// not a list, the text is not JSON or the status is 500. Five friends fill only the three places
// but are reported as five. An entry without a headIcon counts as a friend and gets no head, hence
// two friends and one head.
TEST_F(EditionMenuTest, TheFriendsRankingFromTheServersList) {
    struct Case {
        std::string body;
        long status;
        bool ranking;
        int heads;
        const char* event;
    };
    // Writes one friend of the list; sex is the only part that varies between entries.
    auto entry = [](int sex) {
        return "{\"headIcon\":\"http://127.0.0.1/h.png\",\"sex\":" + std::to_string(sex) + "}";
    };
    const Case cases[] = {
        {"{\"code\":1000,\"data\":[" + entry(1) + "," + entry(0) + "," + entry(1) + "," + entry(1) + "," + entry(0) +
             "]}",
         200, true, 3, "玩家拥有5个好友”"},
        {"{\"code\":1000,\"data\":[]}", 200, true, 0, "玩家拥有0个好友”"},
        {"{\"code\":1000,\"data\":[{\"sex\":1}," + entry(1) + "]}", 200, true, 1, "玩家拥有2个好友”"},
        {"{\"code\":1000,\"data\":{}}", 200, false, 0, nullptr},
        {"not json", 200, false, 0, nullptr},
        {"", 500, false, 0, nullptr},
    };
    for (const Case& c : cases) {
        OmbraMainMenu* menu = OmbraMainMenu::createMainMenu(false);
        VortScene::replaceTopmostVortScreen(menu, true);
        // Only the reply of the case reaches the menu.
        engine::HttpClient::getInstance()->cancelAll();
        const engine::HttpResponse r = reply(c.body, c.status);
        menu->ResgetPlayerFriendListCallBack(&r);
        EXPECT_EQ(menu->getFriendsRanking()->isVisible(), c.ranking) << c.body;
        int heads = 0, medals = 0;
        // isVisible adds 0 or 1 for each place. Medals are compared with the same number as heads,
        // since a medal without a head would mark an empty place.
        for (int i = 0; i < 3; ++i) {
            heads += menu->getFriendHead(i)->isVisible();
            medals += menu->getMedal(i)->isVisible();
        }
        EXPECT_EQ(heads, c.heads) << c.body;
        EXPECT_EQ(medals, c.heads) << c.body;
        // Rows whose answer holds no usable list have a null event and skip this check.
        if (c.event) EXPECT_GE(eventCount(c.event), 1u) << c.body;
    }
}

// Takes the whole way from the database through the server to the menu. The rows must be in place
// before openMenu, which sends the request.
TEST_F(EditionMenuTest, TheServersFriendListReachesTheMenu) {
    // Two friends of the player in the server's database.
    server->service().query("INSERT INTO players(ombraid, nickname, sex, headicon) VALUES('f-1', 'Bo', 1, '')");
    server->service().query("INSERT INTO players(ombraid, nickname, sex, headicon) VALUES('f-2', 'Cy', 0, '')");
    for (const char* f : {"f-1", "f-2"})
        server->service().query("INSERT INTO friends(ombraid, friend) VALUES(?, ?)", {std::string(kPlayer), f});
    OmbraMainMenu* menu = openMenu();
    ASSERT_TRUE(framesUntil([&] { return menu->getFriendsRanking()->isVisible(); }));
    // Places count from 0, so two friends fill 0 and 1 and leave 2 empty. An icon that is present
    // but empty still gets its head, unlike an entry without the field.
    EXPECT_TRUE(menu->getFriendHead(1)->isVisible());
    EXPECT_FALSE(menu->getFriendHead(2)->isVisible());
    EXPECT_EQ(eventCount("玩家拥有2个好友”"), 1u);
}

TEST_F(EditionMenuTest, WithoutANetworkTheButtonsOpenTheNoticeAndNothingElse) {
    OmbraMainMenu* menu = openMenu();
    // The network goes away only after the menu is up, so the buttons are tested on a menu that
    // was built normally.
    sdk->answer(GooglePlayServiceAndroid::HOST_CLASS, "isNetworkAvailable", false);
    for (int id : {OmbraMainMenu::BUTTON_CLASSIC, OmbraMainMenu::BUTTON_TEAM, OmbraMainMenu::BUTTON_ROOM_BROWSER,
                   OmbraMainMenu::BUTTON_WARDROBE, OmbraMainMenu::BUTTON_BOMB, OmbraMainMenu::BUTTON_GREETING,
                   OmbraMainMenu::BUTTON_ANNOUNCEMENT}) {
        // Building the menu may already have asked for the announcements, so the list is emptied
        // before each press.
        sent.clear();
        menu->vortButtonPressed(id);
        auto* notice = dynamic_cast<LogInDialog*>(menu->getLastChildInHierarchy());
        ASSERT_NE(notice, nullptr) << id;
        // The announcements' notice too is the plain one, which resets no data.
        EXPECT_EQ(notice->getKind(), LogInDialog::KIND_NO_NETWORK) << id;
        EXPECT_EQ(sentCount("announcement:2"), 0u);
        // The notice must be gone before the next press; otherwise getLastChildInHierarchy could
        // find the old one and hide a button that opens nothing.
        notice->closeScreen();
        frames(2);
    }
}

// Follows one claim through all its stages: the button opens the offer, the offer asks for a
// video, the finished video sends the claim, and the server's answer brings up the reward in place
// of the offer.
TEST_F(EditionMenuTest, TheFreeSuitButtonLeadsThroughItsVideoToTheReward) {
    OmbraFreeSuitData::getInstance()->setAvailable(true);
    OmbraFreeSuitData::getInstance()->setTaken(false);
    OmbraMainMenu* menu = openMenu();
    ASSERT_NE(menu->getFreeSuitButton(), nullptr);
    menu->vortButtonPressed(OmbraMainMenu::BUTTON_FREE_SUIT);
    auto* view = dynamic_cast<OmbraFreeSuitView*>(menu->getLastChildInHierarchy());
    ASSERT_NE(view, nullptr);
    view->vortButtonPressed(OmbraFreeSuitView::BUTTON_VIDEO);
    finishVideo();
    // The claim goes over the network, so the reward appears some frames after the video ends.
    ASSERT_TRUE(framesUntil([&] { return dynamic_cast<OmbraFreeSuitRewardView*>(menu->getChildScreen()); }));
    EXPECT_FALSE(menu->getFreeSuitButton()->isVisible());
    EXPECT_FALSE(OmbraFreeSuitData::getInstance()->isAvailable());
    // Taken is set and available is cleared together; the hidden button on the menu follows from
    // the same claim.
    EXPECT_TRUE(OmbraFreeSuitData::getInstance()->isTaken());
    EXPECT_EQ(eventCount("成功领取免费套装奖励"), 1u);
}

}  // namespace
}  // namespace editiontest
