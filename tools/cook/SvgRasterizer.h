// Rasterising the game's vector picture sources (SVG) with librsvg, for the
// art cook (tools/cook/CookMain.cpp) and the tests of the art.
//
// A picture the game names by path P ("ui/pause_button.png") has its source
// at art/P with the extension replaced by ".svg" ("art/ui/pause_button.svg",
// so res/art/... in the source tree).
//
// Size: the size declared for P in the picture manifest, otherwise the SVG's
// own width and height (its viewBox when it has no size), rounded to whole
// pixels. The drawing is stretched to fill the raster exactly (the SVG's
// viewBox maps onto the whole picture), so a source may be drawn on any grid
// of the picture's proportions. Sides are capped at kMaxSide and the whole
// picture at kMaxPixels.
//
// Sources are read from memory with no base file: an SVG cannot pull in other
// files (images, fonts, style sheets) through references.
#pragma once

#include <cstdint>
#include <string>

namespace engine {
class Image;
}

namespace cook {

class SvgRasterizer {
public:
    static constexpr int kMaxSide = 8192;
    static constexpr int64_t kMaxPixels = 16 * 1024 * 1024;

    // "ui/a.png" -> "art/ui/a.svg"; "" for names that cannot have a source
    // (empty, absolute, or with "..").
    static std::string sourceNameFor(const std::string& picturePath);

    // Rasterises SVG text at width x height (0 x 0: the SVG's own size).
    // False, with a reason in `error` when given, for text librsvg cannot
    // read or sizes out of range; `out` is left alone then.
    static bool rasterize(const std::string& svg, int width, int height, engine::Image* out,
                          std::string* error = nullptr);
    // The SVG's own size rounded to whole pixels (as rasterize takes it for
    // 0 x 0); false when it has none or it is out of range.
    static bool ownSize(const std::string& svg, int* width, int* height, std::string* error = nullptr);
};

}  // namespace cook
