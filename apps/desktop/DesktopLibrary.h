// The game library's entry points as the desktop host resolves them at run
// time (the host links nothing of the game).
#pragma once

#include <cstdint>

#include "engine/AudioOutput.h"
#include "entry/arena_bridges.h"
#include "entry/arena_entry.h"
#include "app/arena_autoplay.h"
#include "app/arena_boot.h"
#include "app/arena_wardrobe.h"

namespace desktop {

// The JNI entries as the phone's runtime calls them: environment and
// receiver (object or class) first; on the desktop both are null.
using OnLoadFn = int (*)(void* vm, void* reserved);
using InitFn = void (*)(void* env, void* thiz, int32_t width, int32_t height);
using RenderFn = void (*)(void* env, void* thiz, float dt);
using GamepadKeyFn = void (*)(void* env, void* clazz, int32_t keyCode, int32_t device);

struct Library {
    OnLoadFn onLoad = nullptr;
    InitFn nativeInit = nullptr;
    RenderFn nativeRender = nullptr;
    decltype(&arena_installDesktopHost) installDesktopHost = nullptr;
    decltype(&arena_saveScreenshot) saveScreenshot = nullptr;
    decltype(&arena_frameCount) frameCount = nullptr;
    decltype(&arena_isEndRequested) isEndRequested = nullptr;
    decltype(&arena_desktopFinishTransfers) finishTransfers = nullptr;
};

// What the window mode needs on top.
struct WindowLibrary {
    decltype(&arena_renderToBuffer) renderToBuffer = nullptr;
    decltype(&arena_touchesBegin) touchesBegin = nullptr;
    decltype(&arena_touchesMove) touchesMove = nullptr;
    decltype(&arena_touchesEnd) touchesEnd = nullptr;
    decltype(&arena_touchesCancel) touchesCancel = nullptr;
    decltype(&arena_keyDown) keyDown = nullptr;
    GamepadKeyFn gamepadKeyDown = nullptr;
    GamepadKeyFn gamepadKeyUp = nullptr;
    decltype(&arena_gamepadKeyState) gamepadKeyState = nullptr;
    decltype(&arena_gamepadConnected) gamepadConnected = nullptr;
    // Optional: with it the input report also follows our player's cell.
    decltype(&arena_localPlayerCell) localPlayerCell = nullptr;
    decltype(&arena_localPlayerPoint) localPlayerPoint = nullptr;
    // Optional: with them the window's keyboard answers the game's text input.
    decltype(&arena_desktopEnableTextInput) enableTextInput = nullptr;
    decltype(&arena_desktopTakeTextRequest) takeTextRequest = nullptr;
    decltype(&arena_inputChanged) inputChanged = nullptr;
    // Optional: with it the window plays the game's sounds.
    decltype(&arena_setAudioOutput) setAudioOutput = nullptr;
};

// What the boot to the main menu needs on top (all optional).
struct BootLibrary {
    decltype(&arena_startAccountAutopilot) startAccountAutopilot = nullptr;
    decltype(&arena_topScreenName) topScreenName = nullptr;
    decltype(&arena_screenChain) screenChain = nullptr;
    decltype(&arena_mainMenuSettled) mainMenuSettled = nullptr;
    decltype(&arena_desktopSetAccount) setAccount = nullptr;
    decltype(&arena_desktopServicesAreLocal) servicesAreLocal = nullptr;
    decltype(&arena_startTour) startTour = nullptr;
    decltype(&arena_tourWantsRealtime) tourWantsRealtime = nullptr;
    decltype(&arena_tourReport) tourReport = nullptr;
    decltype(&arena_wardrobeOpen) wardrobeOpen = nullptr;
};

// What --play needs on top.
struct AutoplayLibrary {
    decltype(&arena_setStartOption) setStartOption = nullptr;
    decltype(&arena_autoPlayResult) result = nullptr;
};

}  // namespace desktop
