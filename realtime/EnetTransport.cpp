/*
 * Carries a peer's frames over ENet and measures servers with ping datagrams on a separate plain
 * UDP socket. Connecting makes an ENet host and hands it to a connection object, which owns it and
 * turns ENet's events into transport events when polled. Sending only queues a packet inside ENet;
 * it leaves at the next flush or poll, so the connection needs regular polling to make progress.
 * Pings wait in a table under their sequence number until a poll matches an answer or times them
 * out.
 */
#include "realtime/EnetTransport.h"

#include <cstring>
#include <deque>
#include <map>

#include "engine/Log.h"
#include "realtime/Codec.h"
#include "realtime/EnetSupport.h"
#include "realtime/PhotonPeer.h"

namespace realtime {

namespace {

constexpr size_t kChannels = ExitGames::Photon::PhotonPeer::kChannelCount;
// How long a disconnect may wait for the server's answer.
constexpr uint32_t kDisconnectWaitMs = 2000;

class EnetConnection : public Connection {
public:
    EnetConnection(ENetHost* host, ENetPeer* peer) : mHost(host), mPeer(peer) {}
    // A connected server is told without waiting for its answer; in the other states the host is
    // simply dropped. Destroying the host frees its peer too, so mPeer needs no release of its
    // own.
    ~EnetConnection() override {
        if (mPeer && mState == State::Connected) {
            enet_peer_disconnect_now(mPeer, 0);
            enet_host_flush(mHost);
        }
        enet_host_destroy(mHost);
    }

    bool send(const std::vector<uint8_t>& frame, bool reliable, uint8_t channel) override {
        if (mState != State::Connected || channel >= kChannels) return false;
        ENetPacket* packet = enet_packet_create(frame.data(), frame.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        if (!packet) return false;
        // ENet takes the packet over only when the send succeeds, so after a failure it still has
        // to be destroyed here.
        if (enet_peer_send(mPeer, channel, packet) < 0) {
            enet_packet_destroy(packet);
            return false;
        }
        mUnflushed = true;
        return true;
    }

    void flush() override {
        if (mUnflushed) enet_host_flush(mHost);
        mUnflushed = false;
    }

    void poll(std::vector<TransportEvent>& events) override {
        // Events made outside poll come first, and before the Closed test: an attempt given up by
        // disconnect is already Closed when its event is handed out.
        for (TransportEvent& e : mPending) events.push_back(std::move(e));
        mPending.clear();
        if (mState == State::Closed) return;
        ENetEvent event;
        int result;
        // The zero timeout keeps this from blocking, and the state test ends the loop after a
        // disconnect, so no ENet event is reported behind it.
        while (mState != State::Closed && (result = enet_host_service(mHost, &event, 0)) > 0) {
            switch (event.type) {
                case ENET_EVENT_TYPE_CONNECT:
                    mState = State::Connected;
                    events.push_back(make(TransportEvent::Kind::Connected));
                    break;
                case ENET_EVENT_TYPE_DISCONNECT: {
                    TransportEvent e;
                    // ENet has one disconnect event for every ending, so the state tells them
                    // apart. Once connected, nonzero data is the server's reason; a time-out
                    // carries 0, and so a server closing with reason 0 is also reported as
                    // TimedOut.
                    if (mState == State::Connecting) {
                        e.kind = TransportEvent::Kind::ConnectFailed;
                    } else if (mState == State::Disconnecting) {
                        e.kind = TransportEvent::Kind::Disconnected;
                    } else if (event.data != 0) {
                        e.kind = TransportEvent::Kind::DisconnectedByServer;
                        e.reason = static_cast<int>(event.data);
                    } else {
                        e.kind = TransportEvent::Kind::TimedOut;
                    }
                    mState = State::Closed;
                    mPeer = nullptr;
                    events.push_back(std::move(e));
                    break;
                }
                case ENET_EVENT_TYPE_RECEIVE: {
                    TransportEvent e = make(TransportEvent::Kind::Frame);
                    // The bytes are copied because the packet now belongs to this code and is
                    // destroyed on the next line.
                    e.frame.assign(event.packet->data, event.packet->data + event.packet->dataLength);
                    enet_packet_destroy(event.packet);
                    events.push_back(std::move(e));
                    break;
                }
                default:
                    break;
            }
        }
        // The answer may never come, so the wait is bounded and then ends as if it had. The
        // unsigned difference holds across a clock wrap: started at 4294967196 and now 1901 give
        // 2001, which is past the limit.
        if (mState == State::Disconnecting && enet::nowMs() - mDisconnectStarted > kDisconnectWaitMs) {
            enet_peer_reset(mPeer);
            mPeer = nullptr;
            mState = State::Closed;
            events.push_back(make(TransportEvent::Kind::Disconnected));
        }
    }

    void disconnect() override {
        if (mState == State::Connecting) {
            // A reset sends nothing and raises no ENet event, so the Disconnected event is queued
            // by hand for the next poll.
            enet_peer_reset(mPeer);
            mPeer = nullptr;
            mState = State::Closed;
            mPending.push_back(make(TransportEvent::Kind::Disconnected));
        } else if (mState == State::Connected) {
            // This only starts the goodbye: the connection must still be polled until the answer
            // or the wait limit closes it.
            enet_peer_disconnect(mPeer, 0);
            mState = State::Disconnecting;
            mDisconnectStarted = enet::nowMs();
            mUnflushed = true;
        }
    }

    int roundTripTime() const override {
        return mPeer && mState == State::Connected ? static_cast<int>(mPeer->roundTripTime) : -1;
    }
    int roundTripTimeVariance() const override {
        return mPeer && mState == State::Connected ? static_cast<int>(mPeer->roundTripTimeVariance) : -1;
    }
    void setDisconnectTimeout(int ms) override {
        // With minimum and maximum equal, ENet gives up on a reliable command unacknowledged for
        // about this long, however many resends were made. A zero argument selects ENet's own
        // default, for the resend limit as for `ms`.
        if (mPeer) enet_peer_timeout(mPeer, 0, static_cast<enet_uint32>(ms), static_cast<enet_uint32>(ms));
    }

private:
    // Closed is final; connecting again takes a new object.
    enum class State { Connecting, Connected, Disconnecting, Closed };
    static TransportEvent make(TransportEvent::Kind kind) {
        TransportEvent e;
        e.kind = kind;
        return e;
    }

    ENetHost* mHost;
    ENetPeer* mPeer;
    State mState = State::Connecting;
    bool mUnflushed = false;
    uint32_t mDisconnectStarted = 0;
    std::vector<TransportEvent> mPending;
};

class EnetPeerTransport : public PeerTransport {
public:
    ~EnetPeerTransport() override {
        if (mPingSocket != ENET_SOCKET_NULL) enet_socket_destroy(mPingSocket);
    }

    std::unique_ptr<Connection> connect(const std::string& address) override {
        ENetAddress target;
        if (!enet::initialise() || !enet::parseAddress(address, target)) return nullptr;
        // No local address and room for one peer make this a client host; the two zeros leave the
        // bandwidth unlimited.
        ENetHost* host = enet_host_create(nullptr, 1, kChannels, 0, 0);
        if (!host) {
            engine::log("realtime: cannot make a UDP socket for %s", address.c_str());
            return nullptr;
        }
        host->maximumPacketSize = codec::kMaxFrameBytes;
        ENetPeer* peer = enet_host_connect(host, &target, kChannels, 0);
        if (!peer) {
            enet_host_destroy(host);
            return nullptr;
        }
        // Sends the connect request now rather than at the first poll, which later reports how it
        // ended.
        enet_host_flush(host);
        return std::make_unique<EnetConnection>(host, peer);
    }

    void ping(const std::string& address, unsigned int attempts) override {
        ENetAddress target;
        bool usable = enet::initialise() && enet::parseAddress(address, target) && openPingSocket();
        uint32_t now = enet::nowMs();
        for (unsigned int i = 0; i < attempts; ++i) {
            uint32_t seq = mNextPing++;
            // Entered before sending, so that each attempt gets one reply from poll, be it a time
            // or a loss.
            mPings[seq] = Pending{address, now};
            if (!usable) continue;  // reported as lost after the timeout
            uint8_t datagram[enet::kPingSize];
            std::memcpy(datagram, enet::kPingMagic, 4);
            // Highest byte first: sequence 258 is written as 0, 0, 1, 2. The clock bytes are not
            // read back; the round trip comes from the table's `sent`.
            for (int k = 0; k < 4; ++k) datagram[4 + k] = static_cast<uint8_t>(seq >> (24 - 8 * k));
            for (int k = 0; k < 4; ++k) datagram[8 + k] = static_cast<uint8_t>(now >> (24 - 8 * k));
            ENetBuffer buffer;
            buffer.data = datagram;
            buffer.dataLength = sizeof datagram;
            enet_socket_send(mPingSocket, &target, &buffer, 1);
        }
    }

    void poll(std::vector<PingReply>& replies) override {
        if (mPings.empty()) return;
        uint32_t now = enet::nowMs();
        if (mPingSocket != ENET_SOCKET_NULL) {
            for (;;) {
                // Room beyond the 12 bytes lets a somewhat longer datagram show its real length
                // and be skipped.
                uint8_t datagram[64];
                ENetBuffer buffer;
                buffer.data = datagram;
                buffer.dataLength = sizeof datagram;
                ENetAddress from;
                int n = enet_socket_receive(mPingSocket, &from, &buffer, 1);
                if (n <= 0) break;
                if (n != static_cast<int>(enet::kPingSize) || std::memcmp(datagram, enet::kPongMagic, 4) != 0) continue;
                uint32_t seq = 0;
                for (int k = 0; k < 4; ++k) seq = seq << 8 | datagram[4 + k];
                auto it = mPings.find(seq);
                // An answer that arrives twice or after its time-out finds no entry and is
                // dropped.
                if (it == mPings.end()) continue;
                replies.push_back({it->second.address, now - it->second.sent});
                mPings.erase(it);
            }
        }
        // Runs after the socket is drained, so an answer already waiting there still counts when
        // the poll itself comes late.
        for (auto it = mPings.begin(); it != mPings.end();) {
            if (now - it->second.sent >= kPingTimeoutMs) {
                replies.push_back({it->second.address, kLostPingMs});
                it = mPings.erase(it);
            } else {
                ++it;
            }
        }
    }

    uint32_t localTime() const override { return enet::nowMs(); }
    const char* name() const override { return "udp"; }

private:
    struct Pending {
        std::string address;
        uint32_t sent;
    };

    bool openPingSocket() {
        if (mPingSocket != ENET_SOCKET_NULL) return true;
        mPingSocket = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
        if (mPingSocket == ENET_SOCKET_NULL) return false;
        // Without this the receive loop in poll would block as soon as the socket is empty.
        enet_socket_set_option(mPingSocket, ENET_SOCKOPT_NONBLOCK, 1);
        return true;
    }

    ENetSocket mPingSocket = ENET_SOCKET_NULL;
    uint32_t mNextPing = 1;
    std::map<uint32_t, Pending> mPings;
};

}  // namespace

std::unique_ptr<PeerTransport> createEnetPeerTransport() { return std::make_unique<EnetPeerTransport>(); }

}  // namespace realtime
