// The stand-in HUD of a match until the real HUD comes: what a player needs
// to play and nothing more.
//  - The joystick channel: a touch that begins on the left part of the
//    screen steers by its offset from where it began (four directions, a
//    small dead zone); a gamepad's d-pad steers too; setJoystickDirection
//    writes the same channel (an autopilot's thumb).
//  - The bomb button (id 31) at the bottom right, the gamepad's A, and
//    pressBombButton: taken while the match runs and from 0.25 s of match
//    time on, and handed to this device's character.
//  - The match clock at the top and a line of short messages (kills).
#pragma once

#include <string>

#include "framework/IVortButtonListener.h"
#include "matchscreen/GameUI.h"

namespace engine {
class Label;
}
class GameChar;
class GameModel;

class MinimalHud : public GameUI, public IVortButtonListener {
public:
    static constexpr int BUTTON_BOMB = 31;
    // Part of the window height a stick touch must move to steer.
    static constexpr float STICK_DEAD_ZONE = 0.03f;
    // The left part of the window that takes stick touches.
    static constexpr float STICK_AREA = 0.55f;
    // Match seconds before the bomb button is taken.
    static constexpr float BOMB_BUTTON_FIRST_TIME = 0.25f;

    explicit MinimalHud(GameLayer* board);
    ~MinimalHud() override;

    // --- GameUI ----------------------------------------------------------------
    int getCurrentJoystickDirection() override;
    bool isButtonTaunt1Pressed() override { return false; }
    bool getJoystick_isPressed() override { return mStickTouch >= 0 || mDirection != JOYSTICK_NONE; }
    bool isSpeedUpActive() override { return false; }
    void showHitEffect() override {}
    void showCurseEffect() override {}
    void showShieldEffect() override {}
    void showSpecialItemButton(int item) override {}
    void showOrDismissKickBombIcon() override {}
    void playerDied(int victimId, int killerId, bool showMessage) override;
    void init_ui() override;
    void deleteUI() override;
    void ccTouchesBegan_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void ccTouchesMoved_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void ccTouchesEnded_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void releaseJoystickIfPressed() override;
    VortButton* getBombButton() override { return mBombButton; }
    void setGameModeLabel(const std::string& text) override;
    void setTimeToZero() override;
    void update(float dt) override;

    // --- IVortButtonListener ------------------------------------------------------
    void vortButtonPressed(int id) override;
    bool vortButtonPressable(int id) override;

    // --- the joystick channel -------------------------------------------------------
    void setJoystickDirection(int direction);
    // The bomb button; true when the press was taken.
    bool pressBombButton();

    engine::Label* getTimeLabel() const { return mTimeLabel; }
    const std::string& getLastMessage() const { return mLastMessage; }

private:
    GameModel* model() const;
    GameChar* ourCharacter() const;
    void steerFromTouch(const engine::Vec2& point);
    int gamepadDirection() const;

    GameLayer* mBoard;  // not owned; it owns this HUD
    int mDirection = JOYSTICK_NONE;
    int mStickTouch = -1;
    engine::Vec2 mStickOrigin;
    VortButton* mBombButton = nullptr;
    engine::Label* mTimeLabel = nullptr;
    engine::Label* mModeLabel = nullptr;
    engine::Label* mMessageLabel = nullptr;
    std::string mLastMessage;
    int mShownSecond = -1000;
    bool mClockStopped = false;
    bool mBuilt = false;
};
