// A small client for the realtime tests: a peer and a listener that records
// everything, and the raw load-balancing steps (name server, master server,
// game server) written out with operation requests. Clients live in a World
// that moves time (the manual clock of the in-process network, or real time
// for UDP) and services every client together.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "realtime/CloudProtocol.h"
#include "realtime/PhotonPeer.h"

namespace realtimetest {

using ExitGames::Common::Hashtable;
using ExitGames::Common::JString;
using ExitGames::Common::Object;
using ExitGames::Photon::EventData;
using ExitGames::Photon::OperationResponse;
using ExitGames::Photon::Parameters;

class TestClient;

class World {
public:
    // `step` moves time on by a little (and may sleep).
    explicit World(std::function<void()> step) : mStep(std::move(step)) {}
    void add(TestClient* client) { mClients.push_back(client); }
    void remove(TestClient* client);
    // Steps and services every client until `done` holds; false after `maxSteps`.
    bool run(const std::function<bool()>& done, int maxSteps = 3000);
    void steps(int count);

private:
    std::function<void()> mStep;
    std::vector<TestClient*> mClients;
};

class TestClient : public ExitGames::Photon::PhotonListener {
public:
    TestClient(World& world, std::string name);
    ~TestClient() override;

    void debugReturn(int level, const JString& text) override { debugLines.push_back(text.UTF8Representation()); }
    void onOperationResponse(const OperationResponse& response) override { responses.push_back(response); }
    void onStatusChanged(int status) override { statuses.push_back(status); }
    void onEvent(const EventData& event) override { events.push_back(event); }
    void onPingResponse(const JString& address, unsigned int ms) override { pings.emplace_back(address.UTF8Representation(), ms); }

    ExitGames::Photon::PhotonPeer& peer() { return *mPeer; }
    World& world() { return mWorld; }
    const std::string& name() const { return mName; }

    // Connects and waits for CONNECT; false on any other status.
    bool connect(const std::string& address);
    // Disconnects and waits for DISCONNECT.
    bool disconnect();
    // Sends one request and waits for the response of that operation.
    OperationResponse request(nByte op, const Parameters& params = Parameters(), bool reliable = true, nByte channel = 0);

    // Name server, then the region's master server, authenticated there.
    bool toMaster(const std::string& nameServer, const std::string& region = "eu", bool lobbyStats = false);
    // Creates (`create`) or joins a room on the master server, hops to the
    // game server and repeats the request there; returns the game server's
    // response (or the master's, when that failed).
    OperationResponse enterRoom(nByte op, const Parameters& params);
    OperationResponse createRoom(const std::string& room, const Hashtable& props = Hashtable(), nByte maxPlayers = 0,
                                 const std::vector<std::string>& listed = {}, int playerTtl = 0, int emptyTtl = 0);
    OperationResponse joinRoom(const std::string& room);
    OperationResponse joinRandom(const Hashtable& expected, nByte maxPlayers = 0);
    // Leaves the room and goes back to the master server.
    bool leaveRoom();
    // Raises an event; `targets` empty means the receiver group.
    bool raise(nByte code, const Object& data, bool reliable = true, const std::vector<int>& targets = {},
               nByte receiverGroup = realtime::cloud::ReceiverGroup::Others);

    std::vector<EventData> eventsWithCode(nByte code) const;
    int actorNumber() const { return mActorNr; }
    const std::string& secret() const { return mSecret; }
    const std::string& masterAddress() const { return mMaster; }

    std::vector<int> statuses;
    std::vector<OperationResponse> responses;
    std::vector<EventData> events;
    std::vector<std::pair<std::string, unsigned int>> pings;
    std::vector<std::string> debugLines;

private:
    bool authenticateWithSecret();

    World& mWorld;
    std::string mName;
    std::unique_ptr<ExitGames::Photon::PhotonPeer> mPeer;
    std::string mSecret;
    std::string mMaster;
    int mActorNr = 0;
};

// Builders of request parameters.
Parameters params(std::initializer_list<std::pair<nByte, Object>> entries);
Object text(const std::string& s);
Object byteArray(const std::vector<nByte>& bytes);
Object intArray(const std::vector<int>& values);
Object textArray(const std::vector<std::string>& values);
Object table(const Hashtable& t);

}  // namespace realtimetest
