// Gamepad input, process-wide.
//
// The host's game-controller class reports key presses and stick values
// through three exported entry points (src/entry/GamepadEntry.cpp). They may
// run on any host thread: each checks its values and posts the delivery to
// the host callback queue, which runs it on the main thread at the end of
// the next frame's scheduler update. So everything here is main-thread only,
// and a value the host reported before frame N is read from frame N+1 on.
//
// The values are kept per device: a default state (device -1) and, for the
// devices the game asked to keep apart (hot-seat play), a state each. Input
// from a device without a state of its own lands in the default state.
//
// A gamepad counts as connected from the first stick value or key press
// that names a device (device id other than -1).
//
// The controller SDK's controller object is never obtained in this edition:
// every SDK query gives its neutral answer (axes 0, state 0, keys up).
#pragma once

#include <map>
#include <memory>

#include "framework/ControllerState.h"
#include "framework/MogaKeyCode.h"

class VortMoga {
public:
    static constexpr const char* CONTROLLER_CLASS = "com/bda/controller/Controller";
    static constexpr const char* CONNECTED_LABEL = "MOGA_Y_";
    static constexpr const char* NOT_CONNECTED_LABEL = "MOGA_N_";
    static constexpr int NO_DEVICE = -1;

    // Created on first use with every key of the default state up.
    static VortMoga* getInstance();
    static bool hasInstance();
    // Test support: deletes the instance and its states.
    static void destroyInstanceForTests();

    // Host bridge pause and resume (nothing to release: no SDK controller).
    virtual void pause() {}
    virtual void resume() {}
    virtual ~VortMoga();

    // --- host input (the entry points deliver here; nothing before the
    // instance exists). A code outside 0..255, a device id below -1 or a
    // non-finite stick value is logged and the whole report dropped; stick
    // values are clamped to [-1, 1].
    // The device's state (when it has one) and the default state take the
    // stick; the device id becomes `device`.
    static void setJoystickValueAndroidStatic(float x, float y, int device);
    // The device's state, or the default state, marks the key down; the
    // device id becomes `device` while it is still -1; the last key device
    // becomes `device`.
    static void setKeyDownFromAndroid(int code, int device);
    // The key goes up in the device's (or the default) state; the last key
    // device becomes -1.
    static void setKeyUpFromAndroid(int code, int device);

    // --- connection
    static bool hasDeviceID();
    static bool isMogaConnectedStatic();
    bool isRealMogaEnabledInAndroid() const { return mController != nullptr; }
    bool isMogaEnabled() const;
    bool isConnected() const;
    // 0 when not enabled, else the SDK's connection state (1 connected, 2, or
    // 0), which without the SDK is 0.
    int isConnectedEnum() const;
    const char* getMogaConnectedStringForAnalytics() const;
    int getDeviceId() const { return mDeviceId; }

    // --- keys
    // 0 when the key is down in the device's state (device -1: the default
    // state), taking the press when `consume`; otherwise non-zero (up). A
    // device without a state, and a code outside the table, read as up.
    int getKeyCode(int code, bool consume, int device = NO_DEVICE);
    bool buttonA(bool consume, int device = NO_DEVICE) { return down(MogaKeyCode::BUTTON_A, consume, device); }
    bool buttonB(bool consume, int device = NO_DEVICE) { return down(MogaKeyCode::BUTTON_B, consume, device); }
    // The d-pad reads never take the press.
    bool buttonPadUp(bool /*consume*/ = false, int device = NO_DEVICE) {
        return down(MogaKeyCode::DPAD_UP, false, device);
    }
    bool buttonPadDown(bool /*consume*/ = false, int device = NO_DEVICE) {
        return down(MogaKeyCode::DPAD_DOWN, false, device);
    }
    bool buttonPadLeft(bool /*consume*/ = false, int device = NO_DEVICE) {
        return down(MogaKeyCode::DPAD_LEFT, false, device);
    }
    bool buttonPadRight(bool /*consume*/ = false, int device = NO_DEVICE) {
        return down(MogaKeyCode::DPAD_RIGHT, false, device);
    }
    // These always read the default state, whatever device is named.
    bool buttonX(bool consume, int = NO_DEVICE) { return down(MogaKeyCode::BUTTON_X, consume, NO_DEVICE); }
    bool buttonY(bool consume, int = NO_DEVICE) { return down(MogaKeyCode::BUTTON_Y, consume, NO_DEVICE); }
    bool buttonL1(bool consume, int = NO_DEVICE) { return down(MogaKeyCode::BUTTON_L1, consume, NO_DEVICE); }
    bool buttonL2(bool consume, int = NO_DEVICE) { return down(MogaKeyCode::BUTTON_L2, consume, NO_DEVICE); }
    bool buttonR1(bool consume, int = NO_DEVICE) { return down(MogaKeyCode::BUTTON_R1, consume, NO_DEVICE); }
    bool buttonR2(bool consume, int = NO_DEVICE) { return down(MogaKeyCode::BUTTON_R2, consume, NO_DEVICE); }
    bool buttonPadCenter(bool consume, int = NO_DEVICE) {
        return down(MogaKeyCode::DPAD_CENTER, consume, NO_DEVICE);
    }
    bool buttonPadPlayPause(bool consume, int = NO_DEVICE) {
        return down(MogaKeyCode::PLAY_PAUSE, consume, NO_DEVICE);
    }
    bool buttonStart(bool consume, int = NO_DEVICE) { return down(MogaKeyCode::BUTTON_START, consume, NO_DEVICE); }
    bool buttonSelect(bool consume, int = NO_DEVICE) {
        return down(MogaKeyCode::BUTTON_SELECT, consume, NO_DEVICE);
    }

    // --- axes
    // The SDK's value for device -1 when the SDK is there; 0 here.
    float getAxisValue(int axis, int device = NO_DEVICE) const;
    float getAxisX(int device = NO_DEVICE) const { return getAxisValue(MogaAxis::X, device); }
    float getAxisY(int device = NO_DEVICE) const { return getAxisValue(MogaAxis::Y, device); }
    float getAxisZ(int device = NO_DEVICE) const { return getAxisValue(MogaAxis::Z, device); }
    float getAxisRZ(int device = NO_DEVICE) const { return getAxisValue(MogaAxis::RZ, device); }
    // The host stick of the device's state (0 without one).
    float getAxisVORTX(int device = NO_DEVICE) const;
    float getAxisVORTY(int device = NO_DEVICE) const;
    // The SDK's answer; 0 without it.
    int getState(int which, int device = NO_DEVICE) const;

    // --- devices
    // The default state for -1, else the device's own state or null.
    ControllerState* getControllerOrNull(int device);
    // Gives a device its own state (-1 and devices that have one: nothing).
    void enableMultiDevice(int device);
    // Deletes every device's own state.
    void clearMultiDeviceAssignments();
    // The device of the last key press (-1 after a release); reset to -1
    // when `clear`.
    int getLastKeyDeviceId(bool clear);
    // That state's keys all up and its stick at rest.
    void clearAndroidKeys(int device);

    // --- SDK plumbing (inert: the class is never found)
    void loadJNIMethods();
    void unloadJNIMethods();
    void loadMogaControllerClass() {}

    // Scene background and foreground fan-out.
    static void staticPause();
    static void staticResume();

private:
    VortMoga();
    bool down(int code, bool consume, int device) { return getKeyCode(code, consume, device) == 0; }
    // The device's own state, else the default state.
    ControllerState* stateForInput(int device);
    const ControllerState* existingState(int device) const;

    bool mControllerClassFound = false;
    void* mController = nullptr;
    ControllerState mDefaultState{ControllerState::DEFAULT_DEVICE};
    std::map<int, std::unique_ptr<ControllerState>> mDevices;
    int mLastKeyDevice = NO_DEVICE;
    int mDeviceId = NO_DEVICE;
};
