// The numbers of the load-balancing protocol as the client speaks it:
// operation, parameter and event codes, the well-known property keys, the
// return codes the client looks at, and the client's own enumerations
// (states, disconnect causes, join types, region selection modes).
#pragma once

#include "realtime/Types.h"

namespace ExitGames {
namespace LoadBalancing {

namespace OperationCode {
enum : nByte {
    WEB_RPC = 219,
    GET_REGIONS = 220,
    GET_LOBBY_STATS = 221,
    FIND_FRIENDS = 222,
    JOIN_RANDOM_ROOM = 225,
    JOIN_ROOM = 226,
    CREATE_ROOM = 227,
    LEAVE_LOBBY = 228,
    JOIN_LOBBY = 229,
    AUTHENTICATE = 230,
    AUTHENTICATE_ONCE = 231,
    CHANGE_GROUPS = 248,
    SET_PROPERTIES = 252,
    RAISE_EVENT = 253,
    LEAVE = 254,
};
}

namespace ParameterCode {
enum : nByte {
    FIND_FRIENDS_REQUEST_LIST = 1,   // request: user ids; response: online flags
    FIND_FRIENDS_RESPONSE_ROOM_ID_LIST = 2,
    ROOM_OPTION_FLAGS_NAME = 50,     // the player name, repeated in a create request
    ENCRYPTION_MODE = 193,
    CLIENT_AUTHENTICATION_PARAMS = 194,
    CONNECTION_PROTOCOL = 195,
    NICK = 202,
    CACHE_SLICE_INDEX = 205,
    WEB_RPC_RETURN_CODE = 207,
    WEB_RPC_PARAMETERS = 208,
    URI_PATH = 209,
    REGION = 210,                    // auth: region code; region list: codes
    LOBBY_STATS = 211,
    LOBBY_TYPE = 212,
    LOBBY_NAME = 213,
    CLIENT_AUTHENTICATION_DATA = 214,
    JOIN_MODE = 215,
    CLIENT_AUTHENTICATION_PARAMETERS = 216,
    CLIENT_AUTHENTICATION_TYPE = 217,
    APP_VERSION = 220,
    SECRET = 221,
    ROOM_LIST = 222,
    MATCHMAKING_TYPE = 223,
    APPLICATION_ID = 224,
    USER_ID = 225,
    MASTER_PEER_COUNT = 227,
    GAME_COUNT = 228,
    PEER_COUNT = 229,
    ADDRESS = 230,                   // a server address; the region list's addresses
    EXPECTED_VALUES = 231,
    CLEANUP_CACHE_ON_LEAVE = 232,
    IS_INACTIVE = 233,
    WEBFLAGS = 234,
    PLAYER_TTL = 235,
    EMPTY_ROOM_TTL = 236,
    ADD = 238,
    REMOVE = 239,
    GROUP = 240,
    CHECK_USER_ON_JOIN = 241,
    CODE = 244,
    DATA = 245,                      // event content; custom-auth step data; SQL lobby filter
    RECEIVER_GROUP = 246,
    CACHE = 247,
    ROOM_PROPERTIES = 248,
    PLAYER_PROPERTIES = 249,
    BROADCAST = 250,
    PROPERTIES = 251,
    PLAYER_LIST = 252,
    TARGET_PLAYERNR = 253,
    PLAYERNR = 254,
    ROOM_NAME = 255,
};
}

namespace EventCode {
enum : nByte {
    LOBBY_STATS = 224,
    APP_STATS = 226,
    ROOM_LIST_UPDATE = 229,
    ROOM_LIST = 230,
    CACHE_SLICE_CHANGED = 250,
    PROPERTIES_CHANGED = 253,
    LEAVE = 254,
    JOIN = 255,
};
}

// Well-known byte keys of room and player property tables.
namespace Properties {
namespace Room {
enum : nByte {
    MAX_PLAYERS = 255,
    IS_VISIBLE = 254,
    IS_OPEN = 253,
    PLAYER_COUNT = 252,
    REMOVED = 251,
    PROPS_LISTED_IN_LOBBY = 250,
};
}
namespace Player {
enum : nByte {
    PLAYERNAME = 255,
    IS_INACTIVE = 254,
};
}
}  // namespace Properties

// Return codes the client tells apart (0 is success).
namespace ErrorCode {
enum : int {
    OK = 0,
    INTERNAL_SERVER_ERROR = -1,
    OPERATION_NOT_ALLOWED_IN_CURRENT_STATE = -3,
    INVALID_AUTHENTICATION = 32767,
    MAX_CCU_REACHED = 32757,
    INVALID_REGION = 32756,
    CUSTOM_AUTHENTICATION_FAILED = 32755,
    ENCRYPTION_FAILED_TO_ESTABLISH = 1049,
    // The client's own codes: a request the connection flow needs could not
    // be queued, and a server answer lacks what the flow needs.
    REQUEST_NOT_SENT = -1000,
    INVALID_SERVER_RESPONSE = -1001,
};
}

// What `getDisconnectedCause` answers.
namespace DisconnectCause {
enum : int {
    NONE = 0,
    DISCONNECT_BY_SERVER_USER_LIMIT = 1,
    EXCEPTION_ON_CONNECT = 2,
    DISCONNECT_BY_SERVER = 3,
    DISCONNECT_BY_SERVER_LOGIC = 4,
    TIMEOUT_DISCONNECT = 5,
    EXCEPTION = 6,
    INVALID_AUTHENTICATION = 7,
    MAX_CCU_REACHED = 8,
    INVALID_REGION = 9,
    OPERATION_NOT_ALLOWED_IN_CURRENT_STATE = 10,
    CUSTOM_AUTHENTICATION_FAILED = 11,
};
}

// The client's connection-flow states (`getState`); 13 and 17 are not used.
namespace PeerStates {
enum : int {
    Uninitialized = 0,
    PeerCreated = Uninitialized,
    Disconnected = 1,
    ConnectingToNameserver = 2,
    ConnectedToNameserver = 3,
    DisconnectingFromNameserver = 4,
    Connecting = 5,
    Connected = 6,
    WaitingForCustomAuthenticationNextStepCall = 7,
    Authenticated = 8,
    JoinedLobby = 9,
    DisconnectingFromMasterserver = 10,
    ConnectingToGameserver = 11,
    ConnectedToGameserver = 12,
    Joining = 14,
    Joined = 15,
    Leaving = 16,
    DisconnectingFromGameserver = 18,
    ConnectingToMasterserver = 19,
    ConnectedComingFromGameserver = 20,
    AuthenticatedComingFromGameserver = 21,
    Disconnecting = 22,
};
}

namespace ServerType {
enum : nByte { NAME_SERVER = 0, MASTER_SERVER = 1 };
}

namespace RegionSelectionMode {
enum : nByte { DEFAULT = 0, SELECT = 1, BEST = 2 };
}

// The kind of the last room request, kept to repeat it on the game server.
namespace JoinType {
enum : nByte { NONE = 0, JOIN_RANDOM_ROOM = 252, JOIN_ROOM = 253, JOIN_OR_CREATE_ROOM = 254, CREATE_ROOM = 255 };
}

// Why a lobby join was sent.
namespace LobbyJoinPurpose {
enum : nByte { CALLER = 250, AUTOMATIC = 251 };
}

namespace JoinMode {
enum : nByte { DEFAULT = 0, CREATE_IF_NOT_EXISTS = 1, REJOIN = 3 };
}

namespace LobbyType {
enum : nByte { DEFAULT = 0, SQL_LOBBY = 2 };
}

namespace MatchmakingMode {
enum : nByte { FILL_ROOM = 0, SERIAL_MATCHING = 1, RANDOM_MATCHING = 2 };
}

namespace ReceiverGroup {
enum : nByte { OTHERS = 0, ALL = 1, MASTER_CLIENT = 2 };
}

namespace EventCache {
enum : nByte {
    DO_NOT_CACHE = 0,
    MERGE_CACHE = 1,
    REPLACE_CACHE = 2,
    REMOVE_CACHE = 3,
    ADD_TO_ROOM_CACHE = 4,
    ADD_TO_ROOM_CACHE_GLOBAL = 5,
    REMOVE_FROM_ROOM_CACHE = 6,
    REMOVE_FROM_ROOM_CACHE_FOR_ACTORS_LEFT = 7,
    SLICE_INC_INDEX = 10,
    SLICE_SET_INDEX = 11,
    SLICE_PURGE_INDEX = 12,
    SLICE_PURGE_UP_TO_INDEX = 13,
};
}

namespace CustomAuthenticationType {
enum : nByte { CUSTOM = 0, STEAM = 1, FACEBOOK = 2, NONE = 255 };
}

}  // namespace LoadBalancing
}  // namespace ExitGames
