// The connection wrapper over the in-process cloud: its states as the
// listener sees them, the automatic reconnect, region pings and the
// deferred disconnect, the room's questions, send targets, the payloads it
// delivers and the room's properties.
#include <algorithm>

#include "online/PhotonHelpers.h"
#include "tests/online/OnlineFixture.h"

namespace onlinetest {
namespace {

using ExitGames::Common::JString;
using ExitGames::Common::Object;

// Records what the connection tells its listener.
class RecordingListener : public MultiplayerListener {
public:
    void receiveData(const MpMessage& m) override { received.push_back({m.mSenderActorNr, {m.mData, m.mData + m.mSize}}); }
    void onPeerConnectedFromJAVA(int actor) override { joined.push_back(actor); }
    void onPeerDisconnectedFromJAVA(int actor) override { left.push_back(actor); }
    void stateUpdate(int state) override { states.push_back(state); }
    std::vector<std::pair<int, std::vector<uint8_t>>> received;
    std::vector<int> joined, left, states;
};

class WrapperTest : public OnlineTest {
protected:
    void TearDown() override {
        VortPhotonImpl::setPreselectedRegion("");
        OnlineTest::TearDown();
    }
};

TEST_F(WrapperTest, ConnectingReportsItsStatesAndABusyRequestReconnectsAtTheNextDisconnect) {
    Device& a = addDevice();
    RecordingListener listener;
    a.connection->setMPlistener(&listener);
    EXPECT_EQ(a.connection->getState(), PHOTONSTATE_IDLE);
    EXPECT_EQ(a.connection->getAmountOfPlayersInRoom(), -1);
    EXPECT_EQ(a.connection->getMastersID(), -1);
    EXPECT_FALSE(a.connection->isThisDeviceMaster());
    ASSERT_TRUE(connect(a));
    EXPECT_EQ(listener.states, (std::vector<int>{PHOTONSTATE_CONNECTING, PHOTONSTATE_ON_MASTER}));
    EXPECT_EQ(a.client()->getConnectedRegion(), JString(L"cn"));

    // Busy: refused, but the next disconnection connects again at once
    // instead of telling the listener.
    EXPECT_FALSE(a.connection->initServerConnection());
    listener.states.clear();
    a.client()->disconnect();
    ASSERT_TRUE(runUntil([&] { return listener.states.size() >= 2; }, 600));
    EXPECT_EQ(a.connection->getState(), PHOTONSTATE_ON_MASTER);
    EXPECT_EQ(listener.states, (std::vector<int>{PHOTONSTATE_CONNECTING, PHOTONSTATE_ON_MASTER}));

    // Registration: replaced without telling, removed only by its owner.
    RecordingListener other;
    a.connection->removeMPListener(&other);
    EXPECT_EQ(a.connection->getMPlistener(), &listener);
    a.connection->setMPlistener(&other);
    EXPECT_EQ(a.connection->getMPlistener(), &other);
    a.connection->clearMPListener();
    EXPECT_EQ(a.connection->getMPlistener(), nullptr);
}

TEST_F(WrapperTest, APingRoundJudgedBadIsRepeatedOnceAndADisconnectDuringPingsWaitsForTheirEnd) {
    realtime::CloudOptions slow;
    for (const char* region : {"eu", "usw", "asia", "sa", "cn"}) slow.regionLatencyMs[region] = 400;
    realtime::InProcessNetwork::resetInstance(slow);
    net().useManualClock(CLOCK_START_MS + static_cast<uint32_t>(driver.now() * 1000.0));
    Device& a = addDevice();
    VortPhotonImpl::setIsChinaVersion(false);
    RecordingListener listener;
    a.connection->setMPlistener(&listener);
    ASSERT_TRUE(a.connection->initPingQueryRegions());
    ASSERT_TRUE(runUntil([&] { return a.connection->getAmountOfPingRounds() >= 1; }, 900));
    EXPECT_TRUE(a.connection->isPingsRequested());  // the bad round asked for one more
    ASSERT_TRUE(runUntil([&] { return a.connection->getState() == PHOTONSTATE_ON_MASTER; }, 900));
    EXPECT_EQ(a.connection->getAmountOfPingRounds(), 2);
    EXPECT_TRUE(a.connection->isPingsReceivedAtLeastOnce());

    // A disconnect while a new ping round runs waits for the round.
    ASSERT_TRUE(a.client()->retryPingAll());
    a.connection->disconnect();
    frames(3);
    EXPECT_NE(a.client()->getState(), ExitGames::LoadBalancing::PeerStates::Disconnected);
    ASSERT_TRUE(runUntil([&] { return a.client()->getState() == ExitGames::LoadBalancing::PeerStates::Disconnected; },
                         900));
    EXPECT_EQ(a.connection->getState(), PHOTONSTATE_DISCONNECTED);
}

TEST_F(WrapperTest, WithoutAListenerTheRegionListLeadsToADisconnect) {
    Device& a = addDevice();
    VortPhotonImpl::setIsChinaVersion(false);
    VortPhotonImpl::setPreselectedRegion("eu");
    engine::LogCapture log;
    ASSERT_TRUE(a.connection->initServerConnection());
    ASSERT_TRUE(runUntil([&] { return a.connection->getState() == PHOTONSTATE_DISCONNECTED; }, 600));
    EXPECT_TRUE(log.contains("REGIONS AVAILABLE! but no listener, disconnecting."));
}

TEST_F(WrapperTest, MessagesReachTheirTargetsAndOnlyByteArraysAreDelivered) {
    Device& a = addDevice();
    Device& b = addDevice();
    Device& c = addDevice();
    enterRoom(a, "room", 3);
    enterRoom(b, "room", 3);
    enterRoom(c, "room", 3);
    RecordingListener la, lb, lc;
    a.connection->setMPlistener(&la);
    b.connection->setMPlistener(&lb);
    c.connection->setMPlistener(&lc);
    EXPECT_EQ(a.connection->getAmountOfPlayersInRoom(), 3);
    EXPECT_EQ(b.connection->getMastersID(), a.actor());
    EXPECT_TRUE(a.connection->isThisDeviceMaster());
    EXPECT_FALSE(b.connection->isThisDeviceMaster());

    const uint8_t one[3] = {'j', 1, 2};
    b.connection->sendReliableDataMP(one, 3, VortPhoton::TARGET_OTHERS);
    b.connection->sendReliableDataMP(one, 2, VortPhoton::TARGET_MASTER);
    b.connection->sendUnreliableDataMP(one, 1, c.actor());
    frames(10);
    auto sizes = [](const RecordingListener& l) {
        std::vector<size_t> s;
        for (const auto& r : l.received) s.push_back(r.second.size());
        return s;
    };
    EXPECT_EQ(sizes(la), (std::vector<size_t>{3, 2}));
    EXPECT_EQ(sizes(lc), (std::vector<size_t>{3, 1}));
    EXPECT_TRUE(lb.received.empty());
    ASSERT_FALSE(la.received.empty());
    EXPECT_EQ(la.received[0].first, b.actor());

    // A text is no message; a two-dimensional byte array gives its first row.
    la.received.clear();
    engine::LogCapture log;
    ExitGames::LoadBalancing::RaiseEventOptions toA;
    const int target = a.actor();
    toA.setTargetPlayers(&target, 1);
    b.client()->getPeerDEBUG()->opRaiseEvent(true, Object::single<JString>(L"hello"), 0, toA);
    b.client()->getPeerDEBUG()->opRaiseEvent(
        true, Object::array<nByte>(std::vector<nByte>{'v', 2, 3, 'w', 5, 6}, {2, 3}), 0, toA);
    frames(10);
    EXPECT_TRUE(log.contains("INVALID CUSTOM MSG RECEIVED !!"));
    ASSERT_EQ(la.received.size(), 1u);
    EXPECT_EQ(la.received[0].second, (std::vector<uint8_t>{'v', 2, 3}));

    // Without a listener a message is logged and dropped.
    a.connection->clearMPListener();
    log.clear();
    b.connection->sendReliableDataMP(one, 3, target);
    frames(10);
    EXPECT_TRUE(log.contains("ERROR, we got a message but no listener yet!"));

    // Peers leaving are told to the listener.
    a.connection->setMPlistener(&la);
    c.connection->quitRoomAndServerIfExists();
    ASSERT_TRUE(runUntil([&] { return !la.left.empty(); }, 300));
    EXPECT_EQ(la.left.front(), c.actor());
}

TEST_F(WrapperTest, LeavingARoomThatWasAlreadyGoneEndsBackOnTheMasterWithoutAnError) {
    Device& a = addDevice();
    Device& b = addDevice();
    enterRoom(a, "room", 2);
    enterRoom(b, "room", 2);
    RecordingListener listener;
    a.connection->setMPlistener(&listener);
    // The game server lets go of our place behind the client's back, so the
    // leave the client then sends is refused.
    ASSERT_TRUE(a.client()->getPeerDEBUG()->opLeaveRoom(false, false));
    frames(10);
    ASSERT_TRUE(a.connection->isInGameRoom());
    engine::LogCapture log;
    a.connection->quitRoomIfExists_ONLY_ROOM();
    ASSERT_TRUE(runUntil([&] { return a.connection->getState() == PHOTONSTATE_ROOM_LEFT ||
                                      a.connection->getState() == PHOTONSTATE_ERROR; }, 600));
    EXPECT_EQ(a.connection->getState(), PHOTONSTATE_ROOM_LEFT);
    EXPECT_TRUE(log.contains("the server refused the leave with code"));
    EXPECT_EQ(std::count(listener.states.begin(), listener.states.end(), PHOTONSTATE_ERROR), 0);
    EXPECT_FALSE(a.connection->isInGameRoom());
    // Back on the master server, where rooms are searched and made.
    const int client = a.client()->getState();
    EXPECT_TRUE(client == ExitGames::LoadBalancing::PeerStates::Authenticated ||
                client == ExitGames::LoadBalancing::PeerStates::JoinedLobby)
        << client;
}

TEST_F(WrapperTest, RoomPropertiesReadAsEmptyWhenAbsentAndByteArraysReachTheOtherDevices) {
    Device& a = addDevice();
    Device& b = addDevice();
    enterRoom(a, "props", 2);
    enterRoom(b, "props", 2);
    ExitGames::LoadBalancing::MutableRoom& roomA = a.client()->getCurrentlyJoinedRoom();
    EXPECT_TRUE(PhotonHelpers::getDataFromRoomProps(roomA, "pw").empty());
    EXPECT_EQ(PhotonHelpers::getStringPropertyFromRoom(&roomA, "bt"), "");
    PhotonHelpers::putDataToRoomProps(roomA, "rn", {'h', 'a', 'l', 'l'});
    ExitGames::Common::Hashtable text;
    text.put(Object::single<JString>(L"bt"), Object::single<JString>(L"2"));
    roomA.mergeCustomProperties(text);
    frames(20);
    const ExitGames::LoadBalancing::MutableRoom& roomB = b.client()->getCurrentlyJoinedRoom();
    EXPECT_EQ(PhotonHelpers::getDataFromRoomProps(roomB, "rn"), (std::vector<uint8_t>{'h', 'a', 'l', 'l'}));
    EXPECT_EQ(PhotonHelpers::getStringPropertyFromRoom(&roomB, "bt"), "2");
    // A text read as bytes, and bytes read as a text, are empty.
    engine::LogCapture log;
    EXPECT_TRUE(PhotonHelpers::getDataFromRoomProps(roomB, "bt").empty());
    EXPECT_TRUE(log.contains("INVALID CUSTOM getDataFromRoomProps RECEIVED !!"));
    EXPECT_EQ(PhotonHelpers::getStringPropertyFromRoom(&roomB, "rn"), "");
    // A bigger byte array gives its first row; one without rows gives nothing.
    ExitGames::Common::Hashtable arrays;
    arrays.put(Object::single<JString>(L"two"), Object::array<nByte>(std::vector<nByte>{1, 2, 3, 4, 5, 6}, {2, 3}));
    arrays.put(Object::single<JString>(L"none"), Object::array<nByte>(std::vector<nByte>{}, {0, 4096}));
    EXPECT_EQ(PhotonHelpers::getDataFromRoomProps(arrays, "two"), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_TRUE(PhotonHelpers::getDataFromRoomProps(arrays, "none").empty());
    // The match model reads the joined room through the connection.
    PhotonRoom* room = b.connection->getJoinedRoomOrNull();
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->getStringProperty("bt"), std::optional<std::string>("2"));
}

}  // namespace
}  // namespace onlinetest
