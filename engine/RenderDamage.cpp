#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "engine/RenderCommand.h"
#include "engine/Renderer.h"

namespace engine {

using namespace detail;

void Renderer::findDamage() {
    const int w = mTarget.width(), h = mTarget.height();
    mDamage.clear();
    if (w <= 0 || h <= 0) return;
    if (!mKept) {
        mDamage.push_back(Box{0, 0, w, h});
        return;
    }
    // Each tile is clean (0), drawn again whole (kWhole), or keeps its
    // pixels and has only this render's draws from one on drawn over them
    // (that draw's index + kFirstDraw): when the draws over it are the last
    // render's, in the same order, with new draws after all of them (a
    // dialog opening over a board that stays as it was), its pixels are
    // what those draws made and the new draws composite over them as they
    // would over a tile drawn again.
    constexpr uint32_t kWhole = 1, kFirstDraw = 2;
    const int tilesX = (w + kTile - 1) / kTile, tilesY = (h + kTile - 1) / kTile;
    const size_t tiles = static_cast<size_t>(tilesX) * tilesY;
    mTileFrom.assign(tiles, 0);
    mTileLastKept.assign(tiles, -1);
    auto forTiles = [&](const Box& b, auto&& fn) {
        for (int ty = b.y0 / kTile; ty <= (b.y1 - 1) / kTile; ++ty) {
            const size_t rowStart = static_cast<size_t>(ty) * tilesX;
            for (int tx = b.x0 / kTile; tx <= (b.x1 - 1) / kTile; ++tx) fn(rowStart + tx);
        }
    };
    // A kept draw matters only to tiles with a new draw before it.
    bool anyAdded = false;
    auto gone = [&](const Command& c) { forTiles(c.box, [&](size_t t) { mTileFrom[t] = kWhole; }); };
    auto added = [&](const Command& c, size_t index) {
        const uint32_t from = static_cast<uint32_t>(index) + kFirstDraw;
        anyAdded = true;
        forTiles(c.box, [&](size_t t) {
            if (mTileFrom[t] == 0) mTileFrom[t] = from;
        });
    };
    auto kept = [&](const Command& c, size_t index) {
        if (anyAdded) forTiles(c.box, [&](size_t t) { mTileLastKept[t] = static_cast<int32_t>(index); });
    };
    auto same = [](const Command& a, const Command& b) {
        return a.key == b.key && a.image == b.image && a.generation == b.generation &&
               std::memcmp(&a.srcRect, &b.srcRect, sizeof a.srcRect) == 0 &&
               std::memcmp(&a.quadSize, &b.quadSize, sizeof a.quadSize) == 0 &&
               std::memcmp(&a.nodeToWorld, &b.nodeToWorld, sizeof a.nodeToWorld) == 0 && a.colour == b.colour &&
               a.flipX == b.flipX && a.flipY == b.flipY && a.blend == b.blend && a.clipped == b.clipped &&
               (!a.clipped || std::memcmp(&a.clip, &b.clip, sizeof a.clip) == 0);
    };
    // The draws of both frames are matched in order (a common subsequence):
    // a pixel that only matched draws cover sees the same draws in the same
    // order as last time, so it keeps its colour. Each draw of this frame is
    // looked for at the last frame's next draw, then further on; a match far
    // ahead is taken only when the draw after it matches too (the draws
    // skipped over went away).
    const std::vector<Command>& now = mCommands;
    const std::vector<Command>& last = mLastCommands;
    bool indexed = false;
    size_t j = 0;
    for (size_t i = 0; i < now.size(); ++i) {
        const Command& c = now[i];
        if (j < last.size() && same(last[j], c)) {
            ++j;
            kept(c, i);
            continue;
        }
        if (!indexed) {
            mLastKeys.resize(last.size());
            for (size_t k = 0; k < last.size(); ++k) mLastKeys[k] = {last[k].key, static_cast<uint32_t>(k)};
            std::sort(mLastKeys.begin(), mLastKeys.end());
            indexed = true;
        }
        size_t found = last.size();
        for (auto it = std::lower_bound(mLastKeys.begin(), mLastKeys.end(),
                                        std::pair<uint64_t, uint32_t>{c.key, static_cast<uint32_t>(j)});
             it != mLastKeys.end() && it->first == c.key; ++it) {
            if (same(last[it->second], c)) {
                found = it->second;
                break;
            }
        }
        if (found < last.size() &&
            (found - j <= 8 || (i + 1 < now.size() && found + 1 < last.size() && same(last[found + 1], now[i + 1])))) {
            for (; j < found; ++j) gone(last[j]);
            ++j;
            kept(c, i);
            continue;
        }
        added(c, i);
    }
    for (; j < last.size(); ++j) gone(last[j]);

    // A tile whose new draws do not all come after the draws it keeps is
    // drawn whole.
    size_t whole = 0, dirty = 0;
    for (size_t t = 0; t < tiles; ++t) {
        uint32_t& from = mTileFrom[t];
        if (from >= kFirstDraw && mTileLastKept[t] >= static_cast<int32_t>(from - kFirstDraw)) from = kWhole;
        whole += from == kWhole;
        dirty += from != 0;
    }
    if (dirty == 0) return;
    if (whole * 4 >= tiles * 3) {
        mDamage.push_back(Box{0, 0, w, h});
        return;
    }
    // Runs of tiles alike in each row of tiles, a run joined to the one of
    // the row above when they have the same columns and are alike.
    size_t rowBegin = 0;
    for (int ty = 0; ty < tilesY; ++ty) {
        const size_t above = rowBegin, aboveEnd = mDamage.size();
        rowBegin = mDamage.size();
        const uint32_t* row = &mTileFrom[static_cast<size_t>(ty) * tilesX];
        for (int tx = 0; tx < tilesX;) {
            if (!row[tx]) {
                ++tx;
                continue;
            }
            int end = tx;
            while (end < tilesX && row[end] == row[tx]) ++end;
            const uint32_t from = row[tx] == kWhole ? 0 : row[tx] - kFirstDraw;
            const Box b{tx * kTile, ty * kTile, std::min(w, end * kTile), std::min(h, (ty + 1) * kTile), from};
            bool joined = false;
            for (size_t k = above; k < aboveEnd; ++k) {
                Box& a = mDamage[k];
                if (a.x0 == b.x0 && a.x1 == b.x1 && a.y1 == b.y0 && a.from == b.from) {
                    a.y1 = b.y1;
                    joined = true;
                    break;
                }
            }
            if (!joined) mDamage.push_back(b);
            tx = end;
        }
        // Joined runs stay where they were; the row's own runs follow them.
        if (rowBegin == mDamage.size()) rowBegin = above;
    }
}

}  // namespace engine
