/*
 * Turns requests for pictures and colour quads into pixels of an RGBA target. drawImage and
 * fillQuad pack a request, with a copy of the innermost clip, into a Command for submit, which
 * either composites it at once or, while a render is recording, stores it with its pixel box and a
 * hash key. composite then splits the quad into row spans and picks the cheapest way to fill them.
 * Two flags carry state between calls: mOpaqueTarget lets spans use the opaque-target path, and
 * mKept says the target still holds the last render's picture, so drawing outside a recording must
 * reset it.
 */
#include "engine/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/ImageLevels.h"
#include "engine/Log.h"
#include "engine/RenderCache.h"
#include "engine/RenderCommand.h"
#include "engine/RenderKernels.h"
#include "engine/RenderSpans.h"

namespace engine {

using namespace detail;

Renderer::Renderer(int width, int height, float scale)
    : mTarget(width, height, Color4B(0, 0, 0, 255)), mScale(scale > 0.f ? scale : 1.f), mOpaqueTarget(true),
      mInk(std::make_unique<detail::InkCache>()) {}

// Clips are stored in target pixels, rows down, so the y edges trade places: with a target 100
// high and scale 2, world y 10 to 30 becomes rows 40 to 80. The swaps below accept rectangles of
// negative size.
void Renderer::pushClip(const Rect& worldRect) {
    const float s = mScale;
    const float h = static_cast<float>(mTarget.height());
    float x0 = worldRect.getMinX() * s, x1 = worldRect.getMaxX() * s;
    float y0 = h - worldRect.getMaxY() * s, y1 = h - worldRect.getMinY() * s;
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    if (!mClips.empty()) {
        const Rect& top = mClips.back();
        x0 = std::max(x0, top.getMinX());
        y0 = std::max(y0, top.getMinY());
        x1 = std::min(x1, top.getMaxX());
        y1 = std::min(y1, top.getMaxY());
    }
    // Clips that do not meet, such as x 0 to 10 and 20 to 30, leave a rectangle of zero width,
    // which is still pushed so that each pushClip keeps its matching popClip.
    mClips.push_back(Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)));
}

void Renderer::popClip() {
    if (mClips.empty()) {
        log("Renderer::popClip: no clip rectangle to pop");
        return;
    }
    mClips.pop_back();
}

void Renderer::clear(Color4B color) {
    std::vector<uint8_t>& px = mTarget.pixels();
    // Blends onto an opaque pixel leave it opaque, so an opaque clear keeps
    // the whole target opaque until someone else writes to it.
    mOpaqueTarget = color.a == 255;
    mKept = false;
    if (px.empty()) return;
    fillWords(px.data(), static_cast<int>(px.size() / 4), color);
}

// Defined here because the header only forward-declares InkCache and Command, whose full types the
// members' destruction needs.
Renderer::~Renderer() = default;

void Renderer::drawImage(const Image& src, const Rect& srcRect, const Size& quadSize,
                         const AffineTransform& nodeToWorld, Color4B tint, bool flipX, bool flipY, BlendMode blendMode) {
    ++mDrawCalls;
    if (src.empty() || tint.a == 0) return;
    // A picture drawn small samples the smaller level of it that still
    // has a texel per pixel (ImageLevels); drawn at half size or more, the
    // picture itself.
    const LevelPick pick = pickLevel(src, srcRect, quadSize, nodeToWorld, mScale);
    // The command points at the picture instead of holding its pixels, so a recorded one needs the
    // picture alive until it is drawn. The clip is copied, as it may be popped before then.
    submit(Command{pick.image, pick.image->generation(), pick.srcRect, quadSize, nodeToWorld, tint, flipX, flipY,
                   blendMode, !mClips.empty(), mClips.empty() ? Rect() : mClips.back()});
}

void Renderer::fillQuad(const Size& quadSize, const AffineTransform& nodeToWorld, Color4B color, BlendMode blendMode) {
    ++mDrawCalls;
    if (color.a == 0) return;
    submit(Command{nullptr, 0, Rect(), quadSize, nodeToWorld, color, false, false, blendMode, !mClips.empty(),
                   mClips.empty() ? Rect() : mClips.back()});
}

void Renderer::submit(Command command) {
    const Box whole{0, 0, mTarget.width(), mTarget.height()};
    if (!mRecording) {
        // Drawn outside a render, or by a render that keeps nothing.
        mKept = false;
        composite(command, whole, mTarget.pixels().data(), mColumns);
        return;
    }
    // The pixels it can touch: what a band or a repaint skips when they are
    // not theirs, and what changes when the draw comes, goes or changes.
    SpanSetup setup;
    // The pixel pointer is null because the spans are only measured here, not written.
    const Surface surface{nullptr, mTarget.width(), mTarget.height()};
    const Map m = nodeToPixel(command.nodeToWorld, mScale, mTarget.height());
    if (!prepareSpans(surface, m, command.quadSize.width, command.quadSize.height,
                      command.clipped ? &command.clip : nullptr, PixelBox{0, 0, whole.x1, whole.y1}, &setup))
        return;
    command.box = Box{setup.box.x0, setup.box.y0, setup.box.x1, setup.box.y1};
    if (command.image && mInkBoxes && !narrowToInk(command)) return;
    uint64_t h = mixIn(0x243F6A8885A308D3ull, reinterpret_cast<uintptr_t>(command.image));
    h = mixIn(h, command.generation);
    h = mixIn(h, uint64_t{bitsOf(command.srcRect.origin.x)} << 32 | bitsOf(command.srcRect.origin.y));
    h = mixIn(h, uint64_t{bitsOf(command.srcRect.size.width)} << 32 | bitsOf(command.srcRect.size.height));
    h = mixIn(h, uint64_t{bitsOf(command.quadSize.width)} << 32 | bitsOf(command.quadSize.height));
    const AffineTransform& t = command.nodeToWorld;
    h = mixIn(h, uint64_t{bitsOf(t.a)} << 32 | bitsOf(t.b));
    h = mixIn(h, uint64_t{bitsOf(t.c)} << 32 | bitsOf(t.d));
    h = mixIn(h, uint64_t{bitsOf(t.tx)} << 32 | bitsOf(t.ty));
    const Color4B c = command.colour;
    // Colour fills the low 32 bits and the flags take bits 32 to 35, so no two fields overlap:
    // colour (1, 2, 3, 4) gives 0x04030201 before the flags.
    h = mixIn(h, uint64_t{c.r} | uint64_t{c.g} << 8 | uint64_t{c.b} << 16 | uint64_t{c.a} << 24 |
                     uint64_t{command.flipX} << 32 | uint64_t{command.flipY} << 33 |
                     uint64_t{command.blend == BlendMode::Additive} << 34 | uint64_t{command.clipped} << 35);
    if (command.clipped) {
        h = mixIn(h, uint64_t{bitsOf(command.clip.origin.x)} << 32 | bitsOf(command.clip.origin.y));
        h = mixIn(h, uint64_t{bitsOf(command.clip.size.width)} << 32 | bitsOf(command.clip.size.height));
    }
    // The box is left out of the key because it follows from what is hashed, together with the
    // target's fixed size and scale. Anything new that changes a command's pixels must be mixed in
    // above, or a changed draw would look like the old one.
    command.key = h;
    mCommands.push_back(command);
}

// Intersects the command's box with the pixels its ink can reach: box (10, 10)-(50, 50) and ink
// (30, 0)-(60, 20) leave (30, 10)-(50, 20). False tells submit to drop the command. A source
// rectangle that is empty or not finite returns true with the box unchanged, since composite
// rejects it by the same tests.
bool Renderer::narrowToInk(Command& c) {
    const Image& src = *c.image;
    const Rect& r = c.srcRect;
    if (src.empty() || !(r.size.width > 0.f) || !(r.size.height > 0.f) || !std::isfinite(r.getMinX()) ||
        !std::isfinite(r.getMinY()) || !std::isfinite(r.getMaxX()) || !std::isfinite(r.getMaxY()))
        return true;
    const detail::TexelBox ink = mInk->inkOf(src, detail::sampledTexels(r, src.width(), src.height()));
    if (ink.empty()) return false;
    const detail::PixelRect p =
        detail::inkBox(ink, r, c.quadSize, c.nodeToWorld, c.flipX, c.flipY, mScale, mTarget.height());
    c.box = Box{std::max(c.box.x0, p.x0), std::max(c.box.y0, p.y0), std::min(c.box.x1, p.x1), std::min(c.box.y1, p.y1)};
    return c.box.x0 < c.box.x1 && c.box.y0 < c.box.y1;
}

void Renderer::composite(const Command& c, const Box& box, uint8_t* pixels, std::vector<int32_t>& columns) {
    const PixelBox window{box.x0, box.y0, box.x1, box.y1};
    const Surface target{pixels, mTarget.width(), mTarget.height()};
    const Rect* clip = c.clipped ? &c.clip : nullptr;
    if (!c.image) {
        const Map m = nodeToPixel(c.nodeToWorld, mScale, mTarget.height());
        const Color4B color = c.colour;
        forEachSpan(target, m, c.quadSize.width, c.quadSize.height, clip, window,
                    [&](uint8_t* d, int n, double, double, int) {
                        if (c.blend == BlendMode::Additive)
                            colourSpan<BlendMode::Additive>(d, n, color);
                        else
                            colourSpan<BlendMode::Normal>(d, n, color);
                    });
        return;
    }
    const Image& src = *c.image;
    const Rect& srcRect = c.srcRect;
    const AffineTransform& nodeToWorld = c.nodeToWorld;
    const Color4B tint = c.colour;
    const bool flipX = c.flipX, flipY = c.flipY;
    const BlendMode blendMode = c.blend;
    const double qw = c.quadSize.width, qh = c.quadSize.height;
    // Written as negated comparisons so that NaN is refused too.
    if (!(qw > 0.0) || !(qh > 0.0) || !std::isfinite(qw) || !std::isfinite(qh)) return;
    if (!(srcRect.size.width > 0.f) || !(srcRect.size.height > 0.f)) return;
    if (!std::isfinite(srcRect.getMinX()) || !std::isfinite(srcRect.getMinY()) ||
        !std::isfinite(srcRect.getMaxX()) || !std::isfinite(srcRect.getMaxY()))
        return;

    // Texel rectangle, clamped to the image; texels outside the picture clamp
    // to its edge.
    const int iw = src.width(), ih = src.height();
    TexelWalk walk{src.pixels().data(), iw, 0, 0, 0, 0};
    auto clampI = [](double v, int lo, int hi) {
        return v < lo ? lo : (v > hi ? hi : static_cast<int>(v));
    };
    // The range is half-open and holds at least one texel: x 10.5 to 14.5 gives columns 10 to 14,
    // and a rectangle wholly right of a picture 32 wide gives column 31 alone. clampI compares as
    // double before casting, so a huge value never reaches the int conversion.
    walk.x0 = clampI(std::floor(srcRect.getMinX()), 0, iw - 1);
    walk.y0 = clampI(std::floor(srcRect.getMinY()), 0, ih - 1);
    walk.x1 = clampI(std::ceil(srcRect.getMaxX()), walk.x0 + 1, iw);
    walk.y1 = clampI(std::ceil(srcRect.getMaxY()), walk.y0 + 1, ih);

    // Node (u, v), v up, to texel (sx, sy), rows down: the quad's top edge
    // shows the rectangle's first row; flips mirror within the rectangle.
    const double kx = srcRect.size.width / qw, ky = srcRect.size.height / qh;
    const double ox = srcRect.getMinX(), oy = srcRect.getMinY();
    const Map m = nodeToPixel(nodeToWorld, mScale, mTarget.height());

    Tint t{tint.r, tint.g, tint.b, tint.a, nullptr};
    TintKind kind = TintKind::None;
    // One run of 256 entries for each channel. The table lives on the stack and t points into it,
    // so the spans must be finished before this call returns.
    uint8_t table[1024];
    if (!(tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255)) {
        // Tables pay off once the quad covers more pixels than they have
        // entries; a quad drawn again in a part of the target covers at
        // most that part.
        double area = std::fabs(m.a * m.d - m.b * m.c) * qw * qh;
        if (c.box.x1 > c.box.x0) {
            const int64_t w = std::min(c.box.x1, box.x1) - std::max(c.box.x0, box.x0);
            const int64_t h = std::min(c.box.y1, box.y1) - std::max(c.box.y0, box.y0);
            area = std::min(area, static_cast<double>(std::max<int64_t>(w, 0) * std::max<int64_t>(h, 0)));
        }
#if defined(__SSE2__)
        // Onto an opaque target the vector path multiplies; only the few
        // pixels it leaves over would read the tables.
        if (mOpaqueTarget) area = 0.0;
#endif
        if (area > 1024.0) {
            const int f[4] = {tint.r, tint.g, tint.b, tint.a};
            for (int c = 0; c < 4; ++c)
                for (int v = 0; v < 256; ++v) table[c * 256 + v] = mul255(v, f[c]);
            t.table = table;
            kind = TintKind::Table;
        } else {
            kind = TintKind::Multiply;
        }
    }

    SpanSetup setup;
    if (!prepareSpans(target, m, qw, qh, clip, window, &setup)) return;
    const size_t stride = static_cast<size_t>(iw) * 4;
    const NodeToTexel map{walk, stride, ox, oy, kx, ky, qw, qh, flipX, flipY};
    if (!setup.axisAligned()) {
        drawTransformed(blendMode, kind, mOpaqueTarget, target, setup, map, t);
        return;
    }

    // Axis-aligned: every row starts at the same texel column and steps
    // alike, so the column table is made once per call; and a row that
    // shows the same texel row as the one above, which took its texels as
    // they are, is a copy of that row.
    const SpanCase spanCase{blendMode, kind, mOpaqueTarget};
    // Texel steps are fixed point with 32 fraction bits; a step of half a texel is 1 << 31 and
    // shows each texel on two pixels.
    const int64_t dfx = toFixedStep((flipX ? -setup.inv.a : setup.inv.a) * kx);
    int64_t fx = 0;
    bool haveColumns = false;
    const uint8_t* lastRow = nullptr;
    const uint8_t* lastCopied = nullptr;
    axisAlignedSpans(target, setup, qw, qh, [&](uint8_t* d, int n, double u, double v, int skip) {
        if (!haveColumns) fx = toFixed(ox + (flipX ? qw - u : u) * kx) + dfx * skip;
        // v runs up while texel rows run down, hence qh - v when not flipped: with ky 1, oy 0 and
        // qh 10, v 9.5 lands in row 0. The shift rounds down, so -0.25 becomes -1 and is then
        // clamped to the first row.
        int ty = static_cast<int>(toFixed(oy + (flipY ? v : qh - v) * ky) >> 32);
        ty = ty < walk.y0 ? walk.y0 : (ty >= walk.y1 ? walk.y1 - 1 : ty);
        const uint8_t* row = walk.texels + static_cast<size_t>(ty) * stride;
        // Copying holds only if the row above took its texels unblended. Otherwise lastCopied is
        // null and this row is composited afresh, because its result depends on the pixels under
        // it.
        if (row == lastRow && lastCopied) {
            std::memcpy(d, lastCopied, static_cast<size_t>(n) * 4);
            lastCopied = d;
            return;
        }
        lastRow = row;
        const int first = static_cast<int>(fx >> 32);
        bool copied;
        // At exactly one texel per pixel, with the whole run inside the rectangle, texels are read
        // consecutively with no column table. fx, dfx and n are alike for the rows of a call, so
        // they all take the same branch and the table is never read unfilled.
        if (dfx == (int64_t{1} << 32) && first >= walk.x0 && first + n <= walk.x1) {
            haveColumns = true;
            copied = compositeSpan(d, n, RunSource{row + static_cast<size_t>(first) * 4}, t, spanCase);
        } else {
            if (!haveColumns) {
                haveColumns = true;
                columns.resize(static_cast<size_t>(n));
                int64_t f = fx;
                // Entries are byte offsets: from texel 10.25 in steps of 0.5 the columns are 10,
                // 10, 11, 11, stored as 40, 40, 44, 44.
                for (int i = 0; i < n; ++i, f += dfx) {
                    int x = static_cast<int>(f >> 32);
                    x = x < walk.x0 ? walk.x0 : (x >= walk.x1 ? walk.x1 - 1 : x);
                    columns[static_cast<size_t>(i)] = x * 4;
                }
            }
            copied = compositeSpan(d, n, ColumnSource{row, columns.data()}, t, spanCase);
        }
        lastCopied = copied ? d : nullptr;
    });
}

void Renderer::fillRect(const Rect& rect, const AffineTransform& nodeToWorld, Color4B color) {
    AffineTransform t = nodeToWorld;
    // Moves the rectangle's origin into the translation, since fillQuad starts at (0, 0): with a =
    // 2, c = 0, tx = 5 and origin x 3, the new tx is 11.
    t.tx = nodeToWorld.a * rect.origin.x + nodeToWorld.c * rect.origin.y + nodeToWorld.tx;
    t.ty = nodeToWorld.b * rect.origin.x + nodeToWorld.d * rect.origin.y + nodeToWorld.ty;
    fillQuad(rect.size, t, color);
}

void Renderer::setThreads(int threads) { mThreads = std::clamp(threads, 1, kMaxThreads); }

// Forgetting the last frame and its commands keeps the next render from comparing against a
// picture made under the other setting.
void Renderer::setRetained(bool on) {
    mRetained = on;
    mKept = false;
    mLastCommands.clear();
}

}  // namespace engine
