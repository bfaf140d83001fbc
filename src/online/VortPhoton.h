// The realtime connection as match code sees it: sending in-match messages,
// the joined room's players and master, leaving the room and the server, and
// the load-balancing client behind it. The process-wide connection
// VortPhotonImpl implements it; tests use doubles. Every operation has a
// neutral body (nothing sent, not in a room).
//
// Send targets: -2 the room's master client only, -1 every other player of
// the room, a positive number that one actor.
#pragma once

#include <cstdint>

#include "loadbalancing/Client.h"

class VortPhoton {
public:
    static constexpr int TARGET_MASTER = -2;
    static constexpr int TARGET_OTHERS = -1;

    virtual ~VortPhoton() = default;

    virtual void sendReliableDataMP(const uint8_t* buffer, int length, int target) {}
    virtual void sendUnreliableDataMP(const uint8_t* buffer, int length, int target) {}
    virtual bool isInGameRoom() const { return false; }
    // Forgets the multiplayer listener, leaves the current room if any and
    // disconnects from the server.
    virtual void quitRoomAndServerIfExists() {}
    // Leaves the game room (when in one); the server connection stays.
    virtual void quitRoomIfExists_ONLY_ROOM() {}
    // The local player's actor number (-1 before one is known).
    virtual int getOurPlayerNo() const { return -1; }
    // -1 outside a game room.
    virtual int getAmountOfPlayersInRoom() const { return -1; }
    // The actor number of the room's master client; -1 when not in a room.
    virtual int getMastersID() const { return -1; }
    virtual bool isThisDeviceMaster() const { return false; }
    // The load-balancing client, or null.
    virtual ExitGames::LoadBalancing::Client* getLoadBalancingClient() { return nullptr; }
    ExitGames::LoadBalancing::Client* getClient() { return getLoadBalancingClient(); }
};
