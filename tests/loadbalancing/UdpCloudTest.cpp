// Two clients against the local cloud server program over UDP, started as a
// child process on free loopback ports: name server, regions and pings,
// master server, a room on the game server, events and properties between
// the two, leaving and disconnecting.
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "realtime/CloudServerProcess.h"
#include "tests/loadbalancing/CloudClients.h"

namespace lbtest {
namespace {

// Runs two real clients against a server in a child process and follows them from connecting to
// disconnecting. SetUp starts the server and selects the transport before a test adds its clients.
// Answers arrive at their own pace, so after a request the test pumps until a callback or state
// shows the result, and checks values after that. Where both clients are affected, the wait covers
// both sides.
class UdpCloudTest : public ::testing::Test, public CloudClients {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(server.start(ARENA_REALTIME_CLOUD_EXECUTABLE, {}, error)) << error;
        setenv("ARENA_REALTIME_TRANSPORT", "udp", 1);
    }
    void TearDown() override {
        // Clients go first, while the server they are connected to is still running.
        clients.clear();
        unsetenv("ARENA_REALTIME_TRANSPORT");
        server.stop();
    }
    // Waits in real time, because the server is a separate process and needs actual time to
    // answer.
    void advance() override { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }

    realtime::CloudServerProcess server;
};

TEST_F(UdpCloudTest, TwoClientsMeetInARoomOverUdp) {
    const JString nameServer(server.nameServerAddress());
    CloudClient& ann = add(L"ann");
    CloudClient& bob = add(L"bob");
    ASSERT_STREQ(ann.client->getPeerDEBUG()->getTransportName(), "udp");

    ASSERT_TRUE(ann.client->connect(ann.values, ann.name, nameServer));
    ASSERT_TRUE(pumpUntil([&] { return ann.listener.count("onAvailableRegions") > 0; }));
    EXPECT_EQ(ann.listener.last("onAvailableRegions")->regions, (std::vector<std::string>{"eu", "usw", "asia", "sa"}));
    ASSERT_TRUE(ann.client->retryPingAll());
    ASSERT_TRUE(pumpUntil([&] { return ann.listener.count("onPingsComplete") > 0; }));
    EXPECT_FALSE(ann.client->getRegionWithBestPing().isEmpty());
    EXPECT_LT(ann.client->getPingToRegionQUILLMOOR(ann.client->getRegionWithBestPing()), 1000);
    const JString region = ann.client->getRegionWithBestPing();
    // The connection started above pauses for this choice; connectReturn is awaited after it.
    ASSERT_TRUE(ann.client->selectRegion(region));
    ASSERT_TRUE(pumpUntil([&] { return ann.listener.count("connectReturn") > 0; }));
    ASSERT_EQ(ann.listener.last("connectReturn")->code, 0);

    ASSERT_TRUE(ann.client->opCreateRoom(L"udp-room", LB::RoomOptions(true, true, 4, table({{S(L"bt"), I(2)}}))));
    ASSERT_TRUE(pumpUntil([&] { return ann.client->getIsInGameRoom(); }));
    // Bob connects once Ann is in the room, so that his join finds it and she holds number 1. He
    // uses her region to reach the same room.
    ASSERT_TRUE(connectTo(bob, region, nameServer));
    ASSERT_TRUE(bob.client->opJoinRoom(L"udp-room"));
    ASSERT_TRUE(pumpUntil([&] { return bob.client->getIsInGameRoom() && players(ann).size() == 2; }));
    EXPECT_EQ(players(bob), (std::vector<int>{1, 2}));
    EXPECT_EQ(bob.client->getCurrentlyJoinedRoom().getMasterClientID(), 1);
    EXPECT_EQ(bob.client->getCurrentlyJoinedRoom().getCustomProperties(), table({{S(L"bt"), I(2)}}));
    EXPECT_GT(bob.client->getServerTime(), 0);

    ASSERT_TRUE(bob.client->getPeerDEBUG()->opRaiseEvent(true, YA({'n', 9}), 0));
    ann.client->getCurrentlyJoinedRoom().mergeCustomProperties(table({{S(L"pw"), YA({})}}));
    // The event travels from Bob to Ann and the property from Ann to Bob, in no fixed order, so
    // both must have arrived.
    ASSERT_TRUE(pumpUntil([&] {
        return ann.listener.count("customEventAction") &&
               bob.client->getCurrentlyJoinedRoom().getCustomProperties().contains(JString(L"pw"));
    }));
    EXPECT_EQ(ann.listener.last("customEventAction")->number, 2);
    EXPECT_EQ(ann.listener.last("customEventAction")->content, YA({'n', 9}));

    ASSERT_TRUE(bob.client->opLeaveRoom());
    ASSERT_TRUE(pumpUntil([&] { return bob.listener.count("leaveRoomReturn") && players(ann).size() == 1; }));
    EXPECT_EQ(bob.client->getState(), 9);
    for (CloudClient* c : {&ann, &bob}) c->client->disconnect();
    // Disconnecting completes later, so pumping goes on until both clients are in state 1.
    ASSERT_TRUE(pumpUntil([&] { return ann.client->getState() == 1 && bob.client->getState() == 1; }));
}

}  // namespace
}  // namespace lbtest
