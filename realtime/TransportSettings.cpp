/*
 * Reads the process environment to pick a transport kind, and turns a kind into the transport
 * object, so a caller can also pass a kind of its own.
 */
#include <cstdlib>
#include <cstring>

#include "engine/Log.h"
#include "realtime/EnetTransport.h"
#include "realtime/InProcessNetwork.h"
#include "realtime/Transport.h"

namespace realtime {

TransportKind transportKindFromSettings() {
    const char* value = std::getenv("ARENA_REALTIME_TRANSPORT");
    // An empty value counts as unset. The comparison is case-sensitive: "UDP" matches neither name
    // and ends in-process, with a log line.
    if (!value || !*value || std::strcmp(value, "inprocess") == 0) return TransportKind::InProcess;
    if (std::strcmp(value, "udp") == 0) return TransportKind::Udp;
    engine::log("ARENA_REALTIME_TRANSPORT=%s is neither \"inprocess\" nor \"udp\": using the in-process cloud", value);
    return TransportKind::InProcess;
}

std::unique_ptr<PeerTransport> createPeerTransport(TransportKind kind, const ExitGames::Photon::PhotonPeer& owner) {
    if (kind == TransportKind::Udp) return createEnetPeerTransport();
    return InProcessNetwork::createPeerTransport(owner);
}

}  // namespace realtime
