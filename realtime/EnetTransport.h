// The UDP transport: each connection is an ENet host with one peer, frames
// go reliably or unreliably on ENet channels as the peer asks, ENet's
// round-trip time is the connection's, and server pings are plain UDP
// datagrams that the server answers outside ENet (EnetSupport.h).
#pragma once

#include <memory>

#include "realtime/Transport.h"

namespace realtime {

std::unique_ptr<PeerTransport> createEnetPeerTransport();

}  // namespace realtime
