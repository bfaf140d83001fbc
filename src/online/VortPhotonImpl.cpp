/*
 * Drives one load-balancing client and turns its callbacks into a connection state and calls on a
 * single registered listener. A connection starts in initServerConnection, passes through the
 * region callbacks and then reaches the master server or a room. The owner has to call run
 * repeatedly, since that services the client and lets its callbacks arrive. Callbacks that change
 * the state go through setStateWithNotify, which also carries out a reconnect that was requested
 * too early. Outgoing messages are checked and raised as room events; incoming ones reach the
 * listener through deliver.
 */
#include "online/VortPhotonImpl.h"

#include <cstdio>
#include <random>

#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "framework/OutputListenerDebug.h"
#include "online/PhotonHelpers.h"
#include "online/PhotonRunner.h"

using ExitGames::Common::JString;
using ExitGames::Common::JVector;
using ExitGames::Common::Object;
namespace LB = ExitGames::LoadBalancing;

namespace {

// These three settings are shared by the whole process and are read when a connection starts or a
// region is chosen, so a change does not touch a connection already made.
bool sIsChinaVersion = false;
std::string sPreselectedRegion;
bool sConnectToVortServer = false;

std::string utf8(const JString& text) { return text.UTF8Representation(); }

// A user id no other device picks: 128 random bits in hexadecimal.
std::string freshUserId() {
    std::random_device source;
    // Room for 32 hexadecimal digits and the terminator.
    char text[33];
    // Each round writes eight digits and a zero at positions 0, 8, 16 and 24; the next round
    // overwrites that zero, and the last one lands at index 32.
    for (int i = 0; i < 4; ++i) std::snprintf(text + 8 * i, 9, "%08x", static_cast<unsigned>(source()));
    return std::string(text, 32);
}

}  // namespace

struct VortPhotonImpl::Record {
    PhotonSettings settings;
    int state = PHOTONSTATE_IDLE;
    // May be null at any time, so callbacks test it before use. Whoever registers a listener must
    // remove it before destroying it.
    MultiplayerListener* listener = nullptr;  // not owned
    std::unique_ptr<OutputListenerDebug> output;
    std::unique_ptr<LB::Client> client;
    std::string roomName;
    int localActor = 0;
    bool pingsReceived = false;
    // While this is set, onAvailableRegions starts a ping round instead of connecting straight
    // away.
    bool pingsRequested = false;
    // Set by disconnect during a ping round and acted on in onPingsCompleteQUILLMOOR.
    bool disconnectAfterPings = false;
    // A connection was requested while another was still active; the next PHOTONSTATE_DISCONNECTED
    // starts it.
    bool autoReconnect = false;
    // Counts over the life of the object and is not reset by a new connection.
    int pingRounds = 0;
    // Built on the raw client pointer, so it must not outlive the client.
    std::unique_ptr<ClientRoomProperties> room;
};

// --- creation ----------------------------------------------------------------------------

VortPhotonImpl* VortPhotonImpl::getInstance() { return PhotonRunner::getVortPhoton(); }

VortPhotonImpl::VortPhotonImpl(const PhotonSettings& settings) : mRecord(std::make_unique<Record>()) {
    sIsChinaVersion = true;
    mRecord->settings = settings;
    mRecord->output = std::make_unique<OutputListenerDebug>();
    const std::string& appId = sIsChinaVersion ? settings.appIdChina : settings.appIdGlobal;
    // SELECT leaves the choice of region to this class: the client reports the regions through
    // onAvailableRegions and goes on after selectRegion.
    mRecord->client = std::make_unique<LB::Client>(*this, JString(appId), JString(settings.appVersion),
                                                   ExitGames::Photon::ConnectionProtocol::UDP, true,
                                                   LB::RegionSelectionMode::SELECT);
    mRecord->client->setDebugOutputLevel(ExitGames::Common::DebugLevel::WARNINGS);
    mRecord->room = std::make_unique<ClientRoomProperties>(mRecord->client.get());
}

VortPhotonImpl::~VortPhotonImpl() {
    // The listener goes first so that nothing is reported to it during teardown. The room goes
    // before the client it points to, and the client goes while this object, which it calls back,
    // still exists.
    mRecord->listener = nullptr;
    mRecord->room.reset();
    mRecord->client.reset();
}

// --- state -------------------------------------------------------------------------------

void VortPhotonImpl::setStateWithNotify(int state) {
    // Stored before anything else happens, because initServerConnection tests it and a listener
    // may ask for it during stateUpdate.
    mRecord->state = state;
    engine::log("VortPhotonImpl::setStateWithNotify state: %d, clientstate: %d", state, mRecord->client->getState());
    // The listener does not hear of this disconnect. initServerConnection accepts the state just
    // stored, clears autoReconnect and reports PHOTONSTATE_CONNECTING through a nested call, so
    // the listener sees the new attempt instead.
    if (mRecord->autoReconnect && state == PHOTONSTATE_DISCONNECTED) {
        engine::log("VortPhotonImpl::setStateWithNotify AUTOMATIC RECONNECT!");
        initServerConnection();
        return;
    }
    if (mRecord->listener) mRecord->listener->stateUpdate(state);
}

void VortPhotonImpl::progress(const std::string& line) { mRecord->output->writeLine(JString(line).wstring()); }

int VortPhotonImpl::getState() const { return mRecord->state; }
bool VortPhotonImpl::isPingsRequested() const { return mRecord->pingsRequested; }
bool VortPhotonImpl::isPingsReceivedAtLeastOnce() const { return mRecord->pingsReceived; }
int VortPhotonImpl::getAmountOfPingRounds() const { return mRecord->pingRounds; }
const std::string& VortPhotonImpl::getLastRoomName() const { return mRecord->roomName; }
const PhotonSettings& VortPhotonImpl::getSettings() const { return mRecord->settings; }

PhotonRoom* VortPhotonImpl::getJoinedRoomOrNull() {
    // The returned room belongs to the record, so callers must not delete it.
    return mRecord->client->getIsInGameRoom() ? mRecord->room.get() : nullptr;
}

void VortPhotonImpl::setIsChinaVersion(bool china) { sIsChinaVersion = china; }
bool VortPhotonImpl::getIsChinaVersion() { return sIsChinaVersion; }
void VortPhotonImpl::setPreselectedRegion(const std::string& region) { sPreselectedRegion = region; }
const std::string& VortPhotonImpl::getPreselectedRegion() { return sPreselectedRegion; }
void VortPhotonImpl::setConnectToVortServer(bool vortServer) { sConnectToVortServer = vortServer; }
bool VortPhotonImpl::isConnectToVortServer() { return sConnectToVortServer; }

// --- connection -------------------------------------------------------------------------------

bool VortPhotonImpl::initServerConnection() {
    Record& r = *mRecord;
    // A connection can start just from idle or disconnected. In another state the request is
    // remembered and false is returned: a call made while connecting takes effect once
    // disconnectReturn or connectionErrorReturn arrives.
    if (r.state != PHOTONSTATE_IDLE && r.state != PHOTONSTATE_DISCONNECTED) {
        r.autoReconnect = true;
        engine::log("VortPhotonImpl::initServerConnection, state maybe wrong: %d, clientstate: %d", r.state,
                    r.client->getState());
        return false;
    }
    LB::AuthenticationValues auth;
    // Each attempt gets a new id, so the server sees a new user each time. reconnectAndRejoinRoom
    // does not pass through here.
    auth.setUserID(JString(freshUserId()));
    auth.setType(LB::CustomAuthenticationType::CUSTOM);
    auth.setParameters(JString(r.settings.authParameters));
    const std::string name = engine::UserDefault::getInstance()->getStringForKey("playerName", "player1");
    bool queued;
    // The China setting takes precedence: with it on, sConnectToVortServer has no effect.
    if (sIsChinaVersion)
        queued = r.client->connect(auth, JString(name), JString(r.settings.nameServerChina), LB::ServerType::NAME_SERVER);
    else if (sConnectToVortServer)
        queued = r.client->connect(auth, JString(name), JString(r.settings.vortMasterServer), LB::ServerType::MASTER_SERVER);
    else
        queued = r.client->connect(auth, JString(name), JString(r.settings.nameServerGlobal), LB::ServerType::NAME_SERVER);
    // Cleared before the notification, so a request that the listener makes inside stateUpdate is
    // not wiped out afterwards.
    r.autoReconnect = false;
    setStateWithNotify(PHOTONSTATE_CONNECTING);
    return queued;
}

bool VortPhotonImpl::initPingQueryRegions() {
    engine::log("VortPhotonImpl::initPingQueryRegions");
    bool started = initServerConnection();
    // A false result can mean that a connection is already under way, in which case asking that
    // client to ping again may be enough. The failed call may also have set autoReconnect.
    if (!started) started = mRecord->client->retryPingAll();
    if (started) mRecord->pingsRequested = true;
    return started;
}

bool VortPhotonImpl::connectToSelectedRegionOrBest() {
    LB::Client& client = *mRecord->client;
    // This relies on the order of the client's state values: a later state is past the point where
    // a region is needed, so there is nothing left to do.
    if (client.getState() > LB::PeerStates::WaitingForCustomAuthenticationNextStepCall) return true;
    // A preselected region wins over the best ping, even when ping results exist.
    if (!sPreselectedRegion.empty()) return client.selectRegion(JString(sPreselectedRegion));
    if (!client.getRegionWithBestPing().isEmpty()) return client.selectRegion(client.getRegionWithBestPing());
    engine::log("Cant connect yet, no region!");
    return false;
}

void VortPhotonImpl::disconnect() {
    engine::log("Disconnecting photon.");
    // With ping state 1 the disconnect is put off until the round completes; otherwise it is
    // requested at once.
    if (mRecord->client->getPingState() == 1) mRecord->disconnectAfterPings = true;
    else mRecord->client->disconnect();
    // Drops any remembered request, so that the disconnect asked for here does not lead to a new
    // connection.
    mRecord->autoReconnect = false;
}

void VortPhotonImpl::quitRoomIfExists_ONLY_ROOM() {
    if (mRecord->client->getIsInGameRoom()) mRecord->client->opLeaveRoom(false, false);
}

void VortPhotonImpl::quitRoomAndServerIfExists() {
    // Cleared first, so the listener hears neither of leaving the room nor of the disconnect that
    // follows.
    clearMPListener();
    quitRoomIfExists_ONLY_ROOM();
    disconnect();
}

bool VortPhotonImpl::reconnectAndRejoinRoom() {
    engine::log("VortPhotonImpl::reconnectAndRejoinRoom");
    // Set directly rather than through setStateWithNotify, so the listener is not told about this
    // state.
    mRecord->state = PHOTONSTATE_RECONNECTING;
    return mRecord->client->reconnectAndRejoin();
}

void VortPhotonImpl::run() { mRecord->client->service(true); }

// --- listener registration -----------------------------------------------------------------------

void VortPhotonImpl::setMPlistener(MultiplayerListener* listener) {
    engine::log("VortPhotonImpl::setMPlistener, VortPhoton state %d, clientstate: %d", mRecord->state,
                mRecord->client->getState());
    mRecord->listener = listener;
}

MultiplayerListener* VortPhotonImpl::getMPlistener() const { return mRecord->listener; }
void VortPhotonImpl::clearMPListener() { mRecord->listener = nullptr; }

void VortPhotonImpl::removeMPListener(MultiplayerListener* listener) {
    // The comparison lets an old listener sign off late without removing the one that has replaced
    // it.
    if (mRecord->listener == listener) mRecord->listener = nullptr;
}

// --- room queries ------------------------------------------------------------------------------------

bool VortPhotonImpl::isInGameRoom() const {
    // Both must agree: the client may already be in the room before roomEntered has set the state,
    // and until then this is false.
    return mRecord->state == PHOTONSTATE_IN_ROOM && mRecord->client->getIsInGameRoom();
}

int VortPhotonImpl::getAmountOfPlayersInRoom() const {
    if (!mRecord->client->getIsInGameRoom()) return -1;
    return mRecord->client->getCurrentlyJoinedRoom().getPlayerCount();
}

int VortPhotonImpl::getOurPlayerNo() const { return mRecord->client->getLocalPlayer().getNumber(); }

int VortPhotonImpl::getMastersID() const {
    if (!mRecord->client->getIsInGameRoom()) return -1;
    return mRecord->client->getCurrentlyJoinedRoom().getMasterClientID();
}

bool VortPhotonImpl::isThisDeviceMaster() const {
    // Needed because getMastersID gives -1 outside a room, and an actor number that is still
    // unknown is -1 too; the comparison alone could then be true.
    if (!mRecord->client->getIsInGameRoom()) return false;
    return getMastersID() == getOurPlayerNo();
}

ExitGames::LoadBalancing::Client* VortPhotonImpl::getLoadBalancingClient() { return mRecord->client.get(); }

// --- sending ---------------------------------------------------------------------------------------------

void VortPhotonImpl::sendReliableDataMP(const uint8_t* buffer, int length, int target) {
    sendDataImpl(true, buffer, length, target);
}

void VortPhotonImpl::sendUnreliableDataMP(const uint8_t* buffer, int length, int target) {
    sendDataImpl(false, buffer, length, target);
}

// Returns false when the message is not sent, but the two public send methods drop that result, so
// their callers do not learn of it.
bool VortPhotonImpl::sendDataImpl(bool reliable, const uint8_t* buffer, int length, int target) {
    // The length travels as a 16-bit count.
    if (!buffer || length <= 0 || length > 32767) {
        engine::log("VortPhotonImpl::sendDataImpl: %d bytes cannot be sent", length);
        return false;
    }
    LB::Client& client = *mRecord->client;
    LB::Peer* peer = client.getPeerDEBUG();
    if (!peer || !client.getIsInGameRoom()) return false;
    LB::RaiseEventOptions options;
    int actor = target;
    // The master is looked up at each send, so a message follows the role when it passes to
    // another player.
    if (target == TARGET_MASTER) actor = getMastersID();
    if (target != TARGET_OTHERS) {
        // Catches a master that is not known (-1) as well as targets that are no actor number,
        // such as 0 or -5.
        if (actor <= 0) return false;
        options.setTargetPlayers(&actor, 1);
    }
    // A one-dimensional byte array is the form that customEventAction accepts at the other end.
    // The bytes are copied, so the caller may reuse its buffer afterwards.
    const Object payload = Object::array<nByte>(std::vector<nByte>(buffer, buffer + length), {length});
    return peer->opRaiseEvent(reliable, payload, 0, options);
}

void VortPhotonImpl::sendDummyHelloMsgA(int target) {
    const uint8_t hello[2] = {'A', 0};
    sendReliableDataMP(hello, 2, target);
}

// --- the client's callbacks ----------------------------------------------------------------------------

void VortPhotonImpl::debugReturn(int, const JString& text) { progress(utf8(text)); }

void VortPhotonImpl::connectReturn(int errorCode, const JString& errorString) {
    if (errorCode == 0) progress("connected");
    else progress("connect failed: " + utf8(errorString));
    // A failed connect ends in PHOTONSTATE_ERROR, not in PHOTONSTATE_DISCONNECTED, so it does not
    // trigger the automatic reconnect by itself.
    setStateWithNotify(errorCode == 0 ? PHOTONSTATE_ON_MASTER : PHOTONSTATE_ERROR);
}

void VortPhotonImpl::disconnectReturn() {
    progress("disconnected");
    setStateWithNotify(PHOTONSTATE_DISCONNECTED);
}

void VortPhotonImpl::connectionErrorReturn(int errorCode) {
    progress("received connection error " + std::to_string(errorCode));
    // Treated like an ordinary disconnect, so a remembered connection request is carried out after
    // a connection error as well.
    setStateWithNotify(PHOTONSTATE_DISCONNECTED);
}

void VortPhotonImpl::roomEntered(const char* what, int localPlayerNr, bool storeRoom) {
    Record& r = *mRecord;
    const std::string name = r.client->getIsInGameRoom() ? utf8(r.client->getCurrentlyJoinedRoom().getName()) : "";
    // Creating or randomly joining a room stores its name and our actor number; joinRoomReturn
    // passes false and leaves the stored values as they were. Storing comes before the
    // notification, so a listener can already read getLastRoomName.
    if (storeRoom) {
        r.roomName = name;
        r.localActor = localPlayerNr;
    }
    progress("... room " + name + " has been " + what);
    progress("regularly sending dummy events now");
    setStateWithNotify(PHOTONSTATE_IN_ROOM);
}

void VortPhotonImpl::roomFailed(const char* operation, const JString& errorString) {
    progress(std::string(operation) + " failed: " + utf8(errorString));
    // The operation failed but the connection to the server remains, so the state returns to the
    // one from which a room can be tried again.
    setStateWithNotify(PHOTONSTATE_ON_MASTER);
}

void VortPhotonImpl::createRoomReturn(int localPlayerNr, const ExitGames::Common::Hashtable&,
                                      const ExitGames::Common::Hashtable&, int errorCode, const JString& errorString) {
    if (errorCode != 0) roomFailed("opCreateRoom()", errorString);
    else roomEntered("created", localPlayerNr, true);
}

void VortPhotonImpl::joinOrCreateRoomReturn(int localPlayerNr, const ExitGames::Common::Hashtable&,
                                            const ExitGames::Common::Hashtable&, int errorCode,
                                            const JString& errorString) {
    if (errorCode != 0) roomFailed("opJoinOrCreateRoom()", errorString);
    else roomEntered("entered", localPlayerNr, true);
}

void VortPhotonImpl::joinRandomRoomReturn(int localPlayerNr, const ExitGames::Common::Hashtable&,
                                          const ExitGames::Common::Hashtable&, int errorCode,
                                          const JString& errorString) {
    if (errorCode != 0) roomFailed("opJoinRandomRoom()", errorString);
    else roomEntered("successfully joined", localPlayerNr, true);
}

void VortPhotonImpl::joinRoomReturn(int localPlayerNr, const ExitGames::Common::Hashtable&,
                                    const ExitGames::Common::Hashtable&, int errorCode, const JString& errorString) {
    if (errorCode == 0) {
        roomEntered("successfully joined", localPlayerNr, false);
        return;
    }
    // A failed join forgets the stored room, unlike the other failed room operations.
    mRecord->roomName.clear();
    mRecord->localActor = 0;
    roomFailed("opJoinRoom()", errorString);
}

void VortPhotonImpl::leaveRoomReturn(int errorCode, const JString& errorString) {
    if (errorCode == 0) {
        progress("room has been successfully left");
        setStateWithNotify(PHOTONSTATE_ROOM_LEFT);
    } else {
        progress("opLeaveRoom() failed: " + utf8(errorString));
        setStateWithNotify(PHOTONSTATE_ERROR);
    }
}

void VortPhotonImpl::joinRoomEventAction(int playerNr, const JVector<int>&, const LB::Player& player) {
    progress("player " + std::to_string(playerNr) + " " + utf8(player.getName()) + " has joined the game");
    if (mRecord->listener) mRecord->listener->onPeerConnectedFromJAVA(playerNr);
}

void VortPhotonImpl::leaveRoomEventAction(int playerNr, bool) {
    progress("player " + std::to_string(playerNr) + " has left the game");
    if (mRecord->listener) mRecord->listener->onPeerDisconnectedFromJAVA(playerNr);
}

void VortPhotonImpl::deliver(int sender, const uint8_t* bytes, int size) {
    // The caller must have checked that a listener is set; customEventAction does so on entry.
    MpMessage message(sender, bytes, size);
    mRecord->listener->receiveData(message);
}

void VortPhotonImpl::customEventAction(int playerNr, nByte, const Object& eventContent) {
    if (!mRecord->listener) {
        engine::log("ERROR, we got a message but no listener yet!");
        return;
    }
    // The event code is not looked at: every in-match message is a byte array.
    const nByte* bytes = eventContent.getArrayAddress<nByte>();
    // An empty array does not pass and is logged as invalid rather than delivered with size 0.
    if (bytes && eventContent.getDimensions() == 1 && eventContent.getSize(0) > 0) {
        deliver(playerNr, bytes, eventContent.getSize(0));
        return;
    }
    engine::log("INVALID CUSTOM MSG RECEIVED !!");
    if (bytes && eventContent.getDimensions() > 1 && eventContent.getSize(0) > 0) {
        // The first dimension of a bigger array, copied for the delivery.
        int count = 1;
        for (unsigned d = 1; d < eventContent.getDimensions(); ++d) count *= std::max(eventContent.getSize(d), 0);
        if (count <= 0) return;
        const std::vector<uint8_t> first(bytes, bytes + count);
        deliver(playerNr, first.data(), count);
    }
}

void VortPhotonImpl::serverErrorReturn(int errorCode) {
    // Errors and warnings reported here are written out without changing the state; the connection
    // callbacks do that.
    progress("received error " + std::to_string(errorCode) + " from server");
}

void VortPhotonImpl::clientErrorReturn(int errorCode) {
    progress("received error " + std::to_string(errorCode) + " from client");
    engine::log("received error %d from client", errorCode);
}

void VortPhotonImpl::warningReturn(int warningCode) {
    progress("received warning " + std::to_string(warningCode) + " from client");
    engine::log("received warning %d from client", warningCode);
}

void VortPhotonImpl::joinLobbyReturn() { progress("joined lobby"); }
void VortPhotonImpl::leaveLobbyReturn() { progress("left lobby"); }

void VortPhotonImpl::onLobbyStatsResponse(const JVector<LB::LobbyStatsResponse>& stats) {
    std::string text = "LobbyStats: ";
    for (unsigned i = 0; i < stats.getSize(); ++i) text += utf8(stats[i].toString()) + " ";
    progress(text);
}

void VortPhotonImpl::onLobbyStatsUpdate(const JVector<LB::LobbyStatsResponse>& stats) { onLobbyStatsResponse(stats); }

void VortPhotonImpl::onAvailableRegions(const JVector<JString>&, const JVector<JString>&) {
    Record& r = *mRecord;
    if (sIsChinaVersion) {
        // No ping round is needed here: the region is fixed, and selecting it lets the connection
        // go on.
        r.client->selectRegion(L"cn");
        return;
    }
    // Connects at once when a region is already known and nobody has asked for fresh pings;
    // otherwise a ping round starts and onPingsCompleteQUILLMOOR decides.
    if (!r.pingsRequested && (!sPreselectedRegion.empty() || !r.client->getRegionWithBestPing().isEmpty())) {
        if (r.listener) {
            engine::log("REGIONS READY AND WE HAVE PING! connecting!");
            connectToSelectedRegionOrBest();
        } else {
            engine::log("REGIONS AVAILABLE! but no listener, disconnecting.");
            // With no listener nobody is waiting for the connection, so it is closed instead of
            // being carried on to a region.
            r.client->disconnect();
        }
        return;
    }
    engine::log("onAvailableRegions retryPingAll!");
    r.client->retryPingAll();
}

void VortPhotonImpl::onPingsCompleteQUILLMOOR() {
    Record& r = *mRecord;
    ++r.pingRounds;
    r.pingsRequested = false;
    r.pingsReceived = true;
    // A postponed disconnect comes before everything else, so it is neither delayed by another
    // round nor overtaken by a connect.
    if (r.disconnectAfterPings) {
        engine::log("onPingsCompleteQUILLMOOR! disconnecting force.");
        r.disconnectAfterPings = false;
        r.client->disconnect();
    } else if (r.pingRounds == 1 && r.client->getPingState() == 2) {
        // The first round may be repeated once. The flags go back to waiting, and as pingRounds is
        // 2 when the next round completes, this branch cannot run again for this object.
        r.pingsRequested = true;
        r.pingsReceived = false;
        engine::log("onPingsCompleteQUILLMOOR! repinging!");
        r.client->retryPingAll();
    } else if (r.listener) {
        engine::log("onPingsCompleteQUILLMOOR! connecting!");
        // By now pingsReceived is set, and the region is the preselected one or else the one with
        // the best ping.
        connectToSelectedRegionOrBest();
    } else {
        engine::log("onPingsCompleteQUILLMOOR! disconnecting no listeners.");
        r.client->disconnect();
    }
}
