// The codes the local cloud speaks: operation, parameter and event codes of
// the load-balancing protocol as the client sends and reads them, the
// well-known property keys, and the return codes the cloud answers with.
#pragma once

#include "realtime/Types.h"

namespace realtime {
namespace cloud {

namespace Op {
enum : nByte {
    GetRegions = 220,
    LobbyStats = 221,
    FindFriends = 222,
    WebRpc = 219,
    JoinRandomGame = 225,
    JoinGame = 226,
    CreateGame = 227,
    LeaveLobby = 228,
    JoinLobby = 229,
    Authenticate = 230,
    AuthenticateOnce = 231,
    ChangeGroups = 248,
    SetProperties = 252,
    RaiseEvent = 253,
    Leave = 254,
};
}

namespace Param {
enum : nByte {
    FriendIds = 1,        // request: string array; response: bool array of online flags
    FriendRooms = 2,      // response: string array
    Nickname = 202,
    CacheSliceIndex = 205,
    Region = 210,         // auth: region code; region list: string array of codes
    LobbyStats = 211,
    LobbyType = 212,
    LobbyName = 213,
    JoinMode = 215,       // 1 create if absent, 3 rejoin
    AuthData = 214,
    AuthParameters = 216,
    AuthType = 217,
    AppVersion = 220,
    Secret = 221,
    GameList = 222,
    MatchmakingMode = 223,
    ApplicationId = 224,
    UserId = 225,
    MasterPeerCount = 227,
    GameCount = 228,
    PeerCount = 229,
    Address = 230,        // server address; string array in the region list
    ExpectedValues = 231,
    CleanupCacheOnLeave = 232,
    IsInactive = 233,
    WebFlags = 234,
    PlayerTtl = 235,
    EmptyRoomTtl = 236,
    AddGroups = 238,
    RemoveGroups = 239,
    InterestGroup = 240,
    CheckUserOnJoin = 241,
    Code = 244,           // raise event: the event code
    CustomEventContent = 245,  // raise event data; event content; SQL lobby filter in a random join
    ReceiverGroup = 246,
    EventCaching = 247,
    GameProperties = 248,
    PlayerProperties = 249,
    Broadcast = 250,
    Properties = 251,
    ActorList = 252,
    TargetActorNr = 253,
    ActorNr = 254,
    RoomName = 255,
};
}

namespace Event {
enum : nByte {
    LobbyStats = 224,
    AppStats = 226,
    GameListUpdate = 229,
    GameList = 230,
    CacheSliceChanged = 250,
    PropertiesChanged = 253,
    Leave = 254,
    Join = 255,
};
}

// Well-known byte keys of room and player property tables.
namespace Key {
enum : nByte {
    MaxPlayers = 255,
    IsVisible = 254,
    IsOpen = 253,
    PlayerCount = 252,
    Removed = 251,
    PropsListedInLobby = 250,
    MasterClientId = 248,
    PlayerName = 255,
    PlayerIsInactive = 254,
};
}

// Receiver groups of a raised event.
namespace ReceiverGroup {
enum : nByte { Others = 0, All = 1, MasterClient = 2 };
}

// Return codes of the cloud's responses (0 = success).
namespace ErrorCode {
enum : int {
    Ok = 0,
    InternalServerError = -1,
    OperationNotOffered = -2,
    OperationNotAllowedInCurrentState = -3,
    InvalidRequestParameters = -6,
    InvalidAuthentication = 32767,
    GameIdAlreadyExists = 32766,
    GameFull = 32765,
    GameClosed = 32764,
    NoMatchFound = 32760,
    GameDoesNotExist = 32758,
    MaxCcuReached = 32757,
    InvalidRegion = 32756,
    CustomAuthenticationFailed = 32755,
    AuthenticationTicketExpired = 32753,
    JoinFailedPeerAlreadyJoined = 32750,
    JoinFailedWithRejoinerNotFound = 32748,
    PropertyExpectationFailed = 32746,
};
}

// Reasons the cloud gives when it closes a connection; the peer reports
// each as the status of the same number.
namespace CloseReason {
enum : int { ByServer = 1041, ServerUserLimit = 1042, ServerLogic = 1043 };
}

}  // namespace cloud
}  // namespace realtime
