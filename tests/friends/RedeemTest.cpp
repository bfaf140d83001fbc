// Redeem codes: the request's sign and body, the reply check, the grants of
// a verified reply, and the dialog against the in-process redeem service.
#include <gtest/gtest.h>

#include "engine/Md5.h"
#include "publisher/OmbraRedeem.h"
#include "publisherscreens/ExchangeResultDialog.h"
#include "tests/friends/FriendsFixture.h"

namespace friendstest {
namespace {

// The replies built here are signed with this salt, and RedeemTest puts the same one in the
// settings; the two must match for a reply to verify.
constexpr const char* kSalt = "test-redeem-salt";

// The sign is the MD5 of the code followed by the salt. errno and data are not part of it, so a
// case can vary them and still carry a matching sign. data is pasted in as it stands and must be
// JSON itself.
std::string signedReply(int err, const std::string& code, const std::string& data, const std::string& salt = kSalt) {
    return "{\"errno\":" + std::to_string(err) + ",\"code\":\"" + code + "\",\"sign\":\"" +
           engine::md5Hex(code + salt) + "\",\"data\":" + data + "}";
}

// The sign joins key, code, account id and salt in that order with no separators. It is made from
// the code as typed, while the body carries the code percent-encoded: "A&cdkey=B" is signed as it
// is but sent as A%26cdkey%3DB, so it cannot add a field of its own.
TEST(RedeemRequest, SignAndBody) {
    EXPECT_EQ(ombraredeem::requestSign("1234567890", "ABC", "10001", "salt"),
              engine::md5Hex("1234567890ABC10001salt"));
    EXPECT_EQ(ombraredeem::requestBody("1234567890", "A&cdkey=B", "10001", "salt"),
              "ombra_key=1234567890&cdkey=A%26cdkey%3DB&ombra_uid=10001&sign=" +
                  engine::md5Hex("1234567890A&cdkey=B10001salt"));
}

// The refused cases differ from a good reply in errno, salt or the type of a member, such as a
// numeric code or a count given as text. An empty list still verifies: the reply is good but
// grants nothing.
TEST(RedeemReply, OnlyAVerifiedReplyGrants) {
    struct Case {
        std::string reply;
        bool verified;
    } cases[] = {
        {signedReply(0, "1", R"([{"name":"Gold","count":100}])"), true},
        {signedReply(0, "1", "[]"), true},
        {signedReply(1, "1", R"([{"name":"Gold","count":100}])"), false},
        {signedReply(0, "1", R"([{"name":"Gold","count":100}])", "other salt"), false},
        {signedReply(0, "1", R"({"name":"Gold","count":100})"), false},
        {R"({"errno":0,"code":1,"sign":"x","data":[]})", false},
        {R"({"errno":0,"code":"1","sign":7,"data":[]})", false},
        {signedReply(0, "1", R"([{"name":5,"count":1}])"), false},
        {signedReply(0, "1", R"([{"name":"Gold","count":"1"}])"), false},
        {R"({"errno":"0","code":"1","data":[]})", false},
        {"not json", false},
    };
    for (const Case& c : cases) EXPECT_EQ(ombraredeem::verifiedGrants(c.reply, kSalt).has_value(), c.verified) << c.reply;
    // Entries with the same name are added up, 2 and 3 to 5, so a caller finds one sum for each
    // name.
    const auto sums =
        ombraredeem::verifiedGrants(signedReply(0, "1", R"([{"name":"Red","count":2},{"name":"Red","count":3}])"), kSalt);
    ASSERT_TRUE(sums);
    EXPECT_EQ(sums->at("Red"), 5);
}

// The placeholder is passed in because it is the text the input field shows before typing, which
// depends on the language.
TEST(RedeemCode, EmptyAndPlaceholderCodesAreNotSent) {
    for (const char* code : {"", "   ", "Redeem code"}) EXPECT_FALSE(ombraredeem::isSendableCode(code, "Redeem code"));
    EXPECT_TRUE(ombraredeem::isSendableCode("ARENA100", "Redeem code"));
}

class RedeemTest : public FriendsTest {
protected:
    void SetUp() override {
        FriendsTest::SetUp();
        // Set after the fixture's own set-up, so that replies from signedReply match the salt held
        // in the settings.
        PublisherSettings::get().override(PublisherSettings::REDEEM_SALT, kSalt);
    }
    // The grants and reports of a reply.
    ombraredeem::GrantResult grant(const std::string& data) {
        auto sums = ombraredeem::verifiedGrants(signedReply(0, "1", data), kSalt);
        EXPECT_TRUE(sums);
        // If the reply does not verify, the failure is recorded above and an empty result
        // returned, so the unset sums are not read.
        return sums ? ombraredeem::grant(*sums) : ombraredeem::GrantResult{};
    }
};

TEST_F(RedeemTest, GrantsAreAppliedAndReportedOnce) {
    // The amounts are taken before the grant and compared as differences, so the test does not
    // depend on what the profile starts with.
    const int gold = campaign()->getAmountOfGoldBars(), coins = profile()->getCoins();
    const auto r = grant(R"([{"name":"Gold","count":100},{"name":"Diamonds","count":500}])");
    EXPECT_TRUE(r.anything);
    EXPECT_EQ(campaign()->getAmountOfGoldBars(), gold + 100);
    EXPECT_EQ(profile()->getCoins(), coins + 500);
    EXPECT_EQ(r.text, Localization::getStrReplaceInt("RedeemGold", "%d", 100) +
                          Localization::getStrReplaceInt("RedeemCoin", "%d", 500) + "\n");
    // This has to stop the test if it fails, since the next line reads the last entry but one.
    // Gold is reported before the coins.
    ASSERT_GE(reports()->rewardLogs().size(), 2u);
    EXPECT_EQ(reports()->rewardLogs()[reports()->rewardLogs().size() - 2].rewardType, "金条");
    EXPECT_EQ(reports()->rewardLogs().back().reqType, "兑换码");

    Gem red;
    red.colour = 0;
    red.level = 1;
    const int reds = campaign()->getAmountOfGems(red);
    const size_t gemReports = reports()->diamondReports().size();
    // Both Red entries are summed before granting, so there is one gem report and not two. Its
    // count is the number now owned, the old amount plus 5, not the number added.
    grant(R"([{"name":"Red","count":2},{"name":"Red","count":3}])");
    EXPECT_EQ(campaign()->getAmountOfGems(red), reds + 5);
    ASSERT_EQ(reports()->diamondReports().size(), gemReports + 1);
    EXPECT_EQ(reports()->diamondReports().back()[0].count, reds + 5);

    // White beside an unknown name sets anything yet leaves the text empty, so an empty text does
    // not mean that nothing was granted. A count of 0 leaves anything unset.
    const auto white = grant(R"([{"name":"White","count":1},{"name":"Nothing","count":9}])");
    EXPECT_TRUE(white.anything);
    EXPECT_TRUE(white.text.empty());
    EXPECT_FALSE(grant(R"([{"name":"Gold","count":0}])").anything);
}

TEST_F(RedeemTest, TheDialogExchangesASeededCodeOnceAndRefusesEmptyCodes) {
    // Requests to the old server are cancelled before it goes away. The new one is needed because
    // the redeem codes are part of the options it is built with.
    engine::HttpClient::getInstance()->cancelAll();
    server.reset();
    gameserver::ServerOptions options;
    options.config = testConfig();
    options.config.redeemCodes["777001"] = {{"Gold", 40}, {"Blue", 2}};
    server = std::make_unique<gameserver::GameServer>(options);
    std::string error;
    ASSERT_TRUE(server->start(&error)) << error;
    // The new server has its own address and an empty player table. The publisher must be pointed
    // at it, and useAccount must run after the swap because it writes the player into whichever
    // server is current.
    pointPublisherAt(server->baseUrl());
    PublisherSettings::get().override(PublisherSettings::REDEEM_SALT, kSalt);
    useAccount("10001", "Ann");

    auto* dialog = open(new RedeemDialog());
    dialog->vortButtonPressed_OverrideThis(RedeemDialog::BUTTON_INPUT);
    // An empty answer from the host leaves the placeholder as the code, which the exchange button
    // then refuses to send.
    typeIntoHost("");
    EXPECT_EQ(dialog->getCode(), Localization::getStr("redeembutton"));
    dialog->vortButtonPressed_OverrideThis(RedeemDialog::BUTTON_EXCHANGE);
    frames(2);
    EXPECT_EQ(engine::HttpClient::getInstance()->pendingCount(), 0u);  // the placeholder is not sent

    dialog->vortButtonPressed_OverrideThis(RedeemDialog::BUTTON_INPUT);
    typeIntoHost("777001");
    const int gold = campaign()->getAmountOfGoldBars();
    dialog->vortButtonPressed_OverrideThis(RedeemDialog::BUTTON_EXCHANGE);
    dialog->vortButtonPressed_OverrideThis(RedeemDialog::BUTTON_EXCHANGE);  // one request at a time
    // Read before another frame runs, so the first request cannot have been answered yet and a
    // second one would show as 2.
    EXPECT_EQ(engine::HttpClient::getInstance()->pendingCount(), 1u);
    ASSERT_TRUE(framesUntil([&] { return deepestAs<ExchangeResultDialog>() != nullptr; }));
    EXPECT_EQ(deepestAs<ExchangeResultDialog>()->getKind(), 1);
    EXPECT_EQ(campaign()->getAmountOfGoldBars(), gold + 40);
    // The pop-up must be gone before the next exchange, or the wait below would find this old one
    // at once and check the wrong kind.
    deepestAs<ExchangeResultDialog>()->vortButtonPressed(ExchangeResultDialog::BUTTON_OK);
    frames(2);

    // The service refuses a second use: the failure pop-up, nothing granted.
    dialog->vortButtonPressed_OverrideThis(RedeemDialog::BUTTON_EXCHANGE);
    // The code was not typed again: the dialog still holds 777001 from the first exchange.
    ASSERT_TRUE(framesUntil([&] { return deepestAs<ExchangeResultDialog>() != nullptr; }));
    EXPECT_EQ(deepestAs<ExchangeResultDialog>()->getKind(), 0);
    EXPECT_EQ(campaign()->getAmountOfGoldBars(), gold + 40);
    // Both attempts are logged, but only the accepted one leaves a row in redeemed.
    EXPECT_EQ(server->service().query("SELECT * FROM redeemed").size(), 1u);
    EXPECT_EQ(server->service().query("SELECT * FROM logs WHERE kind = 'redeem'").size(), 2u);
}

// Replies are handed straight to the dialog without a request. An empty one with status 0 leaves
// the dialog as the deepest screen, while a reply that did arrive but carries errno 1 opens the
// result pop-up.
TEST_F(RedeemTest, AFailedTransferShowsNothing) {
    auto* dialog = open(new RedeemDialog());
    dialog->onHttpRequestCompleted(reply("", 0));
    frames(1);
    EXPECT_EQ(VortScene::getChildmostScreen(), dialog);
    dialog->onHttpRequestCompleted(reply(signedReply(1, "1", "[]")));
    frames(1);
    EXPECT_TRUE(deepestAs<ExchangeResultDialog>());
}

}  // namespace
}  // namespace friendstest
