/*
 * Provides text, number, geometry and wall-clock helpers whose only changing state is a test flag
 * that forces clock failures. Both time getters read through readWallClock, so the fake clock and
 * forced failures reach them alike. Removing text and building a padded format both rest on
 * replaceAllInPlace, while number output shares format and number input shares readLeading.
 */
#include "framework/Helpers.h"

#include <sys/time.h>

#include <cmath>
#include <cstdio>
#include <sstream>

#include "engine/Clock.h"
#include "engine/Log.h"

namespace {

bool gWallClockFails = false;

template <class... Args>
std::string format(const char* fmt, Args... args) {
    // The first pass writes nothing and only measures the length; the second fills a buffer of the
    // right size.
    int n = std::snprintf(nullptr, 0, fmt, args...);
    if (n <= 0) return std::string();
    // The extra byte holds the terminating zero and is cut off below: "42" needs 3 bytes here and
    // ends with size 2.
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), fmt, args...);
    out.resize(static_cast<size_t>(n));
    return out;
}

// Reads up to the first character that does not fit, so "12abc" gives 12. A number too large for
// an int gives the largest int, not 0.
template <class T>
T readLeading(const std::string& text) {
    T value{};
    std::istringstream in(text);
    in >> value;  // a stream leaves 0 when nothing numeric leads the text
    return value;
}

}  // namespace

bool Helpers::readWallClock(WallClockReading& out) {
    bool ok = !gWallClockFails;
    if (ok) {
        if (engine::Clock::isFake()) {
            const int64_t ms = engine::Clock::unixMillis();
            int64_t s = ms / 1000;
            int64_t rest = ms % 1000;
            // Division rounds toward zero, so times before 1970 leave a negative remainder. For
            // -1500 ms, -1 s and -500 ms become -2 s and 500 ms, keeping microseconds in 0 to
            // 999999.
            if (rest < 0) {
                rest += 1000;
                --s;
            }
            out.seconds = static_cast<int32_t>(s);
            out.microseconds = static_cast<int32_t>(rest * 1000);
        } else {
            timeval tv{};
            ok = gettimeofday(&tv, nullptr) == 0;
            if (ok) {
                out.seconds = static_cast<int32_t>(tv.tv_sec);
                out.microseconds = static_cast<int32_t>(tv.tv_usec);
            }
        }
    }
    // Forced and real failures meet here. `out` has not been written then, so callers must check
    // the result before using it.
    if (!ok) {
        engine::log("error in gettimeofday");
        ENGINE_ASSERT(false, "error in gettimeofday");
    }
    return ok;
}

void Helpers::setWallClockFailsFORTESTS(bool fails) { gWallClockFails = fails; }

float Helpers::getTime_SecondsNow() {
    WallClockReading now;
    if (!readWallClock(now)) return 0.f;
    return static_cast<float>(now.seconds) + static_cast<float>(now.microseconds) / 1000000.f;
}

int32_t Helpers::getTime_MillisecondsNow_DEBUGONLY() {
    WallClockReading now;
    if (!readWallClock(now)) return 0;
    // Wraps like the 32-bit arithmetic it stands for, without signed overflow.
    const uint32_t ms = static_cast<uint32_t>(now.seconds) * 1000u +
                        static_cast<uint32_t>(static_cast<int32_t>(static_cast<float>(now.microseconds) / 1000.f));
    // For example, 5,000,000 s is 5,000,000,000 ms, which wraps to 705,032,704; sums of 2^31 or
    // more come out negative.
    return static_cast<int32_t>(ms);
}

int Helpers::countChars(const std::string& text, char character) {
    int n = 0;
    for (char c : text)
        if (c == character) ++n;
    return n;
}

void Helpers::replaceAmountInPlace(std::string& text, const std::string& from, const std::string& to, int count) {
    if (from.empty()) return;
    size_t pos = 0;
    int done = 0;
    // The count is tested after each replacement: the first occurrence is
    // replaced whatever the count.
    do {
        pos = text.find(from, pos);
        if (pos == std::string::npos) return;
        text.replace(pos, from.size(), to);
        pos += to.size();
        ++done;
    } while (done < count);
}

void Helpers::replaceAllInPlace(std::string& text, const std::string& from, const std::string& to) {
    // An empty `from` is found at every position, so the loop below would never end.
    if (from.empty()) return;
    size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        // Steps over the inserted text: replacing "a" by "aa" in "aa" gives "aaaa" and stops.
        pos += to.size();
    }
}

std::string Helpers::replaceAllReturn(const std::string& text, const std::string& from, const std::string& to) {
    std::string copy = text;
    replaceAllInPlace(copy, from, to);
    return copy;
}

// Makes a single pass, so text joined by a removal is not checked again: taking "ab" out of "aabb"
// leaves "ab".
void Helpers::removeCharsInPlace(std::string& text, const std::string& part) { replaceAllInPlace(text, part, ""); }

void Helpers::removeCharsInPlace(std::string& text, const std::string& part1, const std::string& part2) {
    // Order matters, as the second pass sees the result of the first: removing "b" then "ac" from
    // "abc" leaves nothing, while the reverse order leaves "ac".
    removeCharsInPlace(text, part1);
    removeCharsInPlace(text, part2);
}

void Helpers::removeCharsInPlace(std::string& text, const std::string& part1, const std::string& part2,
                                 const std::string& part3) {
    removeCharsInPlace(text, part1);
    removeCharsInPlace(text, part2);
    removeCharsInPlace(text, part3);
}

void Helpers::removeCharsInPlace(std::string& text, const std::vector<std::string>& parts) {
    for (const auto& p : parts) removeCharsInPlace(text, p);
}

std::string Helpers::intToString(int number) { return format("%d", number); }

std::string Helpers::intToString(int number, int width) {
    if (number < 0 || width <= 0) return intToString(number);
    std::string fmt = "%0Xd";
    // Width 3 turns the format into "%03d", so 7 gives "007"; 1234 is longer than the width and
    // stays whole.
    replaceAllInPlace(fmt, "X", intToString(width));
    return format(fmt.c_str(), number);
}

std::string Helpers::longToString(long number) { return format("%ld", number); }

std::string Helpers::floatToString(float number, int decimals) {
    static const char* const kFormats[] = {"%.0f", "%.1f", "%.2f", "%.3f", "%.4f", "%.5f", "%.6f"};
    const char* fmt = (decimals >= 0 && decimals <= 6) ? kFormats[decimals] : "%.7f";
    return format(fmt, static_cast<double>(number));
}

int Helpers::stringToInteger(const std::string& text) { return readLeading<int>(text); }

long Helpers::stringToLong(const std::string& text) { return readLeading<long>(text); }

float Helpers::stringToFloat(const std::string& text) { return readLeading<float>(text); }

float Helpers::distToInfiniteLine(const engine::Vec2& lineStart, const engine::Vec2& lineEnd,
                                  const engine::Vec2& point) {
    const engine::Vec2 dir = lineEnd - lineStart;
    const float len = dir.length();
    // Avoids dividing by a length near zero, where the two points give no usable direction.
    if (len < 0.001f) return lineStart.distance(point);
    const engine::Vec2 rel = point - lineStart;
    // The cross product is line length times distance, signed by side. For a line from (0,0) to
    // (4,0) and the point (1,3) it is -12, and 12 / 4 gives 3.
    const float cross = rel.x * dir.y - rel.y * dir.x;
    return std::fabs(cross) / len;
}

std::string Helpers::filenameFromPath(const std::string& path, bool removeExtension) {
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (removeExtension) {
        // Searches the name only, so a dot in a folder does not count. "a/b.tar.gz" gives "b.tar",
        // and a name such as ".cfg" becomes empty.
        const size_t dot = name.find_last_of('.');
        if (dot != std::string::npos) name.erase(dot);
    }
    return name;
}

std::vector<std::string> Helpers::split(const std::string& text, char separator, std::vector<std::string>& pieces) {
    // With ',' as separator, "a,,b," yields "a", an empty piece and "b".
    std::istringstream in(text);
    std::string piece;
    while (std::getline(in, piece, separator)) pieces.push_back(piece);
    // The copy also holds whatever `pieces` contained before the call.
    return pieces;
}

std::vector<std::string> Helpers::split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    split(text, separator, pieces);
    return pieces;
}
