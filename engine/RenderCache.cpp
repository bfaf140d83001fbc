#include "engine/RenderCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Image.h"

namespace engine::detail {

namespace {

inline uint64_t mix(uint64_t h, uint64_t word) {
    h = (h ^ word) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
}

// Pictures drawn again every frame (labels, layers) come with a new
// generation each time; the cache starts over beyond this many.
constexpr size_t kMaxEntries = 4096;

// Beyond any target, within int.
constexpr double kFarPixel = 1e9;

}  // namespace

size_t InkCache::KeyHash::operator()(const Key& k) const {
    uint64_t h = mix(0xA4093822299F31D0ull, k.generation);
    h = mix(h, static_cast<uint64_t>(static_cast<uint32_t>(k.rect.x0)) << 32 | static_cast<uint32_t>(k.rect.y0));
    h = mix(h, static_cast<uint64_t>(static_cast<uint32_t>(k.rect.x1)) << 32 | static_cast<uint32_t>(k.rect.y1));
    return static_cast<size_t>(h);
}

TexelBox InkCache::inkOf(const Image& image, const TexelBox& asked) {
    const int iw = image.width(), ih = image.height();
    const TexelBox rect{std::max(0, asked.x0), std::max(0, asked.y0), std::min(iw, asked.x1), std::min(ih, asked.y1)};
    if (rect.empty()) return TexelBox{};
    const Key key{image.generation(), rect};
    if (const auto it = mInk.find(key); it != mInk.end()) return it->second;
    const uint8_t* texels = image.pixels().data();
    auto alphaAt = [&](int x, int y) { return texels[(static_cast<size_t>(y) * iw + x) * 4 + 3]; };
    // Two texels at a time: the alpha bytes of a little-endian word pair.
    auto rowHasInk = [&](int y) {
        const uint8_t* row = texels + (static_cast<size_t>(y) * iw + rect.x0) * 4;
        const int n = rect.x1 - rect.x0;
        int x = 0;
        for (; x + 2 <= n; x += 2) {
            uint64_t pair;
            std::memcpy(&pair, row + static_cast<size_t>(x) * 4, 8);
            if (pair & 0xFF000000FF000000ull) return true;
        }
        return x < n && row[static_cast<size_t>(x) * 4 + 3] != 0;
    };
    // Rows from the top and from the bottom to the first with ink; then in
    // each row between, only the texels outside the columns found so far.
    // A picture inked to its edges costs about one texel per row.
    TexelBox ink{};
    int top = rect.y0;
    while (top < rect.y1 && !rowHasInk(top)) ++top;
    if (top < rect.y1) {
        int bottom = rect.y1 - 1;
        while (bottom > top && !rowHasInk(bottom)) --bottom;
        int left = rect.x1, right = rect.x0;  // right: one past the last column with ink
        for (int y = top; y <= bottom; ++y) {
            for (int x = rect.x0; x < left; ++x)
                if (alphaAt(x, y)) {
                    left = x;
                    break;
                }
            for (int x = rect.x1 - 1; x >= std::max(right, left); --x)
                if (alphaAt(x, y)) {
                    right = x + 1;
                    break;
                }
        }
        ink = TexelBox{left, top, std::max(left + 1, right), bottom + 1};
    }
    if (mInk.size() >= kMaxEntries) mInk.clear();
    mInk.emplace(key, ink);
    return ink;
}

TexelBox sampledTexels(const Rect& r, int iw, int ih) {
    auto clampI = [](double v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : static_cast<int>(v)); };
    TexelBox box;
    box.x0 = clampI(std::floor(r.getMinX()), 0, iw - 1);
    box.y0 = clampI(std::floor(r.getMinY()), 0, ih - 1);
    box.x1 = clampI(std::ceil(r.getMaxX()), box.x0 + 1, iw);
    box.y1 = clampI(std::ceil(r.getMaxY()), box.y0 + 1, ih);
    return box;
}

PixelRect inkBox(const TexelBox& ink, const Rect& srcRect, const Size& quadSize, const AffineTransform& t, bool flipX,
                 bool flipY, float scale, int targetHeight) {
    const double qw = quadSize.width, qh = quadSize.height;
    const double kx = srcRect.size.width / qw, ky = srcRect.size.height / qh;
    const double ox = srcRect.getMinX(), oy = srcRect.getMinY();
    // Node (u, v), v up, samples texel (ox + u kx, oy + (qh - v) ky); the
    // flips mirror u and v within the quad.
    double u0 = (ink.x0 - ox) / kx, u1 = (ink.x1 - ox) / kx;
    double v0 = qh - (ink.y1 - oy) / ky, v1 = qh - (ink.y0 - oy) / ky;
    if (flipX) u0 = qw - u0, u1 = qw - u1;
    if (flipY) v0 = qh - v0, v1 = qh - v1;
    if (u0 > u1) std::swap(u0, u1);
    if (v0 > v1) std::swap(v0, v1);
    u0 = std::max(0.0, u0), v0 = std::max(0.0, v0);
    u1 = std::min(qw, u1), v1 = std::min(qh, v1);
    const double s = scale;
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    for (const double u : {u0, u1})
        for (const double v : {v0, v1}) {
            const double x = s * (t.a * u + t.c * v + t.tx);
            const double y = targetHeight - s * (t.b * u + t.d * v + t.ty);
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    constexpr double kMargin = 2.0;
    auto toInt = [](double v) { return static_cast<int>(std::clamp(v, -kFarPixel, kFarPixel)); };
    if (!(minX <= maxX) || !(minY <= maxY)) return PixelRect{-1 << 30, -1 << 30, 1 << 30, 1 << 30};
    return PixelRect{toInt(std::floor(minX - kMargin)), toInt(std::floor(minY - kMargin)),
                     toInt(std::ceil(maxX + kMargin)), toInt(std::ceil(maxY + kMargin))};
}

}  // namespace engine::detail
