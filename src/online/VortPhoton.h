// The realtime connection wrapper as the match screen's overlays use it:
// leaving the room and the server, and the load-balancing client behind it
// (its room state, and a join of a room by name). Tests use doubles.
#pragma once

#include "loadbalancing/Client.h"

class VortPhoton {
public:
    virtual ~VortPhoton() = default;
    // Forgets the multiplayer listener, leaves the current room if any and
    // disconnects from the server.
    virtual void quitRoomAndServerIfExists() {}
    // The load-balancing client, or null.
    virtual ExitGames::LoadBalancing::Client* getLoadBalancingClient() { return nullptr; }
    // The actor number of the room's master client; -1 when not in a room.
    virtual int getMastersID() const { return -1; }
};
