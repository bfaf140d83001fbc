#include <gtest/gtest.h>

#include <cstdint>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "framework/Helpers.h"
#include "framework/VortTimer.h"

using engine::Clock;

namespace {

// Every test runs on the fake wall clock; times are milliseconds since 1000 s
// after the epoch so that small negative offsets stay valid.
class TimerTest : public ::testing::Test {
protected:
    static constexpr int64_t kBase = 1000000;
    void SetUp() override { Clock::setFake(kBase); }
    void TearDown() override {
        Helpers::setWallClockFailsFORTESTS(false);
        Clock::clearFake();
    }
    static void at(int64_t ms) { Clock::setFake(kBase + ms); }
};

}  // namespace

TEST_F(TimerTest, PartsAreNotNormalised) {
    at(10900);
    VortTimer t;
    at(12100);
    const TimeParts p = t.getElapsedTimeInParts();
    EXPECT_EQ(p.seconds, 2);
    EXPECT_EQ(p.milliseconds, -800);
    EXPECT_EQ(t.timeElapsedMilliSecondsInt(), 1200);
    EXPECT_FLOAT_EQ(t.timeElapsedSeconds(), 1.2f);

    t.restartTimer();
    at(12350);
    EXPECT_EQ(t.timeElapsedMilliSecondsInt(), 250);
}

TEST_F(TimerTest, AnalyticsBuckets) {
    struct Case {
        int64_t ms;
        const char* label;
    };
    const Case cases[] = {
        {0, "a;0_5s"},        {4900, "a;0_5s"},      {5000, "b;5_10s"},       {27500, "f;25_30s"},
        {59999, "l;55_60s"},  {60000, "m;60_90s"},   {89999, "m;60_90s"},     {90000, "n;90_120s"},
        {119900, "n;90_120s"}, {120000, "o;120_inf"}, {86400000, "o;120_inf"}, {-3000, "a;0_5s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        at(0);
        VortTimer t;
        at(c.ms);
        EXPECT_EQ(t.getTimeForAnalytics_FiveSecondIntervals(), c.label);
    }
}

TEST_F(TimerTest, SettingAndMovingTheStart) {
    at(100);  // the clock's milliseconds (100) are below the 500 asked for: one second is borrowed
    VortTimer t;
    t.setTimerToTimeMS(2500);
    EXPECT_EQ(t.timeElapsedMilliSecondsInt(), 2500);
    const TimeParts p = t.getElapsedTimeInParts();
    EXPECT_EQ(p.seconds * 1000 + p.milliseconds, 2500);
    at(1100);
    EXPECT_EQ(t.timeElapsedMilliSecondsInt(), 3500);

    t.setTimerToTime({4, 0});
    EXPECT_EQ(t.timeElapsedMilliSecondsInt(), 4000);

    // Growing by 1 s 1500 ms borrows whole seconds from the microseconds.
    t.incrementElapsedTime(1, 1500);
    EXPECT_EQ(t.timeElapsedMilliSecondsInt(), 6500);
    t.incrementElapsedTime(0, 250);
    EXPECT_EQ(t.timeElapsedMilliSecondsInt(), 6750);
}

TEST_F(TimerTest, ATimeBeforeTheEpochIsClampedWithAnAssertion) {
    Clock::setFake(100);  // 0.1 s after the epoch
    VortTimer t;
    engine::LogCapture logs;
    t.setTimerToTime({0, 500});
    EXPECT_TRUE(logs.contains("INVALID TIME IN SETTIMER TIME? UNDER 0 SECONDS."));
    EXPECT_EQ(t.timeElapsedMilliSecondsInt(), -500);  // start clamped to 0 s + 600 ms
}

TEST_F(TimerTest, AFailingClockReadsZeroAndKeepsTheStart) {
    at(0);
    VortTimer t;
    Helpers::setWallClockFailsFORTESTS(true);
    at(3000);
    engine::LogCapture logs;
    t.restartTimer();
    t.setTimerToTimeMS(100);
    EXPECT_EQ(t.timeElapsedSeconds(), 0.f);
    EXPECT_EQ(t.timeElapsedMilliSecondsInt(), 0);
    EXPECT_EQ(t.getElapsedTimeInParts().seconds, 0);
    EXPECT_EQ(logs.count("error in gettimeofday"), 10u);  // a log line and an assertion per reading
    Helpers::setWallClockFailsFORTESTS(false);
    EXPECT_EQ(t.timeElapsedMilliSecondsInt(), 3000);
}
