// An atlas file (res/characters/*.atlas): regions of a page picture.
#include "engine/Atlas.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    std::string error;
    engine::RefPtr<engine::Atlas> atlas(
        engine::Atlas::createFromString(std::string(reinterpret_cast<const char*>(data), size), "characters/fuzz.atlas",
                                        &error));
    fuzz::drainPool();
    return 0;
}
