/*
 * Serves a Cloud over ENet: one UDP host for the name server and two per region, all driven from
 * one loop. start must succeed before runOnce or run. Each round waits on the sockets, serve turns
 * ENet events into calls on the cloud, the cloud ticks, and hosts marked dirty by send or close
 * are flushed once at the end. mPeers leads from a session to its host and peer, while the peer's
 * data field leads back to the session, so both must change together.
 */
#include "realtime/EnetCloudServer.h"

#include <poll.h>

#include <cstring>

#include "engine/Log.h"
#include "realtime/Codec.h"
#include "realtime/EnetSupport.h"
#include "realtime/PhotonPeer.h"

namespace realtime {

namespace {

constexpr size_t kChannels = ExitGames::Photon::PhotonPeer::kChannelCount;
// How often every host is serviced, traffic or not (resends, pings, timeouts).
constexpr uint32_t kFullServiceIntervalMs = 5;

// Answers ping datagrams on the server's socket, outside ENet.
int ENET_CALLBACK answerPings(ENetHost* host, ENetEvent*) {
    // As an ENet intercept, 1 means the datagram is used up and 0 lets ENet handle it as normal
    // traffic. The length is compared first, so the copies below stay within the datagram.
    if (host->receivedDataLength != enet::kPingSize || std::memcmp(host->receivedData, enet::kPingMagic, 4) != 0) return 0;
    uint8_t reply[enet::kPingSize];
    std::memcpy(reply, enet::kPongMagic, 4);
    // The bytes after the four-byte magic go back unchanged, so the sender can match the reply to
    // its ping.
    std::memcpy(reply + 4, host->receivedData + 4, enet::kPingSize - 4);
    ENetBuffer buffer;
    buffer.data = reply;
    buffer.dataLength = sizeof reply;
    enet_socket_send(host->socket, &host->receivedAddress, &buffer, 1);
    return 1;
}

// The data field holds the session number itself, not an address. A null field reads as 0, which
// serve treats as no session.
SessionId sessionOf(const ENetPeer* peer) {
    return static_cast<SessionId>(reinterpret_cast<uintptr_t>(peer->data));
}

}  // namespace

// Owns the ENet host and destroys it. `dirty` means that output is queued and runOnce still has to
// flush it.
struct EnetCloudServer::Host {
    ENetHost* host = nullptr;
    int server = -1;
    bool dirty = false;
    ~Host() {
        if (host) enet_host_destroy(host);
    }
};

EnetCloudServer::EnetCloudServer(const EnetCloudServerOptions& options) : mOptions(options) {}

EnetCloudServer::~EnetCloudServer() {
    // Destroying the hosts raises no disconnect events, so the cloud gets no closed calls for
    // peers still connected.
    mHosts.clear();
    mCloud.reset();
}

bool EnetCloudServer::start(std::string& error) {
    if (!enet::initialise()) {
        error = "ENet cannot be initialised";
        return false;
    }
    std::string publicHost = mOptions.publicHost;
    // Clients cannot connect to the wildcard address, so loopback is advertised in its place.
    if (publicHost.empty()) publicHost = mOptions.bindHost == "0.0.0.0" ? "127.0.0.1" : mOptions.bindHost;
    size_t regions = mOptions.cloud.regions.size();
    std::vector<std::string> addresses;
    // Two regions give five hosts in this order: name, master 0, game 0, master 1, game 1. The
    // index arithmetic below depends on it.
    for (size_t i = 0; i < 1 + 2 * regions; ++i) {
        ENetAddress address;
        if (enet_address_set_host(&address, mOptions.bindHost.c_str()) != 0) {
            error = "cannot resolve " + mOptions.bindHost;
            return false;
        }
        // A base port of 5000 gives 5000, 5001 and so on. Port 0 leaves the choice to the system
        // for each host, so the advertised port is taken from the created host.
        address.port = mOptions.port == 0 ? 0 : static_cast<enet_uint16>(mOptions.port + i);
        auto host = std::make_unique<Host>();
        host->host = enet_host_create(&address, mOptions.maxPeersPerServer, kChannels, 0, 0);
        if (!host->host) {
            error = "cannot listen on " + mOptions.bindHost + ":" + std::to_string(address.port);
            return false;
        }
        host->host->intercept = answerPings;
        host->host->maximumPacketSize = codec::kMaxFrameBytes;
        addresses.push_back(publicHost + ":" + std::to_string(host->host->address.port));
        mHosts.push_back(std::move(host));
    }
    mCloudOptions = mOptions.cloud;
    mCloudOptions.nameServerAddress = addresses[0];
    mCloudOptions.masterAddresses.clear();
    mCloudOptions.gameAddresses.clear();
    for (size_t i = 0; i < regions; ++i) {
        mCloudOptions.masterAddresses.push_back(addresses[1 + 2 * i]);
        mCloudOptions.gameAddresses.push_back(addresses[2 + 2 * i]);
    }
    mCloudOptions = mCloudOptions.resolved();
    mCloud = std::make_unique<Cloud>(mCloudOptions, static_cast<CloudSink&>(*this), [] { return enet::nowMs(); });
    // The cloud finds its server by this string, so it must be the very address given in the
    // options above.
    for (size_t i = 0; i < mHosts.size(); ++i) mHosts[i]->server = mCloud->serverForAddress(addresses[i]);
    return true;
}

void EnetCloudServer::serve(Host& host) {
    // One full service (send, receive, timers), then only what it queued:
    // every further full service walks all of the host's peers.
    ENetEvent event;
    int result = enet_host_service(host.host, &event, 0);
    for (; result > 0; result = enet_host_check_events(host.host, &event)) {
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                SessionId session = mCloud->open(host.server, enet::formatAddress(event.peer->address));
                event.peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(session));
                mPeers[session] = {&host, event.peer};
                enet_peer_timeout(event.peer, 0, 10000, 20000);
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE: {
                SessionId session = sessionOf(event.peer);
                // After close() has cleared the field, late messages find session 0 and are
                // dropped.
                if (session)
                    mCloud->receive(session, event.packet->data, event.packet->dataLength,
                                    (event.packet->flags & ENET_PACKET_FLAG_RELIABLE) != 0, event.channelID);
                // A received packet belongs to the receiver, so it is freed even when no session
                // took it.
                enet_packet_destroy(event.packet);
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                SessionId session = sessionOf(event.peer);
                event.peer->data = nullptr;
                // erase returns 0 for a session that is already gone, so closed is not reported
                // twice.
                if (session && mPeers.erase(session)) mCloud->closed(session);
                break;
            }
            default:
                break;
        }
    }
}

void EnetCloudServer::runOnce(int timeoutMs) {
    std::vector<pollfd> fds;
    fds.reserve(mHosts.size());
    // Entry i belongs to mHosts[i]; the loop below relies on the same order.
    for (auto& host : mHosts) fds.push_back({host->host->socket, POLLIN, 0});
    ::poll(fds.data(), fds.size(), timeoutMs);
    // Hosts with traffic now; all of them now and then for ENet's timers.
    uint32_t now = enet::nowMs();
    bool everyHost = now - mLastFullService >= kFullServiceIntervalMs;
    if (everyHost) mLastFullService = now;
    for (size_t i = 0; i < mHosts.size(); ++i)
        if (everyHost || (fds[i].revents & POLLIN)) serve(*mHosts[i]);
    mCloud->tick();
    for (auto& host : mHosts)
        if (host->dirty) {
            enet_host_flush(host->host);
            host->dirty = false;
        }
}

// `stop` is checked between rounds, each of which waits at most 2 ms for traffic.
void EnetCloudServer::run(const std::atomic<bool>& stop) {
    while (!stop.load()) runOnce(2);
}

void EnetCloudServer::send(SessionId session, const std::vector<uint8_t>& frame, bool reliable, uint8_t channel) {
    auto it = mPeers.find(session);
    // A peer that is already leaving gets nothing more.
    if (it == mPeers.end() || channel >= kChannels || it->second.second->state != ENET_PEER_STATE_CONNECTED) return;
    ENetPacket* packet = enet_packet_create(frame.data(), frame.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (!packet) return;
    // ENet takes over the packet only on success; after a failure it must be freed here.
    if (enet_peer_send(it->second.second, channel, packet) < 0) {
        enet_packet_destroy(packet);
        engine::log("realtime cloud: could not queue %zu bytes for session %u", frame.size(), session);
        return;
    }
    it->second.first->dirty = true;
}

void EnetCloudServer::close(SessionId session, int reason) {
    auto it = mPeers.find(session);
    if (it == mPeers.end()) return;
    ENetPeer* peer = it->second.second;
    it->second.first->dirty = true;
    // The session is forgotten before the cloud hears of it, so a send from within closed finds no
    // peer, and ENet's later disconnect event finds no session to report again.
    mPeers.erase(it);
    peer->data = nullptr;
    enet_peer_disconnect(peer, static_cast<enet_uint32>(reason));
    mCloud->closed(session);
}

}  // namespace realtime
