// The daily sign-in: the holder of the server's state, the calendar's grid
// and day rewards, its sign request's replies, and signing in day after day
// against the in-process game server.
#include <gtest/gtest.h>

#include <cmath>

#include "commonscreens/LogInDialog.h"
#include "engine/Sprite.h"
#include "progress/SinglePlayerData.h"
#include "publisher/OmbraRewardReplies.h"
#include "publisherscreens/Ombrasigned.h"
#include "tests/publisherscreens/EditionFixture.h"
#include "wardrobe/Catalogue.h"
#include "wardrobe/ItemType.h"

namespace editiontest {
namespace {

// Builds the server's reply as text: count is the number of days signed, and a flag of 1 means
// today can still be signed. So stateText(3, 1) is three days signed with today open, and
// stateText(3, 0) is three days with today among them.
std::string stateText(int count, int flag, int total = 30) {
    return "{\"code\":1000,\"data\":{\"signFlag\":" + std::to_string(flag) + ",\"count\":" + std::to_string(count) +
           ",\"total\":" + std::to_string(total) + ",\"isLookedVideo\":0}}";
}

class SignInTest : public EditionTest {
protected:
    // The holder is a singleton that outlives a calendar, so its start flag is put into a known
    // state before each test.
    void SetUp() override {
        EditionTest::SetUp();
        profile()->setGuideState(false);
        OmbrasignedMsg::GetInstance()->setNoFristSignedStart(false);
    }
    // A calendar on a menu, drawn from the text.
    Ombrasigned* openCalendar(const std::string& text) {
        // The extra reference in held keeps the calendar readable after it has closed and left the
        // menu, which some tests check.
        OmbraMainMenu* menu = openMenu();
        auto* calendar = new Ombrasigned(text);
        menu->addChildScreen(calendar);
        held.emplace_back(calendar);
        return calendar;
    }
    // Counts gems of the lowest level only. The reward checks use colour 0 for red, 1 for green
    // and 2 for blue.
    static int gems(int colour) {
        Gem gem;
        gem.colour = colour;
        gem.level = 0;
        return campaign()->getAmountOfGems(gem);
    }
};

TEST_F(SignInTest, TheHolderKeepsTheLastGoodStateAndFollowsItsSignFlag) {
    // kept says whether the body replaces the stored text; the last two fields are the flags
    // expected afterwards.
    struct Case {
        std::string body;
        long status;
        bool kept;
        bool canSign;
        bool showAtStart;
    };
    // Only a reply with status 200 and code 1000 is kept. An array as data is kept too, but
    // carries no sign flag, so the flags stay at their initial true. The refused replies also
    // leave them true, even where the body says signFlag 0.
    const Case cases[] = {
        {stateText(3, 1), 200, true, true, true},
        {stateText(3, 0), 200, true, false, false},
        {"{\"code\":1000,\"data\":[]}", 200, true, true, true},
        {"{\"code\":1022,\"data\":{\"signFlag\":0}}", 200, false, true, true},
        {"{broken", 200, false, true, true},
        {stateText(3, 0), 500, false, true, true},
    };
    for (const Case& c : cases) {
        // A new holder for each case, so the flags start from their defaults and not from SetUp or
        // from the case before.
        OmbrasignedMsg::destroyInstance();
        OmbrasignedMsg* holder = OmbrasignedMsg::GetInstance();
        const engine::HttpResponse r = reply(c.body, c.status);
        // The callback is fed a built response directly, so no request is involved.
        holder->ResSignDataCallBack(&r);
        // Comparing the equality with kept checks both directions: a good body must be stored and
        // a refused one must not be.
        EXPECT_EQ(holder->getSignedMsg() == c.body, c.kept) << c.body;
        EXPECT_EQ(holder->isupdateSigned(), c.kept) << c.body;
        EXPECT_EQ(holder->getCanSignToday(), c.canSign) << c.body;
        EXPECT_EQ(holder->isNoFristSignedStart(), c.showAtStart) << c.body;
        EXPECT_FALSE(holder->isRequestInFlight());
    }
}

TEST_F(SignInTest, TheStartupSyncFillsTheHolderAndWaitsForItsReply) {
    OmbrasignedMsg* holder = OmbrasignedMsg::GetInstance();
    holder->sendSignData();
    holder->sendSignData();  // on its way already: not sent again
    // The sync finds the sign request already under way and waits for that reply before its
    // pending count reaches 0.
    reports()->RegainServerData();
    ASSERT_TRUE(runFramesUntil([] { return reports()->mSyncPending == 0; }));
    settle();
    // Two calls and a sync together lead to a single request.
    EXPECT_EQ(requestsTo(OmbrasignedMsg::PATH).size(), 1u);
    EXPECT_TRUE(rewardreplies::isUsableSignText(holder->getSignedMsg()));
    EXPECT_TRUE(holder->getCanSignToday());
    // A sign-in state asked for outside a sync counts for no sync.
    holder->sendSignData();
    settle();
    // The count was 0 before this extra request, so a reply wrongly counted for a sync would push
    // it below zero.
    EXPECT_EQ(reports()->mSyncPending, 0);
}

TEST_F(SignInTest, TheGridShowsTheDaysSignedAndToday) {
    // Three days signed and today is the third: days 1 and 2 are grey with a tick, day 3 is green
    // with a tick, and day 4 onwards has no mark.
    Ombrasigned* calendar = openCalendar(stateText(3, 0, 30));
    // The list of day cells is static, so it describes the calendar opened last. Opening the
    // second calendar below changes what it holds.
    const auto& days = Ombrasigned::m_OmbrasignedDataManager;
    ASSERT_EQ(days.size(), 30u);
    for (size_t i = 0; i < days.size(); ++i) {
        const int day = static_cast<int>(i) + 1;
        EXPECT_EQ(days[i].grey->isVisible(), day < 3) << day;
        EXPECT_EQ(days[i].green->isVisible(), day == 3) << day;
        EXPECT_EQ(days[i].tick->isVisible(), day <= 3) << day;
    }
    // Seven days a row, five rows: days 29 and 30 on the fifth, 0.48 of the
    // calendar below the first.
    const float height = calendar->getCalendarPicture()->getContentSize().height;
    // Index 28 is 4 x 7, the first column of the fifth row. Four row steps of 0.12 of the
    // calendar's height make 0.48.
    EXPECT_NEAR((days[0].pink->getPositionY() - days[28].pink->getPositionY()) / height, 0.48f, 0.002f);
    EXPECT_NEAR(days[29].pink->getPositionY(), days[28].pink->getPositionY(), 0.01f);
    // Day 8 starts the second row, so it shares its column with day 1.
    EXPECT_NEAR(days[7].pink->getPositionX(), days[0].pink->getPositionX(), 0.01f);
    // Milestone days show their plates; plain days do not.
    EXPECT_TRUE(days[1].countPlate->isVisible());
    EXPECT_FALSE(days[4].countPlate->isVisible());
    // With a sign flag of 0 there is nothing left to sign today, so the button is hidden.
    EXPECT_FALSE(calendar->getSignButton()->isVisible());

    // Nothing signed yet and a month of 31 days: one more cell, no marks, and the button offered.
    Ombrasigned* fresh = openCalendar(stateText(0, 1, 31));
    ASSERT_EQ(Ombrasigned::m_OmbrasignedDataManager.size(), 31u);
    for (const auto& d : Ombrasigned::m_OmbrasignedDataManager)
        EXPECT_FALSE(d.grey->isVisible() || d.green->isVisible() || d.tick->isVisible());
    EXPECT_TRUE(fresh->getSignButton()->isVisible());
}

TEST_F(SignInTest, AStateThatCannotDrawACalendarClosesItBeforeItShows) {
    // Each text lacks the data object a calendar is built from, and each gets its own menu.
    for (const std::string& text : {std::string(), std::string("{\"code\":1000}"), std::string("[1,2]")}) {
        OmbraMainMenu* menu = openMenu();
        auto* calendar = new Ombrasigned(text);
        // Holds the calendar across its removal from the menu, so its parent can still be read
        // afterwards.
        engine::RefPtr<Ombrasigned> hold(calendar);
        menu->addChildScreen(calendar);
        frames(2);
        EXPECT_NE(menu->getChildScreen(), calendar) << text;
        EXPECT_EQ(calendar->getParent(), nullptr) << text;
    }
}

TEST_F(SignInTest, TheDayRewards) {
    // The numbers are the changes expected from one reward, not totals. upload is the item list
    // expected to be sent; left empty, no upload may happen.
    struct Case {
        int day;
        std::function<void()> setUp;
        int coins, goldBars, redGems, greenGems, blueGems, lives;
        std::string upload;
    };
    // Item days have two rows. On day 3, bomb 37 still locked is granted and uploaded; already
    // owned, it is replaced by 150 coins. Day 7 decides by hat 16, but its upload names item 12 of
    // type 5, the costume's body.
    const Case cases[] = {
        {5, nullptr, 100, 0, 0, 0, 0, 0, ""},
        {2, nullptr, 0, 0, 2, 0, 0, 0, ""},
        {3, [] { ITEMS::setItemLocked(ITEMTYPE_BOMBS, 37, true); }, 0, 0, 0, 0, 0, 0, "[{\"type\":6,\"id\":37}]"},
        {3, [] { ITEMS::setItemLocked(ITEMTYPE_BOMBS, 37, false); }, 150, 0, 0, 0, 0, 0, ""},
        {7, [] { ITEMS::setItemLocked(ITEMTYPE_HATS, 16, true); }, 0, 0, 0, 0, 0, 0, "[{\"type\":5,\"id\":12}]"},
        {7, [] { ITEMS::setItemLocked(ITEMTYPE_HATS, 16, false); }, 0, 100, 0, 0, 0, 0, ""},
        {10, nullptr, 0, 0, 0, 0, 0, 3, ""},
        {14, nullptr, 0, 200, 0, 0, 0, 0, ""},
        {17, nullptr, 0, 0, 0, 3, 0, 0, ""},
        {21, nullptr, 0, 300, 0, 0, 0, 0, ""},
        {24, nullptr, 0, 0, 0, 0, 3, 0, ""},
        {28, [] { ITEMS::setItemLocked(ITEMTYPE_BODIES, 19, true); }, 0, 0, 0, 0, 0, 0, "[{\"type\":5,\"id\":19}]"},
        {28, [] { ITEMS::setItemLocked(ITEMTYPE_BODIES, 19, false); }, 0, 500, 0, 0, 0, 0, ""},
    };
    // One calendar serves all the rows, because getSignedReward is given the day and the
    // calendar's own count of 1 does not matter.
    Ombrasigned* calendar = openCalendar(stateText(1, 1));
    for (const Case& c : cases) {
        if (c.setUp) c.setUp();
        // Balances are read after the row's set-up and before the reward, so rewards of earlier
        // rows do not enter the differences.
        const int coins = profile()->getCoins(), bars = campaign()->getAmountOfGoldBars();
        const int red = gems(0), green = gems(1), blue = gems(2);
        const int lives = campaign()->hasReloadLivesBoughtRemaining();
        const size_t uploads = reports()->decorateUploads().size();
        calendar->getSignedReward(c.day, false);
        EXPECT_EQ(profile()->getCoins() - coins, c.coins) << c.day;
        EXPECT_EQ(campaign()->getAmountOfGoldBars() - bars, c.goldBars) << c.day;
        EXPECT_EQ(gems(0) - red, c.redGems) << c.day;
        EXPECT_EQ(gems(1) - green, c.greenGems) << c.day;
        EXPECT_EQ(gems(2) - blue, c.blueGems) << c.day;
        // A negative reading beforehand counts as zero: -1 before and 3 after is a gain of 3, not
        // 4.
        EXPECT_EQ(campaign()->hasReloadLivesBoughtRemaining() - std::max(lives, 0), c.lives) << c.day;
        if (c.upload.empty()) {
            EXPECT_EQ(reports()->decorateUploads().size(), uploads) << c.day;
        } else {
            // Growth is checked before the last entry is read, so an upload left by an earlier row
            // cannot pass for this one.
            ASSERT_GT(reports()->decorateUploads().size(), uploads) << c.day;
            EXPECT_EQ(reports()->decorateUploads().back(), c.upload) << c.day;
        }
    }
    // The costume days' items are the player's now.
    EXPECT_FALSE(ITEMS::isItemLocked(ITEMTYPE_BODIES, 12));
    EXPECT_FALSE(ITEMS::isItemLocked(ITEMTYPE_ACCESSORIES, 15));
    // A coin day logs its grant once, with the calendar's reasons.
    const auto& logs = reports()->rewardLogs();
    EXPECT_TRUE(std::any_of(logs.begin(), logs.end(), [](const auto& l) {
        return l.rewardType == "金币" && l.rewardCount == 100 && l.reqType == "签到奖励";
    }));
    // The gem's level counts from 0 in the game but from 1 in the log's text, so the level 0 red
    // gem appears as a level 1 ruby.
    EXPECT_TRUE(std::any_of(logs.begin(), logs.end(), [](const auto& l) {
        return l.rewardType == "1级红宝石" && l.rewardCount == 2 && l.reqType == "签到奖励";
    }));
    const auto& items = reports()->itemEvents();
    // This is the day 28 replacement of 500 gold bars, found by its amount.
    EXPECT_TRUE(std::any_of(items.begin(), items.end(), [](const auto& e) {
        return e.logType == 1 && e.itemId == 2 && e.count == 500 && e.reason == "签到奖励金币金条";
    }));
}

TEST_F(SignInTest, TheSignRepliesCodes) {
    // open tells whether the calendar is still on its menu after the reply, and coins what the
    // reply paid.
    struct Case {
        std::string body;
        long status;
        bool open;
        int coins;
    };
    // Success needs status 200, code 1000 and usable data. Code 1000 with a text as data pays
    // nothing, and only code 1022 closes the calendar; code 1023 and a failed request leave it
    // open.
    const Case cases[] = {
        {stateText(5, 0), 200, true, 100},
        {"{\"code\":1000,\"data\":\"x\"}", 200, true, 0},
        {"{\"code\":1023}", 200, true, 0},
        {"{\"code\":1022}", 200, false, 0},
        {"", 404, true, 0},
    };
    for (const Case& c : cases) {
        // The holder is shared by the rows and a successful one clears this flag, so it is set
        // again each time.
        OmbrasignedMsg::GetInstance()->setCanSignToday(true);
        // Starts one day short: four days signed, so a good reply makes it five and pays day 5, a
        // plain day of 100 coins.
        Ombrasigned* calendar = openCalendar(stateText(4, 1));
        const int coins = profile()->getCoins();
        const engine::HttpResponse r = reply(c.body, c.status);
        calendar->ResUpdateSignDataCallBack(&r);
        // A calendar that is closing needs frames to leave its parent.
        frames(2);
        EXPECT_EQ(!calendar->isClosing() && calendar->getParent() != nullptr, c.open) << c.body;
        EXPECT_EQ(profile()->getCoins() - coins, c.coins) << c.body;
        // Whatever the reply, the calendar may leave no loading notice behind.
        EXPECT_EQ(ombraNetLoadingDialog::GetInstance()->getCount(calendar), 0);
        // On success the reply itself becomes the holder's new state, and the open calendar is
        // updated in place: index 4 is day 5.
        if (c.coins) {
            EXPECT_FALSE(OmbrasignedMsg::GetInstance()->getCanSignToday());
            EXPECT_EQ(OmbrasignedMsg::GetInstance()->getSignedMsg(), c.body);
            EXPECT_EQ(calendar->getCount(), 5);
            EXPECT_TRUE(Ombrasigned::m_OmbrasignedDataManager[4].tick->isVisible());
            EXPECT_GE(eventCount("成功签到"), 1u);
        }
    }
}

TEST_F(SignInTest, APlayerSignsInDayAfterDayOnTheServer) {
    const int64_t firstDay = 1767225600 + 3600;  // 1 January 2026, 01:00 UTC
    serverDay(firstDay);
    OmbrasignedMsg* holder = OmbrasignedMsg::GetInstance();
    // One day's visit: fetch the state, open the calendar, sign, then try again. Assertions inside
    // leave only the lambda, not the test.
    auto signToday = [&](int expectedCount) {
        // The state is fetched anew each day, since the server decides by its own clock whether
        // the sign button is offered.
        holder->sendSignData();
        ASSERT_TRUE(framesUntil([&] { return !holder->isRequestInFlight(); }));
        Ombrasigned* calendar = openCalendar(holder->getSignedMsg());
        ASSERT_TRUE(calendar->getSignButton()->isVisible());
        calendar->vortButtonPressed(Ombrasigned::BUTTON_SIGN);
        ASSERT_TRUE(framesUntil([&] { return calendar->getCount() == expectedCount; }));
        EXPECT_FALSE(calendar->getSignButton()->isVisible());
        // A second press the same day is refused by the server and pays nothing.
        const int coins = profile()->getCoins();
        // Called directly because the button is hidden by now; this way the request still reaches
        // the server and its refusal is tested.
        calendar->sendUpdateSignData();
        settle();
        frames(2);
        EXPECT_EQ(profile()->getCoins(), coins);
    };
    const int coins = profile()->getCoins();
    signToday(1);
    EXPECT_EQ(profile()->getCoins(), coins + 100);
    // One day is 86400 seconds. The server now accepts a second signing, whose reward is two red
    // gems instead of coins.
    serverDay(firstDay + 86400);
    signToday(2);
    EXPECT_EQ(gems(0), 2);
    // Without a network the sign button only shows the notice.
    sdk->answer(GooglePlayServiceAndroid::HOST_CLASS, "isNetworkAvailable", false);
    Ombrasigned* calendar = openCalendar(stateText(2, 1));
    // Earlier signings used the same path, so the check below compares with this count and not
    // with zero.
    const size_t sentBefore = requestsTo(Ombrasigned::SIGN_PATH).size();
    calendar->vortButtonPressed(Ombrasigned::BUTTON_SIGN);
    // The notice is looked for at once, before any frames run; settling afterwards gives a stray
    // request the time to appear.
    EXPECT_NE(dynamic_cast<LogInDialog*>(calendar->getChildScreen()), nullptr);
    settle();
    EXPECT_EQ(requestsTo(Ombrasigned::SIGN_PATH).size(), sentBefore);
}

}  // namespace
}  // namespace editiontest
