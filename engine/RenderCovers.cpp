#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/RenderCommand.h"
#include "engine/RenderSpans.h"
#include "engine/Renderer.h"

namespace engine {

using namespace detail;

size_t Renderer::OpacityKeyHash::operator()(const OpacityKey& k) const {
    uint64_t h = mixIn(0x13198A2E03707344ull, k.generation);
    h = mixIn(h, static_cast<uint64_t>(static_cast<uint32_t>(k.x0)) << 32 | static_cast<uint32_t>(k.y0));
    h = mixIn(h, static_cast<uint64_t>(static_cast<uint32_t>(k.x1)) << 32 | static_cast<uint32_t>(k.y1));
    return static_cast<size_t>(h);
}

bool Renderer::drawsOpaque(const Command& c) {
    if (c.blend != BlendMode::Normal || c.colour.a != 255) return false;
    if (!c.image) return true;
    // The texel rectangle composite() samples (texels beyond it clamp to its
    // edge, so no pixel reads a texel outside it).
    const Image& src = *c.image;
    const Rect& r = c.srcRect;
    if (!(r.size.width > 0.f) || !(r.size.height > 0.f) || !std::isfinite(r.getMinX()) ||
        !std::isfinite(r.getMinY()) || !std::isfinite(r.getMaxX()) || !std::isfinite(r.getMaxY()))
        return false;
    const int iw = src.width(), ih = src.height();
    if (iw <= 0 || ih <= 0) return false;
    auto clampI = [](double v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : static_cast<int>(v)); };
    OpacityKey key{c.generation, 0, 0, 0, 0};
    key.x0 = clampI(std::floor(r.getMinX()), 0, iw - 1);
    key.y0 = clampI(std::floor(r.getMinY()), 0, ih - 1);
    key.x1 = clampI(std::ceil(r.getMaxX()), key.x0 + 1, iw);
    key.y1 = clampI(std::ceil(r.getMaxY()), key.y0 + 1, ih);
    if (const auto it = mOpacity.find(key); it != mOpacity.end()) return it->second;
    bool opaque = true;
    const uint8_t* texels = src.pixels().data();
    for (int y = key.y0; y < key.y1 && opaque; ++y) {
        const uint8_t* row = texels + (static_cast<size_t>(y) * iw + key.x0) * 4;
        for (int x = 0; x < key.x1 - key.x0; ++x)
            if (row[x * 4 + 3] != 255) {
                opaque = false;
                break;
            }
    }
    // Pictures that change every frame (labels drawn again, layers) would
    // otherwise pile up here.
    if (mOpacity.size() >= 4096) mOpacity.clear();
    mOpacity.emplace(key, opaque);
    return opaque;
}

void Renderer::findCovers() {
    mCovered = false;
    mCoveredTiles = 0;
    const int w = mTarget.width(), h = mTarget.height();
    if (!mOcclusion || mDamage.empty() || w <= 0 || h <= 0) return;
    const int tilesX = (w + kTile - 1) / kTile, tilesY = (h + kTile - 1) / kTile;
    const size_t tiles = static_cast<size_t>(tilesX) * tilesY;
    mTileStart.assign(tiles, kCleanTile);
    mTileClears.assign(tiles, kKeeps);
    size_t open = 0;
    for (const Box& b : mDamage)
        for (int ty = b.y0 / kTile; ty <= (b.y1 - 1) / kTile; ++ty)
            for (int tx = b.x0 / kTile; tx <= (b.x1 - 1) / kTile; ++tx) {
                const size_t t = static_cast<size_t>(ty) * tilesX + tx;
                open += mTileStart[t] == kCleanTile;
                mTileStart[t] = b.from;
                mTileClears[t] = b.from == 0 ? kClears : kKeeps;
            }
    auto rowsIn = [&](int ty) { return std::min(kTile, h - ty * kTile); };
    auto isOpen = [&](size_t t, size_t k) {
        return mTileStart[t] != kCleanTile && mTileClears[t] != kCovered && mTileStart[t] <= k;
    };
    auto cover = [&](size_t t, size_t k) {
        mTileStart[t] = static_cast<uint32_t>(k);
        mTileClears[t] = kCovered;
        --open;
        ++mCoveredTiles;
    };
    // From the last draw back: a tile shows nothing drawn before the last
    // draw that writes every pixel of it with opaque colour. A pixel counts
    // when the quad holds the square of a 32nd of a pixel around its centre
    // (far more than the rounding of the span walk) and the draw's box (the
    // clip and the target) holds the pixel. (Tiles that several draws cover
    // together, as the cells of a board do, are left: in a match frame the
    // search cost more than the drawing it saved.)
    constexpr double kMargin = 1.0 / 32.0;
    // Narrows [lo, hi] to the x where low <= slope * x + base <= high.
    auto within = [](double slope, double base, double low, double high, double* lo, double* hi) {
        if (std::fabs(slope) < 1e-300) {
            if (!(base >= low && base <= high)) *hi = *lo - 1.0;
            return;
        }
        double x0 = (low - base) / slope, x1 = (high - base) / slope;
        if (x0 > x1) std::swap(x0, x1);
        *lo = std::max(*lo, x0);
        *hi = std::min(*hi, x1);
    };
    for (size_t k = mCommands.size(); k-- > 0 && open > 0;) {
        const Command& c = mCommands[k];
        if (c.blend != BlendMode::Normal || c.colour.a != 255) continue;
        // A box narrower than a tile holds none but at the target's edge.
        if ((c.box.x1 - c.box.x0 < kTile && c.box.x1 != w) || (c.box.y1 - c.box.y0 < kTile && c.box.y1 != h))
            continue;
        int usable = -1;  // not yet known
        Map inv{};
        double mu = 0, mv = 0;
        bool axisAligned = false;
        int columnsFrom = 0, columnsTo = 0;  // the pixels of every row, when axis-aligned
        const double qw = c.quadSize.width, qh = c.quadSize.height;
        const int btx0 = c.box.x0 / kTile, btx1 = (c.box.x1 - 1) / kTile + 1;
        for (int ty = (c.box.y0 + kTile - 1) / kTile; ty * kTile + rowsIn(ty) <= c.box.y1 && ty < tilesY; ++ty) {
            const size_t rowTiles = static_cast<size_t>(ty) * tilesX;
            bool any = false;
            for (int tx = btx0; tx < btx1 && !any; ++tx) any = isOpen(rowTiles + tx, k);
            if (!any) continue;
            if (usable < 0) {
                usable = drawsOpaque(c) && invert(nodeToPixel(c.nodeToWorld, mScale, h), &inv) ? 1 : 0;
                if (!usable) break;
                mu = kMargin * (std::fabs(inv.a) + std::fabs(inv.c));
                mv = kMargin * (std::fabs(inv.b) + std::fabs(inv.d));
                axisAligned = inv.b == 0.0 && inv.c == 0.0;
                if (axisAligned) {
                    double lo = c.box.x0 + 0.5, hi = c.box.x1 - 0.5;
                    within(inv.a, inv.tx, mu, qw - mu, &lo, &hi);
                    if (lo <= hi) {
                        columnsFrom = static_cast<int>(ceilToInt(lo - 0.5));
                        columnsTo = std::max(columnsFrom, static_cast<int>(floorToInt(hi - 0.5)) + 1);
                    }
                }
            }
            // The pixels every row of this row of tiles has inside the quad by
            // the margin. Along y the first pixel inside is the largest of
            // linear bounds and the last the smallest, so over the rows they
            // are innermost on the first row or on the last.
            const int y0 = ty * kTile, rows = rowsIn(ty);
            int innerFrom = c.box.x0, innerTo = c.box.x1;
            for (const int y : {y0, y0 + rows - 1}) {
                int xa = 0, xb = 0;
                if (axisAligned) {
                    // u depends on the column only, v on the row only.
                    const double v = inv.d * (y + 0.5) + inv.ty;
                    if (v >= mv && v <= qh - mv) xa = columnsFrom, xb = columnsTo;
                } else {
                    const double cy = y + 0.5;
                    double lo = c.box.x0 + 0.5, hi = c.box.x1 - 0.5;
                    within(inv.a, inv.c * cy + inv.tx, mu, qw - mu, &lo, &hi);
                    within(inv.b, inv.d * cy + inv.ty, mv, qh - mv, &lo, &hi);
                    if (lo <= hi) {
                        xa = static_cast<int>(ceilToInt(lo - 0.5));
                        xb = std::max(xa, static_cast<int>(floorToInt(hi - 0.5)) + 1);
                    }
                }
                innerFrom = std::max(innerFrom, xa);
                innerTo = std::min(innerTo, xb);
            }
            // Tiles every row of which the draw spans whole.
            if (innerFrom >= innerTo) continue;
            for (int tx = (innerFrom + kTile - 1) / kTile; tx * kTile < innerTo; ++tx) {
                const size_t t = rowTiles + tx;
                if (isOpen(t, k) && std::min(w, (tx + 1) * kTile) <= innerTo) cover(t, k);
            }
        }
    }
    mCovered = mCoveredTiles > 0;
}

}  // namespace engine
