// The accelerometer: readings from the host go to every registered delegate,
// in registration order, with the same rules for changes during a dispatch as
// the key pad (see KeypadDispatcher.h). Readings with a non-finite value are
// logged and dropped.
#pragma once

#include "engine/TouchDispatcher.h"

namespace engine {

class AccelerometerDelegate {
public:
    virtual ~AccelerometerDelegate() = default;
    // Acceleration in g along the device axes; timestamp in seconds.
    virtual void didAccelerate(double x, double y, double z, double timestamp) = 0;
};

class Accelerometer {
public:
    static Accelerometer* getInstance();

    void addDelegate(AccelerometerDelegate* delegate);
    void removeDelegate(AccelerometerDelegate* delegate);
    bool hasDelegate(const AccelerometerDelegate* delegate) const { return mDelegates.contains(delegate); }
    size_t delegateCount() const { return mDelegates.size(); }

    // Host entry: one reading.
    void onAcceleration(double x, double y, double z, double timestamp);

    // Test support: forgets every delegate.
    void reset() { mDelegates.clear(); }

private:
    Accelerometer() = default;
    DelegateList<AccelerometerDelegate> mDelegates{false};
};

}  // namespace engine
