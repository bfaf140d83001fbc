// An online match controller that sends nothing: a fixed synced clock, a
// roster of actor numbers and a room size; this device is the master and not
// an observer. Tests and benchmarks derive from it for what they watch.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "match/MultiplayController.h"

namespace testsupport {

class FakeMultiplayController : public MultiplayController {
public:
    explicit FakeMultiplayController(int nowMs = 1000000, std::vector<int> playerIds = {1, 2}, int maxPlayers = 4)
        : now(nowMs), players(std::move(playerIds)), maxPlayers(maxPlayers) {}

    int getSyncedServerTimeMS() override { return now; }
    int getSyncedServerTimeOrZeroIfNotSync() override { return now; }
    void clearSavedMapIfExists() override {}
    void gameEnded_SetSyncStateToWaitingNextMap() override {}
    void refreshServerTime() override {}
    void sendPlayerDataToOthers(const std::string&, int, const CostumeIDs&, int, int) override {}
    void sendItemCollectedToOthers(int, int, ModelCharacter*, int) override {}
    void sendBombDataToOthers(int, int, ModelBomb*, int) override {}
    void sendFlyingBombToOthers(const uint8_t*, int, int) override {}
    void sendReverseBattleItemModificationsToOthers(int, const uint8_t*) override {}
    std::vector<int> getCurrentPlayerIds() override { return players; }
    int getMaxPlayers() override { return maxPlayers; }
    bool isThisDeviceMaster() override { return true; }
    bool isObserver() override { return false; }
    PhotonRoom* getJoinedRoomOrNull() override { return nullptr; }

    int now;
    std::vector<int> players;
    int maxPlayers;
};

}  // namespace testsupport
