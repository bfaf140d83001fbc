// A run of draws beside lrand48: the same draws, and lrand48 goes on after it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/Rand48.h"

namespace {

TEST(Rand48RunTest, DrawsWhatLrand48DrawsAndHandsTheGeneratorBack) {
    for (long seed : {0L, 1L, 2L, 0x7fffffffL, -5L}) {
        srand48(seed);
        std::vector<long> expected;
        for (int i = 0; i < 300; ++i) expected.push_back(lrand48());

        srand48(seed);
        std::vector<long> drawn;
        for (int run = 0; run < 3; ++run) {
            engine::Rand48Run random;
            for (int i = 0; i < 50; ++i) drawn.push_back(random.next());
        }
        // Runs and single calls mixed keep one sequence.
        for (int i = 0; i < 100; ++i) drawn.push_back(lrand48());
        {
            engine::Rand48Run empty;
        }
        for (int i = 0; i < 50; ++i) drawn.push_back(lrand48());
        EXPECT_EQ(drawn, expected) << "seed " << seed;
    }
}

}  // namespace
