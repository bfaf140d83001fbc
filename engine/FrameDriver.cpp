#include "engine/FrameDriver.h"

#include <cmath>

#include "engine/Accelerometer.h"
#include "engine/Director.h"
#include "engine/KeypadDispatcher.h"
#include "engine/Log.h"
#include "engine/TouchDispatcher.h"

namespace engine {

namespace {
// Frame deltas are floats: differences below this are rounding noise, not
// time left to run.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

void FrameDriver::tick(float dt) {
    Director::getInstance()->mainLoop(dt);
    mNow += dt;
    if (mClockListener) mClockListener(mNow);
}

void FrameDriver::step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) tick(dt);
}

void FrameDriver::advance(double seconds, float dt) {
    if (!(dt > 0.f) || !std::isfinite(seconds)) {
        log("FrameDriver: advance(%f, %f) ignored", seconds, static_cast<double>(dt));
        return;
    }
    double end = mNow + seconds;
    while (end - mNow > kTimeEpsilon) {
        double left = end - mNow;
        tick(left + kTimeEpsilon >= dt ? dt : static_cast<float>(left));
    }
}

void FrameDriver::touch(TouchDispatcher::Phase phase, int id, float x, float y, bool inView) {
    TouchDispatcher::getInstance()->handleTouches(phase, {id}, {Vec2(x, y)}, mNow,
                                                  inView ? TouchDispatcher::PointSpace::VIEW
                                                         : TouchDispatcher::PointSpace::WINDOW);
}

using Phase = TouchDispatcher::Phase;

void FrameDriver::touchBegan(int id, float x, float y) { touch(Phase::BEGAN, id, x, y, false); }
void FrameDriver::touchMoved(int id, float x, float y) { touch(Phase::MOVED, id, x, y, false); }
void FrameDriver::touchEnded(int id, float x, float y) { touch(Phase::ENDED, id, x, y, false); }
void FrameDriver::touchCancelled(int id, float x, float y) { touch(Phase::CANCELLED, id, x, y, false); }
void FrameDriver::touchBeganInView(int id, float x, float y) { touch(Phase::BEGAN, id, x, y, true); }
void FrameDriver::touchMovedInView(int id, float x, float y) { touch(Phase::MOVED, id, x, y, true); }
void FrameDriver::touchEndedInView(int id, float x, float y) { touch(Phase::ENDED, id, x, y, true); }
void FrameDriver::touchCancelledInView(int id, float x, float y) { touch(Phase::CANCELLED, id, x, y, true); }

void FrameDriver::tap(float x, float y, double holdSeconds, int id) {
    touchBegan(id, x, y);
    if (holdSeconds > 0.0) advance(holdSeconds);
    touchEnded(id, x, y);
}

void FrameDriver::backKey() { KeypadDispatcher::getInstance()->dispatchKeypad(KeypadDispatcher::Key::BACK); }
void FrameDriver::menuKey() { KeypadDispatcher::getInstance()->dispatchKeypad(KeypadDispatcher::Key::MENU); }

void FrameDriver::accelerate(double x, double y, double z) {
    Accelerometer::getInstance()->onAcceleration(x, y, z, mNow);
}

}  // namespace engine
