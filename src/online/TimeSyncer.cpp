/*
 * Forwards match messages to the connection while counting them, and reads the synced clock from
 * the connection's client. Once stop has been called, or with no connection, a send returns before
 * the counters change, so they cover just what was handed over.
 */
#include "online/TimeSyncer.h"

#include "online/VortPhoton.h"

void TimeSyncerBase::sendReliableDataMP(const uint8_t* buffer, int length, int target) {
    if (mStopped || !mConnection) return;
    ++mMessagesSent;
    // A zero or negative length adds no bytes, though the message is still counted and passed on.
    mBytesSent += static_cast<uint64_t>(length > 0 ? length : 0);
    mConnection->sendReliableDataMP(buffer, length, target);
}

void TimeSyncerBase::sendUnreliableDataMP(const uint8_t* buffer, int length, int target) {
    if (mStopped || !mConnection) return;
    ++mMessagesSent;
    mBytesSent += static_cast<uint64_t>(length > 0 ? length : 0);
    mConnection->sendUnreliableDataMP(buffer, length, target);
}

double TimeSyncerBase::getTimeSinceSyncerCreation() const { return mTimer.timeElapsedMilliSecondsInt() / 1000.0; }

bool TimeSyncerPhoton::isSynced() {
    ExitGames::LoadBalancing::Client* client = mConnection ? mConnection->getLoadBalancingClient() : nullptr;
    return client && client->getIsInRoom();
}

int TimeSyncerPhoton::getSyncTimeInServerMS() {
    ExitGames::LoadBalancing::Client* client = mConnection ? mConnection->getLoadBalancingClient() : nullptr;
    // Without a client the time is 0, which a caller can tell from a real time by asking isSynced.
    return client ? client->getServerTime() : 0;
}

int TimeSyncerPhoton::getRoundTripTimeMS() {
    ExitGames::LoadBalancing::Client* client = mConnection ? mConnection->getLoadBalancingClient() : nullptr;
    return client ? client->getRoundTripTime() : 0;
}

bool TimeSyncerPhoton::isMaster() { return mConnection && mConnection->isThisDeviceMaster(); }
