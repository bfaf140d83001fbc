// The local cloud on the in-process network, driven by raw operations
// through the peer: the hops from name server to master to game server,
// rooms of several clients exchanging events, the master client, matchmaking
// by typed expected properties, full and closed rooms, time-to-live on the
// manual clock, lobbies and their room lists, properties with expected
// values, clock, delay and loss, and malformed input.
#include <gtest/gtest.h>

#include <cstdlib>

#include "TestClient.h"
#include "realtime/Codec.h"
#include "realtime/InProcessNetwork.h"

namespace {

using namespace realtimetest;
using ExitGames::Common::ValueObject;
using ExitGames::Photon::OperationRequest;
namespace StatusCode = ExitGames::Photon::StatusCode;
using realtime::InProcessNetwork;
namespace Op = realtime::cloud::Op;
namespace Param = realtime::cloud::Param;
namespace Ev = realtime::cloud::Event;
namespace Key = realtime::cloud::Key;
namespace Err = realtime::cloud::ErrorCode;
namespace Group = realtime::cloud::ReceiverGroup;

// These helpers unwrap a protocol value into a plain type. The caller names the type, and it
// matters: the protocol tells a byte from an int of the same value.
std::vector<int> ints(const Object& o) { return ValueObject<int*>(o).getDataCopy(); }
int intOf(const Object& o) { return ValueObject<int>(o).getDataCopy(); }
bool boolOf(const Object& o) { return ValueObject<bool>(o).getDataCopy(); }
std::string textOf(const Object& o) { return ValueObject<JString>(o).getDataCopy().UTF8Representation(); }
Hashtable tableOf(const Object& o) { return ValueObject<Hashtable>(o).getDataCopy(); }

// Custom properties have text keys. The built-in ones, such as the player limit, have byte keys
// and are put into their tables separately.
Hashtable props(std::initializer_list<std::pair<const wchar_t*, Object>> entries) {
    Hashtable t;
    for (const auto& e : entries) t.put(Object::single<JString>(JString(e.first)), e.second);
    return t;
}

// Each test gets its own cloud, whose time moves only when the test moves it, so delays and time
// limits come out the same on every run.
class InProcessCloud : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears the variable so that a setting in the caller's environment does not reach the
        // test.
        unsetenv("ARENA_REALTIME_TRANSPORT");
        realtime::CloudOptions options;
        options.regionLatencyMs = {{"usw", 40}};
        InProcessNetwork::resetInstance(options);
        // The clock is set after the reset, because the reset replaces the instance it belongs to.
        net().useManualClock(0);
    }
    // Puts back a network with default options, so rooms, links and the manual clock do not leak
    // into the next test.
    void TearDown() override { InProcessNetwork::resetInstance(); }

    static InProcessNetwork& net() { return InProcessNetwork::getInstance(); }
    // Server 0 is the name server. The tests also use server 1, the master of "eu", and server 3,
    // the master of "usw".
    static std::string nameServer() { return net().cloud().serverAddress(0); }

    // Clients a, b, c ... in one room created by the first.
    void fillRoom(std::vector<TestClient*> clients, const std::string& room, int playerTtl = 0, nByte maxPlayers = 4) {
        // All clients reach the master before the room is made. Joining in list order gives
        // predictable actor numbers: the first client is actor 1, the second actor 2 and so on.
        for (TestClient* c : clients) ASSERT_TRUE(c->toMaster(nameServer())) << c->name();
        ASSERT_EQ(clients[0]->createRoom(room, Hashtable(), maxPlayers, {}, playerTtl).getReturnCode(), 0);
        for (size_t i = 1; i < clients.size(); ++i) ASSERT_EQ(clients[i]->joinRoom(room).getReturnCode(), 0);
    }

    // Each step moves the network's clock by one millisecond. The lambda asks for the instance
    // when it is called, so it follows a reset made after this member was built.
    World world{[] { net().advance(1); }};
};

TEST_F(InProcessCloud, ClientsInOneRoomGetActorNumbersAndExchangeEvents) {
    TestClient a(world, "a"), b(world, "b"), c(world, "c");
    ASSERT_TRUE(a.toMaster(nameServer()));
    ASSERT_TRUE(b.toMaster(nameServer()));
    ASSERT_TRUE(c.toMaster(nameServer()));
    // The room's custom property is an int, and the joiner's answer below must return it with the
    // same type.
    OperationResponse created = a.createRoom("arena", props({{L"bt", ValueObject<int>(0)}}), 4);
    ASSERT_EQ(created.getReturnCode(), 0);
    ASSERT_EQ(b.joinRoom("arena").getReturnCode(), 0);
    OperationResponse joined = c.joinRoom("arena");
    ASSERT_EQ(joined.getReturnCode(), 0);
    EXPECT_EQ(a.actorNumber(), 1);
    EXPECT_EQ(b.actorNumber(), 2);
    EXPECT_EQ(c.actorNumber(), 3);

    // The joiner's answer: everybody present, their properties, the room's.
    EXPECT_EQ(ints(joined[Param::ActorList]), (std::vector<int>{1, 2, 3}));
    // Actors are keyed by their int number, and each value is again a table, with the player's
    // name under a byte key.
    Hashtable actors = tableOf(joined[Param::PlayerProperties]);
    EXPECT_EQ(textOf(*tableOf(*actors.getValue(2)).getValue(static_cast<nByte>(Key::PlayerName))), "b");
    Hashtable room = tableOf(joined[Param::GameProperties]);
    // Comparing whole values checks the type as well as the number: the limit travels as a byte,
    // the master's number as an int.
    EXPECT_EQ(*room.getValue(static_cast<nByte>(Key::MaxPlayers)), ValueObject<nByte>(4));
    EXPECT_EQ(*room.getValue(static_cast<nByte>(Key::MasterClientId)), ValueObject<int>(1));
    EXPECT_EQ(*room.getValue(L"bt"), ValueObject<int>(0));

    // Every join reaches everybody in the room, the joiner included.
    ASSERT_TRUE(world.run([&] { return a.eventsWithCode(Ev::Join).size() == 3; }));
    // The creator sees its own join first and then those of b and c, so index 2 is c's. For c,
    // which came last, its own join is the first event.
    EXPECT_EQ(intOf(a.eventsWithCode(Ev::Join)[2][Param::ActorNr]), 3);
    EXPECT_EQ(ints(a.eventsWithCode(Ev::Join)[2][Param::ActorList]), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(intOf(c.eventsWithCode(Ev::Join).at(0)[Param::ActorNr]), 3);

    // One event to send and the actors that must get it. An explicit target list takes precedence
    // over the group.
    struct Send {
        TestClient* from;
        std::vector<int> targets;
        nByte group;
        std::vector<int> receivers;
    };
    // Row three targets only actor 3, although Others would include actor 2. In the last row the
    // repeated 2 gets one copy and the unknown 9 is ignored.
    const Send sends[] = {
        {&a, {}, Group::Others, {2, 3}},
        {&b, {}, Group::All, {1, 2, 3}},
        {&a, {3}, Group::Others, {3}},
        {&c, {}, Group::MasterClient, {1}},
        {&c, {1, 2, 2, 9}, Group::Others, {1, 2}},
    };
    // Actor numbers start at 1, so slot 0 stays empty and the number is the index.
    TestClient* byActor[] = {nullptr, &a, &b, &c};
    for (const Send& s : sends) {
        // Clients keep every event they receive, so each row compares with the count before it.
        size_t before[4];
        for (int n = 1; n <= 3; ++n) before[n] = byActor[n]->eventsWithCode(0).size();
        // The sender's number in the payload tells this event from those of other senders.
        nByte payload = static_cast<nByte>(s.from->actorNumber());
        ASSERT_TRUE(s.from->raise(0, byteArray({'P', payload}), true, s.targets, s.group));
        // A fixed number of steps, not a wait for arrival, because the check must also notice an
        // event that reached someone it should not.
        world.steps(3);
        for (int n = 1; n <= 3; ++n) {
            bool wanted = std::find(s.receivers.begin(), s.receivers.end(), n) != s.receivers.end();
            std::vector<EventData> got = byActor[n]->eventsWithCode(0);
            // Exactly one more for a receiver and none for the others, which catches duplicates as
            // well as losses.
            ASSERT_EQ(got.size(), before[n] + (wanted ? 1 : 0)) << "actor " << n << " from " << s.from->name();
            if (wanted) {
                EXPECT_EQ(intOf(got.back()[Param::ActorNr]), s.from->actorNumber());
                EXPECT_EQ(got.back()[Param::CustomEventContent], byteArray({'P', payload}));
            }
        }
    }
}

TEST_F(InProcessCloud, MasterClientIsTheLowestRemainingActorAndItsChangeIsAnnounced) {
    TestClient a(world, "a"), b(world, "b"), c(world, "c");
    fillRoom({&a, &b, &c}, "masters");
    // Collects the new master's number from each property change that carries one, in order of
    // arrival. Changes of other properties are passed over.
    auto masterChanges = [](const TestClient& t) {
        std::vector<int> out;
        for (const EventData& e : t.eventsWithCode(Ev::PropertiesChanged)) {
            Hashtable change = tableOf(e[Param::Properties]);
            if (const Object* m = change.getValue(static_cast<nByte>(Key::MasterClientId))) out.push_back(intOf(*m));
        }
        return out;
    };
    // Actor 1 was the master. With it gone the lowest number left is 2, and both remaining clients
    // must hear of it.
    ASSERT_TRUE(a.leaveRoom());
    ASSERT_TRUE(world.run([&] { return masterChanges(c).size() == 1; }));
    EXPECT_EQ(masterChanges(b), std::vector<int>{2});
    EXPECT_EQ(masterChanges(c), std::vector<int>{2});
    EventData left = b.eventsWithCode(Ev::Leave).at(0);
    EXPECT_EQ(intOf(left[Param::ActorNr]), 1);
    // The room was made with a player time-to-live of 0, so a leaving actor is gone at once and
    // not marked inactive.
    EXPECT_FALSE(boolOf(left[Param::IsInactive]));

    // A newcomer gets the next number and the master stays; the master's
    // connection dropping without a leave hands the role on as well.
    TestClient d(world, "d");
    ASSERT_TRUE(d.toMaster(nameServer()));
    ASSERT_EQ(d.joinRoom("masters").getReturnCode(), 0);
    // The number 1 that became free is not given out again.
    EXPECT_EQ(d.actorNumber(), 4);
    EXPECT_EQ(intOf(*tableOf(d.responses.back()[Param::GameProperties]).getValue(static_cast<nByte>(Key::MasterClientId))), 2);
    // b is actor 2 and the master, so actors 3 and 4 remain and the role goes to 3. Actor d joined
    // after the first change and has seen only this one, while c has seen both.
    ASSERT_TRUE(b.disconnect());
    ASSERT_TRUE(world.run([&] { return masterChanges(d).size() == 1; }));
    EXPECT_EQ(masterChanges(d), std::vector<int>{3});
    EXPECT_EQ(masterChanges(c), (std::vector<int>{2, 3}));
}

TEST_F(InProcessCloud, RandomJoinMatchesExpectedPropertiesByTypeAndValue) {
    TestClient host(world, "host"), seeker(world, "seeker"), other(world, "other");
    ASSERT_TRUE(host.toMaster(nameServer()));
    ASSERT_TRUE(seeker.toMaster(nameServer()));
    ASSERT_TRUE(other.toMaster(nameServer()));
    // The last argument names the properties listed for the room; both keys of the search that
    // succeeds are among them.
    ASSERT_EQ(host.createRoom("quick", props({{L"bt", ValueObject<int>(1)}, {L"mt", ValueObject<int>(0)}}), 4, {"bt", "mt"})
                  .getReturnCode(),
              0);
    // Each case changes one thing from what the room has. A maxPlayers of 0 sets no condition on
    // the limit.
    struct Case {
        const char* what;
        Hashtable expected;
        nByte maxPlayers;
        int code;
    };
    // The room holds bt as int 1. The text "1" and the byte 1 look alike but differ in type, so
    // neither matches; in the last row bt fits and the limit of 2 against 4 does not.
    const Case misses[] = {
        {"bt as text", props({{L"bt", ValueObject<JString>(L"1")}}), 0, Err::NoMatchFound},
        {"bt as a byte", props({{L"bt", ValueObject<nByte>(1)}}), 0, Err::NoMatchFound},
        {"another battle type", props({{L"bt", ValueObject<int>(2)}}), 0, Err::NoMatchFound},
        {"a key the room lacks", props({{L"zz", ValueObject<int>(1)}}), 0, Err::NoMatchFound},
        {"another player limit", props({{L"bt", ValueObject<int>(1)}}), 2, Err::NoMatchFound},
    };
    // A miss leaves the seeker on the master server, so the same client can go on searching.
    for (const Case& c : misses) EXPECT_EQ(seeker.joinRandom(c.expected, c.maxPlayers).getReturnCode(), c.code) << c.what;

    // Both properties and the limit agree, and the seeker becomes actor 2 behind the host.
    OperationResponse hit = seeker.joinRandom(props({{L"bt", ValueObject<int>(1)}, {L"mt", ValueObject<int>(0)}}), 4);
    ASSERT_EQ(hit.getReturnCode(), 0);
    EXPECT_EQ(seeker.actorNumber(), 2);
    // Nothing expected matches any open room.
    ASSERT_EQ(other.joinRandom(Hashtable()).getReturnCode(), 0);
    EXPECT_EQ(other.actorNumber(), 3);
}

TEST_F(InProcessCloud, FullAndClosedRoomsAreRefusedWithTheirCodes) {
    TestClient a(world, "a"), b(world, "b"), c(world, "c");
    // Two clients in a room for two, so it is full from the start.
    fillRoom({&a, &b}, "duo", 0, 2);
    ASSERT_TRUE(c.toMaster(nameServer()));
    // Joining by name gives the exact reason, while a random join only reports that nothing
    // matched. No refusal moves c off the master, so it makes the later attempts too.
    EXPECT_EQ(c.joinRoom("duo").getReturnCode(), Err::GameFull);
    EXPECT_EQ(c.joinRandom(Hashtable()).getReturnCode(), Err::NoMatchFound);
    EXPECT_EQ(c.joinRoom("nowhere").getReturnCode(), Err::GameDoesNotExist);
    EXPECT_EQ(c.createRoom("duo").getReturnCode(), Err::GameIdAlreadyExists);

    // b leaves, a closes the room: still no way in, until it opens again.
    ASSERT_TRUE(b.leaveRoom());
    // With b gone there is a free place, so the refusal now comes from the closed flag and not
    // from the player count.
    Hashtable closed;
    closed.put(static_cast<nByte>(Key::IsOpen), false);
    ASSERT_EQ(a.request(Op::SetProperties, params({{Param::Properties, table(closed)}, {Param::Broadcast, ValueObject<bool>(true)}}))
                  .getReturnCode(),
              0);
    EXPECT_EQ(c.joinRoom("duo").getReturnCode(), Err::GameClosed);
    EXPECT_EQ(c.joinRandom(Hashtable()).getReturnCode(), Err::NoMatchFound);
    // Both flags change in one request: the room opens again but is hidden at the same time.
    Hashtable open;
    open.put(static_cast<nByte>(Key::IsOpen), true);
    open.put(static_cast<nByte>(Key::IsVisible), false);
    ASSERT_EQ(a.request(Op::SetProperties, params({{Param::Properties, table(open)}})).getReturnCode(), 0);
    // Open but hidden: no random join finds it, a join by name does.
    EXPECT_EQ(c.joinRandom(Hashtable()).getReturnCode(), Err::NoMatchFound);
    EXPECT_EQ(c.joinRoom("duo").getReturnCode(), 0);
}

TEST_F(InProcessCloud, ARoomTakesNoNewActorOnceItsNumbersNoLongerFitInAByte) {
    TestClient a(world, "a"), c(world, "c");
    // Client a stays in to keep the room alive. With four places and never more than two actors,
    // the refusal below cannot come from the number of players present.
    fillRoom({&a}, "long", 0, 4);
    ASSERT_TRUE(c.toMaster(nameServer()));
    int joins = 0;
    // Every visit uses up a new actor number, as numbers are not reused. The bound of 300 ends the
    // loop if the room never refuses.
    for (; joins < 300; ++joins) {
        const int code = c.joinRoom("long").getReturnCode();
        if (code != 0) {
            EXPECT_EQ(code, Err::GameFull);
            break;
        }
        ASSERT_TRUE(c.leaveRoom());
    }
    // From 2 to 250 inclusive is 249 numbers; a holds number 1.
    EXPECT_EQ(joins, 249);  // actors 2 to 250
    // A random join must skip the used-up room as well, although it has free places.
    EXPECT_EQ(c.joinRandom(Hashtable()).getReturnCode(), Err::NoMatchFound);
}

TEST_F(InProcessCloud, WithCustomAuthenticationSetTheNameServerLetsInOnlyClientsThatCarryItsParameters) {
    realtime::CloudOptions options;
    options.customAuthParameters = "username=yes&token=yes";
    // Replaces the network from SetUp, so the manual clock has to be set again on the new one.
    InProcessNetwork::resetInstance(options);
    net().useManualClock(0);
    TestClient c(world, "c");
    ASSERT_TRUE(c.connect(nameServer()));
    // A type of -1 leaves the authentication type out of the request and a null pointer leaves the
    // parameters out, so missing values can be tried as well as wrong ones.
    auto authenticate = [&](int type, const char* parameters) {
        Parameters p = params({{Param::ApplicationId, text("app")}, {Param::AppVersion, text("1.0")}, {Param::Region, text("eu")}});
        if (type >= 0) p.put(Param::AuthType, Object::single<nByte>(static_cast<nByte>(type)));
        if (parameters) p.put(Param::AuthParameters, text(parameters));
        return c.request(Op::Authenticate, p).getReturnCode();
    };
    // Missing values, a wrong token and a wrong type are each refused. The connection survives the
    // refusals, as the last attempt on it succeeds.
    EXPECT_EQ(authenticate(-1, nullptr), Err::InvalidAuthentication);
    EXPECT_EQ(authenticate(0, "username=yes&token=no"), Err::InvalidAuthentication);
    EXPECT_EQ(authenticate(1, "username=yes&token=yes"), Err::InvalidAuthentication);
    EXPECT_EQ(authenticate(0, "username=yes&token=yes"), 0);
}

TEST_F(InProcessCloud, EmptyRoomAndPlayerTimeToLiveRunOnTheManualClock) {
    TestClient a(world, "a"), b(world, "b"), c(world, "c");
    ASSERT_TRUE(a.toMaster(nameServer()));
    // The last two arguments are the player time-to-live, 0, and the empty room's, 3000 ms.
    ASSERT_EQ(a.createRoom("short", Hashtable(), 4, {}, 0, 3000).getReturnCode(), 0);
    ASSERT_TRUE(a.leaveRoom());
    // 2800 ms stays below the 3000 with room for the steps the leave itself took; 300 more makes
    // at least 3100 and ends the room.
    net().advance(2800);
    EXPECT_TRUE(net().cloud().roomExists("eu", "short"));
    net().advance(300);
    EXPECT_FALSE(net().cloud().roomExists("eu", "short"));

    // A dropped player keeps its place for the player time-to-live.
    fillRoom({&b, &c}, "keep", 5000, 2);
    ASSERT_TRUE(c.disconnect());
    ASSERT_TRUE(world.run([&] { return !b.eventsWithCode(Ev::Leave).empty(); }));
    // Unlike a leave with no time-to-live, the drop is announced as inactive, meaning the actor
    // may return.
    EXPECT_TRUE(boolOf(b.eventsWithCode(Ev::Leave)[0][Param::IsInactive]));
    TestClient d(world, "d");
    ASSERT_TRUE(d.toMaster(nameServer()));
    // The limit is 2 and the inactive actor still counts, so one connected player is enough to
    // fill the room.
    EXPECT_EQ(d.joinRoom("keep").getReturnCode(), Err::GameFull);

    // c comes back within it as actor 2 again.
    auto rejoin = [&] {
        // Coming back skips the name server: the client goes to the master it used before and
        // shows the secret it already has. It then asks for its old place with join mode 3 and its
        // actor number. The lambda returns a value, so it uses EXPECT, as ASSERT needs a void
        // function.
        EXPECT_TRUE(c.connect(c.masterAddress()));
        EXPECT_EQ(c.request(Op::Authenticate, params({{Param::Secret, text(c.secret())}})).getReturnCode(), 0);
        return c.enterRoom(Op::JoinGame, params({{Param::RoomName, text("keep")},
                                                 {Param::JoinMode, ValueObject<nByte>(3)},
                                                 {Param::ActorNr, ValueObject<int>(2)}}));
    };
    ASSERT_EQ(rejoin().getReturnCode(), 0);
    EXPECT_EQ(c.actorNumber(), 2);

    // Dropped again and away longer than that: the place is gone.
    ASSERT_TRUE(c.disconnect());
    // 5200 ms is past the 5000 the place is kept for.
    net().advance(5200);
    EXPECT_EQ(rejoin().getReturnCode(), Err::JoinFailedWithRejoinerNotFound);
    // The expired place is free again, so d, refused before, now fits within the limit of 2.
    EXPECT_EQ(d.joinRoom("keep").getReturnCode(), 0);
}

TEST_F(InProcessCloud, LobbiesListTheirRoomsWithTheListedPropertiesOnly) {
    // hall watches the lobby "F2", plain watches another lobby to show that nothing leaks there,
    // and host makes the room.
    TestClient hall(world, "hall"), plain(world, "plain"), host(world, "host");
    for (TestClient* t : {&hall, &plain, &host}) ASSERT_TRUE(t->toMaster(nameServer()));
    Parameters f2 = params({{Param::LobbyName, text("F2")}});
    ASSERT_EQ(hall.request(Op::JoinLobby, f2).getReturnCode(), 0);
    ASSERT_EQ(plain.request(Op::JoinLobby).getReturnCode(), 0);
    ASSERT_EQ(host.request(Op::JoinLobby, f2).getReturnCode(), 0);
    // Entering a lobby brings one full list, even if it is empty; later changes arrive as separate
    // update events.
    ASSERT_TRUE(world.run([&] { return hall.eventsWithCode(Ev::GameList).size() == 1; }));
    EXPECT_TRUE(tableOf(hall.eventsWithCode(Ev::GameList)[0][Param::GameList]).isEmpty());

    // A room made from inside "F2" belongs to "F2".
    Hashtable roomProps = props({{L"rn", byteArray({'h', 'i'})}, {L"bt", ValueObject<JString>(L"0")}, {L"pw", byteArray({'s'})}});
    // Only "rn" and "bt" are named for listing. "pw" is a property of the room but must not reach
    // the lobby.
    ASSERT_EQ(host.createRoom("hall-1", roomProps, 4, {"rn", "bt"}).getReturnCode(), 0);
    ASSERT_TRUE(world.run([&] { return !hall.eventsWithCode(Ev::GameListUpdate).empty(); }));
    Hashtable update = tableOf(hall.eventsWithCode(Ev::GameListUpdate)[0][Param::GameList]);
    // The update carries only the changed room, keyed by its name, with the built-in values under
    // byte keys beside the listed ones.
    ASSERT_EQ(update.getSize(), 1u);
    Hashtable entry = tableOf(*update.getValue(L"hall-1"));
    EXPECT_EQ(*entry.getValue(static_cast<nByte>(Key::PlayerCount)), ValueObject<nByte>(1));
    EXPECT_EQ(*entry.getValue(static_cast<nByte>(Key::MaxPlayers)), ValueObject<nByte>(4));
    EXPECT_EQ(*entry.getValue(L"rn"), byteArray({'h', 'i'}));
    EXPECT_EQ(*entry.getValue(L"bt"), ValueObject<JString>(L"0"));
    EXPECT_EQ(entry.getValue(L"pw"), nullptr);
    // plain is in a different lobby and must not hear of the room.
    EXPECT_TRUE(plain.eventsWithCode(Ev::GameListUpdate).empty());

    // A newcomer to the lobby gets the room in its first list; the room's
    // end reaches the lobby as a removal.
    TestClient late(world, "late");
    ASSERT_TRUE(late.toMaster(nameServer()));
    ASSERT_EQ(late.request(Op::JoinLobby, f2).getReturnCode(), 0);
    ASSERT_TRUE(world.run([&] { return !late.eventsWithCode(Ev::GameList).empty(); }));
    EXPECT_NE(tableOf(late.eventsWithCode(Ev::GameList)[0][Param::GameList]).getValue(L"hall-1"), nullptr);
    ASSERT_TRUE(host.leaveRoom());
    // The first update was the room's creation, so the second is its removal. The wait is given a
    // larger limit, as the room's end has to travel from the game server to the lobby.
    ASSERT_TRUE(world.run([&] { return hall.eventsWithCode(Ev::GameListUpdate).size() == 2; }, 500));
    // A removed room still has an entry under its name, holding the removed flag.
    Hashtable removal = tableOf(*tableOf(hall.eventsWithCode(Ev::GameListUpdate)[1][Param::GameList]).getValue(L"hall-1"));
    EXPECT_TRUE(boolOf(*removal.getValue(static_cast<nByte>(Key::Removed))));
}

TEST_F(InProcessCloud, PropertiesChangeOnlyWhenTheExpectedValuesHold) {
    TestClient a(world, "a"), b(world, "b");
    fillRoom({&a, &b}, "props");
    // Without expected values the change is unconditional. An actor of 0 leaves the number out and
    // changes the room's properties; any other number changes that actor's.
    auto set = [](TestClient& t, const Hashtable& change, const Hashtable* expected, int actor = 0) {
        Parameters p = params({{Param::Properties, table(change)}, {Param::Broadcast, ValueObject<bool>(true)}});
        if (expected) p.put(Param::ExpectedValues, table(*expected));
        if (actor) p.put(Param::ActorNr, ValueObject<int>(actor));
        return t.request(Op::SetProperties, p).getReturnCode();
    };
    auto changes = [](const TestClient& t) { return t.eventsWithCode(Ev::PropertiesChanged).size(); };
    Hashtable x1 = props({{L"x", ValueObject<int>(1)}}), x0 = props({{L"x", ValueObject<int>(0)}}),
              x2 = props({{L"x", ValueObject<int>(2)}});
    EXPECT_EQ(set(a, x1, nullptr), 0);
    ASSERT_TRUE(world.run([&] { return changes(b) == 1; }));
    EventData event = b.eventsWithCode(Ev::PropertiesChanged)[0];
    // A target of 0 marks a change of the room's own properties.
    EXPECT_EQ(intOf(event[Param::TargetActorNr]), 0);
    EXPECT_EQ(tableOf(event[Param::Properties]), x1);

    // x is 1 by now, so expecting 0 is refused and x keeps its value; expecting 1 then succeeds
    // and sets it to 2.
    EXPECT_EQ(set(a, x2, &x0), Err::PropertyExpectationFailed);
    EXPECT_EQ(set(b, x2, &x1), 0);
    Hashtable name;
    name.put(static_cast<nByte>(Key::PlayerName), JString(L"bee"));
    // a sets a property of actor 2, which is b: a client may change another actor's properties.
    EXPECT_EQ(set(a, name, nullptr, 2), 0);
    Hashtable badLimit;
    // The value here is an int, while the limit travels as a byte, so the request is refused even
    // though 4 is a valid limit.
    badLimit.put(static_cast<nByte>(Key::MaxPlayers), 4);
    EXPECT_EQ(set(a, badLimit, nullptr), Err::InvalidRequestParameters);
    // Three of the five requests succeeded: x to 1, x to 2 and the name. The two refused ones
    // announce nothing, so both clients end at three events.
    ASSERT_TRUE(world.run([&] { return changes(a) == 3; }));
    EXPECT_EQ(changes(b), 3u);
    EXPECT_EQ(intOf(a.eventsWithCode(Ev::PropertiesChanged)[2][Param::TargetActorNr]), 2);

    // The room a newcomer sees has the values that held.
    TestClient c(world, "c");
    ASSERT_TRUE(c.toMaster(nameServer()));
    OperationResponse joined = c.joinRoom("props");
    // A newcomer shows what the server really stored, independent of the events: x is 2, and b has
    // the name that a gave it.
    EXPECT_EQ(*tableOf(joined[Param::GameProperties]).getValue(L"x"), ValueObject<int>(2));
    Hashtable bProps = tableOf(*tableOf(joined[Param::PlayerProperties]).getValue(2));
    EXPECT_EQ(*bProps.getValue(static_cast<nByte>(Key::PlayerName)), ValueObject<JString>(L"bee"));
}

TEST_F(InProcessCloud, RequestsOutsideTheFlowAreAnsweredWithErrorCodes) {
    TestClient t(world, "t");
    ASSERT_TRUE(t.connect(nameServer()));
    // Joining a game is not among the name server's operations, so the answer is an error code and
    // the connection stays usable.
    EXPECT_EQ(t.request(Op::JoinGame, params({{Param::RoomName, text("r")}})).getReturnCode(), Err::OperationNotOffered);
    EXPECT_EQ(t.request(Op::Authenticate, params({{Param::ApplicationId, text("app")}, {Param::Region, text("xx")}})).getReturnCode(),
              Err::InvalidRegion);
    // The region is valid but the application id is missing, which counts as failed
    // authentication.
    EXPECT_EQ(t.request(Op::Authenticate, params({{Param::Region, text("eu")}})).getReturnCode(), Err::InvalidAuthentication);
    OperationResponse regions = t.request(Op::GetRegions, params({{Param::ApplicationId, text("app")}}));
    ASSERT_EQ(regions.getReturnCode(), 0);
    std::vector<JString> codes = ValueObject<JString*>(regions[Param::Region]).getDataCopy();
    // The order is checked as well as the names, and the answer has as many addresses as regions.
    EXPECT_EQ(codes, (std::vector<JString>{L"eu", L"usw", L"asia", L"sa", L"cn"}));
    EXPECT_EQ(ValueObject<JString*>(regions[Param::Address]).getElementCount(), 5u);

    // A master server wants a token of the name server first.
    ASSERT_TRUE(t.disconnect());
    ASSERT_TRUE(t.connect(net().cloud().serverAddress(1)));
    // Connected but not yet authenticated, so even a lobby request comes too early. The forged
    // secret shows that the master checks tokens and does not accept just any text.
    EXPECT_EQ(t.request(Op::JoinLobby).getReturnCode(), Err::OperationNotAllowedInCurrentState);
    EXPECT_EQ(t.request(Op::Authenticate, params({{Param::Secret, text("forged")}})).getReturnCode(), Err::InvalidAuthentication);
    ASSERT_TRUE(t.disconnect());
    // The full path through the name server gives t a valid token for "usw", whose master has a
    // different address from that of "eu".
    ASSERT_TRUE(t.toMaster(nameServer(), "usw"));
    EXPECT_NE(t.masterAddress(), net().cloud().serverAddress(1));
    EXPECT_EQ(t.request(Op::WebRpc, params({{209, text("path")}})).getReturnCode(), Err::OperationNotOffered);
    // The token of one region does not open another.
    ASSERT_TRUE(t.disconnect());
    ASSERT_TRUE(t.connect(net().cloud().serverAddress(1)));
    // The secret is genuine but was issued for "usw", and server 1 is the master of "eu".
    EXPECT_EQ(t.request(Op::Authenticate, params({{Param::Secret, text(t.secret())}})).getReturnCode(), Err::InvalidAuthentication);

    // Nothing at the address: the connect fails with its status.
    TestClient lost(world, "lost");
    EXPECT_FALSE(lost.connect("127.0.0.1:1"));
    // The failure arrives as the only status, and a peer that never connected refuses to send.
    EXPECT_EQ(lost.statuses, std::vector<int>{StatusCode::EXCEPTION_ON_CONNECT});
    EXPECT_FALSE(lost.peer().opCustom(OperationRequest(Op::GetRegions), true));
}

TEST_F(InProcessCloud, ServerTimeAgreesAcrossClockOffsetsAndDelays) {
    TestClient a(world, "a"), b(world, "b");
    // The link's first value is the one-way delay in milliseconds, and the third shifts the
    // client's own clock. The two clients' clocks are thus 8000 ms apart.
    net().setLink(a.peer(), {30, 0, 5000});
    net().setLink(b.peer(), {10, 0, -3000});
    ASSERT_TRUE(a.connect(nameServer()));
    ASSERT_TRUE(b.connect(nameServer()));
    // Gives the time synchronisation enough steps for an exchange over the slower link, which
    // takes 60 ms there and back, to have been completed since connecting.
    world.steps(50);
    int server = static_cast<int>(net().cloud().serverTime());
    // Exact equality is possible because the delay is the same in both directions and the clock is
    // manual.
    EXPECT_EQ(a.peer().getServerTime(), server);
    EXPECT_EQ(b.peer().getServerTime(), server);
    // Twice the one-way delay: 2 x 30 for a and 2 x 10 for b.
    EXPECT_EQ(a.peer().getRoundTripTime(), 60);
    EXPECT_EQ(b.peer().getRoundTripTime(), 20);
    // The same server time from differently set clocks requires different offsets, so the
    // agreement above is not a coincidence.
    EXPECT_NE(a.peer().getServerTimeOffset(), b.peer().getServerTimeOffset());
    // The clock never reads 0, so 0 can mean "not synced".
    EXPECT_GE(server, 100000);
}

TEST_F(InProcessCloud, LossDropsOnlyUnreliableEventsAndReliableOnesKeepTheirOrder) {
    TestClient a(world, "a"), b(world, "b");
    fillRoom({&a, &b}, "lossy");
    // Set only after the room is filled, and only on the sender's link. The second value is the
    // loss in percent.
    net().setLink(a.peer(), {5, 40, 0, 7});
    for (int i = 0; i < 100; ++i) {
        // Each round sends the same number twice, reliably with code 1 and unreliably with code 2,
        // so both kinds meet the same link.
        ASSERT_TRUE(a.raise(1, ValueObject<int>(i), true));
        ASSERT_TRUE(a.raise(2, ValueObject<int>(i), false));
        world.steps(1);
    }
    // Time for lost reliable messages to be sent again and arrive.
    world.steps(400);
    std::vector<int> reliable, unreliable;
    for (const EventData& e : b.eventsWithCode(1)) reliable.push_back(intOf(e[Param::CustomEventContent]));
    for (const EventData& e : b.eventsWithCode(2)) unreliable.push_back(intOf(e[Param::CustomEventContent]));
    // All 100 must arrive, each once, and the loop below then checks that their order is
    // unchanged.
    ASSERT_EQ(reliable.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(reliable[i], i);
    // At 40 percent loss about 60 of 100 should arrive. The wide bounds only require that some
    // were lost and a fair share got through.
    EXPECT_GT(unreliable.size(), 30u);
    EXPECT_LT(unreliable.size(), 90u);
}

TEST_F(InProcessCloud, MalformedMessagesAreDroppedAndTheConnectionsGoOn) {
    TestClient a(world, "a"), b(world, "b");
    fillRoom({&a, &b}, "garbage");
    // b was the last to connect, so the newest connection is b's to the game server.
    uint32_t bConnection = net().lastConnectionId();
    // Each entry breaks decoding at a different point: no bytes at all, an unknown start, sizes
    // larger than the message, text that ends early, and a message only a server may send.
    const std::vector<std::vector<uint8_t>> junk = {
        {},
        {0xFF},
        {1, 253, 0xFF, 0xFF},                            // 65535 parameters in 4 bytes
        {1, 253, 0, 1, 245, 'y', 'b', 1, 0x7F, 0, 0, 0},  // a byte array far larger than the message
        {1, 253, 0, 1, 245, 's', 0, 0, 0, 3, 'a'},        // truncated text
        {5, 0, 0, 0, 1, 0, 0, 0, 2},                      // a server's clock answer, from a client
    };
    // The same bytes are injected in both directions, as server and client each decode what they
    // receive.
    for (const auto& bytes : junk) net().injectFromClient(bConnection, bytes);
    for (const auto& bytes : junk) net().injectToClient(bConnection, bytes);
    world.steps(5);
    // On the server side all six count as malformed, the clock answer included.
    EXPECT_EQ(net().cloud().stats().malformed, junk.size());
    int dropped = 0;
    // Adds 1 for each matching line, as a true comparison converts to 1. Six messages less the
    // clock answer make five.
    for (const std::string& line : b.debugLines) dropped += line.find("malformed") != std::string::npos;
    EXPECT_EQ(dropped, static_cast<int>(junk.size()) - 1);  // the clock answer is well-formed, only unasked
    EXPECT_EQ(b.peer().getPeerState(), ExitGames::Photon::PeerState::CONNECTED);

    // Events in both directions show that the connection still works and not merely that it
    // reports being connected.
    ASSERT_TRUE(b.raise(0, byteArray({'v'})));
    ASSERT_TRUE(world.run([&] { return !a.eventsWithCode(0).empty(); }));
    ASSERT_TRUE(a.raise(0, byteArray({'w'})));
    ASSERT_TRUE(world.run([&] { return !b.eventsWithCode(0).empty(); }));
}

TEST_F(InProcessCloud, PingsEncryptionStatisticsAndFriends) {
    TestClient a(world, "a"), b(world, "b");
    ASSERT_TRUE(a.connect(nameServer()));
    const std::string eu = net().cloud().serverAddress(1), usw = net().cloud().serverAddress(3);
    // Five pings to each of three addresses give the 15 results waited for; the third address has
    // no server.
    a.peer().pingServer(JString(eu), 5);
    a.peer().pingServer(JString(usw), 5);
    a.peer().pingServer(JString("127.0.0.1:9"), 5);
    ASSERT_TRUE(world.run([&] { return a.pings.size() == 15; }, 2500));
    // Results of different addresses may arrive mixed, so they are grouped before checking.
    std::map<std::string, std::vector<unsigned int>> byAddress;
    for (const auto& p : a.pings) byAddress[p.first].push_back(p.second);
    EXPECT_EQ(byAddress[eu], std::vector<unsigned int>(5, 0));
    // The 40 is the latency SetUp gave to "usw"; "eu" was given none and answers in 0.
    EXPECT_EQ(byAddress[usw], std::vector<unsigned int>(5, 40));
    // A ping without an answer still produces a result, with a fixed value in place of a time.
    // Without it the wait for 15 would not end.
    EXPECT_EQ(byAddress["127.0.0.1:9"], std::vector<unsigned int>(5, realtime::kLostPingMs));

    // Encryption is asked for, answered, and only then may a request ask for it.
    EXPECT_FALSE(a.peer().opCustom(OperationRequest(Op::GetRegions, params({{Param::ApplicationId, text("app")}})), true, 0, true));
    ASSERT_TRUE(a.peer().establishEncryption());
    // The first status came from connecting, so the second is the one for encryption.
    ASSERT_TRUE(world.run([&] { return a.statuses.size() == 2; }));
    EXPECT_EQ(a.statuses[1], StatusCode::ENCRYPTION_ESTABLISHED);
    EXPECT_TRUE(a.peer().opCustom(OperationRequest(Op::GetRegions, params({{Param::ApplicationId, text("app")}})), true, 0, true));
    ASSERT_TRUE(a.disconnect());

    // Statistics come with the arrival on a master server; friends are found in their rooms.
    ASSERT_TRUE(b.toMaster(nameServer()));
    ASSERT_EQ(b.createRoom("b-room").getReturnCode(), 0);
    // The last argument asks for lobby statistics in addition to the application's.
    ASSERT_TRUE(a.toMaster(nameServer(), "eu", true));
    ASSERT_TRUE(world.run([&] { return !a.eventsWithCode(Ev::AppStats).empty() && !a.eventsWithCode(Ev::LobbyStats).empty(); }));
    EventData app = a.eventsWithCode(Ev::AppStats)[0];
    // b is in a room on the game server and a is on the master, so each count is 1: one player in
    // rooms, one room, one client on the master.
    EXPECT_EQ(intOf(app[Param::PeerCount]), 1);
    EXPECT_EQ(intOf(app[Param::GameCount]), 1);
    EXPECT_EQ(intOf(app[Param::MasterPeerCount]), 1);
    OperationResponse friends = a.request(Op::FindFriends, params({{Param::FriendIds, textArray({"b", "nobody"})}}));
    ASSERT_EQ(friends.getReturnCode(), 0);
    // Two parallel arrays in the order of the names asked for: whether each friend is online and
    // which room it is in. An unknown name gives false instead of an error.
    EXPECT_EQ(ValueObject<bool*>(friends[Param::FriendIds]).getDataCopy(), (std::vector<bool>{true, false}));
    EXPECT_EQ(ValueObject<JString*>(friends[Param::FriendRooms]).getDataCopy(), (std::vector<JString>{L"b-room", L""}));
    OperationResponse stats = a.request(Op::LobbyStats, params({{Param::LobbyName, textArray({"", "F2"})}}));
    // The results follow the order of the lobbies asked for. The first has b and its room, while
    // "F2" has neither.
    EXPECT_EQ(ints(stats[Param::PeerCount]), (std::vector<int>{1, 0}));
    EXPECT_EQ(ints(stats[Param::GameCount]), (std::vector<int>{1, 0}));
    // Periodic statistics keep coming.
    size_t before = a.eventsWithCode(Ev::AppStats).size();
    // The clock jumps in one go instead of in thousands of steps; the two steps after it let the
    // new statistics be delivered.
    net().advance(5100);
    world.steps(2);
    EXPECT_GT(a.eventsWithCode(Ev::AppStats).size(), before);
}

}  // namespace
