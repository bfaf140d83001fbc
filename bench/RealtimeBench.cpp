// The realtime layer and the local cloud:
//   - in-process: the cost of one event from one peer through the cloud to another;
//   - UDP on loopback: the round trip of an event between two peers of one
//     room (median and 99th percentile, microseconds);
//   - UDP on loopback: 500 rooms of 4 peers each raising 10 reliable events
//     a second for 10 s; reports events lost (must be 0) and the server's CPU
//     time per raised event.
//   - the name server's tokens: 60,000 authentications, one client in a
//     loop, clients of one host and clients of hosts of their own; reports
//     the tokens kept at the end (at most the table's bound) and the bytes
//     the process grew by.
// The UDP benchmarks start the realtime-cloud program on free loopback ports.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "realtime/Cloud.h"
#include "realtime/CloudProtocol.h"
#include "realtime/Codec.h"
#include "realtime/CloudServerProcess.h"
#include "realtime/InProcessNetwork.h"
#include "realtime/PhotonPeer.h"

namespace {

using ExitGames::Common::JString;
using ExitGames::Common::Object;
using ExitGames::Common::ValueObject;
using ExitGames::Photon::EventData;
using ExitGames::Photon::OperationRequest;
using ExitGames::Photon::OperationResponse;
using ExitGames::Photon::Parameters;
namespace Op = realtime::cloud::Op;
namespace Param = realtime::cloud::Param;
namespace StatusCode = ExitGames::Photon::StatusCode;

Object str(const std::string& s) { return ValueObject<JString>(JString(s)); }

// One peer that walks, without blocking, from the name server straight to
// its region's game server and into its room (the first of each room
// creates it, the others join once it exists).
class CrowdPeer : public ExitGames::Photon::PhotonListener {
public:
    // The steps are listed in the order a peer takes them. start() and enterWhen() begin
    // ToNameServer and Entering, and the listener callbacks make the other moves. No callback
    // leads out of Failed.
    enum class Step { Idle, ToNameServer, Authenticating, Leaving, ToGame, GameAuth, WaitingForRoom, Entering, InRoom, Failed };

    // The peer reports to this object, so a CrowdPeer must stay at one address; gather() therefore
    // keeps each one behind a unique_ptr.
    CrowdPeer(std::string room, bool creator) : room(std::move(room)), creator(creator), peer(*this) {}

    void debugReturn(int, const JString&) override {}
    // Each status is read together with the current step, since CONNECT arrives once for the name
    // server and once for the game server. A CONNECT or DISCONNECT out of turn changes nothing,
    // while any other status fails the peer.
    void onStatusChanged(int status) override {
        if (status == StatusCode::CONNECT && step == Step::ToNameServer) {
            step = Step::Authenticating;
            Parameters p;
            p.put(Param::ApplicationId, str("bench"));
            p.put(Param::Region, str("eu"));
            peer.opCustom(OperationRequest(Op::Authenticate, p), true);
        } else if (status == StatusCode::DISCONNECT && step == Step::Leaving) {
            // The game server is contacted only after the name server connection has reported its
            // end, because the same PhotonPeer serves both.
            step = Step::ToGame;
            peer.connect(JString(game));
        } else if (status == StatusCode::CONNECT && step == Step::ToGame) {
            step = Step::GameAuth;
            Parameters p;
            // The secret from the name server's answer is what identifies the peer here, so no
            // application id or region is sent again.
            p.put(Param::Secret, str(secret));
            peer.opCustom(OperationRequest(Op::Authenticate, p), true);
        } else if (status != StatusCode::CONNECT && status != StatusCode::DISCONNECT) {
            step = Step::Failed;
        }
    }
    // Answers are matched by step and not by operation code, which works because a peer has one
    // request open at a time until it is in its room. After that, a successful answer is ignored
    // and a non-zero return code still fails the peer.
    void onOperationResponse(const OperationResponse& r) override {
        if (r.getReturnCode() != 0) {
            step = Step::Failed;
            return;
        }
        if (step == Step::Authenticating) {
            // The secret is copied out before disconnecting, as the game server login needs it
            // later.
            secret = ValueObject<JString>(r[Param::Secret]).getDataCopy().UTF8Representation();
            step = Step::Leaving;
            peer.disconnect();
        } else if (step == Step::GameAuth) {
            step = Step::WaitingForRoom;
        } else if (step == Step::Entering) {
            step = Step::InRoom;
        }
    }
    void onEvent(const EventData& e) override {
        // raise() sends with code 0, so events with other codes stay out of the count and do not
        // disturb lastPayload.
        if (e.getCode() != 0) return;
        ++received;
        lastPayload = ValueObject<int64_t>(e[Param::CustomEventContent]).getDataCopy();
    }

    void start(const std::string& nameServer, const std::string& gameServer) {
        game = gameServer;
        step = Step::ToNameServer;
        peer.connect(JString(nameServer));
    }
    // Sends the room request once the room may be asked for.
    void enterWhen(bool roomReady) {
        // Safe to call on every round: outside WaitingForRoom it does nothing, and the move to
        // Entering below keeps the request from being sent twice. The creator does not wait for
        // roomReady, as its own request makes the room.
        if (step != Step::WaitingForRoom || (!creator && !roomReady)) return;
        Parameters p;
        p.put(Param::RoomName, str(room));
        if (creator) {
            ExitGames::Common::Hashtable props;
            props.put(static_cast<nByte>(realtime::cloud::Key::MaxPlayers), static_cast<nByte>(4));
            p.put(Param::GameProperties, ValueObject<ExitGames::Common::Hashtable>(props));
        }
        step = Step::Entering;
        peer.opCustom(OperationRequest(creator ? Op::CreateGame : Op::JoinGame, p), true);
    }
    // Hands the event to the peer and returns whether the peer took it. The callers then run
    // service() or sendOutgoingCommands() to move it on.
    bool raise(int64_t payload, bool reliable = true) {
        Parameters p;
        p.put(Param::Code, ValueObject<nByte>(0));
        p.put(Param::CustomEventContent, ValueObject<int64_t>(payload));
        return peer.opCustom(OperationRequest(Op::RaiseEvent, p), reliable);
    }

    std::string room;
    bool creator;
    std::string game;
    std::string secret;
    Step step = Step::Idle;
    // Counts over the whole life of the peer and is not reset between measurements.
    int64_t received = 0;
    // Starts at -1, a value none of the benchmarks sends, so it cannot be taken for a received
    // event.
    int64_t lastPayload = -1;
    ExitGames::Photon::PhotonPeer peer;
};

// Brings `count` peers into rooms of `roomSize`; false when one fails or
// time runs out. `step` moves time between rounds of servicing.
bool gather(std::vector<std::unique_ptr<CrowdPeer>>& peers, int count, int roomSize, const std::string& nameServer,
            const std::string& gameServer, const std::function<void()>& step, int batch = 100) {
    // Peers of one room are neighbours in the vector and the first is its creator: with roomSize
    // 4, peers 4 to 7 share room-1 and peer 4 creates it.
    for (int i = 0; i < count; ++i)
        peers.push_back(std::make_unique<CrowdPeer>("room-" + std::to_string(i / roomSize), i % roomSize == 0));
    int started = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < deadline) {
        int busy = 0, inRoom = 0;
        for (auto& p : peers) {
            // Counts the peers under way between start and room, which limits how many connect at
            // once.
            if (p->step != CrowdPeer::Step::Idle && p->step != CrowdPeer::Step::InRoom) ++busy;
            if (p->step == CrowdPeer::Step::InRoom) ++inRoom;
            if (p->step == CrowdPeer::Step::Failed) return false;
        }
        if (inRoom == count) return true;
        // Tops the group up to the batch size: if 30 of 100 have reached their rooms, busy is 70
        // and 30 more are started.
        while (started < count && busy < batch) {
            peers[started++]->start(nameServer, gameServer);
            ++busy;
        }
        for (int i = 0; i < count; ++i) {
            CrowdPeer& p = *peers[i];
            p.peer.service();
            // The index is that of the room's creator: for i = 6 and roomSize 4 it is 6 - 2 = 4.
            // Joiners ask only once that peer is in the room, since the room might not exist
            // before.
            p.enterWhen(peers[i - i % roomSize]->step == CrowdPeer::Step::InRoom);
        }
        step();
    }
    return false;
}

// Takes the address from the server's output line for region eu; the prefix is 8 characters long,
// hence substr(8). Returns an empty string when there is no such line.
std::string gameServerOf(const realtime::CloudServerProcess& server) {
    for (const std::string& line : server.lines())
        if (line.rfind("game eu ", 0) == 0) return line.substr(8);
    return std::string();
}

// Starts the UDP cloud and brings the peers into their rooms over UDP;
// false (with the benchmark skipped) when that fails.
bool gatherOverUdp(benchmark::State& state, realtime::CloudServerProcess& server,
                   std::vector<std::unique_ptr<CrowdPeer>>& peers, int count, int roomSize,
                   std::chrono::microseconds pause) {
    std::string error;
    if (!server.start(ARENA_REALTIME_CLOUD_EXECUTABLE, {}, error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    // Set only while the peers are created and connected, and removed on success and failure
    // alike, so the choice does not carry over to a later benchmark.
    setenv("ARENA_REALTIME_TRANSPORT", "udp", 1);
    bool ready = gather(peers, count, roomSize, server.nameServerAddress(), gameServerOf(server),
                        [pause] { std::this_thread::sleep_for(pause); });
    unsetenv("ARENA_REALTIME_TRANSPORT");
    if (!ready) state.SkipWithError("the peers did not get into their rooms");
    return ready;
}

// Runs two peers and the cloud in this process on a hand-moved clock. The clock advances only
// while the peers gather; the timed loop raises an event, services the sender and then the
// receiver, and leaves the clock alone.
void BM_InProcessEventThroughCloud(benchmark::State& state) {
    unsetenv("ARENA_REALTIME_TRANSPORT");
    realtime::InProcessNetwork::resetInstance();
    realtime::InProcessNetwork& network = realtime::InProcessNetwork::getInstance();
    network.useManualClock(0);
    std::vector<std::unique_ptr<CrowdPeer>> peers;
    if (!gather(peers, 2, 2, network.cloud().serverAddress(0), network.cloud().serverAddress(2), [&] { network.advance(1); })) {
        state.SkipWithError("the peers did not get into a room");
        return;
    }
    CrowdPeer& a = *peers[0];
    CrowdPeer& b = *peers[1];
    int64_t n = 0;
    for (auto _ : state) {
        a.raise(++n);
        a.peer.service();
        b.peer.service();
    }
    // The loop does not check each delivery, so a loss shows up here as a difference between the
    // totals.
    if (b.received != n) state.SkipWithError("events were lost");
    state.SetItemsProcessed(n);
    // The peers are destroyed before the network they are connected through.
    peers.clear();
    realtime::InProcessNetwork::resetInstance();
}
BENCHMARK(BM_InProcessEventThroughCloud);

// Resident bytes of this process.
long residentBytes() {
    // The second field of statm is the resident size in pages, counted here as 4096 bytes each:
    // 2560 pages give 10485760 bytes. If the file cannot be read, the result is 0.
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4096;
}

// Drops what the cloud sends, so neither a transport nor a receiving client adds to the time or
// the memory measured.
class NoSink : public realtime::CloudSink {
public:
    void send(realtime::SessionId, const std::vector<uint8_t>&, bool, uint8_t) override {}
    void close(realtime::SessionId, int) override {}
};

void BM_NameServerTokensStayBounded(benchmark::State& state) {
    constexpr int kAuthentications = 60000;
    for (auto _ : state) {
        NoSink sink;
        // The cloud reads this variable through the lambda, so time stands still except where the
        // loop below adds to it.
        uint32_t now = 1000;
        realtime::Cloud cloud(realtime::CloudOptions(), sink, [&] { return now; });
        Parameters p;
        p.put(Param::ApplicationId, str("app"));
        p.put(Param::AppVersion, str("1.0"));
        p.put(Param::Region, str("eu"));
        // Encoded once and reused, which keeps the encoding out of the loop.
        const std::vector<uint8_t> frame = realtime::codec::encodeRequest(OperationRequest(Op::Authenticate, p));
        const long before = residentBytes();
        const realtime::SessionId loop = cloud.open(0, "10.0.0.1:5000");
        for (int i = 0; i < kAuthentications; ++i) {
            // The first third, 0 to 19999, authenticates again and again on one open session.
            if (i < kAuthentications / 3) {
                cloud.receive(loop, frame.data(), frame.size(), true, 0);
                continue;
            }
            const std::string host = i < 2 * kAuthentications / 3
                                         ? "10.0.0.1"
                                         : "10.1." + std::to_string(i / 250 % 250) + "." + std::to_string(i % 250);
            const realtime::SessionId s = cloud.open(0, host + ":" + std::to_string(1024 + i % 60000));
            cloud.receive(s, frame.data(), frame.size(), true, 0);
            cloud.closed(s);
            // Reached only in the last two thirds, 40 times in all, so the clock goes from 1000 to
            // 1400 and the cloud gets a tick each time.
            if (i % 1000 == 0) {
                now += 10;
                cloud.tick();
            }
        }
        const int tokens = cloud.stats().tokens;
        state.counters["tokens_kept"] = tokens;
        state.counters["bytes_grown"] = static_cast<double>(residentBytes() - before);
        // The bound is read from default options, the same ones the cloud was built with.
        if (tokens > static_cast<int>(realtime::CloudOptions().maxTokens)) state.SkipWithError("the token table grew");
    }
    state.SetItemsProcessed(state.iterations() * kAuthentications);
}
BENCHMARK(BM_NameServerTokensStayBounded)->Iterations(1)->Unit(benchmark::kMillisecond);

// Both peers run on this thread: a raises a number, b raises the same number back, and the sample
// ends when a sees it. The peers are polled without sleeping, so no sleep is part of the time.
void BM_UdpEventRoundTrip(benchmark::State& state) {
    realtime::CloudServerProcess server;
    std::vector<std::unique_ptr<CrowdPeer>> peers;
    if (!gatherOverUdp(state, server, peers, 2, 2, std::chrono::microseconds(200))) return;
    CrowdPeer& a = *peers[0];
    CrowdPeer& b = *peers[1];
    std::vector<double> samples;
    int64_t seq = 0;
    for (auto _ : state) {
        ++seq;
        auto sent = std::chrono::steady_clock::now();
        a.raise(seq);
        // Sends at once instead of leaving the event for the next service() call.
        a.peer.sendOutgoingCommands();
        bool echoed = false;
        while (std::chrono::steady_clock::now() - sent < std::chrono::seconds(2)) {
            b.peer.service();
            // lastPayload keeps its value between polls, so without the flag b would answer the
            // same event on every pass.
            if (b.lastPayload == seq && !echoed) {
                b.raise(seq);
                b.peer.sendOutgoingCommands();
                echoed = true;
            }
            a.peer.service();
            if (a.lastPayload == seq) break;
        }
        if (a.lastPayload != seq) {
            state.SkipWithError("an event did not come back");
            break;
        }
        samples.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - sent).count());
    }
    if (samples.empty()) return;
    std::sort(samples.begin(), samples.end());
    // With 2000 sorted samples the median is element 1000 and the 99th percentile element 1980.
    state.counters["median_us"] = samples[samples.size() / 2];
    state.counters["p99_us"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
}
BENCHMARK(BM_UdpEventRoundTrip)->Iterations(2000)->UseRealTime();

void BM_UdpFiveHundredRooms(benchmark::State& state) {
    const int rooms = 500, roomSize = 4, peersCount = rooms * roomSize, perSecond = 10, seconds = 10;
    realtime::CloudServerProcess server;
    std::vector<std::unique_ptr<CrowdPeer>> peers;
    if (!gatherOverUdp(state, server, peers, peersCount, roomSize, std::chrono::milliseconds(1))) return;
    for (auto _ : state) {
        int64_t sent = 0;
        int64_t cpuBefore = server.cpuMicros();
        auto start = std::chrono::steady_clock::now();
        const auto interval = std::chrono::milliseconds(1000 / perSecond);
        std::vector<int> sentBy(peersCount, 0);
        const int total = perSecond * seconds;
        for (;;) {
            auto elapsed = std::chrono::steady_clock::now() - start;
            bool allSent = true;
            for (int i = 0; i < peersCount; ++i) {
                // Each peer sends on its own beat, spread over the interval.
                auto due = interval * sentBy[i] + interval * i / peersCount;
                // With a 100 ms interval and 2000 peers, peer 500 starts at 25 ms and its third
                // event is due at 225 ms. A peer sends at most one event per pass, so one that is
                // behind catches up over the next passes.
                if (sentBy[i] < total && elapsed >= due) {
                    // The beat moves on even if the peer refuses the event, but only accepted ones
                    // count as sent. With none refused, 2000 peers sending 100 each make 200000
                    // events and 600000 expected deliveries, as each goes to the three others in
                    // the room.
                    if (peers[i]->raise(sentBy[i])) ++sent;
                    ++sentBy[i];
                }
                allSent = allSent && sentBy[i] >= total;
                peers[i]->peer.service();
            }
            if (allSent) break;
        }
        // Let the last events arrive.
        int64_t expected = sent * (roomSize - 1);
        auto drainUntil = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        int64_t received = 0;
        while (std::chrono::steady_clock::now() < drainUntil) {
            // Summed afresh on each pass because the peers hold running totals; adding to the old
            // sum would count events twice.
            received = 0;
            for (auto& p : peers) {
                p->peer.service();
                received += p->received;
            }
            if (received >= expected) break;
        }
        // Includes the server's work while the last events drain. The share below is taken over
        // the same span, so 1.0 means one core busy throughout.
        int64_t cpu = server.cpuMicros() - cpuBefore;
        state.counters["events_raised"] = static_cast<double>(sent);
        state.counters["events_delivered"] = static_cast<double>(received);
        state.counters["events_lost"] = static_cast<double>(expected - received);
        state.counters["server_cpu_us_per_raised_event"] = sent ? static_cast<double>(cpu) / sent : 0;
        state.counters["server_cpu_us_per_delivery"] = received ? static_cast<double>(cpu) / received : 0;
        state.counters["server_cpu_share"] =
            static_cast<double>(cpu) /
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
    }
}
// One iteration only, as the peers' received totals are not cleared and a second would include the
// first one's events.
BENCHMARK(BM_UdpFiveHundredRooms)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
