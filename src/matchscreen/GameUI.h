// The heads-up display of one match, as the characters use it: the player
// character polls its joystick and greeting button every step and calls its
// feedback operations. The match screen's HUD implements it; tests use
// scriptable doubles.
#pragma once

#include "engine/Node.h"
#include "match/GameDefinitions.h"

class Joystick;

class GameUI : public engine::Node {
public:
    // --- polled by this device's player ----------------------------------
    // The joystick's direction, 13 when it is not in use.
    virtual int getCurrentJoystickDirection() = 0;
    // The greeting button (or the gamepad's B) is held.
    virtual bool isButtonTaunt1Pressed() = 0;
    virtual Joystick* getJoystick_HAX() { return nullptr; }
    // The joystick's touch state and stick vector (all 0 when not in use).
    virtual bool getJoystick_isPressed() { return false; }
    virtual float getJoystick_CurrentAngle() { return 0.f; }
    virtual float getJoystick_CurrentDistance() { return 0.f; }
    virtual float getJoystick_CurrentMaxDistance() { return 0.f; }
    // The last 30 seconds of an online round make everyone faster.
    virtual bool isSpeedUpActive() = 0;

    // --- feedback ---------------------------------------------------------
    virtual void showHitEffect() = 0;
    virtual void showCurseEffect() = 0;
    virtual void showShieldEffect() = 0;
    // A special item (7 to 12) was picked up: its button appears.
    virtual void showSpecialItemButton(int item) = 0;
    virtual void showOrDismissKickBombIcon() = 0;
    virtual void updatePlayersHealthsSingleplayer() {}
    // A player died: the kill message (killer -1 a monster or the map, 0 none).
    virtual void playerDied(int victimId, int killerId, bool showMessage) = 0;
    // The node over the whole window that flying hearts are drawn in.
    virtual engine::Node* getFullscreenUINodeOrNULL() { return nullptr; }
};
