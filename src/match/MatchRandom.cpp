/*
 * Turns generator draws into ranged numbers, coin flips and signs; the float, bool and direction
 * forms build on one another and spend exactly one lrand48 draw per call.
 */
#include "match/MatchRandom.h"

#include <cstdlib>

#include "framework/RandomEngine.h"

namespace MatchRandom {

int randomInt(int low, int high) { return RandomEngine::randomInt(low, high); }

float randomFloat(float low, float high) {
    const float draw = static_cast<float>(lrand48());
    return low + draw / (2147483648.0f / (high - low));
}

bool randomBool() { return lrand48() < (1L << 30) - 1; }

bool randomBool(float probability) { return randomFloat(0.f, 1.f) < probability; }

int randomDirection() { return randomBool() ? -1 : 1; }

}  // namespace MatchRandom
