// The frame driver: the one way tests and the desktop host step the game.
//
// It owns a clock (seconds, starting at 0). step(n, dt) runs n frames: each
// calls Director::mainLoop(dt) and then advances the clock by dt. The clock
// follows the requested dt even when the director caps the frame delta (a
// long frame still takes its full time on the wall clock).
//
// Input: the touch, key and accelerometer calls are delivered at once, with
// the driver's current time as their timestamp, exactly as the host delivers
// input on the main thread between two frames. Nothing is queued: what a
// handler does in reaction is visible before the next step, and actions or
// timers it starts first run in the next frame.
//
// Touch positions are window points (origin bottom-left, y up) unless the
// call says InView (view pixels, origin top-left, y down).
#pragma once

#include <functional>

#include "engine/TouchDispatcher.h"
#include "engine/Types.h"

namespace engine {

class FrameDriver {
public:
    static constexpr float DEFAULT_FRAME_DELTA = 1.f / 30.f;

    FrameDriver() = default;

    // Runs `frames` frames of `dt` seconds each.
    void step(int frames = 1, float dt = DEFAULT_FRAME_DELTA);
    // Runs frames of `dt` until `seconds` have passed; the last frame is
    // shorter when `seconds` is not a whole number of frames.
    void advance(double seconds, float dt = DEFAULT_FRAME_DELTA);
    double now() const { return mNow; }
    // Called with the new time each time the clock moves (for fake clocks of
    // the game that must follow the driver).
    void setClockListener(std::function<void(double)> listener) { mClockListener = std::move(listener); }

    // --- touches (window points, y up) --------------------------------------
    void touchBegan(int id, float x, float y);
    void touchMoved(int id, float x, float y);
    void touchEnded(int id, float x, float y);
    void touchCancelled(int id, float x, float y);
    // --- touches (view pixels, y down) --------------------------------------
    void touchBeganInView(int id, float x, float y);
    void touchMovedInView(int id, float x, float y);
    void touchEndedInView(int id, float x, float y);
    void touchCancelledInView(int id, float x, float y);
    // Began at (x, y), frames for `holdSeconds` (see advance), ended at the
    // same point. With no hold both happen before the next frame.
    void tap(float x, float y, double holdSeconds = 0.0, int id = 0);

    // --- keys and sensors ---------------------------------------------------
    void backKey();
    void menuKey();
    void accelerate(double x, double y, double z);

private:
    void touch(TouchDispatcher::Phase phase, int id, float x, float y, bool inView);
    void tick(float dt);

    double mNow = 0.0;
    std::function<void(double)> mClockListener;
};

}  // namespace engine
