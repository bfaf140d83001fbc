// The online receive path with its readers: Player data, ranks, chat, lobby actions and votes ('n', 'e', 'v', 'g', 's').
// Input format: fuzz/online_fuzz.h.
#include "online_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return onlinefuzz::run("nevgs", data, size); }
