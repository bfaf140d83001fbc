// A leave-the-match confirmation for the between-rounds lobby: "giveup" (1)
// leaves the room and the server through its opener and goes to the main
// menu; "cancel" (2, the gamepad's choice) closes it like the back key. No
// screen of this edition opens it.
#pragma once

#include "framework/VortScreenBase.h"

class GameOverDialogBase;

class ReallyGiveUpDialog : public VortScreenBase {
public:
    static constexpr int BUTTON_GIVE_UP = 1;
    static constexpr int BUTTON_CANCEL = 2;

    explicit ReallyGiveUpDialog(GameOverDialogBase* opener);

    void init_OverrideThis() override;
    void vortButtonPressed_OverrideThis(int id) override;

private:
    GameOverDialogBase* mOpener;  // not owned
};
