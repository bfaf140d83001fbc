// What the UDP client and the UDP cloud server share: ENet set-up, address
// parsing and the ping datagrams.
//
// A ping is a 12-byte datagram "RTPG", a 32-bit sequence number and the
// sender's 32-bit clock; the server answers with the same bytes after
// "RTPO". Both travel outside ENet on the server's ENet socket.
#pragma once

#include <enet/enet.h>

#include <cstdint>
#include <string>

namespace realtime {
namespace enet {

constexpr size_t kPingSize = 12;
constexpr char kPingMagic[4] = {'R', 'T', 'P', 'G'};
constexpr char kPongMagic[4] = {'R', 'T', 'P', 'O'};

// Initialises ENet once for the process; false when it cannot.
bool initialise();
// "host:port" (the host a name or an IPv4 address); false when unusable.
bool parseAddress(const std::string& text, ENetAddress& address);
std::string formatAddress(const ENetAddress& address);
// The process's monotonic clock in ms.
uint32_t nowMs();

}  // namespace enet
}  // namespace realtime
