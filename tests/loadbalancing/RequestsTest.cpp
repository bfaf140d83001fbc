// The wire content of the requests: operation codes, parameter codes and
// types, which parameters are present, the send flags, and the client's
// guards and additions (player name, properties only on the game server).
#include "tests/loadbalancing/LoadBalancingTest.h"

namespace lbtest {
namespace {

using Request = testsupport::FakeLoadBalancingPeer::Request;

// Properties of the local player as sent to the master server: the name under its byte key and no
// custom properties.
Hashtable nameOnly(const wchar_t* name) { return table({{Y(255), S(name)}}); }

// A missing or wrongly typed parameter gives a marker table holding the code instead of a null
// pointer, so the comparison fails and shows which parameter was at fault.
Hashtable tableAt(const Request& request, nByte code) {
    const Object* value = request.parameter(code);
    const Hashtable* t = value ? value->getValueAddress<Hashtable>() : nullptr;
    return t ? *t : table({{S(L"absent or not a table"), I(code)}});
}

TEST_F(ClientTest, CreateSendsOnlyTheByteKeysToTheMasterAndEverythingToTheGameServer) {
    toMaster();
    // Custom property bt should reach the game server only, and byte key 7 neither server, as
    // custom properties need string keys.
    LB::RoomOptions options(true, false, 4, table({{S(L"bt"), I(0)}, {Y(7), S(L"dropped")}}), JVector<JString>({L"bt"}),
                            JString(), 0, 10000, 3000);
    ASSERT_TRUE(client->opCreateRoom(L"arena", options));
    const Request& onMaster = lastRequest();
    EXPECT_EQ(onMaster.code(), 227);
    EXPECT_TRUE(onMaster.reliable);
    EXPECT_EQ(onMaster.channel, 0);
    EXPECT_FALSE(onMaster.encrypted);
    // The master server gets the room settings without bt, and the list of lobby properties is
    // empty. Visibility is true here and therefore left out, while the closed state is sent. The
    // last two options, 10000 and 3000, travel as 235 and 236.
    EXPECT_EQ(onMaster.request.getParameters(),
              params({{249, H(nameOnly(L"Ann"))},
                      {250, B(true)},
                      {248, H(table({{Y(253), B(false)}, {Y(255), Y(4)}, {Y(250), SA({})}}))},
                      {241, B(true)},
                      {235, I(10000)},
                      {236, I(3000)},
                      {232, B(true)},
                      {255, S(L"arena")}}));

    toGameServer(227);
    const Request& onGame = lastRequest();
    ASSERT_EQ(onGame.code(), 227);
    // Now the custom property goes along and bt appears in the list under 250.
    EXPECT_EQ(tableAt(onGame, 248), table({{S(L"bt"), I(0)}, {Y(253), B(false)}, {Y(255), Y(4)}, {Y(250), SA({L"bt"})}}));
    // The local player's properties now go too, so the name is also under 50.
    EXPECT_EQ(tableAt(onGame, 249), table({{S(L"playername"), S(L"Ann")}, {Y(255), S(L"Ann")}, {Y(50), S(L"Ann")}}));

    // The repeat keeps the kind of request: the answer is a create result.
    enterRoom(227, 1, {1});
    EXPECT_EQ(listener.count("createRoomReturn"), 1u);
    // The answer had no room properties, so bt in the joined room comes from the options of the
    // request.
    EXPECT_TRUE(client->getCurrentlyJoinedRoom().getCustomProperties().contains(JString(L"bt")));
}

TEST_F(ClientTest, JoinRequestsByKind) {
    toMaster();
    // Join: no options, the actor number asks to rejoin, no cache slice on the master.
    ASSERT_TRUE(client->opJoinRoom(L"arena", 7, 4));
    // Rejoining as actor 7 adds 254 with the number and 215 with 3. The cache slice 4 is held back
    // until the game server.
    EXPECT_EQ(lastRequest().request.getParameters(),
              params({{249, H(nameOnly(L"Ann"))}, {250, B(true)}, {255, S(L"arena")}, {215, Y(3)}, {254, I(7)}}));
    // The previous join is still unanswered, yet the client accepts another. The rejoin parameters
    // must not carry over into this one.
    ASSERT_TRUE(client->opJoinRoom(L"arena"));
    EXPECT_EQ(lastRequest().request.getParameters(),
              params({{249, H(nameOnly(L"Ann"))}, {250, B(true)}, {255, S(L"arena")}}));

    // Join-or-create: the options, create-if-absent and no cache slice.
    ASSERT_TRUE(client->opJoinOrCreateRoom(L"arena", LB::RoomOptions(false, true, 0), 5));
    // Here 215 is 1 instead of 3. A player limit of 0 is left out of the settings, and slice 5 is
    // not sent to the master server.
    EXPECT_EQ(lastRequest().request.getParameters(),
              params({{249, H(nameOnly(L"Ann"))},
                      {250, B(true)},
                      {248, H(table({{Y(254), B(false)}, {Y(250), SA({})}}))},
                      {241, B(true)},
                      {232, B(true)},
                      {255, S(L"arena")},
                      {215, Y(1)}}));

    // An empty name sends nothing.
    size_t sent = peer->requests.size();
    // A join needs a name to look for, so it is refused before anything reaches the peer.
    EXPECT_FALSE(client->opJoinRoom(L""));
    EXPECT_FALSE(client->opJoinOrCreateRoom(L""));
    EXPECT_EQ(peer->requests.size(), sent);
    // A create without a name leaves it to the server.
    ASSERT_TRUE(client->opCreateRoom(L""));
    EXPECT_FALSE(lastRequest().parameter(255));
}

TEST_F(ClientTest, AJoinOnTheGameServerCarriesTheActorNumberAndCacheSlice) {
    toMaster();
    ASSERT_TRUE(client->opJoinRoom(L"arena", 7, 4));
    // The actor number and cache slice have to be remembered across the change of server, since
    // the test passes them just once.
    toGameServer(226);
    const Request& rejoin = lastRequest();
    EXPECT_EQ(text(rejoin.parameter(215)), "3(nByte)");
    EXPECT_EQ(text(rejoin.parameter(254)), "7(int)");
    EXPECT_EQ(text(rejoin.parameter(205)), "4(int)");

    // A fresh client, so that nothing of the rejoin remains when the defaults are checked.
    make();
    toMaster();
    ASSERT_TRUE(client->opJoinRoom(L"arena"));
    toGameServer(226);
    EXPECT_FALSE(lastRequest().parameter(215));
    EXPECT_FALSE(lastRequest().parameter(254));
    EXPECT_FALSE(lastRequest().parameter(205));
}

TEST_F(ClientTest, RandomJoinSendsTheWantedPropertiesAndFilters) {
    toMaster();
    // Without arguments not even the player's name is sent; the parameters are empty.
    ASSERT_TRUE(client->opJoinRandomRoom());
    EXPECT_EQ(lastRequest().code(), 225);
    EXPECT_EQ(lastRequest().request.getParameters().getSize(), 0u);

    ASSERT_TRUE(client->opJoinRandomRoom(table({{S(L"bt"), I(2)}, {Y(9), I(1)}}), 4, 1, L"F2", 2, L"C0 > 1"));
    // The player limit joins the wanted properties under byte key 255, while the given byte key 9
    // is dropped. Mode, lobby name, lobby type and filter each get a parameter of their own.
    EXPECT_EQ(lastRequest().request.getParameters(),
              params({{248, H(table({{S(L"bt"), I(2)}, {Y(255), Y(4)}}))},
                      {223, Y(1)},
                      {213, S(L"F2")},
                      {212, Y(2)},
                      {245, S(L"C0 > 1")}}));
    // The room is not known until the server picks one, so the record holds the wanted properties
    // but no name.
    EXPECT_EQ(client->getCurrentlyJoinedRoom().getName().UTF8Representation(), "");
    EXPECT_EQ(client->getCurrentlyJoinedRoom().getCustomProperties(), table({{S(L"bt"), I(2)}}));
}

TEST_F(ClientTest, RaiseEventParametersDependOnTheCaching) {
    toRoom();
    // Goes to the peer directly, so what is checked is how the peer builds the request.
    LB::Peer& p = *client->getPeerDEBUG();
    ASSERT_TRUE(p.opRaiseEvent(false, YA({1, 2}), 0, LB::RaiseEventOptions(0, 11, nullptr, 0, 0, 0, LB::WebFlags(), 4)));
    // Caching 11 is about slices: neither content nor event code is sent, only the mode and slice
    // number 4. With caching 10 below, the slice number is left out too.
    EXPECT_EQ(lastRequest().request.getParameters(), params({{247, Y(11)}, {205, I(4)}}));
    EXPECT_TRUE(lastRequest().reliable);
    ASSERT_TRUE(p.opRaiseEvent(false, YA({1}), 0, LB::RaiseEventOptions(0, 10, nullptr, 0, 0, 0, LB::WebFlags(), 4)));
    EXPECT_EQ(lastRequest().request.getParameters(), params({{247, Y(10)}}));

    ASSERT_TRUE(p.opRaiseEvent(false, YA({'B', 3}), 0));
    // Default options add nothing, leaving the content and event code 0.
    EXPECT_EQ(lastRequest().request.getParameters(), params({{245, YA({'B', 3})}, {244, Y(0)}}));
    EXPECT_FALSE(lastRequest().reliable);

    int targets[] = {2, 5};
    LB::RaiseEventOptions options(3, 4, targets, 2, 1, 6, LB::WebFlags(LB::WebFlags::HTTP_FORWARD));
    targets[0] = 9;  // the options hold a copy
    ASSERT_TRUE(p.opRaiseEvent(true, S(L"hi"), 42, options));
    // Caching 4 goes under 247, the targets under 252, then 1, 6 and the web flag under 246, 240
    // and 234. Channel 3 is no parameter; it is a property of the sending.
    EXPECT_EQ(lastRequest().request.getParameters(),
              params({{245, S(L"hi")}, {244, Y(42)}, {247, Y(4)}, {252, IA({2, 5})}, {246, Y(1)}, {240, Y(6)}, {234, Y(1)}}));
    EXPECT_EQ(lastRequest().channel, 3);
    EXPECT_FALSE(lastRequest().encrypted);
}

TEST_F(ClientTest, AuthenticationRequestsWithAndWithoutTheToken) {
    LB::AuthenticationValues values;
    values.setUserID(L"user-1").setType(0).setParametersWithUsernameAndToken(L"Ann", L"t1");
    values.setData(JVector<nByte>({1, 2}));
    ASSERT_TRUE(client->connect(values, L"Ann", L"ns.test"));
    // Raised so that the request is logged at level 3; the check of the masked token below needs
    // that line.
    client->setDebugOutputLevel(ExitGames::Common::DebugLevel::INFO);
    status(1024);
    status(1048);
    respond(220, 0, params({{210, SA({L"eu"})}, {230, SA({L"m-eu:1"})}}));
    ASSERT_TRUE(client->selectRegion(L"eu"));
    // Type 0 brings in the custom authentication: the type itself, the encoded parameters and the
    // data bytes. Together with the token they go encrypted.
    EXPECT_EQ(lastRequest().request.getParameters(),
              params({{211, B(true)},
                      {224, S(L"app-1234-id")},
                      {220, S(L"1.0")},
                      {210, S(L"eu")},
                      {225, S(L"user-1")},
                      {217, Y(0)},
                      {216, S(L"username=Ann&token=t1")},
                      {214, YA({1, 2})}}));
    EXPECT_TRUE(lastRequest().encrypted);
    EXPECT_TRUE(listener.logged("token=***", 3));
    EXPECT_FALSE(listener.logged("t1"));

    respond(230, 0, params({{230, S(kMasterAddress)}, {221, S(kSecret)}}));
    status(1025);
    status(1024);
    // On the master server the token stands in for application, version, region, user and
    // credentials, and the request is no longer encrypted.
    EXPECT_EQ(lastRequest().request.getParameters(), params({{211, B(true)}, {221, S(kSecret)}}));
    EXPECT_FALSE(lastRequest().encrypted);
    EXPECT_FALSE(listener.logged(kSecret));

    // Without an authentication type nothing of the custom authentication goes.
    make(LB::RegionSelectionMode::SELECT, 0, false);
    LB::AuthenticationValues none;
    none.setParameters(L"ignored");
    ASSERT_TRUE(client->connect(none, L"Ann", L"ns.test"));
    status(1024);
    status(1048);
    respond(220, 0, params({{210, SA({L"eu"})}, {230, SA({L"m-eu:1"})}}));
    // An empty region name leaves out parameter 210. With no user id set and no authentication
    // type chosen, just the application id and version remain.
    client->selectRegion(L"");
    EXPECT_EQ(lastRequest().request.getParameters(), params({{224, S(L"app-1234-id")}, {220, S(L"1.0")}}));
}

TEST_F(ClientTest, RequestsInsideTheRoom) {
    toRoom();
    ASSERT_TRUE(client->opSetPropertiesOfPlayer(2, table({{S(L"c"), I(1)}}), table({{S(L"c"), I(0)}}),
                                                LB::WebFlags(LB::WebFlags::HTTP_FORWARD | LB::WebFlags::SEND_STATE)));
    // HTTP forward (1) and send-state (8) combine to 9 in parameter 234.
    EXPECT_EQ(lastRequest().request.getParameters(),
              params({{251, H(table({{S(L"c"), I(1)}}))}, {254, I(2)}, {250, B(true)}, {231, H(table({{S(L"c"), I(0)}}))},
                      {234, Y(9)}}));
    ASSERT_TRUE(client->opSetPropertiesOfRoom(table({{S(L"pl"), YA({1})}}), Hashtable(), LB::WebFlags(LB::WebFlags::SEND_SYNC)));
    // Send-sync without HTTP forward adds no parameter 234, and an empty table of expected values
    // adds no 231.
    EXPECT_EQ(lastRequest().request.getParameters(), params({{251, H(table({{S(L"pl"), YA({1})}}))}, {250, B(true)}}));

    JVector<nByte> add({1, 2});
    // Null means no list at all, so only the groups to add are sent.
    ASSERT_TRUE(client->opChangeGroups(nullptr, &add));
    EXPECT_EQ(lastRequest().request.getParameters(), params({{238, YA({1, 2})}}));

    ASSERT_TRUE(client->opLeaveRoom(true, true));
    EXPECT_EQ(lastRequest().code(), 254);
    // The first argument becomes 233, the second the cookie flag with value 2 in 234.
    EXPECT_EQ(lastRequest().request.getParameters(), params({{233, B(true)}, {234, Y(2)}}));
}

TEST_F(ClientTest, LobbyFriendsStatisticsAndWebCalls) {
    toMaster();
    // Entering another lobby takes an explicit leave first, even from the default lobby.
    EXPECT_FALSE(client->opJoinLobby(L"F2"));  // already in the default lobby
    EXPECT_TRUE(listener.logged("already in a room", 1));
    ASSERT_TRUE(client->opLeaveLobby());
    respond(228);
    // Leaving the lobby keeps the client on the master server, in state 8 instead of 9.
    EXPECT_EQ(client->getState(), 8);
    EXPECT_EQ(listener.count("leaveLobbyReturn"), 1u);
    EXPECT_FALSE(client->opLeaveLobby());
    EXPECT_TRUE(listener.logged("lobby isn't currently joined", 1));

    ASSERT_TRUE(client->opJoinLobby(L"F2", 2));
    EXPECT_EQ(lastRequest().request.getParameters(), params({{213, S(L"F2")}, {212, Y(2)}}));
    respond(229);
    EXPECT_EQ(listener.count("joinLobbyReturn"), 1u);

    // Neither a null array nor a count of 0 reaches the peer, so the first valid call is not
    // blocked by a pending one.
    EXPECT_FALSE(client->opFindFriends(nullptr, 3));
    JString ids[] = {L"u1", L"u2"};
    EXPECT_FALSE(client->opFindFriends(ids, 0));
    ASSERT_TRUE(client->opFindFriends(ids, 2));
    EXPECT_EQ(lastRequest().request.getParameters(), params({{1, SA({L"u1", L"u2"})}}));
    EXPECT_FALSE(client->opFindFriends(ids, 2));  // one is pending

    ASSERT_TRUE(client->opLobbyStats());
    EXPECT_EQ(lastRequest().request.getParameters().getSize(), 0u);
    ASSERT_TRUE(client->opLobbyStats(JVector<LB::LobbyStatsRequest>({LB::LobbyStatsRequest(L"F2", 2), LB::LobbyStatsRequest()})));
    // Names and types are parallel arrays. The default request contributes an empty name and type
    // 0, keeping the positions aligned.
    EXPECT_EQ(lastRequest().request.getParameters(), params({{213, SA({L"F2", L""})}, {212, YA({2, 0})}}));

    ASSERT_TRUE(client->opWebRpc(L"hook"));
    // A call without data still carries 208, with an empty value.
    EXPECT_EQ(lastRequest().request.getParameters(), params({{209, S(L"hook")}, {208, Null()}}));
    ASSERT_TRUE(client->getPeerDEBUG()->opWebRpc(L"hook", I(3), true));
    EXPECT_EQ(lastRequest().request.getParameters(), params({{209, S(L"hook")}, {208, I(3)}, {234, Y(2)}}));

    // Sends the given parameters as they are: byte code 7 stays, and no player properties are
    // added as opJoinRoom would do.
    ASSERT_TRUE(client->joinRoomVort(params({{255, S(L"raw")}, {7, I(1)}})));
    EXPECT_EQ(lastRequest().code(), 226);
    EXPECT_EQ(lastRequest().request.getParameters(), params({{255, S(L"raw")}, {7, I(1)}}));
}

TEST_F(ClientTest, RequestsRefusedByState) {
    toRoom();
    size_t sent = peer->requests.size();
    // Inside a room everything that belongs to the master server is refused and logged.
    EXPECT_FALSE(client->opCreateRoom(L"other"));
    EXPECT_FALSE(client->opJoinRoom(L"other"));
    EXPECT_FALSE(client->opJoinOrCreateRoom(L"other"));
    EXPECT_FALSE(client->opJoinRandomRoom());
    EXPECT_FALSE(client->opJoinLobby());
    JString ids[] = {L"u1"};
    EXPECT_FALSE(client->opFindFriends(ids, 1));
    EXPECT_FALSE(client->opLobbyStats());
    EXPECT_TRUE(listener.logged("already in a gameroom", 1));
    EXPECT_TRUE(listener.logged("lobby stats can't be retrieved while being inside a game room", 1));
    // The refusals must come before anything is sent and before the room record is replaced, which
    // is why the name is still arena.
    EXPECT_EQ(peer->requests.size(), sent);
    EXPECT_EQ(client->getCurrentlyJoinedRoom().getName().UTF8Representation(), "arena");

    // A second client covers the opposite case, in the lobby, where requests that need a joined
    // room are refused.
    make();
    toMaster();
    sent = peer->requests.size();
    EXPECT_FALSE(client->opLeaveRoom());
    EXPECT_TRUE(listener.logged("no gameroom is currently joined", 1));
    EXPECT_FALSE(client->opSetPropertiesOfRoom(table({{S(L"a"), I(1)}})));
    EXPECT_FALSE(client->opSetPropertiesOfPlayer(1, table({{S(L"a"), I(1)}})));
    EXPECT_FALSE(client->opChangeGroups(nullptr, nullptr));
    EXPECT_EQ(peer->requests.size(), sent);
}

TEST_F(ClientTest, ARequestThePeerDoesNotQueueLeavesTheRecords) {
    toMaster();
    // From here the peer turns down what the client hands it, although the state would allow the
    // requests.
    peer->acceptRequests = false;
    EXPECT_FALSE(client->opCreateRoom(L"arena", LB::RoomOptions(true, true, 4)));
    EXPECT_FALSE(client->opJoinRandomRoom(table({{S(L"bt"), I(1)}})));
    // The record may be replaced only once the peer has taken the request. Otherwise the client
    // would show a room named arena with a limit of 4 that it never asked for.
    EXPECT_TRUE(client->getCurrentlyJoinedRoom().getName().isEmpty());
    EXPECT_EQ(client->getCurrentlyJoinedRoom().getMaxPlayers(), 0);
    EXPECT_EQ(client->getState(), 9);
}

}  // namespace
}  // namespace lbtest
