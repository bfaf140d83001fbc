// Cooked texture files (the build's textures of the pictures) read as the
// texture cache reads them: the header alone, then the whole file, then
// each smaller level as a draw would ask for it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/CookedTexture.h"
#include "engine/Image.h"
#include "engine/ImageLevels.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::CookedTexture::Header header;
    engine::CookedTexture::readHeader(data, size, &header);
    engine::Image image;
    std::string error;
    if (engine::CookedTexture::decode(data, size, &image, &error) &&
        (image.width() != header.width || image.height() != header.height))
        __builtin_trap();
    // Each smaller level decodes at its size, or not at all.
    for (int k = 1; !image.empty() && k <= header.levels; ++k) {
        engine::Image level;
        if (engine::CookedTexture::decodeLevel(data, size, k, &level) &&
            (level.width() != engine::ImageLevels::sideAt(image.width(), k) ||
             level.height() != engine::ImageLevels::sideAt(image.height(), k)))
            __builtin_trap();
    }
    // What decodes is what encodes: a decoded picture comes back the same.
    if (!image.empty()) {
        const std::vector<uint8_t> again = engine::CookedTexture::encode(image);
        engine::Image back;
        if (!engine::CookedTexture::decode(again.data(), again.size(), &back) || back.pixels() != image.pixels())
            __builtin_trap();
    }
    return 0;
}
