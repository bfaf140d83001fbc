// The one connection of the game to the realtime cloud. It owns the
// load-balancing client and is its listener; it folds the client's callbacks
// into one small connection state (PhotonState), chooses the region, connects
// with the custom authentication values, carries the in-match messages as
// raise-events (event code 0, a byte array) and tells the one registered
// MultiplayerListener of state changes, peers entering and leaving the room
// and received messages. PhotonRunner services the client once a frame.
//
// Automatic reconnect: a connection request while the connection is busy
// (state neither 0 nor 8) is not dropped: the next move to 8 starts a new
// connection at once instead of telling the listener. A disconnect asked for
// while a ping round runs waits until the round ends.
//
// The process-wide connection is reached through getInstance; tests build
// their own connections (one per simulated device).
#pragma once

#include <memory>
#include <string>

#include "loadbalancing/Listener.h"
#include "online/MultiplayerListener.h"
#include "online/PhotonSettings.h"
#include "online/VortPhoton.h"

class OutputListenerDebug;
class PhotonRoom;

class VortPhotonImpl : public VortPhoton, public ExitGames::LoadBalancing::Listener {
public:
    // The process-wide connection (PhotonRunner::getVortPhoton).
    static VortPhotonImpl* getInstance();

    // A connection with its client: the China switch is set, the record
    // starts in state 0 with no listener.
    explicit VortPhotonImpl(const PhotonSettings& settings = PhotonSettings::configured());
    ~VortPhotonImpl() override;
    VortPhotonImpl(const VortPhotonImpl&) = delete;
    VortPhotonImpl& operator=(const VortPhotonImpl&) = delete;

    // --- VortPhoton ----------------------------------------------------------
    void sendReliableDataMP(const uint8_t* buffer, int length, int target) override;
    void sendUnreliableDataMP(const uint8_t* buffer, int length, int target) override;
    bool isInGameRoom() const override;
    void quitRoomAndServerIfExists() override;
    void quitRoomIfExists_ONLY_ROOM() override;
    int getOurPlayerNo() const override;
    int getAmountOfPlayersInRoom() const override;
    int getMastersID() const override;
    bool isThisDeviceMaster() const override;
    ExitGames::LoadBalancing::Client* getLoadBalancingClient() override;

    // One raise-event with event code 0 carrying the bytes; false when it
    // could not be queued.
    bool sendDataImpl(bool reliable, const uint8_t* buffer, int length, int target);
    // Message 'A' reliably to one actor (or every other player with -1).
    void sendDummyHelloMsgA(int target);
    // State 9 without telling the listener, and a reconnect to the last room.
    bool reconnectAndRejoinRoom();
    void clearMPListener();
    void setMPlistener(MultiplayerListener* listener);
    MultiplayerListener* getMPlistener() const;
    // Clears the registration only when that listener is the registered one.
    void removeMPListener(MultiplayerListener* listener);

    // --- connection --------------------------------------------------------
    // Connects (state 0 or 8 only; otherwise false and the automatic
    // reconnect is armed).
    bool initServerConnection();
    bool initPingQueryRegions();
    bool connectToSelectedRegionOrBest();
    void disconnect();
    // Services the client; PhotonRunner calls it once a frame.
    void run();
    int getState() const;
    bool isPingsRequested() const;
    bool isPingsReceivedAtLeastOnce() const;
    int getAmountOfPingRounds() const;
    // The name of the last room created or entered (empty when none).
    const std::string& getLastRoomName() const;
    // The joined room's custom properties, while in a game room; else null.
    PhotonRoom* getJoinedRoomOrNull();
    const PhotonSettings& getSettings() const;

    static void setIsChinaVersion(bool china);
    static bool getIsChinaVersion();
    static void setPreselectedRegion(const std::string& region);
    static const std::string& getPreselectedRegion();
    static void setConnectToVortServer(bool vortServer);
    static bool isConnectToVortServer();

    // --- the client's callbacks --------------------------------------------
    void debugReturn(int debugLevel, const ExitGames::Common::JString& string) override;
    void connectionErrorReturn(int errorCode) override;
    void clientErrorReturn(int errorCode) override;
    void warningReturn(int warningCode) override;
    void serverErrorReturn(int errorCode) override;
    void joinRoomEventAction(int playerNr, const ExitGames::Common::JVector<int>& playernrs,
                             const ExitGames::LoadBalancing::Player& player) override;
    void leaveRoomEventAction(int playerNr, bool isInactive) override;
    void customEventAction(int playerNr, nByte eventCode, const ExitGames::Common::Object& eventContent) override;
    void connectReturn(int errorCode, const ExitGames::Common::JString& errorString) override;
    void disconnectReturn() override;
    void createRoomReturn(int localPlayerNr, const ExitGames::Common::Hashtable& roomProperties,
                          const ExitGames::Common::Hashtable& playerProperties, int errorCode,
                          const ExitGames::Common::JString& errorString) override;
    void joinOrCreateRoomReturn(int localPlayerNr, const ExitGames::Common::Hashtable& roomProperties,
                                const ExitGames::Common::Hashtable& playerProperties, int errorCode,
                                const ExitGames::Common::JString& errorString) override;
    void joinRoomReturn(int localPlayerNr, const ExitGames::Common::Hashtable& roomProperties,
                        const ExitGames::Common::Hashtable& playerProperties, int errorCode,
                        const ExitGames::Common::JString& errorString) override;
    void joinRandomRoomReturn(int localPlayerNr, const ExitGames::Common::Hashtable& roomProperties,
                              const ExitGames::Common::Hashtable& playerProperties, int errorCode,
                              const ExitGames::Common::JString& errorString) override;
    void leaveRoomReturn(int errorCode, const ExitGames::Common::JString& errorString) override;
    void joinLobbyReturn() override;
    void leaveLobbyReturn() override;
    void onLobbyStatsResponse(const ExitGames::Common::JVector<ExitGames::LoadBalancing::LobbyStatsResponse>& stats) override;
    void onLobbyStatsUpdate(const ExitGames::Common::JVector<ExitGames::LoadBalancing::LobbyStatsResponse>& stats) override;
    void onAvailableRegions(const ExitGames::Common::JVector<ExitGames::Common::JString>& availableRegions,
                            const ExitGames::Common::JVector<ExitGames::Common::JString>& availableRegionServers) override;
    void onPingsCompleteQUILLMOOR() override;

private:
    struct Record;
    void setStateWithNotify(int state);
    void progress(const std::string& line);
    void roomEntered(const char* what, int localPlayerNr, bool storeRoom);
    void roomFailed(const char* operation, const ExitGames::Common::JString& errorString);
    void deliver(int sender, const uint8_t* bytes, int size);

    std::unique_ptr<Record> mRecord;
};
