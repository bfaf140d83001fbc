// The start-up sync against the local server, its count by generation, and
// the uploads kept when the server cannot be reached.
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "tests/publisher/PublisherFixture.h"
#include "wardrobe/Catalogue.h"

namespace {

using namespace publishertest;

class Sync : public PublisherTest {
protected:
    // The same account on a fresh device: nothing stored, nothing in memory.
    void freshDevice() {
        engine::HttpClient::getInstance()->cancelAll();
        OmbraReportingInterface::destroyInstance();
        PlayerData::destroyInstance();
        SinglePlayerData::destroyInstance();
        testsupport::removeStoredSettings();
        profile()->setOnlineAccountUserid(kPlayer);
    }
    bool syncEnds() {
        return runFramesUntil([] { return OmbraReportingInterface::GetInstance()->mSyncPending == 0; });
    }
    double serverNumber(const std::string& kind, const std::string& key) {
        const auto rows = server->service().query(
            "SELECT value FROM numbers WHERE ombraid = ? AND kind = ? AND key = ?", {std::string(kPlayer), kind, key});
        return rows.empty() ? -1 : rows[0].real("value");
    }
};

TEST_F(Sync, ASyncWhoseRequestsAllFailEndsAndChangesNothing) {
    profile()->setProperty(0, 77, true);
    server->stop();
    const auto before = store()->values();
    reports()->RegainServerData();
    EXPECT_EQ(reports()->mSyncTotal, OmbraReportingInterface::kSyncRequests);
    EXPECT_EQ(reports()->mSyncPending, OmbraReportingInterface::kSyncRequests);
    ASSERT_TRUE(syncEnds());
    ASSERT_TRUE(settle());
    EXPECT_EQ(store()->values(), before);
    EXPECT_EQ(profile()->getCoins(), 77);
}

TEST_F(Sync, AfterASyncTheDeviceHoldsTheServersCopy) {
    // One device plays; everything it changes goes up as it happens.
    profile()->modifyCoins(1234 - profile()->getCoins(), true);
    campaign()->setAmountOfGoldBars(56);
    campaign()->setReloadLivesBought(3);
    const int lives = store()->getIntegerForKey("ohiwiohgpwj2");
    const std::pair<int, int> stats[] = {{3, 40}, {5, 655}, {13, 9}, {14, 2}, {15, 1}, {16, 12}, {20, 4}, {21, 11}, {22, 17}};
    for (const auto& [index, value] : stats) profile()->setProperty(index, value, true);
    campaign()->setAmountOfLevelsCompleted(42);
    campaign()->setAmountOfQuestLevelsCompleted(2, 5);
    reports()->sendupdatePlayerBattleInfo(0);
    campaign()->setAmountOfGems(Gem{1, 2}, 4, true);
    campaign()->setSlotAvailableState(2, true);
    campaign()->setCampaignRewardAcquired(2, 0, true);
    reports()->sendupdatePlayerOtherInfo();
    HATS::setActiveHat(5, true);
    reports()->sendActiveCostume();
    ASSERT_TRUE(HATS::isHatLocked(9));
    HATS::setHatLocked(9, false, true);
    reports()->uploadDecorateInfo(R"([{"type":0,"id":9}])");
    ASSERT_TRUE(settle());
    ASSERT_TRUE(reports()->pendingUploads().empty());

    // The same account on a fresh device takes it all back.
    freshDevice();
    ASSERT_EQ(profile()->getCoins(), profile()->getDefaultProperty(0));
    reports()->RegainServerData();
    ASSERT_TRUE(syncEnds());
    ASSERT_TRUE(settle());
    EXPECT_EQ(profile()->getCoins(), 1234);
    EXPECT_EQ(campaign()->getAmountOfGoldBars(), 56);
    EXPECT_EQ(store()->getIntegerForKey("ohiwiohgpwj2"), lives);
    for (const auto& [index, value] : stats) EXPECT_EQ(profile()->getProperty(index), value) << "property " << index;
    EXPECT_EQ(campaign()->getAmountOfLevelsCompleted(), 42);
    EXPECT_EQ(campaign()->getAmountOfQuestLevelsCompleted(2), 5);
    EXPECT_EQ(campaign()->getAmountOfGems(Gem{1, 2}), 4);
    EXPECT_TRUE(campaign()->getSlotAvailableState(2));
    EXPECT_TRUE(campaign()->campaignRewardAcquired(2, 0));
    EXPECT_EQ(HATS::getActiveHat(), 5);
    EXPECT_FALSE(HATS::isHatLocked(9));
    EXPECT_EQ(requestsTo("api/getSignData.php").size(), 1u);
    EXPECT_EQ(server->service().requestsRejected(), 0u);
}

TEST_F(Sync, OnlyTheRunningSyncsOwnRepliesCount) {
    reports()->RegainServerData();
    const int first = reports()->getSyncGeneration();
    engine::HttpClient::getInstance()->cancelAll();  // its replies are still due
    reports()->RegainServerData();                   // a second sync meanwhile
    const int second = reports()->getSyncGeneration();
    engine::HttpClient::getInstance()->cancelAll();
    ASSERT_NE(first, second);
    for (int i = 0; i < OmbraReportingInterface::kSyncRequests; ++i) reports()->syncReplyArrived(first);
    EXPECT_EQ(reports()->mSyncPending, OmbraReportingInterface::kSyncRequests) << "the first sync's late replies";
    // A counted download sent outside the sync (the costume screen's).
    reports()->getAllDecorate();
    ASSERT_TRUE(settle());
    EXPECT_EQ(reports()->mSyncPending, OmbraReportingInterface::kSyncRequests) << "a stray counted reply";
    for (int i = 0; i < OmbraReportingInterface::kSyncRequests + 2; ++i) reports()->syncReplyArrived(second);
    EXPECT_EQ(reports()->mSyncPending, 0);
    // The login screen takes the result; later replies leave it idle.
    reports()->mSyncPending = -1;
    reports()->syncReplyArrived(second);
    EXPECT_EQ(reports()->mSyncPending, -1);
}

TEST_F(Sync, AFailedUploadIsKeptAndSentAtTheNextStart) {
    server->stop();
    profile()->setProperty(0, 40, true);
    profile()->modifyCoins(10, true);
    ASSERT_TRUE(settle());
    profile()->modifyCoins(5, true);  // a newer value of the same kind
    ASSERT_TRUE(settle());
    const auto kept = reports()->pendingUploads();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].key, "currency:gold");
    EXPECT_NE(kept[0].body.find(R"(uploaddata=[{"gold":55}])"), std::string::npos);
    EXPECT_TRUE(store()->hasKey(OmbraReportingInterface::PENDING_UPLOADS_KEY));

    // The next run: the stored settings as they were left, a server up.
    OmbraReportingInterface::destroyInstance();
    PlayerData::destroyInstance();
    engine::UserDefault::destroyInstance();
    startServer();
    reports();  // created at launch
    ASSERT_TRUE(settle());
    EXPECT_TRUE(reports()->pendingUploads().empty());
    EXPECT_FALSE(store()->hasKey(OmbraReportingInterface::PENDING_UPLOADS_KEY));
    EXPECT_EQ(serverNumber("currency", "gold"), 55);
}

// An upload kept after it failed, or one still on its way when the run
// ended (killed: no reply taken, nothing more written) and sent again at the
// next start: the sync sends it first and does not undo it.
TEST_F(Sync, TheSyncSendsKeptUploadsFirstAndDoesNotUndoThem) {
    for (bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "the run ended while it was on its way" : "it failed");
        profile()->setProperty(0, 100, true);
        profile()->modifyCoins(0, true);
        ASSERT_TRUE(settle());
        ASSERT_EQ(serverNumber("currency", "gold"), 100);
        pointPublisherAt("http://127.0.0.1:1/");  // nobody answers there
        profile()->modifyCoins(50, true);
        if (killed) {
            engine::HttpClient::getInstance()->cancelAll();
            OmbraReportingInterface::destroyInstance();
            PlayerData::destroyInstance();
            engine::UserDefault::destroyInstance();
            pointPublisherAt(server->baseUrl());  // the next start finds the server
        } else {
            ASSERT_TRUE(settle());
        }
        ASSERT_TRUE(reports()->isUploadPending("currency:gold"));
        // While kept, the server's older copy does not overwrite the value.
        const auto older = reply(R"({"code":1000,"data":{"gold":100,"diamond":9}})");
        reports()->ResPlayerCurrencyInfoCallBack(&older);
        EXPECT_EQ(profile()->getCoins(), 150);
        EXPECT_EQ(campaign()->getAmountOfGoldBars(), 9);

        pointPublisherAt(server->baseUrl());
        reports()->RegainServerData();
        ASSERT_TRUE(syncEnds());
        ASSERT_TRUE(settle());
        EXPECT_EQ(profile()->getCoins(), 150);
        EXPECT_EQ(serverNumber("currency", "gold"), 150);
        EXPECT_TRUE(reports()->pendingUploads().empty());
    }
}

TEST_F(Sync, AnUploadTheServerRefusesIsNotKept) {
    PublisherSettings::get().override(PublisherSettings::SIGNING_KEY, "not-the-servers-key");
    engine::LogCapture log;
    campaign()->setSlotAvailableState(1, true);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(reports()->pendingUploads().empty());
    EXPECT_TRUE(log.contains("the server refused the upload of slot:1 (code 1003)"));
}

}  // namespace
