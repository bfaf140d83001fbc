// How replies are checked and what each one writes: the envelope, the
// same-device check, the sync downloads' edge cases and the costume mirror.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "tests/publisher/PublisherFixture.h"
#include "wardrobe/Catalogue.h"
#include "wardrobe/OmbraActivityData.h"

namespace {

using namespace publishertest;

// Hands made-up server replies straight to the reporting interface's callbacks and then reads what
// they wrote to the profile, the campaign store, the stored settings and the log. Because the
// callbacks are called directly, these checks need no round trip to the local server. Values
// written by one step stay for the next within a test, so the order of the calls matters, and the
// fixture drops the singletons between tests. The later tests go the other way and check the JSON
// texts the interface builds for uploads, and which picture names it accepts.
class Replies : public PublisherTest {};

TEST_F(Replies, OnlyCode1000WithTheExpectedDataIsApplied) {
    struct Case {
        const char* name;
        engine::HttpResponse reply;
        bool applied;
        // Null means that the case expects no particular log text; only the coins are checked
        // then.
        const char* log;
    };
    // Only the error text is filled in here; the other members keep their defaults, unlike the
    // cases built with reply().
    engine::HttpResponse transport;
    transport.errorBuffer = "Connection refused";
    // The status 500 case reuses this valid body, so the status alone must be what stops it from
    // being applied.
    const std::string good = R"({"code":1000,"data":{"gold":7}})";
    const std::vector<Case> cases = {
        {"transport failure", transport, false, "error buffer: Connection refused"},
        {"status 500", reply(good, 500), false, "error _code: 500"},
        {"not JSON", reply("<html>"), false, "Assert failed: Parsing to document failed"},
        {"not an object", reply("[1]"), false, nullptr},
        {"no code", reply(R"({"data":{"gold":7}})"), false, nullptr},
        {"another code", reply(R"({"code":1001,"data":{"gold":7}})"), false, nullptr},
        {"code as text", reply(R"({"code":"1000","data":{"gold":7}})"), false, nullptr},
        {"data of the other kind", reply(R"({"code":1000,"data":[{"gold":7}]})"), false, nullptr},
        {"no data", reply(R"({"code":1000})"), false, nullptr},
        {"good", reply(good), true, "ResPlayerCurrencyInfoCallBack==="},
    };
    for (const Case& c : cases) {
        // Coins start at 3 before each case, since an applied reply leaves 7 behind. 3 afterwards
        // means refused and 7 means applied.
        profile()->setProperty(0, 3, false);
        engine::LogCapture log;
        reports()->ResPlayerCurrencyInfoCallBack(&c.reply);
        EXPECT_EQ(profile()->getCoins(), c.applied ? 7 : 3) << c.name;
        if (c.log) {
            EXPECT_TRUE(log.contains(c.log)) << c.name;
        }
    }
    // The last case of the table was applied and left 7 coins, so the start value is set again
    // before the null reply.
    profile()->setProperty(0, 3, false);
    reports()->ResPlayerCurrencyInfoCallBack(nullptr);  // no reply at all
    EXPECT_EQ(profile()->getCoins(), 3);
}

TEST_F(Replies, AnotherDeviceOpensOneRepeatLoginDialog) {
    int dialogs = 0;
    // The hook refers to a local variable of this test; the fixture's TearDown puts empty hooks in
    // its place, so later tests do not call it.
    publisherHooks().showRepeatLoginDialog = [&dialogs] { ++dialogs; };
    const engine::HttpResponse other = reply(R"({"code":1000,"data":{"isSamePhone":0}})");
    const engine::HttpResponse same = reply(R"({"code":1000,"data":{"isSamePhone":1}})");
    const engine::HttpResponse silent = reply(R"({"code":1000,"data":{}})");
    reports()->ResgetCheckIsSamePhoneCallBack(&other);
    // The dialog of the first reply has not been reported closed yet, so this second failure must
    // leave the count at 1.
    reports()->ResgetCheckIsSamePhoneCallBack(&other);
    EXPECT_EQ(dialogs, 1) << "a burst of failed checks stacks no dialogs";
    EXPECT_FALSE(profile()->getAutomaticLanding());
    reports()->ResgetCheckIsSamePhoneCallBack(&same);
    EXPECT_TRUE(profile()->getAutomaticLanding());
    // Automatic landing is true at this point, so an absent isSamePhone that was read as 0 would
    // show up as false.
    reports()->ResgetCheckIsSamePhoneCallBack(&silent);
    EXPECT_TRUE(profile()->getAutomaticLanding()) << "no answer changes nothing";
    // Reporting the close is what makes room for a new dialog: the next failed check raises the
    // count from 1 to 2.
    reports()->repeatLoginDialogClosed();
    reports()->ResgetCheckIsSamePhoneCallBack(&other);
    EXPECT_EQ(dialogs, 2);
}

TEST_F(Replies, DownloadsApplyWhatIsThereAndSkipTheRest) {
    // Statistics without "killCount": the others are stored, kills kept.
    profile()->setProperty(22, 5, false);
    // winBattleCount is deliberately a text, and killCount is missing. Each member is judged on
    // its own, so neither stops the members after them from being stored.
    const auto battle = reply(R"({"code":1000,"data":{"battleCount":9,"score":410,"winBattleCount":"2",)"
                              R"("singlecompletionlevel":21,"aitask":3}})");
    reports()->ResPlayerBattleInfoCallBack(&battle);
    EXPECT_EQ(profile()->getProperty(3), 9);
    EXPECT_EQ(profile()->getProperty(5), 410);
    EXPECT_EQ(profile()->getProperty(22), 5);
    // Only the value 2 from the text is ruled out, so the test does not depend on what property 16
    // holds in a fresh profile.
    EXPECT_NE(profile()->getProperty(16), 2) << "a text where a number belongs is skipped";
    EXPECT_EQ(campaign()->getAmountOfLevelsCompleted(), 21);
    // The member aitask ends up as the completed levels of quest 1, the same pairing the battle
    // statistics upload uses.
    EXPECT_EQ(campaign()->getAmountOfQuestLevelsCompleted(1), 3);

    // A removed gem's slot: colour 5, level -1 (sent as 1000), closed; a
    // slot that does not exist is skipped.
    store()->setBoolForKey("playerslot2", true);
    // Three elements: a valid slot 2, an index 9 without a slot, and one with no index at all. The
    // last two must be passed over without harming slot 2.
    const auto formation = reply(R"({"code":1000,"data":[{"index":2,"status":0,"equipType":5,"level":1000},)"
                                 R"({"index":9,"status":1,"equipType":1,"level":2},{"status":1}]})");
    reports()->ResgetFormationInfoCallBack(&formation);
    EXPECT_EQ(store()->getIntegerForKey("geme_2_gem"), 5);
    EXPECT_EQ(store()->getIntegerForKey("geme_2_lvl"), -1);
    // The default given here is true, so false can only come from a stored value. The slot was
    // also set to open beforehand, so the reply must have closed it.
    EXPECT_FALSE(store()->getBoolForKey("playerslot2", true));
    EXPECT_FALSE(store()->hasKey("geme_9_gem"));

    // Gem counts by [level][colour]; objects without "count" are skipped.
    const auto gems = reply(R"({"code":1000,"data":[[{"count":4},{}],[{},{},{"count":2}]]})");
    reports()->ResgetDiamondBagInfoCallBack(&gems);
    EXPECT_EQ(campaign()->getAmountOfGems(Gem{0, 0}), 4);
    // Gem takes the colour first and the level second, the reverse of the array's nesting. The
    // count 2 sits at data[1][2], which is level 1 and colour 2, hence Gem{2, 1}.
    EXPECT_EQ(campaign()->getAmountOfGems(Gem{2, 1}), 2);

    // Campaign rewards: every element with "campaignkey".
    const auto rewards = reply(R"({"code":1000,"data":[{"campaignkey":3,"campaignvalue":0},{"campaignvalue":1}]})");
    reports()->ResgetPlayerOtherInfoCallBack(&rewards);
    EXPECT_TRUE(campaign()->campaignRewardAcquired(3, 0));

    // Currencies: gold bars and reload lives go to their stored keys.
    const auto currency = reply(R"({"code":1000,"data":{"diamond":88,"resurgence_card_num":2,"gold":-5}})");
    // A known balance of 10 is needed to tell a refused -5 from one that was stored or set to
    // zero.
    profile()->setProperty(0, 10, false);
    reports()->ResPlayerCurrencyInfoCallBack(&currency);
    EXPECT_EQ(store()->getIntegerForKey("itkl18af"), 88);
    EXPECT_EQ(store()->getIntegerForKey("ohiwiohgpwj2"), 2);
    // The refusal concerns gold alone: diamond and resurgence_card_num from the same reply were
    // stored all the same.
    EXPECT_EQ(profile()->getCoins(), 10) << "negative coins are refused";
}

// The date is stored with either flag, while the play count of 3 survives flag 0 and falls to 0
// with flag 1.
TEST_F(Replies, TheVideoStatusResetsTheDayOnlyOnANewDay) {
    profile()->setcheckVideoShopPlayCount(3);
    const auto sameDay = reply(R"({"code":1000,"data":{"flag":0,"sdate":"20240101"}})");
    reports()->RescheckVideoStatusCallBack(&sameDay);
    EXPECT_EQ(profile()->getcheckVideoTime(), "20240101");
    EXPECT_EQ(profile()->getcheckVideoShopPlayCount(), 3);
    const auto newDay = reply(R"({"code":1000,"data":{"flag":1,"sdate":"20240102"}})");
    reports()->RescheckVideoStatusCallBack(&newDay);
    EXPECT_EQ(profile()->getcheckVideoTime(), "20240102");
    EXPECT_EQ(profile()->getcheckVideoShopPlayCount(), 0);
}

TEST_F(Replies, SmallDownloads) {
    const auto name = reply(R"({"code":1000,"data":{"flag":1}})");
    reports()->getcheckPlayerNickNameCallBack(&name);
    // The fixture sets this flag to true before each test, so false here comes from the reply.
    EXPECT_FALSE(OmbraTools::m_bisChangeName);
    const auto ad = reply(R"({"code":1000,"data":{"flag":0}})");
    reports()->ResgetAdStatusCallBack(&ad);
    EXPECT_EQ(profile()->getcheckGemsVideoPlayCount(), 0);
    const auto version = reply(R"({"code":1000,"data":{"version":"1.9.0"}})");
    reports()->ResgetAppVersionStatusCallBack(&version);
    EXPECT_EQ(profile()->getLastAppVersion(), "1.9.0");
    // A friend request waits when "data" is an array, even an empty one;
    // "code" is not read.
    const auto requests = reply(R"({"data":[]})");
    reports()->ResgetFriendRequestCallBack(&requests);
    EXPECT_TRUE(profile()->getHaveFriendRequest());
    // The kind of "data" decides: an object in place of the array takes back the waiting request
    // that the previous reply announced.
    const auto none = reply(R"({"code":1000,"data":{}})");
    reports()->ResgetFriendRequestCallBack(&none);
    EXPECT_FALSE(profile()->getHaveFriendRequest());
}

TEST_F(Replies, GemCountUploadsAreCountedInAnalytics) {
    // x counts levels from 0 and y picks the colour, so x 4 and y 2 is reported as a level 5
    // sapphire. y 3 has no colour and gives an empty event, and the element without x and y counts
    // as 0 and 0, a level 1 ruby.
    const auto counts = reply(R"({"code":1000,"data":[{"x":0,"y":0,"count":3},{"x":4,"y":2,"count":1},)"
                              R"({"x":1,"y":3,"count":9},{"count":2}]})");
    reports()->ResgupLoadDiamondInfoCallBack(&counts);
    // Only the last four events are compared, one for each element in the order of the reply.
    // Fewer than four recorded events would put the start of this range before the list.
    const std::vector<std::string> events(bridge()->events().end() - 4, bridge()->events().end());
    EXPECT_EQ(events, (std::vector<std::string>{"玩家拥有1级红宝石3个", "玩家拥有5级蓝宝石1个\u201D", "",
                                                "玩家拥有1级红宝石2个"}));
}

TEST_F(Replies, TheSwitcherSetsOnlyTheLiteralTrue) {
    const auto on = reply(R"({"Redeemcode":true,"LPVideo":1,"smhy":true})");
    // Both switches start on, so that "switched off by a wrong kind" and "kept because absent"
    // give different results.
    profile()->setLPVideoSwitch(true);
    profile()->setInterstitialSwitch(true);
    reports()->ResSwitchServerDataCallBack(&on);
    EXPECT_TRUE(profile()->getRedeemcodeSwitch());
    EXPECT_FALSE(profile()->getLPVideoSwitch()) << "the number 1 switches off";
    EXPECT_TRUE(profile()->getInterstitialSwitch()) << "absent: kept";
    EXPECT_TRUE(profile()->getSmhySwitch());

    // A "collect" lacking a set id fills nothing and ends before "smhy".
    const auto broken = reply(
        R"({"Redeemcode":false,"collect":{"Activitiesid":"a1","shardiconname":"s.png","shardicon":"u",)"
        R"("seticonname":"t.png","seticon":"u","gameiconname":"g.png","gameicon":"u","coin":1,"gold":0,)"
        R"("Activitiestext":"x","ActivitiesIntroduction":"y","costume":[{"settype":1}]},"smhy":false})");
    // Redeemcode is handled before "collect" and does change to false. The reply's smhy is false
    // as well, so the true checked below is still the one set by the first reply.
    reports()->ResSwitchServerDataCallBack(&broken);
    EXPECT_FALSE(profile()->getRedeemcodeSwitch());
    EXPECT_TRUE(profile()->getSmhySwitch());
    EXPECT_FALSE(profile()->getActivityData()->mActivityPresent);
}

TEST_F(Replies, TheRedeemOpenCheckSetsItsSwitchOnlyWhenItAnswers) {
    profile()->setRedeemcodeSwitch(true);
    // This answer has no code and data envelope; isOpen stands at the top level and is read from
    // there.
    const auto closed = reply(R"({"errno":0,"errmsg":"ok","isOpen":0})");
    reports()->ResSwitchRedeemcodeCallBack(&closed);
    EXPECT_FALSE(profile()->getRedeemcodeSwitch());
    const auto silent = reply(R"({"errno":3,"errmsg":"later"})");
    reports()->ResSwitchRedeemcodeCallBack(&silent);
    EXPECT_FALSE(profile()->getRedeemcodeSwitch()) << "no isOpen: kept";
    const auto open = reply(R"({"errno":0,"isOpen":1})");
    reports()->ResSwitchRedeemcodeCallBack(&open);
    EXPECT_TRUE(profile()->getRedeemcodeSwitch());
    // The closing brace is missing, so the text does not parse. The switch was turned on just
    // before, which makes an unwanted change to off visible.
    const auto broken = reply(R"({"isOpen":"yes")");
    reports()->ResSwitchRedeemcodeCallBack(&broken);
    EXPECT_TRUE(profile()->getRedeemcodeSwitch()) << "an unreadable answer changes nothing";
}

TEST_F(Replies, WornCostumeColoursAndUnlocks) {
    // Only the darkness of the hair: the colour is white with that darkness.
    HEADS::setHairColor(engine::Color3B(10, 20, 30), 0.2f);
    // Member 73 is the darkness and 70 to 72 are the colour parts, as in the upload. With the
    // parts absent the old 10, 20, 30 is not kept but replaced by 255 for each.
    const auto darkOnly = reply(R"({"code":1000,"data":{"73":0.75}})");
    reports()->getActiveCostumeCallBack(&darkOnly);
    EXPECT_EQ(HEADS::getOriginalHairColor(), engine::Color3B(255, 255, 255));
    EXPECT_FLOAT_EQ(HEADS::getHairColorDarknessValueFromZeroToOne(), 0.75f);
    // No hair member: unchanged; a taunt is worn although never uploaded.
    const auto taunt = reply(R"({"code":1000,"data":{"1":2}})");
    reports()->getActiveCostumeCallBack(&taunt);
    EXPECT_EQ(HEADS::getOriginalHairColor(), engine::Color3B(255, 255, 255));
    EXPECT_EQ(TAUNTS::getActiveTaunt(), 2);

    // A bag member of another kind ends the unlocking; what came before stays.
    ASSERT_TRUE(HEADS::isHairLocked(7));
    ASSERT_TRUE(HATS::isHatLocked(9));
    // Member "3" is a list and unlocks hair 7. Member "0" holds a number where a list belongs, and
    // the unlocking ends there.
    const auto bag = reply(R"({"code":1000,"data":{"decorateBag":{"3":[7],"0":5,"5":[3]}}})");
    reports()->getAllDecorateCallBack(&bag);
    EXPECT_FALSE(HEADS::isHairLocked(7));
    EXPECT_TRUE(HATS::isHatLocked(9));
}

// The upload has a fixed set of types, whatever is worn: 5 single items, 4 entries for the hair
// colour, 3 for types 80 to 82 and 12 for types 800 to 823.
TEST_F(Replies, TheWornCostumeGoesUpAsTwentyFourEntries) {
    HATS::setActiveHat(3, true);
    HEADS::setHairColor(engine::Color3B(10, 20, 30), 0.333f);
    const std::string json = OmbraReportingInterface::activeCostumeJson();
    rapidjson::Document doc;
    doc.Parse(json.c_str());
    // RapidJSON's GetArray requires an array, so the test must stop here if the text is anything
    // else.
    ASSERT_TRUE(doc.IsArray());
    std::vector<int> types;
    for (const auto& e : doc.GetArray()) types.push_back(e["type"].GetInt());
    // Type 1, the taunt, is missing from this list although a download can set it.
    EXPECT_EQ(types, (std::vector<int>{0, 3, 4, 5, 6, 70, 71, 72, 73, 80, 81, 82, 800, 801, 802, 803, 810, 811, 812,
                                       813, 820, 821, 822, 823}));
    // A search from the end that may only match at position 0 is a test for the beginning of the
    // text.
    EXPECT_EQ(json.rfind(R"([{"type":0,"id":3},)", 0), 0u);
    // The darkness is written with two decimals, so 0.333 goes up as 0.33. The text is searched
    // because the parsed document would not show how the number was written.
    EXPECT_NE(json.find(R"({"type":70,"id":10},{"type":71,"id":20},{"type":72,"id":30},{"type":73,"id":0.33})"),
              std::string::npos);
    // The campaign rewards go up as an empty list when none was taken.
    EXPECT_EQ(OmbraReportingInterface::campaignRewardsJson(), "[]");
    campaign()->setCampaignRewardAcquired(1, 1, true);
    EXPECT_EQ(OmbraReportingInterface::campaignRewardsJson(), R"([{"campaignkey":1,"campaignvalue":1}])");
}

TEST_F(Replies, AServerPictureNameMustBeAPlainFileName) {
    // Refused are the empty name, names made of dots, both kinds of slash and blanks. The accepted
    // names below show that letters, digits, dots, hyphens and underscores pass.
    for (const char* bad : {"", ".", "..", "../x.png", "a/b.png", "/etc/passwd", "a b.png", "x\\y"})
        EXPECT_FALSE(OmbraReportingInterface::isPlainFileName(bad)) << bad;
    for (const char* good : {"a1shard.png", "Set_Icon-2.jpg"}) EXPECT_TRUE(OmbraReportingInterface::isPlainFileName(good));
    // The third argument is the reply's tag, which carries the file name for a picture download.
    // Status and body are fine, so the name is the only reason not to write the file.
    engine::HttpResponse picture = reply("bytes", 200, "../escape.png");
    reports()->onOperationDownloadComplete(&picture);
    // The path leads one directory above the writable one, which is where the file would land if
    // the name were simply appended.
    EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(engine::FileUtils::getInstance()->getWritablePath() +
                                                              "../escape.png"));
}

}  // namespace
