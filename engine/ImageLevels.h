// Smaller levels of a picture, and which of them a draw samples.
//
// Level 0 is the picture itself; level k + 1 is level k halved, rounding
// up (a side of 5 gives 3), down to 1 x 1. Each texel of level k + 1 is the
// box filter of the (up to) 2 x 2 texels of level k it covers: its alpha the
// mean of their alphas, its colour the mean of their colours weighted by
// their alphas (the pixels are straight RGBA, so a clear texel next to a
// coloured one adds no dark fringe). A texel on the last column or row of a
// side of odd length covers only the texels there are. So texel (x, y) of
// level k covers exactly the level-0 texels [x * 2^k, (x + 1) * 2^k) x
// [y * 2^k, (y + 1) * 2^k), clipped to the picture.
//
// A draw samples the highest (smallest) level whose texels are still at least one
// per target pixel along both axes of the picture: a level is never drawn
// magnified, and a draw at a scale of 0.5 or more samples the picture
// itself, as without levels. A draw of a part of the picture (an atlas
// region) samples the picture's level where the part's edges fall on that
// level's texel edges (or on the picture's right and bottom edges); a part
// whose edges do not has levels of its own, made from the largest level
// whose texels lie wholly inside it, so that no texel it samples mixes in
// pixels from outside the part (at most kMaxRegions parts per picture;
// further parts are drawn from that largest level).
//
// Levels belong to a picture (Image::levels); a texture's picture has them
// (from its cooked file, else built from the picture), other images do
// not and are always drawn as they are. A level is made when a draw first
// needs it and kept with the picture.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/CookedTexture.h"
#include "engine/Image.h"
#include "engine/Types.h"

namespace engine {

class ImageLevels {
public:
    // The next level of `above`.
    static Image half(const Image& above);
    // How many smaller levels a picture of this size has (0 for 1 x 1).
    static int countFor(int width, int height);
    // The length of a side of `side` texels at `level`.
    static int sideAt(int side, int level) {
        return static_cast<int>((static_cast<int64_t>(side) + (int64_t{1} << level) - 1) >> level);
    }

    // Levels built from the picture when first asked for.
    ImageLevels(int width, int height);
    // Levels of the cooked texture at `file` whose header is `header`: each
    // read from the file when first asked for. Levels it lacks, or that do
    // not read (logged), are built from the level above.
    ImageLevels(int width, int height, std::string file, const CookedTexture::Header& header);

    // The picture's size and how many smaller levels it has.
    int width() const { return mWidth; }
    int height() const { return mHeight; }
    int count() const { return mCount; }
    // Level `level` (1 to count()) of `picture`, the picture these levels
    // belong to; null for a level out of range or a picture of another size.
    const Image* level(const Image& picture, int level);
    // Level `level` of the part [x0, x1) x [y0, y1) of `picture`, made from
    // level `from` (below `level`), where the part's edges fall on texel
    // edges: its texel (x, y) covers the picture's texels from (x0, y0) +
    // (x, y) * 2^level on. Null when out of range or when the picture has
    // kMaxRegions parts already.
    const Image* regionLevel(const Image& picture, int from, int level, int x0, int y0, int x1, int y1);
    static constexpr size_t kMaxRegions = 256;
    // Levels made so far (for tests and measurements).
    int madeCount() const;

private:
    const Image* levelLocked(const Image& picture, int level);

    int mWidth, mHeight, mCount;
    std::string mFile;
    CookedTexture::Header mHeader;  // levels 0 when not cooked
    std::vector<std::unique_ptr<Image>> mLevels;  // index level - 1
    // Parts by their texel bounds: their levels from `from` + 1 on.
    std::map<std::array<int, 4>, std::vector<std::unique_ptr<Image>>> mRegions;
    mutable std::mutex mMutex;
};

// What a draw of `srcRect` of `picture` onto the quad (0, 0)-(quadSize)
// through nodeToWorld, on a target of `scale` pixels per point, samples:
// the picture and srcRect as given, or one of its levels and srcRect in
// that level's texels.
struct LevelPick {
    const Image* image;
    Rect srcRect;
    int level;
};
LevelPick pickLevel(const Image& picture, const Rect& srcRect, const Size& quadSize,
                    const AffineTransform& nodeToWorld, float scale);

// Switches levels off (every draw samples its picture as given), for
// measuring what they save; on by default.
void setLevelSampling(bool on);
bool levelSampling();

// The highest level (0 to `count`) whose texels each cover at most one
// target pixel, for a draw covering `pixelsPerTexel` target pixels per texel of
// the picture along its longer-drawn axis.
int levelForScale(double pixelsPerTexel, int count);

}  // namespace engine
