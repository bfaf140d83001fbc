// A run of draws from the process's lrand48 generator without a library call
// for each: the run takes the generator's state (seed48 answers the state it
// replaces), steps it here as lrand48 does (x = 0x5DEECE66D x + 0xB mod 2^48,
// the draw being the top 31 bits of x) and puts it back when it ends, so
// lrand48 goes on from where the run stopped. The draws are the ones lrand48
// would have given, in the same order, as long as nothing else draws while
// a run is open and nothing changes the multiplier (lcong48).
#pragma once

#include <cstdint>
#include <cstdlib>

namespace engine {

class Rand48Run {
public:
    Rand48Run() {
        unsigned short probe[3] = {0, 0, 0};
        const unsigned short* x = seed48(probe);
        mX = uint64_t{x[0]} | uint64_t{x[1]} << 16 | uint64_t{x[2]} << 32;
    }
    ~Rand48Run() {
        unsigned short x[3] = {static_cast<unsigned short>(mX), static_cast<unsigned short>(mX >> 16),
                               static_cast<unsigned short>(mX >> 32)};
        seed48(x);
    }
    Rand48Run(const Rand48Run&) = delete;
    Rand48Run& operator=(const Rand48Run&) = delete;

    // What lrand48() would answer: 0 to 2^31 - 1.
    long next() {
        mX = (kMultiplier * mX + kAddend) & kMask;
        return static_cast<long>(mX >> 17);
    }

private:
    static constexpr uint64_t kMultiplier = 0x5DEECE66Dull;
    static constexpr uint64_t kAddend = 0xB;
    static constexpr uint64_t kMask = (uint64_t{1} << 48) - 1;
    uint64_t mX;
};

}  // namespace engine
