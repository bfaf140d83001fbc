/*
 * Stores gamepad keys and stick values per device and answers the game's queries about them. The
 * static input methods check a report, write it to a ControllerState and note which device sent
 * it; the queries read those states through existingState. The two sides treat a device without
 * its own state differently: its input goes to the default state, while a query that names it
 * reads key up or stick 0. Reports are dropped until getInstance has created the instance.
 */
#include "framework/VortMoga.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"

namespace {

const char* kTag = "gamepad";
VortMoga* gInstance = nullptr;

// Lets -1 through as well as real device ids, because a report may come without a device.
bool validDevice(int device, const char* what) {
    if (device >= VortMoga::NO_DEVICE) return true;
    engine::platformLog(engine::LOG_WARN, kTag, "%s from device %d dropped", what, device);
    return false;
}

bool validCode(int code, int device, const char* what) {
    if (MogaKeyCode::isValid(code)) return true;
    engine::platformLog(engine::LOG_WARN, kTag, "%s with code %d from device %d dropped", what, code, device);
    return false;
}

}  // namespace

VortMoga* VortMoga::getInstance() {
    if (!gInstance) gInstance = new VortMoga();
    return gInstance;
}

bool VortMoga::hasInstance() { return gInstance != nullptr; }

void VortMoga::destroyInstanceForTests() {
    delete gInstance;
    // With the pointer cleared the static methods do nothing again, and the next getInstance
    // builds a fresh object.
    gInstance = nullptr;
}

VortMoga::VortMoga() {
    // The SDK's controller class would be looked up here; this edition never
    // finds it, so the method lookups below do nothing.
    loadMogaControllerClass();
    // Follows the class lookup because it returns at once while mControllerClassFound is false.
    loadJNIMethods();
}

VortMoga::~VortMoga() = default;

// --- host input -------------------------------------------------------------

void VortMoga::setJoystickValueAndroidStatic(float x, float y, int device) {
    if (!gInstance) return;
    if (!validDevice(device, "stick value")) return;
    // Checked before the clamp, which would turn an infinity into a full deflection and could let
    // a NaN through.
    if (!std::isfinite(x) || !std::isfinite(y)) {
        engine::platformLog(engine::LOG_WARN, kTag, "stick value (%f, %f) from device %d dropped", x, y, device);
        return;
    }
    x = std::clamp(x, -1.f, 1.f);
    y = std::clamp(y, -1.f, 1.f);
    VortMoga& m = *gInstance;
    if (device != NO_DEVICE) {
        // A stick value can reach two states, a key only one: when device 3 has its own state, its
        // stick also moves the default state, but its keys do not show there.
        auto it = m.mDevices.find(device);
        if (it != m.mDevices.end()) it->second->setJoystickValueAndroidStatic(x, y);
    }
    m.mDefaultState.setJoystickValueAndroidStatic(x, y);
    if (m.mDeviceId != device && device != NO_DEVICE)
        engine::platformLog(engine::LOG_INFO, kTag, "gamepad device %d sends stick values", device);
    // Assigned on each accepted report, so a stick value from device -1 makes hasDeviceID false
    // again. A key press only fills in an id that is still -1.
    m.mDeviceId = device;
}

void VortMoga::setKeyDownFromAndroid(int code, int device) {
    if (!gInstance) return;
    if (!validDevice(device, "key down") || !validCode(code, device, "key down")) return;
    VortMoga& m = *gInstance;
    m.stateForInput(device)->setKeyDownFromAndroid(code);
    if (m.mDeviceId == NO_DEVICE && device != NO_DEVICE)
        engine::platformLog(engine::LOG_INFO, kTag, "gamepad device %d connected by a key press", device);
    if (m.mDeviceId == NO_DEVICE) m.mDeviceId = device;
    m.mLastKeyDevice = device;
}

void VortMoga::setKeyUpFromAndroid(int code, int device) {
    if (!gInstance) return;
    if (!validDevice(device, "key up") || !validCode(code, device, "key up")) return;
    VortMoga& m = *gInstance;
    m.stateForInput(device)->setKeyUpFromAndroid(code);
    // Any accepted release resets this, whichever device and key it names.
    m.mLastKeyDevice = NO_DEVICE;
}

// Never null. Device -1 falls through to the default state because enableMultiDevice refuses to
// put it in the map.
ControllerState* VortMoga::stateForInput(int device) {
    auto it = mDevices.find(device);
    return it != mDevices.end() ? it->second.get() : &mDefaultState;
}

// Returns null for a device without its own state, where stateForInput would fall back, so that
// queries do not report another device's input under this id.
const ControllerState* VortMoga::existingState(int device) const {
    if (device == NO_DEVICE) return &mDefaultState;
    auto it = mDevices.find(device);
    return it != mDevices.end() ? it->second.get() : nullptr;
}

// --- connection -------------------------------------------------------------

bool VortMoga::hasDeviceID() { return gInstance && gInstance->mDeviceId != NO_DEVICE; }

bool VortMoga::isMogaConnectedStatic() { return gInstance && gInstance->isConnected(); }

bool VortMoga::isMogaEnabled() const { return isRealMogaEnabledInAndroid() || mDeviceId != NO_DEVICE; }

bool VortMoga::isConnected() const {
    // getState answers 0, so the result rests on mDeviceId. After a key press from device 0 this
    // is true, while isConnectedEnum still gives 0.
    return isMogaEnabled() && (getState(1) == 1 || mDeviceId != NO_DEVICE);
}

int VortMoga::isConnectedEnum() const {
    if (!isMogaEnabled()) return 0;
    const int state = getState(1);
    // Any state other than 1 or 2 is folded into 0.
    return state == 1 || state == 2 ? state : 0;
}

const char* VortMoga::getMogaConnectedStringForAnalytics() const {
    return isConnected() ? CONNECTED_LABEL : NOT_CONNECTED_LABEL;
}

// --- keys and axes ------------------------------------------------------------

int VortMoga::getKeyCode(int code, bool consume, int device) {
    ControllerState* state = getControllerOrNull(device);
    // A null answer from the state means the key is down and becomes 0, the value that down()
    // tests for.
    if (state && state->getKeyCode(code, consume) == nullptr) return 0;
    // Not down in our tables: only the SDK could still say down, and it is
    // never there.
    return 1;
}

float VortMoga::getAxisValue(int /*axis*/, int /*device*/) const { return 0.f; }

float VortMoga::getAxisVORTX(int device) const {
    const ControllerState* s = existingState(device);
    return s ? s->getAxisVORTX() : 0.f;
}

float VortMoga::getAxisVORTY(int device) const {
    const ControllerState* s = existingState(device);
    return s ? s->getAxisVORTY() : 0.f;
}

int VortMoga::getState(int /*which*/, int /*device*/) const { return 0; }

// --- devices ------------------------------------------------------------------

ControllerState* VortMoga::getControllerOrNull(int device) { return const_cast<ControllerState*>(existingState(device)); }

void VortMoga::enableMultiDevice(int device) {
    // -1 is the default state's; ids below it are no devices.
    if (device <= NO_DEVICE || mDevices.count(device)) return;
    // Nothing is copied over: keys this device pressed earlier remain in the default state, and
    // their releases now go to the new one.
    mDevices.emplace(device, std::make_unique<ControllerState>(device));
}

// Pointers that getControllerOrNull gave out for these devices are invalid afterwards. Later input
// from them lands in the default state; mDeviceId and mLastKeyDevice keep their values.
void VortMoga::clearMultiDeviceAssignments() { mDevices.clear(); }

int VortMoga::getLastKeyDeviceId(bool clear) {
    // Copied before the reset, so the caller still gets the device; a second call then gives -1
    // until another key press.
    const int device = mLastKeyDevice;
    if (clear) mLastKeyDevice = NO_DEVICE;
    return device;
}

void VortMoga::clearAndroidKeys(int device) {
    // A device without its own state is ignored, and the default state is left as it is.
    if (ControllerState* s = getControllerOrNull(device)) s->clearAndroidKeys();
}

// --- SDK plumbing ---------------------------------------------------------------

void VortMoga::loadJNIMethods() {
    if (!mControllerClassFound) return;
    engine::log("VortMoga::loadJNIMethods");
}

void VortMoga::unloadJNIMethods() {
    if (mController) {
        mController = nullptr;
        engine::log("VortMoga::unloadJNIMethods, mController reseted!");
    } else {
        engine::log("VortMoga::unloadJNIMethods, mController failed to reset!");
    }
}

void VortMoga::staticPause() {
    if (gInstance) gInstance->pause();
}

void VortMoga::staticResume() {
    if (gInstance) gInstance->resume();
}
