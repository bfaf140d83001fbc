// Online play: the traffic each device sends in an eight-player round, the
// match controller's work per frame with eight players, and how long the
// master's map message takes to become every device's board on loopback.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "bench/ScratchStore.h"
#include "../tests/support/OnlineControllerDoubles.h"
#include "../tests/support/OnlineDevices.h"
#include "engine/Log.h"
#include "realtime/CloudServerProcess.h"

namespace {

const bool kScratchStore = benchsupport::useScratchStore();

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// Eight devices in one process on the in-process cloud: the master starts,
// the others join its warm-up (the eighth ends it), and the real round is
// played by the autopilots to its end.
class EightDevices : public testsupport::OnlineDevices {
public:
    bool setUpRound() {
        for (int i = 0; i < 8; ++i) addDevice();
        testsupport::Device& master = *devices[0];
        if (!enterRoomIfPossible(master, "bench", 8) || !startMatchIfPossible(master, 8)) return false;
        if (!runUntil([&] { return master.state() == GAMESTATE_RUNNING; }, 300)) return false;
        for (int i = 1; i < 8; ++i) {
            testsupport::Device& d = *devices[static_cast<size_t>(i)];
            if (!enterRoomIfPossible(d, "bench", 8) || !startMatchIfPossible(d, 8)) return false;
            if (i < 7 && !runUntil([&] { return d.state() == GAMESTATE_RUNNING; }, 300)) return false;
        }
        return runUntil([&] { return allRunningRound(2); }, 1200);
    }
    bool roundOver() const {
        for (const auto& d : devices)
            if (d->state() != GAMESTATE_ENDING && d->state() != GAMESTATE_FINISHED) return false;
        return true;
    }
};

void BM_EightPlayerRoundBytesSentPerDevice(benchmark::State& state) {
    engine::setLogToStderr(false);
    double perDevice = 0.0, most = 0.0, wire = 0.0, messages = 0.0, seconds = 0.0;
    for (auto _ : state) {
        EightDevices world;
        world.startDevices();
        if (!world.setUpRound()) {
            state.SkipWithError("the eight devices did not reach their real round");
            world.stopDevices();
            return;
        }
        std::vector<uint64_t> bytes0, messages0;
        std::vector<int> wire0;
        for (const auto& d : world.devices) {
            bytes0.push_back(d->controller()->getTimeSyncer()->getBytesSent());
            messages0.push_back(d->controller()->getTimeSyncer()->getMessagesSent());
            wire0.push_back(d->client()->getBytesOut());
        }
        const float start = world.devices[0]->model()->getTimeElapsed();
        world.runUntil([&] { return world.roundOver(); }, 3600);
        const double round = std::max(0.1, static_cast<double>(world.devices[0]->model()->getTimeElapsed() - start));
        for (size_t i = 0; i < world.devices.size(); ++i) {
            const auto* syncer = world.devices[i]->controller()->getTimeSyncer();
            const double sent = static_cast<double>(syncer->getBytesSent() - bytes0[i]) / round;
            perDevice += sent / 8.0;
            most = std::max(most, sent);
            messages += static_cast<double>(syncer->getMessagesSent() - messages0[i]) / round / 8.0;
            wire += static_cast<double>(world.devices[i]->client()->getBytesOut() - wire0[i]) / round / 8.0;
        }
        seconds += round;
        world.stopDevices();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["game_bytes_per_s_per_device"] = perDevice / n;
    state.counters["game_bytes_per_s_busiest_device"] = most;
    state.counters["messages_per_s_per_device"] = messages / n;
    state.counters["peer_bytes_out_per_s_per_device"] = wire / n;
    state.counters["round_s"] = seconds / n;
}
BENCHMARK(BM_EightPlayerRoundBytesSentPerDevice)->Unit(benchmark::kSecond)->Iterations(2);

// One frame of the controller of one device in an eight-player round: its
// per-frame step (connection check, match states, position pacing) and the
// messages of the other seven that arrive in a frame on average (a position
// from each every 15 frames, a bomb from each every 90).
void BM_ControllerFrameEightPlayers(benchmark::State& state) {
    engine::setLogToStderr(false);
    testsupport::OnlineDevices setup;  // the engine state a model and board need
    setup.startDevices();
    testsupport::RecordingConnection connection;
    connection.ids = {1, 2, 3, 4, 5, 6, 7, 8};
    connection.ours = 1;
    connection.master = 2;
    auto controller = std::make_unique<testsupport::TestController>(&connection, GAMETYPE_QUICKMATCH, 8);
    engine::RefPtr<GameLayerImpl> board(
        GameLayerImpl::create(nullptr, engine::Vec2(0.f, 0.f), engine::Size(1.f, 1.f), controller->getGameModel()));
    connection.master = 1;
    controller->generateMapAndSendItAndStartTimePHOTON(false);
    connection.master = 2;
    GameModel* model = controller->getGameModel();
    controller->clock().now = model->getTimeOfMatchStart_SyncedTimeMS() + 1000;
    model->update(0.f);
    std::vector<uint8_t> position(16, 0), bomb(19, 0);
    position[0] = 'p';
    position[1] = JOYSTICK_RIGHT;
    bomb[0] = 'B';
    bomb[3] = 2;
    long frame = 0;
    for (auto _ : state) {
        controller->clock().now += 33;
        controller->updateMultiplayController(1.f / 30.f);
        for (int player = 2; player <= 8; ++player) {
            if ((frame + player) % 15 == 0) {
                const ModelCharacter* r = model->getModelCharacterForPlayerIdOrNULL(player);
                const engine::Vec2 at = r ? r->getPosition() : engine::Vec2(1.f, 1.f);
                MultiplayController::getTilePosToSendStr(engine::Vec2(at.x + 0.05f, at.y), position.data(), 2);
                MpMessage message(player, position.data(), 16);
                controller->receiveData(message);
            }
            if ((frame + 7 * player) % 90 == 0) {
                bomb[1] = static_cast<uint8_t>(1 + (frame % 11) + 1);
                bomb[2] = 2;
                MultiplayController::putTimeToMsg(model->getTimeElapsed() + 3.5f, bomb.data(), 6);
                MpMessage message(player, bomb.data(), 19);
                controller->receiveData(message);
            }
        }
        if (connection.sent.size() > 1000) connection.sent.clear();
        ++frame;
    }
    controller.reset();
    board = nullptr;
    setup.stopDevices();
}
BENCHMARK(BM_ControllerFrameEightPlayers)->Unit(benchmark::kMicrosecond);

// The master's first map of a room of eight on the realtime cloud server
// over UDP on this machine: from the master making the map until every
// device has built the round's board from it; and how far apart the
// devices' first running frames of that round lie (every device starts at
// the same synced time, 4 s after the map).
void BM_MapMessageToEveryBoardOnLoopback(benchmark::State& state) {
    engine::setLogToStderr(false);
    realtime::CloudServerProcess server;
    std::string error;
    if (!server.start(ARENA_REALTIME_CLOUD_EXECUTABLE, {}, error)) {
        state.SkipWithError(("the cloud server did not start: " + error).c_str());
        return;
    }
    setenv("ARENA_REALTIME_TRANSPORT", "udp", 1);
    PhotonSettings::resetForTests();
    PhotonSettings::setNameServerAddress(server.nameServerAddress());
    double toBoards = 0.0, spread = 0.0;
    int room = 0;
    for (auto _ : state) {
        testsupport::OnlineDevices world;
        world.startDevices(false);
        world.frameSleepMicros = 1000;
        world.waitFrames = 5000;
        PhotonSettings::setNameServerAddress(server.nameServerAddress());
        const std::string name = "loopback" + std::to_string(room++);
        bool ok = true;
        for (int i = 0; i < 8 && ok; ++i) {
            testsupport::Device& d = world.addDevice(0);
            ok = world.enterRoomIfPossible(d, name, 8);
        }
        if (!ok) {
            state.SkipWithError("the devices did not reach their room");
            world.stopDevices();
            break;
        }
        for (auto& d : world.devices) world.startMatchIfPossible(*d, 8);
        testsupport::Device& master = *world.devices[0];
        if (!world.runUntil([&] { return master.controller()->getMapSyncState() == MAPSYNC_IN_USE; }, 300)) {
            state.SkipWithError("the master made no map");
            world.stopDevices();
            break;
        }
        const Clock::time_point made = Clock::now();
        world.runUntil(
            [&] {
                for (const auto& d : world.devices)
                    if (d->controller()->getMapSyncState() != MAPSYNC_IN_USE) return false;
                return true;
            },
            100000);
        toBoards += msSince(made);
        std::vector<double> firstRunning(world.devices.size(), -1.0);
        world.runUntil(
            [&] {
                bool all = true;
                for (size_t i = 0; i < world.devices.size(); ++i) {
                    if (firstRunning[i] < 0.0 && world.devices[i]->state() == GAMESTATE_RUNNING)
                        firstRunning[i] = msSince(made);
                    all = all && firstRunning[i] >= 0.0;
                }
                return all;
            },
            1000000);
        const auto [lo, hi] = std::minmax_element(firstRunning.begin(), firstRunning.end());
        spread += *hi - *lo;
        world.stopDevices();
    }
    unsetenv("ARENA_REALTIME_TRANSPORT");
    PhotonSettings::resetForTests();
    const double n = static_cast<double>(state.iterations());
    state.counters["map_to_every_board_ms"] = toBoards / n;
    state.counters["first_running_frames_spread_ms"] = spread / n;
}
BENCHMARK(BM_MapMessageToEveryBoardOnLoopback)->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace
