// A run killed while the start-up sync runs: the next start logs in and the
// device holds again everything the server had, which nothing overwrote.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/HttpClient.h"
#include "tests/publisherscreens/AccountFixture.h"
#include "wardrobe/Catalogue.h"

namespace accounttest {
namespace {

using State = OnlineAccount::State;

class KillTest : public AccountTest {
protected:
    // The process ends at once: nothing in memory is written, nothing on its
    // way arrives. The stored settings stay as the last flush left them.
    void kill() {
        engine::HttpClient::getInstance()->cancelAll();
        held.clear();
        VortScene::replaceTopmostVortScreen(new VortScreenBase(), true);
        frame();
        resetScreens();
        OmbraReportingInterface::destroyInstance();
        OmbraJniCall::destroyInstance();
        OmbraHTTPHelp::destroyInstance();
        PlayerData::destroyInstance();
        SinglePlayerData::destroyInstance();
        engine::UserDefault::destroyInstance();
        bridge()->invokeCommandToC("getChannelId", "qx007");
        bridge()->invokeCommandToC("getVersionId", "2.0.1");
    }
    std::vector<std::string> serverProgress(const std::string& id) {
        std::vector<std::string> rows;
        for (const auto& r : server->service().query(
                 "SELECT kind, key, value FROM numbers WHERE ombraid = ? ORDER BY kind, key", {id}))
            rows.push_back(r.text("kind") + "/" + r.text("key") + "=" + std::to_string(r.real("value")));
        for (const auto& r : server->service().query(
                 "SELECT kind, a, b FROM pairs WHERE ombraid = ? ORDER BY kind, a, b", {id}))
            rows.push_back(r.text("kind") + "/" + std::to_string(r.integer("a")) + "=" + std::to_string(r.integer("b")));
        return rows;
    }
};

TEST_F(KillTest, AKillInTheMiddleOfTheSyncLosesNothingTheServerHad) {
    // The first run: a new account, then some progress, all on the server.
    hostAccount = HostAccount{"acc-kill", 3, "Kim"};
    OnlineAccount* first = openAccount();
    frame();
    first->vortButtonPressed(OnlineAccount::BUTTON_CHANNEL);
    ASSERT_TRUE(untilState(first, State::NameEntry));
    frames(12);
    first->vortButtonPressed(OnlineAccount::BUTTON_NAME_OK);
    ASSERT_TRUE(untilMenu());
    profile()->modifyCoins(250, true);
    campaign()->setAmountOfGoldBars(207);
    campaign()->setAmountOfGems(Gem{1, 2}, 3, true);
    HATS::setHatLocked(9, false, true);
    reports()->uploadDecorateInfo(R"([{"type":0,"id":9}])");
    HATS::setActiveHat(9, true);
    reports()->sendActiveCostume();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(reports()->pendingUploads().empty());
    const std::vector<std::string> onServer = serverProgress("acc-kill");
    const int coins = profile()->getCoins();

    // The second run dies in the middle of its sync: half the downloads are
    // slow to come.
    kill();
    server->service().setRequestObserver([](const gameserver::ServiceRequest& r) {
        if (r.path == "api/getDecorateInfo.php" || r.path == "api/getDiamondBagInfo.php" ||
            r.path == "api/getPlayerCurrencyInfo.php" || r.path == "api/getEquippedDecorateInfo.php")
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
    });
    OnlineAccount* second = openAccount();
    ASSERT_TRUE(framesUntil([&] {
        return second->getState() == State::Syncing && reports()->mSyncPending > 0 &&
               reports()->mSyncPending < OmbraReportingInterface::kSyncRequests;
    }));
    kill();
    server->service().setRequestObserver(nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));

    // The third run.
    OnlineAccount* third = openAccount();
    frame();
    ASSERT_EQ(third->getState(), State::HostLogin);
    ASSERT_TRUE(untilMenu());
    ASSERT_TRUE(settle());
    EXPECT_EQ(profile()->getCoins(), coins);
    EXPECT_EQ(campaign()->getAmountOfGoldBars(), 207);
    EXPECT_EQ(campaign()->getAmountOfGems(Gem{1, 2}), 3);
    EXPECT_FALSE(HATS::isHatLocked(9));
    EXPECT_EQ(HATS::getActiveHat(), 9);
    EXPECT_EQ(serverProgress("acc-kill"), onServer);
}

}  // namespace
}  // namespace accounttest
