#include "framework/RandomEngine.h"

#include <cstdint>
#include <cstdlib>
#include <ctime>

void RandomEngine::init() { srand48(static_cast<long>(std::time(nullptr))); }

void RandomEngine::init(long seed) { srand48(seed); }

int RandomEngine::randomInt() { return static_cast<int>(lrand48()); }

int RandomEngine::randomInt(int low, int high) {
    if (high <= low) return low;
    // The span is computed in 64 bits so that (INT_MIN, INT_MAX) cannot overflow.
    const int64_t span = static_cast<int64_t>(high) - low + 1;
    return static_cast<int>(low + static_cast<int64_t>(lrand48()) % span);
}
