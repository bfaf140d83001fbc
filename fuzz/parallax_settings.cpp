// A parallax layer settings file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/ParallaxItem.h"

// The reader's result is dropped: a run shows that parsing ends without a crash, whatever the
// text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    float master = 1.f;
    readItemsFromText(std::string(reinterpret_cast<const char*>(data), size), "layers", master);
    return 0;
}
