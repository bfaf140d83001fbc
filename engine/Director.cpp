/*
 * Drives the frame loop and holds the running scene, the scheduler and the action manager. A
 * requested scene waits in mNextScene, holding one reference, until applyNextScene() swaps it in
 * before or after the scheduler runs. A replaceScene() made from a scheduled callback therefore
 * does not tear down the running scene in mid-update.
 */
#include "engine/Director.h"

#include <algorithm>

#include "engine/Action.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"

namespace engine {

GLView* GLView::getInstance() {
    static GLView* view = new GLView();
    return view;
}

void GLView::setFrameSize(float width, float height) { mFrameSize = Size(width, height); }

Director* Director::getInstance() {
    // Never destroyed: nodes released during static destruction still reach it.
    static Director* director = new Director();
    return director;
}

Director::Director() {
    mActionManager = new ActionManager();
    mScheduler = new Scheduler(mActionManager);
}

void Director::setOpenGLView(GLView* view) {
    mView = view;
    // Copied so that getWinSize() still has a size once the view is set back to null.
    if (view) mWinSize = view->getFrameSize();
}

Size Director::getWinSize() const { return mView ? mView->getFrameSize() : mWinSize; }

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (mRunningScene) {
        replaceScene(scene);
        return;
    }
    scene->retain();
    mRunningScene = scene;
    scene->onEnter();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (!mRunningScene) {
        runWithScene(scene);
        return;
    }
    // Retained before the earlier request is released, so asking twice for the same scene cannot
    // drop its last reference.
    scene->retain();
    if (mNextScene) mNextScene->release();
    mNextScene = scene;
}

void Director::applyNextScene() {
    if (!mNextScene) return;
    Scene* old = mRunningScene;
    // The reference held by mNextScene moves over, so no retain is needed. Clearing mNextScene
    // before the callbacks lets a replaceScene() made from onExit() or onEnter() stay pending for
    // the next swap.
    mRunningScene = mNextScene;
    mNextScene = nullptr;
    if (old) {
        old->onExit();
        old->cleanup();
        old->release();
    }
    mRunningScene->onEnter();
}

void Director::mainLoop(float dt) {
    applyNextScene();
    if (mAnimating) {
        dt = std::max(0.f, std::min(dt, mMaxFrameDelta));
        mDeltaTime = dt;
        if (!mPaused) {
            int n = mDeltaTimeMultiplier > 1 ? mDeltaTimeMultiplier : 1;
            // Each pass gets the full dt: with a multiplier of 3 and dt 0.1 the scheduler is
            // handed 0.3 s in total, while mTotalTime grows by 0.1.
            for (int i = 0; i < n; ++i) mScheduler->update(dt);
        }
        applyNextScene();
        ++mTotalFrames;
        mTotalTime += dt;
    }
    AutoreleasePool::getInstance().clear();
}

void Director::reset() {
    if (mNextScene) {
        mNextScene->release();
        mNextScene = nullptr;
    }
    if (mRunningScene) {
        Scene* s = mRunningScene;
        mRunningScene = nullptr;
        s->onExit();
        s->cleanup();
        s->release();
    }
    AutoreleasePool::getInstance().clear();
    mActionManager->removeAllActions();
    mScheduler->unscheduleAll();
    mScheduler->setTimeScale(1.f);
    AutoreleasePool::getInstance().clear();
    mView = nullptr;
    mWinSize = Size(1280.f, 720.f);
    mAnimationInterval = 1.0 / 60.0;
    mMaxFrameDelta = 0.1f;
    mDisplayStats = false;
    mDepthTest = true;
    mDeltaTimeMultiplier = 1;
    mAnimating = true;
    mPaused = false;
    mEndRequested = false;
    mDeltaTime = 0.f;
    mTotalFrames = 0;
    mTotalTime = 0.0;
}

}  // namespace engine
