// The client object and its connection flow: connect, status changes,
// authentication, the region list, arrival on a master server and the
// errors of the flow.
#include "loadbalancing/Client.h"

#include "engine/Log.h"
#include "loadbalancing/Internal.h"
#include "loadbalancing/ServerInput.h"

namespace ExitGames {
namespace LoadBalancing {

using Common::DebugLevel::ERRORS;
using Common::DebugLevel::INFO;
using Common::DebugLevel::WARNINGS;
using Common::Hashtable;
using Common::JString;
using Common::JVector;
using Common::Object;
using Photon::OperationResponse;
using Photon::PeerState::DISCONNECTED;
using Photon::PeerState::DISCONNECTING;
namespace SC = Photon::StatusCode;
namespace PC = ParameterCode;

namespace {

// The function-local static is built on first use, so the factory can also be set while other
// statics are still being initialised. It starts empty, which the constructor takes as "make a
// plain Peer".
Client::PeerFactory& defaultPeerFactory() {
    static Client::PeerFactory factory;
    return factory;
}

// Empty until `setDefaultLobbyName` is called. The automatic lobby join reads it at each arrival
// on a master server, so a change affects later arrivals only.
JString& defaultLobbyName() {
    static JString name;
    return name;
}

// Region codes other than these four are dropped by `handleRegionListResponse`, before the
// listener, the automatic choice or the ping run can see them.
bool isKeptRegion(const JString& code) {
    return code == JString(L"eu") || code == JString(L"usw") || code == JString(L"asia") || code == JString(L"sa");
}

}  // namespace

// Two forms of the application id are kept: the one without dashes goes into every peer connect,
// the one as given into the region and authentication requests.
Client::Client(Listener& listener, const JString& applicationID, const JString& appVersion, nByte connectionProtocol,
               bool autoLobbyStats, nByte regionSelectionMode, const PeerFactory& peerFactory)
    : mListener(listener),
      mLogger(WARNINGS),
      mAppVersion(appVersion),
      mAppID(applicationID),
      mAppIDPeerInit(applicationID.replace(L"-", L"")),
      mConnectionProtocol(connectionProtocol),
      mAutoLobbyStats(autoLobbyStats),
      mRegionSelectionMode(regionSelectionMode) {
    // From here on the logger's lines come back through `debugReturn` and so reach the game's
    // listener.
    mLogger.setListener(*this);
    // The caller's factory wins over the default one. Both may be empty, and a factory may return
    // null; the last line then makes the standard peer, so `mPeer` is never null and the
    // forwarding methods use it unchecked.
    const PeerFactory& factory = peerFactory ? peerFactory : defaultPeerFactory();
    if (factory) mPeer = factory(*this, connectionProtocol);
    if (!mPeer) mPeer = std::make_unique<Peer>(*this, connectionProtocol);
}

// The room, the local player and the listed rooms are held by raw pointer and have to be given
// back here. The peer needs no line of its own: its `unique_ptr` releases it after this body.
Client::~Client() {
    if (mCurrentlyJoinedRoom) getMutableRoomFactory()->destroy(mCurrentlyJoinedRoom);
    mCurrentlyJoinedRoom = nullptr;
    if (mLocalPlayer) getMutablePlayerFactory()->destroy(mLocalPlayer);
    mLocalPlayer = nullptr;
    clearRoomList();
    mLogger.clearListener();
}

void Client::setDefaultPeerFactory(const PeerFactory& factory) { defaultPeerFactory() = factory; }

void Client::setDefaultLobbyName(const JString& name) { defaultLobbyName() = name; }
const JString& Client::getDefaultLobbyName() { return defaultLobbyName(); }

void Client::debugReturn(int debugLevel, const JString& string) { mListener.debugReturn(debugLevel, string); }

// The logger is asked first. When it refuses the level, the peer keeps its old one too, so the two
// do not drift apart.
bool Client::setDebugOutputLevel(int debugLevel) {
    if (!mLogger.setDebugOutputLevel(debugLevel)) return false;
    mPeer->setDebugOutputLevel(debugLevel);
    return true;
}

// A colon anywhere in the address counts as a port and leaves it unchanged. Otherwise "host" over
// UDP becomes "host:5058" for a name server (5055 + 3) and "host:5055" for a master or game
// server; over TCP it is 4533 and 4530.
JString Client::withPort(const JString& address, nByte serverType) const {
    if (address.indexOf(L':') >= 0) return address;
    int port = mConnectionProtocol == Photon::ConnectionProtocol::TCP ? 4530 : 5055;
    if (serverType == ServerType::NAME_SERVER) port += 3;
    JString out = address + L":";
    out += port;
    return out;
}

// ---- forwarded to the peer ----

void Client::service(bool dispatchIncomingCommands) {
    // The peer runs first, so ping replies delivered in this call are counted before the run is
    // judged overdue. `serviceBasic` makes no such check.
    mPeer->service(dispatchIncomingCommands);
    checkPingRunTimeout();
}
void Client::serviceBasic() { mPeer->serviceBasic(); }
bool Client::opCustom(const Photon::OperationRequest& request, bool sendReliable, nByte channelID, bool encrypt) {
    return mPeer->opCustom(request, sendReliable, channelID, encrypt);
}
bool Client::sendOutgoingCommands() { return mPeer->sendOutgoingCommands(); }
bool Client::sendAcksOnly() { return mPeer->sendAcksOnly(); }
bool Client::dispatchIncomingCommands() { return mPeer->dispatchIncomingCommands(); }
bool Client::establishEncryption() { return mPeer->establishEncryption(); }
void Client::fetchServerTimestamp() { mPeer->fetchServerTimestamp(); }
void Client::resetTrafficStats() { mPeer->resetTrafficStats(); }
void Client::resetTrafficStatsMaximumCounters() { mPeer->resetTrafficStatsMaximumCounters(); }
JString Client::vitalStatsToString(bool all) const { return mPeer->vitalStatsToString(all); }

// ---- connecting and disconnecting ----

bool Client::connect(const AuthenticationValues& authenticationValues, const JString& username,
                     const JString& serverAddress, nByte serverType) {
    // The peer is asked before anything is stored: when it refuses, the player name, the
    // authentication values and the state stay as they were.
    if (!mPeer->connect(withPort(serverAddress, serverType), mAppIDPeerInit)) return false;
    // The name is stored under two keys, the byte key and the string "playername", so a lookup by
    // either finds it.
    Hashtable nameProperties;
    nameProperties.put(static_cast<nByte>(Properties::Player::PLAYERNAME), username);
    nameProperties.put(JString(L"playername"), username);
    Internal::PlayerPropertiesCacher::cache(getLocalPlayer(), nameProperties);
    mAuthenticationValues = authenticationValues;
    // A master server's address is remembered because the hop back from a game server needs it.
    // When starting at a name server, `handleAuthenticationResponse` fills it in later.
    if (serverType == ServerType::MASTER_SERVER) {
        mMasterserver = serverAddress;
        mState = PeerStates::Connecting;
    } else if (serverType == ServerType::NAME_SERVER) {
        mState = PeerStates::ConnectingToNameserver;
    } else {
        mState = PeerStates::Connecting;
    }
    return true;
}

// Normally this only starts the disconnect; the DISCONNECT status completes it in
// `onStatusChanged`. The rest handles a peer that is already disconnected.
void Client::disconnect() {
    // Both values are read before they change: the state is overwritten just below, and the peer's
    // own state may move with its disconnect call.
    int before = mState;
    bool peerGone = mPeer->getPeerState() == DISCONNECTED;
    mState = PeerStates::Disconnecting;
    mPeer->disconnect();
    if (!peerGone) return;
    // Nothing is connected. A disconnect status is still on its way only
    // when the client had asked for one; otherwise none comes.
    bool statusPending = before == PeerStates::DisconnectingFromNameserver ||
                         before == PeerStates::DisconnectingFromMasterserver ||
                         before == PeerStates::DisconnectingFromGameserver || before == PeerStates::Disconnecting;
    // Without this the client would stay in Disconnecting, waiting for a status that never comes.
    // A client that was never connected goes back to Uninitialized, and one whose connection had
    // failed ends in Disconnected.
    if (!statusPending) mState = before == PeerStates::Uninitialized ? before : PeerStates::Disconnected;
}

// Runs from the DISCONNECT status, when the old connection is gone. Game servers are passed as
// MASTER_SERVER as well, since `withPort` treats only name servers differently. A refused connect
// brings no further status, so the listener is told here.
void Client::hopTo(const JString& address, int nextState) {
    if (!mPeer->connect(withPort(address, ServerType::MASTER_SERVER), mAppIDPeerInit)) {
        mLogger.log(ERRORS, L"cannot connect to the next server \"%ls\"", address.cstr());
        mState = PeerStates::Disconnected;
        mListener.disconnectReturn();
        return;
    }
    mState = nextState;
}

// Goes straight to the last game server, skipping name and master server, and so needs the token
// from an earlier authentication. The CONNECT status then authenticates with it, and
// `arriveAfterAuthentication` repeats the join set up below.
bool Client::reconnectAndRejoin() {
    if (mAuthenticationValues.getSecret().isEmpty()) {
        mLogger.log(ERRORS, L"No auth token set.");
        return false;
    }
    if (!mPeer->connect(withPort(mGameserver, ServerType::MASTER_SERVER), mAppIDPeerInit)) {
        mLogger.log(ERRORS, L"reconnectAndRejoin: cannot connect to the game server");
        return false;
    }
    mState = PeerStates::ConnectingToGameserver;
    // `repeatRoomRequestOnGameServer` passes this number to `opJoinRoom`, so the player asks for
    // the same place in the room instead of a new one.
    mLastJoinPlayerNumber = getLocalPlayer().getNumber();
    mLastJoinType = JoinType::JOIN_ROOM;
    return true;
}

// ---- status changes ----

void Client::onStatusChanged(int statusCode) {
    switch (statusCode) {
        // The status does not say which server answered; the state set when the connect was
        // started does.
        case SC::CONNECT: {
            if (mState == PeerStates::ConnectingToNameserver) {
                mLogger.log(INFO, L"connected to nameserver");
                mState = PeerStates::ConnectedToNameserver;
            } else if (mState == PeerStates::ConnectingToGameserver) {
                mLogger.log(INFO, L"connected to gameserver");
                mState = PeerStates::ConnectedToGameserver;
            } else {
                mLogger.log(INFO, L"connected to masterserver");
                // The two results keep a first arrival apart from a return from a game server.
                // `onConnectToMasterFinished` later needs this to choose between `connectReturn`
                // and a room callback.
                mState = mState == PeerStates::Connecting ? PeerStates::Connected : PeerStates::ConnectedComingFromGameserver;
            }
            // Without a token, encryption comes first and the flow goes on at
            // ENCRYPTION_ESTABLISHED. With a token that step is skipped: a name server is asked
            // for its regions unencrypted, and other servers get the authentication at once.
            if (mAuthenticationValues.getSecret().isEmpty())
                mPeer->establishEncryption();
            else if (mState == PeerStates::ConnectedToNameserver)
                mPeer->opGetRegions(false, mAppID);
            else
                authenticate();
            break;
        }
        // Second half of the route without a token. The region request is now marked as encrypted.
        case SC::ENCRYPTION_ESTABLISHED:
            if (mState == PeerStates::ConnectedToNameserver)
                mPeer->opGetRegions(true, mAppID);
            else
                authenticate();
            break;
        case SC::ENCRYPTION_FAILED_TO_ESTABLISH:
            handleConnectionFlowError(ErrorCode::ENCRYPTION_FAILED_TO_ESTABLISH, L"Encryption failed to establish");
            break;
        case SC::DISCONNECT:
            // An answer to a friend request cannot arrive over a closed connection, so the request
            // no longer counts as pending.
            mIsFetchingFriendList = false;
            // The three DisconnectingFrom states mark a disconnect the flow asked for itself. It
            // is followed by a hop to the next server, and the listener hears nothing; in other
            // states the disconnect is final.
            if (mState == PeerStates::DisconnectingFromNameserver) {
                hopTo(mMasterserver, PeerStates::Connecting);
            } else if (mState == PeerStates::DisconnectingFromMasterserver) {
                hopTo(mGameserver, PeerStates::ConnectingToGameserver);
            } else if (mState == PeerStates::DisconnectingFromGameserver) {
                hopTo(mMasterserver, PeerStates::ConnectingToMasterserver);
            } else {
                mState = PeerStates::Disconnected;
                mListener.disconnectReturn();
            }
            break;
        case SC::EXCEPTION_ON_CONNECT:
        case SC::EXCEPTION:
        case SC::INTERNAL_RECEIVE_EXCEPTION:
        case SC::TIMEOUT_DISCONNECT:
        case SC::DISCONNECT_BY_SERVER:
        case SC::DISCONNECT_BY_SERVER_USER_LIMIT:
        case SC::DISCONNECT_BY_SERVER_LOGIC:
            onConnectionError(statusCode);
            break;
        // Full queues are only reported; state and connection stay as they are.
        case SC::QUEUE_OUTGOING_RELIABLE_WARNING:
        case SC::QUEUE_OUTGOING_UNRELIABLE_WARNING:
        case SC::QUEUE_OUTGOING_ACKS_WARNING:
        case SC::QUEUE_INCOMING_RELIABLE_WARNING:
        case SC::QUEUE_INCOMING_UNRELIABLE_WARNING:
        case SC::QUEUE_SENT_WARNING:
            mListener.warningReturn(statusCode);
            break;
        case SC::SEND_ERROR:
            mListener.clientErrorReturn(statusCode);
            break;
        case -1:
        case -2:
            mListener.serverErrorReturn(statusCode);
            break;
        default:
            mLogger.log(ERRORS, L"received unknown status-code from server");
            break;
    }
}

void Client::onConnectionError(int statusCode) {
    switch (statusCode) {
        case SC::DISCONNECT_BY_SERVER_USER_LIMIT: mDisconnectedCause = DisconnectCause::DISCONNECT_BY_SERVER_USER_LIMIT; break;
        case SC::EXCEPTION_ON_CONNECT: mDisconnectedCause = DisconnectCause::EXCEPTION_ON_CONNECT; break;
        case SC::DISCONNECT_BY_SERVER: mDisconnectedCause = DisconnectCause::DISCONNECT_BY_SERVER; break;
        case SC::DISCONNECT_BY_SERVER_LOGIC: mDisconnectedCause = DisconnectCause::DISCONNECT_BY_SERVER_LOGIC; break;
        case SC::TIMEOUT_DISCONNECT: mDisconnectedCause = DisconnectCause::TIMEOUT_DISCONNECT; break;
        // Covers both EXCEPTION and INTERNAL_RECEIVE_EXCEPTION.
        default: mDisconnectedCause = DisconnectCause::EXCEPTION; break;
    }
    // A peer whose connection failed is already disconnected and reports no
    // further disconnect: the client is then disconnected at once.
    int peerState = mPeer->getPeerState();
    bool peerGone = peerState == DISCONNECTED;
    if (peerGone) {
        // A peer that is already disconnecting matches neither branch and the state is kept. A
        // client in DisconnectingFromMasterserver, for instance, still hops to the game server
        // when the DISCONNECT status arrives.
        mState = PeerStates::Disconnected;
    } else if (peerState != DISCONNECTING) {
        mState = PeerStates::Disconnecting;
        mPeer->disconnect();
    }
    mListener.connectionErrorReturn(statusCode);
    // The state is tested again because the listener may have called `connect` inside
    // `connectionErrorReturn`. The state is then Connecting, and a disconnect callback would
    // contradict the new attempt.
    if (peerGone && mState == PeerStates::Disconnected) mListener.disconnectReturn();
}

// Ends the current step of the flow after an error. Where the client stands decides the outcome:
// on a game server only the room request failed and the client goes back to the master server;
// elsewhere the whole connection attempt is over.
void Client::handleConnectionFlowError(int errorCode, const JString& errorString) {
    // 13 (authenticated on the game server) is not used, but belongs here.
    const bool enteringRoom = mState == PeerStates::ConnectedToGameserver || mState == 13 || mState == PeerStates::Joining;
    if (enteringRoom) {
        // Reported once the client is back on the master server.
        mCachedErrorCodeFromGameServer = errorCode;
        mCachedErrorStringFromGameServer = errorString;
        // Set before the disconnect, so that the DISCONNECT status is read as a hop to the master
        // server and not as the end of the connection.
        mState = PeerStates::DisconnectingFromGameserver;
        mPeer->disconnect();
        return;
    }
    mState = PeerStates::Disconnecting;
    mPeer->disconnect();
    mListener.connectReturn(errorCode, errorString);
}

// ---- authentication ----

bool Client::authenticate() {
    // Encryption is asked for only while there is no token. The result says that the request was
    // queued, not that it was accepted; the answer arrives in `handleAuthenticationResponse`.
    bool queued = mPeer->opAuthenticate(mAppID, mAppVersion, mAuthenticationValues.getSecret().isEmpty(),
                                        mAuthenticationValues, mAutoLobbyStats, mSelectedRegion);
    engine::log("AUTHENTICATE STATUS: %d", queued ? 1 : 0);
    return queued;
}

// Completes the flow in SELECT mode, where `afterRegionsKnown` stops after handing the list to the
// listener. In the other modes the client picks the region itself, so a call is refused.
bool Client::selectRegion(const JString& selectedRegion) {
    if (mRegionSelectionMode != RegionSelectionMode::SELECT) {
        mLogger.log(ERRORS, L"this function should only be called, when you have explicitly specified in the "
                            L"constructor to use RegionSelectionMode::SELECT.");
        return false;
    }
    mSelectedRegion = selectedRegion;
    return authenticate();
}

bool Client::opCustomAuthenticationSendNextStepData(const AuthenticationValues& authenticationValues) {
    if (mState != PeerStates::WaitingForCustomAuthenticationNextStepCall) return false;
    // Back to the name server state, so that the next response takes the same branch again and can
    // either ask for another step or name the master server.
    mState = PeerStates::ConnectedToNameserver;
    mAuthenticationValues = authenticationValues;
    return authenticate();
}

void Client::handleAuthenticationResponse(const OperationResponse& response) {
    const int returnCode = response.getReturnCode();
    const Photon::Parameters& p = response.getParameters();
    if (returnCode) {
        mLogger.log(ERRORS, L"authentication failed with errorcode %d: %ls", returnCode,
                    response.getDebugMessage().cstr());
        // Other codes leave the disconnect cause unchanged, but the flow is ended for them all the
        // same.
        switch (returnCode) {
            case ErrorCode::INVALID_AUTHENTICATION: mDisconnectedCause = DisconnectCause::INVALID_AUTHENTICATION; break;
            case ErrorCode::MAX_CCU_REACHED: mDisconnectedCause = DisconnectCause::MAX_CCU_REACHED; break;
            case ErrorCode::INVALID_REGION: mDisconnectedCause = DisconnectCause::INVALID_REGION; break;
            case ErrorCode::OPERATION_NOT_ALLOWED_IN_CURRENT_STATE:
                mDisconnectedCause = DisconnectCause::OPERATION_NOT_ALLOWED_IN_CURRENT_STATE;
                break;
            case ErrorCode::CUSTOM_AUTHENTICATION_FAILED:
                mDisconnectedCause = DisconnectCause::CUSTOM_AUTHENTICATION_FAILED;
                break;
            default: break;
        }
        handleConnectionFlowError(returnCode, response.getDebugMessage());
        return;
    }
    // User id and nickname are taken from name and master servers, not from a game server. An
    // empty value counts as not sent and leaves the local one in place.
    if (mState == PeerStates::ConnectedToNameserver || mState == PeerStates::Connected ||
        mState == PeerStates::ConnectedComingFromGameserver) {
        JString userId = ServerInput::value<JString>(p, PC::USER_ID, JString(), "authentication");
        if (!userId.isEmpty()) {
            mAuthenticationValues.setUserID(userId);
            mLogger.log(INFO, JString(L"Setting userID sent by server: ") + userId);
        }
        JString nick = ServerInput::value<JString>(p, PC::NICK, JString(), "authentication");
        if (!nick.isEmpty()) {
            Hashtable name;
            name.put(static_cast<nByte>(Properties::Player::PLAYERNAME), nick);
            Internal::PlayerPropertiesCacher::cache(getLocalPlayer(), name);
            mLogger.log(INFO, JString(L"Setting nickname sent by server: ") + nick);
        }
    }
    if (mState == PeerStates::ConnectedToNameserver) {
        if (const Object* data = p.getValue(PC::DATA)) {
            // Set before the callback, because the listener may answer with
            // `opCustomAuthenticationSendNextStepData` from inside it, and that method refuses in
            // any other state.
            mState = PeerStates::WaitingForCustomAuthenticationNextStepCall;
            Common::ValueObject<Common::Dictionary<JString, Object>> step(*data);
            if (!step.getDataAddress()) ServerInput::reportBadParameter("authentication", PC::DATA, false);
            mListener.onCustomAuthenticationIntermediateStep(step.getDataCopy());
            return;
        }
        // No data means the name server is done. The client leaves it, and the DISCONNECT status
        // hops to the master server address read here, which must be stored by then.
        mState = PeerStates::DisconnectingFromNameserver;
        mMasterserver = ServerInput::value<JString>(p, PC::ADDRESS, JString(), "authentication",
                                                    ServerInput::Need::Required);
        mPeer->disconnect();
        return;
    }
    arriveAfterAuthentication();
}

void Client::arriveAfterAuthentication() {
    if (mState == PeerStates::Connected || mState == PeerStates::ConnectedComingFromGameserver) {
        // The new state still tells a first arrival from a return, which the call to
        // `onConnectToMasterFinished` below relies on.
        mState = mState == PeerStates::Connected ? PeerStates::Authenticated : PeerStates::AuthenticatedComingFromGameserver;
        if (mAutoJoinLobby) {
            mPeer->opJoinLobby(getDefaultLobbyName(), LobbyType::DEFAULT);
            mLastLobbyJoinType = LobbyJoinPurpose::AUTOMATIC;
        } else {
            onConnectToMasterFinished(mState == PeerStates::AuthenticatedComingFromGameserver);
        }
        return;
    }
    if (mState == PeerStates::ConnectedToGameserver) {
        // Joining is one of the states `handleConnectionFlowError` takes as entering a room, so a
        // request that fails from here on leads back to the master server.
        mState = PeerStates::Joining;
        repeatRoomRequestOnGameServer();
    }
}

// Makes the room request again on the game server, with the kind of join remembered from before
// the hop and the options rebuilt from the local room record.
void Client::repeatRoomRequestOnGameServer() {
    MutableRoom& room = getCurrentlyJoinedRoom();
    RoomOptions options(room.getIsVisible(), room.getIsOpen(), room.getMaxPlayers(), room.getCustomProperties(),
                        room.getPropsListedInLobby(), JString(), LobbyType::DEFAULT, room.getPlayerTtl(),
                        room.getEmptyRoomTtl());
    // Copied first: the requests below replace the room record.
    const JString name = mRoomName;
    bool queued = false;
    switch (mLastJoinType) {
        case JoinType::CREATE_ROOM: queued = opCreateRoom(name, options); break;
        case JoinType::JOIN_OR_CREATE_ROOM: queued = opJoinOrCreateRoom(name, options, mLastCacheSliceIndex); break;
        case JoinType::JOIN_ROOM: queued = opJoinRoom(name, mLastJoinPlayerNumber, mLastCacheSliceIndex); break;
        // The room is known by name at this point, so a random join is repeated as a plain join,
        // with player number 0 and cache slice 0.
        case JoinType::JOIN_RANDOM_ROOM: queued = opJoinRoom(name, 0, 0); break;
        default: mLogger.log(ERRORS, L"no room request to repeat on the game server"); break;
    }
    // An unsent request gets no response, and the client would wait in Joining. An unknown join
    // type ends here too, as `queued` is still false.
    if (!queued) handleConnectionFlowError(ErrorCode::REQUEST_NOT_SENT, L"the room request could not be sent to the game server");
}

// Reports the arrival in one of three ways: the first arrival is a finished connect, a return
// without a stored error is a left room, and a return with one is a room request that failed on
// the game server.
void Client::onConnectToMasterFinished(bool comingBack) {
    if (!comingBack) {
        mListener.connectReturn(ErrorCode::OK, JString());
        return;
    }
    if (mCachedErrorCodeFromGameServer == ErrorCode::OK) {
        mListener.leaveRoomReturn(ErrorCode::OK, JString());
        return;
    }
    // Copied and cleared before the callback, so that the listener can start a new room request
    // inside it and the next return is not reported with this old error.
    int code = mCachedErrorCodeFromGameServer;
    JString text = mCachedErrorStringFromGameServer;
    mCachedErrorCodeFromGameServer = ErrorCode::OK;
    mCachedErrorStringFromGameServer = JString();
    reportRoomResult(mLastJoinType, 0, Hashtable(), Hashtable(), code, text);
}

// ---- the region list ----

void Client::handleRegionListResponse(const OperationResponse& response) {
    if (response.getReturnCode()) {
        mLogger.log(ERRORS, L"GetRegions failed with errorcode %d: %ls.", response.getReturnCode(),
                    response.getDebugMessage().cstr());
        return;
    }
    const Photon::Parameters& p = response.getParameters();
    std::vector<JString> codes = ServerInput::array<JString>(p, PC::REGION, "region list", ServerInput::Need::Required);
    std::vector<JString> servers = ServerInput::array<JString>(p, PC::ADDRESS, "region list", ServerInput::Need::Required);
    if (codes.size() != servers.size())
        engine::log("LoadBalancing region list: %d region codes but %d addresses; the unpaired ones are dropped",
                    static_cast<int>(codes.size()), static_cast<int>(servers.size()));
    JVector<JString> regions, regionServers;
    // Codes and addresses belong together by index, so the loop stops at the shorter list: 5 codes
    // with 4 addresses give pairs 0 to 3. Filtering both in the same step keeps them aligned.
    for (size_t i = 0; i < codes.size() && i < servers.size(); ++i) {
        if (!isKeptRegion(codes[i])) continue;
        regions.addElement(codes[i]);
        regionServers.addElement(servers[i]);
    }
    // Compared before the members are overwritten. An unchanged list keeps its measurements and
    // lets a running ping run go on.
    if (regions != mAvailableRegions || regionServers != mAvailableRegionServers) {
        // The measurements belong to the old list.
        abandonPingRun();
        mPingAverages.clear();
    }
    mAvailableRegions = regions;
    mAvailableRegionServers = regionServers;
    engine::log("mAvailableRegions got, amount: %d", static_cast<int>(mAvailableRegions.getSize()));
    afterRegionsKnown();
}

void Client::afterRegionsKnown() {
    // The flow pauses here until the game calls `selectRegion`. The list may be empty in this
    // mode, as the check below comes later.
    if (mRegionSelectionMode == RegionSelectionMode::SELECT) {
        mListener.onAvailableRegions(mAvailableRegions, mAvailableRegionServers);
        return;
    }
    if (mAvailableRegions.isEmpty()) {
        handleConnectionFlowError(ErrorCode::INVALID_REGION, L"the name server offers no region this client uses");
        return;
    }
    if (mRegionSelectionMode == RegionSelectionMode::BEST) {
        // The best region may come from an earlier list, so it is used only if the current one
        // still offers it. This saves a new ping run on later connects.
        if (!mRegionWithBestPing.isEmpty() && mAvailableRegions.contains(mRegionWithBestPing)) {
            mSelectedRegion = mRegionWithBestPing;
            authenticate();
        } else {
            // Authentication has to wait for the measurements. The flag is set before the run
            // starts, so it already holds whenever the run ends. With four regions the run sends
            // 20 pings.
            mAuthenticateAfterPingRun = true;
            pingBestRegion(5);
        }
        return;
    }
    // The first kept region in the server's order: from "us", "eu", "asia" it is "eu", since "us"
    // was filtered out.
    mSelectedRegion = mAvailableRegions[0];
    authenticate();
}

}  // namespace LoadBalancing
}  // namespace ExitGames
