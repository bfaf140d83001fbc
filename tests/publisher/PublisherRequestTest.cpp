// What the game server receives: the exact bodies and signatures of the
// requests, their escaping, and the same-device check beside them.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/Clock.h"
#include "engine/Md5.h"
#include "publisher/PublisherForm.h"
#include "tests/publisher/PublisherFixture.h"

namespace {

using namespace publishertest;

// Sends requests through the reporting interface to the fixture's local server and compares what
// arrived there with texts spelled out in full. Expected bodies are put together from the common
// parameters, the request's own ones and a signature computed over the unescaped values. Requests
// travel while frames run, so a test waits for an arrival before it reads a body, and waits for
// all pending requests before it reads the server's logs or counters. The first two tests need no
// server and check the escaping and the masking of log texts alone.
const std::string kCommonHead = "channel=qx007&gameid=ombra091002&systemtype=android&systemversion=10.1";
// The common parameters are split here because signed names are in alphabetical order: uploaddata,
// for one, belongs between systemversion and version. ombraid is the exception and always closes
// the signed text.
const std::string kCommonTail = "version=2.0.1&ombraid=player-1";

// The signed text and the body are separate arguments because values are signed raw but sent
// escaped. The key is added to the signed text only, so the body carries nothing of it but the MD5
// hash.
std::string signedBody(const std::string& signText, const std::string& body) {
    return body + "&secretkey=" + engine::md5Hex(signText + "&" + kKey);
}

TEST(PublisherText, EscapingAndItsInverse) {
    struct Case {
        std::string raw, escaped;
    };
    // Letters, digits, '.' and '/' stay as they are, while '-' and '_' are escaped too. Other
    // characters are escaped byte by byte with capital hex digits, so one Chinese character
    // becomes three groups.
    const std::vector<Case> cases = {
        {"", ""},
        {"a.Z/9", "a.Z/9"},
        {"a b-c_d", "a%20b%2Dc%5Fd"},
        {"\xE4\xB8\xAD", "%E4%B8%AD"},  // one character of three UTF-8 bytes
        {"a&b=c%", "a%26b%3Dc%25"},
    };
    // Each pair is checked in both directions, so the inverse must give back exactly the raw text.
    for (const Case& c : cases) {
        EXPECT_EQ(OmbraReportingInterface::escapeURL(c.raw), c.escaped) << c.raw;
        EXPECT_EQ(deescapeURL(c.escaped), c.raw) << c.escaped;
    }
    // A '%' without two digits after it is copied.
    EXPECT_EQ(deescapeURL("50%"), "50%");
    // Two characters do follow here, but they are not hex digits, so the text is left alone.
    EXPECT_EQ(deescapeURL("%zz"), "%zz");

    EXPECT_EQ(dec2hexChar(0), '0');
    EXPECT_EQ(dec2hexChar(9), '9');
    EXPECT_EQ(dec2hexChar(10), 'A');
    EXPECT_EQ(dec2hexChar(15), 'F');
    // Values outside 0 to 15 give the null character instead of a digit.
    EXPECT_EQ(dec2hexChar(16), '\0');
    EXPECT_EQ(dec2hexChar(-1), '\0');
    EXPECT_EQ(hexChar2dec('7'), 7);
    EXPECT_EQ(hexChar2dec('b'), 11);
    // Both cases are read, although escaping itself writes only capitals.
    EXPECT_EQ(hexChar2dec('B'), 11);
    // -1 marks a character that is no hex digit; 0 could not, being the value of '0'.
    EXPECT_EQ(hexChar2dec('g'), -1);
}

TEST(PublisherText, LogsMaskIdsAndSignatures) {
    const std::string body = "channel=qx007&ombraid=player-1&nickname=%E4%B8%AD&secretkey=abcdef";
    // Ids and signatures keep their first two characters, so that log lines can still be told
    // apart, while a nickname is masked entirely.
    EXPECT_EQ(publisherform::masked(body), "channel=qx007&ombraid=pl***&nickname=***&secretkey=ab***");
    EXPECT_EQ(publisherform::masked("http://h/p?ombra_key=1234567890&ver=1"), "http://h/p?ombra_key=12***&ver=1");
    // Masking works on JSON as well. A masked number turns into a quoted text, 123 into "12***",
    // and members such as n stay readable.
    EXPECT_EQ(publisherform::masked(R"({"uid":"u-42","token":"secret","n":1,"ombraid":123})"),
              R"({"uid":"u-***","token":"se***","n":1,"ombraid":"12***"})");
}

class Requests : public PublisherTest {};

TEST_F(Requests, CommonParametersAloneAndWithUploadData) {
    reports()->sendgetFormationInfo();
    const std::string common = kCommonHead + "&" + kCommonTail;
    EXPECT_EQ(bodyOf("api/getFormationInfo.php"), signedBody(common, common));

    reports()->senduploadPlayerCurrencyInfo(R"([{"gold":5}])");
    // The same string serves as signed text and as body: uploaddata is sent as raw JSON, without
    // the escaping that free texts get.
    const std::string withData = kCommonHead + R"(&uploaddata=[{"gold":5}]&)" + kCommonTail;
    EXPECT_EQ(bodyOf("api/uploadPlayerCurrencyInfo.php"), signedBody(withData, withData));
}

TEST_F(Requests, LogTextsAreSignedRawAndSentEscaped) {
    // The texts hold a blank, '&' and '=' on purpose. Unescaped, they would split the body into
    // wrong parameters.
    reports()->sendupLoadRewardLog("金币 a&b", 3, 0, "商店=x");
    const std::string sign = "channel=qx007&gameid=ombra091002&reqType=商店=x&rewardCode=0&rewardCount=3&"
                             "rewardType=金币 a&b&systemtype=android&systemversion=10.1&" + kCommonTail;
    const std::string body = "channel=qx007&gameid=ombra091002&reqType=%E5%95%86%E5%BA%97%3Dx&rewardCode=0&"
                             "rewardCount=3&rewardType=%E9%87%91%E5%B8%81%20a%26b&systemtype=android&"
                             "systemversion=10.1&" + kCommonTail;
    EXPECT_EQ(bodyOf("api/upLoadRewardLog.php"), signedBody(sign, body));
    // The server reads back the texts the game reported.
    ASSERT_TRUE(settle());
    // The log is read only after settling, since the arrival of a request does not yet mean that
    // it has been answered.
    const auto rows = logs("reward");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text("name"), "金币 a&b");
    EXPECT_EQ(rows[0].text("reason"), "商店=x");
    EXPECT_EQ(rows[0].integer("amount"), 3);
}

TEST_F(Requests, BattleStatisticsCarryTheQuestLevelsUnsigned) {
    // Pairs of property index and value. All values in this test differ, so two statistics swapped
    // in the body would be noticed.
    const std::pair<int, int> stats[] = {{3, 40}, {14, 2}, {13, 9}, {15, 1}, {22, 17}, {20, 4}, {21, 11}, {16, 12}};
    for (const auto& [index, value] : stats) profile()->setProperty(index, value, false);
    profile()->setProperty(5, 700, false);
    campaign()->setAmountOfLevelsCompleted(33);
    campaign()->setAmountOfQuestLevelsCompleted(1, 6);
    campaign()->setAmountOfQuestLevelsCompleted(2, 8);
    reports()->sendupdatePlayerBattleInfo(0);
    // aitask and middleages are absent from the signed text but present in the body, where they
    // take their alphabetical places. They carry the completed levels of quests 1 and 2, here 6
    // and 8.
    const std::string sign = "battlecount=40&channel=qx007&collectedcurses=2&collecteditems=9&gameid=ombra091002&"
                             "infectedplayers=1&killcount=17&killself=4&losebattlecount=11&score=700&"
                             "singlecompletionlevel=33&systemtype=android&systemversion=10.1&version=2.0.1&"
                             "winbattlecount=12&ombraid=player-1";
    const std::string body = "aitask=6&battlecount=40&channel=qx007&collectedcurses=2&collecteditems=9&"
                             "gameid=ombra091002&infectedplayers=1&killcount=17&killself=4&losebattlecount=11&"
                             "middleages=8&score=700&singlecompletionlevel=33&systemtype=android&"
                             "systemversion=10.1&version=2.0.1&winbattlecount=12&ombraid=player-1";
    EXPECT_EQ(bodyOf("api/updatePlayerBattleInfo.php"), signedBody(sign, body));
}

TEST_F(Requests, ABattleEndsUnderTheIdOfItsStart) {
    // The fake clock counts milliseconds while a battle id is in seconds, so this start time gives
    // the id 1700000000.
    engine::Clock::setFake(1700000000000LL);
    reports()->sendupLoadBattleLog("训练 a", 1, 0, -1);  // an end before any start
    reports()->sendupLoadBattleLog("训练 a", 0, -1, 12);
    engine::Clock::setFake(1700000090000LL);
    // The clock has moved on by 90 seconds, yet this end must still carry 1700000000; an id taken
    // from the current time would be 1700000090.
    reports()->sendupLoadBattleLog("训练 a", 1, 1, 12);
    ASSERT_TRUE(runFramesUntil([&] { return requestsTo("api/upLoadBattleLog.php").size() == 3; }));
    ASSERT_TRUE(settle());
    // battleId and battleType are sent in front of the body but are not signed. This is the end
    // without a start, so its id is 0.
    const std::string sign = "channel=qx007&gameid=ombra091002&gateId=-1&systemtype=android&systemversion=10.1&"
                             "type=1&version=2.0.1&win=0&ombraid=player-1";
    std::vector<std::string> bodies;
    for (const auto& r : requestsTo("api/upLoadBattleLog.php")) bodies.push_back(r.body);
    EXPECT_NE(std::find(bodies.begin(), bodies.end(),
                        signedBody(sign, "battleId=0&battleType=%E8%AE%AD%E7%BB%83%20a&" + sign)),
              bodies.end());
    // The requests travel side by side; what they carry is what counts.
    std::multiset<std::string> ids;
    // A multiset ignores the order of arrival but still counts duplicates, so a battle logged
    // twice would fail the comparison.
    for (const auto& row : logs("battle")) ids.insert(row.text("detail") + " " + row.text("reason"));
    EXPECT_EQ(ids, (std::multiset<std::string>{"battleId=0 type=1", "battleId=1700000000 type=0",
                                               "battleId=1700000000 type=1"}));
}

TEST_F(Requests, EveryServerRequestBringsOneSameDeviceCheck) {
    // The check of the login-info path says it is a login; any other path,
    // also one that only starts like it, does not.
    getServerBaseUrl("api/getPlayerLoginInfo.php");
    const std::string body = bodyOf("api/checkIsSamePhone.php");
    const std::string sign = "channel=qx007&deviceid=device-1&gameid=ombra091002&islogin=1&systemtype=android&"
                             "systemversion=10.1&version=2.0.1&ombraid=player-1";
    // The body appends deviceid and islogin after the common parameters, while the signed text has
    // them in alphabetical order. The hyphen of device-1 is escaped only in the body.
    EXPECT_EQ(body, signedBody(sign, kCommonHead + "&" + kCommonTail + "&deviceid=device%2D1&islogin=1"));
    // The first check must be finished before the next address is asked for, because a check still
    // on its way would keep the second one from being sent.
    ASSERT_TRUE(settle());
    getServerBaseUrl("api/getPlayerLoginInfo.php2");
    ASSERT_TRUE(runFramesUntil([&] { return requestsTo("api/checkIsSamePhone.php").size() == 2; }));
    EXPECT_NE(requestsTo("api/checkIsSamePhone.php")[1].body.find("&islogin=0&"), std::string::npos);
    ASSERT_TRUE(settle());

    // A burst of requests is checked once while its check is on its way.
    for (int i = 0; i < 5; ++i) reports()->sendgetFormationInfo();
    ASSERT_TRUE(settle());
    // Two checks from above plus a single one for all five requests make 3, while the five
    // requests themselves all arrive.
    EXPECT_EQ(requestsTo("api/checkIsSamePhone.php").size(), 3u);
    EXPECT_EQ(requestsTo("api/getFormationInfo.php").size(), 5u);

    // A check dropped unanswered does not hold back the next one.
    getServerBaseUrl("api/a.php");
    // This drops the check for a.php before it is answered. If the mark for a check on its way
    // stayed set, b.php would send none and the count would remain 3.
    engine::HttpClient::getInstance()->cancelAll();
    getServerBaseUrl("api/b.php");
    ASSERT_TRUE(settle());
    EXPECT_EQ(requestsTo("api/checkIsSamePhone.php").size(), 4u);
}

TEST_F(Requests, TheBaseAddressFollowsTheTestFlag) {
    // The fixture points every address at the same server, so the test server needs one of its own
    // here for the choice to be visible.
    PublisherSettings::get().override(PublisherSettings::GAME_SERVER_TEST, "http://test.invalid:1/");
    EXPECT_EQ(serverBaseUrlWithoutCheck("api/x.php"), server->baseUrl() + "api/x.php");
    PlayerData::isTest = true;
    EXPECT_EQ(serverBaseUrlWithoutCheck("api/x.php"), "http://test.invalid:1/api/x.php");
    // The flag belongs to the class, not to the profile instance, and must be put back: the next
    // step needs the default address again.
    PlayerData::isTest = false;
    // No address set: no URL, and the request fails like an unreachable one.
    PublisherSettings::get().override(PublisherSettings::GAME_SERVER_DEFAULT, "");
    // The result must be empty and not the bare path, which would look like an address.
    EXPECT_EQ(serverBaseUrlWithoutCheck("api/x.php"), "");
}

TEST_F(Requests, TypedAndServerTextIsEscapedInTheBody) {
    // A typed friend id cannot add parameters of its own.
    reports()->sendsearchFriends("x&ombraid=other");
    const std::string search = bodyOf("api/searchFriends.php");
    EXPECT_NE(search.find("&searchid=x%26ombraid%3Dother&"), std::string::npos);
    // The signed text keeps the typed '&' and '=' as they are, so it seems to hold ombraid twice.
    // Only the body has to keep the value in one piece.
    const std::string sign = "channel=qx007&gameid=ombra091002&searchid=x&ombraid=other&systemtype=android&"
                             "systemversion=10.1&" + kCommonTail;
    EXPECT_NE(search.find("&secretkey=" + engine::md5Hex(sign + "&" + kKey)), std::string::npos);
    // The server's own day stamp goes back escaped too.
    profile()->setcheckVideoTime("2024 01&02");
    reports()->sendcheckVideoStatus();
    EXPECT_NE(bodyOf("api/checkVideoStatus.php").find("&sdate=2024%2001%2602&"), std::string::npos);
    ASSERT_TRUE(settle());
    EXPECT_EQ(server->service().requestsRejected(), 0u) << "the server checks the raw values";
}

TEST_F(Requests, DataPlatformEventsSignTheirBareValues) {
    // Events carry seconds, so this becomes eventTime 1700000000. userLevel is taken from property
    // 5 and gameLevel from the completed campaign levels.
    engine::Clock::setFake(1700000000000LL);
    profile()->setProperty(5, 250, false);
    campaign()->setAmountOfLevelsCompleted(7);
    reports()->sendgameevent_item(1, 2, 200, "登录 赠送");
    const std::string item = bodyOf("dataplatform/gameevent_item");
    EXPECT_EQ(item.substr(0, item.find("&sign=")),
              "eventTime=1700000000&gameId=ombra091002&serverId=server_1&accountId=player-1&accountType=0&"
              "userLevel=250&gameLevel=7&gameArea=0&channel=qx007&platform=android&version=2.0.1&country=CN&"
              "bundleId=com.ombra.sapper&imei=000000000000000&androidId=10000000000002&logType=1&"
              "getOrUsedType=%E7%99%BB%E5%BD%95%20%E8%B5%A0%E9%80%81&itemId=2&itemCount=200");
    // Six is the length of "&sign=". The item event signs just time, game id and account id,
    // joined without a separator and followed by the salt.
    EXPECT_EQ(item.substr(item.find("&sign=") + 6), engine::md5Hex(std::string("1700000000ombra091002player-1") + kSalt));

    reports()->sendgameevent_link(60);
    const std::string link = bodyOf("dataplatform/gameevent_link");
    // The link event signs each value with a \x01 after it, so the empty sessionid leaves two in a
    // row at the end. The literals are split because a hex escape takes in every hex digit that
    // follows: "\x01" directly before "2" or "android" would be read as another character.
    const std::string linkSign = "1700000000\x01ombra091002\x01player-1\x01" "0\x01server_1\x01qx007\x01"
                                 "android\x01" "2.0.1\x01" "CN\x01" "com.ombra.sapper\x01" "000000000000000\x01"
                                 "10000000000002\x01" "1\x01" "60\x01\x01";
    EXPECT_EQ(link.substr(link.find("&sign=") + 6), engine::md5Hex(linkSign + kSalt));
    EXPECT_NE(link.find("&is_long=1&valid_time=60&sessionid=&sign="), std::string::npos);

    // A logout before any login repeats the login's zeros with its own time.
    reports()->sendgameevent_login(1, 0, 0, 0);
    const std::string logout = bodyOf("dataplatform/gameevent_login");
    EXPECT_EQ(logout.rfind("loginType=1&logTime=0&", 0), 0u);
    // idfa and idfv repeat the values that the item event sends as imei and androidId. Only
    // loginTypeTime has the current time; logTime and lastLoginTime stay 0.
    EXPECT_NE(logout.find("&idfa=000000000000000&idfv=10000000000002&loginTypeTime=1700000000&is_back=0&"
                          "lastLoginTime=0&sign="),
              std::string::npos);
    ASSERT_TRUE(settle());
    EXPECT_EQ(server->service().requestsRejected(), 0u) << "the server recomputes every event's sign";
    // The item event is also found in the server's log, exactly once.
    EXPECT_EQ(logs("gameevent_item").size(), 1u);
}

}  // namespace
