/* The exported entry points of the game library (libarena.so).
 *
 * The host calls these on its render thread, which is the game's main
 * thread. Each Java native method is a thin wrapper that converts its
 * arguments and calls the plain C function listed beside it, so the desktop
 * host drives the same code without a Java VM.
 *
 * Java side: every native method belongs to one class,
 * org.arena.engine.EngineRenderer (instance methods; the host's renderer
 * object is the receiver):
 *
 *   Java declaration                                  C function
 *   (library load: System.loadLibrary("arena"))       JNI_OnLoad -> arena_onLoad
 *   native void nativeInit(int width, int height)    arena_nativeInit
 *   native void nativeRender(float dt)               arena_nativeRender
 *   native void nativeTouchesBegin(int id, float x, float y)
 *                                                    arena_touchesBegin
 *   native void nativeTouchesEnd(int id, float x, float y)
 *                                                    arena_touchesEnd
 *   native void nativeTouchesMove(int[] ids, float[] xs, float[] ys)
 *                                                    arena_touchesMove
 *   native void nativeTouchesCancel(int[] ids, float[] xs, float[] ys)
 *                                                    arena_touchesCancel
 *   native boolean nativeKeyDown(int keyCode)        arena_keyDown
 *   native void nativeOnPause()                      arena_onPause
 *   native void nativeOnResume()                     arena_onResume
 *   native long nativeFrameCount()                   arena_frameCount
 *
 * JNI symbol names follow the usual rule:
 * Java_org_arena_engine_EngineRenderer_<method>.
 *
 * Touch points are view pixels (origin top-left, y down). Key codes are the
 * phone's: 4 is the back key, 82 the menu key; other codes are not handled.
 *
 * Gamepad: the host's game-controller class,
 * com.quillmoor.gamecontroller.VortGameController, declares three static
 * native methods (GamepadEntry.cpp):
 *
 *   static native void setJoystickValueNATIVE(float x, float y, int device)
 *                                                    arena_gamepadJoystickValue
 *   static native void setKeyDownNATIVE(int keyCode, int device)
 *                                                    arena_gamepadKeyDown
 *   static native void setKeyUpNATIVE(int keyCode, int device)
 *                                                    arena_gamepadKeyUp
 *
 * (Java_com_quillmoor_gamecontroller_VortGameController_<method>). Unlike
 * the renderer's methods these may be called on any host thread: they check
 * their values and queue the delivery for the main thread, where it happens
 * at the end of the next frame's update. Key codes are the phone's
 * (ARENA_GAMEPAD_*); a device id is -1 (no device) or a device number.
 *
 * The desktop host also uses the arena_ functions below the line, which
 * have no Java counterpart.
 */
#ifndef ARENA_ENTRY_H
#define ARENA_ENTRY_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The native-interface version JNI_OnLoad answers (1.4). */
#define ARENA_NATIVE_INTERFACE_VERSION 0x00010004
/* Most touches taken from one call; the rest are dropped with a log line. */
#define ARENA_MAX_TOUCHES 32
#define ARENA_KEY_BACK 4
#define ARENA_KEY_MENU 82

/* Keeps the VM (null on the desktop); answers ARENA_NATIVE_INTERFACE_VERSION. */
int arena_onLoad(void* javaVM);
/* First call: sets the window size, creates the application delegate and
 * runs it. Later calls (the graphics context was re-created): reload
 * graphics resources and post "event_come_to_foreground"; the size given is
 * ignored. A size outside 1..8192 on the first call keeps the default. */
void arena_nativeInit(int width, int height);
/* One frame of dt seconds. */
void arena_nativeRender(float dt);
void arena_touchesBegin(int id, float x, float y);
void arena_touchesEnd(int id, float x, float y);
/* count entries of each array; at most ARENA_MAX_TOUCHES are taken. */
void arena_touchesMove(const int* ids, const float* xs, const float* ys, int count);
void arena_touchesCancel(const int* ids, const float* xs, const float* ys, int count);
/* 1 when the key reached at least one key-pad delegate. */
int arena_keyDown(int keyCode);
void arena_onPause(void);
void arena_onResume(void);

/* Gamepad key codes the game reads. */
#define ARENA_GAMEPAD_DPAD_UP 19
#define ARENA_GAMEPAD_DPAD_DOWN 20
#define ARENA_GAMEPAD_DPAD_LEFT 21
#define ARENA_GAMEPAD_DPAD_RIGHT 22
#define ARENA_GAMEPAD_DPAD_CENTER 23
#define ARENA_GAMEPAD_BUTTON_A 96
#define ARENA_GAMEPAD_BUTTON_B 97
#define ARENA_GAMEPAD_BUTTON_X 99
#define ARENA_GAMEPAD_BUTTON_Y 100
/* Any thread. Stick values: x right, y down, each in -1..1 (beyond is
 * clamped); a non-finite value drops the report. A key code outside 0..255
 * or a device id below -1 drops the report. Dropped reports are logged.
 * Reports that arrive before the game's gamepad support exists are ignored. */
void arena_gamepadJoystickValue(float x, float y, int device);
void arena_gamepadKeyDown(int keyCode, int device);
void arena_gamepadKeyUp(int keyCode, int device);

/* ---- desktop ---------------------------------------------------------- */

/* Installs the desktop's host answers (call before the first init). */
void arena_installDesktopHost(void);
/* Renders the running scene at the window size and saves it as PNG.
 * 1 on success; 0 without a running scene or when the file cannot be written. */
int arena_saveScreenshot(const char* path);
/* Renders the running scene into rgba (w * h * 4 bytes, rows top to bottom),
 * scaled to fit. 1 on success; 0 for a null buffer or a size outside 1..8192
 * (the buffer is then untouched). Without a running scene the buffer is
 * cleared to opaque black. */
int arena_renderToBuffer(uint8_t* rgba, int w, int h);
/* Frames run through arena_nativeRender since the library was loaded. */
uint64_t arena_frameCount(void);
/* 1 when the game asked to end the program. */
int arena_isEndRequested(void);
/* Main thread. The gamepad key as the game reads it now, in the state that
 * the device's keys land in (its own, or the default one): 1 down, 0 up;
 * -1 for a code outside 0..255 or before the game's gamepad support exists.
 * Reading does not take the press. */
int arena_gamepadKeyState(int keyCode, int device);
/* Main thread. 1 when the game counts a gamepad as connected, else 0. */
int arena_gamepadConnected(void);

#ifdef __cplusplus
}
#endif

#endif
