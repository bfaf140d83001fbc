/*
 * Shares one object across the whole process, created at the first getInstance call and never
 * deleted. Host readings are checked for finite values and then passed on synchronously, inside
 * onAcceleration.
 */
#include "engine/Accelerometer.h"

#include <cmath>

#include "engine/Log.h"

namespace engine {

Accelerometer* Accelerometer::getInstance() {
    static Accelerometer* accelerometer = new Accelerometer();
    return accelerometer;
}

void Accelerometer::addDelegate(AccelerometerDelegate* delegate) {
    if (!mDelegates.add(delegate))
        log("Accelerometer: delegate %p not added (null or already registered)", static_cast<void*>(delegate));
}

void Accelerometer::removeDelegate(AccelerometerDelegate* delegate) { mDelegates.remove(delegate); }

void Accelerometer::onAcceleration(double x, double y, double z, double timestamp) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) || !std::isfinite(timestamp)) {
        log("Accelerometer: non-finite reading dropped");
        return;
    }
    mDelegates.beginDispatch();
    // The loop goes by index and reads the size and dead flag afresh on each turn, because a
    // callback may change this list.
    const auto& entries = mDelegates.entries();
    for (size_t i = 0; i < entries.size(); ++i)
        if (!entries[i].dead) entries[i].delegate->didAccelerate(x, y, z, timestamp);
    mDelegates.endDispatch();
}

}  // namespace engine
