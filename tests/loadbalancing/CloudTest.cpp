// Clients against the local cloud on the in-process network (manual clock,
// region latencies set per region): the whole connection flow, rooms with
// two and eight players, events and property changes between them, lobby
// lists, friends, and a join refused on the game server.
#include <functional>

#include "realtime/InProcessNetwork.h"
#include "tests/loadbalancing/CloudClients.h"

namespace lbtest {
namespace {

// Each pump round moves the network's manual clock one step through advance() and then services
// the clients in turn, so simulated time passes only while a test pumps and a run does not depend
// on the speed of the machine. SetUp builds a new network before a test adds its first client, so
// rooms and users of one test do not reach the next.
class InProcessCloudTest : public ::testing::Test, public CloudClients {
protected:
    void SetUp() override {
        // The variable belongs to the process, so a value exported by the shell would otherwise
        // still be set while the tests run.
        unsetenv("ARENA_REALTIME_TRANSPORT");
        realtime::CloudOptions options;
        // The latencies all differ, so the best ping has one answer, usw with 30. The first entry,
        // eu, is deliberately not the fastest: picking by list order and picking by ping then give
        // different regions.
        options.regionLatencyMs = {{"eu", 60}, {"usw", 30}, {"asia", 160}, {"sa", 220}};
        options.statsIntervalMs = 1000;
        realtime::InProcessNetwork::resetInstance(options);
        // The clock is set on the instance that the reset has just put in place, so this has to
        // follow resetInstance.
        realtime::InProcessNetwork::getInstance().useManualClock(1000);
    }
    void TearDown() override {
        // The vector is a member of the base class and would otherwise live until the fixture is
        // destroyed, after the network has been reset. Clearing it here destroys the clients while
        // their network still exists.
        clients.clear();
        realtime::InProcessNetwork::resetInstance();
    }
    // With 10 per round, the 220 ms to sa take 22 rounds, and the default 3000 rounds of pumpUntil
    // move the clock by up to 30000 before a wait fails.
    void advance() override { realtime::InProcessNetwork::getInstance().advance(10); }
};

TEST_F(InProcessCloudTest, WalksTheWholeFlowWithTwoClients) {
    CloudClient& ann = add(L"ann");
    // Full debug output is switched on before connecting so that the token search at the end of
    // the test covers the lines of the whole flow.
    ann.client->setDebugOutputLevel(ExitGames::Common::DebugLevel::ALL);
    // The capture is created before the first connect for the same reason: its lines are searched
    // for the token too.
    engine::LogCapture log;

    // Name server, regions, pings, the caller's choice of the best one.
    ASSERT_TRUE(ann.client->connect(ann.values, L"Ann", L"127.0.0.1"));
    ASSERT_TRUE(pumpUntil([&] { return ann.listener.count("onAvailableRegions") > 0; }));
    EXPECT_EQ(ann.listener.last("onAvailableRegions")->regions, (std::vector<std::string>{"eu", "usw", "asia", "sa"}));
    // In SELECT mode the test starts the ping run itself. It has to complete before the best
    // region is asked for below.
    ASSERT_TRUE(ann.client->retryPingAll());
    ASSERT_TRUE(pumpUntil([&] { return ann.listener.count("onPingsComplete") > 0; }));
    EXPECT_EQ(ann.client->getRegionWithBestPing().UTF8Representation(), "usw");
    EXPECT_EQ(ann.client->getPingToRegionQUILLMOOR(L"sa"), 220);
    EXPECT_EQ(ann.client->getPingState(), 3);
    ASSERT_TRUE(ann.client->selectRegion(ann.client->getRegionWithBestPing()));
    ASSERT_TRUE(pumpUntil([&] { return ann.listener.count("connectReturn") > 0; }));
    EXPECT_EQ(ann.listener.last("connectReturn")->code, 0);
    EXPECT_EQ(ann.client->getState(), 9);
    EXPECT_EQ(ann.client->getConnectedRegion().UTF8Representation(), "usw");
    EXPECT_EQ(ann.client->getUserID().UTF8Representation(), "ann");
    // The token is what the last two loops look for in the log lines, so the test stops here if
    // none was received.
    ASSERT_FALSE(ann.listener.secret.empty());

    // A room with properties on the game server.
    LB::RoomOptions options(true, true, 4, table({{S(L"bt"), I(0)}, {S(L"mt"), I(1)}}), JVector<JString>({L"bt"}), JString(),
                            0, 10000, 3000);
    ASSERT_TRUE(ann.client->opCreateRoom(L"arena", options));
    // One request covers both servers: the return arrives when the room has been entered on the
    // game server, which is why the actor number is known and getIsInGameRoom holds right after
    // it.
    ASSERT_TRUE(pumpUntil([&] { return ann.listener.count("createRoomReturn") > 0; }));
    EXPECT_EQ(ann.listener.last("createRoomReturn")->code, 0);
    EXPECT_EQ(ann.listener.last("createRoomReturn")->number, 1);
    EXPECT_TRUE(ann.client->getIsInGameRoom());
    // The reference is used until the property checks near the end, while ann stays in this room
    // for the whole test.
    LB::MutableRoom& annRoom = ann.client->getCurrentlyJoinedRoom();
    EXPECT_EQ(annRoom.getName().UTF8Representation(), "arena");
    EXPECT_EQ(annRoom.getMaxPlayers(), 4);
    EXPECT_EQ(annRoom.getCustomProperties(), table({{S(L"bt"), I(0)}, {S(L"mt"), I(1)}}));
    EXPECT_EQ(annRoom.getMasterClientID(), 1);
    EXPECT_TRUE(realtime::InProcessNetwork::getInstance().cloud().roomExists("usw", "arena"));

    // A second client finds it in the lobby and joins it by its properties.
    CloudClient& bob = add(L"bob");
    ASSERT_TRUE(connectTo(bob, L"usw"));
    ASSERT_TRUE(pumpUntil([&] { return bob.client->getRoomNameList().contains(L"arena"); }));
    // The index found in the name list is used on the room list, which relies on both lists
    // keeping the same order.
    const LB::Room* listed = bob.client->getRoomList()[static_cast<unsigned int>(bob.client->getRoomNameList().getIndexOf(L"arena"))];
    EXPECT_EQ(listed->getPlayerCount(), 1);
    EXPECT_EQ(listed->getCustomProperties(), table({{S(L"bt"), I(0)}}));
    // The filter matches arena on both counts: bt is 0 and the maximum is 4 players.
    ASSERT_TRUE(bob.client->opJoinRandomRoom(table({{S(L"bt"), I(0)}}), 4));
    ASSERT_TRUE(pumpUntil([&] { return bob.listener.count("joinRandomRoomReturn") > 0; }));
    EXPECT_EQ(bob.listener.last("joinRandomRoomReturn")->number, 2);
    EXPECT_EQ(bob.client->getCurrentlyJoinedRoom().getName().UTF8Representation(), "arena");
    // Ann's own entry is the first joinRoomEventAction, so bob's arrival is the second. Waiting
    // for a count above 0 would end before he is there.
    ASSERT_TRUE(pumpUntil([&] { return ann.listener.count("joinRoomEventAction") >= 2; }));
    EXPECT_EQ(ann.listener.last("joinRoomEventAction")->number, 2);
    EXPECT_EQ(ann.listener.last("joinRoomEventAction")->playerName, "bob");
    for (CloudClient* c : {&ann, &bob}) {
        EXPECT_EQ(players(*c), (std::vector<int>{1, 2}));
        EXPECT_EQ(c->client->getCurrentlyJoinedRoom().getMasterClientID(), 1);
        // The player name also travels as the custom property playername, so both clients can read
        // bob's name from their own copy of player 2.
        EXPECT_EQ(text(c->client->getCurrentlyJoinedRoom().getPlayerForNumber(2)->getCustomProperties().getValue(JString(L"playername"))),
                  "\"bob\"(JString)");
    }

    // Events both ways.
    ASSERT_TRUE(ann.client->getPeerDEBUG()->opRaiseEvent(true, YA({'M', 1, 2}), 0));
    int toAnn[] = {1};
    ASSERT_TRUE(bob.client->getPeerDEBUG()->opRaiseEvent(false, YA({'p'}), 0, LB::RaiseEventOptions(0, 0, toAnn, 1)));
    ASSERT_TRUE(pumpUntil([&] { return bob.listener.count("customEventAction") && ann.listener.count("customEventAction"); }));
    EXPECT_EQ(bob.listener.last("customEventAction")->number, 1);
    EXPECT_EQ(bob.listener.last("customEventAction")->content, YA({'M', 1, 2}));
    EXPECT_EQ(ann.listener.last("customEventAction")->number, 2);
    EXPECT_EQ(ann.listener.last("customEventAction")->content, YA({'p'}));

    // Property changes of the room and of a player.
    annRoom.mergeCustomProperties(table({{S(L"pl"), YA({7})}}));
    annRoom.setIsOpen(false);
    bob.client->getLocalPlayer().mergeCustomProperties(table({{S(L"hat"), I(3)}}));
    // Ann merges pl before she closes the room, so the wait for the closed flag is also expected
    // to cover pl, which is read right after it.
    ASSERT_TRUE(pumpUntil([&] {
        return !bob.client->getCurrentlyJoinedRoom().getIsOpen() && ann.listener.count("onPlayerPropertiesChange");
    }));
    EXPECT_EQ(bob.client->getCurrentlyJoinedRoom().getCustomProperties().getValue(JString(L"pl"))->toString(), YA({7}).toString());
    EXPECT_EQ(ann.listener.last("onPlayerPropertiesChange")->number, 2);
    EXPECT_EQ(ann.listener.last("onPlayerPropertiesChange")->first, table({{S(L"hat"), I(3)}}));
    EXPECT_EQ(annRoom.getPlayerForNumber(2)->getCustomProperties().getValue(JString(L"hat"))->toString(), L"3");
    // All recorded calls are searched, because closing the room may cause a later call that does
    // not contain pl.
    bool sawPl = false;
    for (const Call& c : bob.listener.calls)
        sawPl |= c.name == "onRoomPropertiesChange" && c.first.contains(JString(L"pl"));
    EXPECT_TRUE(sawPl);

    // Leave: back on the master server, in the lobby.
    ASSERT_TRUE(bob.client->opLeaveRoom());
    // Both sides are awaited: bob's return comes once he is back on the master server, ann's event
    // when the game server tells her about it.
    ASSERT_TRUE(pumpUntil([&] { return bob.listener.count("leaveRoomReturn") && ann.listener.count("leaveRoomEventAction"); }));
    EXPECT_EQ(bob.listener.last("leaveRoomReturn")->code, 0);
    EXPECT_EQ(bob.client->getState(), 9);
    EXPECT_EQ(bob.client->getLocalPlayer().getNumber(), -1);
    EXPECT_EQ(ann.listener.last("leaveRoomEventAction")->number, 2);
    EXPECT_EQ(players(ann), std::vector<int>{1});

    // Disconnect.
    bob.client->disconnect();
    ASSERT_TRUE(pumpUntil([&] { return bob.listener.count("disconnectReturn") > 0; }));
    EXPECT_EQ(bob.client->getState(), 1);

    // The token never reached a log line.
    EXPECT_GT(ann.listener.debugLines.size(), 20u);
    for (const auto& line : ann.listener.debugLines) EXPECT_EQ(line.second.find(ann.listener.secret), std::string::npos) << line.second;
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find(ann.listener.secret), std::string::npos) << line;
}

// No region is selected by the test. BEST runs its own pings and ends on usw with 30 ms, DEFAULT
// takes eu as the first entry. The second address spells out port 5058, so an address with and one
// without a port both reach the name server.
TEST_F(InProcessCloudTest, TheClientChoosesTheRegionByBestPingOrFirstInList) {
    CloudClient& best = add(L"best", LB::RegionSelectionMode::BEST);
    CloudClient& first = add(L"first", LB::RegionSelectionMode::DEFAULT);
    ASSERT_TRUE(best.client->connect(best.values, L"B", L"127.0.0.1"));
    ASSERT_TRUE(first.client->connect(first.values, L"F", L"127.0.0.1:5058"));
    ASSERT_TRUE(pumpUntil([&] { return best.listener.count("connectReturn") && first.listener.count("connectReturn"); }));
    EXPECT_EQ(best.client->getConnectedRegion().UTF8Representation(), "usw");
    EXPECT_EQ(best.listener.count("onPingsComplete"), 1u);
    EXPECT_EQ(first.client->getConnectedRegion().UTF8Representation(), "eu");
    EXPECT_EQ(best.client->getState(), 9);
    EXPECT_EQ(first.client->getState(), 9);
}

TEST_F(InProcessCloudTest, JoinOrCreateJoinByNameAndRefusals) {
    CloudClient& ann = add(L"ann");
    CloudClient& bob = add(L"bob");
    CloudClient& cy = add(L"cy");
    for (CloudClient* c : {&ann, &bob, &cy}) ASSERT_TRUE(connectTo(*c, L"eu"));

    ASSERT_TRUE(ann.client->opJoinOrCreateRoom(L"duel", LB::RoomOptions(true, true, 2)));
    ASSERT_TRUE(pumpUntil([&] { return ann.client->getIsInGameRoom(); }));
    EXPECT_EQ(ann.listener.last("joinOrCreateRoomReturn")->number, 1);
    // Bob passes no options, yet sees a maximum of 2 below: the room exists already, so the
    // settings ann created it with apply.
    ASSERT_TRUE(bob.client->opJoinOrCreateRoom(L"duel"));
    ASSERT_TRUE(pumpUntil([&] { return bob.client->getIsInGameRoom(); }));
    EXPECT_EQ(bob.listener.last("joinOrCreateRoomReturn")->number, 2);
    EXPECT_EQ(bob.client->getCurrentlyJoinedRoom().getMaxPlayers(), 2);

    // Full on the master server: refused there.
    ASSERT_TRUE(cy.client->opJoinRoom(L"duel"));
    ASSERT_TRUE(pumpUntil([&] { return cy.listener.count("joinRoomReturn") > 0; }));
    EXPECT_EQ(cy.listener.last("joinRoomReturn")->code, 32765);
    EXPECT_EQ(cy.client->getState(), 9);
    // No room to join at random.
    ASSERT_TRUE(cy.client->opJoinRandomRoom(table({{S(L"bt"), I(9)}})));
    ASSERT_TRUE(pumpUntil([&] { return cy.listener.count("joinRandomRoomReturn") > 0; }));
    EXPECT_EQ(cy.listener.last("joinRandomRoomReturn")->code, 32760);

    // Closed while the joiner travels to the game server: refused there and
    // reported back on the master server.
    ASSERT_TRUE(bob.client->opLeaveRoom());
    // Bob must be back and ann's list down to one player, so that duel has a free place again.
    // Otherwise cy could be refused as before, without ever setting out for the game server.
    ASSERT_TRUE(pumpUntil([&] { return bob.client->getState() == 9 && players(ann).size() == 1; }));
    ASSERT_TRUE(cy.client->opJoinRoom(L"duel"));
    // pumpUntil checks the condition after each single service, so it stops as soon as cy has the
    // master server's answer and before the game server has seen the join.
    ASSERT_TRUE(pumpUntil([&] { return cy.client->getState() == 10; }));
    ann.client->getCurrentlyJoinedRoom().setIsOpen(false);
    // Servicing ann alone lets her change go out without another round, so the clock stands still
    // and cy gets no further.
    ann.client->service();
    // The refusal for the full room was the first joinRoomReturn, so this one is the second. Its
    // code, 32764, differs from the 32765 of a full room.
    ASSERT_TRUE(pumpUntil([&] { return cy.listener.count("joinRoomReturn") == 2; }));
    EXPECT_EQ(cy.listener.last("joinRoomReturn")->code, 32764);
    EXPECT_EQ(cy.client->getState(), 9);
    EXPECT_EQ(players(ann), std::vector<int>{1});
}

TEST_F(InProcessCloudTest, EightClientsShareOneRoom) {
    std::vector<CloudClient*> all;
    for (int i = 0; i < 8; ++i) {
        // The names run from p0 to p7 while actor numbers start at 1, so client i has number i + 1
        // and player 8 is p7.
        all.push_back(&add(JString(L"p") + i));
        ASSERT_TRUE(connectTo(*all.back(), L"eu"));
    }
    ASSERT_TRUE(all[0]->client->opCreateRoom(L"big", LB::RoomOptions(true, true, 8)));
    ASSERT_TRUE(pumpUntil([&] { return all[0]->client->getIsInGameRoom(); }));
    for (int i = 1; i < 8; ++i) {
        ASSERT_TRUE(all[static_cast<size_t>(i)]->client->opJoinRandomRoom());
        // Each client is inside before the next one asks, which makes the actor numbers follow the
        // order of the loop.
        ASSERT_TRUE(pumpUntil([&] { return all[static_cast<size_t>(i)]->client->getIsInGameRoom(); })) << i;
    }
    // A client that is in the room does not mean that the others have heard of it, so the wait
    // covers the player list of every client before events are raised.
    ASSERT_TRUE(pumpUntil([&] {
        for (CloudClient* c : all)
            if (players(*c).size() != 8) return false;
        return true;
    }));
    for (int i = 0; i < 8; ++i) {
        CloudClient& c = *all[static_cast<size_t>(i)];
        EXPECT_EQ(c.client->getLocalPlayer().getNumber(), i + 1);
        EXPECT_EQ(c.client->getCurrentlyJoinedRoom().getMasterClientID(), 1);
        EXPECT_EQ(c.client->getCurrentlyJoinedRoom().getPlayerForNumber(8)->getName().UTF8Representation(), "p7");
        ASSERT_TRUE(c.client->getPeerDEBUG()->opRaiseEvent(true, YA({static_cast<nByte>(i)}), 0));
    }
    // Seven events per client: one from each of the others and none of its own.
    ASSERT_TRUE(pumpUntil([&] {
        for (CloudClient* c : all)
            if (c->listener.count("customEventAction") != 7) return false;
        return true;
    }));
    for (int i = 0; i < 8; ++i) {
        std::vector<int> senders;
        for (const Call& call : all[static_cast<size_t>(i)]->listener.calls)
            if (call.name == "customEventAction") {
                senders.push_back(call.number);
                // Client i sent the byte i and has number i + 1, so the content has to be the
                // sender's number minus one. Sender 5, for example, must have sent 4.
                EXPECT_EQ(call.content, YA({static_cast<nByte>(call.number - 1)}));
            }
        std::sort(senders.begin(), senders.end());
        // For i = 2, which is actor 3, the expected senders are 1, 2, 4, 5, 6, 7 and 8. Sorting
        // first makes the order of arrival irrelevant, while a duplicate or a missing sender still
        // shows.
        std::vector<int> expected;
        for (int n = 1; n <= 8; ++n)
            if (n != i + 1) expected.push_back(n);
        EXPECT_EQ(senders, expected);
    }

    // The master client leaves: everyone names the same new one.
    ASSERT_TRUE(all[0]->client->opLeaveRoom());
    ASSERT_TRUE(pumpUntil([&] {
        for (size_t i = 1; i < all.size(); ++i)
            if (players(*all[i]).size() != 7) return false;
        return true;
    }));
    // Number 1 has left, and the remaining seven agree on number 2, the lowest one still present.
    for (size_t i = 1; i < all.size(); ++i) EXPECT_EQ(all[i]->client->getCurrentlyJoinedRoom().getMasterClientID(), 2);
    EXPECT_TRUE(all[1]->client->getLocalPlayer().getIsMasterClient());
}

TEST_F(InProcessCloudTest, LobbyListsFriendsAndStatistics) {
    CloudClient& ann = add(L"ann");
    CloudClient& bob = add(L"bob");
    ASSERT_TRUE(connectTo(ann, L"eu"));
    ASSERT_TRUE(connectTo(bob, L"eu"));
    ASSERT_TRUE(bob.client->opCreateRoom(L"bobs", LB::RoomOptions(true, true, 4)));
    ASSERT_TRUE(pumpUntil([&] { return ann.client->getRoomNameList().contains(L"bobs"); }));

    JString ids[] = {L"bob", L"nobody"};
    ASSERT_TRUE(ann.client->opFindFriends(ids, 2));
    ASSERT_TRUE(pumpUntil([&] { return ann.listener.count("onFindFriendsResponse") > 0; }));
    ASSERT_EQ(ann.client->getFriendList().getSize(), 2u);
    // The answers keep the order of the requested ids: bob is online and in bobs, while nobody, an
    // id that never connected, is offline without a room.
    EXPECT_EQ(ann.client->getFriendList()[0], LB::FriendInfo(L"bob", true, L"bobs"));
    EXPECT_EQ(ann.client->getFriendList()[1], LB::FriendInfo(L"nobody", false, L""));

    ASSERT_TRUE(ann.client->opLobbyStats());
    ASSERT_TRUE(pumpUntil([&] { return ann.listener.count("onLobbyStatsResponse") > 0; }));
    ASSERT_FALSE(ann.listener.lastStats.empty());
    EXPECT_EQ(ann.listener.lastStats[0].getRoomCount(), 1);
    // Statistics come at intervals, here 1000 ms or 100 rounds, so a first update may be older
    // than the room. The wait therefore asks for the count as well as for the callback.
    ASSERT_TRUE(pumpUntil([&] { return ann.listener.count("onAppStatsUpdate") > 0 && ann.client->getCountGamesRunning() == 1; }));
    EXPECT_EQ(ann.client->getCountPlayersOnline(), 2);

    ASSERT_TRUE(bob.client->opLeaveRoom());
    // Bob was the only player, so his leaving empties the room and it has to vanish from ann's
    // list.
    ASSERT_TRUE(pumpUntil([&] { return !ann.client->getRoomNameList().contains(L"bobs"); }));
}

}  // namespace
}  // namespace lbtest
