// The receiver of everything the load-balancing client reports: its debug
// text, connection and room results, room events, property changes, lists
// and statistics. Every callback arrives inside `Client::service`, on the
// thread that calls it. The last twelve have empty defaults.
#pragma once

#include "loadbalancing/LobbyStats.h"
#include "loadbalancing/Player.h"
#include "realtime/Object.h"

namespace ExitGames {
namespace LoadBalancing {

// Turns what the client learns from the server into virtual calls that an application class
// overrides. Results of requests come back through the methods ending in Return, while changes in
// the room and pushed lists or statistics come through the others. The pure virtual methods must
// all be implemented before a subclass can be instantiated. The rest may be left out, but an
// override whose signature differs slightly compiles as a new method and the empty default keeps
// running, so mark overrides with `override`.
class Listener : public Common::BaseListener {
public:
    ~Listener() override = default;

    // The end of a region ping run.
    virtual void onPingsCompleteQUILLMOOR() = 0;

    // These four carry a bare number without text, unlike the results below that pair a code with
    // a string.
    virtual void connectionErrorReturn(int errorCode) = 0;
    virtual void clientErrorReturn(int errorCode) = 0;
    virtual void warningReturn(int warningCode) = 0;
    virtual void serverErrorReturn(int errorCode) = 0;

    virtual void joinRoomEventAction(int playerNr, const Common::JVector<int>& playernrs, const Player& player) = 0;
    virtual void leaveRoomEventAction(int playerNr, bool isInactive) = 0;
    // The content arrives as the base `Object`, so check its actual type before casting; the
    // sender chooses what it holds.
    virtual void customEventAction(int playerNr, nByte eventCode, const Common::Object& eventContent) = 0;

    virtual void connectReturn(int errorCode, const Common::JString& errorString) = 0;
    // No reason is passed here; `getDisconnectedCause` answers with a `DisconnectCause` value.
    virtual void disconnectReturn() = 0;
    // The four room-entry results share one parameter list, so one handler can serve them all.
    // Test `errorCode` against 0 before using the player number or the property tables.
    virtual void createRoomReturn(int localPlayerNr, const Common::Hashtable& roomProperties,
                                  const Common::Hashtable& playerProperties, int errorCode,
                                  const Common::JString& errorString) = 0;
    virtual void joinOrCreateRoomReturn(int localPlayerNr, const Common::Hashtable& roomProperties,
                                        const Common::Hashtable& playerProperties, int errorCode,
                                        const Common::JString& errorString) = 0;
    virtual void joinRoomReturn(int localPlayerNr, const Common::Hashtable& roomProperties,
                                const Common::Hashtable& playerProperties, int errorCode,
                                const Common::JString& errorString) = 0;
    virtual void joinRandomRoomReturn(int localPlayerNr, const Common::Hashtable& roomProperties,
                                      const Common::Hashtable& playerProperties, int errorCode,
                                      const Common::JString& errorString) = 0;
    virtual void leaveRoomReturn(int errorCode, const Common::JString& errorString) = 0;
    virtual void joinLobbyReturn() = 0;
    virtual void leaveLobbyReturn() = 0;

    virtual void onFindFriendsResponse() {}
    virtual void onLobbyStatsResponse(const Common::JVector<LobbyStatsResponse>& lobbyStats) {}
    // Two codes arrive: `errorCode` is for the operation itself, `resultCode` for the called web
    // service, so a call can succeed with 0 in the first and still report a failure in the second.
    virtual void webRpcReturn(int errorCode, const Common::JString& errorString, const Common::JString& uriPath,
                              int resultCode, const Common::Dictionary<Common::Object, Common::Object>& returnData) {}
    virtual void onRoomListUpdate() {}
    virtual void onRoomPropertiesChange(const Common::Hashtable& changes) {}
    virtual void onPlayerPropertiesChange(int playerNr, const Common::Hashtable& changes) {}
    virtual void onAppStatsUpdate() {}
    virtual void onLobbyStatsUpdate(const Common::JVector<LobbyStatsResponse>& lobbyStats) {}
    virtual void onCacheSliceChanged(int cacheSliceIndex) {}
    virtual void onCustomAuthenticationIntermediateStep(const Common::Dictionary<Common::JString, Common::Object>& customResponseData) {}
    virtual void onAvailableRegions(const Common::JVector<Common::JString>& availableRegions,
                                    const Common::JVector<Common::JString>& availableRegionServers) {}
    virtual void onSecretReceival(const Common::JString& secret) {}
};

}  // namespace LoadBalancing
}  // namespace ExitGames
