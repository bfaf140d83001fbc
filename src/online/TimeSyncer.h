// The synced match clock and the send channel of one match. Every in-match
// writer hands its bytes to the time syncer, which forwards them to the
// connection unless it has been stopped (after a multiplayer failure nothing
// more is sent). It also keeps the set of players counted as disconnected.
//
// TimeSyncerPhoton reads the clock of the realtime client: synced once the
// client is in a room or a lobby, the server's time in ms.
#pragma once

#include <cstdint>
#include <set>

#include "framework/VortTimer.h"

class VortPhoton;
struct MpMessage;

class TimeSyncerBase {
public:
    explicit TimeSyncerBase(VortPhoton* connection) : mConnection(connection) {}
    virtual ~TimeSyncerBase() = default;

    virtual int tryToDropPlayerIfRetriedTooMuch() { return -1; }
    int dropPlayerIfRetriedTooMuch() { return tryToDropPlayerIfRetriedTooMuch(); }
    virtual void updateTimeSyncer(float dt) {}
    virtual bool isSynced() = 0;
    virtual void handleSyncingMessage(const MpMessage& message) {}
    virtual int getSyncTimeInServerMS() = 0;
    virtual int getSyncedServerTimeMSOrZeroIfNotSync() { return isSynced() ? getSyncTimeInServerMS() : 0; }
    virtual int getRoundTripTimeMS() = 0;
    virtual bool isMaster() = 0;
    // Dropped once the syncer is stopped.
    virtual void sendReliableDataMP(const uint8_t* buffer, int length, int target);
    virtual void sendUnreliableDataMP(const uint8_t* buffer, int length, int target);
    virtual int getSyncStateIndex() = 0;
    virtual bool updateIsThisDeviceMaster() { return false; }
    // Seconds since the syncer was made, with milliseconds.
    virtual double getTimeSinceSyncerCreation() const;

    void stop() { mStopped = true; }
    bool isStopped() const { return mStopped; }
    // True when the actor was not in the set before.
    bool addDisconnectedPlayer(int actor) { return mDisconnected.insert(actor).second; }
    void removeDisconnectedPlayer(int actor) { mDisconnected.erase(actor); }
    bool isDisconnectedPlayer(int actor) const { return mDisconnected.count(actor) > 0; }
    const std::set<int>& getDisconnectedPlayers() const { return mDisconnected; }
    VortPhoton* getConnection() const { return mConnection; }

    // What the syncer handed to the connection: messages and bytes.
    uint64_t getMessagesSent() const { return mMessagesSent; }
    uint64_t getBytesSent() const { return mBytesSent; }

protected:
    VortPhoton* mConnection;  // not owned

private:
    bool mStopped = false;
    std::set<int> mDisconnected;
    VortTimer mTimer;
    uint64_t mMessagesSent = 0;
    uint64_t mBytesSent = 0;
};

class TimeSyncerPhoton : public TimeSyncerBase {
public:
    explicit TimeSyncerPhoton(VortPhoton* connection) : TimeSyncerBase(connection) {}
    bool isSynced() override;
    int getSyncTimeInServerMS() override;
    int getRoundTripTimeMS() override;
    bool isMaster() override;
    int getSyncStateIndex() override { return 3; }
};
