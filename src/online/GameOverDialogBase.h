// The between-rounds lobby that the board view opens at the end of an arcade
// match (and offline before the first training match), as the match code
// uses it. It does this and no more:
//  - when it is created it pays the round's coins (none in training) and
//    reports them; the model's round coins are then used up, so no second
//    lobby can pay the same round again;
//  - when it opens after a round it records the round in the profile
//    (rounds played, wins and the win streak) and advances the round
//    achievements; the opening lobby of a training screen records nothing;
//  - it registers with the model while it is open and unregisters when it
//    closes;
//  - a rematch closes it and asks its match screen for the next match, once;
//  - online it counts down to the next round by the synced clock and then
//    starts it by itself; a failed connection stops the countdown (the
//    rematch is disabled) and the lobby waits for the player to leave.
#pragma once

#include <map>

#include "framework/VortScreenBase.h"

class GameModel;
class GameScreen;
class MultiplayController;

// What another player did in the lobby (message 'g').
enum PlayerAction : int {
    PLAYERACTION_LEFT = 0,
    PLAYERACTION_GREETING = 1,
    PLAYERACTION_ITEM_BOUGHT = 2,
    PLAYERACTION_OTHER = 3,
};

class GameOverDialogBase : public VortScreenBase {
public:
    // Seconds of the online countdown when the lobby opens.
    static constexpr float ONLINE_COUNTDOWN_SECONDS = 10.f;

    GameOverDialogBase(MultiplayController* controller, GameModel* model);

    void init_OverrideThis() override;
    void update_OverrideThis(float dt) override;
    void closeScreen_OverrideThis_ONLY_IF_NEEDED() override;
    void keyBackClicked_OverrideThis() override {}

    // The lobby opened before any round was played (a training screen's
    // first lobby): nothing is recorded for it.
    void setOpeningLobby(bool opening) { mOpeningLobby = opening; }
    bool isOpeningLobby() const { return mOpeningLobby; }
    // No rematch can be started from this lobby any more.
    virtual void disableRematch();
    bool isRematchDisabled() const { return mRematchDisabled; }
    // disableRematch when the model counts one player or none.
    virtual void disableRematchIfNotEnoughPlayers();
    virtual bool isTournament() const { return false; }
    GameModel* getGameModel() const { return mModel; }
    int getRoundCoins() const { return mRoundCoins; }

    // --- what the online match controller tells the lobby -------------------
    virtual void receivePlayerAction(int playerId, int action, int value);
    virtual void playerDataReceived(int playerId);
    virtual void peerConnectedCallback(int actor);
    virtual void peerDisconnectedCallback(int actor);
    // The next round's map arrived: the countdown is set to this.
    virtual void setTimeLeftForRematch(float seconds);
    // Seconds left while a rematch is pending, else 100000.
    virtual float getTimeLeftBeforeMatchStartSeconds() const;
    virtual void quitRoomAndServerIfExists();
    float getSecondsLeft() const { return mSecondsLeft; }
    bool isRematchPending() const { return mRematchPending; }
    // The last action each other player did here (PLAYERACTION_*, -1 none).
    int getLastActionOfPlayer(int playerId) const;

protected:
    // Closes the lobby and asks the match screen for the next match (once
    // per lobby; nothing after disableRematch).
    void startRematch();
    // The match screen this lobby is open on (its parent), else the live one.
    GameScreen* matchScreen();
    // The online countdown's next value.
    void updateMatchStartCounters(float dt);

    MultiplayController* mController;  // not owned
    GameModel* mModel;                 // not owned
    int mRoundCoins = 0;
    bool mOpeningLobby = false;
    bool mRematchDisabled = false;
    bool mResetRequested = false;
    bool mRematchPending = false;
    float mSecondsLeft = 999999.f;
    std::map<int, int> mLastActions;
};
