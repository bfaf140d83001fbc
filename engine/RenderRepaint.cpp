#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/RenderBands.h"
#include "engine/RenderCommand.h"
#include "engine/RenderKernels.h"
#include "engine/Renderer.h"
#include "engine/TextureCache.h"

namespace engine {

using namespace detail;

void Renderer::repaint(const Box& window, uint8_t* pixels, std::vector<int32_t>& columns) {
    if (window.x0 >= window.x1 || window.y0 >= window.y1) return;
    const int w = mTarget.width();
    auto clearRows = [&](int x0, int x1, int y0, int y1) {
        for (int y = y0; y < y1; ++y)
            fillWords(pixels + (static_cast<size_t>(y) * w + x0) * 4, x1 - x0, mBackground);
    };
    long drawn = 0;
    // Only within the draw's box: beyond it (past the pixels its texels
    // with ink reach) it changes nothing.
    auto draw = [&](const Command& c, const Box& part) {
        const Box in{std::max(part.x0, c.box.x0), std::max(part.y0, c.box.y0), std::min(part.x1, c.box.x1),
                     std::min(part.y1, c.box.y1)};
        drawn += static_cast<long>(in.x1 - in.x0) * (in.y1 - in.y0);
        composite(c, in, pixels, columns);
    };
    if (!mCovered) {
        if (window.from == 0) clearRows(window.x0, window.x1, window.y0, window.y1);
        for (size_t k = window.from; k < mCommands.size(); ++k) {
            const Command& c = mCommands[k];
            if (c.box.x0 < window.x1 && c.box.x1 > window.x0 && c.box.y0 < window.y1 && c.box.y1 > window.y0)
                draw(c, window);
        }
        mDrawnPixels.fetch_add(drawn, std::memory_order_relaxed);
        return;
    }
    // Windows are whole tiles (a band is three rows of them) but at the edge.
    const int tilesX = (w + kTile - 1) / kTile;
    auto tileAt = [&](int tx, int ty) { return static_cast<size_t>(ty) * tilesX + tx; };
    const int wtx0 = window.x0 / kTile, wtx1 = (window.x1 + kTile - 1) / kTile;
    const int wty0 = window.y0 / kTile, wty1 = (window.y1 + kTile - 1) / kTile;
    auto rowsOf = [&](int ty, int* y0, int* y1) {
        *y0 = std::max(window.y0, ty * kTile);
        *y1 = std::min(window.y1, (ty + 1) * kTile);
    };
    if (window.from == 0)
        for (int ty = wty0; ty < wty1; ++ty)
            for (int tx = wtx0; tx < wtx1;) {
                if (mTileClears[tileAt(tx, ty)] != kClears) {
                    ++tx;
                    continue;
                }
                int end = tx + 1;
                while (end < wtx1 && mTileClears[tileAt(end, ty)] == kClears) ++end;
                int y0, y1;
                rowsOf(ty, &y0, &y1);
                clearRows(std::max(window.x0, tx * kTile), std::min(window.x1, end * kTile), y0, y1);
                tx = end;
            }
    // Each draw is drawn in the tiles of the window where it can show: in one
    // piece when it shows in most of them, else in runs of tiles, a run
    // joined to the one above when they have the same columns (a quad
    // drawn in pieces gives the pixels it gives drawn at once).
    for (size_t k = window.from; k < mCommands.size(); ++k) {
        const Command& c = mCommands[k];
        if (!(c.box.x0 < window.x1 && c.box.x1 > window.x0 && c.box.y0 < window.y1 && c.box.y1 > window.y0)) continue;
        const int x0 = std::max(window.x0, c.box.x0), x1 = std::min(window.x1, c.box.x1);
        const int y0 = std::max(window.y0, c.box.y0), y1 = std::min(window.y1, c.box.y1);
        const int tx0 = x0 / kTile, tx1 = (x1 + kTile - 1) / kTile;
        const int ty0 = y0 / kTile, ty1 = (y1 + kTile - 1) / kTile;
        // Drawn whole unless hidden in half of its tiles or more (drawn under
        // a cover it is overwritten; each piece costs a setup).
        int hidden = 0;
        for (int ty = ty0; ty < ty1; ++ty)
            for (int tx = tx0; tx < tx1; ++tx) hidden += mTileStart[tileAt(tx, ty)] > k;
        if (hidden * 2 < (tx1 - tx0) * (ty1 - ty0)) {
            draw(c, window);
            continue;
        }
        // One run of tiles per row at most stays open: runs are drawn when
        // the row below does not continue them.
        int openX0 = 0, openX1 = 0, openY0 = 0, openY1 = 0;
        bool open = false;
        auto flush = [&] {
            if (open) draw(c, Box{openX0, openY0, openX1, openY1});
            open = false;
        };
        for (int ty = ty0; ty < ty1; ++ty) {
            int ry0, ry1;
            rowsOf(ty, &ry0, &ry1);
            ry0 = std::max(ry0, y0);
            ry1 = std::min(ry1, y1);
            int runs = 0;
            for (int tx = tx0; tx < tx1;) {
                if (mTileStart[tileAt(tx, ty)] > k) {
                    ++tx;
                    continue;
                }
                int end = tx + 1;
                while (end < tx1 && mTileStart[tileAt(end, ty)] <= k) ++end;
                const int rx0 = std::max(x0, tx * kTile), rx1 = std::min(x1, end * kTile);
                ++runs;
                if (open && runs == 1 && openX0 == rx0 && openX1 == rx1 && openY1 == ry0) {
                    openY1 = ry1;
                } else {
                    flush();
                    openX0 = rx0, openX1 = rx1, openY0 = ry0, openY1 = ry1;
                    open = true;
                }
                tx = end;
            }
            // A row of several runs leaves only its last open; none, nothing.
            if (runs == 0) flush();
        }
        flush();
    }
    mDrawnPixels.fetch_add(drawn, std::memory_order_relaxed);
}

void Renderer::render(Node* root) {
    renderVisit([root](Renderer& r) {
        if (root) root->visit(r, AffineTransform::identity());
    });
}

void Renderer::renderVisit(const std::function<void(Renderer&)>& visit) {
    // From now on pictures are read as they load, not as they are drawn.
    TextureCache::getInstance()->noteDrawing();
    mDrawCalls = 0;
    mDrawnPixels.store(0, std::memory_order_relaxed);
    if (!mClips.empty()) {
        log("Renderer::render: %zu clip rectangles were left pushed; dropped", mClips.size());
        mClips.clear();
    }
    const int w = mTarget.width(), h = mTarget.height();
    // Bands of kBandRows rows; without them one thread draws everything.
    const int threads = std::min(mThreads, detail::BandPool::instance().threads());
    const int bands = (h + detail::kBandRows - 1) / detail::kBandRows;
    const bool banded = threads > 1 && bands > 1;
    mCommands.clear();
    if (!mRetained) {
        // Drawn as visited, or recorded for the bands.
        mLastCommands.clear();
        if (!banded) clear(mBackground);
        mKept = false;
    }
    mRecording = mRetained || banded;
    visit(*this);
    mRecording = false;
    if (!mClips.empty()) {
        log("Renderer::render: the scene left %zu clip rectangles pushed", mClips.size());
        mClips.clear();
    }
    if (!mRetained && !banded) {
        mRedrawn = static_cast<long>(w) * h;
        return;
    }
    if (mRetained) {
        findDamage();
    } else {
        mDamage.assign(1, Box{0, 0, w, h});
    }
    findCovers();
    mOpaqueTarget = mBackground.a == 255;
    long redrawn = 0;
    for (const Box& b : mDamage) redrawn += static_cast<long>(b.x1 - b.x0) * (b.y1 - b.y0);
    mRedrawn = redrawn;
    // Untouched, the target keeps its generation: a layer that did not
    // change is the same picture to the renderer it is drawn onto.
    uint8_t* pixels = mDamage.empty() ? nullptr : mTarget.pixels().data();
    // Each band draws the parts of the damage within its rows.
    auto repaintBand = [&](int begin, int end, std::vector<int32_t>& columns) {
        for (const Box& b : mDamage)
            if (b.y0 < end && b.y1 > begin)
                repaint(Box{b.x0, std::max(b.y0, begin), b.x1, std::min(b.y1, end), b.from}, pixels, columns);
    };
    // Threads pay for themselves only on a large part of the picture.
    if (banded && redrawn >= 64 * 1024) {
        if (mBandColumns.size() < static_cast<size_t>(bands)) mBandColumns.resize(static_cast<size_t>(bands));
        detail::BandPool::instance().run(bands, threads, [&](int band) {
            const int begin = band * detail::kBandRows, end = std::min(h, begin + detail::kBandRows);
            repaintBand(begin, end, mBandColumns[static_cast<size_t>(band)]);
        });
    } else if (mOneThreadBands && redrawn >= 64 * 1024) {
        // One thread draws band after band, so that the target rows a band
        // writes stay in the cache while its draws go over them.
        for (int begin = 0; begin < h; begin += detail::kOneThreadBandRows)
            repaintBand(begin, std::min(h, begin + detail::kOneThreadBandRows), mColumns);
    } else {
        for (const Box& b : mDamage) repaint(b, pixels, mColumns);
    }
    if (mRetained) {
        mKept = true;
        mLastCommands.swap(mCommands);
    }
    mCommands.clear();
}

}  // namespace engine
