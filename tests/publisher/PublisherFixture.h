// The publisher tests' world: a local game server in this process (memory
// database, test keys) that the publisher settings point at, a scriptable
// host whose publisher SDK answers from a table, and a profile logged in as
// "player-1" on channel qx007, version 2.0.1, device "device-1".
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "GameServer.h"
#include "progress/SinglePlayerData.h"
#include "engine/Director.h"
#include "engine/HttpClient.h"
#include "engine/UserDefault.h"
#include "framework/Audio.h"
#include "host/ScriptableHost.h"
#include "publisher/OmbraHTTPHelp.h"
#include "publisher/OmbraJniCall.h"
#include "publisher/OmbraReportingInterface.h"
#include "publisher/OmbraToolsText.h"
#include "publisher/PublisherHooks.h"
#include "publisher/PublisherSettings.h"
#include "tests/support/EngineTest.h"
#include "wardrobe/PlayerData.h"

namespace publishertest {

constexpr const char* kKey = "test-signing-key1";  // 17 characters
constexpr const char* kSalt = "testsalt9";
constexpr const char* kQueryKey = "1234567890";
constexpr const char* kPlayer = "player-1";

inline gameserver::ServerConfig testConfig() {
    gameserver::ServerConfig config;
    config.signingKey = kKey;
    config.dataPlatformSalt = kSalt;
    config.redeemQueryKey = kQueryKey;
    config.redeemSalt = "test-redeem-salt";
    config.switches = {{"Redeemcode", true}, {"smhy", true}};
    return config;
}

// Points every publisher address at `base` and sets the test keys.
inline void pointPublisherAt(const std::string& base) {
    PublisherSettings& s = PublisherSettings::get();
    for (const char* name : {PublisherSettings::GAME_SERVER_DEFAULT, PublisherSettings::GAME_SERVER_TEST,
                             PublisherSettings::GAME_SERVER_GLOBAL, PublisherSettings::REDEEM_CHINA,
                             PublisherSettings::REDEEM_GLOBAL})
        s.override(name, base);
    s.override(PublisherSettings::DATA_PLATFORM_CHINA, base + "dataplatform/");
    s.override(PublisherSettings::DATA_PLATFORM_GLOBAL, base + "dataplatform/");
    s.override(PublisherSettings::SIGNING_KEY, kKey);
    s.override(PublisherSettings::DATA_PLATFORM_SALT, kSalt);
    s.override(PublisherSettings::REDEEM_QUERY_KEY, kQueryKey);
    s.override(PublisherSettings::ANDROID_ID, "10000000000002");
}

// Drops every publisher singleton and the profile and campaign store.
inline void resetPublisher() {
    engine::HttpClient::getInstance()->cancelAll();
    OmbraReportingInterface::destroyInstance();
    OmbraJniCall::destroyInstance();
    OmbraHTTPHelp::destroyInstance();
    PlayerData::destroyInstance();
    SinglePlayerData::destroyInstance();
    Audio::destroyInstance();
    PublisherSettings::reset();
    publisherHooks() = PublisherHooks();
    OmbraTools::m_bisChangeName = true;
}

// Runs frames (1/30 s) until `done` holds or about `seconds` of wall time
// passed; answers `done()`.
inline bool runFramesUntil(const std::function<bool()>& done, double seconds = 10.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    while (!done() && std::chrono::steady_clock::now() < end) {
        engine::Director::getInstance()->mainLoop(1.f / 30.f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

// A reply as the engine's client delivers it.
inline engine::HttpResponse reply(const std::string& body, long status = 200, const std::string& tag = "t") {
    engine::HttpResponse r;
    r.tag = tag;
    r.succeed = status >= 200 && status < 300;
    r.responseCode = status;
    r.body = body;
    return r;
}

class PublisherTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        testsupport::EngineTest::SetUp();
        testsupport::removeStoredSettings();
        resetPublisher();
        startServer();
        sdk = &host::emplace<host::ScriptableHost>();
        sdk->answerWith(OmbraJniCall::HOST_CLASS, OmbraJniCall::HOST_METHOD, [this](const std::vector<host::Value>& a) {
            auto it = sdkAnswers.find(std::get<std::string>(a[0]));
            return host::Value(it == sdkAnswers.end() ? std::string() : it->second);
        });
        bridge()->invokeCommandToC("getChannelId", "qx007");
        bridge()->invokeCommandToC("getVersionId", "2.0.1");
        bridge()->invokeCommandToC("GetDeviceInfo", "device-1");
        profile()->setOnlineAccountUserid(kPlayer);
    }

    void TearDown() override {
        resetPublisher();
        server.reset();
        testsupport::removeStoredSettings();
        testsupport::EngineTest::TearDown();
    }

    void startServer() {
        gameserver::ServerOptions options;
        options.config = testConfig();
        server = std::make_unique<gameserver::GameServer>(options);
        std::string error;
        ASSERT_TRUE(server->start(&error)) << error;
        server->service().setRequestObserver([this](const gameserver::ServiceRequest& r) {
            std::lock_guard<std::mutex> lock(mRequestsMutex);
            mRequests.push_back(r);
        });
        pointPublisherAt(server->baseUrl());
    }

    static OmbraReportingInterface* reports() { return OmbraReportingInterface::GetInstance(); }
    static OmbraJniCall* bridge() { return OmbraJniCall::GetInstance(); }
    static PlayerData* profile() { return PlayerData::getInstance(); }
    static SinglePlayerData* campaign() { return SinglePlayerData::getInstance(); }
    static engine::UserDefault* store() { return engine::UserDefault::getInstance(); }

    // The requests the server received for a path, in arrival order.
    std::vector<gameserver::ServiceRequest> requestsTo(const std::string& path) {
        std::lock_guard<std::mutex> lock(mRequestsMutex);
        std::vector<gameserver::ServiceRequest> out;
        for (const auto& r : mRequests)
            if (r.path == path) out.push_back(r);
        return out;
    }
    size_t requestCount() {
        std::lock_guard<std::mutex> lock(mRequestsMutex);
        return mRequests.size();
    }
    // Waits for the first request to the path and answers its body.
    std::string bodyOf(const std::string& path) {
        runFramesUntil([&] { return !requestsTo(path).empty(); });
        const auto r = requestsTo(path);
        return r.empty() ? std::string() : r.front().body;
    }
    // Waits until no request of the publisher is on its way.
    static bool settle() {
        return runFramesUntil([] { return engine::HttpClient::getInstance()->pendingCount() == 0; });
    }
    std::vector<gameserver::SqlRow> logs(const std::string& kind) {
        return server->service().query("SELECT * FROM logs WHERE kind = ? ORDER BY id", {kind});
    }

    std::unique_ptr<gameserver::GameServer> server;
    host::ScriptableHost* sdk = nullptr;
    std::map<std::string, std::string> sdkAnswers;

private:
    std::mutex mRequestsMutex;
    std::vector<gameserver::ServiceRequest> mRequests;
};

}  // namespace publishertest
