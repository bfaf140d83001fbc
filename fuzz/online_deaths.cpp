// The online receive path with its readers: Deaths, stuns, infections and text taunts ('d', 'o', 'i', 'j').
// Input format: fuzz/online_fuzz.h.
#include "online_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return onlinefuzz::run("doij", data, size); }
