/*
 * Checks the engine clock both when it follows the system and when it holds a fake time, through
 * its wall, monotonic and local readings. The fake time is shared by the whole process, and the
 * first test asserts that none is in force when it starts. The local-time test also changes the
 * process's TZ variable through a scoped guard.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "engine/Clock.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::Clock;

class ClockTest : public testsupport::EngineTest {};

// Sets TZ for one test and puts the previous value back.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* tz) {
        // Copied into a string because the pointer from getenv may not survive the setenv that
        // follows.
        if (const char* old = std::getenv("TZ")) mOld = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (mOld) setenv("TZ", mOld->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    // Empty means TZ was not set at all, so the destructor unsets it instead of setting an empty
    // value.
    std::optional<std::string> mOld;
};

TEST_F(ClockTest, RealClockFollowsTheSystem) {
    int64_t system = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    EXPECT_FALSE(Clock::isFake());
    // The two clocks are read one after the other, so 5000 ms of drift is allowed.
    EXPECT_NEAR(static_cast<double>(Clock::unixMillis()), static_cast<double>(system), 5000.0);
}

TEST_F(ClockTest, FakeTimeStandsStillUntilAdvanced) {
    Clock::setFake(1700000000123);
    double mono = Clock::monotonicSeconds();
    EXPECT_EQ(Clock::unixMillis(), 1700000000123);
    EXPECT_EQ(Clock::unixSeconds(), 1700000000);
    EXPECT_EQ(Clock::monotonicSeconds(), mono);

    Clock::advance(1500);
    EXPECT_EQ(Clock::unixMillis(), 1700000001623);
    EXPECT_EQ(Clock::unixSeconds(), 1700000001);
    EXPECT_DOUBLE_EQ(Clock::monotonicSeconds(), mono + 1.5);

    // Wall time may go back (the user changes the device clock); the
    // monotonic clock does not.
    Clock::setFake(1600000000000);
    Clock::advance(-60000);
    EXPECT_EQ(Clock::unixSeconds(), 1599999940);
    EXPECT_DOUBLE_EQ(Clock::monotonicSeconds(), mono + 1.5);
}

TEST_F(ClockTest, SecondsRoundDownBeforeTheEpoch) {
    // Division that truncates would give 0 for -1 ms and -1 for -1001 ms; rounding down gives -1
    // and -2.
    Clock::setFake(-1);
    EXPECT_EQ(Clock::unixSeconds(), -1);
    Clock::setFake(-1000);
    EXPECT_EQ(Clock::unixSeconds(), -1);
    Clock::setFake(-1001);
    EXPECT_EQ(Clock::unixSeconds(), -2);
}

TEST_F(ClockTest, MonotonicClockDoesNotGoBackWhenTheFakeIsCleared) {
    Clock::advance(3600 * 1000);  // starts faking at the real time
    ASSERT_TRUE(Clock::isFake());
    double faked = Clock::monotonicSeconds();
    Clock::clearFake();
    EXPECT_FALSE(Clock::isFake());
    // The fake ran an hour ahead, so returning to the bare system reading would drop back by about
    // that much.
    EXPECT_GE(Clock::monotonicSeconds(), faked);
}

TEST_F(ClockTest, LocalTimeUsesTheTimeZone) {
    Clock::setFake(1700000000000);  // 2023-11-14 22:13:20 UTC, a Tuesday
    {
        ScopedTimeZone tz("UTC0");
        std::tm t = Clock::localTime();
        // tm_year counts from 1900 and tm_mon from 0, so 123 and 10 are November 2023.
        EXPECT_EQ(t.tm_year, 123);
        EXPECT_EQ(t.tm_mon, 10);
        EXPECT_EQ(t.tm_mday, 14);
        EXPECT_EQ(t.tm_hour, 22);
        EXPECT_EQ(t.tm_min, 13);
        EXPECT_EQ(t.tm_sec, 20);
        EXPECT_EQ(t.tm_wday, 2);
    }
    {
        // A POSIX zone gives the hours to add to reach UTC, so -9 lies nine hours ahead: 22:13
        // becomes 07:13 on Wednesday the 15th.
        ScopedTimeZone tz("JST-9");
        std::tm t = Clock::localTime();
        EXPECT_EQ(t.tm_mday, 15);
        EXPECT_EQ(t.tm_hour, 7);
        EXPECT_EQ(t.tm_wday, 3);
    }
}

}  // namespace
