// A whole start-up sync against the local game server: the 16 downloads and
// their same-device check, sent through the engine's HTTP client and
// answered by the server in this process (memory database), frames run
// until the last reply has been applied. Reports the requests the server
// answered per second and the time to the last reply. transport:0 reaches
// the server over HTTP on loopback (libcurl to cpp-httplib), transport:1
// hands each request to it directly, as the desktop does (the client's
// local service).
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "GameServer.h"
#include "progress/SinglePlayerData.h"
#include "engine/Director.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "publisher/OmbraReportingInterface.h"
#include "publisher/PublisherSettings.h"
#include "wardrobe/PlayerData.h"

namespace {

constexpr const char* kKey = "bench-signing-key";

constexpr const char* kInProcess = "http://gameserver.invalid/";

void BM_StartUpSync(benchmark::State& state) {
    engine::setLogToStderr(false);
    gameserver::ServerOptions options;
    options.config.signingKey = kKey;
    gameserver::GameServer server(options);
    std::string error;
    if (!server.start(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const bool inProcess = state.range(0) != 0;
    if (inProcess) {
        gameserver::GameService* service = &server.service();
        engine::HttpClient::getInstance()->setLocalService(kInProcess, [service](const engine::LocalRequest& r) {
            const gameserver::ServiceReply reply =
                service->handle(gameserver::serviceRequestFor(engine::httpMethodName(r.method), r.target, r.body));
            return engine::LocalReply{reply.status, reply.body, {}};
        });
    }
    PublisherSettings& settings = PublisherSettings::get();
    settings.override(PublisherSettings::GAME_SERVER_DEFAULT, inProcess ? kInProcess : server.baseUrl());
    settings.override(PublisherSettings::SIGNING_KEY, kKey);
    PlayerData::getInstance()->setOnlineAccountUserid("bench-player");
    // The account has a server copy to bring back.
    PlayerData::getInstance()->modifyCoins(500, false);
    SinglePlayerData::getInstance()->setAmountOfGems(Gem{0, 1}, 3, true);
    OmbraReportingInterface* reports = OmbraReportingInterface::GetInstance();
    engine::HttpClient* http = engine::HttpClient::getInstance();
    engine::Director* director = engine::Director::getInstance();
    auto runFrames = [&] {
        while (reports->mSyncPending > 0 || http->pendingCount() > 0) {
            director->mainLoop(1.f / 30.f);
            std::this_thread::yield();
        }
    };
    runFrames();
    const uint64_t handledBefore = server.service().requestsHandled();
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        reports->RegainServerData();
        runFrames();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double requests = static_cast<double>(server.service().requestsHandled() - handledBefore);
    state.counters["requests"] = benchmark::Counter(requests / static_cast<double>(state.iterations()));
    state.counters["requests_per_s"] = benchmark::Counter(requests / seconds);
    state.counters["ms_to_last_reply"] = benchmark::Counter(1000.0 * seconds / static_cast<double>(state.iterations()));
    OmbraReportingInterface::destroyInstance();
    PlayerData::destroyInstance();
    SinglePlayerData::destroyInstance();
    PublisherSettings::reset();
    http->reset();
    server.stop();
}
BENCHMARK(BM_StartUpSync)->Arg(0)->Arg(1)->ArgNames({"transport"})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
