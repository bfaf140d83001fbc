// A wall-clock stopwatch.
//
// The start instant is kept as the time-of-day clock gives it (seconds and
// microseconds). Readings are differences of the two fields and are not
// normalised: a stopwatch started at 10.9 s and read at 12.1 s has the parts
// {2 s, -800 ms}, whose sum is the elapsed time. When the clock cannot be read
// every reading answers 0 and nothing changes (with a log line and an
// assertion).
#pragma once

#include <cstdint>
#include <string>

struct TimeParts {
    int32_t seconds = 0;
    int32_t milliseconds = 0;
};

class VortTimer {
public:
    // Starts now.
    VortTimer();

    void restartTimer();
    float timeElapsedSeconds() const;
    int32_t timeElapsedMilliSecondsInt() const;
    TimeParts getElapsedTimeInParts() const;

    // Moves the start earlier so that readings grow by this amount.
    void incrementElapsedTime(int32_t seconds, int32_t milliseconds);
    // Sets the start so that the elapsed time reads `parts` now (milliseconds
    // expected in 0 to 999).
    void setTimerToTime(const TimeParts& parts);
    void setTimerToTimeMS(int32_t milliseconds);

    // The analytics bucket of the elapsed whole seconds: "a;0_5s" ...
    // "l;55_60s" in steps of 5, then "m;60_90s", "n;90_120s", "o;120_inf".
    const std::string& getTimeForAnalytics_FiveSecondIntervals() const;

private:
    int32_t mStartSeconds = 0;
    int32_t mStartMicroseconds = 0;
};
