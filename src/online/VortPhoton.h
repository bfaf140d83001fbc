// The realtime connection wrapper as the match screen's overlays use it:
// leaving the room and the server, and the load-balancing client behind it
// (its room state, and a join of a room by name). The game has no
// implementation of either (nothing connects); tests use doubles.
#pragma once

#include <string>

namespace ExitGames {
namespace LoadBalancing {

class Client {
public:
    virtual ~Client() = default;
    // Asks the game server to join an existing room by name; true when the
    // request went out (the answer comes later), false when it could not.
    virtual bool opJoinRoom(const std::string& roomName) = 0;
    virtual bool getIsInGameRoom() const = 0;
    // The client's state number and the cause of the last disconnect.
    virtual int getState() const = 0;
    virtual int getDisconnectedCause() const = 0;
};

}  // namespace LoadBalancing
}  // namespace ExitGames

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
