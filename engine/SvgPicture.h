// Pictures drawn from vector sources (SVG), rasterised with librsvg when the
// picture is first loaded.
//
// A picture the game names by path P ("ui/pause_button.png") has its source
// at art/P with the extension replaced by ".svg" ("art/ui/pause_button.svg"),
// found through the FileUtils search paths (so res/art/... in the source
// tree). The texture cache asks for the source when no picture file of the
// name exists.
//
// Size: the size declared for P in the picture manifest (PictureManifest),
// otherwise the SVG's own width and height (its viewBox when it has no
// size), rounded to whole pixels. The drawing is stretched to fill the
// raster exactly (the SVG's viewBox maps onto the whole picture), so a
// source may be drawn on any grid of the picture's proportions. Sides are
// capped at kMaxSide and the whole picture at kMaxPixels.
//
// Sources are read from memory with no base file: an SVG cannot pull in other
// files (images, fonts, style sheets) through references.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

class Image;

class SvgPicture {
public:
    static constexpr int kMaxSide = 8192;
    static constexpr int64_t kMaxPixels = 16 * 1024 * 1024;

    // "ui/a.png" -> "art/ui/a.svg"; "" for names that cannot have a source
    // (empty, absolute, or with "..").
    static std::string sourceNameFor(const std::string& picturePath);
    // The full path of the picture's source, or "" when it has none.
    static std::string findSource(const std::string& picturePath);
    static bool hasSource(const std::string& picturePath) { return !findSource(picturePath).empty(); }

    // Rasterises SVG text at width x height (0 x 0: the SVG's own size).
    // False, with a reason in `error` when given, for text librsvg cannot
    // read or sizes out of range; `out` is left alone then.
    static bool rasterize(const std::string& svg, int width, int height, Image* out, std::string* error = nullptr);

    // Finds the picture's source and rasterises it at the picture's size.
    // False when there is no source or it cannot be drawn (logged).
    static bool loadPicture(const std::string& picturePath, Image* out);
    // The same with the source's full path already found ("" for none).
    static bool loadPictureFrom(const std::string& picturePath, const std::string& source, Image* out);

    // Switches source lookup off (pictures without files then show their
    // placeholders); for measuring what the art costs. On by default.
    static void setEnabled(bool enabled);
    static bool isEnabled();
    // Pictures rasterised so far in this process.
    static int rasterizedCount();
};

}  // namespace engine
