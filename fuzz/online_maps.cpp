// The online receive path with its readers: Maps for players and observers and players joining the round ('M', 'O', 'J').
// Input format: fuzz/online_fuzz.h.
#include "online_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return onlinefuzz::run("MOJ", data, size); }
