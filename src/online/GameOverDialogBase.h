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
//  - a rematch closes it and asks the match screen for the next match, once.
#pragma once

#include "framework/VortScreenBase.h"

class GameModel;
class MultiplayController;

class GameOverDialogBase : public VortScreenBase {
public:
    GameOverDialogBase(MultiplayController* controller, GameModel* model);

    void init_OverrideThis() override;
    void closeScreen_OverrideThis_ONLY_IF_NEEDED() override;
    void keyBackClicked_OverrideThis() override {}

    // The lobby opened before any round was played (a training screen's
    // first lobby): nothing is recorded for it.
    void setOpeningLobby(bool opening) { mOpeningLobby = opening; }
    bool isOpeningLobby() const { return mOpeningLobby; }
    // No rematch can be started from this lobby any more.
    virtual void disableRematch();
    bool isRematchDisabled() const { return mRematchDisabled; }
    virtual bool isTournament() const { return false; }
    GameModel* getGameModel() const { return mModel; }
    int getRoundCoins() const { return mRoundCoins; }

protected:
    // Closes the lobby and asks the match screen for the next match (once
    // per lobby; nothing after disableRematch).
    void startRematch();

    MultiplayController* mController;  // not owned
    GameModel* mModel;                 // not owned
    int mRoundCoins = 0;
    bool mOpeningLobby = false;
    bool mRematchDisabled = false;
    bool mResetRequested = false;
};
