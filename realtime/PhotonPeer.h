// The realtime network layer: `PhotonPeer`, one connection at a time to a
// name, master or game server, and `PhotonListener`, the receiver of what
// arrives. Requests go out with `opCustom`; responses, events, status changes
// and ping replies are queued as they arrive and handed to the listener only
// inside `service` (or `dispatchIncomingCommands`), on the caller's thread.
//
// The transport under the peer is chosen by the setting
// ARENA_REALTIME_TRANSPORT (see Transport.h); the peer's behaviour is the
// same on both.
//
// A connect reports CONNECT (1024) once the server's clock is known, so
// `getServerTime` is valid from the first callback on; `disconnect` reports
// DISCONNECT (1025) when the connection is closed. Errors of an open
// connection are reported with their own status and leave the peer
// disconnected without a following 1025.
#pragma once

#include <deque>
#include <memory>
#include <variant>

#include "realtime/Base.h"
#include "realtime/Operations.h"

namespace realtime {
class Connection;
class PeerTransport;
struct TransportEvent;
}  // namespace realtime

namespace ExitGames {
namespace Photon {

namespace StatusCode {
enum : int {
    EXCEPTION_ON_CONNECT = 1023,  // nothing answered at the address
    CONNECT = 1024,
    DISCONNECT = 1025,
    EXCEPTION = 1026,  // the transport failed on an open connection
    QUEUE_OUTGOING_RELIABLE_WARNING = 1027,
    QUEUE_OUTGOING_UNRELIABLE_WARNING = 1029,
    SEND_ERROR = 1030,
    QUEUE_OUTGOING_ACKS_WARNING = 1031,
    QUEUE_INCOMING_RELIABLE_WARNING = 1033,
    QUEUE_INCOMING_UNRELIABLE_WARNING = 1035,
    QUEUE_SENT_WARNING = 1037,
    INTERNAL_RECEIVE_EXCEPTION = 1039,
    TIMEOUT_DISCONNECT = 1040,
    DISCONNECT_BY_SERVER = 1041,
    DISCONNECT_BY_SERVER_USER_LIMIT = 1042,
    DISCONNECT_BY_SERVER_LOGIC = 1043,
    ENCRYPTION_ESTABLISHED = 1048,
    ENCRYPTION_FAILED_TO_ESTABLISH = 1049,
};
}

namespace PeerState {
enum : int { DISCONNECTED = 0, CONNECTING = 1, INITIALIZING_APPLICATION = 2, CONNECTED = 3, DISCONNECTING = 4 };
}

namespace ConnectionProtocol {
enum : nByte { UDP = 0, TCP = 1 };
}

class PhotonListener : public Common::BaseListener {
public:
    ~PhotonListener() override = default;
    virtual void onOperationResponse(const OperationResponse& operationResponse) = 0;
    virtual void onStatusChanged(int statusCode) = 0;
    virtual void onEvent(const EventData& eventData) = 0;
    // One reply of `pingServer`: the address pinged and the time in ms.
    virtual void onPingResponse(const Common::JString& address, unsigned int pingResult) {}
};

// Traffic counted since the last reset: commands and bytes in one direction.
struct TrafficStats {
    int reliableCommandCount = 0;
    int unreliableCommandCount = 0;
    int totalCommandBytes = 0;
    int totalPacketCount = 0;
    Common::JString toString() const;
};

// Traffic by kind of message, both directions.
struct TrafficStatsGameLevel {
    int operationByteCount = 0;
    int operationCount = 0;
    int resultByteCount = 0;
    int resultCount = 0;
    int eventByteCount = 0;
    int eventCount = 0;
    int longestOpResponseCallback = 0;
    int longestEventCallback = 0;
    int dispatchCalls = 0;
    int sendOutgoingCommandsCalls = 0;
    Common::JString toString() const;
};

class PhotonPeer {
public:
    PhotonPeer(PhotonListener& listener, nByte connectionProtocol = ConnectionProtocol::UDP);
    virtual ~PhotonPeer();
    PhotonPeer(const PhotonPeer&) = delete;
    PhotonPeer& operator=(const PhotonPeer&) = delete;

    // Connects to "host:port". False, with nothing changed, when the peer is
    // not disconnected or the address cannot be used.
    virtual bool connect(const Common::JString& ipAddr, const Common::JString& appID = Common::JString());
    virtual void disconnect();
    virtual void service(bool dispatchIncomingCommands = true);
    // Sends what is queued and takes in what arrived, dispatching nothing.
    virtual void serviceBasic();
    // Queues one request; false when not connected, when encryption is
    // asked for but not established, or when the channel does not exist.
    virtual bool opCustom(const OperationRequest& operationRequest, bool sendReliable, nByte channelID = 0,
                          bool encrypt = false);
    virtual bool sendOutgoingCommands();
    virtual bool sendAcksOnly();
    // Hands one queued item to the listener; true when one was handed.
    virtual bool dispatchIncomingCommands();
    // Asks the server for an encrypted channel: ENCRYPTION_ESTABLISHED or
    // ENCRYPTION_FAILED_TO_ESTABLISH follows.
    virtual bool establishEncryption();
    virtual void fetchServerTimestamp();
    virtual void resetTrafficStats();
    virtual void resetTrafficStatsMaximumCounters();
    virtual Common::JString vitalStatsToString(bool all) const;
    // Pings "host:port" `pingAttempts` times; every attempt gets one
    // onPingResponse (a lost ping after 2 s, with 10000 ms).
    virtual void pingServer(const Common::JString& address, unsigned int pingAttempts);
    virtual void initUserDataEncryption(const Common::JVector<nByte>& secret);
    virtual bool connect(const Common::JString& ipAddr, const Common::JString& appID, const Common::Object& customData);

    PhotonListener& getListener() const { return mListener; }
    virtual int getPeerState() const { return mState; }
    nByte getConnectionProtocol() const { return mConnectionProtocol; }
    const char* getTransportName() const;

    int getServerTimeOffset() const { return mServerTimeOffset; }
    // The server's clock in ms.
    int getServerTime() const;
    int getBytesOut() const { return mBytesOut; }
    int getBytesIn() const { return mBytesIn; }
    int getByteCountCurrentDispatch() const { return mByteCountCurrentDispatch; }
    int getByteCountLastOperation() const { return mByteCountLastOperation; }
    int getSentCountAllowance() const { return mSentCountAllowance; }
    void setSentCountAllowance(int value) { mSentCountAllowance = value; }
    int getTimePingInterval() const { return mTimePingInterval; }
    void setTimePingInterval(int ms) { mTimePingInterval = ms > 0 ? ms : 1000; }
    int getRoundTripTime() const;
    int getRoundTripTimeVariance() const;
    int getTimestampOfLastSocketReceive() const { return mLastReceive; }
    int getDebugOutputLevel() const { return mDebugLevel; }
    bool setDebugOutputLevel(int level);
    int getIncomingReliableCommandsCount() const { return static_cast<int>(mIncoming.size()); }
    short getPeerId() const { return mPeerId; }
    int getDisconnectTimeout() const { return mDisconnectTimeout; }
    void setDisconnectTimeout(int ms);
    int getQueuedIncomingCommands() const { return static_cast<int>(mIncoming.size()); }
    int getQueuedOutgoingCommands() const { return mQueuedOutgoing; }
    bool getIsEncryptionAvailable() const { return mEncryptionEstablished; }
    int getResentReliableCommands() const { return 0; }
    int getLimitOfUnreliableCommands() const { return mLimitOfUnreliableCommands; }
    void setLimitOfUnreliableCommands(int value) { mLimitOfUnreliableCommands = value; }
    bool getCRCEnabled() const { return mCrcEnabled; }
    void setCRCEnabled(bool enabled) { mCrcEnabled = enabled; }
    bool getTrafficStatsEnabled() const { return mTrafficStatsEnabled; }
    void setTrafficStatsEnabled(bool enabled);
    int getTrafficStatsElapsedMs() const;
    const TrafficStats& getTrafficStatsIncoming() const { return mTrafficIn; }
    const TrafficStats& getTrafficStatsOutgoing() const { return mTrafficOut; }
    const TrafficStatsGameLevel& getTrafficStatsGameLevel() const { return mTrafficGame; }
    int getQuickResendAttempts() const { return mQuickResendAttempts; }
    void setQuickResendAttempts(int value) { mQuickResendAttempts = value; }
    static short getPeerCount();

    // Channels a request may use.
    static constexpr int kChannelCount = 8;

private:
    struct Ping {
        Common::JString address;
        unsigned int ms;
    };
    using Incoming = std::variant<int, OperationResponse, EventData, Ping>;

    void debug(int level, const Common::JString& text);
    void handleTransportEvent(realtime::TransportEvent& event);
    void handleFrame(const std::vector<uint8_t>& bytes);
    void enqueue(Incoming item);
    void sendTimeRequest();
    void dropConnection();
    uint32_t localTime() const;

    PhotonListener& mListener;
    nByte mConnectionProtocol;
    std::unique_ptr<realtime::PeerTransport> mTransport;
    std::unique_ptr<realtime::Connection> mConnection;
    std::deque<Incoming> mIncoming;
    int mState = PeerState::DISCONNECTED;
    short mPeerId = -1;
    int mDebugLevel = Common::DebugLevel::WARNINGS;
    bool mEncryptionEstablished = false;
    bool mEncryptionRequested = false;

    int mServerTimeOffset = 0;
    bool mServerTimeKnown = false;
    int mRoundTripTime = 0;
    int mRoundTripTimeVariance = 0;
    bool mRoundTripMeasured = false;
    uint32_t mLastTimeRequest = 0;
    std::deque<uint32_t> mPendingTimeRequests;
    int mTimePingInterval = 1000;
    int mDisconnectTimeout = 10000;

    int mBytesOut = 0;
    int mBytesIn = 0;
    int mByteCountCurrentDispatch = 0;
    int mByteCountLastOperation = 0;
    int mQueuedOutgoing = 0;
    int mSentCountAllowance = 5;
    int mLimitOfUnreliableCommands = 0;
    int mQuickResendAttempts = 0;
    int mLastReceive = 0;
    bool mCrcEnabled = false;
    bool mTrafficStatsEnabled = false;
    uint32_t mTrafficStatsStart = 0;
    int mIncomingWarningLevel = 0;
    TrafficStats mTrafficIn;
    TrafficStats mTrafficOut;
    TrafficStatsGameLevel mTrafficGame;
};

}  // namespace Photon
}  // namespace ExitGames
