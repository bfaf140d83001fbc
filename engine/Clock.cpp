/*
 * Answers from the real clocks or from fake values, both governed by one ClockState that each
 * reading consults. Starting a fake freezes the monotonic reading where it stands; clearing it
 * keeps any lead over the real clock as an offset, so later readings do not step back.
 */
#include "engine/Clock.h"

#include <algorithm>
#include <chrono>

namespace engine {

namespace {

struct ClockState {
    bool fake = false;
    int64_t fakeMillis = 0;
    double fakeMonotonic = 0.0;
    // Added to the real monotonic clock so that it does not go back after a
    // fake clock was moved forward and then cleared.
    double monotonicOffset = 0.0;
};

ClockState& state() {
    static ClockState s;
    return s;
}

double realMonotonic() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

int64_t realUnixMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t floorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    // Division truncates toward zero, so a negative inexact quotient is one too high: -1500 / 1000
    // gives -1, corrected to -2.
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

double Clock::monotonicSeconds() {
    const ClockState& s = state();
    return s.fake ? s.fakeMonotonic : realMonotonic() + s.monotonicOffset;
}

int64_t Clock::unixMillis() {
    const ClockState& s = state();
    return s.fake ? s.fakeMillis : realUnixMillis();
}

int64_t Clock::unixSeconds() { return floorDiv(unixMillis(), 1000); }

std::tm Clock::localTime() { return localTime(unixSeconds()); }

std::tm Clock::localTime(int64_t unixSeconds) {
    std::tm out{};
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    if (!localtime_r(&t, &out)) out = std::tm{};
    return out;
}

void Clock::setFake(int64_t unixMillis) {
    ClockState& s = state();
    // A repeated setFake moves the wall clock alone.
    if (!s.fake) {
        s.fakeMonotonic = realMonotonic() + s.monotonicOffset;
        s.fake = true;
    }
    s.fakeMillis = unixMillis;
}

void Clock::advance(int64_t ms) {
    ClockState& s = state();
    if (!s.fake) setFake(realUnixMillis());
    s.fakeMillis += ms;
    if (ms > 0) s.fakeMonotonic += static_cast<double>(ms) / 1000.0;
}

void Clock::clearFake() {
    ClockState& s = state();
    if (!s.fake) return;
    // With offset 0, a fake at 110 s and a real clock at 103 s leave an offset of 7; once real
    // time has caught up, the old offset stays.
    s.monotonicOffset = std::max(s.monotonicOffset, s.fakeMonotonic - realMonotonic());
    s.fake = false;
}

bool Clock::isFake() { return state().fake; }

}  // namespace engine
