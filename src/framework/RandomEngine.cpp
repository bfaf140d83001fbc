/*
 * Shapes draws of lrand48 into ranges, floats, booleans, strings and shuffles. The generator's
 * state is shared by the whole process, so an equal seed gives equal results only if the same
 * calls follow in the same order.
 */
#include "framework/RandomEngine.h"

#include <cstdint>
#include <cstdlib>
#include <utility>

#include "engine/Clock.h"

namespace {
constexpr float kTwoPow31 = 2147483648.f;
constexpr float kTwoPowMinus31 = 1.f / 2147483648.f;
}  // namespace

void RandomEngine::init() { srand48(static_cast<long>(engine::Clock::unixSeconds())); }

void RandomEngine::init(long seed) { srand48(seed); }

int RandomEngine::randomInt() { return static_cast<int>(lrand48()); }

int RandomEngine::randomInt(int low, int high) {
    if (high <= low) return low;
    // For 3 to 7 the span is 5, and a draw of 13 gives 3 + 13 % 5 = 6.
    const int64_t span = int64_t{high} - low + 1;
    return static_cast<int>(low + int64_t{lrand48()} % span);
}

float RandomEngine::randomFloat() { return static_cast<float>(lrand48()) * kTwoPowMinus31; }

float RandomEngine::randomFloat(float low, float high) {
    const float draw = static_cast<float>(lrand48());
    // With equal ends the inner division yields infinity, and the draw divided by that is 0, which
    // leaves low.
    return low + draw / (kTwoPow31 / (high - low));
}

bool RandomEngine::randomBool() { return lrand48() < (1L << 30) - 1; }

bool RandomEngine::randomBool(float probability) {
    const float value = randomFloat(0.f, 1.f);
    // Rounding can make the value exactly 1, which would fail the comparison below even for a
    // probability of 1.
    if (probability >= 1.f) return true;
    return value < probability;
}

int RandomEngine::randomDirection() { return randomBool() ? -1 : 1; }

std::string RandomEngine::randomString(int length) {
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string out;
    if (length <= 0) return out;
    out.reserve(static_cast<size_t>(length));
    // 35 is the last of the 36 characters; index 36 would be the terminating zero.
    for (int i = 0; i < length; ++i) out.push_back(kChars[randomInt(0, 35)]);
    return out;
}

std::string RandomEngine::randomUidString(int length) {
    static const char kChars[] = "0123456789abcdef";
    std::string out;
    if (length <= 0) return out;
    out.reserve(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i) out.push_back(kChars[randomInt(0, 15)]);
    return out;
}

void RandomEngine::randomizeIntVector(std::vector<int>& values) {
    // The test comes before the decrement, so i runs from size - 1 down to 1, and a vector of zero
    // or one element is left alone without a draw.
    for (size_t i = values.size(); i-- > 1;) {
        const int j = randomInt(0, static_cast<int>(i));
        std::swap(values[i], values[static_cast<size_t>(j)]);
    }
}
