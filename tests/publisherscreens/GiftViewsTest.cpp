// The one-time gifts and video rewards: the free suit's state, claim and
// reward, the returning player's gift, the luxury gift and the today reward.
#include <gtest/gtest.h>

#include "commonscreens/OmbraTipsView.h"
#include "progress/SinglePlayerData.h"
#include "publisherscreens/OmbraGiftViews.h"
#include "tests/publisherscreens/EditionFixture.h"
#include "wardrobe/Catalogue.h"
#include "wardrobe/ItemType.h"

namespace editiontest {
namespace {

// Opens each gift view on a real menu and feeds it server answers, either written by hand and
// passed to its callback or fetched from the in-process server. The tables cover how a view reacts
// to an answer: close, stay open, show a tip or pay. The tests against the server show that a
// claim is booked once. The suit's five pieces stand here in the order in which the reward view
// lists them, so the owned flags, the shown text and the upload are all read in this order.
const std::pair<int, int> kSuit[] = {
    {ITEMTYPE_GREETINGS, 2}, {ITEMTYPE_BODIES, 7}, {ITEMTYPE_HEADS, 2}, {ITEMTYPE_HAIRS, 3}, {ITEMTYPE_HATS, 6}};

class GiftViewsTest : public EditionTest {
protected:
    void SetUp() override {
        EditionTest::SetUp();
        profile()->setGuideState(false);
        OmbrasignedMsg::GetInstance()->setNoFristSignedStart(false);
        // Opened last, once the guide and the calendar are switched off, so that neither comes
        // between the menu and the view under test.
        menu = openMenu();
    }
    // The reference kept in held lets a test go on asking about a view after it has closed.
    template <class T>
    T* open(T* view) {
        menu->addChildScreen(view);
        held.emplace_back(view);
        return view;
    }
    // A closing view can still have its parent for a moment and a removed one has none, so both
    // are asked.
    static bool isOpen(VortScreenBase* view) { return view->getParent() && !view->isClosing(); }
    OmbraMainMenu* menu = nullptr;
};

// The rows run one after another on the same two singletons, so their order matters. The second
// turns the states round and the third turns them back. The last two, a code other than 1000 and a
// data field of the wrong type, must leave the third row's states untouched.
TEST_F(GiftViewsTest, TheGiftStatesFollowTheServer) {
    struct Case {
        std::string body;
        bool available, taken, due;
    };
    const Case cases[] = {
        {"{\"code\":1000,\"data\":{\"isGetFreeSuit\":0,\"isHuiGuiGift\":1}}", true, false, true},
        {"{\"code\":1000,\"data\":{\"isGetFreeSuit\":1,\"isHuiGuiGift\":0}}", false, true, false},
        {"{\"code\":1000,\"data\":{\"isGetFreeSuit\":0,\"isHuiGuiGift\":1}}", true, false, true},
        {"{\"code\":1022,\"data\":{\"isGetFreeSuit\":1,\"isHuiGuiGift\":0}}", true, false, true},
        {"{\"code\":1000,\"data\":[]}", true, false, true},
    };
    for (const Case& c : cases) {
        // One answer serves both callbacks, since each reads its own field from it.
        const engine::HttpResponse r = reply(c.body);
        OmbraFreeSuitData::getInstance()->freeSuitDataCallBack(&r);
        OmbraRegressionData::getInstance()->regressionDataCallBack(&r);
        EXPECT_EQ(OmbraFreeSuitData::getInstance()->isAvailable(), c.available) << c.body;
        EXPECT_EQ(OmbraFreeSuitData::getInstance()->isTaken(), c.taken) << c.body;
        // A later "not due" clears the gift (another account, or claimed
        // elsewhere).
        EXPECT_EQ(OmbraRegressionData::getInstance()->isDue(), c.due) << c.body;
    }
    // From the server itself: a new player has the suit to take and no gift.
    OmbraFreeSuitData::getInstance()->getFreeSuitData();
    OmbraRegressionData::getInstance()->getRegressionData();
    // The table ended with the gift due, so the false below can only come from the server's own
    // answer.
    settle();
    frames(2);
    EXPECT_TRUE(OmbraFreeSuitData::getInstance()->isAvailable());
    EXPECT_FALSE(OmbraRegressionData::getInstance()->isDue());
}

// An owned piece is paid in coins: 500 for the first and fourth, 1000 for the others, 4000 for all
// five. A missing piece is unlocked and put into the upload. With only the first and fourth
// missing, the coins are 3 x 1000 = 3000 and the upload names those two.
TEST_F(GiftViewsTest, TheFreeSuitRewardGivesEachPieceOrItsCoins) {
    struct Case {
        std::vector<bool> owned;
        int coins;
        std::string upload;
        std::string text;
    };
    const Case cases[] = {
        {{true, true, true, true, true}, 4000, "", "500金币,1000金币,1000金币\n500金币,1000金币"},
        {{false, false, false, false, false}, 0,
         "[{\"type\":2,\"id\":2},{\"type\":5,\"id\":7},{\"type\":4,\"id\":2},{\"type\":3,\"id\":3},{\"type\":0,\"id\":6}]",
         "对话框 + 1,衣服 + 1,面部 + 1\n头发 + 1,帽子 + 1"},
        {{false, true, true, false, true}, 3000, "[{\"type\":2,\"id\":2},{\"type\":3,\"id\":3}]",
         "对话框 + 1,1000金币,1000金币\n头发 + 1,1000金币"},
    };
    for (const Case& c : cases) {
        // Set for all five pieces in each row, because the row before has left every piece
        // unlocked.
        for (size_t i = 0; i < 5; ++i) ITEMS::setItemLocked(kSuit[i].first, kSuit[i].second, !c.owned[i]);
        const int coins = profile()->getCoins();
        const size_t uploads = reports()->decorateUploads().size();
        auto* view = open(new OmbraFreeSuitRewardView());
        // The suit is given as soon as the view opens; the OK button below only closes it.
        EXPECT_TRUE(OmbraFreeSuitData::getInstance()->isTaken());
        EXPECT_EQ(profile()->getCoins() - coins, c.coins);
        EXPECT_EQ(view->getShownText(), c.text);
        EXPECT_EQ(view->getUploadText(), c.upload);
        // An empty upload text means that nothing new was gained, and then no upload is made at
        // all.
        EXPECT_EQ(reports()->decorateUploads().size(), uploads + (c.upload.empty() ? 0 : 1));
        for (const auto& [type, id] : kSuit) EXPECT_FALSE(ITEMS::isItemLocked(type, id));
        view->vortButtonPressed(OmbraFreeSuitRewardView::BUTTON_OK);
        frames(2);
        EXPECT_FALSE(isOpen(view));
    }
}

// Only updateInfo 1 closes the view, runs the callback and uses up the offer. With updateInfo 2
// the view stays open under a tip. A malformed answer or code 1023 leaves it open without one, and
// code 1022 closes it without the callback, with the suit still on offer.
TEST_F(GiftViewsTest, TheFreeSuitClaimsReplies) {
    struct Case {
        std::string body;
        bool open;
        bool calledBack;
        bool tips;
        bool success;
    };
    const Case cases[] = {
        {"{\"code\":1000,\"data\":{\"updateInfo\":1}}", false, true, false, true},
        {"{\"code\":1000,\"data\":{\"updateInfo\":2}}", true, false, true, false},
        {"{\"code\":1000,\"data\":[]}", true, false, false, false},
        {"{\"code\":1023}", true, false, false, false},
        {"{\"code\":1022}", false, false, false, false},
    };
    for (const Case& c : cases) {
        // Offered anew for each row, since the successful first row takes the offer away.
        OmbraFreeSuitData::getInstance()->setAvailable(true);
        bool called = false;
        auto* view = open(new OmbraFreeSuitView([&called] { called = true; }));
        // Cleared so that the success event of the first row is not counted in the later ones.
        sent.clear();
        const engine::HttpResponse r = reply(c.body);
        view->ResUpdateFreeSuitDataCallBack(&r);
        frames(2);
        EXPECT_EQ(isOpen(view), c.open) << c.body;
        EXPECT_EQ(called, c.calledBack) << c.body;
        EXPECT_EQ(dynamic_cast<OmbraTipsView*>(view->getChildScreen()) != nullptr, c.tips) << c.body;
        // Only a booked claim counts as one.
        EXPECT_EQ(eventCount("成功领取免费套装奖励"), c.success ? 1u : 0u) << c.body;
        EXPECT_EQ(OmbraFreeSuitData::getInstance()->isAvailable(), !c.success) << c.body;
        if (isOpen(view)) view->closeScreen();
        frames(2);
    }
}

TEST_F(GiftViewsTest, TheReturningPlayersGift) {
    OmbraRegressionData::getInstance()->setDue(true);
    // The back key closes it without a claim; the gift stays due.
    auto* first = open(new OmbraRegressionGiftBagView());
    first->keyBackClicked();
    frames(2);
    EXPECT_FALSE(isOpen(first));
    EXPECT_TRUE(OmbraRegressionData::getInstance()->isDue());

    struct Case {
        std::string body;
        bool open;
        int coins, goldBars;
        const char* alert;
    };
    // The paying row is last: the two failed claims must leave the view open and the amounts
    // unchanged, so the player can try again, and only the third pays 600 coins and 120 gold bars.
    const Case cases[] = {
        {"{\"code\":1000,\"data\":{\"updateInfo\":0}}", true, 0, 0, "领取失败，请重试"},
        {"{\"code\":1021}", true, 0, 0, nullptr},
        {"{\"code\":1000,\"data\":{\"updateInfo\":1}}", false, 600, 120, "领取成功"},
    };
    for (const Case& c : cases) {
        auto* view = open(new OmbraRegressionGiftBagView());
        // Read again for each row, after the view is open, so the differences show what the answer
        // alone pays.
        const int coins = profile()->getCoins(), bars = campaign()->getAmountOfGoldBars();
        // A new capture for each row, so an alert from an earlier row cannot satisfy the check.
        // The alert's words are looked for in the log.
        engine::LogCapture log;
        const engine::HttpResponse r = reply(c.body);
        view->ResUpdateRegressionDataCallBack(&r);
        frames(2);
        EXPECT_EQ(isOpen(view), c.open) << c.body;
        EXPECT_EQ(profile()->getCoins() - coins, c.coins) << c.body;
        EXPECT_EQ(campaign()->getAmountOfGoldBars() - bars, c.goldBars) << c.body;
        if (c.alert) EXPECT_TRUE(log.contains(c.alert)) << c.body;
        if (isOpen(view)) view->closeScreen();
        frames(2);
    }
    EXPECT_FALSE(OmbraRegressionData::getInstance()->isDue());
    // The gift's grants are logged as grants.
    const auto& logs = reports()->rewardLogs();
    // Searches the whole list, as the gold bars need not be the last grant logged.
    EXPECT_TRUE(std::any_of(logs.begin(), logs.end(), [](const auto& l) {
        return l.rewardType == "金条" && l.rewardCount == 120;
    }));
}

TEST_F(GiftViewsTest, TheServerBooksTheFreeSuitAndTheReturningGiftOnce) {
    // A player back after three weeks away.
    server->service().query("INSERT OR IGNORE INTO players(ombraid) VALUES(?)", {std::string(kPlayer)});
    // INSERT OR IGNORE leaves an existing row as it is, so this update is what sets the old login
    // time in either case.
    server->service().query("UPDATE players SET last_login_time = 1 WHERE ombraid = ?", {std::string(kPlayer)});
    OmbraRegressionData::getInstance()->getRegressionData();
    ASSERT_TRUE(framesUntil([] { return OmbraRegressionData::getInstance()->isDue(); }));
    auto* gift = open(new OmbraRegressionGiftBagView());
    const int coins = profile()->getCoins();
    gift->vortButtonPressed(OmbraRegressionGiftBagView::BUTTON_CLAIM);
    gift->vortButtonPressed(OmbraRegressionGiftBagView::BUTTON_CLAIM);  // under the overlay: one claim
    ASSERT_TRUE(framesUntil([&] { return !isOpen(gift); }));
    EXPECT_EQ(profile()->getCoins(), coins + 600);
    // Counts the claims that left the client, so the second press is shown to have sent nothing,
    // not merely to have been refused.
    EXPECT_EQ(requestsTo(OmbraRegressionData::CLAIM_PATH).size(), 1u);
    // Asked again because the flag on the client alone would not show that the server booked the
    // gift.
    OmbraRegressionData::getInstance()->getRegressionData();
    settle();
    frames(2);
    EXPECT_FALSE(OmbraRegressionData::getInstance()->isDue());

    OmbraFreeSuitData::getInstance()->setAvailable(true);
    auto* suit = open(new OmbraFreeSuitView(nullptr));
    suit->vortButtonPressed(OmbraFreeSuitView::BUTTON_VIDEO);
    finishVideo();
    // The view closes only when the claim has been accepted, so after this wait the suit is
    // booked.
    ASSERT_TRUE(framesUntil([&] { return !isOpen(suit); }));
    // Claimed again (another device): refused, the tip shows.
    auto* again = open(new OmbraFreeSuitView(nullptr));
    // Sends the claim directly, without a second video; what matters here is the server's refusal.
    again->sendUpdateFreeSuitDate();
    ASSERT_TRUE(framesUntil([&] { return dynamic_cast<OmbraTipsView*>(again->getChildScreen()) != nullptr; }));
}

// The view closes on the press, before the video has ended. The reward must therefore not depend
// on the view still being open, and the second report of the same video must add nothing to the 80
// coins and 25 gold bars.
TEST_F(GiftViewsTest, TheLuxuryGiftPaysOnceAfterItsViewClosed) {
    auto* view = open(new OmbraLuxuryGiftBagView());
    view->vortButtonPressed(OmbraLuxuryGiftBagView::BUTTON_VIDEO);
    frames(2);
    EXPECT_FALSE(isOpen(view));
    const int coins = profile()->getCoins(), bars = campaign()->getAmountOfGoldBars();
    finishVideo();
    finishVideo();
    EXPECT_EQ(profile()->getCoins(), coins + 80);
    EXPECT_EQ(campaign()->getAmountOfGoldBars(), bars + 25);
    EXPECT_EQ(profile()->getLuxuryGiftBagVideoPlayCount(), 1);
}

// Both kinds share one course: opening counts the dialog as shown, the press asks for a video, and
// the first finished video pays, closes the dialog and calls back once. They differ in what is
// paid and in which profile flag is set.
TEST_F(GiftViewsTest, TheTodayReward) {
    // With no video ready the dialog has to wait after the press, which is the state the checks
    // below look at.
    sdkAnswers["isMediaPrepared"] = "false";
    struct Case {
        int kind;
        const char* event;
    };
    for (const Case c : {Case{ombraTodayReward::KIND_COINS, "签到后主动式视频奖励弹出"},
                         Case{ombraTodayReward::KIND_GEM, "解锁第7关后主动式视频奖励弹出"}}) {
        const int shown = profile()->getShowTodayRewardCount();
        int calls = 0;
        auto* view = open(new ombraTodayReward(c.kind, [&calls] { ++calls; }));
        EXPECT_EQ(profile()->getShowTodayRewardCount(), shown + 1);
        // Asked for even when none is ready; the dialog waits for it.
        sent.clear();
        view->vortButtonPressed(ombraTodayReward::BUTTON_VIDEO);
        EXPECT_EQ(videosAsked(), 1u);
        EXPECT_EQ(eventCount(c.event), 1u);
        const int coins = profile()->getCoins();
        const size_t logs = reports()->rewardLogs().size();
        // Run by hand while there is still no finished video: the dialog must stay open and go on
        // waiting.
        view->GetMoreCoinsCallback(1.f);
        frames(5);
        EXPECT_TRUE(isOpen(view));
        finishVideo();
        // The second report comes after the reward was given and must neither pay nor call back
        // again.
        finishVideo();
        frames(5);
        EXPECT_FALSE(isOpen(view));
        EXPECT_EQ(calls, 1);
        // Coins are a fixed 100. The other kind is checked through its log: exactly one new entry,
        // under the same text as its event.
        if (c.kind == ombraTodayReward::KIND_COINS) {
            EXPECT_EQ(profile()->getCoins(), coins + 100);
            EXPECT_TRUE(profile()->getcheckFirstAfterSigned());
        } else {
            EXPECT_TRUE(profile()->getcheckGateNo());
            ASSERT_EQ(reports()->rewardLogs().size(), logs + 1);
            const auto& log = reports()->rewardLogs().back();
            // Only the first character is compared; the rest of the reward type is left open here.
            EXPECT_EQ(log.rewardType.substr(0, 1), "0");
            EXPECT_EQ(log.reqType, "解锁第7关后主动式视频奖励弹出");
        }
    }
    // Closed without a video, it was still counted as shown.
    const int shown = profile()->getShowTodayRewardCount();
    // A null callback is accepted, as nothing waits for this dialog to end.
    auto* view = open(new ombraTodayReward(ombraTodayReward::KIND_COINS, nullptr));
    view->vortButtonPressed(ombraTodayReward::BUTTON_CLOSE);
    EXPECT_EQ(profile()->getShowTodayRewardCount(), shown + 1);
}

}  // namespace
}  // namespace editiontest
