// Shared random numbers, drawn from the platform's 48-bit linear-congruential
// generator (srand48 / lrand48, which yields 0 to 2^31 - 1). Keeps no state
// of its own: seeding the generator elsewhere changes these draws too.
#pragma once

class RandomEngine {
public:
    // Seeds the generator with the current time in whole seconds.
    static void init();
    static void init(long seed);

    // One draw, 0 to 2^31 - 1.
    static int randomInt();
    // low + draw mod (high - low + 1): both ends included; low when high <= low
    // (without drawing).
    static int randomInt(int low, int high);
};
