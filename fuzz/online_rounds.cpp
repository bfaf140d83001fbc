// The online receive path with its readers: Round ends, round-over, start, removal and hello messages ('w', 'G', 'a', 'q', 'y', 'A').
// Input format: fuzz/online_fuzz.h.
#include "online_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return onlinefuzz::run("wGaqyA", data, size); }
