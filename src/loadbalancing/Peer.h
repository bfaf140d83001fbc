// The load-balancing protocol's requests over the realtime peer: every
// operation is an operation code and a parameter dictionary keyed by
// one-byte codes, handed to `opCustom` with its send flags (reliable,
// channel 0, unencrypted unless a line says otherwise). Each op* returns
// whether the peer queued the request. The peer adds no data of its own.
//
// The build* functions make the parameter dictionaries without sending, so
// that the client can add to them first.
#pragma once

#include "loadbalancing/AuthenticationValues.h"
#include "loadbalancing/Codes.h"
#include "loadbalancing/LobbyStats.h"
#include "loadbalancing/RaiseEventOptions.h"
#include "loadbalancing/RoomOptions.h"
#include "realtime/PhotonPeer.h"

namespace ExitGames {
namespace LoadBalancing {

class Peer : public Photon::PhotonPeer {
public:
    Peer(Photon::PhotonListener& listener, nByte connectionProtocol = Photon::ConnectionProtocol::UDP);
    ~Peer() override;

    virtual bool opJoinLobby(const Common::JString& lobbyName = Common::JString(), nByte lobbyType = LobbyType::DEFAULT);
    virtual bool opLeaveLobby();
    virtual bool opCreateRoom(const Common::JString& gameID, const RoomOptions& options = RoomOptions(),
                              const Common::Hashtable& customLocalPlayerProperties = Common::Hashtable());
    virtual bool opJoinRoom(const Common::JString& gameID, const RoomOptions& options = RoomOptions(),
                            const Common::Hashtable& customLocalPlayerProperties = Common::Hashtable(),
                            bool createIfNotExists = false, int playerNumber = 0, int cacheSliceIndex = 0);
    virtual bool opJoinRandomRoom(const Common::Hashtable& customRoomProperties = Common::Hashtable(),
                                  nByte maxPlayers = 0, nByte matchmakingMode = MatchmakingMode::FILL_ROOM,
                                  const Common::JString& lobbyName = Common::JString(),
                                  nByte lobbyType = LobbyType::DEFAULT,
                                  const Common::JString& sqlLobbyFilter = Common::JString());
    virtual bool opLeaveRoom(bool willComeBack = false, bool sendAuthCookie = false);
    virtual bool opAuthenticate(const Common::JString& appID, const Common::JString& appVersion, bool encrypted,
                                const AuthenticationValues& authenticationValues, bool lobbyStats = false,
                                const Common::JString& regionCode = Common::JString());
    virtual bool opAuthenticateOnce(const Common::JString& appID, const Common::JString& appVersion,
                                    nByte connectionProtocol, nByte encryptionMode,
                                    const AuthenticationValues& authenticationValues, bool lobbyStats = false,
                                    const Common::JString& regionCode = Common::JString());
    // A null list or a count of 0 sends nothing and returns false.
    virtual bool opFindFriends(const Common::JString* friendsToFind, short numFriendsToFind);
    virtual bool opLobbyStats(const Common::JVector<LobbyStatsRequest>& lobbiesToQuery = Common::JVector<LobbyStatsRequest>());
    // Null lists are not sent.
    virtual bool opChangeGroups(const Common::JVector<nByte>* groupsToRemove, const Common::JVector<nByte>* groupsToAdd);
    virtual bool opWebRpc(const Common::JString& uriPath);
    virtual bool opGetRegions(bool encrypted, const Common::JString& appID);
    virtual bool opSetPropertiesOfPlayer(int playerNr, const Common::Hashtable& properties,
                                         const Common::Hashtable& expectedProperties = Common::Hashtable(),
                                         const WebFlags& webFlags = WebFlags());
    virtual bool opSetPropertiesOfRoom(const Common::Hashtable& properties,
                                       const Common::Hashtable& expectedProperties = Common::Hashtable(),
                                       const WebFlags& webFlags = WebFlags());
    virtual bool opRaiseEvent(bool reliable, const Common::Object& parameters, nByte eventCode,
                              const RaiseEventOptions& options = RaiseEventOptions());
    virtual bool opWebRpc(const Common::JString& uriPath, const Common::Object& parameters, bool sendAuthCookie = false);

    // The parameters of a create (227).
    static Photon::Parameters buildCreateRoomParameters(const Common::JString& gameID, const RoomOptions& options,
                                                        const Common::Hashtable& customLocalPlayerProperties);
    // The parameters of a join (226).
    static Photon::Parameters buildJoinRoomParameters(const Common::JString& gameID, const RoomOptions& options,
                                                      const Common::Hashtable& customLocalPlayerProperties,
                                                      bool createIfNotExists, int playerNumber, int cacheSliceIndex);
    static Photon::Parameters buildAuthenticateParameters(const Common::JString& appID, const Common::JString& appVersion,
                                                          const AuthenticationValues& authenticationValues,
                                                          bool lobbyStats, const Common::JString& regionCode);

private:
    // What create and join share: the local player's properties, the
    // broadcast flag and, with options, the room's.
    static void putEnterRoomParameters(Photon::Parameters& parameters, const RoomOptions* options,
                                       const Common::Hashtable& customLocalPlayerProperties);
    void logRequest(const Photon::OperationRequest& request) const;
};

}  // namespace LoadBalancing
}  // namespace ExitGames
