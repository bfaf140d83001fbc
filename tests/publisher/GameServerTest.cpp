// The local game server's own rules, request by request (no HTTP): the
// signature and envelope, accounts, the daily sign-in, friends, the data
// platform and the redeem service.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include "GameServer.h"
#include "GameService.h"
#include "engine/Md5.h"
#include "publisher/PublisherForm.h"
#include "tests/publisher/PublisherFixture.h"

namespace {

using gameserver::GameService;
using gameserver::ServiceReply;
using publishertest::kKey;

// The test framework builds a new fixture for each test, and with it a new service on an in-memory
// database, so no test sees another's accounts. Within a test the state builds up from call to
// call, and many of the expected codes depend on that order.
class GameServerRules : public ::testing::Test {
protected:
    GameService service{publishertest::testConfig(), ":memory:"};
    int64_t now = 1704067200;  // 2024-01-01 00:00 UTC

    void SetUp() override {
        // The clock reads `now` whenever the service asks for the time, so a test moves the date
        // by changing that member between two calls.
        service.setClock([this] { return now; });
    }

    // A signed request of `player` with the common parameters and `own`.
    ServiceReply call(const std::string& path, const std::string& player, const std::vector<FormField>& own = {},
                      const std::string& key = kKey) {
        const std::vector<FormField> common = {{"channel", "qx007"},     {"gameid", "ombra091002"},
                                               {"systemtype", "android"}, {"systemversion", "10.1"},
                                               {"version", "2.0.1"},      {"ombraid", player, true}};
        // The common and the own parameters are joined before signing, so the signature covers
        // both. Adding a field after this point would make the service refuse the request.
        std::vector<FormField> fields = publisherform::merge(common, own);
        // Values here include JSON text and names with spaces, such as "Ann B". Unescaped,
        // characters like & or = in a value would be read as the form's own separators.
        for (FormField& f : fields) f.escape = true;
        return service.handle({"POST", path, "", publisherform::sign(fields, key).body});
    }
    static rapidjson::Document json(const ServiceReply& reply) {
        rapidjson::Document doc;
        doc.Parse(reply.body.c_str());
        return doc;
    }
    // A reply that is no JSON object, or has no code, gives -1. A broken reply then shows up as a
    // failed comparison instead of stopping the test program.
    static int code(const ServiceReply& reply) {
        const rapidjson::Document doc = json(reply);
        return doc.IsObject() && doc.HasMember("code") ? doc["code"].GetInt() : -1;
    }
    // Unlike code(), this checks nothing: the reply must have a data object with an integer of
    // that name. Use it where such a reply is certain.
    static int dataInt(const ServiceReply& reply, const char* name) {
        const rapidjson::Document doc = json(reply);
        return doc["data"][name].GetInt();
    }
};

TEST_F(GameServerRules, OnlySignedRequestsOfAnAccountAreServed) {
    EXPECT_EQ(code(call("api/getFormationInfo.php", "p1")), 1000);
    // A signature made with another key and a body with no signature at all get the same answer,
    // 1003. An account left empty in a correctly signed request gets 1002.
    EXPECT_EQ(code(call("api/getFormationInfo.php", "p1", {}, "another-key-of-17")), 1003);
    EXPECT_EQ(code(call("api/getFormationInfo.php", "")), 1002);
    const std::string unsignedBody = "channel=qx007&ombraid=p1";
    EXPECT_EQ(code(service.handle({"POST", "api/getFormationInfo.php", "", unsignedBody})), 1003);
    // A parameter named twice (a value that smuggled in its own) is refused.
    const SignedForm form = publisherform::sign({{"searchid", "x"}, {"ombraid", "p2"}, {"ombraid", "p1"}}, kKey);
    // The form is signed with the right key, so 1002 comes from the repeated ombraid and not from
    // the signature. Otherwise it would be unclear which of the two players is asking.
    EXPECT_EQ(code(service.handle({"POST", "api/searchFriends.php", "", form.body})), 1002);
    EXPECT_EQ(service.handle({"POST", "api/nothing.php", "", ""}).status, 404);
    EXPECT_EQ(service.handle({"GET", "api/getFormationInfo.php", "", ""}).status, 404);
    // The four are the wrong key, the empty account, the unsigned body and the repeated parameter.
    // The two 404 replies, for an unknown path and for GET on a POST path, are not counted.
    EXPECT_EQ(service.requestsRejected(), 4u);
}

TEST_F(GameServerRules, ANewAccountDownloadsNothingItNeverUploaded) {
    // The empty shapes differ: battle and currency data are empty objects, the formation is an
    // empty array. A client that reads one as the other would fail on a new account.
    EXPECT_EQ(json(call("api/getPlayerBattleInfo.php", "p1"))["data"].MemberCount(), 0u);
    EXPECT_EQ(json(call("api/getPlayerCurrencyInfo.php", "p1"))["data"].MemberCount(), 0u);
    EXPECT_EQ(json(call("api/getFormationInfo.php", "p1"))["data"].Size(), 0u);
    EXPECT_EQ(call("api/getEquippedDecorateInfo.php", "p1").body, R"({"code":1000,"data":{}})");
    // The upload is an array holding one object, while the download is the plain object. Of its
    // two names "gold" comes back and "hack" does not, so names the service does not know are
    // dropped without refusing the upload.
    call("api/uploadPlayerCurrencyInfo.php", "p1", {{"uploaddata", R"([{"gold":12,"hack":5}])"}});
    EXPECT_EQ(call("api/getPlayerCurrencyInfo.php", "p1").body, R"({"code":1000,"data":{"gold":12}})");
    EXPECT_EQ(code(call("api/uploadPlayerCurrencyInfo.php", "p1", {{"uploaddata", "not json"}})), 1004);
}

TEST_F(GameServerRules, LoginBindingAndTheDevice) {
    // The answer depends on who asks. "logout" is returned when no login is recorded, and also
    // when the asking device is the recorded one; a different device, "B", is told the recorded
    // "A".
    EXPECT_EQ(json(call("api/getPlayerLoginInfo.php", "p1", {{"imei", "A"}}))["data"]["lastLoginImei"].GetString(),
              std::string("logout"));
    call("api/updatePlayerLastLoginInfo.php", "p1", {{"imei", "A"}});
    EXPECT_EQ(json(call("api/getPlayerLoginInfo.php", "p1", {{"imei", "A"}}))["data"]["lastLoginImei"].GetString(),
              std::string("logout"))
        << "the same device may log in again";
    EXPECT_EQ(json(call("api/getPlayerLoginInfo.php", "p1", {{"imei", "B"}}))["data"]["lastLoginImei"].GetString(),
              std::string("A"));
    // Asking also binds: the first call answers false and leaves the account bound, so the
    // identical second call answers true. It cannot be repeated as a harmless query.
    EXPECT_FALSE(json(call("api/isBind.php", "p1", {{"playersource", "3"}}))["data"]["isBind"].GetBool());
    EXPECT_TRUE(json(call("api/isBind.php", "p1", {{"playersource", "3"}}))["data"]["isBind"].GetBool());
    // A login claims the account for its device; another device then fails.
    EXPECT_EQ(dataInt(call("api/checkIsSamePhone.php", "p1", {{"deviceid", "d1"}, {"islogin", "1"}}), "isSamePhone"), 1);
    // With islogin 0 the device is compared but does not take the account over. "d1" still matches
    // after its login, and "d2" gets 0.
    EXPECT_EQ(dataInt(call("api/checkIsSamePhone.php", "p1", {{"deviceid", "d1"}, {"islogin", "0"}}), "isSamePhone"), 1);
    EXPECT_EQ(dataInt(call("api/checkIsSamePhone.php", "p1", {{"deviceid", "d2"}, {"islogin", "0"}}), "isSamePhone"), 0);
    // Player info: none yet (1012), then the upload (1000; again: 1009).
    EXPECT_EQ(code(call("api/checkPlayerInfo.php", "p1", {{"playersource", "3"}})), 1012);
    const std::vector<FormField> info = {{"headicon", "h.png", true, false}, {"isChangeNickname", "0"},
                                         {"nickname", "Ann B"}, {"playersource", "3"}, {"sex", "0"}};
    EXPECT_EQ(code(call("uploadPlayerInfo", "p1", info)), 1000);
    // The short name and the api/ path lead to the same rule, so this second upload meets the data
    // of the first one and is answered 1009 instead of 1000.
    EXPECT_EQ(code(call("api/uploadPlayerInfo.php", "p1", info)), 1009);
    EXPECT_EQ(json(call("checkPlayerInfo", "p1"))["data"]["nickname"].GetString(), std::string("Ann B"));
    // One rename; a name another player has is taken.
    call("uploadPlayerInfo", "p2", {{"headicon", "", true, false}, {"nickname", "Bob"}, {"sex", "1"}});
    EXPECT_EQ(code(call("api/updatePlayerNickName.php", "p1", {{"nickname", "Bob"}})), 2001);
    // The refused name did not use up the single rename: the flag is still 0, so "Cleo" is
    // accepted next. After that success "Dora" is refused with 2002 and the flag reads 1.
    EXPECT_EQ(dataInt(call("api/checkPlayerNickName.php", "p1"), "flag"), 0);
    EXPECT_EQ(code(call("api/updatePlayerNickName.php", "p1", {{"nickname", "Cleo"}})), 1000);
    EXPECT_EQ(code(call("api/updatePlayerNickName.php", "p1", {{"nickname", "Dora"}})), 2002);
    EXPECT_EQ(dataInt(call("api/checkPlayerNickName.php", "p1"), "flag"), 1);
}

TEST_F(GameServerRules, AGuestBecomesAFormalAccountWithItsProgress) {
    call("uploadPlayerInfo", "guest", {{"headicon", "", true, false}, {"nickname", "Gus"}, {"sex", "1"}});
    call("api/uploadPlayerCurrencyInfo.php", "guest", {{"uploaddata", R"([{"gold":300}])"}});
    call("api/upLoadFormationInfo.php", "guest", {{"uploaddata", R"([{"index":2,"status":1,"equipType":1,"level":0}])"}});
    // The progress moves to the formal account, which then counts as bound.
    EXPECT_EQ(code(call("api/guestFormalPlayer.php", "guest", {{"formalid", "formal"}, {"playersource", "3"}})), 1000);
    EXPECT_EQ(dataInt(call("api/getPlayerCurrencyInfo.php", "formal"), "gold"), 300);
    EXPECT_EQ(json(call("checkPlayerInfo", "formal"))["data"]["nickname"].GetString(), std::string("Gus"));
    // A new account answers false the first time it is asked. This first question already gets
    // true, so the binding came from the conversion itself.
    EXPECT_TRUE(json(call("api/isBind.php", "formal", {{"playersource", "3"}}))["data"]["isBind"].GetBool());
    // The gold was moved, not copied: the formal account has the 300 and the guest's data no
    // longer has the field. A copy would let the same progress be handed on again.
    EXPECT_FALSE(json(call("api/getPlayerCurrencyInfo.php", "guest"))["data"].HasMember("gold"));
    // Done once: the guest is formal now.
    EXPECT_EQ(code(call("guestFormalPlayer", "guest", {{"formalid", "formal"}})), 1020);
    // A formal account with progress of its own takes nothing over.
    call("api/uploadPlayerCurrencyInfo.php", "guest2", {{"uploaddata", R"([{"gold":5}])"}});
    // The formal account already holds 300 gold, so the takeover is refused as a whole. Both
    // balances stay as they were, 300 and 5: nothing is added up, overwritten or lost.
    EXPECT_EQ(code(call("guestFormalPlayer", "guest2", {{"formalid", "formal"}})), 1020);
    EXPECT_EQ(dataInt(call("api/getPlayerCurrencyInfo.php", "formal"), "gold"), 300);
    EXPECT_EQ(dataInt(call("api/getPlayerCurrencyInfo.php", "guest2"), "gold"), 5);
}

TEST_F(GameServerRules, OneSignInADayAndTheMonthStartsAgain) {
    // 1 means that today's sign-in is still open. Signing in turns it to 0 and raises the count; a
    // second try on the same day is answered 1023.
    EXPECT_EQ(dataInt(call("api/getSignData.php", "p1"), "signFlag"), 1);
    EXPECT_EQ(dataInt(call("api/updateSignData.php", "p1"), "count"), 1);
    EXPECT_EQ(code(call("api/updateSignData.php", "p1")), 1023);
    EXPECT_EQ(dataInt(call("api/getSignData.php", "p1"), "signFlag"), 0);
    // The total is the number of days in the month: 31 for January, and 29 below because February
    // 2024 is in a leap year.
    EXPECT_EQ(dataInt(call("api/getSignData.php", "p1"), "total"), 31);
    // 86400 seconds are one day, so the clock now reads 2 January 00:00. The sign-in is open again
    // and the count goes on from 1 to 2.
    now += 86400;
    EXPECT_EQ(dataInt(call("api/getSignData.php", "p1"), "signFlag"), 1);
    EXPECT_EQ(dataInt(call("api/updateSignData.php", "p1"), "count"), 2);
    now = 1706745600;  // 2024-02-01
    // The count of 2 belonged to January. It reads 0 as soon as the month changes, before any
    // sign-in, and the first one in February makes it 1.
    EXPECT_EQ(dataInt(call("api/getSignData.php", "p1"), "count"), 0);
    EXPECT_EQ(dataInt(call("api/getSignData.php", "p1"), "total"), 29);
    EXPECT_EQ(dataInt(call("api/updateSignData.php", "p1"), "count"), 1);
    // The free gem: once a day.
    EXPECT_EQ(dataInt(call("api/getAdStatus.php", "p1", {{"adtype", "1"}}), "flag"), 1);
    // Reading the status does not use up the gem; this call does. The flag therefore falls from 1
    // to 0 here and returns to 1 when the clock moves on a day.
    call("updateAdStatus", "p1", {{"adtype", "1"}});
    EXPECT_EQ(dataInt(call("api/getAdStatus.php", "p1", {{"adtype", "1"}}), "flag"), 0);
    now += 86400;
    EXPECT_EQ(dataInt(call("api/getAdStatus.php", "p1", {{"adtype", "1"}}), "flag"), 1);
}

TEST_F(GameServerRules, FriendRequestsAndFriends) {
    // Both players upload their info first, because requests and searches need an account the
    // server knows: the id "nobody" is answered 1015 in either case.
    call("uploadPlayerInfo", "ann", {{"headicon", "", true, false}, {"nickname", "Ann"}, {"sex", "0"}});
    call("uploadPlayerInfo", "bob", {{"headicon", "", true, false}, {"nickname", "Bob"}, {"sex", "1"}});
    EXPECT_EQ(code(call("api/sendFriendRequest.php", "ann", {{"responseid", "ann"}})), 1022);
    EXPECT_EQ(code(call("api/sendFriendRequest.php", "ann", {{"responseid", "nobody"}})), 1015);
    EXPECT_EQ(code(call("api/sendFriendRequest.php", "ann", {{"responseid", "bob"}})), 1000);
    // The first request is still waiting, so the same one again is refused with 1021 and bob's
    // list does not fill with duplicates.
    EXPECT_EQ(code(call("api/sendFriendRequest.php", "ann", {{"responseid", "bob"}})), 1021);
    // With nothing waiting, data is an object; with requests it is an array, as for bob below. A
    // reader has to check the type before it takes an element.
    EXPECT_TRUE(json(call("api/getFriendRequest.php", "ann"))["data"].IsObject()) << "none waits for ann";
    const rapidjson::Document waiting = json(call("api/getFriendRequest.php", "bob"));
    ASSERT_TRUE(waiting["data"].IsArray());
    EXPECT_EQ(waiting["data"][0]["askid"].GetString(), std::string("ann"));
    EXPECT_EQ(code(call("api/dealFriendRequest.php", "bob", {{"askid", "ann"}, {"isall", "0"}, {"istrue", "1"}})), 1000);
    // One acceptance by bob makes the friendship mutual: ann finds Bob in her list, and bob's own
    // list has one entry too.
    EXPECT_EQ(json(call("api/getPlayerFriendList.php", "ann"))["data"][0]["nickname"].GetString(), std::string("Bob"));
    EXPECT_EQ(json(call("api/getPlayerFriendList.php", "bob"))["data"].Size(), 1u);
    const rapidjson::Document found = json(call("api/searchFriends.php", "bob", {{"searchid", "ann"}}));
    EXPECT_EQ(found["data"]["isfriend"].GetInt(), 1);
    EXPECT_EQ(found["data"]["searchIdInfo"]["nickname"].GetString(), std::string("Ann"));
    EXPECT_EQ(code(call("api/searchFriends.php", "bob", {{"searchid", "nobody"}})), 1015);
}

TEST_F(GameServerRules, DataPlatformAndRedeemService) {
    // The signed text is the event time, game id and account id joined without separators,
    // followed by the salt: "1700" + "ombra091002" + "p1". The item fields are not part of it.
    const std::string sign = engine::md5Hex(std::string("1700ombra091002p1") + publishertest::kSalt);
    EXPECT_EQ(service.handle({"POST", "dataplatform/gameevent_item", "",
                              "eventTime=1700&gameId=ombra091002&accountId=p1&itemId=1&itemCount=5&"
                              "getOrUsedType=%E5%95%86&logType=1&sign=" + sign})
                  .body,
              R"({"code":0})");
    // The signature for time 1700 is sent again with time 1701. The signed text no longer matches,
    // so the event is refused with 1003.
    EXPECT_EQ(service.handle({"POST", "dataplatform/gameevent_item", "",
                              "eventTime=1701&gameId=ombra091002&accountId=p1&sign=" + sign})
                  .body,
              R"({"code":1003})");
    const auto rows = service.query("SELECT name, amount FROM logs WHERE kind = 'gameevent_item'");
    // One row, although two events were sent: the refused one left nothing in the log. The
    // assertion also guards the access to rows[0].
    ASSERT_EQ(rows.size(), 1u);
    // The value was sent as %E5%95%86, the UTF-8 bytes of this character, so the log keeps the
    // decoded text and not the escaped form.
    EXPECT_EQ(rows[0].text("name"), "商");

    EXPECT_EQ(service.handle({"GET", "newCdkey/is_open_cdkey.php", "ombra_key=1234567890&channelid=qx013&ver=", ""}).body,
              R"({"errno":0,"errmsg":"","isOpen":0})") << "no codes configured";
    EXPECT_EQ(json(service.handle({"GET", "newCdkey/is_open_cdkey.php", "ombra_key=1&channelid=qx013", ""}))
                  .HasMember("isOpen"),
              false);
    EXPECT_EQ(service.handle({"GET", "api/switcher.php", "version=1&channelid=qx007", ""}).body,
              R"({"Redeemcode":true,"smhy":true})");
}

TEST_F(GameServerRules, RedeemCodesGrantOncePerPlayer) {
    gameserver::ServerConfig config = publishertest::testConfig();
    // The test configuration has no redeem codes, so this test adds one and runs a service of its
    // own instead of the fixture's.
    config.redeemCodes["GIFT"] = {{"Gold", 100}};
    GameService redeem(config, ":memory:");
    auto exchange = [&](const std::string& player) {
        // The order is key, code, player, then the redeem salt. The player is part of the signed
        // text, so a signature made for "p1" does not fit a request for "p2".
        const std::string sign = engine::md5Hex(std::string("1234567890") + "GIFT" + player + config.redeemSalt);
        return json(redeem.handle({"POST", "newCdkey/exchange.php", "",
                                   "ombra_key=1234567890&cdkey=GIFT&ombra_uid=" + player + "&sign=" + sign}));
    };
    const rapidjson::Document first = exchange("p1");
    EXPECT_EQ(first["errno"].GetInt(), 0);
    EXPECT_EQ(first["data"][0]["count"].GetInt(), 100);
    // The reply is signed too, over its own code field and the same salt, which lets the game
    // check that the grant came from the service.
    EXPECT_EQ(first["sign"].GetString(), engine::md5Hex(first["code"].GetString() + config.redeemSalt));
    // The grant is remembered by player and code together: "p1" is refused with 2 the second time,
    // while "p2" can still use the same code.
    EXPECT_EQ(exchange("p1")["errno"].GetInt(), 2);
    EXPECT_EQ(exchange("p2")["errno"].GetInt(), 0);
}

}  // namespace

namespace {

// A server stopped right after it started (the desktop does so when its
// options turn out to be wrong) stops at once, however soon the stop comes.
TEST(GameServerLifetime, AStopRightAfterTheStartEndsTheServer) {
    // Whether the stop overtakes the server's start-up depends on timing, so one round could pass
    // by chance. Fifty rounds, each with a new server, make a hang or a missed stop far more
    // likely to show.
    for (int i = 0; i < 50; ++i) {
        gameserver::ServerOptions options;
        options.config = publishertest::testConfig();
        gameserver::GameServer server(options);
        std::string error;
        ASSERT_TRUE(server.start(&error)) << error;
        server.stop();
        EXPECT_FALSE(server.isRunning());
    }
}

}  // namespace
