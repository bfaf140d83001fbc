/*
 * Runs one peer's connection: it sends encoded requests through a transport, decodes what comes
 * back and reports the results to a listener. Network input never calls the listener's result
 * callbacks directly. serviceBasic() polls the transport and fills mIncoming, and
 * dispatchIncomingCommands() later hands the items over one at a time, so the owner has to keep
 * calling service() or both of those. mState gates the work: connect() starts it, the transport's
 * Connected event moves it on, and the first accepted clock answer makes it CONNECTED. Only then
 * are operations accepted and responses or events queued.
 */
#include "realtime/PhotonPeer.h"

#include <algorithm>
#include <string>

#include "realtime/Codec.h"
#include "realtime/Transport.h"

namespace ExitGames {
namespace Photon {

using Common::formatJString;
using Common::JString;
using realtime::TransportEvent;
namespace codec = realtime::codec;

namespace {
short gPeerCount = 0;
// Shared by all peers and raised before use, so the first successful connect() in the process gets
// 1. A peer that reconnects gets a new number.
short gNextPeerId = 0;
constexpr size_t kIncomingWarningStep = 1000;
// Upper bound for one service() call. A callback can itself add items, for instance through a
// failed send, and without the bound such a loop might not end.
constexpr int kMaxDispatchPerService = 100000;
}  // namespace

JString TrafficStats::toString() const {
    return formatJString(L"reliable %d, unreliable %d, bytes %d, packets %d", reliableCommandCount,
                         unreliableCommandCount, totalCommandBytes, totalPacketCount);
}

JString TrafficStatsGameLevel::toString() const {
    return formatJString(L"operations %d (%d bytes), results %d (%d bytes), events %d (%d bytes), dispatch calls %d",
                         operationCount, operationByteCount, resultCount, resultByteCount, eventCount, eventByteCount,
                         dispatchCalls);
}

PhotonPeer::PhotonPeer(PhotonListener& listener, nByte connectionProtocol)
    : mListener(listener),
      mConnectionProtocol(connectionProtocol),
      mTransport(realtime::createPeerTransport(realtime::transportKindFromSettings(), *this)) {
    ++gPeerCount;
}

PhotonPeer::~PhotonPeer() {
    // The connection was made by the transport, so it goes first.
    mConnection.reset();
    mTransport.reset();
    --gPeerCount;
}

short PhotonPeer::getPeerCount() { return gPeerCount; }

const char* PhotonPeer::getTransportName() const { return mTransport ? mTransport->name() : ""; }

uint32_t PhotonPeer::localTime() const { return mTransport ? mTransport->localTime() : 0; }

void PhotonPeer::debug(int level, const JString& text) {
    // OFF is excluded on both sides: a message of level OFF is not passed on, and a peer set to
    // OFF passes on nothing.
    if (level > Common::DebugLevel::OFF && level <= mDebugLevel) mListener.debugReturn(level, text);
}

bool PhotonPeer::setDebugOutputLevel(int level) {
    // A level out of range is refused and the old one stays in force.
    if (level < Common::DebugLevel::OFF || level > Common::DebugLevel::ALL) return false;
    mDebugLevel = level;
    return true;
}

// True means only that the attempt has begun. The outcome arrives later through onStatusChanged(),
// so the caller has to keep servicing the peer.
bool PhotonPeer::connect(const JString& ipAddr, const JString& appID) {
    if (mState != PeerState::DISCONNECTED) {
        debug(Common::DebugLevel::ERRORS, L"PhotonPeer::connect() called while the peer is not disconnected");
        return false;
    }
    if (!mTransport) return false;
    // Held in a local until it is known to exist, so an unusable address leaves the peer
    // DISCONNECTED and free to try again.
    std::unique_ptr<realtime::Connection> connection = mTransport->connect(ipAddr.UTF8Representation());
    if (!connection) {
        debug(Common::DebugLevel::ERRORS, L"PhotonPeer::connect() cannot use the address " + ipAddr);
        return false;
    }
    mConnection = std::move(connection);
    // A timeout set before connecting was only stored; here it reaches the new connection.
    mConnection->setDisconnectTimeout(mDisconnectTimeout);
    mState = PeerState::CONNECTING;
    mPeerId = ++gNextPeerId;
    mEncryptionEstablished = false;
    mEncryptionRequested = false;
    // Makes the first sample on this connection replace the old round trip time instead of being
    // averaged into it.
    mRoundTripMeasured = false;
    return true;
}

bool PhotonPeer::connect(const JString& ipAddr, const JString& appID, const Common::Object&) { return connect(ipAddr, appID); }

// Starts the closing and returns. The connection object stays until the transport reports the end,
// and the DISCONNECT status is queued then, so servicing must go on after this call.
void PhotonPeer::disconnect() {
    if (mState == PeerState::DISCONNECTED || mState == PeerState::DISCONNECTING || !mConnection) return;
    mState = PeerState::DISCONNECTING;
    // What arrived but was not dispatched yet belongs to the closed connection.
    std::deque<Incoming> kept;
    // Statuses and ping results are kept, in their order; responses and events are discarded.
    for (Incoming& item : mIncoming)
        if (std::holds_alternative<int>(item) || std::holds_alternative<Ping>(item)) kept.push_back(std::move(item));
    mIncoming.swap(kept);
    mConnection->disconnect();
    mConnection->flush();
}

// With dispatch false the items stay queued until dispatchIncomingCommands() is called.
void PhotonPeer::service(bool dispatch) {
    serviceBasic();
    if (!dispatch) return;
    for (int i = 0; i < kMaxDispatchPerService && dispatchIncomingCommands(); ++i) {
    }
}

void PhotonPeer::serviceBasic() {
    sendOutgoingCommands();
    // A few rounds, so that an exchange the transport completes at once
    // (the in-process network without delay) is seen within one call.
    for (int round = 0; round < 4; ++round) {
        bool moved = false;
        std::vector<realtime::PingReply> pings;
        if (mTransport) mTransport->poll(pings);
        for (auto& ping : pings) {
            enqueue(Ping{JString(ping.address), ping.ms});
            moved = true;
        }
        if (mConnection) {
            std::vector<TransportEvent> events;
            mConnection->poll(events);
            for (TransportEvent& event : events) {
                // An earlier event in this list may have dropped the connection; the rest belonged
                // to it and must not touch the new state.
                if (!mConnection) break;
                handleTransportEvent(event);
                moved = true;
            }
        }
        // Unsigned subtraction stays right when the clock wraps: from 4294967290 to 10 gives 16
        // ms.
        if (mState == PeerState::CONNECTED && localTime() - mLastTimeRequest >= static_cast<uint32_t>(mTimePingInterval))
            sendTimeRequest();
        // Flushes what this round produced, such as a clock request, so the next round can already
        // find the answer.
        sendOutgoingCommands();
        if (!moved) break;
    }
}

// Leaves mIncoming alone, so items received before the end are still dispatched, ahead of the
// closing status. The state is DISCONNECTED before that status reaches the listener, which may
// therefore call connect() from the callback.
void PhotonPeer::dropConnection() {
    mConnection.reset();
    mState = PeerState::DISCONNECTED;
    mEncryptionEstablished = false;
}

void PhotonPeer::handleTransportEvent(TransportEvent& event) {
    using Kind = TransportEvent::Kind;
    // Read before the switch, because dropConnection() overwrites mState. Once disconnect() was
    // called, each way the connection can end is reported as plain DISCONNECT, not as an error.
    bool leaving = mState == PeerState::DISCONNECTING;
    switch (event.kind) {
        case Kind::Connected:
            // The link is up, but CONNECT is not reported yet; the clock request sent here has to
            // be answered first. A peer already leaving ignores the event.
            if (mState == PeerState::CONNECTING) {
                mState = PeerState::INITIALIZING_APPLICATION;
                sendTimeRequest();
            }
            break;
        case Kind::ConnectFailed:
            dropConnection();
            enqueue(leaving ? StatusCode::DISCONNECT : StatusCode::EXCEPTION_ON_CONNECT);
            break;
        case Kind::Disconnected:
            dropConnection();
            enqueue(StatusCode::DISCONNECT);
            break;
        case Kind::DisconnectedByServer: {
            dropConnection();
            // Still valid after dropConnection(), since the event lives in the caller's vector and
            // not in the connection. A reason other than the three known ones is reported as the
            // general DISCONNECT_BY_SERVER.
            int status = event.reason;
            if (status != StatusCode::DISCONNECT_BY_SERVER && status != StatusCode::DISCONNECT_BY_SERVER_USER_LIMIT &&
                status != StatusCode::DISCONNECT_BY_SERVER_LOGIC)
                status = StatusCode::DISCONNECT_BY_SERVER;
            enqueue(leaving ? StatusCode::DISCONNECT : status);
            break;
        }
        case Kind::TimedOut:
            dropConnection();
            enqueue(leaving ? StatusCode::DISCONNECT : StatusCode::TIMEOUT_DISCONNECT);
            break;
        case Kind::Frame:
            handleFrame(event.frame);
            break;
    }
}

void PhotonPeer::handleFrame(const std::vector<uint8_t>& bytes) {
    // Counted before decoding, so malformed messages are part of the byte totals too.
    mBytesIn += static_cast<int>(bytes.size());
    mByteCountCurrentDispatch = static_cast<int>(bytes.size());
    mLastReceive = static_cast<int>(localTime());
    if (mTrafficStatsEnabled) {
        ++mTrafficIn.totalPacketCount;
        ++mTrafficIn.reliableCommandCount;
        mTrafficIn.totalCommandBytes += static_cast<int>(bytes.size());
    }
    codec::Frame frame;
    std::string error;
    // A message that cannot be decoded costs only itself; the connection stays open.
    if (!codec::decodeFrame(bytes.data(), bytes.size(), frame, &error)) {
        debug(Common::DebugLevel::ERRORS, formatJString(L"PhotonPeer: dropped a malformed message of %d bytes: %s",
                                                        static_cast<int>(bytes.size()), error.c_str()));
        return;
    }
    switch (frame.kind) {
        case codec::FrameKind::Response:
            // CONNECT is queued at the moment the state becomes CONNECTED, so no response or event
            // can stand ahead of it. Frames arriving after disconnect() are dropped here.
            if (mState == PeerState::CONNECTED) {
                // Bytes are added on arrival but resultCount on dispatch, so the two differ while
                // responses wait in the queue. Events work the same way.
                mTrafficGame.resultByteCount += static_cast<int>(bytes.size());
                enqueue(frame.toResponse());
            }
            break;
        case codec::FrameKind::Event:
            if (mState == PeerState::CONNECTED) {
                mTrafficGame.eventByteCount += static_cast<int>(bytes.size());
                enqueue(frame.toEvent());
            }
            break;
        case codec::FrameKind::TimeResponse: {
            // The server's answer carries back the local time we sent, which identifies the
            // request.
            auto asked = std::find(mPendingTimeRequests.begin(), mPendingTimeRequests.end(), frame.clientTime);
            if (asked == mPendingTimeRequests.end()) {
                debug(Common::DebugLevel::WARNINGS, L"PhotonPeer: dropped a clock answer to no request of ours");
                break;
            }
            // Older requests are forgotten along with the answered one: with 100, 200 and 300
            // pending, an answer to 200 leaves 300, and a late answer to 100 is then dropped.
            mPendingTimeRequests.erase(mPendingTimeRequests.begin(), asked + 1);
            uint32_t now = localTime();
            uint32_t sample = now - frame.clientTime;
            int rtt = static_cast<int>(sample);
            bool first = !mRoundTripMeasured;
            // The first sample is taken whole, later ones move the averages by a quarter of the
            // difference. A first 80 gives 80 with variance 40; a following 100 gives 85 and 35.
            // Integer division drops the remainder, so a difference below 4 ms changes nothing.
            if (first) {
                mRoundTripTime = rtt;
                mRoundTripTimeVariance = rtt / 2;
                mRoundTripMeasured = true;
            } else {
                int diff = rtt - mRoundTripTime;
                mRoundTripTime += diff / 4;
                mRoundTripTimeVariance += ((diff < 0 ? -diff : diff) - mRoundTripTimeVariance) / 4;
            }
            // A sample that took much longer than usual says little about the offset.
            if (first || !mServerTimeKnown || rtt <= mRoundTripTime + mRoundTripTimeVariance + 1) {
                // Assumes the answer took half the round trip to arrive. Server time 5000, rtt 80
                // and local time 1080 give 3960, so getServerTime() reads 5040 at that moment. The
                // 64-bit sum cannot overflow before it is cut to 32 bits.
                int64_t offset = static_cast<int64_t>(frame.serverTime) + rtt / 2 - static_cast<int64_t>(now);
                mServerTimeOffset = static_cast<int>(static_cast<int32_t>(static_cast<uint32_t>(offset)));
                mServerTimeKnown = true;
            }
            // By the time the listener hears CONNECT, the round trip time and the server time
            // offset have been measured.
            if (mState == PeerState::INITIALIZING_APPLICATION) {
                mState = PeerState::CONNECTED;
                enqueue(StatusCode::CONNECT);
            }
            break;
        }
        case codec::FrameKind::EncryptionResponse:
            // Clearing the flag makes one request accept one answer; a repeated or unasked one
            // changes nothing.
            if (!mEncryptionRequested) break;
            mEncryptionRequested = false;
            mEncryptionEstablished = frame.established;
            enqueue(frame.established ? StatusCode::ENCRYPTION_ESTABLISHED : StatusCode::ENCRYPTION_FAILED_TO_ESTABLISH);
            break;
        default:
            debug(Common::DebugLevel::WARNINGS, L"PhotonPeer: dropped a message a server does not send");
            break;
    }
}

void PhotonPeer::enqueue(Incoming item) {
    mIncoming.push_back(std::move(item));
    // One warning each time the queue grows past another thousand items.
    if (mIncoming.size() >= (static_cast<size_t>(mIncomingWarningLevel) + 1) * kIncomingWarningStep) {
        ++mIncomingWarningLevel;
        // Pushed directly, not through enqueue(), so a warning cannot trigger another. It stands
        // at the tail: the listener hears it after the items that caused it.
        mIncoming.push_back(StatusCode::QUEUE_INCOMING_RELIABLE_WARNING);
    }
}

// Delivers at most one item. False means the queue was empty at the call, which is what ends the
// loop in service().
bool PhotonPeer::dispatchIncomingCommands() {
    if (mIncoming.empty()) return false;
    // Taken out of the queue before the callback runs, so the listener may call disconnect() or
    // dispatch again without disturbing the item it is reading.
    Incoming item = std::move(mIncoming.front());
    mIncoming.pop_front();
    ++mTrafficGame.dispatchCalls;
    if (auto* status = std::get_if<int>(&item)) {
        mListener.onStatusChanged(*status);
    } else if (auto* response = std::get_if<OperationResponse>(&item)) {
        ++mTrafficGame.resultCount;
        mListener.onOperationResponse(*response);
    } else if (auto* event = std::get_if<EventData>(&item)) {
        ++mTrafficGame.eventCount;
        mListener.onEvent(*event);
    } else if (auto* ping = std::get_if<Ping>(&item)) {
        mListener.onPingResponse(ping->address, ping->ms);
    }
    // Lowers the level as the queue drains, so that a new rise warns again: at level 1, falling to
    // 999 items brings it back to 0.
    if (mIncoming.size() / kIncomingWarningStep < static_cast<size_t>(mIncomingWarningLevel))
        mIncomingWarningLevel = static_cast<int>(mIncoming.size() / kIncomingWarningStep);
    return true;
}

// True means the connection accepted the message, not that the server received it. A refusal by
// the checks is explained through debug() and leaves the counters as they were.
bool PhotonPeer::opCustom(const OperationRequest& request, bool sendReliable, nByte channelID, bool encrypt) {
    if (mState != PeerState::CONNECTED || !mConnection) {
        debug(Common::DebugLevel::ERRORS,
              formatJString(L"PhotonPeer::opCustom(%d) refused: not connected", static_cast<int>(request.getOperationCode())));
        return false;
    }
    if (encrypt && !mEncryptionEstablished) {
        debug(Common::DebugLevel::ERRORS, formatJString(L"PhotonPeer::opCustom(%d) refused: encryption is not established",
                                                        static_cast<int>(request.getOperationCode())));
        return false;
    }
    // Channels are numbered from 0, so kChannelCount itself is already out of range.
    if (channelID >= kChannelCount) {
        debug(Common::DebugLevel::ERRORS, formatJString(L"PhotonPeer::opCustom(%d) refused: channel %d does not exist",
                                                        static_cast<int>(request.getOperationCode()), channelID));
        return false;
    }
    std::vector<uint8_t> frame = codec::encodeRequest(request);
    if (!mConnection->send(frame, sendReliable, channelID)) {
        // Goes through the queue like other statuses, so the listener is not called from inside
        // opCustom().
        enqueue(StatusCode::SEND_ERROR);
        return false;
    }
    int size = static_cast<int>(frame.size());
    mBytesOut += size;
    mByteCountLastOperation = size;
    // Counts operations alone; clock and encryption requests do not raise it.
    ++mQueuedOutgoing;
    ++mTrafficGame.operationCount;
    mTrafficGame.operationByteCount += size;
    if (mTrafficStatsEnabled) {
        ++(sendReliable ? mTrafficOut.reliableCommandCount : mTrafficOut.unreliableCommandCount);
        mTrafficOut.totalCommandBytes += size;
    }
    return true;
}

// Returns whether an operation was sent since the last call, so a flush carrying only a clock
// request gives false. It also counts one packet per such flush, however many operations went into
// it.
bool PhotonPeer::sendOutgoingCommands() {
    if (!mConnection) return false;
    ++mTrafficGame.sendOutgoingCommandsCalls;
    bool had = mQueuedOutgoing > 0;
    if (had && mTrafficStatsEnabled) ++mTrafficOut.totalPacketCount;
    mConnection->flush();
    mQueuedOutgoing = 0;
    return had;
}

bool PhotonPeer::sendAcksOnly() {
    if (mConnection) mConnection->flush();
    return false;
}

// The result comes later as ENCRYPTION_ESTABLISHED or ENCRYPTION_FAILED_TO_ESTABLISH. Until the
// first of these arrives, opCustom() refuses calls with encrypt set.
bool PhotonPeer::establishEncryption() {
    if (mState != PeerState::CONNECTED || !mConnection) return false;
    mEncryptionRequested = true;
    mConnection->send(codec::encodeEncryptionRequest(), true, 0);
    return true;
}

void PhotonPeer::sendTimeRequest() {
    if (!mConnection) return;
    // Also restarts the ping interval, so a manual fetchServerTimestamp() puts off the next
    // automatic request.
    mLastTimeRequest = localTime();
    mPendingTimeRequests.push_back(mLastTimeRequest);
    // Keeps the list bounded when answers fail to come: the 17th request pushes out the oldest.
    if (mPendingTimeRequests.size() > 16) mPendingTimeRequests.pop_front();
    mConnection->send(codec::encodeTimeRequest(mLastTimeRequest), true, 0);
}

void PhotonPeer::fetchServerTimestamp() {
    if (mState == PeerState::CONNECTED) sendTimeRequest();
}

// mBytesIn and mBytesOut are not part of this and keep running.
void PhotonPeer::resetTrafficStats() {
    mTrafficIn = TrafficStats();
    mTrafficOut = TrafficStats();
    mTrafficGame = TrafficStatsGameLevel();
    mTrafficStatsStart = localTime();
}

void PhotonPeer::resetTrafficStatsMaximumCounters() {
    mTrafficGame.longestEventCallback = 0;
    mTrafficGame.longestOpResponseCallback = 0;
}

void PhotonPeer::setTrafficStatsEnabled(bool enabled) {
    // Only the change from off to on resets, so enabling twice keeps the counts. The game level
    // counters also run while statistics are off, and this reset clears what they gathered.
    if (enabled && !mTrafficStatsEnabled) resetTrafficStats();
    mTrafficStatsEnabled = enabled;
}

int PhotonPeer::getTrafficStatsElapsedMs() const {
    // Reads 0 while statistics are off, even though the counters keep their values.
    return mTrafficStatsEnabled ? static_cast<int>(localTime() - mTrafficStatsStart) : 0;
}

JString PhotonPeer::vitalStatsToString(bool all) const {
    JString out = formatJString(L"rtt %d ms (variance %d), bytes in %d, out %d, queued in %d", getRoundTripTime(),
                                getRoundTripTimeVariance(), mBytesIn, mBytesOut, getQueuedIncomingCommands());
    if (all) {
        out += L"; in: ";
        out += mTrafficIn.toString();
        out += L"; out: ";
        out += mTrafficOut.toString();
        out += L"; game: ";
        out += mTrafficGame.toString();
    }
    return out;
}

// Needs the transport but no connection. Replies are picked up by serviceBasic() and reach
// onPingResponse() on dispatch; zero attempts do nothing.
void PhotonPeer::pingServer(const JString& address, unsigned int pingAttempts) {
    if (mTransport && pingAttempts > 0) mTransport->ping(address.UTF8Representation(), pingAttempts);
}

void PhotonPeer::initUserDataEncryption(const Common::JVector<nByte>&) {
    debug(Common::DebugLevel::WARNINGS, L"PhotonPeer::initUserDataEncryption: the local cloud carries no user data encryption");
}

int PhotonPeer::getServerTime() const {
    // Added unsigned, so a sum past 32 bits wraps: 4294967290 plus an offset of 10 gives 4. The
    // signed result can be negative, so compare two times by their difference.
    uint32_t time = localTime() + static_cast<uint32_t>(mServerTimeOffset);
    return static_cast<int>(static_cast<int32_t>(time));
}

int PhotonPeer::getRoundTripTime() const {
    // A negative value means there is no measurement from the connection, and the average from the
    // clock answers is used. Zero counts as a measurement.
    int own = mConnection ? mConnection->roundTripTime() : -1;
    return own >= 0 ? own : mRoundTripTime;
}

int PhotonPeer::getRoundTripTimeVariance() const {
    int own = mConnection ? mConnection->roundTripTimeVariance() : -1;
    return own >= 0 ? own : mRoundTripTimeVariance;
}

void PhotonPeer::setDisconnectTimeout(int ms) {
    // Zero or less selects 10000 ms. The value is kept for later connections as well as applied to
    // the current one.
    mDisconnectTimeout = ms > 0 ? ms : 10000;
    if (mConnection) mConnection->setDisconnectTimeout(mDisconnectTimeout);
}

}  // namespace Photon
}  // namespace ExitGames
