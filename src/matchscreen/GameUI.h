// The heads-up display of one match: the player character polls its
// joystick and greeting button every step and calls its feedback operations;
// the match screen builds it, forwards its touches and tells it about pauses;
// the board view tells it about the players and the end of the match. The
// match screen's HUD implements it; tests use scriptable doubles. Everything
// but the character's polling has a neutral default.
#pragma once

#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Touch.h"
#include "match/GameDefinitions.h"

class GameLayer;
class Joystick;
class MultiPlayerData;
class VortButton;

class GameUI : public engine::Node {
public:
    // The HUD of a match on that board (autoreleased, not yet added).
    static GameUI* create(GameLayer* board);

    // --- built and driven by the match screen ---------------------------
    // Builds the HUD's nodes once it has its parent and content size.
    virtual void init_ui() {}
    // Empties the HUD before it is taken off a board that is going away.
    virtual void deleteUI() {}
    virtual void ccTouchesBegan_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event* event) {}
    virtual void ccTouchesMoved_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event* event) {}
    virtual void ccTouchesEnded_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event* event) {}
    // The match is about to be paused by the back key.
    virtual void handlePauseEventForUI() {}
    virtual bool isTauntDialogVisible() { return false; }
    virtual void toggleTauntDialog() {}
    // Lets go of a joystick touch (a dialog took over the screen).
    virtual void releaseJoystickIfPressed() {}
    virtual VortButton* getBombButton() { return nullptr; }
    // 0 normal view; 1 and 2 zoomed out (single-player maps).
    virtual int getZoomState() { return 0; }

    // --- told by the board view -----------------------------------------
    virtual void initPlayerIcons(MultiPlayerData* players, bool flag) {}
    virtual void newFlagReceivedForPlayer(int playerNo, int flag) {}
    virtual void setGameModeLabel(const std::string& text) {}
    // The clock shows "0:00" (a drawn match).
    virtual void setTimeToZero() {}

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
