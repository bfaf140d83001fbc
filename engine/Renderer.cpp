#include "engine/Renderer.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/ImageLevels.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/TextureCache.h"

namespace engine {

// The blends read a pixel as one 32-bit word with red in the low byte.
static_assert(std::endian::native == std::endian::little, "the renderer assumes a little-endian machine");

// How the rasteriser works: every call maps the node-space quad to target
// pixels with M = worldToPixel * nodeToWorld, takes the pixel bounding box of
// the mapped quad clipped to the target and the clip rectangle, and for each
// pixel of that box maps the pixel centre back into node space with the
// inverse of M. Pixels whose centre falls inside [0, w) x [0, h) of the quad
// are drawn, so quads that share an edge never draw a pixel twice. The inverse
// is affine, so along a row node coordinates advance by a constant step: each
// row is cut down to the run of pixels inside the quad, and texel coordinates
// walk along it in fixed point, with no per-pixel test, call or allocation.
//
// Spans are composited four pixels at a time where SSE2 is there, with the
// integer arithmetic of the scalar blends (the same bytes come out). An
// axis-aligned quad looks its texel columns up in a table made once per call
// and copies a row that repeats the texel row above it (a picture scaled
// up); a transformed one steps both texel coordinates per pixel. A render
// of a large target is drawn in bands by several threads (see render()).

namespace {

struct PixelBox {
    int x0, y0, x1, y1;  // half-open
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

// Target rows [begin, end).
struct RowRange {
    int begin, end;
};

// The target's pixels as the span walkers write them.
struct Surface {
    uint8_t* pixels;
    int width, height;
    bool empty() const { return width <= 0 || height <= 0; }
};

// floor and ceil of a value well within the range of int64_t, without the
// library call the compiler makes for std::floor on plain x86-64.
inline int64_t floorToInt(double v) {
    const int64_t i = static_cast<int64_t>(v);
    return i - (static_cast<double>(i) > v ? 1 : 0);
}
inline int64_t ceilToInt(double v) {
    const int64_t i = static_cast<int64_t>(v);
    return i + (static_cast<double>(i) < v ? 1 : 0);
}

inline uint8_t mul255(int a, int b) { return static_cast<uint8_t>((a * b + 127) / 255); }

// (x + 127) / 255 in each 16-bit lane of x (lanes at most 255 * 255); exact
// for every such value.
inline uint32_t div255Lanes(uint32_t x) {
    x += 0x00800080u;
    return ((x + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// Straight-alpha source-over of (sr, sg, sb, sa) onto dst.
inline void blendNormal(uint8_t* d, int sr, int sg, int sb, int sa) {
    if (sa <= 0) return;
    if (sa >= 255) {
        d[0] = static_cast<uint8_t>(sr);
        d[1] = static_cast<uint8_t>(sg);
        d[2] = static_cast<uint8_t>(sb);
        d[3] = 255;
        return;
    }
    const int da = d[3];
    const int inv = 255 - sa;
    if (da == 255) {
        // Onto an opaque pixel: c = (s * sa + d * (255 - sa) + 127) / 255 per
        // channel, two channels at a time in the lanes of a 32-bit word.
        uint32_t dst;
        std::memcpy(&dst, d, 4);
        const uint32_t srb = static_cast<uint32_t>(sr) | static_cast<uint32_t>(sb) << 16;
        const uint32_t rb = srb * static_cast<uint32_t>(sa) + (dst & 0x00FF00FFu) * static_cast<uint32_t>(inv);
        const uint32_t gg = static_cast<uint32_t>(sg) * static_cast<uint32_t>(sa) +
                            ((dst >> 8) & 0xFFu) * static_cast<uint32_t>(inv);
        const uint32_t outRb = div255Lanes(rb);
        const uint32_t outG = div255Lanes(gg);
        const uint32_t out = outRb | (outG << 8) | 0xFF000000u;
        std::memcpy(d, &out, 4);
        return;
    }
    // General case: out alpha = sa + da (1 - sa), colours weighted by their
    // own alphas and divided back out.
    const int wd = da * inv;                 // destination weight, scale 255^2
    const int ws = sa * 255;                 // source weight, scale 255^2
    const int outA = ws + wd;                // scale 255^2
    if (outA <= 0) return;
    d[0] = static_cast<uint8_t>((sr * ws + d[0] * wd + outA / 2) / outA);
    d[1] = static_cast<uint8_t>((sg * ws + d[1] * wd + outA / 2) / outA);
    d[2] = static_cast<uint8_t>((sb * ws + d[2] * wd + outA / 2) / outA);
    d[3] = static_cast<uint8_t>((outA + 127) / 255);
}

// Additive: the source colour weighted by its alpha is added to what is
// there (the destination taken with its own alpha), clamped at white.
inline void blendAdditive(uint8_t* d, int sr, int sg, int sb, int sa) {
    if (sa <= 0) return;
    const int da = d[3];
    if (da == 255) {
        d[0] = static_cast<uint8_t>(std::min(255, d[0] + (sr * sa + 127) / 255));
        d[1] = static_cast<uint8_t>(std::min(255, d[1] + (sg * sa + 127) / 255));
        d[2] = static_cast<uint8_t>(std::min(255, d[2] + (sb * sa + 127) / 255));
        return;
    }
    const int outA = std::min(255, da + sa);
    // Premultiplied sums (scale 255), then back to straight colour.
    const int pr = std::min(255 * 255, d[0] * da + sr * sa);
    const int pg = std::min(255 * 255, d[1] * da + sg * sa);
    const int pb = std::min(255 * 255, d[2] * da + sb * sa);
    d[0] = static_cast<uint8_t>(std::min(255, (pr + outA / 2) / outA));
    d[1] = static_cast<uint8_t>(std::min(255, (pg + outA / 2) / outA));
    d[2] = static_cast<uint8_t>(std::min(255, (pb + outA / 2) / outA));
    d[3] = static_cast<uint8_t>(outA);
}

inline void blend(BlendMode mode, uint8_t* d, int r, int g, int b, int a) {
    if (mode == BlendMode::Additive)
        blendAdditive(d, r, g, b, a);
    else
        blendNormal(d, r, g, b, a);
}

// Node space to target pixels, in double precision.
struct Map {
    double a, b, c, d, tx, ty;
};

Map nodeToPixel(const AffineTransform& t, float scale, int height) {
    // px = s * x ; py = H - s * y
    const double s = scale;
    return Map{s * t.a, -s * t.b, s * t.c, -s * t.d, s * t.tx, height - s * t.ty};
}

bool invert(const Map& m, Map* out) {
    const double det = m.a * m.d - m.b * m.c;
    if (!(det != 0.0) || !std::isfinite(det)) return false;
    const double id = 1.0 / det;
    out->a = m.d * id;
    out->b = -m.b * id;
    out->c = -m.c * id;
    out->d = m.a * id;
    out->tx = (m.c * m.ty - m.d * m.tx) * id;
    out->ty = (m.b * m.tx - m.a * m.ty) * id;
    // A quad squashed to nothing (or a transform out of range) draws nothing.
    return std::isfinite(out->a) && std::isfinite(out->b) && std::isfinite(out->c) && std::isfinite(out->d) &&
           std::isfinite(out->tx) && std::isfinite(out->ty);
}

// Range of integer k >= 0 with lo <= p0 + k * dp < hi, widened by one step on
// each side (the exact test is made per pixel). `inverse` is 1 / dp.
void narrow(double p0, double dp, double inverse, double lo, double hi, int count, int* kBegin, int* kEnd) {
    if (std::fabs(dp) < 1e-12) {
        if (p0 < lo || p0 >= hi) *kBegin = *kEnd = 0;
        return;
    }
    double k1 = (lo - p0) * inverse;
    double k2 = (hi - p0) * inverse;
    if (k1 > k2) std::swap(k1, k2);
    int b = static_cast<int>(std::floor(std::max(-1.0, k1))) - 1;
    int e = static_cast<int>(std::ceil(std::min(static_cast<double>(count) + 1.0, k2))) + 1;
    *kBegin = std::max(*kBegin, b);
    *kEnd = std::min(*kEnd, e);
}

}  // namespace

// What drawImage and fillQuad were asked, kept when the drawing is done
// after the visit (see render). Two commands are the same draw when every
// field but the box is (the image by address and generation); `key` hashes
// those fields.
struct Renderer::Command {
    const Image* image;  // null: a fill with `colour`
    uint64_t generation;
    Rect srcRect;
    Size quadSize;
    AffineTransform nodeToWorld;
    Color4B colour;  // the tint, or the fill colour
    bool flipX, flipY;
    BlendMode blend;
    bool clipped;
    Rect clip;  // in target pixels, when clipped
    uint64_t key = 0;
    Box box{0, 0, 0, 0};  // the pixels it can touch
};

namespace {

inline uint32_t bitsOf(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

inline uint64_t mixIn(uint64_t h, uint64_t word) {
    h = (h ^ word) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
}

}  // namespace

Renderer::Renderer(int width, int height, float scale)
    : mTarget(width, height, Color4B(0, 0, 0, 255)), mScale(scale > 0.f ? scale : 1.f), mOpaqueTarget(true) {}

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
    mClips.push_back(Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)));
}

void Renderer::popClip() {
    if (mClips.empty()) {
        log("Renderer::popClip: no clip rectangle to pop");
        return;
    }
    mClips.pop_back();
}

namespace {

// The pixel box covered by a node-space quad, within the target, the clip
// (in target pixels; none when null) and the rows [rows.begin, rows.end).
PixelBox boxFor(const Map& m, double w, double h, int targetW, int targetH, const Rect* clip, RowRange rows) {
    double xs[4] = {m.tx, m.a * w + m.tx, m.c * h + m.tx, m.a * w + m.c * h + m.tx};
    double ys[4] = {m.ty, m.b * w + m.ty, m.d * h + m.ty, m.b * w + m.d * h + m.ty};
    double minX = *std::min_element(xs, xs + 4), maxX = *std::max_element(xs, xs + 4);
    double minY = *std::min_element(ys, ys + 4), maxY = *std::max_element(ys, ys + 4);
    // Pixel i is a candidate when its centre i + 0.5 lies in [min, max].
    double cx0 = 0, cy0 = 0, cx1 = targetW, cy1 = targetH;
    if (clip) {
        const Rect& c = *clip;
        cx0 = std::max(cx0, static_cast<double>(c.getMinX()));
        cy0 = std::max(cy0, static_cast<double>(c.getMinY()));
        cx1 = std::min(cx1, static_cast<double>(c.getMaxX()));
        cy1 = std::min(cy1, static_cast<double>(c.getMaxY()));
    }
    // Clip edges: pixel centres in [c0, c1).
    auto firstIn = [](double v) { return std::ceil(v - 0.5); };
    double bx0 = std::max(std::floor(minX - 0.5), firstIn(cx0));
    double by0 = std::max(std::floor(minY - 0.5), firstIn(cy0));
    double bx1 = std::min(std::ceil(maxX + 0.5), firstIn(cx1));
    double by1 = std::min(std::ceil(maxY + 0.5), firstIn(cy1));
    bx0 = std::max(bx0, 0.0);
    by0 = std::max(by0, std::max(0.0, static_cast<double>(rows.begin)));
    bx1 = std::min(bx1, static_cast<double>(targetW));
    by1 = std::min(by1, std::min(static_cast<double>(targetH), static_cast<double>(rows.end)));
    if (!(bx0 < bx1) || !(by0 < by1)) return PixelBox{0, 0, 0, 0};
    return PixelBox{static_cast<int>(bx0), static_cast<int>(by0), static_cast<int>(bx1), static_cast<int>(by1)};
}

// Row spans: the target pixels whose centres map inside the node-space quad
// [0, w) x [0, h). Each span goes to fn(dst, count, u, v, du, dv): `dst` is
// its first pixel, (u, v) the node point of that pixel's centre, and
// (du, dv) the step from one pixel to the next. Along a row the inside test
// is the intersection of four half-planes, so the pixels inside form one
// run: the run is estimated analytically and its ends settled with the
// exact test.

// The inverse map and the pixel box of a quad, and the window of the target
// a call draws in; false when nothing of it can be drawn there. The box does
// not depend on the window's columns, and spans are trimmed to them only
// after they are found, with the texel walk of the whole span: a quad drawn
// in pieces gives the pixels it gives drawn at once.
struct SpanSetup {
    Map inv;
    PixelBox box;
    int wx0, wx1;  // the window's columns
    bool axisAligned() const { return inv.b == 0.0 && inv.c == 0.0; }
};

bool prepareSpans(const Surface& target, const Map& m, double w, double h, const Rect* clip, const PixelBox& window,
                  SpanSetup* out) {
    if (!(w > 0.0) || !(h > 0.0) || !std::isfinite(w) || !std::isfinite(h) || target.empty()) return false;
    if (!invert(m, &out->inv)) return false;
    out->box = boxFor(m, w, h, target.width, target.height, clip, RowRange{window.y0, window.y1});
    out->wx0 = window.x0;
    out->wx1 = window.x1;
    return !out->box.empty() && out->box.x0 < window.x1 && out->box.x1 > window.x0;
}

// Pixel k of a span of row y, counted from the box's left edge.
struct SpanTarget {
    uint8_t* base;
    int width;
    int x0;
    uint8_t* at(int y, int k) const { return base + (static_cast<size_t>(y) * width + x0 + k) * 4; }
};

// Axis-aligned: u depends on the column only and v on the row only, so
// every row inside the quad has the same run.
template <class Fn>
void axisAlignedSpans(const Surface& target, const SpanSetup& s, double w, double h, Fn&& fn) {
    const Map& inv = s.inv;
    const PixelBox& box = s.box;
    const SpanTarget span{target.pixels, target.width, box.x0};
    const double du = inv.a;
    const int count = box.x1 - box.x0;
    const double u0 = inv.a * (box.x0 + 0.5) + inv.tx;
    auto insideU = [&](int k) {
        const double u = u0 + k * du;
        return u >= 0.0 && u < w;
    };
    int kb = 0, ke = count;
    narrow(u0, du, 1.0 / du, 0.0, w, count, &kb, &ke);
    if (kb < 0) kb = 0;
    if (ke > count) ke = count;
    while (kb < ke && !insideU(kb)) ++kb;
    while (ke > kb && !insideU(ke - 1)) --ke;
    const int tb = std::max(kb, s.wx0 - box.x0), te = std::min(ke, s.wx1 - box.x0);
    if (tb >= te) return;
    const double uStart = u0 + kb * du;
    for (int y = box.y0; y < box.y1; ++y) {
        const double v = inv.d * (y + 0.5) + inv.ty;
        if (!(v >= 0.0 && v < h)) continue;
        fn(span.at(y, tb), te - tb, uStart, v, tb - kb);
    }
}

// Transformed: per row, the run is estimated from where u and v cross the
// quad's edges (off by far less than a pixel) and the estimate checked with
// one exact test on each side of each end; only a wrong estimate is walked
// from.
template <class Fn>
void transformedSpans(const Surface& target, const SpanSetup& s, double w, double h, Fn&& fn) {
    const Map& inv = s.inv;
    const PixelBox& box = s.box;
    const SpanTarget span{target.pixels, target.width, box.x0};
    const double du = inv.a, dv = inv.b;
    const double inverseDu = 1.0 / du, inverseDv = 1.0 / dv;
    const int count = box.x1 - box.x0;
    const bool uSteps = std::fabs(du) >= 1e-12, vSteps = std::fabs(dv) >= 1e-12;
    const double cx = box.x0 + 0.5;
    // Where u crosses 0 and w (and v 0 and h) along a row, in pixels from the
    // box's left edge: linear in the row, so stepped from row to row. The
    // estimate only guides the exact test.
    const double cy0 = box.y0 + 0.5;
    double uFrom = -(inv.a * cx + inv.c * cy0 + inv.tx) * inverseDu, uTo = uFrom + w * inverseDu;
    double vFrom = -(inv.b * cx + inv.d * cy0 + inv.ty) * inverseDv, vTo = vFrom + h * inverseDv;
    const double uStep = -inv.c * inverseDu, vStep = -inv.d * inverseDv;
    if (uFrom > uTo) std::swap(uFrom, uTo);
    if (vFrom > vTo) std::swap(vFrom, vTo);
    for (int y = box.y0; y < box.y1; ++y, uFrom += uStep, uTo += uStep, vFrom += vStep, vTo += vStep) {
        const double cy = y + 0.5;
        const double u0 = inv.a * cx + inv.c * cy + inv.tx;
        const double v0 = inv.b * cx + inv.d * cy + inv.ty;
        auto inside = [&](int k) {
            const double u = u0 + k * du, v = v0 + k * dv;
            return u >= 0.0 && u < w && v >= 0.0 && v < h;
        };
        double lo = 0.0, hi = count;
        if (uSteps) {
            lo = std::max(lo, uFrom);
            hi = std::min(hi, uTo);
        } else if (!(u0 >= 0.0 && u0 < w)) {
            continue;
        }
        if (vSteps) {
            lo = std::max(lo, vFrom);
            hi = std::min(hi, vTo);
        } else if (!(v0 >= 0.0 && v0 < h)) {
            continue;
        }
        if (!(lo <= hi + 1.0)) continue;
        int kb = std::min(count, static_cast<int>(ceilToInt(std::max(0.0, lo))));
        int ke = std::min(count, static_cast<int>(ceilToInt(std::max(0.0, hi))));
        if (!(kb < ke && inside(kb) && (kb == 0 || !inside(kb - 1)) && inside(ke - 1) &&
              (ke == count || !inside(ke)))) {
            kb = std::max(0, kb - 2);
            ke = std::min(count, ke + 2);
            while (kb < ke && !inside(kb)) ++kb;
            while (ke > kb && !inside(ke - 1)) --ke;
            if (kb >= ke) continue;
        }
        // Spans are `u0 + k * du` from the box's edge whatever the window.
        const int tb = std::max(kb, s.wx0 - box.x0), te = std::min(ke, s.wx1 - box.x0);
        if (tb >= te) continue;
        fn(span.at(y, tb), te - tb, u0 + kb * du, v0 + kb * dv, tb - kb);
    }
}

template <class Fn>
void forEachSpan(const Surface& target, const Map& m, double w, double h, const Rect* clip, const PixelBox& window,
                 Fn&& fn) {
    SpanSetup s;
    if (!prepareSpans(target, m, w, h, clip, window, &s)) return;
    if (s.axisAligned())
        axisAlignedSpans(target, s, w, h, fn);
    else
        transformedSpans(target, s, w, h, fn);
}

constexpr double kFixOne = 4294967296.0;  // texel coordinates in 32.32 fixed point

// A texel coordinate in fixed point. Coordinates of pixels inside the quad
// lie within the picture (at most 16384); the bounds only keep the integer
// arithmetic defined for quads so small that one pixel step crosses more
// than a whole picture (only one pixel of such a quad can be inside).
inline int64_t toFixed(double v) { return floorToInt(std::clamp(v, -65536.0, 65536.0) * kFixOne); }
// Rounded half away from zero (as llround, which is slower); exact, as
// adding 0.5 is exact below 2^52.
inline int64_t toFixedStep(double v) {
    const double f = std::clamp(v, -16384.0, 16384.0) * kFixOne;
    return f >= 0.0 ? floorToInt(f + 0.5) : ceilToInt(f - 0.5);
}

struct TexelWalk {
    const uint8_t* texels;
    int stride;  // texels per row
    int x0, x1, y0, y1;  // allowed texel range, half-open
};

// How a texel is tinted: not at all, by multiplying, or through per-channel
// tables of the products (built once per call for large quads).
enum class TintKind { None, Multiply, Table };

struct Tint {
    int r, g, b, a;
    const uint8_t* table;  // 4 x 256 products for TintKind::Table
};

// One destination pixel from one texel.
template <BlendMode Mode, TintKind Kind>
inline void put(uint8_t* __restrict d, const uint8_t* __restrict s, const Tint& t) {
    if constexpr (Kind != TintKind::None) {
        int r, g, b, a;
        if constexpr (Kind == TintKind::Table) {
            a = t.table[768 + s[3]];
            if (a == 0) return;
            r = t.table[s[0]], g = t.table[256 + s[1]], b = t.table[512 + s[2]];
        } else {
            a = mul255(s[3], t.a);
            if (a == 0) return;
            r = mul255(s[0], t.r), g = mul255(s[1], t.g), b = mul255(s[2], t.b);
        }
        if constexpr (Mode == BlendMode::Additive)
            blendAdditive(d, r, g, b, a);
        else
            blendNormal(d, r, g, b, a);
    } else {
        const int a = s[3];
        if (a == 0) return;
        if constexpr (Mode == BlendMode::Additive) {
            blendAdditive(d, s[0], s[1], s[2], a);
        } else if (a == 255) {
            std::memcpy(d, s, 4);
        } else {
            blendNormal(d, s[0], s[1], s[2], a);
        }
    }
}

inline uint32_t load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Where the texels of a span come from. Each source gives the texel of
// pixel i of the span as a pointer (`at`) and, for the vector path, four
// texels from pixel i on as words (`four`).
//
// Consecutive texels of one row (an unscaled, unmirrored span).
struct RunSource {
    const uint8_t* first;
    const uint8_t* at(int i) const { return first + static_cast<size_t>(i) * 4; }
#if defined(__SSE2__)
    __m128i four(int i) const {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + static_cast<size_t>(i) * 4));
    }
#endif
};

// One texel row, the column of each pixel from a table.
struct ColumnSource {
    const uint8_t* row;
    const int32_t* columns;  // byte offsets from `row`
    const uint8_t* at(int i) const { return row + columns[i]; }
#if defined(__SSE2__)
    __m128i four(int i) const {
        return _mm_setr_epi32(static_cast<int>(load32(row + columns[i])), static_cast<int>(load32(row + columns[i + 1])),
                              static_cast<int>(load32(row + columns[i + 2])),
                              static_cast<int>(load32(row + columns[i + 3])));
    }
#endif
};

// Any affine walk: both texel coordinates step in fixed point from the
// span's first pixel. `Clamped` keeps them within the texel range; a span
// whose two ends lie inside it needs no clamping, as every pixel between
// does too.
template <bool Clamped>
struct WalkSource {
    const uint8_t* texels;
    int64_t rowBytes;
    int64_t fx, fy, dfx, dfy;
    int x0, x1, y0, y1;  // inclusive texel bounds
    const uint8_t* texel(int64_t sx, int64_t sy) const {
        int x = static_cast<int>(sx >> 32), y = static_cast<int>(sy >> 32);
        if constexpr (Clamped) {
            x = x < x0 ? x0 : (x > x1 ? x1 : x);
            y = y < y0 ? y0 : (y > y1 ? y1 : y);
        }
        return texels + y * rowBytes + static_cast<int64_t>(x) * 4;
    }
    const uint8_t* at(int i) const { return texel(fx + dfx * i, fy + dfy * i); }
#if defined(__SSE2__)
    __m128i four(int i) const {
        int64_t sx = fx + dfx * i, sy = fy + dfy * i;
        const uint32_t a = load32(texel(sx, sy));
        const uint32_t b = load32(texel(sx + dfx, sy + dfy));
        const uint32_t c = load32(texel(sx + 2 * dfx, sy + 2 * dfy));
        const uint32_t d = load32(texel(sx + 3 * dfx, sy + 3 * dfy));
        return _mm_setr_epi32(static_cast<int>(a), static_cast<int>(b), static_cast<int>(c), static_cast<int>(d));
    }
#endif
    // True when every pixel of an n-pixel span maps inside the texel range.
    bool inside(int n) const {
        const int64_t lastX = (fx + dfx * (n - 1)) >> 32, lastY = (fy + dfy * (n - 1)) >> 32;
        const int64_t firstX = fx >> 32, firstY = fy >> 32;
        return firstX >= x0 && firstX <= x1 && lastX >= x0 && lastX <= x1 && firstY >= y0 && firstY <= y1 &&
               lastY >= y0 && lastY <= y1;
    }
};

#if defined(__SSE2__)
// The vector path works on four pixels at a time, two of them per register
// in 16-bit lanes, with the same integer arithmetic as the scalar blends
// above, so both give the same bytes. It handles opaque destination pixels
// (every pixel of a cleared screen); a group of four with a pixel that is
// not opaque goes through the scalar blends.

// (x + 127) / 255 in each 16-bit lane (lanes at most 255 * 255).
inline __m128i div255x8(__m128i x) {
    x = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

// The alpha lane of each pixel copied to its four lanes.
inline __m128i alphaLanes(__m128i px16) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(px16, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

struct TintLanes {
    __m128i factors;  // r, g, b, a of the tint, twice, in 16-bit lanes
};

// Source-over of two pixels (16-bit lanes) onto two opaque ones.
inline __m128i overOpaque16(__m128i s, __m128i d) {
    const __m128i a = alphaLanes(s);
    const __m128i inv = _mm_sub_epi16(_mm_set1_epi16(255), a);
    return div255x8(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, inv)));
}

// The additive term of two pixels: colour times alpha, alpha lane zero.
inline __m128i addTerm16(__m128i s) {
    const __m128i a = _mm_and_si128(alphaLanes(s), _mm_setr_epi16(-1, -1, -1, 0, -1, -1, -1, 0));
    return div255x8(_mm_mullo_epi16(s, a));
}

// Composites one span; true when every texel was opaque and taken as it is
// (Normal blending, no tint), so the span now holds exactly its texels.
// With `OpaqueTarget` every destination pixel is known to be opaque.
template <BlendMode Mode, bool Tinted, bool OpaqueTarget, class Source>
inline bool compositeSpan(uint8_t* __restrict d, int n, const Source& src, const Tint& tint, TintKind kind) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i tintLanes = _mm_setr_epi16(static_cast<short>(tint.r), static_cast<short>(tint.g),
                                             static_cast<short>(tint.b), static_cast<short>(tint.a),
                                             static_cast<short>(tint.r), static_cast<short>(tint.g),
                                             static_cast<short>(tint.b), static_cast<short>(tint.a));
    constexpr bool kCopies = Mode == BlendMode::Normal && !Tinted;
    bool copied = kCopies;
    auto scalar = [&](int i) {
        const uint8_t* s = src.at(i);
        if constexpr (Tinted) {
            if (kind == TintKind::Table)
                put<Mode, TintKind::Table>(d + static_cast<size_t>(i) * 4, s, tint);
            else
                put<Mode, TintKind::Multiply>(d + static_cast<size_t>(i) * 4, s, tint);
        } else {
            if constexpr (kCopies) copied = copied && s[3] == 255;
            put<Mode, TintKind::None>(d + static_cast<size_t>(i) * 4, s, tint);
        }
    };
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i* dp = reinterpret_cast<__m128i*>(d + static_cast<size_t>(i) * 4);
        const __m128i s = src.four(i);
        if constexpr (kCopies) {
            const __m128i a = _mm_and_si128(s, alphaMask);
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, alphaMask)) == 0xFFFF) {
                _mm_storeu_si128(dp, s);
                continue;
            }
            copied = false;
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, zero)) == 0xFFFF) continue;
        }
        const __m128i dst = _mm_loadu_si128(dp);
        if constexpr (!OpaqueTarget) {
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(dst, alphaMask), alphaMask)) != 0xFFFF) {
                for (int k = 0; k < 4; ++k) scalar(i + k);
                continue;
            }
        }
        __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
        if constexpr (Tinted) {
            slo = div255x8(_mm_mullo_epi16(slo, tintLanes));
            shi = div255x8(_mm_mullo_epi16(shi, tintLanes));
        }
        __m128i out;
        if constexpr (Mode == BlendMode::Additive) {
            out = _mm_adds_epu8(dst, _mm_packus_epi16(addTerm16(slo), addTerm16(shi)));
        } else {
            const __m128i dlo = _mm_unpacklo_epi8(dst, zero), dhi = _mm_unpackhi_epi8(dst, zero);
            out = _mm_or_si128(_mm_packus_epi16(overOpaque16(slo, dlo), overOpaque16(shi, dhi)), alphaMask);
        }
        _mm_storeu_si128(dp, out);
    }
    for (; i < n; ++i) scalar(i);
    return copied;
}
#else
template <BlendMode Mode, bool Tinted, bool OpaqueTarget, class Source>
inline bool compositeSpan(uint8_t* __restrict d, int n, const Source& src, const Tint& tint, TintKind kind) {
    bool copied = Mode == BlendMode::Normal && !Tinted;
    for (int i = 0; i < n; ++i, d += 4) {
        const uint8_t* s = src.at(i);
        if constexpr (Tinted) {
            if (kind == TintKind::Table)
                put<Mode, TintKind::Table>(d, s, tint);
            else
                put<Mode, TintKind::Multiply>(d, s, tint);
        } else {
            copied = copied && s[3] == 255;
            put<Mode, TintKind::None>(d, s, tint);
        }
    }
    return copied;
}
#endif

// The blend, tint and target cases of a call; each combination is compiled
// on its own.
struct SpanCase {
    BlendMode mode;
    TintKind kind;
    bool opaqueTarget;
};

// Kept out of line: inlined into the axis-aligned row loop, with its
// dispatch, it runs slower.
template <BlendMode Mode, bool Tinted, class Source>
__attribute__((noinline)) bool compositeSpan(uint8_t* d, int n, const Source& src, const Tint& tint,
                                             const SpanCase& c) {
    if (c.opaqueTarget) return compositeSpan<Mode, Tinted, true>(d, n, src, tint, c.kind);
    return compositeSpan<Mode, Tinted, false>(d, n, src, tint, c.kind);
}

template <class Source>
inline bool compositeSpan(uint8_t* d, int n, const Source& src, const Tint& tint, const SpanCase& c) {
    const bool tinted = c.kind != TintKind::None;
    if (c.mode == BlendMode::Additive)
        return tinted ? compositeSpan<BlendMode::Additive, true>(d, n, src, tint, c)
                      : compositeSpan<BlendMode::Additive, false>(d, n, src, tint, c);
    return tinted ? compositeSpan<BlendMode::Normal, true>(d, n, src, tint, c)
                  : compositeSpan<BlendMode::Normal, false>(d, n, src, tint, c);
}

inline void fillWords(uint8_t* d, int n, Color4B c) {
    const uint32_t word = static_cast<uint32_t>(c.r) | static_cast<uint32_t>(c.g) << 8 |
                          static_cast<uint32_t>(c.b) << 16 | static_cast<uint32_t>(c.a) << 24;
    for (int i = 0; i < n; ++i, d += 4) std::memcpy(d, &word, 4);
}

template <BlendMode Mode>
void colourSpan(uint8_t* d, int n, Color4B c) {
    if (Mode == BlendMode::Normal && c.a == 255) {
        fillWords(d, n, c);
        return;
    }
    for (int i = 0; i < n; ++i, d += 4) blend(Mode, d, c.r, c.g, c.b, c.a);
}

// How node space maps to the texels of a call: texel (sx, sy) of node point
// (u, v) is (ox + u' * kx, oy + v' * ky), where u' and v' mirror u and v
// (v runs up, texel rows down) as the flips say.
struct NodeToTexel {
    const TexelWalk& walk;
    size_t stride;  // bytes per texel row
    double ox, oy, kx, ky, qw, qh;
    bool flipX, flipY;
    int64_t fixedX(double u) const { return toFixed(ox + (flipX ? qw - u : u) * kx); }
    int64_t fixedY(double v) const { return toFixed(oy + (flipY ? v : qh - v) * ky); }
};

constexpr int64_t kFixedOne = int64_t{1} << 32;

// How many pixels from here a fixed-point coordinate stepping by `df` keeps
// its integer part (at least 1).
inline int64_t stepsWithin(int64_t f, int64_t df) {
    const int64_t base = f & ~int64_t{0xFFFFFFFF};
    if (df > 0) return (base + kFixedOne - f + df - 1) / df;
    if (df < 0) return (f - base) / -df + 1;
    return INT64_MAX;
}

// A transformed quad, each row walking the texels along its span. The
// compositing case is fixed for the whole call.
template <BlendMode Mode, bool Tinted, bool OpaqueTarget>
void drawTransformedAs(const Surface& target, const SpanSetup& setup, const NodeToTexel& map, const Tint& tint,
                       TintKind kind) {
    const TexelWalk& walk = map.walk;
    const int64_t dfx = toFixedStep((map.flipX ? -setup.inv.a : setup.inv.a) * map.kx);
    const int64_t dfy = toFixedStep((map.flipY ? setup.inv.b : -setup.inv.b) * map.ky);
    const int64_t rowBytes = static_cast<int64_t>(map.stride);
    // Turned a little at about one texel per pixel (a layer turned with the
    // board it holds), a row walks its texels in runs along one texel row.
    const bool nearlyUnscaled = std::abs(dfx - kFixedOne) <= kFixedOne / 16 && std::abs(dfy) <= kFixedOne / 16;
    transformedSpans(target, setup, map.qw, map.qh, [&](uint8_t* d, int n, double u, double v, int skip) {
        const WalkSource<true> clamped{walk.texels, rowBytes,
                                       map.fixedX(u) + dfx * skip, map.fixedY(v) + dfy * skip,
                                       dfx,         dfy,
                                       walk.x0,     walk.x1 - 1, walk.y0,       walk.y1 - 1};
        if (clamped.inside(n) && nearlyUnscaled) {
            // Runs of consecutive texels of one row, each composited as an
            // unturned span.
            const int64_t ddx = dfx - kFixedOne;
            for (int i = 0; i < n;) {
                const int64_t gx = clamped.fx + ddx * i, gy = clamped.fy + dfy * i;
                const int run = static_cast<int>(
                    std::min<int64_t>({stepsWithin(gx, ddx), stepsWithin(gy, dfy), static_cast<int64_t>(n - i)}));
                const uint8_t* first = walk.texels + (gy >> 32) * rowBytes + ((gx >> 32) + i) * 4;
                compositeSpan<Mode, Tinted, OpaqueTarget>(d + static_cast<size_t>(i) * 4, run, RunSource{first}, tint,
                                                          kind);
                i += run;
            }
        } else if (clamped.inside(n)) {
            const WalkSource<false> free{clamped.texels, rowBytes,   clamped.fx, clamped.fy,  dfx,
                                         dfy,            clamped.x0, clamped.x1, clamped.y0, clamped.y1};
            compositeSpan<Mode, Tinted, OpaqueTarget>(d, n, free, tint, kind);
        } else {
            compositeSpan<Mode, Tinted, OpaqueTarget>(d, n, clamped, tint, kind);
        }
    });
}

void drawTransformed(BlendMode mode, TintKind kind, bool opaqueTarget, const Surface& target, const SpanSetup& setup,
                     const NodeToTexel& map, const Tint& tint) {
    const bool tinted = kind != TintKind::None;
    const int which = (mode == BlendMode::Additive ? 4 : 0) + (tinted ? 2 : 0) + (opaqueTarget ? 1 : 0);
    switch (which) {
        case 0: drawTransformedAs<BlendMode::Normal, false, false>(target, setup, map, tint, kind); break;
        case 1: drawTransformedAs<BlendMode::Normal, false, true>(target, setup, map, tint, kind); break;
        case 2: drawTransformedAs<BlendMode::Normal, true, false>(target, setup, map, tint, kind); break;
        case 3: drawTransformedAs<BlendMode::Normal, true, true>(target, setup, map, tint, kind); break;
        case 4: drawTransformedAs<BlendMode::Additive, false, false>(target, setup, map, tint, kind); break;
        case 5: drawTransformedAs<BlendMode::Additive, false, true>(target, setup, map, tint, kind); break;
        case 6: drawTransformedAs<BlendMode::Additive, true, false>(target, setup, map, tint, kind); break;
        default: drawTransformedAs<BlendMode::Additive, true, true>(target, setup, map, tint, kind); break;
    }
}

// Rows per band when a render is drawn by several threads, and the most
// threads it uses: bands are drawn in parallel, each band by one thread, so
// no pixel is written by two threads and each pixel sees the draws in the
// order of the visit, as when one thread draws.
constexpr int kBandRows = 48;
constexpr int kPoolThreads = 4;

// The threads that draw bands: the caller and up to kPoolThreads - 1
// workers, made on first use and never destroyed (like the engine's other
// singletons). A run hands out bands one at a time to whichever thread is
// free and returns when every band is drawn.
class BandPool {
public:
    static BandPool& instance() {
        static BandPool* pool = new BandPool();
        return *pool;
    }
    int threads() const { return static_cast<int>(mWorkers.size()) + 1; }

    void run(int bands, int threads, const std::function<void(int)>& job) {
        std::unique_lock<std::mutex> lock(mMutex);
        mJob = &job;
        mBands = bands;
        mNext = 0;
        mHelpers = std::min(threads - 1, static_cast<int>(mWorkers.size()));
        mBusy = mHelpers;
        ++mGeneration;
        lock.unlock();
        mWake.notify_all();
        drawBands();
        lock.lock();
        mDone.wait(lock, [this] { return mBusy == 0; });
        mJob = nullptr;
    }

private:
    BandPool() {
        const unsigned hardware = std::thread::hardware_concurrency();
        const int count = std::min(kPoolThreads, static_cast<int>(hardware > 1 ? hardware : 1)) - 1;
        for (int i = 0; i < count; ++i) mWorkers.emplace_back([this, i] { work(i); });
        for (std::thread& t : mWorkers) t.detach();
    }

    void drawBands() {
        for (;;) {
            const int band = mNext.fetch_add(1);
            if (band >= mBands) return;
            (*mJob)(band);
        }
    }

    void work(int index) {
        uint64_t seen = 0;
        for (;;) {
            std::unique_lock<std::mutex> lock(mMutex);
            mWake.wait(lock, [&] { return mGeneration != seen && index < mHelpers; });
            seen = mGeneration;
            lock.unlock();
            drawBands();
            lock.lock();
            if (--mBusy == 0) mDone.notify_one();
        }
    }

    std::vector<std::thread> mWorkers;
    std::mutex mMutex;
    std::condition_variable mWake, mDone;
    const std::function<void(int)>* mJob = nullptr;
    int mBands = 0;
    std::atomic<int> mNext{0};
    int mHelpers = 0;
    int mBusy = 0;
    uint64_t mGeneration = 0;
};

}  // namespace

void Renderer::clear(Color4B color) {
    std::vector<uint8_t>& px = mTarget.pixels();
    // Blends onto an opaque pixel leave it opaque, so an opaque clear keeps
    // the whole target opaque until someone else writes to it.
    mOpaqueTarget = color.a == 255;
    mKept = false;
    if (px.empty()) return;
    fillWords(px.data(), static_cast<int>(px.size() / 4), color);
}

Renderer::~Renderer() = default;

void Renderer::drawImage(const Image& src, const Rect& srcRect, const Size& quadSize,
                         const AffineTransform& nodeToWorld, Color4B tint, bool flipX, bool flipY, BlendMode blendMode) {
    ++mDrawCalls;
    if (src.empty() || tint.a == 0) return;
    // A picture drawn small samples the smaller level of it that still
    // has a texel per pixel (ImageLevels); drawn at half size or more, the
    // picture itself.
    const LevelPick pick = pickLevel(src, srcRect, quadSize, nodeToWorld, mScale);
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
    const Surface surface{nullptr, mTarget.width(), mTarget.height()};
    const Map m = nodeToPixel(command.nodeToWorld, mScale, mTarget.height());
    if (!prepareSpans(surface, m, command.quadSize.width, command.quadSize.height,
                      command.clipped ? &command.clip : nullptr, PixelBox{0, 0, whole.x1, whole.y1}, &setup))
        return;
    command.box = Box{setup.box.x0, setup.box.y0, setup.box.x1, setup.box.y1};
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
    h = mixIn(h, uint64_t{c.r} | uint64_t{c.g} << 8 | uint64_t{c.b} << 16 | uint64_t{c.a} << 24 |
                     uint64_t{command.flipX} << 32 | uint64_t{command.flipY} << 33 |
                     uint64_t{command.blend == BlendMode::Additive} << 34 | uint64_t{command.clipped} << 35);
    if (command.clipped) {
        h = mixIn(h, uint64_t{bitsOf(command.clip.origin.x)} << 32 | bitsOf(command.clip.origin.y));
        h = mixIn(h, uint64_t{bitsOf(command.clip.size.width)} << 32 | bitsOf(command.clip.size.height));
    }
    command.key = h;
    mCommands.push_back(command);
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
    const int64_t dfx = toFixedStep((flipX ? -setup.inv.a : setup.inv.a) * kx);
    int64_t fx = 0;
    bool haveColumns = false;
    const uint8_t* lastRow = nullptr;
    const uint8_t* lastCopied = nullptr;
    axisAlignedSpans(target, setup, qw, qh, [&](uint8_t* d, int n, double u, double v, int skip) {
        if (!haveColumns) fx = toFixed(ox + (flipX ? qw - u : u) * kx) + dfx * skip;
        int ty = static_cast<int>(toFixed(oy + (flipY ? v : qh - v) * ky) >> 32);
        ty = ty < walk.y0 ? walk.y0 : (ty >= walk.y1 ? walk.y1 - 1 : ty);
        const uint8_t* row = walk.texels + static_cast<size_t>(ty) * stride;
        if (row == lastRow && lastCopied) {
            std::memcpy(d, lastCopied, static_cast<size_t>(n) * 4);
            lastCopied = d;
            return;
        }
        lastRow = row;
        const int first = static_cast<int>(fx >> 32);
        bool copied;
        if (dfx == (int64_t{1} << 32) && first >= walk.x0 && first + n <= walk.x1) {
            haveColumns = true;
            copied = compositeSpan(d, n, RunSource{row + static_cast<size_t>(first) * 4}, t, spanCase);
        } else {
            if (!haveColumns) {
                haveColumns = true;
                columns.resize(static_cast<size_t>(n));
                int64_t f = fx;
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
    t.tx = nodeToWorld.a * rect.origin.x + nodeToWorld.c * rect.origin.y + nodeToWorld.tx;
    t.ty = nodeToWorld.b * rect.origin.x + nodeToWorld.d * rect.origin.y + nodeToWorld.ty;
    fillQuad(rect.size, t, color);
}

void Renderer::setThreads(int threads) { mThreads = std::clamp(threads, 1, kMaxThreads); }

void Renderer::setRetained(bool on) {
    mRetained = on;
    mKept = false;
    mLastCommands.clear();
}

// Tiles of the target whose draws changed are drawn again; a tile is this
// many pixels square.
constexpr int kTile = 16;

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

void Renderer::repaint(const Box& window, uint8_t* pixels, std::vector<int32_t>& columns) {
    if (window.x0 >= window.x1 || window.y0 >= window.y1) return;
    const int w = mTarget.width();
    if (window.from == 0)
        for (int y = window.y0; y < window.y1; ++y)
            fillWords(pixels + (static_cast<size_t>(y) * w + window.x0) * 4, window.x1 - window.x0, mBackground);
    for (size_t k = window.from; k < mCommands.size(); ++k) {
        const Command& c = mCommands[k];
        if (c.box.x0 < window.x1 && c.box.x1 > window.x0 && c.box.y0 < window.y1 && c.box.y1 > window.y0)
            composite(c, window, pixels, columns);
    }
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
    if (!mClips.empty()) {
        log("Renderer::render: %zu clip rectangles were left pushed; dropped", mClips.size());
        mClips.clear();
    }
    const int w = mTarget.width(), h = mTarget.height();
    // Bands of kBandRows rows; without them one thread draws everything.
    const int threads = std::min(mThreads, BandPool::instance().threads());
    const int bands = (h + kBandRows - 1) / kBandRows;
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
    mOpaqueTarget = mBackground.a == 255;
    long redrawn = 0;
    for (const Box& b : mDamage) redrawn += static_cast<long>(b.x1 - b.x0) * (b.y1 - b.y0);
    mRedrawn = redrawn;
    // Untouched, the target keeps its generation: a layer that did not
    // change is the same picture to the renderer it is drawn onto.
    uint8_t* pixels = mDamage.empty() ? nullptr : mTarget.pixels().data();
    // Threads pay for themselves only on a large part of the picture.
    if (banded && redrawn >= 64 * 1024) {
        if (mBandColumns.size() < static_cast<size_t>(bands)) mBandColumns.resize(static_cast<size_t>(bands));
        BandPool::instance().run(bands, threads, [&](int band) {
            const int begin = band * kBandRows, end = std::min(h, begin + kBandRows);
            std::vector<int32_t>& columns = mBandColumns[static_cast<size_t>(band)];
            for (const Box& b : mDamage)
                if (b.y0 < end && b.y1 > begin)
                    repaint(Box{b.x0, std::max(b.y0, begin), b.x1, std::min(b.y1, end), b.from}, pixels, columns);
        });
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
