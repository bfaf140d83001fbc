/*
 * Keeps one gamepad's keys and stick as the host last reported them and derives a steering
 * direction from them. Host events write the key table and the stick pair; readers poll them
 * later, and a consuming read puts the key back up, so a press is answered once until the next
 * key-down event.
 */
#include "framework/ControllerState.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "framework/VortMoga.h"

namespace {
const char* kTag = "gamepad";
}

ControllerState::ControllerState(int deviceId) : mDeviceId(deviceId) { mKeys.fill(KEY_UP); }

ControllerState::~ControllerState() = default;

ControllerState* ControllerState::getKeyCode(int code, bool consume) {
    // Invalid codes leave here too, which keeps the index below inside the table.
    if (!isKeyDown(code)) return this;
    if (consume) mKeys[static_cast<size_t>(code)] = KEY_UP;
    return nullptr;
}

bool ControllerState::isKeyDown(int code) const {
    return MogaKeyCode::isValid(code) && mKeys[static_cast<size_t>(code)] == KEY_DOWN;
}

void ControllerState::setKeyDownFromAndroid(int code) {
    if (!MogaKeyCode::isValid(code)) {
        engine::platformLog(engine::LOG_WARN, kTag, "key down with code %d ignored (device %d)", code, mDeviceId);
        return;
    }
    mKeys[static_cast<size_t>(code)] = KEY_DOWN;
}

void ControllerState::setKeyUpFromAndroid(int code) {
    if (!MogaKeyCode::isValid(code)) {
        engine::platformLog(engine::LOG_WARN, kTag, "key up with code %d ignored (device %d)", code, mDeviceId);
        return;
    }
    mKeys[static_cast<size_t>(code)] = KEY_UP;
}

void ControllerState::setJoystickValueAndroidStatic(float x, float y) {
    // Checked first because clamping does not turn NaN into a number. One bad component drops the
    // pair, and the previous values stay.
    if (!std::isfinite(x) || !std::isfinite(y)) {
        engine::platformLog(engine::LOG_WARN, kTag, "stick value (%f, %f) ignored (device %d)", x, y, mDeviceId);
        return;
    }
    mHostX = std::clamp(x, -1.f, 1.f);
    mHostY = std::clamp(y, -1.f, 1.f);
}

float ControllerState::getAxisValue(int axis) const {
    if (!isDefaultState() || !VortMoga::hasInstance()) return 0.f;
    return VortMoga::getInstance()->getAxisValue(axis, DEFAULT_DEVICE);
}

void ControllerState::clearAndroidKeys() {
    mKeys.fill(KEY_UP);
    mHostX = 0.f;
    mHostY = 0.f;
}

engine::Vec2 ControllerState::getCurrentJoystickDirection() const {
    const bool left = buttonPadLeft();
    const bool right = buttonPadRight();
    const bool down = buttonPadDown();
    const bool up = buttonPadUp();
    if (left || right || down || up) {
        // The result is not normalised: left and up together give (-1, 1).
        const float x = left ? -1.f : (right ? 1.f : 0.f);
        const float y = down ? -1.f : (up ? 1.f : 0.f);
        return {x, y};
    }
    auto pushed = [](const engine::Vec2& v) {
        // Tested per component, not by length: (0.4, 0.4) does not count as pushed.
        return std::fabs(v.x) > STICK_DIRECTION_THRESHOLD || std::fabs(v.y) > STICK_DIRECTION_THRESHOLD;
    };
    const engine::Vec2 first(getAxisX(), -getAxisY());
    if (pushed(first)) return first;
    const engine::Vec2 second(getAxisZ(), -getAxisRZ());
    if (pushed(second)) return second;
    // No threshold here, so small deflections get through: a host stick at (0.2, -0.3) answers
    // (0.2, 0.3).
    return {mHostX, -mHostY};
}
