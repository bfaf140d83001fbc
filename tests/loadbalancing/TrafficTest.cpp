// Responses and events: the room entry and the records it builds, the room
// events, property changes, the lobby's room list, friends, statistics, web
// calls, failed room requests, and server input of the wrong shape.
#include "engine/Clock.h"
#include "tests/loadbalancing/LoadBalancingTest.h"

namespace lbtest {
namespace {

// Feeds hand-made responses, events and status changes to a client and checks what it makes of
// them. A test first brings the client to the master server or into a room with the fixture's
// helpers, then passes in answers by operation code and events by event code. Results are read on
// two sides: the client's own records, and the calls and debug lines collected by the listener.
// That collection grows during a test, so exact checks need listener.clear() or a known starting
// count.
const LB::Player* player(LB::Client& client, int number) {
    return client.getCurrentlyJoinedRoom().getPlayerForNumber(number);
}

// Keeps the order of getPlayers() rather than sorting, so comparisons also check that the local
// player comes first and the others follow as they were added.
std::vector<int> numbers(LB::Client& client) {
    std::vector<int> out;
    for (const LB::Player* p : client.getCurrentlyJoinedRoom().getPlayers()) out.push_back(p->getNumber());
    return out;
}

// Byte keys fill built-in fields of the room or player, text keys become custom properties, and
// entries with a null value are left out.
TEST_F(ClientTest, RoomEntryBuildsTheRoomAndItsPlayers) {
    toMaster();
    ASSERT_TRUE(client->opJoinRoom(L"arena"));
    toGameServer(226);
    enterRoom(226, 3, {1, 3, 5},
              table({{Y(255), Y(4)}, {Y(253), B(true)}, {Y(254), B(false)}, {S(L"bt"), I(0)}, {S(L"gone"), Null()}}),
              table({{I(1), H(table({{Y(255), S(L"Bo")}}))},
                     {I(3), H(table({{Y(255), S(L"Ann")}, {S(L"playername"), S(L"Ann")}}))},
                     {I(5), H(table({{S(L"x"), I(1)}, {S(L"y"), Null()}}))}}));
    EXPECT_EQ(client->getState(), 15);
    LB::MutableRoom& room = client->getCurrentlyJoinedRoom();
    EXPECT_EQ(room.getName().UTF8Representation(), "arena");
    EXPECT_EQ(room.getMaxPlayers(), 4);
    EXPECT_FALSE(room.getIsVisible());
    EXPECT_EQ(room.getCustomProperties(), table({{S(L"bt"), I(0)}}));
    EXPECT_EQ(numbers(*client), (std::vector<int>{3, 1, 5}));
    EXPECT_EQ(room.getMasterClientID(), 1);
    EXPECT_EQ(room.getLocalActorNumber(), 3);
    EXPECT_EQ(client->getLocalPlayer().getNumber(), 3);
    EXPECT_EQ(client->getLocalPlayer().getName().UTF8Representation(), "Ann");
    // Compares addresses: the room must hold the client's own local player object, not a copy that
    // could drift apart from it.
    EXPECT_EQ(player(*client, 3), &client->getLocalPlayer());
    EXPECT_EQ(player(*client, 1)->getName().UTF8Representation(), "Bo");
    EXPECT_TRUE(player(*client, 1)->getIsMasterClient());
    EXPECT_EQ(player(*client, 5)->getCustomProperties(), table({{S(L"x"), I(1)}}));

    const Call* result = listener.last("joinRoomReturn");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->number, 3);
    EXPECT_EQ(result->code, 0);
    EXPECT_EQ(result->first, table({{S(L"bt"), I(0)}}));
    // Player 1 has nothing but a name under a byte key, so it is listed with an empty table. Ann's
    // playername stays because it has a text key.
    EXPECT_EQ(result->second, table({{I(1), H(Hashtable())},
                                     {I(3), H(table({{S(L"playername"), S(L"Ann")}}))},
                                     {I(5), H(table({{S(L"x"), I(1)}}))}}));
}

// In a join event, parameter 254 is the joining player's number, 249 the properties and 252 the
// numbers in the room. A number that already has a record must not get a second one.
TEST_F(ClientTest, JoinEventsAddPlayersAndBringBackInactiveOnes) {
    toRoom();
    // Our own join adds nobody but reports our record.
    event(255, params({{254, I(1)}, {252, IA({1, 2})}}));
    const Call* own = listener.last("joinRoomEventAction");
    ASSERT_TRUE(own);
    EXPECT_EQ(own->code, 1);
    EXPECT_EQ(own->playerName, "Ann");
    EXPECT_EQ(numbers(*client), (std::vector<int>{1, 2}));

    event(255, params({{254, I(4)}, {249, H(table({{Y(255), S(L"Cy")}}))}, {252, IA({1, 2, 4})}}));
    EXPECT_EQ(numbers(*client), (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(listener.last("joinRoomEventAction")->numbers, (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(listener.last("joinRoomEventAction")->playerName, "Cy");

    // An inactive leave keeps the record; the player comes back into it.
    event(254, params({{254, I(4)}, {233, B(true)}}));
    ASSERT_TRUE(player(*client, 4));
    EXPECT_TRUE(player(*client, 4)->getIsInactive());
    EXPECT_TRUE(listener.last("leaveRoomEventAction")->flag);
    // The pointer can be held across the rejoin because an inactive leave does not free the
    // record; the comparison below shows the same object is reused.
    const LB::Player* kept = player(*client, 4);
    event(255, params({{254, I(4)}, {249, H(table({{S(L"hat"), I(3)}}))}, {252, IA({1, 2, 4})}}));
    EXPECT_EQ(player(*client, 4), kept);
    EXPECT_FALSE(kept->getIsInactive());
    // The rejoin sent hat but no name, so the old name has to survive the update.
    EXPECT_EQ(kept->getName().UTF8Representation(), "Cy");
    EXPECT_EQ(kept->getCustomProperties(), table({{S(L"hat"), I(3)}}));
    EXPECT_EQ(numbers(*client), (std::vector<int>{1, 2, 4}));
}

// The master client is the lowest number among the active players. It is worked out again after
// joins as well as leaves, so a newcomer with a lower number takes the role.
TEST_F(ClientTest, LeaveEventsRemovePlayersAndMoveTheMasterClient) {
    toMaster();
    client->opJoinRoom(L"arena");
    toGameServer(226);
    enterRoom(226, 5, {3, 5, 7});
    EXPECT_EQ(client->getCurrentlyJoinedRoom().getMasterClientID(), 3);
    // Without parameter 233 the leave is final: the record of 3 is removed and 5 is the lowest
    // number left.
    event(254, params({{254, I(3)}}));
    EXPECT_EQ(numbers(*client), (std::vector<int>{5, 7}));
    EXPECT_EQ(client->getCurrentlyJoinedRoom().getMasterClientID(), 5);
    EXPECT_TRUE(client->getLocalPlayer().getIsMasterClient());
    EXPECT_EQ(listener.last("leaveRoomEventAction")->number, 3);
    EXPECT_FALSE(listener.last("leaveRoomEventAction")->flag);

    // An inactive master hands the role to the lowest active player.
    event(255, params({{254, I(2)}, {252, IA({2, 5, 7})}}));
    EXPECT_EQ(client->getCurrentlyJoinedRoom().getMasterClientID(), 2);
    event(254, params({{254, I(2)}, {233, B(true)}}));
    EXPECT_EQ(client->getCurrentlyJoinedRoom().getMasterClientID(), 5);

    // Unknown players change nothing but a warning; our own record stays.
    listener.clear();
    event(254, params({{254, I(99)}}));
    EXPECT_TRUE(listener.logged("EventCode::LEAVE - player 99 who is leaving the room, has not been found", 2));
    event(254, params({{254, I(5)}}));
    EXPECT_EQ(player(*client, 5), &client->getLocalPlayer());
    // Both leaves reach the listener, the one for the unknown 99 as well as our own, though
    // neither removes a record.
    EXPECT_EQ(listener.count("leaveRoomEventAction"), 2u);
    // 2 is still listed because its leave was inactive, and stands last because it joined after 7.
    EXPECT_EQ(numbers(*client), (std::vector<int>{5, 7, 2}));
}

// Parameter 253 is the target, where 0 means the room and 2 the player with that number; 251 holds
// the changed properties. Byte keys change built-in fields but are held back from the callback.
TEST_F(ClientTest, PropertyChangesUpdateTheRecordsAndPassOnTheCustomPart) {
    toRoom();
    event(253, params({{253, I(0)}, {251, H(table({{S(L"pl"), YA({1, 2})}, {Y(255), Y(6)}, {Y(253), B(false)}}))}}));
    const Call* roomChange = listener.last("onRoomPropertiesChange");
    ASSERT_TRUE(roomChange);
    EXPECT_EQ(roomChange->first, table({{S(L"pl"), YA({1, 2})}}));
    EXPECT_EQ(client->getCurrentlyJoinedRoom().getMaxPlayers(), 6);
    EXPECT_FALSE(client->getCurrentlyJoinedRoom().getIsOpen());
    EXPECT_TRUE(client->getCurrentlyJoinedRoom().getCustomProperties().contains(JString(L"pl")));

    // A null value deletes the property. The callback still comes, but its empty table does not
    // tell the listener which key was removed.
    event(253, params({{253, I(0)}, {251, H(table({{S(L"pl"), Null()}}))}}));
    EXPECT_FALSE(client->getCurrentlyJoinedRoom().getCustomProperties().contains(JString(L"pl")));
    EXPECT_TRUE(listener.last("onRoomPropertiesChange")->first.isEmpty());

    listener.clear();
    event(253, params({{253, I(2)}, {251, H(table({{S(L"hat"), I(4)}, {Y(255), S(L"Bob")}}))}}));
    ASSERT_TRUE(listener.last("onPlayerPropertiesChange"));
    EXPECT_EQ(listener.last("onPlayerPropertiesChange")->number, 2);
    EXPECT_EQ(listener.last("onPlayerPropertiesChange")->first, table({{S(L"hat"), I(4)}}));
    EXPECT_EQ(player(*client, 2)->getName().UTF8Representation(), "Bob");

    // A change of byte keys only is reported as an empty room change.
    listener.clear();
    event(253, params({{253, I(2)}, {251, H(table({{Y(255), S(L"Bobby")}}))}}));
    // An exact check, thanks to the clear above: there is no onPlayerPropertiesChange although the
    // target was player 2, so a listener cannot rely on it for name changes.
    EXPECT_EQ(listener.names(), std::vector<std::string>{"onRoomPropertiesChange"});
    EXPECT_TRUE(listener.last("onRoomPropertiesChange")->first.isEmpty());
    EXPECT_EQ(player(*client, 2)->getName().UTF8Representation(), "Bobby");
}

// Event 230 carries the whole list and 229 changes to it, both as a table by room name in
// parameter 222.
TEST_F(ClientTest, TheRoomListIsReplacedAndPatched) {
    toMaster();
    event(230, params({{222, H(table({{S(L"a"), H(table({{Y(252), Y(2)}, {Y(255), Y(4)}}))}, {S(L"b"), H(Hashtable())}}))}}));
    event(230, params({{222, H(table({{S(L"c"), H(table({{Y(252), Y(1)}, {S(L"bt"), I(2)}}))}, {S(L"d"), H(Hashtable())}}))}}));
    ASSERT_EQ(client->getRoomNameList(), JVector<JString>({L"c", L"d"}));
    EXPECT_EQ(client->getRoomList()[0]->getPlayerCount(), 1);
    EXPECT_EQ(client->getRoomList()[0]->getCustomProperties(), table({{S(L"bt"), I(2)}}));

    Hashtable removed = table({{Y(251), B(true)}});
    // One patch covers four cases: e is new, c is removed, d is changed, and zz is a removal for a
    // room that was not listed, which has no effect.
    event(229, params({{222, H(table({{S(L"e"), H(table({{Y(252), Y(3)}}))},
                                      {S(L"c"), H(removed)},
                                      {S(L"d"), H(table({{Y(252), Y(5)}, {Y(253), B(false)}}))},
                                      {S(L"zz"), H(removed)}}))}}));
    EXPECT_EQ(client->getRoomNameList(), JVector<JString>({L"d", L"e"}));
    EXPECT_EQ(client->getRoomList()[0]->getPlayerCount(), 5);
    EXPECT_FALSE(client->getRoomList()[0]->getIsOpen());
    EXPECT_EQ(client->getRoomList()[1]->getName().UTF8Representation(), "e");
    EXPECT_EQ(listener.count("onRoomListUpdate"), 3u);
}

TEST_F(ClientTest, FriendsStatisticsCacheSlicesAndWebCalls) {
    toMaster();
    JString ids[] = {L"a", L"b", L"c"};
    ASSERT_TRUE(client->opFindFriends(ids, 3));
    EXPECT_EQ(client->getFriendListAge(), 0);
    // The clock is faked before the answer arrives because the age counts from that moment: 7000
    // ms later it must be 7 seconds.
    engine::Clock::setFake(1700000000000LL);
    respond(222, 0, params({{1, BA({true, false})}, {2, SA({L"r1", L""})}}));
    // Three friends were asked for but the answer arrays hold two entries, so the list ends at
    // two. Entries are matched to the requested ids by position.
    ASSERT_EQ(client->getFriendList().getSize(), 2u);
    EXPECT_EQ(client->getFriendList()[0], LB::FriendInfo(L"a", true, L"r1"));
    EXPECT_FALSE(client->getFriendList()[1].getIsInRoom());
    engine::Clock::advance(7000);
    EXPECT_EQ(client->getFriendListAge(), 7);
    engine::Clock::clearFake();
    EXPECT_EQ(listener.count("onFindFriendsResponse"), 1u);

    // Lobby statistics: by the request's lobbies, or as the server names them.
    client->opLobbyStats(JVector<LB::LobbyStatsRequest>({LB::LobbyStatsRequest(L"F2", 0), LB::LobbyStatsRequest(L"X", 2)}));
    // This answer names no lobbies, so its numbers are matched by position to the two requested
    // ones. The arrays hold one value each, which leaves X with 0 and 0.
    respond(221, 0, params({{229, IA({7})}, {228, IA({2})}}));
    ASSERT_EQ(listener.lastStats.size(), 2u);
    EXPECT_EQ(listener.lastStats[0], LB::LobbyStatsResponse(L"F2", 0, 7, 2));
    EXPECT_EQ(listener.lastStats[1], LB::LobbyStatsResponse(L"X", 2, 0, 0));
    // Names from the server take the place of the requested lobbies, so X is gone. The type array
    // is one short, and F2 gets type 0.
    respond(221, 0, params({{213, SA({L"", L"F2"})}, {212, YA({0})}, {229, IA({3, 4})}, {228, IA({1, 1})}}));
    ASSERT_EQ(listener.lastStats.size(), 2u);
    EXPECT_EQ(listener.lastStats[1], LB::LobbyStatsResponse(L"F2", 0, 4, 1));
    event(224, params({{213, SA({L"F2"})}, {212, YA({0})}, {229, IA({9})}, {228, IA({3})}}));
    EXPECT_EQ(listener.last("onLobbyStatsUpdate")->code, 1);
    EXPECT_EQ(listener.lastStats[0], LB::LobbyStatsResponse(L"F2", 0, 9, 3));
    respond(221, 32762, Parameters(), L"busy");
    // The failed answer makes no callback: the count stays at the two successful ones.
    EXPECT_EQ(listener.count("onLobbyStatsResponse"), 2u);
    EXPECT_TRUE(listener.logged("opLobbyStats failed with errorcode 32762: busy.", 1));

    event(226, params({{229, I(10)}, {228, I(3)}, {227, I(4)}}));
    EXPECT_EQ(client->getCountPlayersIngame(), 10);
    EXPECT_EQ(client->getCountGamesRunning(), 3);
    // A sum: 10 players in games from parameter 229 plus 4 from 227 give 14.
    EXPECT_EQ(client->getCountPlayersOnline(), 14);
    EXPECT_EQ(listener.count("onAppStatsUpdate"), 1u);

    event(250, params({{205, I(6)}}));
    EXPECT_EQ(listener.last("onCacheSliceChanged")->code, 6);

    ExitGames::Common::Dictionary<JString, int> data;
    data.put(L"n", 1);
    respond(219, 0, params({{209, S(L"hook")}, {207, I(200)}, {208, Object::single(data)}}));
    EXPECT_EQ(listener.last("webRpcReturn")->text, "|hook");
    EXPECT_EQ(listener.last("webRpcReturn")->number, 200);
    EXPECT_TRUE(listener.last("webRpcReturn")->flag);
    respond(219, 5, Parameters(), L"down");
    // Unlike the failed statistics request above, a failed web call does reach its callback, with
    // the error code.
    EXPECT_EQ(listener.last("webRpcReturn")->code, 5);
    EXPECT_TRUE(listener.logged("WebRpc failed with errorcode 5: down.", 1));
}

// Code 0 has to work as a custom event code like 77 does. Parameter 254 gives the sender and 245
// the content, which is null when absent.
TEST_F(ClientTest, CustomEventsReachTheListenerWithSenderAndContent) {
    toRoom();
    event(0, params({{254, I(2)}, {245, YA({'B', 1, 2})}}));
    const Call* e = listener.last("customEventAction");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number, 2);
    EXPECT_EQ(e->eventCode, 0);
    EXPECT_EQ(e->content, YA({'B', 1, 2}));
    event(77, params({}));
    EXPECT_EQ(listener.last("customEventAction")->eventCode, 77);
    EXPECT_TRUE(listener.last("customEventAction")->content.isNull());
}

TEST_F(ClientTest, FailedRoomRequestsOnTheMasterStayThere) {
    toMaster();
    struct Case {
        nByte op;
        const char* callback;
        const char* line;
    } cases[] = {
        {227, "createRoomReturn", "opCreateRoom failed with errorcode 32766: taken. Client is therefore staying on masterserver!"},
        {226, "joinRoomReturn", "opJoinRoom failed with errorcode 32766: taken. Client is therefore staying on masterserver!"},
        {225, "joinRandomRoomReturn", "opJoinRandomRoom failed with errorcode 32766: taken. Client is therefore staying on masterserver!"},
    };
    for (const Case& c : cases) {
        // Calls from the previous round would otherwise still be in the list and break the exact
        // comparison of names.
        listener.clear();
        respond(c.op, 32766, Parameters(), L"taken");
        EXPECT_EQ(listener.names(), std::vector<std::string>{c.callback});
        EXPECT_EQ(listener.last(c.callback)->code, 32766);
        EXPECT_EQ(listener.last(c.callback)->number, 0);
        EXPECT_TRUE(listener.logged(c.line, 1));
        EXPECT_EQ(client->getState(), 9);
    }
}

// A return code of 0 is not enough: when a parameter the client needs is missing or has the wrong
// type, the request's callback gets INVALID_SERVER_RESPONSE.
TEST_F(ClientTest, ServerAnswersMissingWhatTheFlowNeedsAreFailures) {
    toMaster();
    engine::LogCapture log;
    // No game server address: the request fails on the master.
    client->opJoinRoom(L"arena");
    respond(226, 0, params({{255, S(L"arena")}}));
    EXPECT_EQ(client->getState(), 9);
    EXPECT_EQ(listener.last("joinRoomReturn")->code, LB::ErrorCode::INVALID_SERVER_RESPONSE);
    // A random join that names no room.
    client->opJoinRandomRoom();
    respond(225, 0, params({{230, I(5)}}));
    EXPECT_EQ(listener.last("joinRandomRoomReturn")->code, LB::ErrorCode::INVALID_SERVER_RESPONSE);
    EXPECT_TRUE(log.contains("parameter 230 has the wrong type"));
    EXPECT_TRUE(log.contains("parameter 255 is missing"));

    // A room entry without our actor number: back to the master with an error.
    client->opCreateRoom(L"arena");
    toGameServer(227);
    // The actor number comes as the text "1" and is not converted, so the client has no number for
    // itself.
    respond(227, 0, params({{254, S(L"1")}, {252, IA({1})}}));
    EXPECT_EQ(client->getState(), 18);
    // State 18 is a step on the way back, not its end. The old connection has to close and a new
    // one open before the answers to 230 and 229 complete the return.
    status(1025);
    status(1024);
    respond(230);
    respond(229);
    EXPECT_EQ(listener.last("createRoomReturn")->code, LB::ErrorCode::INVALID_SERVER_RESPONSE);
    EXPECT_EQ(client->getState(), 9);
}

TEST_F(ClientTest, WronglyTypedServerInputReadsAsASafeValue) {
    toRoom();
    engine::LogCapture log;
    listener.clear();
    event(255, params({{254, S(L"3")}}));                              // no actor number: dropped
    event(254, params({}));                                            // dropped
    event(255, params({{254, I(6)}, {249, I(1)}, {252, S(L"x")}}));  // added with no properties
    event(253, params({{253, S(L"x")}, {251, SA({L"a"})}}));          // an empty room change
    event(0, params({{254, S(L"x")}}));                                // sender 0
    // The entry whose key is the number 5 is skipped, as a room needs a text name; ok is kept
    // although its value is no table.
    event(230, params({{222, H(table({{I(5), H(Hashtable())}, {S(L"ok"), I(3)}}))}}));
    event(226, params({{229, S(L"many")}}));
    respond(221, 0, params({{213, I(3)}}));
    // Eight inputs give six callbacks, since two events were dropped. The indexes into
    // listener.calls below follow this order.
    EXPECT_EQ(listener.names(), (std::vector<std::string>{"joinRoomEventAction", "onRoomPropertiesChange", "customEventAction",
                                                           "onRoomListUpdate", "onAppStatsUpdate", "onLobbyStatsResponse"}));
    EXPECT_EQ(listener.calls[0].number, 6);
    EXPECT_TRUE(listener.calls[0].numbers.empty());
    EXPECT_TRUE(listener.calls[1].first.isEmpty());
    EXPECT_EQ(listener.calls[2].number, 0);
    EXPECT_EQ(client->getRoomNameList(), JVector<JString>({L"ok"}));
    EXPECT_EQ(client->getCountPlayersIngame(), 0);
    EXPECT_EQ(listener.calls[5].code, 0);
    EXPECT_EQ(numbers(*client), (std::vector<int>{1, 2, 6}));
    EXPECT_GE(log.count("using a safe default"), 8u);

    // A friend answer whose flags are not a bool array gives an empty list.
    make();
    toMaster();
    JString ids[] = {L"a"};
    client->opFindFriends(ids, 1);
    respond(222, 0, params({{1, IA({1})}, {2, SA({L"r"})}}));
    EXPECT_TRUE(client->getFriendList().isEmpty());
    EXPECT_EQ(listener.count("onFindFriendsResponse"), 1u);
    // A secret that is not text is not taken.
    respond(252, 0, params({{221, I(5)}}));
    // The one call stems from reaching the master; the numeric secret adds none.
    EXPECT_EQ(listener.count("onSecretReceival"), 1u);
}

TEST_F(ClientTest, TheSecretIsMaskedInEveryLogLine) {
    // Has to come before toRoom(), so that the lines logged while connecting are searched at full
    // detail too.
    client->setDebugOutputLevel(ExitGames::Common::DebugLevel::ALL);
    engine::LogCapture log;
    toRoom();
    respond(227, 5, params({{221, S(kSecret)}}), L"odd");
    // With no lines at all, the first loop below would pass without checking anything.
    ASSERT_FALSE(listener.debugLines.empty());
    EXPECT_TRUE(listener.logged("Server returned secret", 3));
    EXPECT_TRUE(listener.logged("221=\"***\"", 1));
    for (const auto& line : listener.debugLines) EXPECT_EQ(line.second.find(kSecret), std::string::npos) << line.second;
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find(kSecret), std::string::npos) << line;
}

// No opLeaveRoom() came before, so the answer must not start the move back to the master: the
// state stays 15 and both players remain.
TEST_F(ClientTest, ALeaveAnswerWithoutALeaveIsIgnored) {
    toRoom();
    respond(254);
    EXPECT_EQ(client->getState(), 15);
    EXPECT_EQ(numbers(*client), (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace lbtest
