// The records: property caching into rooms and players, the master client,
// the mutable records' changes that go to the server, the option records and
// the authentication values.
#include "loadbalancing/Internal.h"
#include "tests/loadbalancing/LoadBalancingTest.h"

namespace lbtest {
namespace {

using LB::Internal::PlayerMovementInformant;
using LB::Internal::RoomPropertiesCacher;

// Byte keys go to fields, 255 to the player limit and 252 to the player count, while string keys
// become custom properties. The unknown byte key 9 is dropped, and a room without key 253 counts
// as open.
TEST(RoomRecordTest, CachesWellKnownKeysAndCustomProperties) {
    LB::Room room(L"r", table({{Y(255), Y(8)}, {Y(252), Y(3)}, {S(L"a"), I(1)}, {Y(9), I(9)}}));
    EXPECT_EQ(room.getMaxPlayers(), 8);
    EXPECT_EQ(room.getPlayerCount(), 3);
    EXPECT_TRUE(room.getIsOpen());
    EXPECT_EQ(room.getCustomProperties(), table({{S(L"a"), I(1)}}));

    // Caching merges into what is there: the null removes a, and b is added. A well-known key with
    // a value of the wrong type resets its field instead of keeping the old value, so the limit
    // falls from 8 to 0.
    RoomPropertiesCacher::cache(room, table({{S(L"a"), Null()}, {S(L"b"), S(L"x")}, {Y(253), I(1)}, {Y(255), I(4)}}));
    EXPECT_EQ(room.getCustomProperties(), table({{S(L"b"), S(L"x")}}));
    EXPECT_FALSE(room.getIsOpen());       // not a bool
    EXPECT_EQ(room.getMaxPlayers(), 0);   // not a byte

    // With a null client there is nobody to send to, so this covers the caching of a mutable room
    // alone.
    LB::MutableRoom mutableRoom(L"m", table({{Y(254), B(false)}}), nullptr);
    EXPECT_FALSE(mutableRoom.getIsVisible());
    RoomPropertiesCacher::cache(mutableRoom, table({{Y(254), B(true)}}));
    EXPECT_TRUE(mutableRoom.getIsVisible());
    // A string is not a bool, so visibility falls back to false even though it was true just
    // before.
    RoomPropertiesCacher::cache(mutableRoom, table({{Y(254), S(L"yes")}}));
    EXPECT_FALSE(mutableRoom.getIsVisible());
}

TEST(RoomRecordTest, PlayersCacheTheirNameInactivityAndCustomProperties) {
    LB::Player player(4, table({{Y(255), S(L"Ann")}, {S(L"hat"), I(2)}}), nullptr);
    EXPECT_EQ(player.getName().UTF8Representation(), "Ann");
    // The same merge rules as for rooms: hat is removed by its null and c is added, while the name
    // stays because key 255 is absent.
    LB::Internal::PlayerPropertiesCacher::cache(player, table({{Y(254), B(true)}, {S(L"hat"), Null()}, {S(L"c"), I(1)}}));
    EXPECT_TRUE(player.getIsInactive());
    EXPECT_EQ(player.getCustomProperties(), table({{S(L"c"), I(1)}}));
    // Values of the wrong type clear the fields: the name becomes empty and the inactive mark
    // false.
    LB::Internal::PlayerPropertiesCacher::cache(player, table({{Y(255), I(7)}, {Y(254), I(0)}}));
    EXPECT_TRUE(player.getName().isEmpty());
    EXPECT_FALSE(player.getIsInactive());
    EXPECT_FALSE(player.getIsMasterClient());  // in no room
}

// The number is worked out anew as players come and go. From 5, 3 and 7 it is 3; once 3 leaves it
// is 5, and an empty room gives 0.
TEST(RoomRecordTest, TheMasterClientIsTheLowestActivePlayer) {
    LB::MutableRoom room(L"r", Hashtable(), nullptr);
    EXPECT_EQ(room.getMasterClientID(), 0);
    for (int number : {5, 3, 7}) PlayerMovementInformant::onEnterRemote(room, number, Hashtable());
    EXPECT_EQ(room.getMasterClientID(), 3);
    EXPECT_TRUE(room.getPlayerForNumber(3)->getIsMasterClient());
    EXPECT_TRUE(PlayerMovementInformant::onLeaveRemote(room, 3));
    EXPECT_EQ(room.getMasterClientID(), 5);
    // Player 3 has already left, so a second leave finds nobody and reports false.
    EXPECT_FALSE(PlayerMovementInformant::onLeaveRemote(room, 3));
    PlayerMovementInformant::onLeaveRemote(room, 5);
    PlayerMovementInformant::onLeaveRemote(room, 7);
    EXPECT_EQ(room.getMasterClientID(), 0);
    EXPECT_EQ(room.getPlayerCount(), 0);
}

TEST(RoomRecordTest, ACopyOwnsPlayersOfItsOwn) {
    testsupport::SilentLoadBalancingListener silent;
    LB::Client client(silent, L"a", L"1.0", 0, false, 0, testsupport::FakeLoadBalancingPeer::factory());
    // Built with other contents first, so that the assignment below has to replace a name and
    // properties. The copy constructor is covered separately by second.
    auto copy = std::make_unique<LB::MutableRoom>(L"x", table({{S(L"k"), I(1)}}), &client);
    {
        LB::MutableRoom room(L"r", table({{S(L"k"), I(2)}}), &client);
        PlayerMovementInformant::onEnterLocal(room, client.getLocalPlayer());
        PlayerMovementInformant::onEnterRemote(room, 4, table({{Y(255), S(L"Bo")}}));
        *copy = room;
        EXPECT_EQ(copy->getName().UTF8Representation(), "r");
        ASSERT_EQ(copy->getPlayers().getSize(), 2u);
        // The client's local player is duplicated as well; the copy must not share the one that
        // the client owns.
        EXPECT_NE(copy->getPlayers()[0], &client.getLocalPlayer());
        EXPECT_TRUE(copy->getPlayers()[0]->getIsMutable());
        // Copied players refer to the room that holds them. If they kept the source room, the
        // pointer would dangle after this block.
        EXPECT_EQ(copy->getPlayers()[1]->getRoom(), copy.get());
        EXPECT_EQ(copy->getCustomProperties(), table({{S(L"k"), I(2)}}));
        // Takes the client's own player out of the room before the room is destroyed at the end of
        // the block, as that player outlives it.
        PlayerMovementInformant::onLeaveLocal(room, -1);
    }
    // The original is gone; the copy's records are its own.
    EXPECT_EQ(copy->getPlayerForNumber(4)->getName().UTF8Representation(), "Bo");
    LB::MutableRoom second(*copy);
    EXPECT_EQ(second.getPlayers().getSize(), 2u);
    EXPECT_EQ(second.getPlayers()[0]->getRoom(), &second);
}

TEST(RoomRecordTest, OptionRecordsAndWebFlags) {
    // 15 has the bits 1, 2, 4 and 8 set; clearing send-state takes away 8 and leaves 7. HTTP
    // forward (1) and send-sync (4) make 5 in the next line.
    EXPECT_EQ(LB::WebFlags(15).setSendState(false).getFlags(), 7);
    EXPECT_EQ(LB::WebFlags().setHttpForward(true).setSendSync(true).getFlags(), 5);
    EXPECT_TRUE(LB::WebFlags(2).getSendAuthCookie());

    int targets[] = {3, 4};
    LB::RaiseEventOptions options(1, 0, targets, 2);
    LB::RaiseEventOptions copy(options);
    // Changed after both records were made, so reading 4 below shows that the target list is held
    // by value and not by the caller's pointer.
    targets[1] = 99;
    ASSERT_EQ(copy.getNumTargetPlayers(), 2);
    EXPECT_EQ(copy.getTargetPlayers()[1], 4);
    EXPECT_EQ(LB::RaiseEventOptions().getTargetPlayers(), nullptr);

    LB::RoomOptions room(false, true, 4);
    // The setters return the record itself and can be chained.
    room.setEmptyRoomTtl(3000).setPlayerTtl(10000).setLobbyName(L"F2");
    LB::RoomOptions assigned;
    assigned = room;
    EXPECT_EQ(assigned.getEmptyRoomTtl(), 3000);
    EXPECT_EQ(assigned.getLobbyName().UTF8Representation(), "F2");
    EXPECT_FALSE(assigned.getIsVisible());
}

TEST(RoomRecordTest, AuthenticationParametersAreEncodedAndMaskedInText) {
    LB::AuthenticationValues values;
    EXPECT_EQ(values.getType(), 255);
    EXPECT_GE(values.getData().getCapacity(), 40u);
    values.setParametersWithUsernameAndToken(L"u", L"t");
    EXPECT_EQ(values.getParameters().UTF8Representation(), "username=u&token=t");
    // Name and token are percent-encoded separately, so an ampersand or equals sign inside the
    // name becomes %26 or %3D and cannot begin another parameter.
    values.setParametersWithUsernameAndToken(L"Ann&token=x", L"a b=");
    EXPECT_EQ(values.getParameters().UTF8Representation(), "username=Ann%26token%3Dx&token=a%20b%3D");

    LB::Internal::AuthenticationValuesSecretSetter::setSecret(values, L"s3cret");
    values.setUserID(L"id-1");
    // The text form may end up in logs. It shows the user id but neither the secret nor the token,
    // which is replaced by asterisks.
    std::string shown = values.toString().UTF8Representation();
    EXPECT_EQ(shown.find("s3cret"), std::string::npos);
    EXPECT_EQ(shown.find("a%20b"), std::string::npos);
    EXPECT_NE(shown.find("token=***"), std::string::npos);
    EXPECT_NE(shown.find("id-1"), std::string::npos);
}

// ---- the mutable records send their changes while in a room ----

TEST_F(ClientTest, RoomChangesGoToTheServerOnlyWhenSomethingChanged) {
    toRoom(LB::RoomOptions(true, true, 4, table({{S(L"x"), I(1)}})));
    LB::MutableRoom& room = client->getCurrentlyJoinedRoom();
    ASSERT_EQ(room.getCustomProperties(), table({{S(L"x"), I(1)}}));
    // Counting requests from here on reveals calls that send nothing.
    size_t sent = peer->requests.size();

    room.setIsOpen(false);
    // The room is already closed after the first call, so this one sends nothing and the count
    // rises by one only.
    room.setIsOpen(false);
    EXPECT_EQ(peer->requests.size(), sent + 1);
    EXPECT_EQ(lastRequest().request.getParameters(), params({{251, H(table({{Y(253), B(false)}}))}, {250, B(true)}}));
    room.setIsVisible(false);
    EXPECT_EQ(text(lastRequest().parameter(251)), H(table({{Y(254), B(false)}})).toString(true).UTF8Representation());
    room.setMaxPlayers(6);
    EXPECT_EQ(text(lastRequest().parameter(251)), H(table({{Y(255), Y(6)}})).toString(true).UTF8Representation());
    EXPECT_EQ(room.getMaxPlayers(), 6);
    sent = peer->requests.size();

    // x already has the value 1 and the byte key 3 is not a custom property. With both filtered
    // out nothing remains, and no request goes.
    room.mergeCustomProperties(table({{S(L"x"), I(1)}, {Y(3), I(3)}}));
    EXPECT_EQ(peer->requests.size(), sent);
    // The second table holds expected values, sent as parameter 231. As the server decides whether
    // they match, the local record keeps x at 1 for now.
    room.mergeCustomProperties(table({{S(L"x"), I(2)}}), table({{S(L"x"), I(0)}}));
    EXPECT_EQ(lastRequest().request.getParameters(),
              params({{251, H(table({{S(L"x"), I(2)}}))}, {250, B(true)}, {231, H(table({{S(L"x"), I(0)}}))}}));
    EXPECT_EQ(room.getCustomProperties(), table({{S(L"x"), I(1)}}));  // the server's event changes it
    // Without expected values the change is applied locally at once. Adding ignores the null
    // instead of removing x, so the request carries y alone.
    room.addCustomProperties(table({{S(L"y"), I(5)}, {S(L"x"), Null()}}));
    EXPECT_EQ(text(lastRequest().parameter(251)), H(table({{S(L"y"), I(5)}})).toString(true).UTF8Representation());
    EXPECT_EQ(room.getCustomProperties(), table({{S(L"x"), I(1)}, {S(L"y"), I(5)}}));

    room.setPropsListedInLobby(JVector<JString>());
    sent = peer->requests.size();
    // The list [y] goes out under key 250, together with the empty list as the expected value.
    room.setPropsListedInLobby(JVector<JString>({L"y"}), JVector<JString>());
    EXPECT_EQ(peer->requests.size(), sent + 1);
    EXPECT_EQ(lastRequest().request.getParameters(),
              params({{251, H(table({{Y(250), SA({L"y"})}}))}, {250, B(true)}, {231, H(table({{Y(250), SA({})}}))}}));
    // Nothing is sent for the same list again: unlike custom properties with expected values, the
    // list was already changed locally by the previous call.
    room.setPropsListedInLobby(JVector<JString>({L"y"}));
    EXPECT_EQ(peer->requests.size(), sent + 1);
}

TEST_F(ClientTest, TheLocalPlayerSendsItsChangesWithItsNumber) {
    toRoom();
    LB::MutablePlayer& me = client->getLocalPlayer();
    me.setName(L"Ann");
    // Taken after a call that sets the name the client connected with, so only the change to Anna
    // counts.
    size_t sent = peer->requests.size();
    me.setName(L"Anna");
    EXPECT_EQ(peer->requests.size(), sent + 1);
    // Parameter 254 names the actor whose properties change; requests for room properties lack it.
    EXPECT_EQ(lastRequest().request.getParameters(),
              params({{251, H(table({{Y(255), S(L"Anna")}}))}, {254, I(1)}, {250, B(true)}}));
    me.mergeCustomProperties(table({{S(L"hat"), I(3)}}));
    EXPECT_EQ(text(lastRequest().parameter(251)), H(table({{S(L"hat"), I(3)}})).toString(true).UTF8Representation());
    sent = peer->requests.size();
    me.mergeCustomProperties(table({{S(L"hat"), I(3)}}));
    // A table with nothing but a null has nothing to add, and the repeated hat value is no change,
    // so both calls stay silent.
    me.addCustomProperties(table({{S(L"gone"), Null()}}));
    EXPECT_EQ(peer->requests.size(), sent);
}

// With no room joined the setters still update the records at once, but no request is made.
TEST_F(ClientTest, ChangesOutsideARoomStayLocal) {
    toMaster();
    LB::MutableRoom& room = client->getCurrentlyJoinedRoom();
    size_t sent = peer->requests.size();
    room.mergeCustomProperties(table({{S(L"x"), I(1)}}));
    room.setIsOpen(false);
    client->getLocalPlayer().mergeCustomProperties(table({{S(L"hat"), I(1)}}));
    EXPECT_EQ(peer->requests.size(), sent);
    EXPECT_EQ(room.getCustomProperties(), table({{S(L"x"), I(1)}}));
    EXPECT_FALSE(room.getIsOpen());
}

TEST_F(ClientTest, LeavingEmptiesTheRoomAndKeepsTheLocalPlayer) {
    toRoom();
    // Applied locally without waiting for the server, which is why the value is still there after
    // leaving.
    client->getLocalPlayer().mergeCustomProperties(table({{S(L"hat"), I(3)}}));
    ASSERT_EQ(client->getCurrentlyJoinedRoom().getPlayers().getSize(), 2u);
    client->opLeaveRoom();
    // The room is emptied once the leave is answered. The local player loses its number (-1) and
    // its master client role but keeps its name and custom properties.
    respond(254);
    EXPECT_EQ(client->getCurrentlyJoinedRoom().getPlayers().getSize(), 0u);
    EXPECT_EQ(client->getCurrentlyJoinedRoom().getMasterClientID(), 0);
    LB::MutablePlayer& me = client->getLocalPlayer();
    EXPECT_EQ(me.getNumber(), -1);
    EXPECT_EQ(me.getName().UTF8Representation(), "Ann");
    EXPECT_EQ(me.getCustomProperties(), table({{S(L"playername"), S(L"Ann")}, {S(L"hat"), I(3)}}));
    EXPECT_FALSE(me.getIsMasterClient());
}

TEST_F(ClientTest, ALostRoomReplacedByTheNextRequestLeavesNoPointerToIt) {
    toRoom();
    ASSERT_TRUE(client->getLocalPlayer().getIsMasterClient());
    // The connection is lost inside the room, without the orderly leave that would empty it.
    status(1040);
    toMaster();
    // The join replaces the old room record. The local player must be detached from it first,
    // otherwise getRoom would return a pointer to a destroyed room.
    ASSERT_TRUE(client->opJoinRoom(L"next"));
    EXPECT_EQ(client->getLocalPlayer().getRoom(), nullptr);
    EXPECT_FALSE(client->getLocalPlayer().getIsMasterClient());
    EXPECT_EQ(client->getCurrentlyJoinedRoom().getName().UTF8Representation(), "next");
}

}  // namespace
}  // namespace lbtest
