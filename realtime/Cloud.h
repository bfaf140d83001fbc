// The local cloud: a stand-in for the hosted realtime cloud, for development,
// tests and play on one machine or a LAN. It plays a name server (regions,
// authentication with a token), one master server per region (lobbies, room
// lists, matchmaking, statistics, friends) and one game server per region
// (rooms with actors, properties, events, master client, time-to-live).
//
// The cloud is transport-free: a transport opens a session when a client
// connects to one of the server addresses, hands it every frame that
// arrives, tells it when the client is gone, and calls `tick` regularly; the
// cloud answers through a `CloudSink`. The in-process network and the UDP
// server program drive the same logic.
//
// Single-threaded: every call from the one thread that drives it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace realtime {

struct CloudOptions {
    // The region codes the name server offers, in order. The default adds
    // "cn" to the four regions a client keeps.
    std::vector<std::string> regions = {"eu", "usw", "asia", "sa", "cn"};
    // Server addresses when none are given: the name server at host:basePort,
    // region i's master at basePort + 1 + 2i and its game server at
    // basePort + 2 + 2i.
    std::string host = "127.0.0.1";
    int basePort = 5058;
    std::string nameServerAddress;
    std::vector<std::string> masterAddresses;
    std::vector<std::string> gameAddresses;
    // Extra ping time of each region on the in-process network.
    std::map<std::string, unsigned int> regionLatencyMs;
    // How often the application and lobby statistics go out.
    uint32_t statsIntervalMs = 5000;
    // How long a place that a master server promised in a room stays kept.
    uint32_t reservationMs = 10000;
    // How long a token of the name server stays valid.
    uint32_t tokenLifetimeMs = 4u * 3600u * 1000u;
    // The most tokens the name server keeps for one user id, for one client
    // host and in all; a new token beyond a bound drops the oldest under it.
    // A session that authenticates again gives up the token it had.
    size_t maxTokensPerUser = 4;
    size_t maxTokensPerHost = 64;
    size_t maxTokens = 4096;
    // Fewest ms the server clock reads: it never reads 0.
    uint32_t serverTimeBase = 100000;
    // When not empty, the parameters a client's custom authentication must
    // carry (type 0) to be let in by the name server; empty lets every client in.
    std::string customAuthParameters;

    // These options with every missing address filled in.
    CloudOptions resolved() const;
};

using SessionId = uint32_t;

class CloudSink {
public:
    virtual ~CloudSink() = default;
    virtual void send(SessionId session, const std::vector<uint8_t>& frame, bool reliable, uint8_t channel) = 0;
    // Closes the connection from the server side; the client is told `reason`.
    virtual void close(SessionId session, int reason) = 0;
};

class Cloud {
public:
    enum class ServerKind { NameServer, Master, Game };

    // `clock` gives the cloud's time in ms (it only moves forward).
    Cloud(const CloudOptions& options, CloudSink& sink, std::function<uint32_t()> clock);
    ~Cloud();
    Cloud(const Cloud&) = delete;
    Cloud& operator=(const Cloud&) = delete;

    const CloudOptions& options() const;
    int serverCount() const;
    // The server at "host:port", -1 when none.
    int serverForAddress(const std::string& address) const;
    const std::string& serverAddress(int server) const;
    ServerKind serverKind(int server) const;
    // The region of a master or game server; empty for the name server.
    const std::string& serverRegion(int server) const;

    // `peerLabel` names the client, "host:port" for a network address (the
    // name server bounds its tokens per host).
    SessionId open(int server, const std::string& peerLabel);
    void receive(SessionId session, const uint8_t* data, size_t size, bool reliable, uint8_t channel);
    // The client of the session is gone (it disconnected or timed out).
    void closed(SessionId session);
    // Runs the timers: reservations, time-to-live, room list updates, statistics.
    void tick();
    uint32_t serverTime() const;

    struct Stats {
        int sessions = 0;
        int rooms = 0;
        int activeActors = 0;
        int tokens = 0;  // tokens the name server keeps
        uint64_t eventsIn = 0;   // raised events received
        uint64_t eventsOut = 0;  // events delivered to actors
        uint64_t malformed = 0;  // frames dropped as malformed
    };
    Stats stats() const;
    bool roomExists(const std::string& region, const std::string& name) const;

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

}  // namespace realtime
