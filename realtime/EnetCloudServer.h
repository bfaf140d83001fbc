// The local cloud over UDP: one ENet host per server (the name server, and a
// master and a game server per region), all served from one thread. Used by
// the `realtime-cloud` program in services/.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "realtime/Cloud.h"

struct _ENetHost;
struct _ENetPeer;

namespace realtime {

struct EnetCloudServerOptions {
    CloudOptions cloud;
    // The address the sockets listen on.
    std::string bindHost = "127.0.0.1";
    // The name server's port; region i's master listens on port + 1 + 2i and
    // its game server on port + 2 + 2i. With 0, every server takes a free port.
    int port = 5058;
    // The host written into the server addresses handed to clients; empty:
    // the bind host (127.0.0.1 when binding to every interface).
    std::string publicHost;
    size_t maxPeersPerServer = 4000;
};

class EnetCloudServer : private CloudSink {
public:
    explicit EnetCloudServer(const EnetCloudServerOptions& options);
    ~EnetCloudServer() override;

    // Opens every server's socket; false with a reason when one cannot be opened.
    bool start(std::string& error);
    // The cloud's options with the addresses the servers listen on.
    const CloudOptions& cloudOptions() const { return mCloudOptions; }
    Cloud& cloud() { return *mCloud; }

    // Waits up to `timeoutMs` for traffic, serves what arrived and runs the
    // cloud's timers.
    void runOnce(int timeoutMs);
    // Serves until `stop` becomes true.
    void run(const std::atomic<bool>& stop);

private:
    struct Host;
    void send(SessionId session, const std::vector<uint8_t>& frame, bool reliable, uint8_t channel) override;
    void close(SessionId session, int reason) override;
    void serve(Host& host);

    EnetCloudServerOptions mOptions;
    CloudOptions mCloudOptions;
    std::unique_ptr<Cloud> mCloud;
    std::vector<std::unique_ptr<Host>> mHosts;
    std::map<SessionId, std::pair<Host*, _ENetPeer*>> mPeers;
    uint32_t mLastFullService = 0;
};

}  // namespace realtime
