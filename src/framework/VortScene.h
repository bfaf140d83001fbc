// The one engine scene of the run. It holds the topmost screen of the chain
// (see VortScreenBase), does the scene's per-frame duties and passes the
// application's pause and resume to every open screen, to audio and to the
// host bridges.
//
// The chain operations are static and act on the one scene (created on first
// use), so they can be called from anywhere: VortScene::replaceTopmostVortScreen(screen, true).
#pragma once

#include <string>

#include "engine/Scene.h"
#include "engine/Touch.h"

class VortScreenBase;

class VortScene : public engine::Scene {
public:
    // A new scene (autoreleased: the director keeps it once it runs); it
    // becomes the one scene.
    static VortScene* create();
    static VortScene* getInstance();
    static VortScene* getLastCreatedOrCreateNew();
    static bool isInitialized();

    // Makes `screen` the topmost screen; with `initialise` it is set up first
    // (touch, update and back key on, init_OverrideThis). Every caller passes
    // true. When a topmost screen exists already it is closed.
    static void addTopmostVortScreen(VortScreenBase* screen, bool initialise);
    // The new screen is in place before the old chain starts closing.
    static void replaceTopmostVortScreen(VortScreenBase* screen, bool initialise);
    // A dialog on the deepest screen; the topmost screen when there is none.
    static void addChildScreen_toBottomOfScreenHierarchy(VortScreenBase* screen, bool initialise);
    // The deepest screen of the chain, or null.
    static VortScreenBase* getChildmostScreen();
    static VortScreenBase* getTopmostVortScreen();
    // Called by a topmost screen that leaves the scene, so that the scene
    // never names a screen it no longer holds.
    static void forgetTopmostVortScreen(VortScreenBase* screen);

    // A message on the deepest screen that fades out after `seconds`.
    static void showVortToast(const std::string& text, float seconds);

    // Application lifecycle: the screens of the chain (topmost first), audio,
    // then the host bridges.
    static void applicationDidEnterBackground();
    static void applicationWillEnterForeground();
    // Only the part that reaches the screens; nothing without a scene.
    static void applicationDidEnterBackground_InGameOnlyHax();
    static void applicationWillEnterForeground_InGameOnlyHax();
    static void doPauseHaxForMusic() {}
    static bool onTouchBeganPAUSE_HAX(engine::Touch* touch, engine::Event* event) { return false; }
    static void applicationDestroyed();
    // Stops the scene from asking the offer wall for points after a resume.
    static void disableTapJoyPointsRequestingOnResume(bool disable);

    VortScene();
    ~VortScene() override;
    void update(float dt) override;

    VortScreenBase* mTopmostVortScreen = nullptr;
    static VortScene* mLastCreatedScene;

private:
    struct Flags {
        bool offerWallRefreshRequested = true;
        bool second = true;
    };
    Flags mFlags;
    float mOnlineTimeAccumulator = 0.f;
    static bool sOfferWallRefreshDisabled;
};
