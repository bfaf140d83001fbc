// Gamepad key codes: the phone's key codes, as the host's game-controller
// class reports them. A controller keeps one table of TABLE_SIZE entries
// indexed by these codes; any other code is refused on input and reads as up.
#pragma once

struct MogaKeyCode {
    enum Code : int {
        DPAD_UP = 19,
        DPAD_DOWN = 20,
        DPAD_LEFT = 21,
        DPAD_RIGHT = 22,
        DPAD_CENTER = 23,
        PLAY_PAUSE = 85,
        BUTTON_A = 96,
        BUTTON_B = 97,
        BUTTON_X = 99,
        BUTTON_Y = 100,
        BUTTON_L1 = 102,
        BUTTON_R1 = 103,
        BUTTON_L2 = 104,
        BUTTON_R2 = 105,
        BUTTON_START = 108,
        BUTTON_SELECT = 109,
    };

    static constexpr int TABLE_SIZE = 256;

    static constexpr bool isValid(int code) { return code >= 0 && code < TABLE_SIZE; }
};

// Axis numbers of the controller SDK's axis query.
struct MogaAxis {
    enum Axis : int { X = 0, Y = 1, Z = 11, RZ = 14 };
};
