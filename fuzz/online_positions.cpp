// The online receive path with its readers: The position messages ('p', 'P') and the correction of remote characters.
// Input format: fuzz/online_fuzz.h.
#include "online_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return onlinefuzz::run("pP", data, size); }
