// Doubles of the online side for the overlay tests: a match controller that
// records chat sends, a connection wrapper that counts its quits and a
// load-balancing client with a scripted room state.
#pragma once

#include <string>
#include <vector>

#include "match/ChatModel.h"
#include "match/MultiplayController.h"
#include "tests/support/FakeLoadBalancingPeer.h"
#include "tests/support/FakeMultiplayController.h"
#include "online/VortPhoton.h"

namespace matchscreentest {

class FakeClient : public ExitGames::LoadBalancing::Client {
public:
    FakeClient()
        : Client(silentListener(), L"test-app", L"1.0", 0, false, 0, testsupport::FakeLoadBalancingPeer::factory()) {}

    bool opJoinRoom(const ExitGames::Common::JString& roomName, int, int) override {
        joins.push_back(roomName.UTF8Representation());
        return acceptJoins;
    }
    bool getIsInGameRoom() const override { return inRoom; }
    int getState() const override { return 7; }
    int getDisconnectedCause() const override { return 3; }

    bool acceptJoins = true;
    bool inRoom = false;
    std::vector<std::string> joins;

private:
    static testsupport::SilentLoadBalancingListener& silentListener() {
        static testsupport::SilentLoadBalancingListener listener;
        return listener;
    }
};

class FakeConnection : public VortPhoton {
public:
    void quitRoomAndServerIfExists() override { ++quits; }
    ExitGames::LoadBalancing::Client* getLoadBalancingClient() override { return &client; }

    int quits = 0;
    FakeClient client;
};

class FakeOnlineController : public testsupport::FakeMultiplayController {
public:
    explicit FakeOnlineController(FakeConnection* connection = nullptr)
        : FakeMultiplayController(100000), mConnection(connection) {}

    // As the real controller: the line also goes into the history.
    void sendChatMessage(const std::string& text, bool addToHistory) override {
        sent.push_back(text);
        sentToHistory.push_back(addToHistory);
        if (addToHistory) ChatModel::getInstance()->addMessage("me", text);
    }
    VortPhoton* getMPSender() override { return mConnection; }
    std::string getOriginalRoomName() override { return roomName; }


    std::string roomName = "Bob's room";
    std::vector<std::string> sent;
    std::vector<bool> sentToHistory;

private:
    FakeConnection* mConnection;
};

}  // namespace matchscreentest
