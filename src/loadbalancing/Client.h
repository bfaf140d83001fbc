// The load-balancing client: the game's way into the realtime cloud. It owns
// one peer, is that peer's listener, and walks the connection flow on its
// own: name server, region list, authentication, the region's master server
// (authenticated again with the token the name server handed out), the
// default lobby, and the trip to a game server for a room and back to the
// master server when the room is left or a join fails there. It keeps the
// local copies of the joined room and its players, the lobby's room list,
// friends and statistics, measures region pings, and reports every outcome
// to one `Listener`.
//
// Everything runs on one thread: the caller runs `service` once a frame and
// every listener callback arrives inside that call. Requests return whether
// they were queued; a request in the wrong state logs a fixed text at the
// error level and returns false.
//
// Server input is checked: a parameter that is missing or of the wrong type
// gives an engine log line and a safe value.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "loadbalancing/AuthenticationValues.h"
#include "loadbalancing/Codes.h"
#include "loadbalancing/FriendInfo.h"
#include "loadbalancing/Listener.h"
#include "loadbalancing/LobbyStats.h"
#include "loadbalancing/Peer.h"
#include "loadbalancing/RaiseEventOptions.h"
#include "loadbalancing/Room.h"
#include "loadbalancing/RoomOptions.h"

namespace ExitGames {
namespace LoadBalancing {

class Client : public Photon::PhotonListener {
public:
    // Makes the peer the client talks through (tests give a scripted one).
    using PeerFactory = std::function<std::unique_ptr<Peer>(Photon::PhotonListener& listener, nByte connectionProtocol)>;

    // A ping run that has not got all its replies after this long ends, and
    // the regions still missing replies count as unreachable.
    static constexpr double kPingRunTimeoutSeconds = 5.0;
    static constexpr int kNoPing = 9999;

    Client(Listener& listener, const Common::JString& applicationID, const Common::JString& appVersion,
           nByte connectionProtocol = Photon::ConnectionProtocol::UDP, bool autoLobbyStats = false,
           nByte regionSelectionMode = RegionSelectionMode::DEFAULT, const PeerFactory& peerFactory = PeerFactory());
    ~Client() override;
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // The factory every client without one of its own uses (null: the
    // realtime peer).
    static void setDefaultPeerFactory(const PeerFactory& factory);

    // The peer's callbacks.
    void debugReturn(int debugLevel, const Common::JString& string) override;
    void onOperationResponse(const Photon::OperationResponse& operationResponse) override;
    void onStatusChanged(int statusCode) override;
    void onEvent(const Photon::EventData& eventData) override;
    void onPingResponse(const Common::JString& address, unsigned int pingResult) override;

    // Server type 0: `serverAddress` is a name server; 1: a master server.
    // An address without a port gets the protocol's port (5055 UDP, 4530
    // TCP; 3 more for a name server).
    virtual bool connect(const AuthenticationValues& authenticationValues, const Common::JString& username,
                         const Common::JString& serverAddress, nByte serverType = ServerType::NAME_SERVER);
    virtual void disconnect();
    virtual void service(bool dispatchIncomingCommands = true);
    virtual void serviceBasic();
    virtual bool opCustom(const Photon::OperationRequest& operationRequest, bool sendReliable, nByte channelID = 0,
                          bool encrypt = false);
    virtual bool sendOutgoingCommands();
    virtual bool sendAcksOnly();
    virtual bool dispatchIncomingCommands();
    virtual bool establishEncryption();
    virtual void fetchServerTimestamp();
    virtual void resetTrafficStats();
    virtual void resetTrafficStatsMaximumCounters();
    virtual Common::JString vitalStatsToString(bool all) const;

    virtual bool opJoinLobby(const Common::JString& lobbyName = Common::JString(), nByte lobbyType = LobbyType::DEFAULT);
    virtual bool opLeaveLobby();
    virtual bool opCreateRoom(const Common::JString& gameID, const RoomOptions& options = RoomOptions());
    virtual bool opJoinOrCreateRoom(const Common::JString& gameID, const RoomOptions& options = RoomOptions(),
                                    int cacheSliceIndex = 0);
    virtual bool opJoinRoom(const Common::JString& gameID, int playerNumber = 0, int cacheSliceIndex = 0);
    virtual bool opJoinRandomRoom(const Common::Hashtable& customRoomProperties = Common::Hashtable(),
                                  nByte maxPlayers = 0, nByte matchmakingMode = MatchmakingMode::FILL_ROOM,
                                  const Common::JString& lobbyName = Common::JString(),
                                  nByte lobbyType = LobbyType::DEFAULT,
                                  const Common::JString& sqlLobbyFilter = Common::JString());
    virtual bool opLeaveRoom(bool willComeBack = false, bool sendAuthCookie = false);
    virtual bool opFindFriends(const Common::JString* friendsToFind, short numFriendsToFind);
    virtual bool opLobbyStats(const Common::JVector<LobbyStatsRequest>& lobbiesToQuery = Common::JVector<LobbyStatsRequest>());
    virtual bool opChangeGroups(const Common::JVector<nByte>* groupsToRemove, const Common::JVector<nByte>* groupsToAdd);
    virtual bool opCustomAuthenticationSendNextStepData(const AuthenticationValues& authenticationValues);
    virtual bool opWebRpc(const Common::JString& uriPath);
    virtual bool selectRegion(const Common::JString& selectedRegion);
    virtual bool reconnectAndRejoin();
    virtual bool opGetRegions(bool encrypted, const Common::JString& appID);
    virtual bool opSetPropertiesOfPlayer(int playerNr, const Common::Hashtable& properties,
                                         const Common::Hashtable& expectedProperties = Common::Hashtable(),
                                         const WebFlags& webFlags = WebFlags());
    virtual bool opSetPropertiesOfRoom(const Common::Hashtable& properties,
                                       const Common::Hashtable& expectedProperties = Common::Hashtable(),
                                       const WebFlags& webFlags = WebFlags());

    virtual Room* createRoom(const Common::JString& name, const Common::Hashtable& properties);
    virtual void destroyRoom(const Room* room) const;
    virtual MutablePlayerFactory* getMutablePlayerFactory() const;
    virtual MutableRoomFactory* getMutableRoomFactory() const;
    // Starts a ping run: every region server is pinged `pingsPerRegion` times.
    virtual void pingBestRegion(unsigned int pingsPerRegion);

    // A join (226) with exactly these parameters.
    bool joinRoomVort(const Photon::Parameters& parameters);

    // Starts a run of 5 pings per region when a region is known and no run
    // is in progress.
    bool retryPingAll();
    // The average of the region's last run, 9999 when it has none.
    int getPingToRegionQUILLMOOR(Common::JString region) const;
    // 0 never pinged, 1 a run in progress, 2 complete but fluctuating, 3 complete.
    int getPingState() const;
    const Common::JString& getRegionWithBestPing() const { return mRegionWithBestPing; }
    bool getIsPingRunInProgress() const { return mPingRunInProgress; }

    // The peer's statistics and settings.
    int getServerTimeOffset() const { return mPeer->getServerTimeOffset(); }
    int getServerTime() const { return mPeer->getServerTime(); }
    int getBytesOut() const { return mPeer->getBytesOut(); }
    int getBytesIn() const { return mPeer->getBytesIn(); }
    int getByteCountCurrentDispatch() const { return mPeer->getByteCountCurrentDispatch(); }
    int getByteCountLastOperation() const { return mPeer->getByteCountLastOperation(); }
    int getSentCountAllowance() const { return mPeer->getSentCountAllowance(); }
    void setSentCountAllowance(int value) { mPeer->setSentCountAllowance(value); }
    int getTimePingInterval() const { return mPeer->getTimePingInterval(); }
    void setTimePingInterval(int value) { mPeer->setTimePingInterval(value); }
    int getRoundTripTime() const { return mPeer->getRoundTripTime(); }
    int getRoundTripTimeVariance() const { return mPeer->getRoundTripTimeVariance(); }
    int getTimestampOfLastSocketReceive() const { return mPeer->getTimestampOfLastSocketReceive(); }
    int getDebugOutputLevel() const { return mLogger.getDebugOutputLevel(); }
    // The logger's level and, when the logger takes it, the peer's.
    bool setDebugOutputLevel(int debugLevel);
    int getIncomingReliableCommandsCount() const { return mPeer->getIncomingReliableCommandsCount(); }
    short getPeerId() const { return mPeer->getPeerId(); }
    int getDisconnectTimeout() const { return mPeer->getDisconnectTimeout(); }
    void setDisconnectTimeout(int value) { mPeer->setDisconnectTimeout(value); }
    int getQueuedIncomingCommands() const { return mPeer->getQueuedIncomingCommands(); }
    int getQueuedOutgoingCommands() const { return mPeer->getQueuedOutgoingCommands(); }
    bool getIsEncryptionAvailable() const { return mPeer->getIsEncryptionAvailable(); }
    int getResentReliableCommands() const { return mPeer->getResentReliableCommands(); }
    int getLimitOfUnreliableCommands() const { return mPeer->getLimitOfUnreliableCommands(); }
    void setLimitOfUnreliableCommands(int value) { mPeer->setLimitOfUnreliableCommands(value); }
    bool getCRCEnabled() const { return mPeer->getCRCEnabled(); }
    void setCRCEnabled(bool enabled) { mPeer->setCRCEnabled(enabled); }
    bool getTrafficStatsEnabled() const { return mPeer->getTrafficStatsEnabled(); }
    void setTrafficStatsEnabled(bool enabled) { mPeer->setTrafficStatsEnabled(enabled); }
    int getTrafficStatsElapsedMs() const { return mPeer->getTrafficStatsElapsedMs(); }
    const Photon::TrafficStats& getTrafficStatsIncoming() const { return mPeer->getTrafficStatsIncoming(); }
    const Photon::TrafficStats& getTrafficStatsOutgoing() const { return mPeer->getTrafficStatsOutgoing(); }
    const Photon::TrafficStatsGameLevel& getTrafficStatsGameLevel() const { return mPeer->getTrafficStatsGameLevel(); }
    int getQuickResendAttempts() const { return mPeer->getQuickResendAttempts(); }
    void setQuickResendAttempts(int value) { mPeer->setQuickResendAttempts(value); }
    static short getPeerCount() { return Photon::PhotonPeer::getPeerCount(); }
    Peer* getPeerDEBUG() const { return mPeer.get(); }

    virtual int getState() const { return mState; }
    virtual bool getIsInGameRoom() const { return mState == PeerStates::Joined; }
    bool getIsInLobby() const { return mState == PeerStates::JoinedLobby; }
    bool getIsInRoom() const { return getIsInGameRoom() || getIsInLobby(); }
    bool getIsOnGameServer() const {
        return mState >= PeerStates::ConnectingToGameserver && mState <= PeerStates::DisconnectingFromGameserver;
    }
    virtual int getDisconnectedCause() const { return mDisconnectedCause; }
    Common::JString getConnectedRegion() const { return mSelectedRegion; }
    const Common::JString& getMasterserverAddress() const { return mMasterserver; }
    const Common::JString& getUserID() const { return mAuthenticationValues.getUserID(); }
    const Common::JVector<Common::JString>& getAvailableRegions() const { return mAvailableRegions; }
    const Common::JVector<Common::JString>& getAvailableRegionServers() const { return mAvailableRegionServers; }

    int getCountPlayersIngame() const { return mPeerCount; }
    int getCountGamesRunning() const { return mRoomCount; }
    int getCountPlayersOnline() const { return mPeerCount + mMasterPeerCount; }

    bool getAutoJoinLobby() const { return mAutoJoinLobby; }
    void setAutoJoinLobby(bool autoJoinLobby) { mAutoJoinLobby = autoJoinLobby; }
    // The lobby every client joins on arriving at a master server.
    static void setDefaultLobbyName(const Common::JString& name);
    static const Common::JString& getDefaultLobbyName();

    MutablePlayer& getLocalPlayer();
    MutableRoom& getCurrentlyJoinedRoom();
    // The lobby's rooms; the pointers stay valid until the next
    // `onRoomListUpdate`.
    const Common::JVector<Room*>& getRoomList() const { return mRoomList; }
    const Common::JVector<Common::JString>& getRoomNameList() const { return mRoomNameList; }
    const Common::JVector<FriendInfo>& getFriendList() const { return mFriendList; }
    // Seconds since the last friend answer; 0 while a request is pending or
    // before the first answer.
    int getFriendListAge() const;

private:
    friend class MutableRoom;
    friend class MutablePlayer;

    // connection flow
    bool authenticate();
    void onConnectToMasterFinished(bool comingBack);
    void handleConnectionFlowError(int errorCode, const Common::JString& errorString);
    void handleAuthenticationResponse(const Photon::OperationResponse& response);
    void handleRegionListResponse(const Photon::OperationResponse& response);
    void afterRegionsKnown();
    void arriveAfterAuthentication();
    void onConnectionError(int statusCode);
    // Connects the peer for a hop; on refusal the client is disconnected.
    void hopTo(const Common::JString& address, int nextState);
    void repeatRoomRequestOnGameServer();
    // The address with the protocol's port appended when it names none.
    Common::JString withPort(const Common::JString& address, nByte serverType) const;

    // responses and events
    void handleRoomResponseOnMaster(const Photon::OperationResponse& response);
    void handleRoomResponseOnGameServer(const Photon::OperationResponse& response);
    void handleLeaveRoomResponse(const Photon::OperationResponse& response);
    void handleFindFriendsResponse(const Photon::OperationResponse& response);
    void handleLobbyStatsResponse(const Photon::OperationResponse& response);
    void handleWebRpcResponse(const Photon::OperationResponse& response);
    void handleJoinEvent(const Photon::EventData& event);
    void handleLeaveEvent(const Photon::EventData& event);
    void handlePropertiesChangedEvent(const Photon::EventData& event);
    void handleRoomListEvent(const Photon::EventData& event);
    void handleRoomListUpdateEvent(const Photon::EventData& event);
    void handleAppStatsEvent(const Photon::EventData& event);
    void handleLobbyStatsEvent(const Photon::EventData& event);
    void enterRoom(const Photon::OperationResponse& response);
    void readoutProperties(Common::Hashtable& roomProperties, Common::Hashtable& playerProperties, bool multiplePlayers,
                           int targetPlayerNr);
    // Calls the room callback of the last join type.
    void reportRoomResult(nByte joinType, int localPlayerNr, const Common::Hashtable& roomProperties,
                          const Common::Hashtable& playerProperties, int errorCode, const Common::JString& errorString);
    void clearRoomList();

    // records
    void replaceCurrentRoom(MutableRoom* room);
    void replaceLocalPlayer(int number);
    MutableRoom* newMutableRoom(const Common::JString& name, const Common::Hashtable& properties,
                                const Common::JVector<Common::JString>& propsListedInLobby, int playerTtl,
                                int emptyRoomTtl);
    Common::Hashtable roomPropertiesFromOptions(const RoomOptions& options) const;
    bool refusedInGameRoom() const;
    RoomOptions optionsForServer(const RoomOptions& options) const;
    Common::Hashtable localPropertiesForServer();
    void recordRoomBeingCreated(const Common::JString& gameID, const RoomOptions& options);
    void putPlayerName(Photon::Parameters& parameters, bool alsoUnderKey50) const;
    bool sendEnterRoomRequest(nByte operationCode, const Photon::Parameters& parameters);

    // pings
    void finishPingRun();
    void checkPingRunTimeout();
    void abandonPingRun();

    std::unique_ptr<Peer> mPeer;
    Listener& mListener;
    Common::Logger mLogger;
    int mState = PeerStates::Uninitialized;
    Common::JString mAppVersion;
    Common::JString mAppID;
    Common::JString mAppIDPeerInit;  // without dashes
    nByte mConnectionProtocol;
    bool mAutoLobbyStats;
    nByte mRegionSelectionMode;
    Common::JVector<Common::JString> mAvailableRegions;
    Common::JVector<Common::JString> mAvailableRegionServers;
    Common::JString mSelectedRegion;
    Common::JString mMasterserver;
    Common::JString mGameserver;
    Common::JString mRoomName;
    AuthenticationValues mAuthenticationValues;
    nByte mLastJoinType = JoinType::NONE;
    nByte mLastLobbyJoinType = LobbyJoinPurpose::CALLER;
    int mLastJoinPlayerNumber = 0;
    int mLastCacheSliceIndex = 0;
    int mCachedErrorCodeFromGameServer = ErrorCode::OK;
    Common::JString mCachedErrorStringFromGameServer;
    int mDisconnectedCause = DisconnectCause::NONE;
    int mPeerCount = 0;
    int mRoomCount = 0;
    int mMasterPeerCount = 0;
    bool mAutoJoinLobby = true;
    MutablePlayer* mLocalPlayer = nullptr;
    MutableRoom* mCurrentlyJoinedRoom = nullptr;
    Common::JVector<Room*> mRoomList;
    Common::JVector<Common::JString> mRoomNameList;
    Common::JVector<FriendInfo> mFriendList;
    Common::JVector<Common::JString> mLastFindFriendsRequest;
    bool mIsFetchingFriendList = false;
    int64_t mFriendListTimestamp = 0;
    Common::JVector<LobbyStatsRequest> mLobbyStatsRequestList;

    unsigned int mPingsPerRegion = 0;
    bool mPingRunInProgress = false;
    double mPingRunDeadline = 0;
    bool mAuthenticateAfterPingRun = false;
    std::vector<std::vector<unsigned int>> mPingSamples;
    std::vector<int> mPingAverages;
    Common::JString mRegionWithBestPing;
};

}  // namespace LoadBalancing
}  // namespace ExitGames
