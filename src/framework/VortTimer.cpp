/*
 * Measures elapsed time by storing only a start reading, in seconds and microseconds, and
 * subtracting it from a fresh clock reading on each query. Nothing runs in between, so changing
 * the elapsed time means moving the start: further back makes the timer read more. When the clock
 * cannot be read, the start stays as it was and queries report zero.
 */
#include "framework/VortTimer.h"

#include "engine/Log.h"
#include "framework/Helpers.h"

namespace {

// The first twelve labels must stay in five-second order, since they are indexed by seconds / 5.
const std::string kAnalyticsLabels[15] = {
    "a;0_5s",   "b;5_10s",  "c;10_15s", "d;15_20s", "e;20_25s", "f;25_30s",  "g;30_35s",  "h;35_40s",
    "i;40_45s", "j;45_50s", "k;50_55s", "l;55_60s", "m;60_90s", "n;90_120s", "o;120_inf",
};

}  // namespace

VortTimer::VortTimer() { restartTimer(); }

void VortTimer::restartTimer() {
    WallClockReading now;
    if (!Helpers::readWallClock(now)) return;
    mStartSeconds = now.seconds;
    mStartMicroseconds = now.microseconds;
}

float VortTimer::timeElapsedSeconds() const {
    WallClockReading now;
    if (!Helpers::readWallClock(now)) return 0.f;
    const float s = static_cast<float>(int64_t{now.seconds} - mStartSeconds);
    // This difference may be negative and corrects the seconds: from 10.9 s to 12.1 s gives 2 -
    // 0.8 = 1.2.
    const float us = static_cast<float>(int64_t{now.microseconds} - mStartMicroseconds);
    return s + us / 1000000.f;
}

int32_t VortTimer::timeElapsedMilliSecondsInt() const {
    WallClockReading now;
    if (!Helpers::readWallClock(now)) return 0;
    const int64_t s = int64_t{now.seconds} - mStartSeconds;
    const float us = static_cast<float>(int64_t{now.microseconds} - mStartMicroseconds);
    const int64_t ms = s * 1000 + static_cast<int64_t>(us / 1000.f);
    // Keeps the low 32 bits, so the result wraps to negative after about 24.8 days.
    return static_cast<int32_t>(static_cast<uint32_t>(ms));
}

TimeParts VortTimer::getElapsedTimeInParts() const {
    WallClockReading now;
    if (!Helpers::readWallClock(now)) return {};
    TimeParts parts;
    parts.seconds = static_cast<int32_t>(int64_t{now.seconds} - mStartSeconds);
    parts.milliseconds = static_cast<int32_t>((int64_t{now.microseconds} - mStartMicroseconds) / 1000);
    return parts;
}

void VortTimer::incrementElapsedTime(int32_t seconds, int32_t milliseconds) {
    int64_t us = int64_t{mStartMicroseconds} - int64_t{milliseconds} * 1000;
    int64_t borrowed = 0;
    if (us < 0) {
        // Rounds up to the whole seconds needed to make the microseconds non-negative: 200000 less
        // 2500 ms is -2300000, so 3 are borrowed and 700000 remains.
        borrowed = (-us + 999999) / 1000000;
        us += borrowed * 1000000;
    }
    mStartMicroseconds = static_cast<int32_t>(us);
    mStartSeconds = static_cast<int32_t>(int64_t{mStartSeconds} - seconds - borrowed);
}

void VortTimer::setTimerToTime(const TimeParts& parts) {
    WallClockReading now;
    if (!Helpers::readWallClock(now)) return;
    int64_t s = int64_t{now.seconds} - parts.seconds;
    int64_t us = int64_t{now.microseconds} - int64_t{parts.milliseconds} * 1000;
    // Only one second is borrowed here, so parts.milliseconds must not exceed 1000.
    if (us < 0) {
        s -= 1;
        if (s < 0) {
            ENGINE_ASSERT(false, "INVALID TIME IN SETTIMER TIME? UNDER 0 SECONDS.");
            s = 0;
        }
        us += 1000000;
        if (us < 0) ENGINE_ASSERT(false, "INVALID TIME IN SETTIMER TIME? UNDER 0 MICROSECONDS.");
    }
    mStartSeconds = static_cast<int32_t>(s);
    mStartMicroseconds = static_cast<int32_t>(us);
}

void VortTimer::setTimerToTimeMS(int32_t milliseconds) {
    // The remainder stays below 1000, which suits that single borrow: 12345 becomes 12 s and 345
    // ms.
    setTimerToTime({milliseconds / 1000, milliseconds % 1000});
}

const std::string& VortTimer::getTimeForAnalytics_FiveSecondIntervals() const {
    const float elapsed = timeElapsedSeconds();
    // Also catches negative times, so the index below cannot be negative; 47.9 s gives 47 / 5 = 9,
    // "j;45_50s".
    if (elapsed < 5.f) return kAnalyticsLabels[0];
    if (elapsed >= 120.f) return kAnalyticsLabels[14];
    const int secs = static_cast<int>(elapsed);  // truncated toward zero
    if (secs < 60) return kAnalyticsLabels[secs / 5];
    if (secs < 90) return kAnalyticsLabels[12];
    return kAnalyticsLabels[13];
}
