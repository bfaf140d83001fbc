// Vector picture sources (res/art/**/*.svg) rasterised by librsvg as the art
// cook draws them, at a small picture size, and the source name made of a
// path.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Image.h"
#include "tools/cook/SvgRasterizer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::Image img;
    cook::SvgRasterizer::rasterize(text, 48, 32, &img);
    int w = 0, h = 0;
    cook::SvgRasterizer::ownSize(text, &w, &h);
    cook::SvgRasterizer::sourceNameFor(text);
    return 0;
}
