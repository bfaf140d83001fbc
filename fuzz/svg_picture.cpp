// Vector picture sources (res/art/**/*.svg) rasterised by librsvg through
// the engine at a small picture size, and the source name made of a path.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Image.h"
#include "engine/SvgPicture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::Image img;
    engine::SvgPicture::rasterize(text, 48, 32, &img);
    engine::SvgPicture::sourceNameFor(text);
    return 0;
}
