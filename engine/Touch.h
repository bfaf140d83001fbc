// A finger on the screen, and the event object passed with touch callbacks.
//
// Coordinates:
//  - location: window points, origin bottom-left, y up (the space of the
//    scene, so `node->convertToNodeSpace(touch->getLocation())` works);
//  - location in view: the host's view, in pixels, origin top-left, y down,
//    as the host reported it.
// The previous location is where the touch was before its last move (equal to
// the location when it has not moved yet); the delta is location minus
// previous location. Timestamps are the host's, in seconds.
//
// Lifetime: the touch dispatcher creates a Touch when a finger goes down and
// holds one reference to it until the finger lifts or the touch is cancelled.
// Game code may retain a touch to follow it; once the dispatcher has let go,
// getReferenceCount() tells that the caller is the last holder.
#pragma once

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Touch : public Ref {
public:
    // How a layer wants touches: all touches of a phase in one set, or one
    // touch at a time with a claim at began.
    enum class DispatchMode { ALL_AT_ONCE, ONE_BY_ONE };

    // A touch that starts at `location` (window points) / `locationInView`
    // (view pixels) at `timestamp`. The creator owns the first reference.
    Touch(int id, const Vec2& location, const Vec2& locationInView, double timestamp);

    int getId() const { return mId; }

    const Vec2& getLocation() const { return mLocation; }
    const Vec2& getPreviousLocation() const { return mPreviousLocation; }
    const Vec2& getStartLocation() const { return mStartLocation; }
    Vec2 getDelta() const { return mLocation - mPreviousLocation; }

    const Vec2& getLocationInView() const { return mLocationInView; }
    const Vec2& getPreviousLocationInView() const { return mPreviousLocationInView; }
    const Vec2& getStartLocationInView() const { return mStartLocationInView; }

    // Time of the last change (start, move, end) and of the start, in seconds.
    double getTimestamp() const { return mTimestamp; }
    double getStartTimestamp() const { return mStartTimestamp; }

    // Records a new position: the current one becomes the previous one.
    void moveTo(const Vec2& location, const Vec2& locationInView, double timestamp);

private:
    int mId;
    Vec2 mLocation;
    Vec2 mPreviousLocation;
    Vec2 mStartLocation;
    Vec2 mLocationInView;
    Vec2 mPreviousLocationInView;
    Vec2 mStartLocationInView;
    double mTimestamp;
    double mStartTimestamp;
};

// Passed along with every touch callback. It tells the phase and the time of
// the host call that produced it; handlers may ignore it.
class Event {
public:
    enum class Type { TOUCHES_BEGAN, TOUCHES_MOVED, TOUCHES_ENDED, TOUCHES_CANCELLED };

    Event() = default;
    Event(Type type, double timestamp) : mType(type), mTimestamp(timestamp) {}
    Type getType() const { return mType; }
    double getTimestamp() const { return mTimestamp; }

private:
    Type mType = Type::TOUCHES_BEGAN;
    double mTimestamp = 0.0;
};

}  // namespace engine
