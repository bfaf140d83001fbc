/*
 * Checks text, number and geometry functions against fixed results, mostly through tables whose
 * trace text names the failing case. The wall clock test swaps in a fake time and a forced
 * failure, both kept outside the test, and has to undo them before it ends. The last test feeds a
 * debug listener and compares the captured log line by line.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "framework/Helpers.h"
#include "framework/OutputListenerDebug.h"

using engine::Vec2;

TEST(Helpers, Replacements) {
    struct Case {
        std::string text, from, to;
        int count;  // -100: replace all
        std::string expected;
    };
    const Case cases[] = {
        {"aaa", "a", "ab", 2, "ababa"},  // the scan goes on after each inserted text
        {"aaa", "a", "b", 1, "baa"},
        {"aaa", "a", "b", 0, "baa"},     // the count is tested after a replacement
        {"aaa", "a", "b", -1, "baa"},
        {"xyz", "a", "b", 0, "xyz"},
        {"aaa", "", "b", 5, "aaa"},      // an empty pattern never loops
        {"xyz", "a", "b", 3, "xyz"},
        {"aa", "a", "aa", -100, "aaaa"},  // a replacement holding the pattern does not loop
        {"one two two", "two", "2", -100, "one 2 2"},
        {"abc", "", "x", -100, "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " " + c.from + "->" + c.to + " " + std::to_string(c.count));
        std::string t = c.text;
        // The value -100 is a mark of this table only; it selects the replace-all functions and is
        // never passed to them.
        if (c.count == -100) {
            Helpers::replaceAllInPlace(t, c.from, c.to);
            EXPECT_EQ(Helpers::replaceAllReturn(c.text, c.from, c.to), c.expected);
        } else {
            // For "aaa" with "a" to "ab" and count 2 the scan resumes behind each inserted text:
            // "abaa", then "ababa". A count of 0 or below still replaces once.
            Helpers::replaceAmountInPlace(t, c.from, c.to, c.count);
        }
        EXPECT_EQ(t, c.expected);
    }

    std::string t = "a-b_c-d_e.";
    Helpers::removeCharsInPlace(t, std::vector<std::string>{"-", "_"});
    EXPECT_EQ(t, "abcde.");
    t = "xaabby";
    // The patterns are removed one after another: "xaabby" becomes "xaby", and the same pattern
    // given again finds the new "ab" and leaves "xy".
    Helpers::removeCharsInPlace(t, "ab", "ab");  // the second pass sees the first one's result
    EXPECT_EQ(t, "xy");
    t = "1,2;3 4";
    Helpers::removeCharsInPlace(t, ",", ";", " ");
    EXPECT_EQ(t, "1234");
    EXPECT_EQ(Helpers::countChars("a,b,,c", ','), 3);
}

TEST(Helpers, NumbersToText) {
    EXPECT_EQ(Helpers::intToString(-42), "-42");
    EXPECT_EQ(Helpers::intToString(7, 3), "007");
    // The width pads with zeros only for numbers that are not negative; -7 stays as it is. Longer
    // numbers are not cut, as 1234 with width 2 shows.
    EXPECT_EQ(Helpers::intToString(-7, 3), "-7");
    EXPECT_EQ(Helpers::intToString(1234, 2), "1234");
    EXPECT_EQ(Helpers::intToString(5, 0), "5");
    EXPECT_EQ(Helpers::intToString(5, 12), "000000000005");
    // The value needs more than 32 bits, so this expects a 64-bit long.
    EXPECT_EQ(Helpers::longToString(9876543210L), "9876543210");
    EXPECT_EQ(Helpers::floatToString(3.14159f, 0), "3");
    EXPECT_EQ(Helpers::floatToString(3.14159f, 2), "3.14");
    EXPECT_EQ(Helpers::floatToString(0.5f, 6), "0.500000");
    // From 0 to 6 the argument is the number of decimals; 7 and -1 both come out with seven.
    EXPECT_EQ(Helpers::floatToString(0.5f, 7), "0.5000000");
    EXPECT_EQ(Helpers::floatToString(0.5f, -1), "0.5000000");
}

TEST(Helpers, TextToNumbersReadsTheLeadingNumber) {
    struct Case {
        const char* text;
        int i;
        long l;
        float f;
    };
    const Case cases[] = {
        {"42", 42, 42, 42.f},         {"  -17 apples", -17, -17, -17.f}, {"3.75x", 3, 3, 3.75f},
        {"abc", 0, 0, 0.f},           {"", 0, 0, 0.f},                   {"+8", 8, 8, 8.f},
        {"12345678901", INT32_MAX, 12345678901L, 12345678901.f},  // the int overflows as a stream reads it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Leading blanks and a sign are accepted, reading stops at the first character that does
        // not fit, and text without a number gives 0. A value too large for int stops at
        // INT32_MAX.
        EXPECT_EQ(Helpers::stringToInteger(c.text), c.i);
        EXPECT_EQ(Helpers::stringToLong(c.text), c.l);
        EXPECT_FLOAT_EQ(Helpers::stringToFloat(c.text), c.f);
    }
}

TEST(Helpers, SplitAndFileNames) {
    // An empty part is kept at the front and in the middle, but a separator at the end adds none.
    EXPECT_EQ(Helpers::split("a,,b,", ','), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(Helpers::split(",a", ','), (std::vector<std::string>{"", "a"}));
    EXPECT_TRUE(Helpers::split("", ',').empty());
    std::vector<std::string> acc = {"x"};
    // With a list passed in, the parts are appended behind what it already holds, and the result
    // is a copy of the whole list.
    const auto copy = Helpers::split("y;z", ';', acc);
    EXPECT_EQ(acc, (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_EQ(copy, acc);

    // Both slash and backslash end a folder name. The flag drops the extension from the last dot
    // on, so "archive.tar.gz" keeps its ".tar".
    EXPECT_EQ(Helpers::filenameFromPath("dir/sub\\name.png", true), "name");
    EXPECT_EQ(Helpers::filenameFromPath("dir/sub\\name.png", false), "name.png");
    EXPECT_EQ(Helpers::filenameFromPath("archive.tar.gz", true), "archive.tar");
    EXPECT_EQ(Helpers::filenameFromPath("a.b/file", true), "file");  // a dot in a folder is no extension
    EXPECT_EQ(Helpers::filenameFromPath("dir/", true), "");
}

TEST(Helpers, DistanceToInfiniteLine) {
    // The nearest point of the line is (25, 0), past the second given point at x = 10; the
    // distance stays 3 because the line has no ends.
    EXPECT_FLOAT_EQ(Helpers::distToInfiniteLine(Vec2(0, 0), Vec2(10, 0), Vec2(25, 3)), 3.f);  // beyond the end
    EXPECT_FLOAT_EQ(Helpers::distToInfiniteLine(Vec2(0, 0), Vec2(0, 2), Vec2(-4, -9)), 4.f);
    // The nearest point of the diagonal is (0.5, 0.5), at a distance of 1 / sqrt(2).
    EXPECT_FLOAT_EQ(Helpers::distToInfiniteLine(Vec2(0, 0), Vec2(1, 1), Vec2(1, 0)), 0.70710678f);
    // Two line points closer than 0.001: the distance to the first one.
    EXPECT_FLOAT_EQ(Helpers::distToInfiniteLine(Vec2(1, 1), Vec2(1.0005f, 1), Vec2(4, 5)), 5.f);
}

TEST(Helpers, WallClockReadings) {
    engine::Clock::setFake(1700000000123LL);
    // Near 1.7 billion neighbouring floats are 128 apart, so the result cannot resolve single
    // seconds, let alone the .123.
    EXPECT_FLOAT_EQ(Helpers::getTime_SecondsNow(), 1700000000.123f);
    // Seconds x 1000 wraps in 32 bits.
    const uint32_t wrapped = 1700000000u * 1000u + 123u;
    // The product is computed unsigned, where wrapping is defined, and then read as signed, which
    // gives -807049093. The reading can be negative and is no use as a date.
    EXPECT_EQ(Helpers::getTime_MillisecondsNow_DEBUGONLY(), static_cast<int32_t>(wrapped));

    // With the clock failing both readings return 0 and log an assert, so a caller cannot tell a
    // failure from time zero by the value alone.
    Helpers::setWallClockFailsFORTESTS(true);
    engine::LogCapture logs;
    EXPECT_EQ(Helpers::getTime_SecondsNow(), 0.f);
    EXPECT_EQ(Helpers::getTime_MillisecondsNow_DEBUGONLY(), 0);
    EXPECT_TRUE(logs.contains("Assert failed: error in gettimeofday"));
    // The switch and the fake time outlive the test, so both have to be reset for the tests that
    // follow.
    Helpers::setWallClockFailsFORTESTS(false);
    engine::Clock::clearFake();
}

TEST(OutputListenerDebug, LevelsMapToPlatformPriorities) {
    OutputListenerDebug out;
    engine::LogCapture logs;
    out.debugReturn(0, L"fatal");
    out.debugReturn(1, L"error");
    out.debugReturn(2, L"warning");
    out.debugReturn(3, L"info");
    out.debugReturn(4, L"debug");
    // An unknown level produces two lines, a notice and then the text itself, both at the fatal
    // priority, so the message is not lost.
    out.debugReturn(9, L"odd");
    // Wide text is written as UTF-8: U+00E4 becomes two bytes and each Chinese character three.
    // write adds the "OUTPUT: " prefix, writeLine does not.
    out.write(L"w\u00e4rme");
    out.writeLine(L"\u4f60\u597d");
    const std::vector<std::string> expected = {
        "F/Photon Demo: fatal", "E/Photon Demo: error",   "W/Photon Demo: warning",
        "I/Photon Demo: info",  "D/Photon Demo: debug",   "F/Photon Demo: unknown log level",
        "F/Photon Demo: odd",   "OUTPUT: w\xc3\xa4rme", "\xe4\xbd\xa0\xe5\xa5\xbd",
    };
    // Compares the complete list, so an extra line or a changed order fails too.
    EXPECT_EQ(logs.lines(), expected);
}
