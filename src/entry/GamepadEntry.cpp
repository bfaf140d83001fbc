// The gamepad entry points: the native methods of the host's game-controller
// class, com.quillmoor.gamecontroller.VortGameController (see arena_entry.h),
// and the desktop's gamepad queries.
//
// The host calls the three reports on its own threads. Each one only posts
// the report to the host callback queue; VortMoga takes it on the main
// thread, where the values are checked (bad ones logged and dropped) and
// stored for the per-frame readers. Nothing here logs or touches game state
// on the calling thread.
#include <jni.h>

#include "engine/Log.h"
#include "entry/arena_entry.h"
#include "framework/ControllerState.h"
#include "framework/MogaKeyCode.h"
#include "framework/VortMoga.h"
#include "host/CallbackQueue.h"

namespace {

const char* kTag = "entry";

// Reports that reach the main thread before the game made its gamepad
// support are ignored, as on the phone; the first of them is logged.
bool gamepadReady() {
    if (VortMoga::hasInstance()) return true;
    static bool logged = false;
    if (!logged) {
        logged = true;
        engine::platformLog(engine::LOG_INFO, kTag, "gamepad report before gamepad support exists: ignored");
    }
    return false;
}

}  // namespace

extern "C" {

void arena_gamepadJoystickValue(float x, float y, int device) {
    host::CallbackQueue::getInstance().post([x, y, device] {
        if (gamepadReady()) VortMoga::setJoystickValueAndroidStatic(x, y, device);
    });
}

void arena_gamepadKeyDown(int keyCode, int device) {
    host::CallbackQueue::getInstance().post([keyCode, device] {
        if (gamepadReady()) VortMoga::setKeyDownFromAndroid(keyCode, device);
    });
}

void arena_gamepadKeyUp(int keyCode, int device) {
    host::CallbackQueue::getInstance().post([keyCode, device] {
        if (gamepadReady()) VortMoga::setKeyUpFromAndroid(keyCode, device);
    });
}

int arena_gamepadKeyState(int keyCode, int device) {
    if (!VortMoga::hasInstance() || !MogaKeyCode::isValid(keyCode) || device < VortMoga::NO_DEVICE) return -1;
    VortMoga* moga = VortMoga::getInstance();
    ControllerState* state = moga->getControllerOrNull(device);
    if (!state) state = moga->getControllerOrNull(VortMoga::NO_DEVICE);
    return state->isKeyDown(keyCode) ? 1 : 0;
}

int arena_gamepadConnected(void) { return VortMoga::isMogaConnectedStatic() ? 1 : 0; }

JNIEXPORT void JNICALL Java_com_quillmoor_gamecontroller_VortGameController_setJoystickValueNATIVE(JNIEnv*, jclass,
                                                                                                   jfloat x, jfloat y,
                                                                                                   jint device) {
    arena_gamepadJoystickValue(x, y, device);
}

JNIEXPORT void JNICALL Java_com_quillmoor_gamecontroller_VortGameController_setKeyDownNATIVE(JNIEnv*, jclass,
                                                                                              jint keyCode,
                                                                                              jint device) {
    arena_gamepadKeyDown(keyCode, device);
}

JNIEXPORT void JNICALL Java_com_quillmoor_gamecontroller_VortGameController_setKeyUpNATIVE(JNIEnv*, jclass,
                                                                                            jint keyCode, jint device) {
    arena_gamepadKeyUp(keyCode, device);
}

}  // extern "C"

static_assert(ARENA_GAMEPAD_BUTTON_A == MogaKeyCode::BUTTON_A && ARENA_GAMEPAD_BUTTON_B == MogaKeyCode::BUTTON_B &&
                  ARENA_GAMEPAD_BUTTON_X == MogaKeyCode::BUTTON_X && ARENA_GAMEPAD_BUTTON_Y == MogaKeyCode::BUTTON_Y &&
                  ARENA_GAMEPAD_DPAD_UP == MogaKeyCode::DPAD_UP && ARENA_GAMEPAD_DPAD_DOWN == MogaKeyCode::DPAD_DOWN &&
                  ARENA_GAMEPAD_DPAD_LEFT == MogaKeyCode::DPAD_LEFT &&
                  ARENA_GAMEPAD_DPAD_RIGHT == MogaKeyCode::DPAD_RIGHT &&
                  ARENA_GAMEPAD_DPAD_CENTER == MogaKeyCode::DPAD_CENTER,
              "the exported key codes are the game's");
