// The HUD, as the rules and the screens over a match call it: this device's
// player polls the joystick and the greeting button and shows what happened
// to it (hits, curses, shields, items, deaths), the online match controller
// tells it of the room's players, the single-player rules refresh its
// objectives and show messages, the hero's speech bubbles are tapped through
// the joystick's touch, and the controller settings and the merchant's shop
// over a match change its joystick and flash its effects. The match screen's HUD (GameUI and its
// single-player and online forms) implements it; rules tests use doubles.
//
// Every operation has the neutral answer of a HUD that shows nothing and has
// no joystick, so a double implements only what it looks at.
#pragma once

#include <string>

#include "engine/Types.h"
#include "match/GameDefinitions.h"

namespace engine {
class Node;
}

class GameUIInterface {
public:
    virtual ~GameUIInterface() = default;

    // --- polled by this device's player ------------------------------------------
    // The joystick's direction, 13 (none) when it is not in use.
    virtual int getCurrentJoystickDirection() { return JOYSTICK_NONE; }
    // The greeting button (or the gamepad's B) is held.
    virtual bool isButtonTaunt1Pressed() { return false; }
    // The joystick's touch state (with a gamepad: its stick deflected) and
    // its vector (all 0 when not in use).
    virtual bool getJoystick_isPressed() { return false; }
    virtual float getJoystick_CurrentAngle() { return 0.f; }
    virtual float getJoystick_CurrentDistance() { return 0.f; }
    virtual float getJoystick_CurrentMaxDistance() { return 0.f; }
    // The finger on the joystick, for taps on what lies under it: false
    // without a joystick; otherwise true, with `pressed` (a finger is down)
    // and, while pressed, `position` (window points).
    virtual bool getJoystickTouch(bool& pressed, engine::Vec2& position) { return false; }
    // The last 30 seconds of an online round make everyone faster.
    virtual bool isSpeedUpActive() { return false; }

    // --- feedback -------------------------------------------------------------------
    virtual void showHitEffect() {}
    virtual void showCurseEffect() {}
    virtual void showShieldEffect() {}
    // A special item (7 to 12) was picked up: its button appears.
    virtual void showSpecialItemButton(int item) {}
    // The kick-bomb icon follows our player's kick-bomb item.
    virtual void showOrDismissKickBombIcon() {}
    virtual void updatePlayersHealthsSingleplayer() {}
    // A player died: the kill message (killer -1 a monster or the map, 0 none).
    virtual void playerDied(int victimId, int killerId, bool showMessage) {}
    // The node over the whole window that flying hearts and speech bubbles
    // are drawn in; null when the HUD has none.
    virtual engine::Node* getFullscreenUINodeOrNULL() { return nullptr; }

    // --- the controller settings over a match ------------------------------------------
    // The profile's joystick look, follows-finger and flip options again.
    virtual void updateJoystickType() {}
    virtual void updateJoystickFollowsFinger() {}
    virtual void flipJoystickPosition() {}

    // --- the room's players (online) --------------------------------------------------
    virtual void playerDisconnected(int playerId) {}
    virtual void newPackageReceivedFromPlayerNo(int playerId) {}
    virtual void newNameReceivedForPlayer(int playerId, const std::string& name) {}
    virtual void resetPlayerIcon(int playerId) {}
    virtual void newFlagReceivedForPlayer(int playerId, int flag) {}

    // --- single-player levels -----------------------------------------------------------
    // A message at the bottom of the screen for 5.5 s, newest first, and the
    // number of such messages on screen.
    virtual void showMessage(const std::string& text, bool throb) {}
    virtual int getAmountOfMessagesVisible() { return 0; }
    // Redraw the level's objectives and the challenge score.
    virtual void updateCurrentObjectives() {}
    virtual void updateCurrentChallengeScore() {}
};
