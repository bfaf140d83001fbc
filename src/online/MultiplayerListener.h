// The receiver of room traffic: exactly one is registered with the
// connection at a time (VortPhotonImpl::setMPlistener). The match controller
// and the screens that lead into a match implement it.
#pragma once

#include "online/MpMessage.h"

// The connection's state as listeners are told of it (the numbers are part of
// the interface; 3 and 5 are not used).
enum PhotonState : int {
    PHOTONSTATE_IDLE = 0,
    PHOTONSTATE_CONNECTING = 1,
    PHOTONSTATE_ON_MASTER = 2,  // connected, or a room operation failed
    PHOTONSTATE_IN_ROOM = 4,
    PHOTONSTATE_ROOM_LEFT = 6,
    PHOTONSTATE_ERROR = 7,
    PHOTONSTATE_DISCONNECTED = 8,
    PHOTONSTATE_RECONNECTING = 9,
};

class MultiplayerListener {
public:
    virtual ~MultiplayerListener() = default;
    // One in-match message; its bytes are valid only during the call.
    virtual void receiveData(const MpMessage& message) {}
    // An actor entered the room (also our own join) or left it.
    virtual void onPeerConnectedFromJAVA(int actor) {}
    virtual void onPeerDisconnectedFromJAVA(int actor) {}
    virtual void stateUpdate(int state) = 0;
};
