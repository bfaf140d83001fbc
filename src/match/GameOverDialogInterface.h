// The between-rounds lobby, as the match model keeps it, the online match
// controller and its match states tell it what happens in the room (player
// actions and data that arrive, players who come and go, the next round's
// start, connection trouble) and the match screen opens it over a finished
// round. The lobby screens (GameOverDialogBase and its forms, made by the
// Factory) implement it; the model holds the open one
// (GameModel::setGameOverScreenNew).
#pragma once

#include "framework/VortScreenBase.h"

// What another player did in the lobby (message 'g').
enum PlayerAction : int {
    PLAYERACTION_LEFT = 0,
    PLAYERACTION_GREETING = 1,
    PLAYERACTION_ITEM_BOUGHT = 2,
    PLAYERACTION_OTHER = 3,
};

class GameOverDialogInterface : public VortScreenBase {
public:

    virtual void receivePlayerAction(int playerId, int action, int value) = 0;
    // Stops the countdown: the lobby stays until the player leaves.
    virtual void disableRematch() = 0;
    // disableRematch when the model counts one player or none.
    virtual void disableRematchIfNotEnoughPlayers() = 0;
    virtual void peerConnectedCallback(int actor) = 0;
    virtual void peerDisconnectedCallback(int actor) = 0;
    // The next round's map arrived: the countdown is set to this.
    virtual void setTimeLeftForRematch(float seconds) = 0;
    virtual void playerDataReceived(int playerId) = 0;
    // Seconds left while a rematch is pending, else a large value.
    virtual float getTimeLeftBeforeMatchStartSeconds() = 0;
    // The tournament's lobby before its first round.
    virtual bool isInitialLobby() const = 0;
    // The training screen's first lobby, before any match: nothing is
    // recorded.
    virtual void setOpeningLobby(bool opening) = 0;
};
