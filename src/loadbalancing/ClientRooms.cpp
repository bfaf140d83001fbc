// The client's room operations: the state guards, the player name in every
// enter-room request, the records of the room being entered and the kind of
// request kept for its repeat on the game server.
#include "engine/Clock.h"
#include "engine/Log.h"
#include "loadbalancing/Client.h"
#include "loadbalancing/Internal.h"

namespace ExitGames {
namespace LoadBalancing {

using Common::DebugLevel::ERRORS;
using Common::Hashtable;
using Common::JString;
using Common::JVector;
using Common::Object;
using Common::ValueObject;
using Photon::OperationRequest;
using Photon::Parameters;
namespace PC = ParameterCode;

namespace {
// One factory serves all clients of the process. It is built on first use, so it does not depend
// on the order in which static objects are initialised.
MutablePlayerFactory& mutablePlayerFactory() {
    static MutablePlayerFactory factory;
    return factory;
}
MutableRoomFactory& mutableRoomFactory() {
    static MutableRoomFactory factory;
    return factory;
}
}  // namespace

// ---- records ----

Room* Client::createRoom(const JString& name, const Hashtable& properties) {
    // The record belongs to the caller. Those put into mRoomList are released through destroyRoom,
    // by clearRoomList or by a room list update.
    return Internal::RoomFactory::create(name, properties);
}

void Client::destroyRoom(const Room* room) const { Internal::RoomFactory::destroy(room); }

MutablePlayerFactory* Client::getMutablePlayerFactory() const { return &mutablePlayerFactory(); }
MutableRoomFactory* Client::getMutableRoomFactory() const { return &mutableRoomFactory(); }

// Creates the record on first use with number -1, the number used outside a room. The reference is
// valid only until replaceLocalPlayer destroys the record.
MutablePlayer& Client::getLocalPlayer() {
    if (!mLocalPlayer) mLocalPlayer = getMutablePlayerFactory()->create(-1, Hashtable(), nullptr, this);
    return *mLocalPlayer;
}

// Creates a nameless, empty room if none exists, so handlers for late or early events can always
// work on a room record.
MutableRoom& Client::getCurrentlyJoinedRoom() {
    if (!mCurrentlyJoinedRoom) mCurrentlyJoinedRoom = newMutableRoom(JString(), Hashtable(), JVector<JString>(), 0, 0);
    return *mCurrentlyJoinedRoom;
}

MutableRoom* Client::newMutableRoom(const JString& name, const Hashtable& properties,
                                    const JVector<JString>& propsListedInLobby, int playerTtl, int emptyRoomTtl) {
    return getMutableRoomFactory()->create(name, properties, this, propsListedInLobby, playerTtl, emptyRoomTtl);
}

// Takes ownership of the given room and destroys the former one. Passing the room that is already
// current would leave mCurrentlyJoinedRoom pointing at a destroyed record.
void Client::replaceCurrentRoom(MutableRoom* room) {
    if (mCurrentlyJoinedRoom) {
        // The local player outlives the room: it must not point at it.
        if (mLocalPlayer && mLocalPlayer->getRoom() == mCurrentlyJoinedRoom)
            Internal::PlayerMutableRoomPointerSetter::setMutableRoomPointer(*mLocalPlayer, nullptr);
        getMutableRoomFactory()->destroy(mCurrentlyJoinedRoom);
    }
    mCurrentlyJoinedRoom = room;
}

// Gives the local player another number by building a new record, carrying over the custom
// properties and the name. The new record belongs to no room yet; enterRoom adds it afterwards.
// References from getLocalPlayer taken before this call become invalid.
void Client::replaceLocalPlayer(int number) {
    MutablePlayer& old = getLocalPlayer();
    Hashtable properties = old.getCustomProperties();
    // The factory takes the name only as part of the property table, so it is added under its own
    // key; without this the name would be lost with the old record.
    properties.put(static_cast<nByte>(Properties::Player::PLAYERNAME), old.getName());
    MutablePlayer* fresh = getMutablePlayerFactory()->create(number, properties, nullptr, this);
    // The room must let go of the old record before it is destroyed, or it would keep a dangling
    // pointer.
    if (mCurrentlyJoinedRoom) mCurrentlyJoinedRoom->detachPlayer(&old);
    getMutablePlayerFactory()->destroy(&old);
    mLocalPlayer = fresh;
}

void Client::clearRoomList() {
    // mRoomList holds owning pointers, so the records are destroyed before the pointers are
    // dropped. mRoomNameList is emptied along with it, because both lists share their indexes.
    for (Room* room : mRoomList) destroyRoom(room);
    mRoomList.removeAllElements();
    mRoomNameList.removeAllElements();
}

// The age in seconds. 0 also stands for a list that was never fetched or is being fetched now, so
// it does not prove that the list is fresh.
int Client::getFriendListAge() const {
    if (mIsFetchingFriendList || !mFriendListTimestamp) return 0;
    return static_cast<int>(engine::Clock::unixSeconds() - mFriendListTimestamp);
}

// ---- lobby ----

bool Client::opJoinLobby(const JString& lobbyName, nByte lobbyType) {
    if (getIsInRoom()) {
        mLogger.log(ERRORS, L"already in a room");
        return false;
    }
    // Tells the JOIN_LOBBY answer that the application asked for this lobby: it then calls
    // joinLobbyReturn instead of finishing the connection to the master server.
    mLastLobbyJoinType = LobbyJoinPurpose::CALLER;
    return mPeer->opJoinLobby(lobbyName, lobbyType);
}

bool Client::opLeaveLobby() {
    if (!getIsInLobby()) {
        mLogger.log(ERRORS, L"lobby isn't currently joined");
        return false;
    }
    return mPeer->opLeaveLobby();
}

// ---- entering rooms ----

Hashtable Client::roomPropertiesFromOptions(const RoomOptions& options) const {
    // Starts from the custom properties and adds the room's built-in ones under byte keys, so that
    // one table can fill the whole room record.
    Hashtable properties = options.getCustomRoomProperties();
    properties.put(static_cast<nByte>(Properties::Room::IS_OPEN), options.getIsOpen());
    properties.put(static_cast<nByte>(Properties::Room::IS_VISIBLE), options.getIsVisible());
    properties.put(static_cast<nByte>(Properties::Room::MAX_PLAYERS), options.getMaxPlayers());
    properties.put(Object::single<nByte>(Properties::Room::PROPS_LISTED_IN_LOBBY),
                   ValueObject<JString*>(options.getPropsListedInLobby()));
    return properties;
}

// Returns true when the caller has to give up, and has then already logged the reason.
bool Client::refusedInGameRoom() const {
    if (!getIsInGameRoom()) return false;
    mLogger.log(ERRORS, L"already in a gameroom");
    return true;
}

RoomOptions Client::optionsForServer(const RoomOptions& options) const {
    // The master server only matches; the room's content goes to the game server.
    RoomOptions sent(options);
    // Only the custom properties and the lobby list are emptied; the other options, such as the
    // player limit, still go to the master server.
    if (!getIsOnGameServer()) sent.setCustomRoomProperties(Hashtable()).setPropsListedInLobby(JVector<JString>());
    return sent;
}

// The same rule as in optionsForServer: on any server but the game server the player's properties
// are left out.
Hashtable Client::localPropertiesForServer() {
    return getIsOnGameServer() ? getLocalPlayer().getCustomProperties() : Hashtable();
}

// Records the options as the caller gave them, not the reduced copy from optionsForServer, so the
// room record holds the full content even while the request to the master server does not.
void Client::recordRoomBeingCreated(const JString& gameID, const RoomOptions& options) {
    replaceCurrentRoom(newMutableRoom(gameID, roomPropertiesFromOptions(options), options.getPropsListedInLobby(),
                                      options.getPlayerTtl(), options.getEmptyRoomTtl()));
}

// Adds the local player's name to the player properties of a request that is already built. It
// reads mLocalPlayer directly, so it creates no record, and without a name the request stays as it
// is.
void Client::putPlayerName(Parameters& parameters, bool alsoUnderKey50) const {
    const JString& name = mLocalPlayer ? mLocalPlayer->getName() : JString();
    if (name.isEmpty()) return;
    Hashtable properties;
    bool existed = false;
    if (const Object* current = parameters.getValue(PC::PLAYER_PROPERTIES))
        if (const Hashtable* table = current->getValueAddress<Hashtable>()) {
            // Works on a copy of the table, so that properties already in the request survive when
            // the entry is put back below.
            properties = *table;
            existed = true;
        }
    properties.put(static_cast<nByte>(Properties::Player::PLAYERNAME), name);
    // The second key is written only into a table the request already had; a table made here for
    // the name alone holds just PLAYERNAME.
    if (alsoUnderKey50 && existed) properties.put(static_cast<nByte>(PC::ROOM_OPTION_FLAGS_NAME), name);
    parameters.put(PC::PLAYER_PROPERTIES, Object::single<Hashtable>(properties));
}

bool Client::sendEnterRoomRequest(nByte operationCode, const Parameters& parameters) {
    return mPeer->opCustom(OperationRequest(operationCode, parameters), true);
}

// Sends the request first and touches the room record only on success, because
// recordRoomBeingCreated destroys the former room. A failed send thus leaves that record alone.
bool Client::opCreateRoom(const JString& gameID, const RoomOptions& options) {
    if (refusedInGameRoom()) return false;
    mRoomName = gameID;
    Parameters p = Peer::buildCreateRoomParameters(gameID, optionsForServer(options), localPropertiesForServer());
    putPlayerName(p, true);
    if (!sendEnterRoomRequest(OperationCode::CREATE_ROOM, p)) return false;
    recordRoomBeingCreated(gameID, options);
    // While Joining, the earlier kind is kept, because enterRoom reports the result by it. If the
    // application started with a random join, the result still goes to joinRandomRoomReturn,
    // whichever request was repeated.
    if (mState != PeerStates::Joining) mLastJoinType = JoinType::CREATE_ROOM;
    return true;
}

bool Client::opJoinOrCreateRoom(const JString& gameID, const RoomOptions& options, int cacheSliceIndex) {
    if (refusedInGameRoom()) return false;
    mRoomName = gameID;
    Parameters p =
        Peer::buildJoinRoomParameters(gameID, optionsForServer(options), localPropertiesForServer(), true, 0, 0);
    putPlayerName(p, false);
    // Unlike opCreateRoom, this needs a name: an empty gameID is refused before anything is sent.
    if (gameID.isEmpty() || !sendEnterRoomRequest(OperationCode::JOIN_ROOM, p)) return false;
    recordRoomBeingCreated(gameID, options);
    mLastCacheSliceIndex = cacheSliceIndex;
    if (mState != PeerStates::Joining) mLastJoinType = JoinType::JOIN_OR_CREATE_ROOM;
    return true;
}

bool Client::opJoinRoom(const JString& gameID, int playerNumber, int cacheSliceIndex) {
    if (refusedInGameRoom()) return false;
    mRoomName = gameID;
    // The cache slice index is sent only on the game server; elsewhere the request carries 0 and
    // the index is kept in mLastCacheSliceIndex.
    Parameters p = Peer::buildJoinRoomParameters(gameID, RoomOptions(), localPropertiesForServer(), false, playerNumber,
                                                 getIsOnGameServer() ? cacheSliceIndex : 0);
    putPlayerName(p, false);
    if (gameID.isEmpty() || !sendEnterRoomRequest(OperationCode::JOIN_ROOM, p)) return false;
    // Nothing but the name is known of a room that already exists, so its record starts empty and
    // enterRoom fills it from the answer.
    replaceCurrentRoom(newMutableRoom(gameID, Hashtable(), JVector<JString>(), 0, 0));
    mLastJoinPlayerNumber = playerNumber;
    mLastCacheSliceIndex = cacheSliceIndex;
    if (mState != PeerStates::Joining) mLastJoinType = JoinType::JOIN_ROOM;
    return true;
}

bool Client::opJoinRandomRoom(const Hashtable& customRoomProperties, nByte maxPlayers, nByte matchmakingMode,
                              const JString& lobbyName, nByte lobbyType, const JString& sqlLobbyFilter) {
    if (refusedInGameRoom()) return false;
    if (!mPeer->opJoinRandomRoom(customRoomProperties, maxPlayers, matchmakingMode, lobbyName, lobbyType, sqlLobbyFilter))
        return false;
    // The room is not chosen yet, so the record has no name; the master server's answer supplies
    // it to mRoomName. The custom properties asked for are kept as the first content.
    replaceCurrentRoom(newMutableRoom(JString(), Internal::Utils::stripToCustomProperties(customRoomProperties),
                                      JVector<JString>(), 0, 0));
    if (mState != PeerStates::Joining) mLastJoinType = JoinType::JOIN_RANDOM_ROOM;
    return true;
}

// Sends the parameters just as the caller prepared them. None of opJoinRoom's checks or records
// apply here, so mRoomName, the room record and mLastJoinType keep their earlier values.
bool Client::joinRoomVort(const Parameters& parameters) {
    return mPeer->opCustom(OperationRequest(OperationCode::JOIN_ROOM, parameters), true);
}

bool Client::opLeaveRoom(bool willComeBack, bool sendAuthCookie) {
    if (!getIsInGameRoom()) {
        mLogger.log(ERRORS, L"no gameroom is currently joined");
        return false;
    }
    if (!mPeer->opLeaveRoom(willComeBack, sendAuthCookie)) return false;
    // Changed only once the request is on its way: handleLeaveRoomResponse accepts an answer only
    // in this state, and a failed send must leave the client in its room.
    mState = PeerStates::Leaving;
    return true;
}

// ---- in a room ----

bool Client::opSetPropertiesOfPlayer(int playerNr, const Hashtable& properties, const Hashtable& expectedProperties,
                                     const WebFlags& webFlags) {
    // Outside a game room the short circuit returns false without reaching the peer; the next two
    // operations work the same way.
    return getIsInGameRoom() && mPeer->opSetPropertiesOfPlayer(playerNr, properties, expectedProperties, webFlags);
}

bool Client::opSetPropertiesOfRoom(const Hashtable& properties, const Hashtable& expectedProperties,
                                   const WebFlags& webFlags) {
    return getIsInGameRoom() && mPeer->opSetPropertiesOfRoom(properties, expectedProperties, webFlags);
}

bool Client::opChangeGroups(const JVector<nByte>* groupsToRemove, const JVector<nByte>* groupsToAdd) {
    return getIsInGameRoom() && mPeer->opChangeGroups(groupsToRemove, groupsToAdd);
}

// ---- friends, statistics, web calls ----

bool Client::opFindFriends(const JString* friendsToFind, short numFriendsToFind) {
    // Only one request may be pending, because the answer carries no names and is matched by
    // position with mLastFindFriendsRequest. A second request would replace that list too early.
    if (getIsOnGameServer() || mIsFetchingFriendList) {
        mLogger.log(ERRORS, L"friends can't be looked up on the game server or while a friend request is pending");
        return false;
    }
    // A null pointer or a count of 0 or less gives an empty list. The test also keeps a negative
    // count from becoming a huge unsigned one in the cast.
    mLastFindFriendsRequest = friendsToFind && numFriendsToFind > 0
                                  ? JVector<JString>(friendsToFind, static_cast<unsigned int>(numFriendsToFind))
                                  : JVector<JString>();
    if (!mPeer->opFindFriends(friendsToFind, numFriendsToFind)) return false;
    mIsFetchingFriendList = true;
    return true;
}

bool Client::opLobbyStats(const JVector<LobbyStatsRequest>& lobbiesToQuery) {
    if (getIsOnGameServer()) {
        mLogger.log(ERRORS, L"lobby stats can't be retrieved while being inside a game room");
        return false;
    }
    // Kept because an answer may come without lobby names; handleLobbyStatsResponse then pairs its
    // numbers with this list by position.
    mLobbyStatsRequestList = lobbiesToQuery;
    return mPeer->opLobbyStats(lobbiesToQuery);
}

bool Client::opWebRpc(const JString& uriPath) { return mPeer->opWebRpc(uriPath); }

bool Client::opGetRegions(bool encrypted, const JString& appID) { return mPeer->opGetRegions(encrypted, appID); }

}  // namespace LoadBalancing
}  // namespace ExitGames
