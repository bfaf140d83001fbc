// The online receive path with its readers: Bombs, collected items and flying bombs ('B', 'C', 'x').
// Input format: fuzz/online_fuzz.h.
#include "online_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return onlinefuzz::run("BCx", data, size); }
