// Gamepad input. A gamepad counts as connected from the first key or stick
// value the host reports; until the host entry points feed it, none is.
#pragma once

class VortMoga {
public:
    static VortMoga* getInstance();
    static bool hasInstance();
    // Whether a gamepad is connected (false without an instance).
    static bool isMogaConnectedStatic();
    bool isConnected() const;
    bool hasDeviceID() const { return mDeviceId != -1; }
    static void staticPause();
    static void staticResume();

private:
    VortMoga() = default;
    int mDeviceId = -1;
};
