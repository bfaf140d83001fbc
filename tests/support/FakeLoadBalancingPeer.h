// A scriptable stand-in for the realtime peer under the load-balancing
// client. It records every connect, disconnect, request (with its
// parameters and send flags), encryption request and server ping, and hands
// the statuses, responses, events and ping replies a test queues to the
// client on the next `service` (those queued during that call wait for the
// one after). It keeps a peer state as the realtime peer does: connecting
// after a connect, connected after status 1024, disconnecting after a
// disconnect, disconnected after 1025 or an error status. Requests are
// refused unless connected, and encrypted ones unless encryption was
// established (status 1048).
//
// Also: a listener that ignores everything, for clients whose callbacks a
// test does not look at.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "loadbalancing/Client.h"

namespace testsupport {

class FakeLoadBalancingPeer : public ExitGames::LoadBalancing::Peer {
public:
    struct Connect {
        std::string address;
        std::string appId;
    };
    struct Request {
        ExitGames::Photon::OperationRequest request;
        bool reliable;
        nByte channel;
        bool encrypted;
        nByte code() const { return request.getOperationCode(); }
        // The parameter, or null when absent.
        const ExitGames::Common::Object* parameter(nByte code) const { return request.getParameters().getValue(code); }
    };
    struct Ping {
        std::string address;
        unsigned int attempts;
    };

    explicit FakeLoadBalancingPeer(ExitGames::Photon::PhotonListener& listener, nByte protocol = 0);

    // A factory for `Client`; `made`, when given, receives the peer it makes.
    static ExitGames::LoadBalancing::Client::PeerFactory factory(FakeLoadBalancingPeer** made = nullptr);

    bool connect(const ExitGames::Common::JString& address, const ExitGames::Common::JString& appID) override;
    void disconnect() override;
    void service(bool dispatchIncomingCommands = true) override;
    bool opCustom(const ExitGames::Photon::OperationRequest& request, bool sendReliable, nByte channelID = 0,
                  bool encrypt = false) override;
    bool establishEncryption() override;
    void pingServer(const ExitGames::Common::JString& address, unsigned int pingAttempts) override;
    int getPeerState() const override { return mState; }

    void queueStatus(int statusCode) { mQueue.emplace_back(statusCode); }
    void queueResponse(const ExitGames::Photon::OperationResponse& response) { mQueue.emplace_back(response); }
    void queueEvent(const ExitGames::Photon::EventData& event) { mQueue.emplace_back(event); }
    void queuePingReply(const std::string& address, unsigned int ms) { mQueue.emplace_back(PingReply{address, ms}); }
    bool hasQueued() const { return !mQueue.empty(); }

    // Scripted answers.
    bool acceptConnect = true;
    bool acceptRequests = true;

    std::vector<Connect> connects;
    int disconnects = 0;
    int encryptionRequests = 0;
    std::vector<Request> requests;
    std::vector<Ping> pings;

    // The last request with that operation code, or null.
    const Request* lastRequest(nByte operationCode) const;
    size_t countRequests(nByte operationCode) const;

private:
    struct PingReply {
        std::string address;
        unsigned int ms;
    };
    using Item = std::variant<int, ExitGames::Photon::OperationResponse, ExitGames::Photon::EventData, PingReply>;

    int mState = ExitGames::Photon::PeerState::DISCONNECTED;
    bool mEncrypted = false;
    std::deque<Item> mQueue;
};

class SilentLoadBalancingListener : public ExitGames::LoadBalancing::Listener {
public:
    void debugReturn(int, const ExitGames::Common::JString&) override {}
    void onPingsCompleteQUILLMOOR() override {}
    void connectionErrorReturn(int) override {}
    void clientErrorReturn(int) override {}
    void warningReturn(int) override {}
    void serverErrorReturn(int) override {}
    void joinRoomEventAction(int, const ExitGames::Common::JVector<int>&, const ExitGames::LoadBalancing::Player&) override {}
    void leaveRoomEventAction(int, bool) override {}
    void customEventAction(int, nByte, const ExitGames::Common::Object&) override {}
    void connectReturn(int, const ExitGames::Common::JString&) override {}
    void disconnectReturn() override {}
    void createRoomReturn(int, const ExitGames::Common::Hashtable&, const ExitGames::Common::Hashtable&, int,
                          const ExitGames::Common::JString&) override {}
    void joinOrCreateRoomReturn(int, const ExitGames::Common::Hashtable&, const ExitGames::Common::Hashtable&, int,
                                const ExitGames::Common::JString&) override {}
    void joinRoomReturn(int, const ExitGames::Common::Hashtable&, const ExitGames::Common::Hashtable&, int,
                        const ExitGames::Common::JString&) override {}
    void joinRandomRoomReturn(int, const ExitGames::Common::Hashtable&, const ExitGames::Common::Hashtable&, int,
                              const ExitGames::Common::JString&) override {}
    void leaveRoomReturn(int, const ExitGames::Common::JString&) override {}
    void joinLobbyReturn() override {}
    void leaveLobbyReturn() override {}
};

}  // namespace testsupport
