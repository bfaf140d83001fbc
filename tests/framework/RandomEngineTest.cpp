/*
 * Checks the random helpers against exact results by steering the C library's 48-bit generator.
 * Running one generator step backwards gives the state from which the next lrand48() answers a
 * chosen draw, so each formula can be tried right at its edges. That state is shared by the whole
 * process and every draw moves it on, so a seeding call has to come directly before the call it is
 * meant for. Longer strings and shuffles are seeded through init() instead and checked for their
 * properties only.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/RandomEngine.h"

namespace {

// The 48-bit generator: X' = (a X + c) mod 2^48, and lrand48 answers X' >> 17.
constexpr uint64_t kA = 0x5DEECE66DULL;
constexpr uint64_t kC = 0xBULL;
// Unsigned 64-bit arithmetic wraps modulo 2^64, a multiple of 2^48, so masking once at the end
// gives the same result as masking after every step.
constexpr uint64_t kMask48 = (1ULL << 48) - 1;

// The multiplier is odd, so it has an inverse modulo 2^48. The start value is already right in its
// low 3 bits, because an odd square is 1 modulo 8; the steps make that 6, 12, 24 and then 48 bits,
// and the last two leave the masked result unchanged.
uint64_t inverseOfA() {
    uint64_t inv = kA;  // Newton steps double the correct low bits each time
    for (int i = 0; i < 6; ++i) inv *= 2 - kA * inv;
    return inv & kMask48;
}

// Seeds the generator so that the next lrand48() answers `draw`.
void seedSoNextDrawIs(long draw) {
    // The draw, from 0 to 2^31 - 1, fills the upper 31 bits. The low 17 are shifted out of the
    // answer, so zeros serve as well as anything.
    const uint64_t next = static_cast<uint64_t>(draw) << 17;
    // Solves next = a * state + c for the state. For draw 0 the subtraction wraps below zero,
    // which is harmless modulo 2^48.
    const uint64_t state = ((next - kC) * inverseOfA()) & kMask48;
    // seed48() expects the lowest 16 bits in the first element.
    unsigned short seed[3] = {static_cast<unsigned short>(state & 0xFFFF),
                              static_cast<unsigned short>((state >> 16) & 0xFFFF),
                              static_cast<unsigned short>((state >> 32) & 0xFFFF)};
    seed48(seed);
}

constexpr long kMaxDraw = 2147483647L;  // 2^31 - 1

}  // namespace

// The other tests rest on this one: the helper must hit both ends of the range, and randomInt()
// must pass the draw through unchanged.
TEST(RandomEngine, SeedHelperControlsTheNextDraw) {
    for (long d : {0L, 1L, 123456789L, kMaxDraw}) {
        seedSoNextDrawIs(d);
        EXPECT_EQ(RandomEngine::randomInt(), d);
    }
}

TEST(RandomEngine, FormulasForChosenDraws) {
    struct Case {
        long draw;
        bool boolean;           // randomBool()
        // The draw divided by 2^31. Floats just below 2^31 lie 128 apart, so 2^31 - 65 rounds down
        // to 2^31 - 128 and gives 0.99999994, while 2^31 - 64 is a tie that rounds up to 2^31 and
        // gives 1.
        float unit;             // randomFloat()
        // The draw modulo 10: 1073741822 gives 2.
        int zeroToNine;         // randomInt(0, 9)
        int direction;          // randomDirection()
    };
    const Case cases[] = {
        {0, true, 0.f, 0, -1},
        {1, true, 1.f / 2147483648.f, 1, -1},
        {(1L << 30) - 2, true, 0.5f, 2, -1},   // 1073741822: the last "true" draw
        {(1L << 30) - 1, false, 0.5f, 3, 1},   // 2^30 - 1 is already false
        {(1L << 30), false, 0.5f, 4, 1},
        {kMaxDraw - 64, false, 0.99999994f, 3, 1},  // the highest draw below 1
        {kMaxDraw - 63, false, 1.f, 4, 1},          // float rounding reaches 1
        {kMaxDraw, false, 1.f, 7, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        seedSoNextDrawIs(c.draw);
        EXPECT_EQ(RandomEngine::randomBool(), c.boolean);
        seedSoNextDrawIs(c.draw);
        EXPECT_EQ(RandomEngine::randomFloat(), c.unit);
        seedSoNextDrawIs(c.draw);
        EXPECT_EQ(RandomEngine::randomInt(0, 9), c.zeroToNine);
        seedSoNextDrawIs(c.draw);
        EXPECT_EQ(RandomEngine::randomDirection(), c.direction);
        // A probability of 1 is always true, even where the float draw is 1;
        // a probability of 0 never is.
        seedSoNextDrawIs(c.draw);
        EXPECT_TRUE(RandomEngine::randomBool(1.f));
        seedSoNextDrawIs(c.draw);
        EXPECT_FALSE(RandomEngine::randomBool(0.f));
    }
}

TEST(RandomEngine, RangesIncludeBothEndsAndSurviveTheWidestSpan) {
    seedSoNextDrawIs(kMaxDraw);
    EXPECT_EQ(RandomEngine::randomInt(0, 1), 1);
    seedSoNextDrawIs(kMaxDraw);
    // The span of 2^32 values does not fit an int. The draw is smaller than the span and is added
    // whole, giving -1.
    EXPECT_EQ(RandomEngine::randomInt(INT_MIN, INT_MAX), INT_MIN + kMaxDraw);
    seedSoNextDrawIs(5);
    EXPECT_EQ(RandomEngine::randomInt(-3, 3), 2);  // -3 + 5 mod 7

    seedSoNextDrawIs(1L << 30);
    EXPECT_FLOAT_EQ(RandomEngine::randomFloat(10.f, 20.f), 15.f);
    seedSoNextDrawIs(kMaxDraw);
    EXPECT_EQ(RandomEngine::randomFloat(2.f, 2.f), 2.f);
    seedSoNextDrawIs(1L << 30);
    EXPECT_TRUE(RandomEngine::randomBool(0.75f));
    seedSoNextDrawIs(1L << 30);
    EXPECT_FALSE(RandomEngine::randomBool(0.5f));  // 0.5 is not below 0.5
}

TEST(RandomEngine, EmptyRangesAndShortInputsDrawNothing) {
    // Seeded once for the whole test: if any call below took a draw, the last line would no longer
    // see 777.
    seedSoNextDrawIs(777);
    EXPECT_EQ(RandomEngine::randomInt(3, 3), 3);
    EXPECT_EQ(RandomEngine::randomInt(5, 2), 5);
    EXPECT_EQ(RandomEngine::randomString(0), "");
    EXPECT_EQ(RandomEngine::randomUidString(-1), "");
    std::vector<int> none;
    std::vector<int> one = {42};
    RandomEngine::randomizeIntVector(none);
    RandomEngine::randomizeIntVector(one);
    EXPECT_EQ(one, std::vector<int>{42});
    EXPECT_EQ(RandomEngine::randomInt(), 777);  // still the first draw
}

TEST(RandomEngine, ShuffleAndStringsPickWithInclusiveIndices) {
    // Two elements: the last swaps with element randomInt(0, 1), itself
    // included.
    std::vector<int> v = {1, 2};
    // 3 mod 2 is 1, so the last element swaps with itself; the draw of 4 below gives index 0 and a
    // real swap.
    seedSoNextDrawIs(3);
    RandomEngine::randomizeIntVector(v);
    EXPECT_EQ(v, (std::vector<int>{1, 2}));
    seedSoNextDrawIs(4);
    RandomEngine::randomizeIntVector(v);
    EXPECT_EQ(v, (std::vector<int>{2, 1}));

    // Index 35 is the last of the 36 letters and digits; below, index 15 is the last hex digit.
    seedSoNextDrawIs(35);
    EXPECT_EQ(RandomEngine::randomString(1), "9");
    seedSoNextDrawIs(15);
    EXPECT_EQ(RandomEngine::randomUidString(1), "f");

    RandomEngine::init(99);
    const std::string s = RandomEngine::randomString(64);
    const std::string uid = RandomEngine::randomUidString(64);
    ASSERT_EQ(s.size(), 64u);
    ASSERT_EQ(uid.size(), 64u);
    EXPECT_EQ(s.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789"), std::string::npos);
    EXPECT_EQ(uid.find_first_not_of("0123456789abcdef"), std::string::npos);

    std::vector<int> many = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    RandomEngine::randomizeIntVector(many);
    std::vector<int> sorted = many;
    // Sorting a copy shows that the shuffle lost and repeated nothing.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(RandomEngine, SeedingRepeatsTheSequence) {
    RandomEngine::init(1234);
    const int a = RandomEngine::randomInt();
    const float b = RandomEngine::randomFloat(0.f, 5.f);
    RandomEngine::init(1234);
    EXPECT_EQ(RandomEngine::randomInt(), a);
    EXPECT_EQ(RandomEngine::randomFloat(0.f, 5.f), b);
}
