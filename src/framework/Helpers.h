// Small text, number, geometry and time functions shared by the whole game.
// All static, all on the main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Types.h"

// One reading of the wall clock, as the platform's time-of-day call gives it.
struct WallClockReading {
    int32_t seconds = 0;
    int32_t microseconds = 0;
};

class Helpers {
public:
    // Reads the wall clock (the engine's fake clock while a test fakes it).
    // On failure logs and asserts "error in gettimeofday" and answers false.
    static bool readWallClock(WallClockReading& out);
    // Test support: makes every wall-clock reading fail.
    static void setWallClockFailsFORTESTS(bool fails);

    // Wall-clock seconds with the microseconds as a fraction; 0 when the
    // clock fails.
    static float getTime_SecondsNow();
    // Wall-clock milliseconds, wrapped to 32 bits; 0 when the clock fails.
    static int32_t getTime_MillisecondsNow_DEBUGONLY();

    static int countChars(const std::string& text, char character);

    // Replaces the first `count` occurrences of `from` by `to`, scanning on
    // after each inserted `to`. The count is tested after each replacement,
    // so a count of 0 or less still replaces the first occurrence. An empty
    // `from` replaces nothing.
    static void replaceAmountInPlace(std::string& text, const std::string& from, const std::string& to, int count);
    // Replaces every occurrence; a `to` that contains `from` does not loop.
    static void replaceAllInPlace(std::string& text, const std::string& from, const std::string& to);
    static std::string replaceAllReturn(const std::string& text, const std::string& from, const std::string& to);

    // Remove every occurrence of each part, in the order given.
    static void removeCharsInPlace(std::string& text, const std::string& part);
    static void removeCharsInPlace(std::string& text, const std::string& part1, const std::string& part2);
    static void removeCharsInPlace(std::string& text, const std::string& part1, const std::string& part2,
                                   const std::string& part3);
    static void removeCharsInPlace(std::string& text, const std::vector<std::string>& parts);

    // "%d".
    static std::string intToString(int number);
    // Zero-padded to `width` digits; plain "%d" when the number is negative or
    // the width is 0 or less.
    static std::string intToString(int number, int width);
    static std::string longToString(long number);
    // "%.0f" to "%.6f" for 0 to 6 decimals, "%.7f" for any other value.
    static std::string floatToString(float number, int decimals);

    // The leading number of the text as a stream reads it (leading spaces
    // skipped); 0 when there is none.
    static int stringToInteger(const std::string& text);
    static long stringToLong(const std::string& text);
    static float stringToFloat(const std::string& text);

    // Distance of `point` from the infinite line through the two line points;
    // the distance to lineStart when those are less than 0.001 apart.
    static float distToInfiniteLine(const engine::Vec2& lineStart, const engine::Vec2& lineEnd,
                                    const engine::Vec2& point);

    // The part after the last '/' or '\\'; without the part from its last '.'
    // when removeExtension is true.
    static std::string filenameFromPath(const std::string& path, bool removeExtension);

    // Appends to `pieces` the texts between separators, as a line reader with
    // that separator yields them (no piece for an empty text, no empty last
    // piece after a final separator), and returns a copy of `pieces`.
    static std::vector<std::string> split(const std::string& text, char separator, std::vector<std::string>& pieces);
    static std::vector<std::string> split(const std::string& text, char separator);
};
