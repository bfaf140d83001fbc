// The director: the window, the running scene and the frame loop.
//
// One frame (`mainLoop(dt)`):
//  1. a scene change asked for with replaceScene takes effect;
//  2. when the frame loop is stopped (stopAnimation) nothing else happens;
//  3. dt is clamped to [0, max frame delta] (default 0.1 s);
//  4. unless the director is paused, the scheduler is updated once, or n times
//     with the same dt when the tick multiplier n is above 1;
//  5. a scene change asked for during the frame takes effect;
//  6. the autorelease pool is drained.
//
// The window size comes from the graphics view (`GLView`), whose frame size
// the host sets. Without a view the window size is whatever setWinSize set.
#pragma once

#include <cstdint>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Scene;
class Scheduler;
class ActionManager;

class GLView {
public:
    static GLView* getInstance();
    void setFrameSize(float width, float height);
    Size getFrameSize() const { return mFrameSize; }

private:
    Size mFrameSize{1280.f, 720.f};
};

class Director {
public:
    static Director* getInstance();

    Scheduler* getScheduler() const { return mScheduler; }
    ActionManager* getActionManager() const { return mActionManager; }

    GLView* getOpenGLView() const { return mView; }
    void setOpenGLView(GLView* view);
    Size getWinSize() const;
    void setWinSize(const Size& size) { mWinSize = size; }
    Size getVisibleSize() const { return getWinSize(); }
    Vec2 getVisibleOrigin() const { return {}; }

    void setAnimationInterval(double seconds) { mAnimationInterval = seconds; }
    double getAnimationInterval() const { return mAnimationInterval; }
    void setMaxFrameDelta(float seconds) { mMaxFrameDelta = seconds; }
    float getMaxFrameDelta() const { return mMaxFrameDelta; }
    void setDisplayStats(bool on) { mDisplayStats = on; }
    bool isDisplayStats() const { return mDisplayStats; }
    void setDepthTest(bool on) { mDepthTest = on; }
    bool isDepthTest() const { return mDepthTest; }
    // Runs the scheduler n times per frame when n > 1, once otherwise.
    void setDeltaTimeMultiplier(int n) { mDeltaTimeMultiplier = n; }
    int getDeltaTimeMultiplier() const { return mDeltaTimeMultiplier; }

    // Makes `scene` the running scene at once (it enters the stage). When a
    // scene is already running this is replaceScene.
    void runWithScene(Scene* scene);
    // The current scene leaves (with clean-up) and `scene` enters, at the
    // start of the next frame or at the end of this one.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return mRunningScene; }

    void stopAnimation() { mAnimating = false; }
    void startAnimation() { mAnimating = true; }
    bool isAnimating() const { return mAnimating; }
    void pause() { mPaused = true; }
    void resume() { mPaused = false; }
    bool isPaused() const { return mPaused; }

    void mainLoop(float dt);
    float getDeltaTime() const { return mDeltaTime; }
    uint64_t getTotalFrames() const { return mTotalFrames; }
    double getTotalTime() const { return mTotalTime; }

    // Asks the host to end the program; the host checks isEndRequested.
    void end() { mEndRequested = true; }
    bool isEndRequested() const { return mEndRequested; }

    // Test support: drops the scene, every action, timer and update, drains
    // the pool and restores the defaults (window 1280 x 720).
    void reset();

private:
    Director();
    void applyNextScene();

    Scheduler* mScheduler;
    ActionManager* mActionManager;
    GLView* mView = nullptr;
    Size mWinSize{1280.f, 720.f};
    double mAnimationInterval = 1.0 / 60.0;
    float mMaxFrameDelta = 0.1f;
    bool mDisplayStats = false;
    bool mDepthTest = true;
    int mDeltaTimeMultiplier = 1;
    Scene* mRunningScene = nullptr;
    Scene* mNextScene = nullptr;
    bool mAnimating = true;
    bool mPaused = false;
    bool mEndRequested = false;
    float mDeltaTime = 0.f;
    uint64_t mTotalFrames = 0;
    double mTotalTime = 0.0;
};

}  // namespace engine
