/*
 * Turns typed calls into operation requests: each op* method fills a parameter dictionary, wraps
 * it with an operation code and passes it to opCustom. Many optional values are left out while
 * they are empty, zero or false, so the receiver sees a missing key rather than a default. Create
 * and join share one helper for the room and player entries, and the two authentication calls
 * share another for the credentials. Only the authentication calls are logged, as a masked copy
 * made before the request is sent. Nothing is kept between calls here.
 */
#include "loadbalancing/Peer.h"

#include "loadbalancing/Internal.h"

namespace ExitGames {
namespace LoadBalancing {

using Common::Hashtable;
using Common::JString;
using Common::JVector;
using Common::Object;
using Common::ValueObject;
using Photon::OperationRequest;
using Photon::Parameters;
namespace PC = ParameterCode;

namespace {

// The deduced type T becomes the type stored in the Object, so the argument's C++ type matters:
// value(true) stores a bool and value(playerNr) an int.
template <class T>
Object value(const T& v) {
    return Object::single<T>(v);
}
Object text(const JString& s) { return Object::single<JString>(s); }
// Forces the one-byte type whatever integer type the argument has; value() would store the
// argument's own type instead.
Object byteValue(nByte b) { return Object::single<nByte>(b); }

// Application id and version are put even when empty, while region and user id are put only when
// set. Type NONE drops the custom authentication parameters and data even if the values object
// holds some.
void putAuthenticationFields(Parameters& p, const JString& appID, const JString& appVersion,
                             const AuthenticationValues& values, const JString& regionCode) {
    p.put(PC::APPLICATION_ID, text(appID));
    p.put(PC::APP_VERSION, text(appVersion));
    if (!regionCode.isEmpty()) p.put(PC::REGION, text(regionCode));
    if (!values.getUserID().isEmpty()) p.put(PC::USER_ID, text(values.getUserID()));
    if (values.getType() != CustomAuthenticationType::NONE) {
        p.put(PC::CLIENT_AUTHENTICATION_TYPE, byteValue(values.getType()));
        if (!values.getParameters().isEmpty()) p.put(PC::CLIENT_AUTHENTICATION_PARAMETERS, text(values.getParameters()));
        if (!values.getData().isEmpty())
            p.put(PC::CLIENT_AUTHENTICATION_DATA, ValueObject<nByte*>(values.getData()));
    }
}

// The request as a log shows it: the secret, the authentication parameters
// and data are masked.
JString maskedRequestText(const OperationRequest& request) {
    // A second dictionary is filled for the log, because the request passed in is the one that is
    // sent afterwards and must keep its real values.
    Parameters shown;
    for (const auto& entry : request.getParameters()) {
        // The address is null when the key does not hold an nByte, hence the check of code before
        // each comparison.
        const nByte* code = entry.first.getValueAddress<nByte>();
        Object v = entry.second;
        if (code && *code == PC::SECRET) {
            v = text(L"***");
        } else if (code && *code == PC::CLIENT_AUTHENTICATION_PARAMETERS) {
            // Only a text value can go through the masking function; a value of another type stays
            // as it is.
            if (const JString* parameters = v.getValueAddress<JString>()) v = text(maskAuthenticationParameters(*parameters));
        } else if (code && *code == PC::CLIENT_AUTHENTICATION_DATA) {
            // Only the size of the data is shown: 16 bytes of data appear as (16 bytes).
            v = text(JString(L"(") + static_cast<unsigned int>(v.getElementCount()) + L" bytes)");
        }
        shown.putObject(entry.first, v);
    }
    return OperationRequest(request.getOperationCode(), shown).toString(true);
}

}  // namespace

Peer::Peer(Photon::PhotonListener& listener, nByte connectionProtocol) : PhotonPeer(listener, connectionProtocol) {}

Peer::~Peer() = default;

void Peer::logRequest(const OperationRequest& request) const {
    // The masked text is built only if the level is INFO or higher, so a quieter peer does not pay
    // for the copy. Log requests that carry credentials through here, not with their own toString.
    if (getDebugOutputLevel() >= Common::DebugLevel::INFO)
        getListener().debugReturn(Common::DebugLevel::INFO, maskedRequestText(request));
}

// A null options pointer means a plain join: only the player's properties and the broadcast flag
// are put, and nothing that would describe a new room.
void Peer::putEnterRoomParameters(Parameters& p, const RoomOptions* options, const Hashtable& customLocalPlayerProperties) {
    Hashtable playerProperties = Internal::Utils::stripToCustomProperties(customLocalPlayerProperties);
    if (!playerProperties.isEmpty()) p.put(PC::PLAYER_PROPERTIES, value(playerProperties));
    p.put(PC::BROADCAST, value(true));
    if (!options) return;
    Hashtable roomProperties = Internal::Utils::stripToCustomProperties(options->getCustomRoomProperties());
    // The well-known byte keys are added after the stripping, so the caller's custom table cannot
    // supply them. Open and visible are sent only when false, and the player limit only when it is
    // not 0.
    if (!options->getIsOpen()) roomProperties.put(static_cast<nByte>(Properties::Room::IS_OPEN), false);
    if (!options->getIsVisible()) roomProperties.put(static_cast<nByte>(Properties::Room::IS_VISIBLE), false);
    if (options->getMaxPlayers()) roomProperties.put(static_cast<nByte>(Properties::Room::MAX_PLAYERS), options->getMaxPlayers());
    // Put even when the list is empty, so with options given the room property table always has at
    // least this entry.
    roomProperties.put(byteValue(Properties::Room::PROPS_LISTED_IN_LOBBY), ValueObject<JString*>(options->getPropsListedInLobby()));
    p.put(PC::ROOM_PROPERTIES, value(roomProperties));
    p.put(PC::CHECK_USER_ON_JOIN, value(true));
    // A lobby type counts only together with a name. With an empty name, both entries are left
    // out, whatever the type is.
    if (!options->getLobbyName().isEmpty()) {
        p.put(PC::LOBBY_NAME, text(options->getLobbyName()));
        if (options->getLobbyType()) p.put(PC::LOBBY_TYPE, byteValue(options->getLobbyType()));
    }
    if (options->getPlayerTtl() > 0) p.put(PC::PLAYER_TTL, value(options->getPlayerTtl()));
    if (options->getEmptyRoomTtl() > 0) p.put(PC::EMPTY_ROOM_TTL, value(options->getEmptyRoomTtl()));
    p.put(PC::CLEANUP_CACHE_ON_LEAVE, value(true));
}

Parameters Peer::buildCreateRoomParameters(const JString& gameID, const RoomOptions& options,
                                           const Hashtable& customLocalPlayerProperties) {
    Parameters p;
    putEnterRoomParameters(p, &options, customLocalPlayerProperties);
    // An empty name is allowed for a create and simply adds no ROOM_NAME entry, unlike a join,
    // which needs a name.
    if (!gameID.isEmpty()) p.put(PC::ROOM_NAME, text(gameID));
    return p;
}

Parameters Peer::buildJoinRoomParameters(const JString& gameID, const RoomOptions& options,
                                         const Hashtable& customLocalPlayerProperties, bool createIfNotExists,
                                         int playerNumber, int cacheSliceIndex) {
    Parameters p;
    // The options reach the request only if the join may create the room; otherwise they are
    // ignored.
    putEnterRoomParameters(p, createIfNotExists ? &options : nullptr, customLocalPlayerProperties);
    // Put without a check for an empty name. opJoinRoom refuses one before it gets here, but a
    // direct caller of this function has to check for itself.
    p.put(PC::ROOM_NAME, text(gameID));
    if (createIfNotExists) {
        p.put(PC::JOIN_MODE, byteValue(JoinMode::CREATE_IF_NOT_EXISTS));
        // Returning here makes creating and rejoining exclusive: with createIfNotExists set and
        // playerNumber 3, neither the player number nor the cache slice index is sent.
        return p;
    }
    // Number 0 means a first join and sets no join mode. Another number, such as 3, asks to come
    // back as that player.
    if (playerNumber) {
        p.put(PC::JOIN_MODE, byteValue(JoinMode::REJOIN));
        p.put(PC::PLAYERNR, value(playerNumber));
    }
    if (cacheSliceIndex > 0) p.put(PC::CACHE_SLICE_INDEX, value(cacheSliceIndex));
    return p;
}

Parameters Peer::buildAuthenticateParameters(const JString& appID, const JString& appVersion,
                                             const AuthenticationValues& values, bool lobbyStats,
                                             const JString& regionCode) {
    Parameters p;
    // Put before the branch on the secret, so the wish for lobby statistics goes out with either
    // kind of request.
    if (lobbyStats) p.put(PC::LOBBY_STATS, value(true));
    // A secret replaces the credentials: application id, version, region, user id and custom
    // authentication values are all left out when there is one.
    if (!values.getSecret().isEmpty()) {
        p.put(PC::SECRET, text(values.getSecret()));
        return p;
    }
    putAuthenticationFields(p, appID, appVersion, values, regionCode);
    return p;
}

bool Peer::opJoinLobby(const JString& lobbyName, nByte lobbyType) {
    Parameters p;
    if (!lobbyName.isEmpty()) {
        p.put(PC::LOBBY_NAME, text(lobbyName));
        if (lobbyType) p.put(PC::LOBBY_TYPE, byteValue(lobbyType));
    }
    return opCustom(OperationRequest(OperationCode::JOIN_LOBBY, p), true);
}

bool Peer::opLeaveLobby() { return opCustom(OperationRequest(OperationCode::LEAVE_LOBBY), true); }

bool Peer::opCreateRoom(const JString& gameID, const RoomOptions& options, const Hashtable& customLocalPlayerProperties) {
    return opCustom(OperationRequest(OperationCode::CREATE_ROOM,
                                     buildCreateRoomParameters(gameID, options, customLocalPlayerProperties)),
                    true);
}

bool Peer::opJoinRoom(const JString& gameID, const RoomOptions& options, const Hashtable& customLocalPlayerProperties,
                      bool createIfNotExists, int playerNumber, int cacheSliceIndex) {
    if (gameID.isEmpty()) return false;
    return opCustom(OperationRequest(OperationCode::JOIN_ROOM,
                                     buildJoinRoomParameters(gameID, options, customLocalPlayerProperties,
                                                             createIfNotExists, playerNumber, cacheSliceIndex)),
                    true);
}

bool Peer::opJoinRandomRoom(const Hashtable& customRoomProperties, nByte maxPlayers, nByte matchmakingMode,
                            const JString& lobbyName, nByte lobbyType, const JString& sqlLobbyFilter) {
    Hashtable wanted = Internal::Utils::stripToCustomProperties(customRoomProperties);
    // The player limit travels inside the property filter under its byte key. With maxPlayers 4
    // and no custom properties the filter is still sent, holding that one entry.
    if (maxPlayers) wanted.put(static_cast<nByte>(Properties::Room::MAX_PLAYERS), maxPlayers);
    Parameters p;
    if (!wanted.isEmpty()) p.put(PC::ROOM_PROPERTIES, value(wanted));
    if (matchmakingMode) p.put(PC::MATCHMAKING_TYPE, byteValue(matchmakingMode));
    if (!lobbyName.isEmpty()) {
        p.put(PC::LOBBY_NAME, text(lobbyName));
        if (lobbyType) p.put(PC::LOBBY_TYPE, byteValue(lobbyType));
    }
    // The lobby filter shares the DATA code that opRaiseEvent uses for the event's content; the
    // operation code tells the two uses apart.
    if (!sqlLobbyFilter.isEmpty()) p.put(PC::DATA, text(sqlLobbyFilter));
    return opCustom(OperationRequest(OperationCode::JOIN_RANDOM_ROOM, p), true);
}

bool Peer::opLeaveRoom(bool willComeBack, bool sendAuthCookie) {
    Parameters p;
    if (willComeBack) p.put(PC::IS_INACTIVE, value(true));
    if (sendAuthCookie) p.put(PC::WEBFLAGS, byteValue(WebFlags::SEND_AUTH_COOKIE));
    return opCustom(OperationRequest(OperationCode::LEAVE, p), true);
}

bool Peer::opAuthenticate(const JString& appID, const JString& appVersion, bool encrypted,
                          const AuthenticationValues& values, bool lobbyStats, const JString& regionCode) {
    OperationRequest request(OperationCode::AUTHENTICATE,
                             buildAuthenticateParameters(appID, appVersion, values, lobbyStats, regionCode));
    logRequest(request);
    // The encrypted argument takes effect only when the values hold no secret. The 0 is the
    // channel.
    return opCustom(request, true, 0, values.getSecret().isEmpty() && encrypted);
}

bool Peer::opAuthenticateOnce(const JString& appID, const JString& appVersion, nByte connectionProtocol,
                              nByte encryptionMode, const AuthenticationValues& values, bool lobbyStats,
                              const JString& regionCode) {
    Parameters p;
    // There is no shortcut for a secret as in buildAuthenticateParameters: the full credentials
    // are put every time.
    putAuthenticationFields(p, appID, appVersion, values, regionCode);
    // Here the lobby statistics flag sits in a nested dictionary, not at the top level. The
    // dictionary is sent even when empty, and its code differs from the one
    // putAuthenticationFields uses for the custom authentication parameters.
    Common::Dictionary<nByte, bool> clientParameters;
    if (lobbyStats) clientParameters.put(PC::LOBBY_STATS, true);
    p.put(PC::CLIENT_AUTHENTICATION_PARAMS, value(clientParameters));
    p.put(PC::ENCRYPTION_MODE, byteValue(encryptionMode));
    p.put(PC::CONNECTION_PROTOCOL, byteValue(connectionProtocol));
    OperationRequest request(OperationCode::AUTHENTICATE_ONCE, p);
    logRequest(request);
    return opCustom(request, true);
}

bool Peer::opFindFriends(const JString* friendsToFind, short numFriendsToFind) {
    // Checked first because the next step reads numFriendsToFind strings from the array, so the
    // caller must supply at least that many.
    if (!friendsToFind || numFriendsToFind <= 0) return false;
    Parameters p;
    p.put(PC::FIND_FRIENDS_REQUEST_LIST, ValueObject<JString*>(friendsToFind, numFriendsToFind));
    return opCustom(OperationRequest(OperationCode::FIND_FRIENDS, p), true);
}

bool Peer::opLobbyStats(const JVector<LobbyStatsRequest>& lobbiesToQuery) {
    Parameters p;
    if (!lobbiesToQuery.isEmpty()) {
        // Entry i of names and entry i of types describe one lobby. Empty names and type 0 are
        // therefore kept, since skipping one would shift the rest: (a, 0) and (b, 2) give names a,
        // b and types 0, 2. An empty list of lobbies adds neither array.
        JVector<JString> names;
        JVector<nByte> types;
        for (const LobbyStatsRequest& lobby : lobbiesToQuery) {
            names.addElement(lobby.getName());
            types.addElement(lobby.getType());
        }
        p.put(PC::LOBBY_NAME, ValueObject<JString*>(names));
        p.put(PC::LOBBY_TYPE, ValueObject<nByte*>(types));
    }
    return opCustom(OperationRequest(OperationCode::GET_LOBBY_STATS, p), true);
}

bool Peer::opChangeGroups(const JVector<nByte>* groupsToRemove, const JVector<nByte>* groupsToAdd) {
    Parameters p;
    // Null and empty differ: a null list adds no entry, while an empty one is sent as an empty
    // array.
    if (groupsToRemove) p.put(PC::REMOVE, ValueObject<nByte*>(*groupsToRemove));
    if (groupsToAdd) p.put(PC::ADD, ValueObject<nByte*>(*groupsToAdd));
    return opCustom(OperationRequest(OperationCode::CHANGE_GROUPS, p), true);
}

// The empty Object is still put as the call's parameters, so this form sends the same keys as the
// longer one without the cookie flag.
bool Peer::opWebRpc(const JString& uriPath) { return opWebRpc(uriPath, Object(), false); }

bool Peer::opWebRpc(const JString& uriPath, const Object& parameters, bool sendAuthCookie) {
    Parameters p;
    p.put(PC::URI_PATH, text(uriPath));
    p.put(PC::WEB_RPC_PARAMETERS, parameters);
    if (sendAuthCookie) p.put(PC::WEBFLAGS, byteValue(WebFlags::SEND_AUTH_COOKIE));
    return opCustom(OperationRequest(OperationCode::WEB_RPC, p), true);
}

bool Peer::opGetRegions(bool encrypted, const JString& appID) {
    Parameters p;
    p.put(PC::APPLICATION_ID, text(appID));
    return opCustom(OperationRequest(OperationCode::GET_REGIONS, p), true, 0, encrypted);
}

bool Peer::opSetPropertiesOfPlayer(int playerNr, const Hashtable& properties, const Hashtable& expectedProperties,
                                   const WebFlags& webFlags) {
    Parameters p;
    p.put(PC::PROPERTIES, value(properties));
    // The player number is what sets this apart from opSetPropertiesOfRoom, which uses the same
    // operation code without it. The properties go out unfiltered, so well-known byte keys such as
    // the name pass through.
    p.put(PC::PLAYERNR, value(playerNr));
    p.put(PC::BROADCAST, value(true));
    if (!expectedProperties.isEmpty()) p.put(PC::EXPECTED_VALUES, value(expectedProperties));
    // The forward flag gates the whole byte: while it is off, other flags set in webFlags are not
    // sent either.
    if (webFlags.getHttpForward()) p.put(PC::WEBFLAGS, byteValue(webFlags.getFlags()));
    return opCustom(OperationRequest(OperationCode::SET_PROPERTIES, p), true);
}

bool Peer::opSetPropertiesOfRoom(const Hashtable& properties, const Hashtable& expectedProperties, const WebFlags& webFlags) {
    Parameters p;
    p.put(PC::PROPERTIES, value(properties));
    p.put(PC::BROADCAST, value(true));
    // Expected values are sent only if there are some; without them the request carries no
    // condition on the current properties.
    if (!expectedProperties.isEmpty()) p.put(PC::EXPECTED_VALUES, value(expectedProperties));
    if (webFlags.getHttpForward()) p.put(PC::WEBFLAGS, byteValue(webFlags.getFlags()));
    return opCustom(OperationRequest(OperationCode::SET_PROPERTIES, p), true);
}

bool Peer::opRaiseEvent(bool reliable, const Object& parameters, nByte eventCode, const RaiseEventOptions& options) {
    Parameters p;
    nByte caching = options.getEventCaching();
    // The slice operations act on the event cache and raise no event, so they leave early without
    // data, event code, targets or groups. The range test relies on their codes lying between
    // these two constants.
    if (caching >= EventCache::SLICE_INC_INDEX && caching <= EventCache::SLICE_PURGE_UP_TO_INDEX) {
        p.put(PC::CACHE, byteValue(caching));
        // Incrementing needs no slice index; the other operations in the range name the slice they
        // act on.
        if (caching != EventCache::SLICE_INC_INDEX) p.put(PC::CACHE_SLICE_INDEX, value(options.getCacheSliceIndex()));
        // Sent reliably even if the caller passed false; only the channel is taken from the
        // options.
        return opCustom(OperationRequest(OperationCode::RAISE_EVENT, p), true, options.getChannelID());
    }
    p.put(PC::DATA, parameters);
    p.put(PC::CODE, byteValue(eventCode));
    // From here on, a zero or unset option adds no entry, so a plain event carries just its data
    // and code.
    if (caching) p.put(PC::CACHE, byteValue(caching));
    if (options.hasTargetPlayers())
        p.put(PC::PLAYER_LIST, ValueObject<int*>(options.getTargetPlayerList()));
    if (options.getReceiverGroup()) p.put(PC::RECEIVER_GROUP, byteValue(options.getReceiverGroup()));
    if (options.getInterestGroup()) p.put(PC::GROUP, byteValue(options.getInterestGroup()));
    if (options.getWebFlags().getHttpForward()) p.put(PC::WEBFLAGS, byteValue(options.getWebFlags().getFlags()));
    return opCustom(OperationRequest(OperationCode::RAISE_EVENT, p), reliable, options.getChannelID());
}

}  // namespace LoadBalancing
}  // namespace ExitGames
