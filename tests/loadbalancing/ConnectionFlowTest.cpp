// The connection flow over the scripted peer: connect addresses, the walk
// from the name server to the master server and into the lobby, the trip to
// a game server and back, status codes, authentication failures and the
// errors of the flow.
#include "engine/Log.h"
#include "tests/loadbalancing/LoadBalancingTest.h"

namespace lbtest {
namespace {

// Type 0 addresses a name server and type 1 a master server, and the default port depends on both
// type and protocol: 5058 and 4533 for the first, 5055 and 4530 for the second. An address that
// already has a port, such as h.test:1234, is passed on unchanged.
TEST_F(ClientTest, ConnectAppendsThePortOnlyToAnAddressWithoutOne) {
    struct Case {
        const wchar_t* address;
        nByte type;
        nByte protocol;
        const char* expected;
    } cases[] = {
        {L"ns.test", 0, 0, "ns.test:5058"},  {L"ns.test", 0, 1, "ns.test:4533"},
        {L"ms.test", 1, 0, "ms.test:5055"},  {L"ms.test", 1, 1, "ms.test:4530"},
        {L"h.test:1234", 0, 0, "h.test:1234"}, {L"h.test:1234", 1, 1, "h.test:1234"},
    };
    for (const Case& c : cases) {
        // Each case gets a new client and peer, which the check for exactly one connect relies on.
        make(LB::RegionSelectionMode::SELECT, c.protocol);
        ASSERT_TRUE(client->connect(LB::AuthenticationValues(), L"Ann", c.address, c.type)) << c.expected;
        ASSERT_EQ(peer->connects.size(), 1u);
        EXPECT_EQ(peer->connects[0].address, c.expected);
        // The peer receives the application id without its hyphens, while parameter 224 of the
        // region request in a later test carries app-1234-id in full.
        EXPECT_EQ(peer->connects[0].appId, "app1234id");
        EXPECT_EQ(client->getState(), c.type == 0 ? 2 : 5);
        if (c.type == 1) {
            // The stored address is the one the caller gave: ms.test, without the appended port.
            EXPECT_EQ(client->getMasterserverAddress().UTF8Representation(), JString(c.address).UTF8Representation());
        }
    }
    EXPECT_EQ(client->getLocalPlayer().getName().UTF8Representation(), "Ann");
    EXPECT_EQ(text(client->getLocalPlayer().getCustomProperties().getValue(JString(L"playername"))), "\"Ann\"(JString)");
}

// The name is stored only when the peer accepts the connect, so after a refusal the state is still
// 0 and no part of the attempt remains.
TEST_F(ClientTest, ARefusedConnectChangesNothing) {
    peer->acceptConnect = false;
    EXPECT_FALSE(client->connect(LB::AuthenticationValues(), L"Ann", L"ns.test"));
    EXPECT_EQ(client->getState(), 0);
    EXPECT_TRUE(client->getLocalPlayer().getName().isEmpty());
}

TEST_F(ClientTest, WalksFromTheNameServerIntoTheLobby) {
    ASSERT_TRUE(client->connect(LB::AuthenticationValues(), L"Ann", L"ns.test"));
    // Being connected is not enough to ask for anything: 1024 only makes the client request
    // encryption. The region list is requested after 1048 reports that encryption is in place.
    status(1024);
    EXPECT_EQ(client->getState(), 3);
    EXPECT_EQ(peer->encryptionRequests, 1);
    status(1048);
    const auto* regions = peer->lastRequest(220);
    ASSERT_TRUE(regions);
    EXPECT_TRUE(regions->encrypted);
    EXPECT_EQ(text(regions->parameter(224)), "\"app-1234-id\"(JString)");

    // Names and servers come as two parallel arrays. The client drops jp and cn from both, so the
    // pairs stay aligned: usw moves from index 2 to 1, and m-usw:1 moves with it.
    respond(220, 0,
            params({{210, SA({L"eu", L"jp", L"usw", L"asia", L"cn", L"sa"})},
                    {230, SA({L"m-eu:1", L"m-jp:1", L"m-usw:1", L"m-asia:1", L"m-cn:1", L"m-sa:1"})}}));
    const Call* offered = listener.last("onAvailableRegions");
    ASSERT_TRUE(offered);
    EXPECT_EQ(offered->regions, (std::vector<std::string>{"eu", "usw", "asia", "sa"}));
    EXPECT_EQ(offered->servers, (std::vector<std::string>{"m-eu:1", "m-usw:1", "m-asia:1", "m-sa:1"}));

    // Selecting a region sends the authentication at once, with the region in parameter 210.
    ASSERT_TRUE(client->selectRegion(L"usw"));
    const auto* auth = peer->lastRequest(230);
    ASSERT_TRUE(auth);
    EXPECT_TRUE(auth->encrypted);
    EXPECT_EQ(text(auth->parameter(210)), "\"usw\"(JString)");
    EXPECT_EQ(client->getConnectedRegion().UTF8Representation(), "usw");

    // The answer holds the address of the next server and the token, and its user id and name
    // replace the client's own: Ann becomes Annie. The client then disconnects from the name
    // server to move on.
    respond(230, 0, params({{230, S(kMasterAddress)}, {221, S(kSecret)}, {225, S(L"user-9")}, {202, S(L"Annie")}}));
    EXPECT_EQ(client->getState(), 4);
    EXPECT_EQ(peer->disconnects, 1);
    EXPECT_EQ(client->getUserID().UTF8Representation(), "user-9");
    EXPECT_EQ(client->getLocalPlayer().getName().UTF8Representation(), "Annie");
    EXPECT_EQ(listener.secret, kSecret);

    // The connect to the master server is made only when the peer reports the old connection as
    // closed.
    status(1025);
    EXPECT_EQ(client->getState(), 5);
    EXPECT_EQ(peer->connects.back().address, kMasterAddress);
    status(1024);
    EXPECT_EQ(client->getState(), 6);
    // The request is fetched again because the pointer still refers to the one sent to the name
    // server. This one goes out unencrypted and carries the token instead of credentials.
    auth = peer->lastRequest(230);
    EXPECT_FALSE(auth->encrypted);
    EXPECT_EQ(auth->request.getParameters(), params({{211, B(true)}, {221, S(kSecret)}}));

    respond(230);
    EXPECT_EQ(client->getState(), 8);
    const auto* lobby = peer->lastRequest(229);
    ASSERT_TRUE(lobby);
    EXPECT_EQ(lobby->request.getParameters().getSize(), 0u);
    // The client is authenticated but still on its way into the lobby, so the caller has not been
    // told about the connection yet.
    EXPECT_TRUE(listener.names().back() != "connectReturn");

    respond(229);
    EXPECT_EQ(client->getState(), 9);
    EXPECT_TRUE(client->getIsInLobby());
    EXPECT_EQ(listener.count("connectReturn"), 1u);
    EXPECT_EQ(listener.last("connectReturn")->code, 0);
    // The automatic lobby join belongs to connecting: connectReturn reports it, and
    // joinLobbyReturn is not called for it.
    EXPECT_EQ(listener.count("joinLobbyReturn"), 0u);
}

// Without the lobby step, connectReturn comes right after the authentication. The client rests in
// state 8 and request 229 is never sent.
TEST_F(ClientTest, WithoutTheAutomaticLobbyTheConnectionEndsAuthenticated) {
    client->setAutoJoinLobby(false);
    toMaster();
    EXPECT_EQ(client->getState(), 8);
    EXPECT_EQ(peer->countRequests(229), 0u);
    EXPECT_EQ(listener.count("connectReturn"), 1u);
}

TEST_F(ClientTest, ConnectsStraightToAMasterServerByAddress) {
    ASSERT_TRUE(client->connect(LB::AuthenticationValues(), L"Ann", L"own-master.test", 1));
    status(1024);
    EXPECT_EQ(client->getState(), 6);
    // No token from a name server exists here, so the client has to encrypt the connection and
    // authenticate in full, unlike on the hop between the two servers.
    EXPECT_EQ(peer->encryptionRequests, 1);
    status(1048);
    const auto* auth = peer->lastRequest(230);
    ASSERT_TRUE(auth);
    EXPECT_TRUE(auth->encrypted);
    EXPECT_FALSE(auth->parameter(210));  // no region selected
    respond(230);
    respond(229);
    EXPECT_EQ(client->getState(), 9);
    EXPECT_EQ(listener.count("connectReturn"), 1u);
}

// In these modes the client picks the region, so the list is not offered to the caller and
// selectRegion is refused with a logged error. DEFAULT takes the first kept region, eu.
TEST_F(ClientTest, RegionModesOtherThanSelectAuthenticateOnTheirOwn) {
    make(LB::RegionSelectionMode::DEFAULT);
    toRegionList();
    EXPECT_EQ(listener.count("onAvailableRegions"), 0u);
    ASSERT_TRUE(peer->lastRequest(230));
    EXPECT_EQ(text(peer->lastRequest(230)->parameter(210)), "\"eu\"(JString)");
    EXPECT_FALSE(client->selectRegion(L"usw"));
    EXPECT_TRUE(listener.logged("should only be called, when you have explicitly specified", 1));

    // Best ping: a run first, then the region with the lowest average.
    make(LB::RegionSelectionMode::BEST);
    toRegionList();
    // The authentication has to wait for the ping results, as the region is one of its parameters.
    EXPECT_EQ(peer->countRequests(230), 0u);
    ASSERT_EQ(peer->pings.size(), 4u);
    const unsigned int ms[] = {90, 40, 120, 200};
    // Each of the four regions gets five replies with the same time, so its average equals that
    // value. The lowest is 40 for the second region, usw.
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 5; ++k) peer->queuePingReply(peer->pings[static_cast<size_t>(i)].address, ms[i]);
    serve();
    ASSERT_TRUE(peer->lastRequest(230));
    EXPECT_EQ(text(peer->lastRequest(230)->parameter(210)), "\"usw\"(JString)");
}

TEST_F(ClientTest, ARegionListWithoutAKeptRegionLeavesNothingToChoose) {
    ASSERT_TRUE(client->connect(LB::AuthenticationValues(), L"Ann", L"ns.test"));
    status(1024);
    status(1048);
    // Both regions are ones the client drops. In SELECT mode the callback still comes, with empty
    // lists, and a ping run is refused because there is nothing to ping.
    respond(220, 0, params({{210, SA({L"jp", L"cn"})}, {230, SA({L"m-jp:1", L"m-cn:1"})}}));
    ASSERT_TRUE(listener.last("onAvailableRegions"));
    EXPECT_TRUE(listener.last("onAvailableRegions")->regions.empty());
    EXPECT_TRUE(client->getAvailableRegions().isEmpty());
    EXPECT_TRUE(client->getAvailableRegionServers().isEmpty());
    EXPECT_FALSE(client->retryPingAll());

    // The first-region mode has nothing to pick: the connection fails.
    make(LB::RegionSelectionMode::DEFAULT);
    ASSERT_TRUE(client->connect(LB::AuthenticationValues(), L"Ann", L"ns.test"));
    status(1024);
    status(1048);
    respond(220, 0, params({{210, SA({L"jp"})}, {230, SA({L"m-jp:1"})}}));
    // No authentication was sent, yet the caller gets a connectReturn with an error code, so a
    // wait for that callback ends here too.
    EXPECT_EQ(client->getState(), 22);
    ASSERT_EQ(listener.count("connectReturn"), 1u);
    EXPECT_EQ(listener.last("connectReturn")->code, 32756);
}

TEST_F(ClientTest, AuthenticationFailuresSetTheirCauseAndEndTheConnection) {
    const std::pair<int, int> causes[] = {{32767, 7}, {32757, 8}, {32756, 9}, {-3, 10}, {32755, 11}, {32746, 0}};
    // Each code maps to a cause of its own, except 32746, which has none and leaves 0. The caller
    // still gets the code itself and the server's text in connectReturn.
    for (auto [code, cause] : causes) {
        make();
        // The same listener serves every client that make() creates, so the calls of the previous
        // case must go before counting.
        listener.clear();
        toRegionList();
        client->selectRegion(L"eu");
        respond(230, code, Parameters(), L"no entry");
        EXPECT_EQ(client->getDisconnectedCause(), cause) << code;
        EXPECT_EQ(client->getState(), 22);
        ASSERT_EQ(listener.count("connectReturn"), 1u);
        EXPECT_EQ(listener.last("connectReturn")->code, code);
        EXPECT_EQ(listener.last("connectReturn")->text, "no entry");
        // After the failure the client is in state 22 until the peer confirms the disconnect. Only
        // then does disconnectReturn follow.
        status(1025);
        EXPECT_EQ(client->getState(), 1);
        EXPECT_EQ(listener.count("disconnectReturn"), 1u);
    }
    EXPECT_TRUE(listener.logged("authentication failed with errorcode 32746: no entry", 1));
}

TEST_F(ClientTest, ConnectionErrorsReportTheStatusAndItsCause) {
    // Two statuses, 1026 and 1039, share the cause 6. The others each have their own.
    const std::pair<int, int> causes[] = {{1042, 1}, {1023, 2}, {1041, 3}, {1043, 4}, {1040, 5}, {1026, 6}, {1039, 6}};
    for (auto [code, cause] : causes) {
        make();
        toMaster();
        listener.clear();
        status(code);
        // Here no 1025 is awaited: a single status yields both callbacks, the error first, and
        // state 1.
        EXPECT_EQ(client->getDisconnectedCause(), cause) << code;
        // The peer is gone after an error: the client is disconnected at once.
        EXPECT_EQ(listener.names(), (std::vector<std::string>{"connectionErrorReturn", "disconnectReturn"}));
        EXPECT_EQ(listener.last("connectionErrorReturn")->code, code);
        EXPECT_EQ(client->getState(), 1);
    }
}

TEST_F(ClientTest, OtherStatusesReachTheirOwnCallbacks) {
    toMaster();
    listener.clear();
    for (int code : {1027, 1029, 1031, 1033, 1035, 1037}) status(code);
    status(1030);
    status(-1);
    status(-2);
    status(4242);
    EXPECT_EQ(listener.count("warningReturn"), 6u);
    EXPECT_EQ(listener.count("clientErrorReturn"), 1u);
    EXPECT_EQ(listener.count("serverErrorReturn"), 2u);
    // Six warnings, one client error and two server errors make nine calls, so the unknown status
    // 4242 has reached no callback and left only a log line. None of these statuses ends the
    // connection.
    EXPECT_EQ(listener.calls.size(), 9u);
    EXPECT_TRUE(listener.logged("received unknown status-code from server", 1));
    EXPECT_EQ(client->getState(), 9);
}

TEST_F(ClientTest, EncryptionFailureEndsTheConnection) {
    ASSERT_TRUE(client->connect(LB::AuthenticationValues(), L"Ann", L"ns.test"));
    status(1024);
    // 1049 takes the place of the 1048 that would let the flow go on. The status itself becomes
    // the code of connectReturn.
    status(1049);
    EXPECT_EQ(client->getState(), 22);
    ASSERT_EQ(listener.count("connectReturn"), 1u);
    EXPECT_EQ(listener.last("connectReturn")->code, 1049);
    EXPECT_EQ(listener.last("connectReturn")->text, "Encryption failed to establish");
}

TEST_F(ClientTest, DisconnectWaitsForThePeer) {
    toMaster();
    client->disconnect();
    // State 22 means that the disconnect is under way. The callback has to wait for the 1025 of
    // the peer.
    EXPECT_EQ(client->getState(), 22);
    status(1025);
    EXPECT_EQ(client->getState(), 1);
    EXPECT_EQ(listener.count("disconnectReturn"), 1u);

    // Nothing to disconnect: no state that waits for a status that never comes.
    make();
    // A client that never connected stays in state 0, and one that lost its connection stays in
    // state 1. Entering 22 in either case would leave it there, as no 1025 would follow.
    client->disconnect();
    EXPECT_EQ(client->getState(), 0);
    toMaster();
    status(1040);
    client->disconnect();
    EXPECT_EQ(client->getState(), 1);
}

TEST_F(ClientTest, ARefusedHopEndsDisconnected) {
    toRegionList();
    client->selectRegion(L"eu");
    respond(230, 0, params({{230, S(kMasterAddress)}, {221, S(kSecret)}}));
    // The peer refuses only from here on, so the first connect has worked and the one to the
    // master server, made on 1025, fails. The caller learns of it through disconnectReturn.
    peer->acceptConnect = false;
    status(1025);
    EXPECT_EQ(client->getState(), 1);
    EXPECT_EQ(listener.count("disconnectReturn"), 1u);
}

// The default port applies to addresses sent by a server as well: master.eu.test gets 5055, the
// port of a master server and not that of the name server.
TEST_F(ClientTest, AHopToAMasterAddressWithoutPortUsesTheMasterPort) {
    toRegionList();
    client->selectRegion(L"eu");
    respond(230, 0, params({{230, S(L"master.eu.test")}, {221, S(kSecret)}}));
    status(1025);
    EXPECT_EQ(peer->connects.back().address, "master.eu.test:5055");
}

TEST_F(ClientTest, CreatesARoomOnTheGameServerAndComesBackAfterLeaving) {
    toMaster();
    ASSERT_TRUE(client->opCreateRoom(L"arena", LB::RoomOptions(true, true, 4)));
    // The master server's answer names only the room and the game server to go to. The client is
    // not in the room yet, so createRoomReturn is held back.
    respond(227, 0, params({{255, S(L"arena")}, {230, S(kGameAddress)}}));
    EXPECT_EQ(client->getState(), 10);
    status(1025);
    EXPECT_EQ(client->getState(), 11);
    EXPECT_EQ(peer->connects.back().address, kGameAddress);
    status(1024);
    EXPECT_EQ(client->getState(), 12);
    EXPECT_TRUE(client->getIsOnGameServer());
    respond(230);
    EXPECT_EQ(client->getState(), 14);
    // The create request is sent twice: first to the master server, then to the game server after
    // authenticating there. Only the second answer puts the player into the room.
    EXPECT_EQ(peer->countRequests(227), 2u);
    enterRoom(227, 1, {1});
    EXPECT_EQ(client->getState(), 15);
    EXPECT_TRUE(client->getIsInGameRoom());
    ASSERT_EQ(listener.count("createRoomReturn"), 1u);
    EXPECT_EQ(listener.last("createRoomReturn")->number, 1);

    listener.clear();
    ASSERT_TRUE(client->opLeaveRoom());
    EXPECT_EQ(client->getState(), 16);
    respond(254);
    EXPECT_EQ(client->getState(), 18);
    // The actor number is reset as soon as the leave is answered, before the client has left the
    // game server.
    EXPECT_EQ(client->getLocalPlayer().getNumber(), -1);
    status(1025);
    EXPECT_EQ(client->getState(), 19);
    EXPECT_EQ(peer->connects.back().address, kMasterAddress);
    status(1024);
    EXPECT_EQ(client->getState(), 20);
    respond(230);
    EXPECT_EQ(client->getState(), 21);
    respond(229);
    EXPECT_EQ(client->getState(), 9);
    // The trip back goes through connecting, authenticating and joining the lobby, but only
    // leaveRoomReturn is called, and only at the end of it.
    EXPECT_EQ(listener.names(), std::vector<std::string>{"leaveRoomReturn"});
    EXPECT_EQ(listener.last("leaveRoomReturn")->code, 0);
}

// A leave cannot fail for the caller: the client leaves the game server whatever the answer is.
// The code -3 and its text go to the log, and leaveRoomReturn reports 0 with an empty text.
TEST_F(ClientTest, ARefusedLeaveIsALeaveAndItsCodeOnlyALogLine) {
    toRoom();
    client->opLeaveRoom();
    engine::LogCapture log;
    respond(254, -3, Parameters(), L"not in a room");
    EXPECT_TRUE(log.contains("the server refused the leave with code -3 (not in a room)"));
    EXPECT_EQ(client->getState(), 18);
    status(1025);
    status(1024);
    respond(230);
    respond(229);
    EXPECT_EQ(client->getState(), 9);
    ASSERT_EQ(listener.count("leaveRoomReturn"), 1u);
    EXPECT_EQ(listener.last("leaveRoomReturn")->code, 0);
    EXPECT_EQ(listener.last("leaveRoomReturn")->text, "");
}

TEST_F(ClientTest, AJoinRefusedOnTheGameServerIsReportedOnceBackOnTheMaster) {
    for (bool autoLobby : {true, false}) {
        make();
        listener.clear();
        client->setAutoJoinLobby(autoLobby);
        toMaster();
        ASSERT_TRUE(client->opJoinRoom(L"arena"));
        toGameServer(226);
        respond(226, 32765, Parameters(), L"the room is full");
        EXPECT_EQ(client->getState(), 18);
        // The error is known at this point but kept back until the client is on the master server
        // again, where the caller can make a new request.
        EXPECT_EQ(listener.count("joinRoomReturn"), 0u);
        status(1025);
        status(1024);
        respond(230);
        if (autoLobby) respond(229);
        // With the automatic lobby the way back ends in state 9 after the lobby answer. Without
        // it, it ends in state 21, and the kept error is reported right after the authentication.
        EXPECT_EQ(client->getState(), autoLobby ? 9 : 21);
        ASSERT_EQ(listener.count("joinRoomReturn"), 1u);
        const Call* result = listener.last("joinRoomReturn");
        EXPECT_EQ(result->code, 32765);
        EXPECT_EQ(result->text, "the room is full");
        EXPECT_EQ(result->number, 0);
        EXPECT_TRUE(result->first.isEmpty() && result->second.isEmpty());
        // The client did leave the game server, but nobody asked it to, so the failed join is the
        // only result reported.
        EXPECT_EQ(listener.count("leaveRoomReturn"), 0u);
    }
}

TEST_F(ClientTest, AGameServerErrorTakesTheCallbackOfTheRequestKind) {
    struct Case {
        nByte op;
        const char* callback;
        std::function<bool(LB::Client&)> request;
    } cases[] = {
        {227, "createRoomReturn", [](LB::Client& c) { return c.opCreateRoom(L"a"); }},
        {226, "joinOrCreateRoomReturn", [](LB::Client& c) { return c.opJoinOrCreateRoom(L"a"); }},
        {225, "joinRandomRoomReturn", [](LB::Client& c) { return c.opJoinRandomRoom(); }},
    };
    for (const Case& c : cases) {
        make();
        listener.clear();
        toMaster();
        ASSERT_TRUE(c.request(*client));
        toGameServer(c.op, L"a");
        // A random join is request 225 on the master server only. By then the room is known, so
        // the game server gets a 226, and the error must still reach joinRandomRoomReturn.
        respond(c.op == 225 ? 226 : c.op, 32758, Parameters(), L"gone");
        status(1025);
        status(1024);
        respond(230);
        respond(229);
        ASSERT_EQ(listener.count(c.callback), 1u) << c.callback;
        EXPECT_EQ(listener.last(c.callback)->code, 32758);
    }
}

TEST_F(ClientTest, ADisconnectWhileLeavingEndsDisconnected) {
    toRoom();
    client->opLeaveRoom();
    // The leave has not been answered yet, so this 1025 is a lost connection and not the start of
    // the way back to the master server.
    status(1025);
    EXPECT_EQ(client->getState(), 1);
    EXPECT_EQ(listener.count("disconnectReturn"), 1u);
}

TEST_F(ClientTest, RejoinNeedsTheTokenAndRepeatsTheJoinWithTheOldActorNumber) {
    EXPECT_FALSE(client->reconnectAndRejoin());
    EXPECT_TRUE(listener.logged("No auth token set.", 1));

    toRoom();
    // The connection is lost inside the room. The token, the game server address and the actor
    // number outlive it, and the rejoin is built from them.
    status(1040);
    ASSERT_EQ(client->getState(), 1);
    ASSERT_TRUE(client->reconnectAndRejoin());
    // The client goes straight to the game server, without passing the name server or the master
    // server.
    EXPECT_EQ(client->getState(), 11);
    EXPECT_EQ(peer->connects.back().address, kGameAddress);
    status(1024);
    respond(230);
    const auto* join = peer->lastRequest(226);
    ASSERT_TRUE(join);
    EXPECT_EQ(text(join->parameter(215)), "3(nByte)");
    // The old actor number, 1, is sent along so that the player asks for his former place and not
    // for a new one.
    EXPECT_EQ(text(join->parameter(254)), "1(int)");
    EXPECT_EQ(text(join->parameter(255)), "\"arena\"(JString)");
}

TEST_F(ClientTest, CustomAuthenticationCanAskForAnotherStep) {
    // Nothing has asked for a further step yet, so the call is refused.
    EXPECT_FALSE(client->opCustomAuthenticationSendNextStepData(LB::AuthenticationValues()));
    toRegionList();
    client->selectRegion(L"eu");
    ExitGames::Common::Dictionary<JString, Object> step;
    step.put(L"challenge", I(42));
    respond(230, 0, params({{245, Object::single(step)}}));
    // The answer holds step data in 245 and no token, so the client waits in state 7 for the
    // caller instead of moving on to the master server.
    EXPECT_EQ(client->getState(), 7);
    ASSERT_TRUE(listener.last("onCustomAuthenticationIntermediateStep"));
    EXPECT_EQ(listener.last("onCustomAuthenticationIntermediateStep")->code, 1);

    LB::AuthenticationValues answer;
    answer.setType(0).setParameters(L"answer=42");
    EXPECT_TRUE(client->opCustomAuthenticationSendNextStepData(answer));
    // The answer goes out as another authentication request on the same connection, and the client
    // is back in state 3, where it was before the first one.
    EXPECT_EQ(client->getState(), 3);
    EXPECT_EQ(text(peer->lastRequest(230)->parameter(216)), "\"answer=42\"(JString)");
}

}  // namespace
}  // namespace lbtest
