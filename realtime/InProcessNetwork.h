// The in-process network: the local cloud and every peer of the process in
// one deterministic, steppable simulation. It is the default transport, so
// the game plays online against the embedded cloud with nothing started by
// hand, and tests put many clients into one room.
//
// Packets travel with a per-peer added delay (each way), unreliable ones may
// be lost (reliable ones are then delivered later, as after a resend, and in
// order per channel), and each peer's local clock may run at an offset from
// the network's clock. The clock is the process's monotonic clock, or a
// manual clock that only `advance` moves.
//
// Peers move the network on inside their `service`; a test may also call
// `pump`. Single-threaded.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <queue>
#include <string>
#include <vector>

#include "realtime/Cloud.h"
#include "realtime/Transport.h"

namespace realtime {

struct LinkSettings {
    int delayMs = 0;        // added to every packet, each way
    int lossPercent = 0;    // chance of losing an unreliable packet (a reliable one is resent)
    int clockOffsetMs = 0;  // the peer's local clock minus the network's
    uint32_t seed = 1;      // of the loss draws
};

class InProcessNetwork : private CloudSink {
public:
    // The process-wide network, made on first use with the default cloud.
    static InProcessNetwork& getInstance();
    // Replaces the process-wide network by a fresh one (tests). Connections
    // of the old network stop working.
    static void resetInstance(const CloudOptions& options = CloudOptions());

    explicit InProcessNetwork(const CloudOptions& options = CloudOptions());
    ~InProcessNetwork() override;

    Cloud& cloud() { return *mCloud; }

    // Switches to the manual clock, reading `startMs`.
    void useManualClock(uint32_t startMs = 0);
    bool isManualClock() const { return mManual; }
    // Moves the manual clock on and delivers what became due.
    void advance(uint32_t ms);
    uint32_t now() const;

    void setLink(const ExitGames::Photon::PhotonPeer& peer, const LinkSettings& settings);
    LinkSettings link(const ExitGames::Photon::PhotonPeer* peer) const;

    // Delivers every packet that is due and runs the cloud's timers.
    void pump();

    // Sends raw bytes from the connection `connectionId` as if its peer had
    // sent them (tests of malformed input).
    void injectFromClient(uint32_t connectionId, const std::vector<uint8_t>& bytes, bool reliable = true);
    // Sends raw bytes to the peer of `connectionId` as if the server had sent them.
    void injectToClient(uint32_t connectionId, const std::vector<uint8_t>& bytes);

    // The in-process transport of one peer; it always works on the current
    // process-wide network.
    static std::unique_ptr<PeerTransport> createPeerTransport(const ExitGames::Photon::PhotonPeer& owner);

    // Connection ids in the order they were made (tests).
    uint32_t lastConnectionId() const { return mNextConnection - 1; }

private:
    class InProcessConnection;
    class InProcessPeerTransport;
    friend class InProcessConnection;
    friend class InProcessPeerTransport;

    enum class PacketKind { Connect, Frame, Disconnect, Connected, ConnectFailed, ClosedByServer, Disconnected };
    struct Packet {
        uint32_t due = 0;
        uint64_t seq = 0;
        bool toServer = true;
        uint32_t connection = 0;
        PacketKind kind = PacketKind::Frame;
        std::vector<uint8_t> frame;
        bool reliable = true;
        uint8_t channel = 0;
        int reason = 0;
    };
    struct Later {
        bool operator()(const Packet& a, const Packet& b) const { return a.due != b.due ? a.due > b.due : a.seq > b.seq; }
    };
    struct Link {
        const ExitGames::Photon::PhotonPeer* owner = nullptr;
        InProcessConnection* connection = nullptr;  // null once the peer dropped it
        int server = -1;
        SessionId session = 0;
        uint32_t lastReliableDue[2][256] = {};  // per direction and channel
        std::vector<TransportEvent> inbox;
        uint32_t random = 1;
    };

    void send(SessionId session, const std::vector<uint8_t>& frame, bool reliable, uint8_t channel) override;
    void close(SessionId session, int reason) override;

    uint32_t openConnection(InProcessConnection* connection, const ExitGames::Photon::PhotonPeer* owner, const std::string& address);
    void post(uint32_t connection, bool toServer, PacketKind kind, std::vector<uint8_t> frame = {}, bool reliable = true,
              uint8_t channel = 0, int reason = 0);
    void detach(uint32_t connection);
    void deliver(Packet& packet);
    bool drawLoss(Link& link, int percent);

    CloudOptions mOptions;
    std::unique_ptr<Cloud> mCloud;
    bool mManual = false;
    uint32_t mManualNow = 0;
    int64_t mStartMicros = 0;
    uint32_t mNextConnection = 1;
    uint64_t mNextSeq = 1;
    std::map<uint32_t, Link> mLinks;
    std::map<SessionId, uint32_t> mSessionToConnection;
    std::map<const ExitGames::Photon::PhotonPeer*, LinkSettings> mSettings;
    std::priority_queue<Packet, std::vector<Packet>, Later> mPackets;
    bool mPumping = false;
};

}  // namespace realtime
