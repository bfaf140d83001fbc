// Time for the game: the wall clock (Unix time, local calendar time) and a
// monotonic clock for measuring intervals.
//
// Tests can freeze both with setFake and move them with advance. While faked,
// the wall clock reads the fake Unix time and the monotonic clock stands
// still except for advance; setFake may jump the wall clock backwards (as a
// user changing the device time would), but the monotonic clock never goes
// back, not even across clearFake.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <ctime>

namespace engine {

class Clock {
public:
    // Seconds since an arbitrary fixed point; never decreases.
    static double monotonicSeconds();
    static int64_t unixSeconds();
    static int64_t unixMillis();
    // The current time broken down in the local time zone.
    static std::tm localTime();
    // `unixSeconds` broken down in the local time zone.
    static std::tm localTime(int64_t unixSeconds);

    // Test support.
    static void setFake(int64_t unixMillis);
    // Moves the fake wall clock by `ms` (may be negative) and the monotonic
    // clock by `ms` when positive. Starts faking at the real time when the
    // clock was not faked yet.
    static void advance(int64_t ms);
    static void clearFake();
    static bool isFake();
};

}  // namespace engine
