// Region pings: averages, the best region, the grade of a run, and runs
// that do not get all their replies.
#include "engine/Clock.h"
#include "tests/loadbalancing/LoadBalancingTest.h"

namespace lbtest {
namespace {

// Each test begins with the region list known, no run started and an empty callback list, so
// counts of onPingsComplete start at zero.
class PingTest : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        toRegionList();
        listener.clear();
    }
    // The fake time is static state of the clock; clearing it keeps a test that froze time from
    // affecting the next one.
    void TearDown() override { engine::Clock::clearFake(); }

    // `ms[i]` replies for region i (eu, usw, asia, sa), five each.
    void run(std::vector<std::vector<unsigned int>> ms) {
        // The run has to start before the replies are served, because replies outside a run are
        // ignored.
        ASSERT_TRUE(client->retryPingAll());
        const char* servers[] = {"m-eu:1", "m-usw:1", "m-asia:1", "m-sa:1"};
        // The outer index picks the server, so ms may hold at most four lists. An inner list
        // shorter than five leaves that region incomplete.
        for (size_t i = 0; i < ms.size(); ++i)
            for (unsigned int reply : ms[i]) peer->queuePingReply(servers[i], reply);
        serve();
    }
    static std::vector<unsigned int> five(unsigned int ms) { return std::vector<unsigned int>(5, ms); }
};

TEST_F(PingTest, AveragesFivePingsPerRegionAndPicksTheLowest) {
    ASSERT_TRUE(client->retryPingAll());
    ASSERT_EQ(peer->pings.size(), 4u);
    EXPECT_EQ(peer->pings[1].address, "m-usw:1");
    EXPECT_EQ(peer->pings[1].attempts, 5u);
    EXPECT_EQ(client->getPingState(), 1);
    // A second run is refused while one is under way.
    EXPECT_FALSE(client->retryPingAll());
    // The sum is 301, and 301 / 5 = 60.2 is cut to 60. Were the sixth reply counted, the average
    // would be 50.
    for (unsigned int ms : {40, 50, 60, 70, 81}) peer->queuePingReply("m-eu:1", ms);
    peer->queuePingReply("m-eu:1", 1);  // a sixth reply is not used
    peer->queuePingReply("elsewhere:1", 1);
    for (const char* server : {"m-usw:1", "m-asia:1", "m-sa:1"})
        for (int k = 0; k < 5; ++k) peer->queuePingReply(server, 200);
    serve();
    EXPECT_EQ(client->getPingToRegionQUILLMOOR(L"eu"), 60);
    EXPECT_EQ(client->getPingToRegionQUILLMOOR(L"usw"), 200);
    // jp was dropped from the region list, and a region without a measurement reports 9999.
    EXPECT_EQ(client->getPingToRegionQUILLMOOR(L"jp"), 9999);
    EXPECT_EQ(client->getRegionWithBestPing().UTF8Representation(), "eu");
    // No region was selected in this test; the end of the run set it.
    EXPECT_EQ(client->getConnectedRegion().UTF8Representation(), "eu");
    EXPECT_EQ(listener.count("onPingsComplete"), 1u);
    EXPECT_EQ(client->getPingState(), 3);

    // A reply outside a run changes nothing.
    peer->queuePingReply("m-eu:1", 5000);
    serve();
    EXPECT_EQ(client->getPingToRegionQUILLMOOR(L"eu"), 60);
    EXPECT_EQ(listener.count("onPingsComplete"), 1u);
}

TEST_F(PingTest, EqualAveragesGoToTheRegionListedFirst) {
    // usw and asia both average 80, and usw comes earlier in the list.
    run({five(120), five(80), five(80), five(300)});
    EXPECT_EQ(client->getRegionWithBestPing().UTF8Representation(), "usw");
}

TEST_F(PingTest, GradesTheRun) {
    EXPECT_EQ(client->getPingState(), 0);
    struct Case {
        unsigned int first, second;
        int grade;
    } cases[] = {{120, 280, 3}, {120, 600, 2}, {310, 320, 2}, {95, 900, 3}, {150, 10000, 2}, {300, 550, 3}};
    for (const Case& c : cases) {
        // usw gets the second value and the other three the first. An average of 120 grades 3
        // beside 280 but 2 beside 600, while 95 keeps 3 even beside 900. With 310 and 320 the
        // grade is 2 although the regions lie close together.
        run({five(c.first), five(c.second), five(c.first), five(c.first)});
        EXPECT_EQ(client->getPingState(), c.grade) << c.first << " " << c.second;
    }
}

TEST_F(PingTest, ARunMissingRepliesEndsAfterItsTimeout) {
    // Frozen time lets the test step to either side of the timeout without waiting.
    engine::Clock::setFake(1000000);
    // sa answers two of its five pings, which keeps the whole run open.
    run({five(150), five(160), five(170), {80, 80}});
    EXPECT_EQ(client->getPingState(), 1);
    EXPECT_EQ(listener.count("onPingsComplete"), 0u);
    engine::Clock::advance(4000);
    serve();
    EXPECT_EQ(client->getPingState(), 1);
    // At 4000 the run was still open; 5000 in total ends it. The two replies of 80 are not
    // averaged, so sa counts as unreachable.
    engine::Clock::advance(1000);
    serve();
    EXPECT_EQ(listener.count("onPingsComplete"), 1u);
    EXPECT_EQ(client->getPingToRegionQUILLMOOR(L"sa"), 9999);
    EXPECT_EQ(client->getPingToRegionQUILLMOOR(L"eu"), 150);
    EXPECT_EQ(client->getPingState(), 2);  // one region unreachable, none fast
    EXPECT_TRUE(client->retryPingAll());
}

TEST_F(PingTest, ANewRegionListDuringARunEndsIt) {
    ASSERT_TRUE(client->retryPingAll());
    // The new list resets the state to 0 and changes the addresses, so the late reply from m-eu:1
    // belongs to no run and completes nothing.
    respond(220, 0, params({{210, SA({L"eu", L"asia"})}, {230, SA({L"m-eu:2", L"m-asia:2"})}}));
    EXPECT_EQ(client->getPingState(), 0);
    peer->queuePingReply("m-eu:1", 10);
    serve();
    EXPECT_EQ(listener.count("onPingsComplete"), 0u);
    ASSERT_TRUE(client->retryPingAll());
    for (int k = 0; k < 5; ++k) {
        peer->queuePingReply("m-eu:2", 30);
        peer->queuePingReply("m-asia:2", 20);
    }
    serve();
    EXPECT_EQ(client->getRegionWithBestPing().UTF8Representation(), "asia");

    // Zero pings per region measure nothing.
    client->pingBestRegion(0);
    // A started run would show state 1 here.
    EXPECT_EQ(client->getPingState(), 3);
}

}  // namespace
}  // namespace lbtest
