// What the renderer keeps of pictures from one render to the next.
//
// InkCache: where a picture's texel rectangle holds ink. A texel of alpha 0
// changes no pixel it is drawn on, whatever the tint and the blending (the
// source's weight is its alpha times the tint's), so the pixels of a draw
// that sample only such texels can be skipped, and a draw that samples
// nothing else skipped whole. The cache gives the smallest texel box
// holding every texel of alpha above 0; inkBox() maps it to the pixels of
// the target a draw can change, with a margin of two pixels around what
// the mapping gives, far more than the rounding of the span walk.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/Types.h"

namespace engine {

class Image;

namespace detail {

// Texels [x0, x1) x [y0, y1), rows down.
struct TexelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    bool operator==(const TexelBox&) const = default;
};

class InkCache {
public:
    // The texels of `rect` (within the image) that hold ink, as one box;
    // empty when every texel there is clear. Remembered by the image's
    // generation and the rectangle.
    TexelBox inkOf(const Image& image, const TexelBox& rect);
    size_t size() const { return mInk.size(); }

private:
    struct Key {
        uint64_t generation;
        TexelBox rect;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    std::unordered_map<Key, TexelBox, KeyHash> mInk;
};

// The texel rectangle a draw of `srcRect` samples (texels beyond it clamp to
// its edge): its floor and ceiling within the image, at least one texel.
TexelBox sampledTexels(const Rect& srcRect, int imageWidth, int imageHeight);

// Pixels [x0, x1) x [y0, y1) of the target.
struct PixelRect {
    int x0, y0, x1, y1;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

// The pixels a draw of `srcRect` of a picture onto the node-space quad
// (0, 0)-(quadSize) through nodeToWorld (world points times `scale`, y up,
// on a target `targetHeight` pixels high) can change when only the texels
// of `ink` hold ink; not clipped to the target. `flipX`, `flipY` as the
// renderer draws them.
PixelRect inkBox(const TexelBox& ink, const Rect& srcRect, const Size& quadSize, const AffineTransform& nodeToWorld,
                 bool flipX, bool flipY, float scale, int targetHeight);

}  // namespace detail
}  // namespace engine
