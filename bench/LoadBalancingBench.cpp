// Load-balancing client benchmarks: one frame of an eight-player room on the
// in-process local cloud, in which every client raises one 40-byte in-match
// message and services its connection; and the client's handling of one
// received in-match message.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/Log.h"
#include "loadbalancing/Client.h"
#include "realtime/InProcessNetwork.h"
#include "tests/support/FakeLoadBalancingPeer.h"

namespace {

namespace LB = ExitGames::LoadBalancing;
using ExitGames::Common::Hashtable;
using ExitGames::Common::JString;
using ExitGames::Common::JVector;
using ExitGames::Common::Object;

// The callbacks only store results in plain fields. EightPlayerRoom polls the three flags between
// service rounds to see when one step of connecting is finished and the next operation may be
// sent.
class CountingListener : public testsupport::SilentLoadBalancingListener {
public:
    void customEventAction(int, nByte, const Object&) override { ++events; }
    void connectReturn(int errorCode, const JString&) override { connected = errorCode == 0; }
    void onAvailableRegions(const JVector<JString>&, const JVector<JString>&) override { regions = true; }
    void createRoomReturn(int, const Hashtable&, const Hashtable&, int errorCode, const JString&) override {
        inRoom = errorCode == 0;
    }
    void joinRandomRoomReturn(int, const Hashtable&, const Hashtable&, int errorCode, const JString&) override {
        inRoom = errorCode == 0;
    }
    long events = 0;
    bool regions = false;
    bool connected = false;
    bool inRoom = false;
};

// Eight clients in one room of the in-process cloud.
class EightPlayerRoom {
public:
    // Builds the room in lockstep: no client sends its next operation until the wait before it has
    // ended. A wait can also end by giving up, so a finished constructor does not prove that the
    // room is full.
    EightPlayerRoom() {
        engine::setLogToStderr(false);
        unsetenv("ARENA_REALTIME_TRANSPORT");
        realtime::InProcessNetwork::resetInstance();
        realtime::InProcessNetwork::getInstance().useManualClock(1000);
        for (int i = 0; i < 8; ++i) {
            listeners.push_back(std::make_unique<CountingListener>());
            // The client is given a reference to the listener just stored. The listener sits
            // behind a unique_ptr, so it stays in place when the vector grows.
            clients.push_back(std::make_unique<LB::Client>(*listeners.back(), L"bench-app", L"1.0"));
            LB::AuthenticationValues values;
            values.setUserID(JString(L"player") + i);
            clients.back()->connect(values, values.getUserID(), L"127.0.0.1");
        }
        pumpUntil([&](int i) { return listeners[i]->regions; });
        for (auto& client : clients) client->selectRegion(L"eu");
        pumpUntil([&](int i) { return listeners[i]->connected; });
        clients[0]->opCreateRoom(L"bench", LB::RoomOptions(true, true, 8));
        // Only the creator matters here: for i > 0 the test is true at once, so the wait ends when
        // client 0 is in the room.
        pumpUntil([&](int i) { return i > 0 || listeners[0]->inRoom; });
        for (size_t i = 1; i < clients.size(); ++i) clients[i]->opJoinRandomRoom();
        // Waits on each client's own view of the room, since joining and hearing about the other
        // seven players are separate events.
        pumpUntil([&](int i) { return clients[i]->getCurrentlyJoinedRoom().getPlayerCount() == 8; });
    }
    ~EightPlayerRoom() {
        // The clients go first, while their listeners and the network instance they used still
        // exist.
        clients.clear();
        realtime::InProcessNetwork::resetInstance();
    }

    void frame(const Object& message) {
        for (auto& client : clients) client->getPeerDEBUG()->opRaiseEvent(false, message, 0);
        for (auto& client : clients) client->service();
        realtime::InProcessNetwork::getInstance().advance(33);
    }

    std::vector<std::unique_ptr<CountingListener>> listeners;
    std::vector<std::unique_ptr<LB::Client>> clients;

private:
    // Returns at once if the condition already holds, otherwise runs up to 2000 rounds of 10 clock
    // units, 20000 in all. It gives up silently, so callers must check the result themselves.
    void pumpUntil(const std::function<bool(int)>& done) {
        for (int round = 0; round < 2000; ++round) {
            bool all = true;
            for (int i = 0; i < 8; ++i) all = all && done(i);
            if (all) return;
            realtime::InProcessNetwork::getInstance().advance(10);
            for (auto& client : clients) client->service();
        }
    }
};

// 40 bytes: 'p', then 39 sevens. The vector ends with this function, so the returned object has to
// hold its own copy.
Object inMatchMessage() {
    std::vector<nByte> bytes(40, 7);
    bytes[0] = 'p';
    return ExitGames::Common::ValueObject<nByte*>(bytes.data(), static_cast<int>(bytes.size()));
}

void BM_EightPlayerRoomFrame(benchmark::State& state) {
    EightPlayerRoom room;
    if (room.clients[7]->getCurrentlyJoinedRoom().getPlayerCount() != 8) {
        state.SkipWithError("the room did not fill");
        return;
    }
    const Object message = inMatchMessage();
    for (auto _ : state) room.frame(message);
    long events = 0;
    for (auto& listener : room.listeners) events += listener->events;
    // If each message reaches the seven other players, this reads 8 x 7 = 56.
    state.counters["events/frame"] = benchmark::Counter(static_cast<double>(events) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_EightPlayerRoomFrame)->Unit(benchmark::kMicrosecond);

void BM_ReceiveInMatchMessage(benchmark::State& state) {
    engine::setLogToStderr(false);
    CountingListener listener;
    LB::Client client(listener, L"bench-app", L"1.0");
    ExitGames::Photon::Parameters parameters;
    parameters.put(LB::ParameterCode::PLAYERNR, Object::single<int>(3));
    parameters.put(LB::ParameterCode::DATA, inMatchMessage());
    const ExitGames::Photon::EventData event(0, parameters);
    // The event goes straight into the client, which never connects, so no network or service time
    // is included.
    for (auto _ : state) client.onEvent(event);
    benchmark::DoNotOptimize(listener.events);
}
BENCHMARK(BM_ReceiveInMatchMessage);

}  // namespace
