// Clients of a running local cloud (in-process or over UDP): each with its
// recording listener, a user id of its own and the name equal to it, and a
// pump that services every client until a condition holds.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "tests/loadbalancing/LoadBalancingTest.h"

namespace lbtest {

struct CloudClient {
    CloudClient(const JString& userId, nByte mode) : name(userId) {
        values.setUserID(userId);
        client = std::make_unique<LB::Client>(listener, L"arena-test-app", L"1.0", 0, true, mode);
    }
    JString name;
    RecordingListener listener;
    LB::AuthenticationValues values;
    std::unique_ptr<LB::Client> client;
};

class CloudClients {
protected:
    virtual ~CloudClients() = default;
    // Lets time pass between two rounds of service.
    virtual void advance() = 0;

    CloudClient& add(const JString& userId, nByte mode = LB::RegionSelectionMode::SELECT) {
        clients.push_back(std::make_unique<CloudClient>(userId, mode));
        return *clients.back();
    }

    // Services every client, round after round, until `done` holds (checked
    // after each single service).
    bool pumpUntil(const std::function<bool()>& done, int rounds = 3000) {
        for (int round = 0; round < rounds; ++round) {
            if (done()) return true;
            advance();
            for (auto& c : clients) {
                c->client->service();
                if (done()) return true;
            }
        }
        return done();
    }

    // Name server, the given region, master server, default lobby.
    bool connectTo(CloudClient& c, const JString& region, const JString& nameServer = L"127.0.0.1") {
        if (!c.client->connect(c.values, c.name, nameServer)) return false;
        if (!pumpUntil([&] { return c.listener.count("onAvailableRegions") > 0; })) return false;
        if (!c.client->selectRegion(region)) return false;
        if (!pumpUntil([&] { return c.listener.count("connectReturn") > 0; })) return false;
        return c.listener.last("connectReturn")->code == 0 && c.client->getState() == 9;
    }

    static std::vector<int> players(CloudClient& c) {
        std::vector<int> out;
        for (const LB::Player* p : c.client->getCurrentlyJoinedRoom().getPlayers())
            if (!p->getIsInactive()) out.push_back(p->getNumber());
        std::sort(out.begin(), out.end());
        return out;
    }

    std::vector<std::unique_ptr<CloudClient>> clients;
};

}  // namespace lbtest
