// The player character (this device's player, a bot, a remote player or a
// ghost) as far as the match model calls it.
#pragma once

#include <vector>

#include "match/BaseChar.h"
#include "match/GameDefinitions.h"

class GameChar : public BaseChar {
public:
    // Kills the character on the board.
    virtual void die(int killerId, bool flag) {}
    virtual void setAsStunned(float seconds) {}
    virtual void showThrowAnim() {}
    // The steering direction after the inverted-controls curse.
    virtual int getCurrentJoystickDirectionAndCheckForInvertCurse() const { return JOYSTICK_NONE; }
    // The direction the character faces.
    virtual int getStandingDirectionAsJoystickDirection() const { return JOYSTICK_DOWN; }
    // The trail of cells walked in a campaign level, newest first.
    virtual std::vector<ModelTile*> getPreviousTiles() const { return {}; }
};
