// Cooked texture files (the build's textures of the pictures) read as the
// texture cache reads them: the header alone, then the whole file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/CookedTexture.h"
#include "engine/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::CookedTexture::Header header;
    engine::CookedTexture::readHeader(data, size, &header);
    engine::Image image;
    std::string error;
    if (engine::CookedTexture::decode(data, size, &image, &error) &&
        (image.width() != header.width || image.height() != header.height))
        __builtin_trap();
    // What decodes is what encodes: a decoded picture comes back the same.
    if (!image.empty()) {
        const std::vector<uint8_t> again = engine::CookedTexture::encode(image);
        engine::Image back;
        if (!engine::CookedTexture::decode(again.data(), again.size(), &back) || back.pixels() != image.pixels())
            __builtin_trap();
    }
    return 0;
}
