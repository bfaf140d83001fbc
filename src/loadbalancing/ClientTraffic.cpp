// What the servers send the client: operation responses by operation code
// and events by event code, and the records they change.
#include "engine/Clock.h"
#include "engine/Log.h"
#include "loadbalancing/Client.h"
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
using Photon::EventData;
using Photon::OperationResponse;
using Photon::Parameters;
using ServerInput::Need;
namespace PC = ParameterCode;

namespace {

// The parameters as a log shows them: the secret is masked.
Parameters masked(const Parameters& parameters) {
    // Without a secret the parameters are returned unchanged. Otherwise a new set is built, so the
    // original still holds the real value for onOperationResponse to read.
    if (!parameters.containsObject(Object::single<nByte>(PC::SECRET))) return parameters;
    Parameters out;
    for (const auto& entry : parameters) {
        // Null when a key is not a byte; such an entry is copied as it is.
        const nByte* code = entry.first.getValueAddress<nByte>();
        out.putObject(entry.first, code && *code == PC::SECRET ? Object::single<JString>(JString(L"***")) : entry.second);
    }
    return out;
}

const char* roomOperationName(nByte operationCode) {
    switch (operationCode) {
        case OperationCode::JOIN_RANDOM_ROOM: return "opJoinRandomRoom";
        case OperationCode::CREATE_ROOM: return "opCreateRoom";
        default: return "opJoinRoom";
    }
}

nByte joinTypeOfOperation(nByte operationCode) {
    switch (operationCode) {
        case OperationCode::JOIN_RANDOM_ROOM: return JoinType::JOIN_RANDOM_ROOM;
        case OperationCode::CREATE_ROOM: return JoinType::CREATE_ROOM;
        default: return JoinType::JOIN_ROOM;
    }
}

// A property table inside another table: `value` when it is one, else
// empty (with a log line).
Hashtable tableOf(const Object& value, const char* context) {
    // Returns a copy, so the caller may change it without touching the received data. An entry of
    // another type costs only its own content, not the rest of the message.
    if (const Hashtable* table = value.getValueAddress<Hashtable>()) return *table;
    engine::log("LoadBalancing %s: an entry is not a property table; read as empty", context);
    return Hashtable();
}

// Lobby statistics from parallel arrays; missing entries count 0.
JVector<LobbyStatsResponse> lobbyStatsFrom(const Parameters& p, const char* context) {
    // The names decide how many entries there are. With three names but only two peer counts, the
    // third lobby is still listed, with 0 peers; surplus counts are ignored.
    std::vector<JString> names = ServerInput::array<JString>(p, PC::LOBBY_NAME, context, Need::Required);
    std::vector<nByte> types = ServerInput::array<nByte>(p, PC::LOBBY_TYPE, context);
    std::vector<int> peers = ServerInput::array<int>(p, PC::PEER_COUNT, context);
    std::vector<int> rooms = ServerInput::array<int>(p, PC::GAME_COUNT, context);
    JVector<LobbyStatsResponse> out;
    for (size_t i = 0; i < names.size(); ++i)
        out.addElement(LobbyStatsResponse(names[i], ServerInput::at<nByte>(types, i, 0), ServerInput::at(peers, i, 0),
                                          ServerInput::at(rooms, i, 0)));
    return out;
}

}  // namespace

// ---- operation responses ----

void Client::onOperationResponse(const OperationResponse& response) {
    // Logs each answer, takes a secret out of it if there is one, then hands it to the handler for
    // its operation code.
    const int level = response.getReturnCode() ? ERRORS : INFO;
    // Checked first so that the masked copy and its text are built only when the line will be
    // written.
    if (mLogger.isEnabled(level))
        mLogger.log(level, OperationResponse(response.getOperationCode(), response.getReturnCode(),
                                             response.getDebugMessage(), masked(response.getParameters()))
                               .toString(true));
    // Any answer may carry a secret, not just an authentication. It is stored before the dispatch
    // below, so the handlers already find it in mAuthenticationValues.
    if (const Object* secret = response.getParameters().getValue(PC::SECRET)) {
        if (const JString* text = secret->getValueAddress<JString>()) {
            Internal::AuthenticationValuesSecretSetter::setSecret(mAuthenticationValues, *text);
            mLogger.log(INFO, L"Server returned secret");
            mListener.onSecretReceival(*text);
        } else {
            ServerInput::reportBadParameter("response", PC::SECRET, false);
        }
    }
    switch (response.getOperationCode()) {
        case OperationCode::AUTHENTICATE:
        case OperationCode::AUTHENTICATE_ONCE:
            handleAuthenticationResponse(response);
            break;
        case OperationCode::GET_REGIONS:
            handleRegionListResponse(response);
            break;
        case OperationCode::JOIN_LOBBY: {
            // The old state is saved before it is overwritten, because onConnectToMasterFinished
            // has to be told whether the client came back from a game server.
            int before = mState;
            mState = PeerStates::JoinedLobby;
            if (mLastLobbyJoinType == LobbyJoinPurpose::AUTOMATIC)
                onConnectToMasterFinished(before == PeerStates::AuthenticatedComingFromGameserver);
            else
                mListener.joinLobbyReturn();
            break;
        }
        case OperationCode::LEAVE_LOBBY:
            mState = PeerStates::Authenticated;
            mListener.leaveLobbyReturn();
            break;
        case OperationCode::JOIN_RANDOM_ROOM:
            handleRoomResponseOnMaster(response);
            break;
        case OperationCode::JOIN_ROOM:
        case OperationCode::CREATE_ROOM:
            // Both servers answer with the same operation codes. The master server's answer only
            // names a game server, while the game server's answer is the actual entry into the
            // room.
            if (getIsOnGameServer())
                handleRoomResponseOnGameServer(response);
            else
                handleRoomResponseOnMaster(response);
            break;
        case OperationCode::LEAVE:
            handleLeaveRoomResponse(response);
            break;
        case OperationCode::FIND_FRIENDS:
            handleFindFriendsResponse(response);
            break;
        case OperationCode::GET_LOBBY_STATS:
            handleLobbyStatsResponse(response);
            break;
        case OperationCode::WEB_RPC:
            handleWebRpcResponse(response);
            break;
        default:
            break;
    }
}

// Calls the listener method that fits the kind of join, for results from the master server and the
// game server alike. Failures from the master server come with player number 0 and empty tables.
void Client::reportRoomResult(nByte joinType, int localPlayerNr, const Hashtable& roomProperties,
                              const Hashtable& playerProperties, int errorCode, const JString& errorString) {
    switch (joinType) {
        case JoinType::CREATE_ROOM:
            mListener.createRoomReturn(localPlayerNr, roomProperties, playerProperties, errorCode, errorString);
            break;
        case JoinType::JOIN_OR_CREATE_ROOM:
            mListener.joinOrCreateRoomReturn(localPlayerNr, roomProperties, playerProperties, errorCode, errorString);
            break;
        case JoinType::JOIN_RANDOM_ROOM:
            mListener.joinRandomRoomReturn(localPlayerNr, roomProperties, playerProperties, errorCode, errorString);
            break;
        case JoinType::JOIN_ROOM:
            mListener.joinRoomReturn(localPlayerNr, roomProperties, playerProperties, errorCode, errorString);
            break;
        default:
            // A join sent with prepared parameters: reported as a join.
            mLogger.log(ERRORS, L"unexpected cached join type value");
            mListener.joinRoomReturn(localPlayerNr, roomProperties, playerProperties, errorCode, errorString);
            break;
    }
}

// On success the client stores the game server's address and leaves the master server; the
// listener hears nothing yet, as the result is reported from enterRoom. On failure the state stays
// as it is and the listener is told at once.
void Client::handleRoomResponseOnMaster(const OperationResponse& response) {
    const nByte op = response.getOperationCode();
    const Parameters& p = response.getParameters();
    int errorCode = response.getReturnCode();
    JString errorString = response.getDebugMessage();
    if (!errorCode) {
        // The answer must name the game server (and, for a random join, the room).
        JString roomName = ServerInput::value<JString>(p, PC::ROOM_NAME, JString(), roomOperationName(op),
                                                       op == OperationCode::JOIN_RANDOM_ROOM ? Need::Required : Need::Optional);
        JString address = ServerInput::value<JString>(p, PC::ADDRESS, JString(), roomOperationName(op), Need::Required);
        // An answer without an address leads nowhere, so it is turned into an error and takes the
        // same path as a refusal, instead of disconnecting with no server to go to. A random join
        // also needs the room's name, since the client never had one.
        if (address.isEmpty() || (op == OperationCode::JOIN_RANDOM_ROOM && roomName.isEmpty())) {
            errorCode = ErrorCode::INVALID_SERVER_RESPONSE;
            errorString = L"the master server's answer names no game server or room";
        } else {
            // For a plain join the caller's name stays. For a created or random room the server's
            // name counts: after opCreateRoom with an empty gameID, mRoomName is empty until this
            // line fills it.
            if (op != OperationCode::JOIN_ROOM && !roomName.isEmpty()) mRoomName = roomName;
            mGameserver = address;
            // Set before the disconnect, so that whatever handles its end can tell a planned
            // change of server from a lost connection.
            mState = PeerStates::DisconnectingFromMasterserver;
            mPeer->disconnect();
            return;
        }
    }
    mLogger.log(ERRORS, L"%s failed with errorcode %d: %ls. Client is therefore staying on masterserver!",
                roomOperationName(op), errorCode, errorString.cstr());
    reportRoomResult(joinTypeOfOperation(op), 0, Hashtable(), Hashtable(), errorCode, errorString);
}

// A refusal here does not reach the listener directly. It goes through handleConnectionFlowError,
// because the client must also get back to the master server.
void Client::handleRoomResponseOnGameServer(const OperationResponse& response) {
    if (response.getReturnCode()) {
        mLogger.log(ERRORS, L"%s failed with errorcode %d: %ls. Client is therefore returning to masterserver!",
                    roomOperationName(response.getOperationCode()), response.getReturnCode(),
                    response.getDebugMessage().cstr());
        handleConnectionFlowError(response.getReturnCode(), response.getDebugMessage());
        return;
    }
    enterRoom(response);
}

// Completes the entry in a fixed order: the local player gets its number, the player records are
// added to the room, the properties are filled in, and the listener is called last, when all
// records are ready.
void Client::enterRoom(const OperationResponse& response) {
    const Parameters& p = response.getParameters();
    const char* context = "room entry";
    // The actor number is checked before anything changes. Without it the local player can't be
    // told apart from the others, so the entry fails with state and records untouched.
    if (!p.getValue(PC::PLAYERNR) || !p.getValue(PC::PLAYERNR)->getValueAddress<int>()) {
        ServerInput::reportBadParameter(context, PC::PLAYERNR, !p.getValue(PC::PLAYERNR));
        handleConnectionFlowError(ErrorCode::INVALID_SERVER_RESPONSE, L"the game server's answer names no actor number");
        return;
    }
    const int localNr = *p.getValue(PC::PLAYERNR)->getValueAddress<int>();
    mState = PeerStates::Joined;
    // The number is set when a record is created, so the record from before the join, usually with
    // -1, is replaced by one with the server's number.
    replaceLocalPlayer(localNr);
    MutableRoom& room = getCurrentlyJoinedRoom();
    // Uses mLocalPlayer as just replaced; the earlier record no longer exists.
    Internal::PlayerMovementInformant::onEnterLocal(room, *mLocalPlayer);
    Hashtable roomProperties = ServerInput::value<Hashtable>(p, PC::ROOM_PROPERTIES, Hashtable(), context);
    Hashtable playerProperties = ServerInput::value<Hashtable>(p, PC::PLAYER_PROPERTIES, Hashtable(), context);
    // The other players are added with empty tables, so that readoutProperties finds a record for
    // each number when it hands out the properties. The local player is skipped, as it is in the
    // room already.
    for (int number : ServerInput::array<int>(p, PC::PLAYER_LIST, context, Need::Required))
        if (number != localNr) Internal::PlayerMovementInformant::onEnterRemote(room, number, Hashtable());
    // Also reduces both tables in place, so the listener gets custom properties only. The argument
    // 0 has no effect, because with several players the numbers come from the table's keys.
    readoutProperties(roomProperties, playerProperties, true, 0);
    reportRoomResult(mLastJoinType, localNr, roomProperties, playerProperties, ErrorCode::OK, response.getDebugMessage());
}

// Does two things with each table: it updates the room and player records, then cuts the table
// down to what the listener should see. With multiplePlayers the player table maps actor numbers
// to property tables; without it the table holds the properties of targetPlayerNr.
void Client::readoutProperties(Hashtable& roomProperties, Hashtable& playerProperties, bool multiplePlayers,
                               int targetPlayerNr) {
    MutableRoom& room = getCurrentlyJoinedRoom();
    if (!roomProperties.isEmpty()) {
        // The record is updated from the full table, with built-in keys and null values. Stripping
        // first would hide both from the room.
        Internal::RoomPropertiesCacher::cache(room, roomProperties);
        roomProperties = Internal::Utils::stripKeysWithNullValues(Internal::Utils::stripToCustomProperties(roomProperties));
    }
    if (playerProperties.isEmpty()) return;
    if (!multiplePlayers) {
        Internal::PlayerPropertiesUpdateInformant::onUpdate(room, targetPlayerNr, playerProperties);
        playerProperties = Internal::Utils::stripKeysWithNullValues(Internal::Utils::stripToCustomProperties(playerProperties));
        return;
    }
    // Built separately, because the table can't be replaced while the loop still walks through it.
    Hashtable reduced;
    for (const auto& entry : playerProperties) {
        const int* number = entry.first.getValueAddress<int>();
        // Only the faulty entry is lost. If the keys are 1, 2 and a text, players 1 and 2 are
        // still updated and reported.
        if (!number) {
            engine::log("LoadBalancing room entry: an actor table key is not an actor number; the entry is dropped");
            continue;
        }
        Hashtable properties = tableOf(entry.second, "room entry");
        Internal::PlayerPropertiesUpdateInformant::onUpdate(room, *number, properties);
        reduced.put(entry.first, Internal::Utils::stripKeysWithNullValues(Internal::Utils::stripToCustomProperties(properties)));
    }
    playerProperties = reduced;
}

void Client::handleLeaveRoomResponse(const OperationResponse& response) {
    // Only a requested leave may run the steps below: on a stray answer they would take the player
    // out of a room it is still in.
    if (mState != PeerStates::Leaving) {
        engine::log("LoadBalancing: a leave-room answer arrived in state %d without a leave request; ignored", mState);
        return;
    }
    // The answer's code is not looked at: a leave the server refuses (the room
    // or our place in it was already gone) is a leave all the same, and the
    // trip back ends as every leave does. The refusal is only logged.
    if (response.getReturnCode() != ErrorCode::OK)
        engine::log("LoadBalancing: the server refused the leave with code %d (%s); the room is left all the same",
                    response.getReturnCode(), response.getDebugMessage().UTF8Representation().c_str());
    // The number is read while the record still has it; the next step sets it back to -1.
    Internal::PlayerMovementInformant::onLeaveLocal(getCurrentlyJoinedRoom(), getLocalPlayer().getNumber());
    replaceLocalPlayer(-1);
    // No answer to an older friend request can be expected after the change of server. If the flag
    // stayed set, opFindFriends would go on refusing.
    mIsFetchingFriendList = false;
    // The state comes before the disconnect, as in handleRoomResponseOnMaster.
    mState = PeerStates::DisconnectingFromGameserver;
    mPeer->disconnect();
}

void Client::handleFindFriendsResponse(const OperationResponse& response) {
    // Cleared before the return code is looked at, so that a failed request doesn't block the next
    // one.
    mIsFetchingFriendList = false;
    if (response.getReturnCode()) {
        mLogger.log(ERRORS, L"opFindFriends failed with errorcode %d: %ls.", response.getReturnCode(),
                    response.getDebugMessage().cstr());
        return;
    }
    const Parameters& p = response.getParameters();
    // Two parallel arrays, in the order of the names in mLastFindFriendsRequest.
    std::vector<bool> online = ServerInput::array<bool>(p, PC::FIND_FRIENDS_REQUEST_LIST, "friend answer", Need::Required);
    std::vector<JString> rooms =
        ServerInput::array<JString>(p, PC::FIND_FRIENDS_RESPONSE_ROOM_ID_LIST, "friend answer", Need::Required);
    mFriendList.removeAllElements();
    // Stops at the shortest of the three lists. For three names with two online flags and three
    // rooms, the first two friends are listed and the third is left out.
    for (size_t i = 0; i < mLastFindFriendsRequest.getSize() && i < online.size() && i < rooms.size(); ++i)
        mFriendList.addElement(FriendInfo(mLastFindFriendsRequest[static_cast<unsigned int>(i)], online[i], rooms[i]));
    mFriendListTimestamp = engine::Clock::unixSeconds();
    // 0 means "never fetched" to getFriendListAge, so a clock reading of 0 is stored as 1.
    if (!mFriendListTimestamp) mFriendListTimestamp = 1;
    mListener.onFindFriendsResponse();
}

void Client::handleLobbyStatsResponse(const OperationResponse& response) {
    if (response.getReturnCode()) {
        mLogger.log(ERRORS, L"opLobbyStats failed with errorcode %d: %ls.", response.getReturnCode(),
                    response.getDebugMessage().cstr());
        return;
    }
    const Parameters& p = response.getParameters();
    const Object* names = p.getValue(PC::LOBBY_NAME);
    JVector<LobbyStatsResponse> stats;
    // The two forms of the answer differ in what sets their length: without names it is
    // mLobbyStatsRequestList, with names it is the names array in the answer.
    if (!names || names->isNull()) {
        // The request named its lobbies: the answer follows its order.
        std::vector<int> peers = ServerInput::array<int>(p, PC::PEER_COUNT, "lobby statistics");
        std::vector<int> rooms = ServerInput::array<int>(p, PC::GAME_COUNT, "lobby statistics");
        // Every requested lobby gets an entry. When the answer is too short, the missing peer and
        // room counts are 0.
        for (unsigned int i = 0; i < mLobbyStatsRequestList.getSize(); ++i)
            stats.addElement(LobbyStatsResponse(mLobbyStatsRequestList[i].getName(), mLobbyStatsRequestList[i].getType(),
                                                ServerInput::at(peers, i, 0), ServerInput::at(rooms, i, 0)));
    } else {
        stats = lobbyStatsFrom(p, "lobby statistics");
    }
    mListener.onLobbyStatsResponse(stats);
}

// An error is logged but does not end the method: the listener gets the call's return code and
// message in either case, with whatever else the answer contains. The result code is a separate
// value, sent by the server as a parameter.
void Client::handleWebRpcResponse(const OperationResponse& response) {
    if (response.getReturnCode())
        mLogger.log(ERRORS, L"WebRpc failed with errorcode %d: %ls.", response.getReturnCode(),
                    response.getDebugMessage().cstr());
    const Parameters& p = response.getParameters();
    JString uriPath = ServerInput::value<JString>(p, PC::URI_PATH, JString(), "web call");
    int resultCode = ServerInput::value<int>(p, PC::WEB_RPC_RETURN_CODE, 0, "web call");
    Common::Dictionary<Object, Object> data;
    // Absent or null data is a normal answer and leaves the dictionary empty; only a value of
    // another type is reported.
    if (const Object* returned = p.getValue(PC::WEB_RPC_PARAMETERS)) {
        // Read through the base class, so that dictionaries of any key and value type are
        // accepted; the entries are copied into one of plain Objects, the type the listener takes.
        if (const Common::DictionaryBase* dictionary = returned->getValueAddress<Common::DictionaryBase>())
            for (const auto& entry : *dictionary) data.putObject(entry.first, entry.second);
        else if (!returned->isNull())
            ServerInput::reportBadParameter("web call", PC::WEB_RPC_PARAMETERS, false);
    }
    mListener.webRpcReturn(response.getReturnCode(), response.getDebugMessage(), uriPath, resultCode, data);
}

// ---- events ----

void Client::onEvent(const EventData& event) {
    // Events go through the same masking as responses before they are logged.
    if (mLogger.isEnabled(INFO))
        mLogger.log(INFO, EventData(event.getCode(), masked(event.getParameters())).toString(true));
    switch (event.getCode()) {
        case EventCode::JOIN: handleJoinEvent(event); break;
        case EventCode::LEAVE: handleLeaveEvent(event); break;
        case EventCode::PROPERTIES_CHANGED: handlePropertiesChangedEvent(event); break;
        case EventCode::CACHE_SLICE_CHANGED:
            mListener.onCacheSliceChanged(ServerInput::value<int>(event.getParameters(), PC::CACHE_SLICE_INDEX, 0,
                                                                  "cache slice event", Need::Required));
            break;
        case EventCode::ROOM_LIST: handleRoomListEvent(event); break;
        case EventCode::ROOM_LIST_UPDATE: handleRoomListUpdateEvent(event); break;
        case EventCode::APP_STATS: handleAppStatsEvent(event); break;
        case EventCode::LOBBY_STATS: handleLobbyStatsEvent(event); break;
        // Every code without a case of its own counts as an event of the application. A missing
        // sender is passed on as 0 and missing content as an empty Object, so the listener is
        // called either way.
        default: {
            const Parameters& p = event.getParameters();
            const Object* content = p.getValue(PC::DATA);
            mListener.customEventAction(ServerInput::value<int>(p, PC::PLAYERNR, 0, "custom event"), event.getCode(),
                                        content ? *content : Object());
            break;
        }
    }
}

void Client::handleJoinEvent(const EventData& event) {
    const Parameters& p = event.getParameters();
    const Object* numberValue = p.getValue(PC::PLAYERNR);
    // Without a valid number the event can't be tied to a player, so it is dropped before any
    // record changes or the listener is called. handleLeaveEvent does the same.
    if (!numberValue || !numberValue->getValueAddress<int>()) {
        ServerInput::reportBadParameter("join event", PC::PLAYERNR, !numberValue);
        return;
    }
    const int number = *numberValue->getValueAddress<int>();
    MutableRoom& room = getCurrentlyJoinedRoom();
    // The event also arrives for the client's own entry. Its record was already added by
    // enterRoom, and adding it again as a remote player would give the room a second record for
    // the same number.
    if (number != getLocalPlayer().getNumber())
        Internal::PlayerMovementInformant::onEnterRemote(
            room, number, ServerInput::value<Hashtable>(p, PC::PLAYER_PROPERTIES, Hashtable(), "join event"));
    std::vector<int> numbers = ServerInput::array<int>(p, PC::PLAYER_LIST, "join event");
    const Player* player = room.getPlayerForNumber(number);
    // The listener takes a reference, so there must be a player to pass: the room's record first,
    // then the client's own, and last the placeholder with number -1.
    if (!player && number == getLocalPlayer().getNumber()) player = &getLocalPlayer();
    // Static, so the placeholder is built once and outlives the call.
    static const Player nobody(-1, Hashtable(), nullptr);
    mListener.joinRoomEventAction(number, JVector<int>(numbers), player ? *player : nobody);
}

// Treats three cases apart: the client's own number, a player that turns inactive and one that
// leaves for good. Only the last removes a record from the room.
void Client::handleLeaveEvent(const EventData& event) {
    const Parameters& p = event.getParameters();
    const Object* numberValue = p.getValue(PC::PLAYERNR);
    if (!numberValue || !numberValue->getValueAddress<int>()) {
        ServerInput::reportBadParameter("leave event", PC::PLAYERNR, !numberValue);
        return;
    }
    const int number = *numberValue->getValueAddress<int>();
    const bool isInactive = ServerInput::value<bool>(p, PC::IS_INACTIVE, false, "leave event");
    MutableRoom& room = getCurrentlyJoinedRoom();
    bool found;
    if (number == getLocalPlayer().getNumber()) {
        // The client's own record stays: the client owns it.
        engine::log("LoadBalancing leave event: it names this client's own player %d; the record is kept", number);
        // Counts as found, so that the warning below stays reserved for numbers the room doesn't
        // know.
        found = true;
    } else if (isInactive) {
        // An inactive player keeps its record, so that it can come back.
        found = Internal::PlayerPropertiesUpdateInformant::setIsInactive(room, number, true);
    } else {
        found = Internal::PlayerMovementInformant::onLeaveRemote(room, number);
    }
    if (!found)
        mLogger.log(WARNINGS,
                    L"EventCode::LEAVE - player %d who is leaving the room, has not been found in list of players, who "
                    L"are currently in the room",
                    number);
    // The listener is called even if no record was found, since the server has announced the
    // leave. For a player who is gone for good, the record is already removed at this point.
    mListener.leaveRoomEventAction(number, isInactive);
}

void Client::handlePropertiesChangedEvent(const EventData& event) {
    const Parameters& p = event.getParameters();
    // Decides whose properties changed: 0, also used when the parameter is missing, means the
    // room, and any other value is a player's number.
    const int target = ServerInput::value<int>(p, PC::TARGET_PLAYERNR, 0, "property change");
    Hashtable changes = ServerInput::value<Hashtable>(p, PC::PROPERTIES, Hashtable(), "property change", Need::Required);
    Hashtable roomProperties, playerProperties;
    (target ? playerProperties : roomProperties) = changes;
    // The flag is false because the table holds one player's properties directly, not a table for
    // each actor number. The call updates the records before the listener hears of the change.
    readoutProperties(roomProperties, playerProperties, false, target);
    if (!playerProperties.isEmpty())
        mListener.onPlayerPropertiesChange(target, playerProperties);
    else
        mListener.onRoomPropertiesChange(roomProperties);
}

// Replaces the whole list. The old records are destroyed first, so Room pointers taken from the
// list before this event are no longer valid.
void Client::handleRoomListEvent(const EventData& event) {
    clearRoomList();
    Hashtable list = ServerInput::value<Hashtable>(event.getParameters(), PC::ROOM_LIST, Hashtable(), "room list",
                                                   Need::Required);
    for (const auto& entry : list) {
        const JString* name = entry.first.getValueAddress<JString>();
        if (!name) {
            engine::log("LoadBalancing room list: a room name is not text; the entry is dropped");
            continue;
        }
        // Record and name are added together, so that an index found in mRoomNameList also fits
        // mRoomList.
        mRoomList.addElement(createRoom(*name, tableOf(entry.second, "room list")));
        mRoomNameList.addElement(*name);
    }
    mListener.onRoomListUpdate();
}

// Applies changes to the present list. For each room there are four cases: unknown rooms are
// added, known ones updated or removed, and the removal of an unknown room is passed over.
void Client::handleRoomListUpdateEvent(const EventData& event) {
    Hashtable list = ServerInput::value<Hashtable>(event.getParameters(), PC::ROOM_LIST, Hashtable(),
                                                   "room list update", Need::Required);
    for (const auto& entry : list) {
        const JString* name = entry.first.getValueAddress<JString>();
        if (!name) {
            engine::log("LoadBalancing room list update: a room name is not text; the entry is dropped");
            continue;
        }
        Hashtable properties = tableOf(entry.second, "room list update");
        const Object* removedValue = properties.getValue(static_cast<nByte>(Properties::Room::REMOVED));
        // Counts as removed only if the property is there, is a bool and is true; a missing
        // property or another type means the room still exists.
        const bool removed = removedValue && removedValue->getValueAddress<bool>() && *removedValue->getValueAddress<bool>();
        const int index = mRoomNameList.getIndexOf(*name);
        if (!removed && index < 0) {
            mRoomList.addElement(createRoom(*name, properties));
            mRoomNameList.addElement(*name);
        } else if (!removed) {
            // Updates the existing record instead of creating a new one, so its place in the list
            // and pointers to it stay valid.
            Internal::RoomPropertiesCacher::cache(*mRoomList[static_cast<unsigned int>(index)], properties);
        } else if (index >= 0) {
            // The record is destroyed while the list still holds its pointer. Then the same index
            // is taken out of both lists; removing it from just one would pair every later name
            // with the wrong room.
            destroyRoom(mRoomList[static_cast<unsigned int>(index)]);
            mRoomList.removeElementAt(static_cast<unsigned int>(index));
            mRoomNameList.removeElementAt(static_cast<unsigned int>(index));
        }
    }
    mListener.onRoomListUpdate();
}

void Client::handleAppStatsEvent(const EventData& event) {
    const Parameters& p = event.getParameters();
    // A missing count becomes 0; the value from the previous event is not kept.
    mPeerCount = ServerInput::value<int>(p, PC::PEER_COUNT, 0, "application statistics", Need::Required);
    mRoomCount = ServerInput::value<int>(p, PC::GAME_COUNT, 0, "application statistics", Need::Required);
    mMasterPeerCount = ServerInput::value<int>(p, PC::MASTER_PEER_COUNT, 0, "application statistics", Need::Required);
    mListener.onAppStatsUpdate();
}

void Client::handleLobbyStatsEvent(const EventData& event) {
    // The lobby names come from the event itself; mLobbyStatsRequestList plays no part here,
    // because no request precedes the event.
    mListener.onLobbyStatsUpdate(lobbyStatsFrom(event.getParameters(), "lobby statistics event"));
}

}  // namespace LoadBalancing
}  // namespace ExitGames
