/*
 * Keeps a touch's start, previous and current positions in window and view space side by side, and
 * shifts both spaces together on each move.
 */
#include "engine/Touch.h"

namespace engine {

Touch::Touch(int id, const Vec2& location, const Vec2& locationInView, double timestamp)
    : mId(id),
      mLocation(location),
      mPreviousLocation(location),
      mStartLocation(location),
      mLocationInView(locationInView),
      mPreviousLocationInView(locationInView),
      mStartLocationInView(locationInView),
      mTimestamp(timestamp),
      mStartTimestamp(timestamp) {}

void Touch::moveTo(const Vec2& location, const Vec2& locationInView, double timestamp) {
    // Saved before the overwrite: a move from (10, 10) to (13, 14) then gives a delta of (3, 4).
    mPreviousLocation = mLocation;
    mPreviousLocationInView = mLocationInView;
    mLocation = location;
    mLocationInView = locationInView;
    mTimestamp = timestamp;
}

}  // namespace engine
