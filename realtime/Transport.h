// What the peer needs of a transport: connections to server addresses that
// carry frames reliably or not on numbered channels, server pings and the
// device's local clock. Two transports exist: the in-process network (the
// default; see InProcessNetwork.h) and UDP over ENet (EnetTransport.h). The
// setting ARENA_REALTIME_TRANSPORT chooses: "udp", or "inprocess" (also when
// unset).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ExitGames {
namespace Photon {
class PhotonPeer;
}
}  // namespace ExitGames

namespace realtime {

struct TransportEvent {
    enum class Kind {
        Connected,             // the connection is open
        ConnectFailed,         // nothing answered at the address
        Disconnected,          // our own disconnect has completed
        DisconnectedByServer,  // the server closed the connection (`reason`)
        TimedOut,              // the server stopped answering
        Frame,                 // one frame arrived
    };
    Kind kind = Kind::Frame;
    int reason = 0;
    std::vector<uint8_t> frame;
};

class Connection {
public:
    virtual ~Connection() = default;
    // Queues one frame; false when the connection cannot carry it.
    virtual bool send(const std::vector<uint8_t>& frame, bool reliable, uint8_t channel) = 0;
    // Puts what is queued on the way.
    virtual void flush() = 0;
    // Appends what happened since the last call, in order.
    virtual void poll(std::vector<TransportEvent>& events) = 0;
    // Starts closing; a Disconnected event follows.
    virtual void disconnect() = 0;
    // The transport's own round-trip estimate in ms; -1 when it has none
    // (the peer then measures its own from the clock exchanges).
    virtual int roundTripTime() const { return -1; }
    virtual int roundTripTimeVariance() const { return -1; }
    virtual void setDisconnectTimeout(int ms) {}
};

struct PingReply {
    std::string address;
    unsigned int ms = 0;
};

// A lost ping is reported with this time after kPingTimeoutMs, so that every
// ping the peer asks for gets its one reply.
constexpr unsigned int kLostPingMs = 10000;
constexpr unsigned int kPingTimeoutMs = 2000;

// The part of a transport that belongs to one peer.
class PeerTransport {
public:
    virtual ~PeerTransport() = default;
    // A connection to `address` ("host:port"); null when the address cannot
    // be used at all.
    virtual std::unique_ptr<Connection> connect(const std::string& address) = 0;
    virtual void ping(const std::string& address, unsigned int attempts) = 0;
    // Moves the network on and appends the ping replies that are due.
    virtual void poll(std::vector<PingReply>& replies) = 0;
    // The device's local clock in ms.
    virtual uint32_t localTime() const = 0;
    virtual const char* name() const = 0;
};

enum class TransportKind { InProcess, Udp };

// The transport named by the setting ARENA_REALTIME_TRANSPORT.
TransportKind transportKindFromSettings();
std::unique_ptr<PeerTransport> createPeerTransport(TransportKind kind, const ExitGames::Photon::PhotonPeer& owner);

}  // namespace realtime
