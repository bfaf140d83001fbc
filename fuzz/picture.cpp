// A picture file (PNG or JPEG) decoded as the texture cache decodes it.
#include "engine/Image.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    engine::Image image;
    image.initWithData(data, size);
    return 0;
}
