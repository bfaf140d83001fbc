// The controller settings dialog of a match, in its smallest form until the
// menus come: a panel with its title and a close button; the back key closes
// it. The full dialog changes the HUD's stick type, follow-finger and side.
#pragma once

#include "framework/VortScreenBase.h"

class GameScreen;

class ControllerDialog : public VortScreenBase {
public:
    explicit ControllerDialog(GameScreen* screen);

    void init_OverrideThis() override;

    GameScreen* getGameScreen() const { return mScreen; }

private:
    GameScreen* mScreen;
};
