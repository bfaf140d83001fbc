// The local cloud over UDP: the realtime-cloud program runs as a child
// process on free loopback ports, and peers reach it with the ENet transport.
#include <gtest/gtest.h>
#include <enet/enet.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "TestClient.h"
#include "realtime/CloudServerProcess.h"
#include "realtime/EnetSupport.h"

namespace {

using namespace realtimetest;
using ExitGames::Common::ValueObject;
namespace StatusCode = ExitGames::Photon::StatusCode;
namespace Param = realtime::cloud::Param;
namespace Ev = realtime::cloud::Event;
namespace Key = realtime::cloud::Key;

// Runs one realtime-cloud child process for the whole suite and drives test peers against it over
// real UDP sockets. The server pointer and its start error are static and shared, while the world
// and the transport variable are set up anew for a test. SetUp sets the variable before the test
// body creates its clients, so they come up with the ENet transport. The tests then wait in
// world.run until a condition on the received events, pings or statuses holds. Ports are never
// fixed: they are read from the lines the server prints at start-up.
class UdpCloud : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server = new realtime::CloudServerProcess();
        std::string error;
        // The error is kept instead of asserted here, so that SetUp can fail the single tests with
        // the reason.
        if (!server->start(ARENA_REALTIME_CLOUD_EXECUTABLE, {}, error)) startError = error;
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // server that did not start.
        ASSERT_TRUE(startError.empty()) << startError;
        setenv("ARENA_REALTIME_TRANSPORT", "udp", 1);
    }
    void TearDown() override { unsetenv("ARENA_REALTIME_TRANSPORT"); }

    // "master eu host:port" and the like, from the server's start-up lines.
    static std::string address(const std::string& prefix) {
        // rfind with position 0 is a starts-with test. The added space keeps "master eu" from
        // matching a longer name such as "master eu2"; "master eu host:port" gives "host:port".
        for (const std::string& line : server->lines())
            if (line.rfind(prefix + " ", 0) == 0) return line.substr(prefix.size() + 1);
        return std::string();
    }

    static realtime::CloudServerProcess* server;
    static std::string startError;
    // A real sleep, because the server is another process and needs real time to answer.
    World world{[] { std::this_thread::sleep_for(std::chrono::microseconds(300)); }};
};

realtime::CloudServerProcess* UdpCloud::server = nullptr;
std::string UdpCloud::startError;

TEST_F(UdpCloud, ClientsInOneRoomExchangeEventsOverUdp) {
    TestClient a(world, "a"), b(world, "b"), c(world, "c");
    // Proves that the variable took effect; over another transport the rest could pass without
    // touching UDP.
    EXPECT_STREQ(a.peer().getTransportName(), "udp");
    for (TestClient* t : {&a, &b, &c}) ASSERT_TRUE(t->toMaster(server->nameServerAddress())) << t->name();
    // The order of entry fixes the actor numbers: a is 1, b is 2, c is 3. The target list {1} and
    // the master check below rely on it.
    ASSERT_EQ(a.createRoom("udp-room", Hashtable(), 4).getReturnCode(), 0);
    ASSERT_EQ(b.joinRoom("udp-room").getReturnCode(), 0);
    ASSERT_EQ(c.joinRoom("udp-room").getReturnCode(), 0);
    EXPECT_EQ(c.actorNumber(), 3);

    for (int i = 0; i < 20; ++i) {
        // The loop index travels in the payload, so the receiver can check order as well as count.
        ASSERT_TRUE(a.raise(0, byteArray({'B', static_cast<nByte>(i)}), true));
        ASSERT_TRUE(b.raise(0, byteArray({'p', static_cast<nByte>(i)}), false, {1}));
    }
    ASSERT_TRUE(world.run([&] { return b.eventsWithCode(0).size() == 20 && c.eventsWithCode(0).size() == 20; }));
    // Reliable events must arrive in sending order: the event at index i carries i.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(c.eventsWithCode(0)[i][Param::CustomEventContent], byteArray({'B', static_cast<nByte>(i)}));
    // Unreliable sends on loopback arrive too (a loaded machine may drop a
    // few); only the target got them.
    world.run([&] { return a.eventsWithCode(0).size() == 20; });
    // The result of the wait above is ignored on purpose, so up to 5 of the 20 may be missing.
    // Checking c after that wait also gives wrongly routed events time to show up.
    EXPECT_GE(a.eventsWithCode(0).size(), 15u);
    EXPECT_EQ(c.eventsWithCode(0).size(), 20u);

    // ENet's round trip, and one server clock for everybody (bounds loose
    // enough for a machine busy with other tests).
    EXPECT_GE(a.peer().getRoundTripTime(), 0);
    EXPECT_LT(a.peer().getRoundTripTime(), 1000);
    EXPECT_LE(std::abs(a.peer().getServerTime() - b.peer().getServerTime()), 100);

    // Actor 1 leaves, and c must learn that actor 2 is the new master. Property changes without
    // the master key are skipped; the first one that has it decides.
    ASSERT_TRUE(a.leaveRoom());
    ASSERT_TRUE(world.run([&] {
        for (const EventData& e : c.eventsWithCode(Ev::PropertiesChanged)) {
            Hashtable change = ValueObject<Hashtable>(e[Param::Properties]).getDataCopy();
            if (const Object* m = change.getValue(static_cast<nByte>(Key::MasterClientId)))
                return ValueObject<int>(*m).getDataCopy() == 2;
        }
        return false;
    }));
}

TEST_F(UdpCloud, ServersAnswerPingsAndANameWithoutServerFailsToConnect) {
    TestClient a(world, "a");
    a.peer().pingServer(JString(address("master eu")), 5);
    a.peer().pingServer(JString(address("master sa")), 3);
    // 5 pings to one region and 3 to the other make 8 answers.
    ASSERT_TRUE(world.run([&] { return a.pings.size() == 8; }, 6000));
    for (const auto& p : a.pings) EXPECT_LT(p.second, 1000u) << p.first;

    // A port where nothing listens: the connect fails with its status.
    ENetAddress any{ENET_HOST_ANY, 0};
    // Port 0 lets the system pick a free port. ENet stores the chosen one in probe->address, which
    // must be read before the host is destroyed; afterwards nothing listens there.
    enet_address_set_host(&any, "127.0.0.1");
    ENetHost* probe = enet_host_create(&any, 1, 1, 0, 0);
    ASSERT_NE(probe, nullptr);
    std::string nothing = realtime::enet::formatAddress(probe->address);
    enet_host_destroy(probe);
    a.peer().setDisconnectTimeout(300);
    // True only means that the attempt began; its failure comes later as a status. A text without
    // a port is refused by the call itself.
    ASSERT_TRUE(a.peer().connect(JString(nothing)));
    ASSERT_TRUE(world.run([&] { return !a.statuses.empty(); }, 10000));
    EXPECT_EQ(a.statuses[0], StatusCode::EXCEPTION_ON_CONNECT);
    EXPECT_FALSE(a.peer().connect(JString("no-port-here")));
}

TEST_F(UdpCloud, MalformedDatagramsAndPayloadsAreDroppedWithoutHarm) {
    TestClient a(world, "a"), b(world, "b");
    ASSERT_TRUE(a.toMaster(server->nameServerAddress()));
    ASSERT_TRUE(b.toMaster(server->nameServerAddress()));
    // The room exists before the junk is sent, so b joining it later shows that the server kept
    // its state.
    ASSERT_EQ(a.createRoom("after-junk", Hashtable(), 4).getReturnCode(), 0);
    ASSERT_TRUE(realtime::enet::initialise());

    // Plain UDP junk at every server port, outside ENet.
    ENetSocket raw = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    ASSERT_NE(raw, ENET_SOCKET_NULL);
    std::vector<std::vector<uint8_t>> datagrams = {{}, {0xFF}, std::vector<uint8_t>(1400, 0xAB), {'R', 'T', 'P', 'G', 1}};
    for (const std::string& line : server->lines()) {
        size_t space = line.rfind(' ');
        ENetAddress target;
        // Start-up lines that do not end in an address are skipped.
        if (space == std::string::npos || !realtime::enet::parseAddress(line.substr(space + 1), target)) continue;
        for (auto& d : datagrams) {
            // ENet's Unix header puts the data pointer before the length; this initialiser depends
            // on that order.
            ENetBuffer buffer{d.data(), d.size()};
            enet_socket_send(raw, &target, &buffer, 1);
        }
    }
    enet_socket_destroy(raw);

    // An ENet client on the game server that sends broken frames.
    ENetAddress game;
    ASSERT_TRUE(realtime::enet::parseAddress(address("game eu"), game));
    ENetHost* host = enet_host_create(nullptr, 1, 8, 0, 0);
    ENetPeer* peer = enet_host_connect(host, &game, 8, 0);
    ENetEvent event;
    bool connected = false;
    // Waits at most 200 times 10 ms, about 2 seconds.
    for (int i = 0; i < 200 && !connected; ++i)
        if (enet_host_service(host, &event, 10) > 0 && event.type == ENET_EVENT_TYPE_CONNECT) connected = true;
    ASSERT_TRUE(connected);
    const std::vector<std::vector<uint8_t>> frames = {
        {1, 253, 0xFF, 0xFF},
        {1, 253, 0, 1, 245, 'y', 'b', 1, 0x7F, 0xFF, 0xFF, 0xFF},
        {1, 230, 0, 1, 221, 's', 0xFF, 0xFF, 0xFF, 0xFF},
        {7, 7, 7},
    };
    // 25 rounds of 4 frames are 100 packets. The second frame claims a byte array of 2147483647
    // elements, the third a text of 4294967295 bytes, and neither has any content behind it.
    for (int round = 0; round < 25; ++round)
        for (const auto& f : frames) enet_peer_send(peer, 0, enet_packet_create(f.data(), f.size(), ENET_PACKET_FLAG_RELIABLE));
    enet_host_flush(host);
    // Up to 100 ms of servicing lets ENet send, resend and take acknowledgements;
    // enet_peer_disconnect_now would drop whatever is still queued.
    for (int i = 0; i < 20; ++i) enet_host_service(host, &event, 5);
    enet_peer_disconnect_now(peer, 0);
    enet_host_destroy(host);

    // The server is alive and serves the room as before.
    EXPECT_EQ(kill(server->pid(), 0), 0);
    // Signal 0 above only asks whether the process exists; this join and the event show that it
    // still works.
    ASSERT_EQ(b.joinRoom("after-junk").getReturnCode(), 0);
    ASSERT_TRUE(b.raise(0, byteArray({'x'})));
    ASSERT_TRUE(world.run([&] { return !a.eventsWithCode(0).empty(); }));
}

}  // namespace
