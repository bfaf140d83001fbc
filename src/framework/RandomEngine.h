// Shared random numbers, drawn from the platform's 48-bit linear-congruential
// generator (srand48 / lrand48, which yields 0 to 2^31 - 1). Keeps no state
// of its own: seeding the generator elsewhere changes these draws too. "One
// draw" below is one call of lrand48.
//
// Values every device of a match must agree on never come from here.
#pragma once

#include <string>
#include <vector>

class RandomEngine {
public:
    // Seeds the generator with the current time in whole seconds.
    static void init();
    static void init(long seed);

    // One draw, 0 to 2^31 - 1.
    static int randomInt();
    // low + draw mod (high - low + 1): both ends included; low when high <= low
    // (without drawing). The span is computed in 64 bits, so the widest range
    // works too.
    static int randomInt(int low, int high);
    // draw x 2^-31 in float; exactly 1 for the 64 highest draws (rounding).
    static float randomFloat();
    // low + draw / (2^31 / (high - low)), all in float: low when high == low,
    // high itself only through float rounding.
    static float randomFloat(float low, float high);
    // True when the draw is below 2^30 - 1: a chance just under one half.
    static bool randomBool();
    // True when randomFloat(0, 1) < probability; always true for a
    // probability of 1 or more (one draw is still made, so the sequence of
    // draws does not depend on the probability).
    static bool randomBool(float probability);
    // -1 when randomBool(), else +1.
    static int randomDirection();
    // `length` characters of "a-z0-9" (randomInt(0, 35) each); "" when length <= 0.
    static std::string randomString(int length);
    // `length` lower-case hexadecimal digits (randomInt(0, 15) each); "" when length <= 0.
    static std::string randomUidString(int length);
    // Fisher-Yates from the back: element i swaps with randomInt(0, i).
    static void randomizeIntVector(std::vector<int>& values);
};
