/*
 * Simulates the network between the peers and the embedded cloud with one queue of packets ordered
 * by due time. Both sides hand their traffic to post, which works out loss and delay; pump takes
 * out what is due, and deliver passes it to the cloud or into the link's inbox, which the
 * connection empties when polled. A link ties a connection id to its cloud session, and that tie
 * is always cut before the cloud hears that the session closed. Times wrap at 32 bits, so they are
 * compared by signed difference.
 */
#include "realtime/InProcessNetwork.h"

#include <chrono>

#include "realtime/PhotonPeer.h"

namespace realtime {

namespace {
std::unique_ptr<InProcessNetwork>& instanceSlot() {
    static std::unique_ptr<InProcessNetwork> instance;
    return instance;
}

int64_t monotonicMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Extra wait of a reliable packet whose first sending was lost.
uint32_t resendDelay(int delayMs) { return static_cast<uint32_t>(2 * delayMs + 20); }
}  // namespace

// ---- the connection of one peer ----

class InProcessNetwork::InProcessConnection : public Connection {
public:
    InProcessConnection(InProcessNetwork& network, const ExitGames::Photon::PhotonPeer* owner, const std::string& address)
        : mNetwork(&network) {
        // The network keeps this pointer in the link until detach, so that its destructor can
        // reach the connection.
        mId = network.openConnection(this, owner, address);
    }
    ~InProcessConnection() override {
        if (mNetwork) mNetwork->detach(mId);
    }

    bool send(const std::vector<uint8_t>& frame, bool reliable, uint8_t channel) override {
        // True means the frame was taken, not that it will arrive: loss or a session the server
        // has already closed drops it silently.
        if (!mNetwork || mClosing) return false;
        mNetwork->post(mId, true, PacketKind::Frame, frame, reliable, channel);
        return true;
    }
    void flush() override {}
    void poll(std::vector<TransportEvent>& events) override {
        // The network was replaced, and the old inbox went with it. One TimedOut event tells the
        // peer, which would otherwise wait for ever.
        if (!mNetwork) {
            if (!mLostReported) {
                mLostReported = true;
                TransportEvent event;
                event.kind = TransportEvent::Kind::TimedOut;
                events.push_back(event);
            }
            return;
        }
        auto it = mNetwork->mLinks.find(mId);
        if (it == mNetwork->mLinks.end()) return;
        for (TransportEvent& e : it->second.inbox) events.push_back(std::move(e));
        it->second.inbox.clear();
    }
    void disconnect() override {
        if (!mNetwork || mClosing) return;
        // Sending stops at once, but the link stays until destruction so that the Disconnected
        // answer can still reach the inbox.
        mClosing = true;
        mNetwork->post(mId, true, PacketKind::Disconnect);
    }
    void networkGone() { mNetwork = nullptr; }
    uint32_t id() const { return mId; }

private:
    InProcessNetwork* mNetwork;
    uint32_t mId = 0;
    bool mClosing = false;
    bool mLostReported = false;
};

// ---- the per-peer transport: connections, pings, the peer's clock ----

class InProcessNetwork::InProcessPeerTransport : public PeerTransport {
public:
    explicit InProcessPeerTransport(const ExitGames::Photon::PhotonPeer& owner) : mOwner(owner) {}

    std::unique_ptr<Connection> connect(const std::string& address) override {
        // Only an empty address fails here; an unknown one yields a connection that later reports
        // ConnectFailed.
        if (address.empty()) return nullptr;
        return std::make_unique<InProcessConnection>(net(), &mOwner, address);
    }

    void ping(const std::string& address, unsigned int attempts) override {
        InProcessNetwork& network = net();
        LinkSettings link = network.link(&mOwner);
        int server = network.mCloud->serverForAddress(address);
        unsigned int extra = 0;
        if (server >= 0) {
            auto it = network.mOptions.regionLatencyMs.find(network.mCloud->serverRegion(server));
            if (it != network.mOptions.regionLatencyMs.end()) extra = it->second;
        }
        uint32_t now = network.now();
        for (unsigned int i = 0; i < attempts; ++i) {
            // No packet travels for a ping: the result is settled now and held until due. A delay
            // of 30 and a region latency of 40 give 2 * 30 + 40 = 100 ms.
            unsigned int ms = static_cast<unsigned int>(2 * link.delayMs) + extra;
            // One draw covers the whole round trip, and an address without a server always counts
            // as lost.
            bool lost = server < 0 || (link.lossPercent > 0 && static_cast<int>(nextRandom() % 100) < link.lossPercent);
            if (lost)
                mPending.push_back({now + kPingTimeoutMs, address, kLostPingMs});
            else
                mPending.push_back({now + ms, address, ms});
        }
    }

    void poll(std::vector<PingReply>& replies) override {
        // Polling for pings also moves the network on for all its peers, not just this one.
        net().pump();
        uint32_t now = net().now();
        for (auto it = mPending.begin(); it != mPending.end();) {
            // Due 5 with now 4294967290 gives 11, so a ping due after the clock wraps is correctly
            // held back.
            if (static_cast<int32_t>(it->due - now) <= 0) {
                replies.push_back({it->address, it->ms});
                it = mPending.erase(it);
            } else {
                ++it;
            }
        }
    }

    uint32_t localTime() const override {
        // A negative offset works through unsigned wraparound: -50 at network time 1000 reads 950.
        return net().now() + static_cast<uint32_t>(net().link(&mOwner).clockOffsetMs);
    }
    const char* name() const override { return "inprocess"; }

private:
    struct PendingPing {
        uint32_t due;
        std::string address;
        unsigned int ms;
    };
    // The start value is fixed, so every transport repeats the same ping losses, and these draws
    // leave the links' frame losses undisturbed.
    uint32_t nextRandom() {
        mRandom ^= mRandom << 13;
        mRandom ^= mRandom >> 17;
        mRandom ^= mRandom << 5;
        return mRandom;
    }
    // Always the current process-wide network, which tests may replace.
    static InProcessNetwork& net() { return InProcessNetwork::getInstance(); }
    const ExitGames::Photon::PhotonPeer& mOwner;
    std::vector<PendingPing> mPending;
    uint32_t mRandom = 2463534242u;
};

// ---- the network ----

InProcessNetwork& InProcessNetwork::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot = std::make_unique<InProcessNetwork>();
    return *slot;
}

void InProcessNetwork::resetInstance(const CloudOptions& options) {
    // The new network is complete before the old one is destroyed, whose destructor then cuts its
    // connections loose.
    instanceSlot() = std::make_unique<InProcessNetwork>(options);
}

InProcessNetwork::InProcessNetwork(const CloudOptions& options)
    : mOptions(options.resolved()), mStartMicros(monotonicMicros()) {
    // The cloud reads time through this object, so its timers follow the manual clock as well.
    mCloud = std::make_unique<Cloud>(mOptions, static_cast<CloudSink&>(*this), [this] { return now(); });
}

InProcessNetwork::~InProcessNetwork() {
    // Connections belong to their peers and may outlive the network, so their pointers back are
    // cleared first.
    for (auto& entry : mLinks)
        if (entry.second.connection) entry.second.connection->networkGone();
    // By declaration order the cloud would be destroyed after the maps that its sink functions
    // use; this ends it while they still exist.
    mCloud.reset();
}

// Packets already queued keep due times from the previous clock, so switch before there is
// traffic.
void InProcessNetwork::useManualClock(uint32_t startMs) {
    mManual = true;
    mManualNow = startMs;
}

// The time jumps in one step, and replies are timed from the new time. With a delay of 50, a
// request sent at 0 and a single advance of 100 leave the answer due at 150.
void InProcessNetwork::advance(uint32_t ms) {
    if (mManual) mManualNow += ms;
    pump();
}

uint32_t InProcessNetwork::now() const {
    if (mManual) return mManualNow;
    return static_cast<uint32_t>((monotonicMicros() - mStartMicros) / 1000);
}

void InProcessNetwork::setLink(const ExitGames::Photon::PhotonPeer& peer, const LinkSettings& settings) {
    mSettings[&peer] = settings;
    // Open links restart their loss draws from the new seed. Zero becomes 1 because the generator
    // would stay at zero for ever.
    for (auto& entry : mLinks)
        if (entry.second.owner == &peer) entry.second.random = settings.seed ? settings.seed : 1;
}

LinkSettings InProcessNetwork::link(const ExitGames::Photon::PhotonPeer* peer) const {
    auto it = mSettings.find(peer);
    return it == mSettings.end() ? LinkSettings() : it->second;
}

std::unique_ptr<PeerTransport> InProcessNetwork::createPeerTransport(const ExitGames::Photon::PhotonPeer& owner) {
    return std::make_unique<InProcessPeerTransport>(owner);
}

uint32_t InProcessNetwork::openConnection(InProcessConnection* connection, const ExitGames::Photon::PhotonPeer* owner,
                                          const std::string& address) {
    uint32_t id = mNextConnection++;
    // The link must exist before anything is posted, as post ignores unknown connections.
    Link& link = mLinks[id];
    link.owner = owner;
    link.connection = connection;
    link.server = mCloud->serverForAddress(address);
    LinkSettings settings = this->link(owner);
    link.random = settings.seed ? settings.seed : 1;
    // A refusal travels one way and a connection both: with a delay of 50 the peer hears of them
    // after 50 and 100 ms at the earliest.
    if (link.server < 0)
        post(id, false, PacketKind::ConnectFailed);
    else
        post(id, true, PacketKind::Connect);
    return id;
}

void InProcessNetwork::detach(uint32_t connection) {
    auto it = mLinks.find(connection);
    if (it == mLinks.end()) return;
    // The peer dropped the connection without waiting: the server sees it go.
    if (it->second.session) {
        SessionId session = it->second.session;
        // Unmapped first, so that whatever the cloud sends to this session while closing it finds
        // no connection.
        mSessionToConnection.erase(session);
        it->second.session = 0;
        mCloud->closed(session);
    }
    // Packets still queued for this connection are discarded by deliver, which no longer finds the
    // link.
    mLinks.erase(it);
}

bool InProcessNetwork::drawLoss(Link& link, int percent) {
    // Without loss the generator is not stepped, so lossless traffic does not shift later draws.
    if (percent <= 0) return false;
    link.random ^= link.random << 13;
    link.random ^= link.random >> 17;
    link.random ^= link.random << 5;
    return static_cast<int>(link.random % 100) < percent;
}

// Only queues, even with no delay, so the cloud can send or close from inside a delivery without
// entering deliver again.
void InProcessNetwork::post(uint32_t connection, bool toServer, PacketKind kind, std::vector<uint8_t> frame, bool reliable,
                            uint8_t channel, int reason) {
    auto it = mLinks.find(connection);
    if (it == mLinks.end()) return;
    Link& link = it->second;
    LinkSettings settings = this->link(link.owner);
    uint32_t due = now() + static_cast<uint32_t>(settings.delayMs > 0 ? settings.delayMs : 0);
    if (kind == PacketKind::Frame) {
        if (!reliable) {
            if (drawLoss(link, settings.lossPercent)) return;
        } else {
            // Each lost try adds a resend wait, and after five the packet goes through regardless.
            // With a delay of 50 and one loss, a frame posted at 1000 is due at 1000 + 50 + 120 =
            // 1170.
            for (int tries = 0; tries < 5 && drawLoss(link, settings.lossPercent); ++tries) due += resendDelay(settings.delayMs);
        }
    }
    if (kind == PacketKind::Frame && reliable) {
        // A reliable frame never falls due before its predecessor in the same direction and
        // channel: after one due at 1170, a frame due at 1060 is moved to 1170, and `seq` keeps
        // the two in order. Unreliable frames may overtake.
        uint32_t& last = link.lastReliableDue[toServer ? 0 : 1][channel];
        if (static_cast<int32_t>(last - due) > 0) due = last;
        last = due;
    }
    Packet packet;
    packet.due = due;
    packet.seq = mNextSeq++;
    packet.toServer = toServer;
    packet.connection = connection;
    packet.kind = kind;
    packet.frame = std::move(frame);
    packet.reliable = reliable;
    packet.channel = channel;
    packet.reason = reason;
    mPackets.push(std::move(packet));
}

void InProcessNetwork::send(SessionId session, const std::vector<uint8_t>& frame, bool reliable, uint8_t channel) {
    auto it = mSessionToConnection.find(session);
    if (it != mSessionToConnection.end()) post(it->second, false, PacketKind::Frame, frame, reliable, channel);
}

void InProcessNetwork::close(SessionId session, int reason) {
    auto it = mSessionToConnection.find(session);
    if (it == mSessionToConnection.end()) return;
    uint32_t connection = it->second;
    mSessionToConnection.erase(it);
    auto link = mLinks.find(connection);
    if (link != mLinks.end()) link->second.session = 0;
    // The cloud is told at once, while the peer learns of it after the link's delay; frames it
    // sends until then meet session 0 and are dropped.
    mCloud->closed(session);
    post(connection, false, PacketKind::ClosedByServer, {}, true, 0, reason);
}

// Injected bytes take the normal path, so the link's delay, loss and ordering apply to them too.
void InProcessNetwork::injectFromClient(uint32_t connection, const std::vector<uint8_t>& bytes, bool reliable) {
    post(connection, true, PacketKind::Frame, bytes, reliable, 0);
}

void InProcessNetwork::injectToClient(uint32_t connection, const std::vector<uint8_t>& bytes) {
    post(connection, false, PacketKind::Frame, bytes, true, 0);
}

void InProcessNetwork::deliver(Packet& packet) {
    auto it = mLinks.find(packet.connection);
    if (it == mLinks.end()) return;
    Link& link = it->second;
    auto toPeer = [&](TransportEvent::Kind kind, std::vector<uint8_t> frame = {}, int reason = 0) {
        TransportEvent event;
        event.kind = kind;
        event.frame = std::move(frame);
        event.reason = reason;
        link.inbox.push_back(std::move(event));
    };
    if (packet.toServer) {
        switch (packet.kind) {
            case PacketKind::Connect:
                link.session = mCloud->open(link.server, "in-process connection " + std::to_string(packet.connection));
                // The session id is known only once open returns; from here on the cloud's frames
                // for it reach the peer.
                mSessionToConnection[link.session] = packet.connection;
                post(packet.connection, false, PacketKind::Connected);
                break;
            case PacketKind::Frame:
                if (link.session) mCloud->receive(link.session, packet.frame.data(), packet.frame.size(), packet.reliable, packet.channel);
                break;
            case PacketKind::Disconnect:
                // The server may have closed the session first; the peer gets its Disconnected
                // answer either way.
                if (link.session) {
                    SessionId session = link.session;
                    mSessionToConnection.erase(session);
                    link.session = 0;
                    mCloud->closed(session);
                }
                post(packet.connection, false, PacketKind::Disconnected);
                break;
            default:
                break;
        }
        return;
    }
    switch (packet.kind) {
        case PacketKind::Connected: toPeer(TransportEvent::Kind::Connected); break;
        case PacketKind::ConnectFailed: toPeer(TransportEvent::Kind::ConnectFailed); break;
        case PacketKind::Disconnected: toPeer(TransportEvent::Kind::Disconnected); break;
        case PacketKind::ClosedByServer: toPeer(TransportEvent::Kind::DisconnectedByServer, {}, packet.reason); break;
        case PacketKind::Frame: toPeer(TransportEvent::Kind::Frame, std::move(packet.frame)); break;
        default: break;
    }
}

void InProcessNetwork::pump() {
    // A nested call leaves its packets to the loop already running.
    if (mPumping) return;
    mPumping = true;
    // The inner loop also takes packets that deliveries post without delay; further rounds are for
    // those the cloud's timers post. Both limits stop an exchange that would otherwise never end,
    // and the rest waits for the next pump.
    for (int round = 0; round < 64; ++round) {
        uint32_t t = now();
        int handled = 0;
        while (!mPackets.empty() && static_cast<int32_t>(mPackets.top().due - t) <= 0 && handled < 1000000) {
            // The queue gives only const access to its top, and moving avoids copying the frame.
            // The move leaves `due` and `seq` intact, which pop still needs for ordering. The pop
            // comes before deliver because deliver may push new packets.
            Packet packet = std::move(const_cast<Packet&>(mPackets.top()));
            mPackets.pop();
            deliver(packet);
            ++handled;
        }
        mCloud->tick();
        if (mPackets.empty() || static_cast<int32_t>(mPackets.top().due - t) > 0) break;
    }
    mPumping = false;
}

}  // namespace realtime
