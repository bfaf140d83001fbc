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
    std::vector<std::vector<uint8_t>> levels;
    if (engine::CookedTexture::decode(data, size, &image, &error, &levels) &&
        (image.width() != header.width || image.height() != header.height ||
         levels.size() != static_cast<size_t>(header.levels)))
        __builtin_trap();
    // Every level comes out at its size, decoded or (when its runs are
    // malformed) built from the level above.
    if (!image.empty()) {
        engine::ImageLevels chain(image.width(), image.height(), levels, "fuzz");
        for (int k = 1; k <= chain.count(); ++k) {
            const engine::Image* level = chain.level(image, k);
            if (!level || level->width() != engine::ImageLevels::sideAt(image.width(), k) ||
                level->height() != engine::ImageLevels::sideAt(image.height(), k))
                __builtin_trap();
        }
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
