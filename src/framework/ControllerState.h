// The input of one gamepad: a key table and the last stick values the host
// reported for it.
//
// Keys hold 1 while up and 0 while down (the host's convention, kept so that
// getKeyCode can answer as the game's readers expect: null means "down").
// Every state starts with all keys up and the stick at rest.
//
// The default state (device -1) takes the input of every device that has no
// state of its own; it is also the only one that would ask the controller
// SDK for axis values, which this edition never obtains (axes answer 0).
//
// Main thread only: the host's entry points hand their values over through
// the host callback queue (see VortMoga).
#pragma once

#include <array>
#include <cstdint>

#include "engine/Types.h"
#include "framework/MogaKeyCode.h"

class ControllerState {
public:
    static constexpr int32_t KEY_UP = 1;
    static constexpr int32_t KEY_DOWN = 0;
    static constexpr int DEFAULT_DEVICE = -1;
    // A stick component beyond this counts as pushed when the d-pad is idle.
    static constexpr float STICK_DIRECTION_THRESHOLD = 0.5f;

    explicit ControllerState(int deviceId);
    virtual ~ControllerState();

    // Host bridge pause and resume: nothing to release, since the SDK
    // controller is never obtained.
    virtual void pause() {}
    virtual void resume() {}

    int getDeviceId() const { return mDeviceId; }
    bool isDefaultState() const { return mDeviceId == DEFAULT_DEVICE; }

    // Null when the key is down (and then, with consume, marks it up: the
    // press is taken); else this state. Codes outside the table read as up.
    ControllerState* getKeyCode(int code, bool consume);
    // The same without taking the press.
    bool isKeyDown(int code) const;

    bool buttonA(bool consume) { return getKeyCode(MogaKeyCode::BUTTON_A, consume) == nullptr; }
    bool buttonB(bool consume) { return getKeyCode(MogaKeyCode::BUTTON_B, consume) == nullptr; }
    bool buttonX(bool consume) { return getKeyCode(MogaKeyCode::BUTTON_X, consume) == nullptr; }
    bool buttonY(bool consume) { return getKeyCode(MogaKeyCode::BUTTON_Y, consume) == nullptr; }
    bool buttonL1(bool consume) { return getKeyCode(MogaKeyCode::BUTTON_L1, consume) == nullptr; }
    bool buttonL2(bool consume) { return getKeyCode(MogaKeyCode::BUTTON_L2, consume) == nullptr; }
    bool buttonR1(bool consume) { return getKeyCode(MogaKeyCode::BUTTON_R1, consume) == nullptr; }
    bool buttonR2(bool consume) { return getKeyCode(MogaKeyCode::BUTTON_R2, consume) == nullptr; }
    // The d-pad is held, not pressed: its reads never take the press.
    bool buttonPadUp(bool /*consume*/ = false) const { return isKeyDown(MogaKeyCode::DPAD_UP); }
    bool buttonPadDown(bool /*consume*/ = false) const { return isKeyDown(MogaKeyCode::DPAD_DOWN); }
    bool buttonPadLeft(bool /*consume*/ = false) const { return isKeyDown(MogaKeyCode::DPAD_LEFT); }
    bool buttonPadRight(bool /*consume*/ = false) const { return isKeyDown(MogaKeyCode::DPAD_RIGHT); }
    bool buttonPadCenter(bool consume) { return getKeyCode(MogaKeyCode::DPAD_CENTER, consume) == nullptr; }
    bool buttonPadPlayPause(bool consume) { return getKeyCode(MogaKeyCode::PLAY_PAUSE, consume) == nullptr; }
    bool buttonStart(bool consume) { return getKeyCode(MogaKeyCode::BUTTON_START, consume) == nullptr; }
    bool buttonSelect(bool consume) { return getKeyCode(MogaKeyCode::BUTTON_SELECT, consume) == nullptr; }

    // Input from the host. Codes outside the table are logged and ignored.
    void setKeyDownFromAndroid(int code);
    void setKeyUpFromAndroid(int code);
    // Non-finite values are logged and ignored; others are clamped to
    // [-1, 1].
    void setJoystickValueAndroidStatic(float x, float y);

    // SDK axes: 0 (the SDK controller is never obtained).
    float getAxisValue(int axis) const;
    float getAxisX() const { return getAxisValue(MogaAxis::X); }
    float getAxisY() const { return getAxisValue(MogaAxis::Y); }
    float getAxisZ() const { return getAxisValue(MogaAxis::Z); }
    float getAxisRZ() const { return getAxisValue(MogaAxis::RZ); }
    // The host's stick (y down, as the host reports it).
    float getAxisVORTX() const { return mHostX; }
    float getAxisVORTY() const { return mHostY; }
    int getState() const { return mState; }

    // All keys up, stick at rest.
    void clearAndroidKeys();

    // The direction the player steers, y up: with a d-pad key down, -1/0/+1
    // on each axis (left before right, down before up); otherwise the first
    // SDK stick pushed beyond STICK_DIRECTION_THRESHOLD, else the host stick.
    engine::Vec2 getCurrentJoystickDirection() const;

private:
    int mDeviceId;
    int mState = 1;
    float mHostX = 0.f;
    float mHostY = 0.f;
    std::array<int32_t, MogaKeyCode::TABLE_SIZE> mKeys;
};
