// The publisher services the account screens stand on: the local data reset
// in both forms, the host's word check, the worn-costume upload's text, and
// the rules that keep a grant from being undone by a download or by two
// uploads of it passing each other.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/FileUtils.h"
#include "publisher/CChatMgr.h"
#include "publisher/OmbraLocalData.h"
#include "tests/publisher/PublisherFixture.h"
#include "wardrobe/Catalogue.h"
#include "wardrobe/OmbraActivityData.h"

namespace {

using namespace publishertest;

// Runs the account services against a local server, a double of the SDK host and the real
// key-value store, then reads the result back from the profile, the item catalogue, the store's
// keys or the server's table. All of these are shared state, so a test first brings them into a
// state that the expected result differs from. A change of coins starts an upload that is still
// under way when the call returns; settle() waits for it. Whether a snapshot or a check stands
// before or after settle() therefore decides what it proves.
class AccountServices : public PublisherTest {
protected:
    static bool storeFileExists() {
        return std::fopen(store()->getFilePath().c_str(), "r") != nullptr;
    }
};

TEST_F(AccountServices, TheResetLocksWhatTheAccountHadAndEmptiesItsSlots) {
    // Everything is unlocked first, so a lock found afterwards was set by the reset.
    for (int id = 0; id < HATS::getAmountOfHats(); ++id) HATS::setHatLocked(id, false, false);
    for (int id = 0; id < GREETINGS::getAmountOfGreetings(); ++id) GREETINGS::setGreetingLocked(id, false, false);
    for (int id = 0; id < ACCESSORIES::getAmountOfAccessories(); ++id) ACCESSORIES::setAccessoryLocked(id, false, false);
    for (int id = 0; id < TAUNTS::getAmountOfTaunts(); ++id) TAUNTS::setTauntLocked(id, false, false);
    // Locking accessory 1 shows that the reset leaves the first three alone and does not merely
    // unlock them: 0 stays open and 1 stays locked, while 3, opened above, gets locked.
    ACCESSORIES::setAccessoryLocked(1, true, false);  // a kept state of accessories 0 to 2
    for (int slot = 0; slot < 5; ++slot) campaign()->setSlotAvailableState(slot, true);
    campaign()->setCampaignRewardAcquired(3, 0, true);
    profile()->getActivityData()->mActivityId = "ev1";
    profile()->getActivityData()->setcostumemap(1, 2);
    // 0 differs from the 1 that the reset puts back.
    profile()->setcheckGemsVideoPlayCount(0);
    profile()->setProperty(PD::COINS, 555, true);
    // Written out now, so that the file exists beforehand and finding it later means the reset did
    // not remove it.
    ASSERT_TRUE(store()->flush());

    // false resets items and slots but leaves the store's file and the coins alone.
    OmbraTools::PlayerDateClean(false);
    EXPECT_TRUE(storeFileExists());
    EXPECT_EQ(profile()->getCoins(), 555);
    struct LockCase {
        int type, id;
        bool locked;
    };
    // Free items are checked together with locked neighbours, to catch a range that is off by one:
    // hairs 0 and 1 stay open, and greetings 25 and 29 do while 30 is locked.
    const LockCase cases[] = {
        {ITEMTYPE_HATS, 0, false},         {ITEMTYPE_HATS, 60, true},         {ITEMTYPE_HAIRS, 0, false},
        {ITEMTYPE_HAIRS, 1, false},        {ITEMTYPE_HAIRS, 25, true},        {ITEMTYPE_HEADS, 1, true},
        {ITEMTYPE_BODIES, 1, false},       {ITEMTYPE_BODIES, 2, true},        {ITEMTYPE_BOMBS, 0, false},
        {ITEMTYPE_BOMBS, 1, true},         {ITEMTYPE_GREETINGS, 25, false},   {ITEMTYPE_GREETINGS, 29, false},
        {ITEMTYPE_GREETINGS, 2, true},     {ITEMTYPE_GREETINGS, 30, true},    {ITEMTYPE_TAUNTS, 1, false},
        {ITEMTYPE_TAUNTS, 0, true},        {ITEMTYPE_ACCESSORIES, 0, false},  {ITEMTYPE_ACCESSORIES, 1, true},
        {ITEMTYPE_ACCESSORIES, 3, true},
    };
    for (const auto& c : cases) EXPECT_EQ(ITEMS::isItemLocked(c.type, c.id), c.locked) << c.type << "/" << c.id;
    for (int slot = 0; slot < 5; ++slot) {
        EXPECT_EQ(store()->getIntegerForKey("geme_" + std::to_string(slot) + "_gem"), 5);
        EXPECT_EQ(store()->getIntegerForKey("geme_" + std::to_string(slot) + "_lvl"), -1);
        // All five slots were opened above; only the last one, slot 4, remains available.
        EXPECT_EQ(campaign()->getSlotAvailableState(slot), slot == 4) << slot;
    }
    // The default is true, so a key that is merely missing fails here: the reset has to write
    // false.
    for (const char* key : {"riphsj01", "riphsj11", "riphsj02", "riphsj03", "riphsj04", "riphsj05", "riphsj06"})
        EXPECT_FALSE(store()->getBoolForKey(key, true)) << key;
    EXPECT_EQ(profile()->getcheckGemsVideoPlayCount(), 1);
    EXPECT_TRUE(profile()->getActivityData()->mActivityId.empty());
    EXPECT_TRUE(profile()->getActivityData()->mCostumeMap.empty());
    EXPECT_TRUE(profile()->getActivityData()->mExchanged);
}

TEST_F(AccountServices, TheResetWithTheStoreStartsEmptyButKeepsTheUploadsOnTheirWay) {
    profile()->setProperty(PD::COINS, 555, true);
    profile()->setCurrentDate("4_12");
    // Stopped before the coin is added, so that its upload fails and is kept for a later try.
    server->stop();
    profile()->modifyCoins(1, true);  // kept: the server cannot be reached
    ASSERT_TRUE(settle());
    // The starting point for the last check: exactly one upload waits when the reset comes.
    ASSERT_EQ(reports()->pendingUploads().size(), 1u);

    OmbraTools::PlayerDateClean(true);
    // 555 + 1 = 556 is the old account's amount. Only its absence is checked, not what a new
    // account starts with.
    EXPECT_NE(profile()->getCoins(), 556);
    EXPECT_EQ(profile()->getOnlineAccountUserid(), "");
    EXPECT_EQ(profile()->getCurrentDate(), "0");
    // What is left in memory is what the file holds: nothing of the old
    // account comes back with the next start.
    engine::UserDefault::destroyInstance();
    EXPECT_FALSE(store()->hasKey("OnlineAccountUserid"));
    EXPECT_FALSE(store()->hasKey("PD0"));
    EXPECT_EQ(store()->getStringForKey("ZCurrentDate"), "0");
    // The waiting upload is the one thing carried over; clearing it with the rest would lose a
    // change the server has not yet seen.
    EXPECT_TRUE(store()->hasKey(OmbraReportingInterface::PENDING_UPLOADS_KEY));
}

TEST_F(AccountServices, TheWordCheckIsTheHostsAndAnEmptyTextIsNeverAsked) {
    // The host would object to any text now, so a false for the empty one has to be decided before
    // the host is asked.
    sdkAnswers["issensitiveword"] = "true";
    EXPECT_FALSE(CChatMgr::HasStopWords(""));
    EXPECT_EQ(sdk->countCalls(OmbraJniCall::HOST_METHOD), 0u);
    EXPECT_TRUE(CChatMgr::HasStopWords("anything"));
    sdkAnswers["issensitiveword"] = "false";
    EXPECT_FALSE(CChatMgr::HasStopWords("anything"));
    // Two questions for two calls with the same text: the answer is not remembered, which is why
    // the second call sees the changed reply.
    EXPECT_EQ(sdk->countCalls(OmbraJniCall::HOST_METHOD), 2u);
    EXPECT_FALSE(CChatMgr::ReloadWords(false));
    EXPECT_EQ(CChatMgr::getNodeRoot(), nullptr);
}

TEST_F(AccountServices, TheWornCostumeGoesUpAsItsGoldenText) {
    HATS::setActiveHat(3, true);
    HEADS::setActiveHair(2, true);
    HEADS::setActiveHead(4, true);
    BODIES::setActiveBody(1, true);
    BOMBS::setActiveBomb(5);
    // The shade goes up with two decimals, so 0.333 becomes 0.33.
    HEADS::setHairColor(engine::Color3B(10, 20, 30), 0.333f);
    // Accessory n takes the types from 800 + 10 * n: red, green, blue, then the shade. For
    // accessory 1 these are 810 to 813, and its shade of 0 is written as 0.00.
    ACCESSORIES::setAccessoryColor(0, engine::Color3B(255, 0, 128), 0.5f);
    ACCESSORIES::setAccessoryColor(1, engine::Color3B(1, 2, 3), 0.f);
    ACCESSORIES::setAccessoryColor(2, engine::Color3B(7, 8, 9), 1.f);
    // The worn accessories are not set by this test, so their ids are read from the catalogue. The
    // piece starts and ends inside a JSON object; the raw strings around it open the first and
    // close the last.
    const std::string accessories = std::to_string(ACCESSORIES::getActiveAccessory(0)) + "},{\"type\":81,\"id\":" +
                                    std::to_string(ACCESSORIES::getActiveAccessory(1)) + "},{\"type\":82,\"id\":" +
                                    std::to_string(ACCESSORIES::getActiveAccessory(2));
    // Compared as plain text, so the order of the entries and the number format count too.
    EXPECT_EQ(OmbraReportingInterface::activeCostumeJson(),
              R"([{"type":0,"id":3},{"type":3,"id":2},{"type":4,"id":4},{"type":5,"id":1},{"type":6,"id":5},)"
              R"({"type":70,"id":10},{"type":71,"id":20},{"type":72,"id":30},{"type":73,"id":0.33},)"
              R"({"type":80,"id":)" +
                  accessories +
                  R"(},{"type":800,"id":255},{"type":801,"id":0},{"type":802,"id":128},{"type":803,"id":0.50},)"
                  R"({"type":810,"id":1},{"type":811,"id":2},{"type":812,"id":3},{"type":813,"id":0.00},)"
                  R"({"type":820,"id":7},{"type":821,"id":8},{"type":822,"id":9},{"type":823,"id":1.00}])");
}

TEST_F(AccountServices, TheWornCostumeIsAppliedFromItsMembers) {
    // Members are the same type numbers as in the upload. Hair red is 300, of which 300 & 0xFF =
    // 44 remains, and its green and blue are left out on purpose.
    const auto worn = reply(
        R"({"code":1000,"data":{"0":4,"3":2,"70":300,"81":1,"800":10,"801":20,"802":30,"803":0.25}})");
    reports()->getActiveCostumeCallBack(&worn);
    EXPECT_EQ(HATS::getActiveHat(), 4);
    EXPECT_EQ(HEADS::getActiveHair(), 2);
    // A component above 255 keeps its low byte; the absent ones are 255.
    EXPECT_EQ(HEADS::getOriginalHairColor(), engine::Color3B(300 & 0xFF, 255, 255));
    EXPECT_EQ(ACCESSORIES::getOriginalAccessoryColor(0), engine::Color3B(10, 20, 30));
    EXPECT_FLOAT_EQ(ACCESSORIES::getAccessoryColorDarknessValueFromZeroToOne(0), 0.25f);
    // An unlocked item listed again is not written again; nothing is locked.
    ASSERT_FALSE(HATS::isHatLocked(0));
    // Without this the check after the bag would prove nothing, as the key could have been there
    // before.
    ASSERT_FALSE(store()->hasKey("h0"));
    // Hat 0 is already open and hat 9 has to be open afterwards; the empty list has to be accepted
    // as well.
    const auto bag = reply(R"({"code":1000,"data":{"decorateBag":{"0":[0,9],"6":[]}}})");
    reports()->getAllDecorateCallBack(&bag);
    EXPECT_FALSE(store()->hasKey("h0"));
    EXPECT_FALSE(HATS::isHatLocked(9));
}

TEST_F(AccountServices, ADownloadDoesNotPutBackAnAmountFromBeforeAGrant) {
    // The grant goes up; a download leaves while it is on its way.
    profile()->modifyCoins(1000 - profile()->getCoins(), true);
    // The snapshot stands for the moment a download leaves. Here the grant's upload is still
    // pending, so the value is barred both now and after it settles.
    const auto before = reports()->snapshotUploads({"currency:gold"});
    EXPECT_FALSE(reports()->downloadMayOverwrite(before, "currency:gold"));
    ASSERT_TRUE(settle());
    // Settled by now, the download's copy may still predate the grant.
    EXPECT_FALSE(reports()->downloadMayOverwrite(before, "currency:gold"));
    // A download that left after it is the server's word.
    const auto after = reports()->snapshotUploads({"currency:gold"});
    EXPECT_TRUE(reports()->downloadMayOverwrite(after, "currency:gold"));
    profile()->modifyCoins(5, true);
    // A new grant makes the older snapshot stale at once, before its own upload has finished.
    EXPECT_FALSE(reports()->downloadMayOverwrite(after, "currency:gold"));
    ASSERT_TRUE(settle());
}

TEST_F(AccountServices, UploadsOfOneValueReachTheServerInTheirOrder) {
    // Three quick grants: each upload waits for the one before it.
    for (int i = 1; i <= 3; ++i) profile()->modifyCoins(100, true);
    // Read after the third grant, so it is the amount the last upload has to leave on the server.
    const int total = profile()->getCoins();
    ASSERT_TRUE(settle());
    // An upload that waited may start only once the one before it is done, so a second round lets
    // the followers finish.
    ASSERT_TRUE(settle());
    EXPECT_TRUE(reports()->pendingUploads().empty());
    const auto rows = server->service().query(
        "SELECT value FROM numbers WHERE ombraid = ? AND kind = 'currency' AND key = 'gold'", {std::string(kPlayer)});
    ASSERT_EQ(rows.size(), 1u);
    // If an older upload arrived last, the row would hold 100 or 200 less than the total.
    EXPECT_EQ(rows[0].real("value"), total);
    // An upper limit and not an exact count: three grants may need fewer requests, but none may be
    // sent twice.
    EXPECT_LE(requestsTo("api/uploadPlayerCurrencyInfo.php").size(), 3u);
}

}  // namespace
