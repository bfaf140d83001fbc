/*
 * Makes the smaller levels of a picture on demand and picks which of them a draw samples.
 * pickLevel turns the draw's scale into a level number, checks whether the drawn part's edges fall
 * on that level's texel edges, and asks the picture's ImageLevels for a whole level or for one
 * from a chain kept for that part. Both requests run under one mutex and fill empty slots by
 * reading the cooked file (whole levels only) or by halving the level above. A slot once filled is
 * never replaced, so the pointers handed out last as long as the ImageLevels does.
 */
#include "engine/ImageLevels.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "engine/CookedTexture.h"
#include "engine/Log.h"

namespace engine {

Image ImageLevels::half(const Image& above) {
    const int w = above.width(), h = above.height();
    if (w <= 0 || h <= 0) return Image();
    const int hw = sideAt(w, 1), hh = sideAt(h, 1);
    Image out(hw, hh);
    const uint8_t* src = above.pixels().data();
    uint8_t* dst = out.pixels().data();
    const size_t stride = static_cast<size_t>(w) * 4;
    for (int y = 0; y < hh; ++y) {
        // On an odd side the last row has no partner: with h = 5 and y = 2, row 5 does not exist,
        // so one row is averaged.
        const int rows = 2 * y + 1 < h ? 2 : 1;
        for (int x = 0; x < hw; ++x) {
            const int cols = 2 * x + 1 < w ? 2 : 1;
            uint32_t alpha = 0, r = 0, g = 0, b = 0;
            for (int dy = 0; dy < rows; ++dy) {
                const uint8_t* s = src + static_cast<size_t>(2 * y + dy) * stride + static_cast<size_t>(2 * x) * 4;
                for (int dx = 0; dx < cols; ++dx, s += 4) {
                    const uint32_t a = s[3];
                    alpha += a;
                    // Each colour is summed times its alpha; four texels give at most 4 * 255 *
                    // 255 = 260100, well within 32 bits.
                    r += s[0] * a;
                    g += s[1] * a;
                    b += s[2] * a;
                }
            }
            uint8_t* d = dst + (static_cast<size_t>(y) * hw + x) * 4;
            const uint32_t n = static_cast<uint32_t>(rows * cols);
            // Adding half the divisor rounds to nearest: alphas 255, 0, 0, 0 give (255 + 2) / 4 =
            // 64, while a red of 200 in the one opaque texel stays 51000 / 255 = 200.
            d[3] = static_cast<uint8_t>((alpha + n / 2) / n);
            // The colour divisions below need a non-zero alpha sum. A sum of 1 over four texels
            // also rounds to 0, and such a texel is stored as plain transparent black.
            if (alpha == 0 || d[3] == 0) {
                d[0] = d[1] = d[2] = d[3] = 0;
                continue;
            }
            d[0] = static_cast<uint8_t>((r + alpha / 2) / alpha);
            d[1] = static_cast<uint8_t>((g + alpha / 2) / alpha);
            d[2] = static_cast<uint8_t>((b + alpha / 2) / alpha);
        }
    }
    return out;
}

// Halves both sides until they are 1: 5 x 3 goes to 3 x 2, 2 x 1, 1 x 1, so the count is 3. A side
// of 1 stays 1 while the other shrinks.
int ImageLevels::countFor(int width, int height) {
    int n = 0;
    while (width > 1 || height > 1) {
        width = sideAt(width, 1);
        height = sideAt(height, 1);
        ++n;
    }
    return n;
}

ImageLevels::ImageLevels(int width, int height)
    : mWidth(std::max(0, width)), mHeight(std::max(0, height)),
      mCount(width > 0 && height > 0 ? countFor(width, height) : 0) {
    // Slots start null, and the vector is never resized afterwards, so levelLocked can hold a
    // reference to one while it recurses.
    mLevels.resize(static_cast<size_t>(mCount));
}

ImageLevels::ImageLevels(int width, int height, std::string file, const CookedTexture::Header& header)
    : ImageLevels(width, height) {
    mFile = std::move(file);
    mHeader = header;
    // A file for a picture of another size is never read: with no levels in the header, each level
    // is built by halving.
    if (header.width != width || header.height != height) mHeader.levels = 0;
}

int ImageLevels::madeCount() const {
    // Slots are filled under this lock, so counting takes it too. The parts' chains in mRegions
    // are not counted.
    std::lock_guard<std::mutex> lock(mMutex);
    return static_cast<int>(std::count_if(mLevels.begin(), mLevels.end(), [](const auto& l) { return l != nullptr; }));
}

const Image* ImageLevels::level(const Image& picture, int level) {
    if (level < 1 || level > mCount || picture.width() != mWidth || picture.height() != mHeight) return nullptr;
    std::lock_guard<std::mutex> lock(mMutex);
    return levelLocked(picture, level);
}

// The caller must hold mMutex. The recursion below comes back here and not to level(), since
// locking a std::mutex twice on one thread is undefined.
const Image* ImageLevels::levelLocked(const Image& picture, int level) {
    std::unique_ptr<Image>& slot = mLevels[static_cast<size_t>(level - 1)];
    if (slot) return slot.get();
    // Levels beyond those in the cooked file skip the read and go straight to halving.
    if (level <= mHeader.levels) {
        auto read = std::make_unique<Image>();
        std::string error;
        if (CookedTexture::loadLevel(mFile, mHeader, level, read.get(), &error)) {
            slot = std::move(read);
            return slot.get();
        }
        log("ImageLevels: cannot read level %d of \"%s\" (%s); built from the level above", level, mFile.c_str(),
            error.c_str());
    }
    // Asking for level 3 with nothing made or readable fills slots 1, 2 and 3 on the way. A level
    // that failed to read gets its slot filled here, so the read is not tried again.
    const Image* above = level == 1 ? &picture : levelLocked(picture, level - 1);
    slot = std::make_unique<Image>(half(*above));
    return slot.get();
}

namespace {
std::atomic<bool> gSampling{true};
}  // namespace

void setLevelSampling(bool on) { gSampling = on; }
bool levelSampling() { return gSampling; }

const Image* ImageLevels::regionLevel(const Image& picture, int from, int level, int x0, int y0, int x1, int y1) {
    if (level <= from || from < 0 || level > mCount || picture.width() != mWidth || picture.height() != mHeight)
        return nullptr;
    std::lock_guard<std::mutex> lock(mMutex);
    // The key leaves out `from`, so calls for the same bounds must pass the same one. pickLevel
    // does: it passes the highest level the bounds align to, which depends on the bounds and the
    // picture's size alone.
    const std::array<int, 4> key{x0, y0, x1, y1};
    auto it = mRegions.find(key);
    if (it == mRegions.end()) {
        // The limit refuses only new parts; those already in the map can still grow their chains.
        if (mRegions.size() >= kMaxRegions) return nullptr;
        it = mRegions.emplace(key, std::vector<std::unique_ptr<Image>>()).first;
    }
    std::vector<std::unique_ptr<Image>>& chain = it->second;
    // chain[i] is the region at level from + 1 + i.
    if (chain.size() < static_cast<size_t>(level - from)) {
        if (chain.empty()) {
            // The region's texels at `from`, where its edges fall on texel edges.
            const Image* base = from == 0 ? &picture : levelLocked(picture, from);
            // The left and top edges divide exactly. The right and bottom may be the picture's own
            // odd edge and round up: x1 = 5 at level 1 gives 3.
            const int bx0 = x0 >> from, by0 = y0 >> from;
            const int bx1 = sideAt(x1, from), by1 = sideAt(y1, from);
            Image part(bx1 - bx0, by1 - by0);
            const size_t rowBytes = static_cast<size_t>(bx1 - bx0) * 4;
            for (int y = by0; y < by1; ++y)
                std::memcpy(part.pixels().data() + static_cast<size_t>(y - by0) * rowBytes,
                            base->pixels().data() + (static_cast<size_t>(y) * base->width() + bx0) * 4, rowBytes);
            // Only the halved copy is kept, which makes chain[0] level from + 1.
            chain.push_back(std::make_unique<Image>(half(part)));
        }
        while (chain.size() < static_cast<size_t>(level - from))
            chain.push_back(std::make_unique<Image>(half(*chain.back())));
    }
    return chain[static_cast<size_t>(level - from - 1)].get();
}

int levelForScale(double pixelsPerTexel, int count) {
    // Written as a negated comparison so that NaN also ends up at level 0.
    if (!(pixelsPerTexel > 0.0) || !std::isfinite(pixelsPerTexel)) return 0;
    int k = 0;
    // Level k + 1 texels cover 2^(k + 1) texels of the picture.
    while (k < count && k < 30 && pixelsPerTexel * static_cast<double>(int64_t{2} << k) <= 1.0) ++k;
    return k;
}

LevelPick pickLevel(const Image& picture, const Rect& srcRect, const Size& quadSize,
                    const AffineTransform& nodeToWorld, float scale) {
    const LevelPick asGiven{&picture, srcRect, 0};
    ImageLevels* levels = picture.levels();
    if (!levels || levels->count() == 0 || !gSampling.load(std::memory_order_relaxed)) return asGiven;
    const double sw = srcRect.size.width, sh = srcRect.size.height;
    const double qw = quadSize.width, qh = quadSize.height;
    if (!(sw > 0.0) || !(sh > 0.0) || !(qw > 0.0) || !(qh > 0.0)) return asGiven;
    // The lengths of (a, b) and (c, d) are what one unit along each axis becomes, whatever the
    // rotation. At scale 2 with no transform, 200 texels drawn 50 points wide give 2 * 50 / 200 =
    // 0.5.
    const AffineTransform& t = nodeToWorld;
    // Target pixels per texel along the picture's two axes.
    const double alongX = static_cast<double>(scale) * std::hypot(static_cast<double>(t.a), static_cast<double>(t.b)) *
                          qw / sw;
    const double alongY = static_cast<double>(scale) * std::hypot(static_cast<double>(t.c), static_cast<double>(t.d)) *
                          qh / sh;
    // The axis drawn larger decides: 0.2 across and 0.6 down stays at level 0, as a smaller level
    // would be magnified vertically.
    int k = levelForScale(std::max(alongX, alongY), levels->count());
    if (k == 0) return asGiven;
    // The texels the draw can reach (as the rasteriser clamps them); each
    // edge must fall on a texel edge of the level.
    const double minX = srcRect.getMinX(), minY = srcRect.getMinY();
    const double maxX = srcRect.getMaxX(), maxY = srcRect.getMaxY();
    // Must come before the casts below, since converting NaN to an integer is undefined.
    if (!std::isfinite(minX) || !std::isfinite(minY) || !std::isfinite(maxX) || !std::isfinite(maxY)) return asGiven;
    const int64_t w = picture.width(), h = picture.height();
    // The inner clamp bounds the double before it is cast, and the outer one keeps the texel
    // inside the picture. The far edges start at x0 + 1 and y0 + 1, so at least one texel remains.
    const int64_t x0 = std::clamp<int64_t>(static_cast<int64_t>(std::floor(std::clamp(minX, -1.0, w + 1.0))), 0, w - 1);
    const int64_t y0 = std::clamp<int64_t>(static_cast<int64_t>(std::floor(std::clamp(minY, -1.0, h + 1.0))), 0, h - 1);
    const int64_t x1 = std::clamp<int64_t>(static_cast<int64_t>(std::ceil(std::clamp(maxX, -1.0, w + 1.0))), x0 + 1, w);
    const int64_t y1 = std::clamp<int64_t>(static_cast<int64_t>(std::ceil(std::clamp(maxY, -1.0, h + 1.0))), y0 + 1, h);
    auto aligned = [&](int level) {
        const int64_t step = int64_t{1} << level;
        return x0 % step == 0 && y0 % step == 0 && (x1 % step == 0 || x1 == w) && (y1 % step == 0 || y1 == h);
    };
    // Ends at 0 at the latest, where the step is 1. A part from (4, 8) to (12, 16) with k = 3
    // stops at 2, because 4 is a multiple of 4 but not of 8.
    int from = k;
    while (from > 0 && !aligned(from)) --from;
    const float f = 1.f / static_cast<float>(1 << k);
    // A part's image begins at its own corner, so srcRect is moved by (x0, y0) before it is
    // scaled.
    if (from < k) {
        // The part's own levels, made from the largest level whose texels
        // it is made of.
        if (const Image* image = levels->regionLevel(picture, from, k, static_cast<int>(x0), static_cast<int>(y0),
                                                     static_cast<int>(x1), static_cast<int>(y1)))
            return LevelPick{image,
                             Rect((srcRect.origin.x - static_cast<float>(x0)) * f,
                                  (srcRect.origin.y - static_cast<float>(y0)) * f, srcRect.size.width * f,
                                  srcRect.size.height * f),
                             k};
        k = from;  // too many parts: the largest level it is made of
        if (k == 0) return asGiven;
    }
    const Image* image = levels->level(picture, k);
    if (!image) return asGiven;
    // Computed afresh because k may have dropped to `from` since f was set.
    const float g = 1.f / static_cast<float>(1 << k);
    return LevelPick{image, Rect(srcRect.origin.x * g, srcRect.origin.y * g, srcRect.size.width * g,
                                 srcRect.size.height * g),
                     k};
}

}  // namespace engine
