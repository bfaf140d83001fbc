// Doubles of the online match controller's surroundings without a network:
// a connection that records what is sent (bytes, channel, target) and
// answers the room's questions, a synced clock the caller sets, and the
// controller on both (the test and benchmark controller).
#pragma once

#include <memory>
#include <vector>

#include "match/GameDefinitions.h"
#include "online/MultiplayControllerPhoton.h"
#include "online/TimeSyncer.h"
#include "online/VortPhoton.h"

namespace testsupport {

struct SentMessage {
    std::vector<uint8_t> bytes;
    bool reliable = true;
    int target = 0;
    char type() const { return bytes.empty() ? 0 : static_cast<char>(bytes[0]); }
};

// The connection as the controller sees it: in a room of `players` with
// actor numbers `ids`, this device `ours`, the master `master`.
class RecordingConnection : public VortPhoton {
public:
    void sendReliableDataMP(const uint8_t* b, int n, int target) override { sent.push_back({{b, b + n}, true, target}); }
    void sendUnreliableDataMP(const uint8_t* b, int n, int target) override {
        sent.push_back({{b, b + n}, false, target});
    }
    bool isInGameRoom() const override { return inRoom; }
    void quitRoomAndServerIfExists() override { ++quits; }
    int getOurPlayerNo() const override { return ours; }
    int getAmountOfPlayersInRoom() const override { return inRoom ? static_cast<int>(ids.size()) : -1; }
    int getMastersID() const override { return inRoom ? master : -1; }
    bool isThisDeviceMaster() const override { return inRoom && master == ours; }

    std::vector<SentMessage> ofType(char type) const {
        std::vector<SentMessage> out;
        for (const auto& m : sent)
            if (m.type() == type) out.push_back(m);
        return out;
    }

    std::vector<SentMessage> sent;
    std::vector<int> ids{1, 2};
    int ours = 1;
    int master = 1;
    bool inRoom = true;
    int quits = 0;
};

// The synced clock of the test.
class TestSyncer : public TimeSyncerBase {
public:
    explicit TestSyncer(VortPhoton* connection) : TimeSyncerBase(connection) {}
    bool isSynced() override { return synced; }
    int getSyncTimeInServerMS() override { return now; }
    int getRoundTripTimeMS() override { return roundTrip; }
    bool isMaster() override { return mConnection->isThisDeviceMaster(); }
    int getSyncStateIndex() override { return 3; }
    int now = 200000;
    bool synced = true;
    int roundTrip = 40;
};

class TestController : public MultiplayControllerPhoton {
public:
    explicit TestController(RecordingConnection* connection, int gameType = GAMETYPE_QUICKMATCH, int maxPlayers = 2)
        : MultiplayControllerPhoton(connection, gameType, BATTLETYPE_CLASSIC, maxPlayers), mRecording(connection) {
        mTimeSyncer = std::make_unique<TestSyncer>(connection);
    }
    std::vector<int> getCurrentPlayerIds() override { return mRecording->ids; }
    TestSyncer& clock() { return static_cast<TestSyncer&>(*mTimeSyncer); }

private:
    RecordingConnection* mRecording;
};

}  // namespace testsupport
