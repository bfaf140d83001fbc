#include "engine/Renderer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/Log.h"
#include "engine/Node.h"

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

namespace {

struct PixelBox {
    int x0, y0, x1, y1;  // half-open
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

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

// The pixel box covered by a node-space quad, within the target and the clip.
PixelBox boxFor(const Map& m, double w, double h, int targetW, int targetH, const std::vector<Rect>& clips) {
    double xs[4] = {m.tx, m.a * w + m.tx, m.c * h + m.tx, m.a * w + m.c * h + m.tx};
    double ys[4] = {m.ty, m.b * w + m.ty, m.d * h + m.ty, m.b * w + m.d * h + m.ty};
    double minX = *std::min_element(xs, xs + 4), maxX = *std::max_element(xs, xs + 4);
    double minY = *std::min_element(ys, ys + 4), maxY = *std::max_element(ys, ys + 4);
    // Pixel i is a candidate when its centre i + 0.5 lies in [min, max].
    double cx0 = 0, cy0 = 0, cx1 = targetW, cy1 = targetH;
    if (!clips.empty()) {
        const Rect& c = clips.back();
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
    by0 = std::max(by0, 0.0);
    bx1 = std::min(bx1, static_cast<double>(targetW));
    by1 = std::min(by1, static_cast<double>(targetH));
    if (!(bx0 < bx1) || !(by0 < by1)) return PixelBox{0, 0, 0, 0};
    return PixelBox{static_cast<int>(bx0), static_cast<int>(by0), static_cast<int>(bx1), static_cast<int>(by1)};
}

// Calls fn(dst, count, u, v, du, dv) for each row span of target pixels
// whose centres map inside the node-space quad [0, w) x [0, h): `dst` is the
// first pixel of the span, (u, v) the node point of its centre, and (du, dv)
// the step from one pixel to the next. Along a row the inside test is the
// intersection of four half-planes, so the pixels inside form one run: the
// run is estimated analytically and its ends settled with the exact test.
template <class Fn>
void forEachSpan(Image& target, const Map& m, double w, double h, const std::vector<Rect>& clips, Fn&& fn) {
    if (!(w > 0.0) || !(h > 0.0) || !std::isfinite(w) || !std::isfinite(h) || target.empty()) return;
    Map inv;
    if (!invert(m, &inv)) return;
    PixelBox box = boxFor(m, w, h, target.width(), target.height(), clips);
    if (box.empty()) return;
    uint8_t* base = target.pixels().data();
    const int tw = target.width();
    const double du = inv.a, dv = inv.b;
    const double inverseDu = 1.0 / du, inverseDv = 1.0 / dv;
    const int count = box.x1 - box.x0;
    if (inv.b == 0.0 && inv.c == 0.0) {
        // Axis-aligned: u depends on the column only and v on the row only,
        // so every row inside the quad has the same run.
        const double u0 = inv.a * (box.x0 + 0.5) + inv.tx;
        auto insideU = [&](int k) {
            const double u = u0 + k * du;
            return u >= 0.0 && u < w;
        };
        int kb = 0, ke = count;
        narrow(u0, du, inverseDu, 0.0, w, count, &kb, &ke);
        if (kb < 0) kb = 0;
        if (ke > count) ke = count;
        while (kb < ke && !insideU(kb)) ++kb;
        while (ke > kb && !insideU(ke - 1)) --ke;
        if (kb >= ke) return;
        for (int y = box.y0; y < box.y1; ++y) {
            const double v = inv.d * (y + 0.5) + inv.ty;
            if (!(v >= 0.0 && v < h)) continue;
            fn(base + (static_cast<size_t>(y) * tw + box.x0 + kb) * 4, ke - kb, u0 + kb * du, v, du, 0.0);
        }
        return;
    }
    // Transformed: per row, the run is estimated from where u and v cross
    // the quad's edges (off by far less than a pixel), widened by a pixel on
    // each side and settled with the exact test at both ends.
    const bool uSteps = std::fabs(du) >= 1e-12, vSteps = std::fabs(dv) >= 1e-12;
    const double cx = box.x0 + 0.5;
    for (int y = box.y0; y < box.y1; ++y) {
        const double cy = y + 0.5;
        const double u0 = inv.a * cx + inv.c * cy + inv.tx;
        const double v0 = inv.b * cx + inv.d * cy + inv.ty;
        auto inside = [&](int k) {
            const double u = u0 + k * du, v = v0 + k * dv;
            return u >= 0.0 && u < w && v >= 0.0 && v < h;
        };
        double lo = 0.0, hi = count;
        auto cross = [&](double p0, double inverse, double limit) {
            double k1 = -p0 * inverse, k2 = (limit - p0) * inverse;
            if (k1 > k2) std::swap(k1, k2);
            lo = std::max(lo, k1);
            hi = std::min(hi, k2);
        };
        if (uSteps)
            cross(u0, inverseDu, w);
        else if (!(u0 >= 0.0 && u0 < w))
            continue;
        if (vSteps)
            cross(v0, inverseDv, h);
        else if (!(v0 >= 0.0 && v0 < h))
            continue;
        if (!(lo <= hi + 1.0)) continue;
        int kb = static_cast<int>(std::max(0.0, lo - 1.0));
        int ke = std::min(count, static_cast<int>(hi) + 2);
        while (kb < ke && !inside(kb)) ++kb;
        while (ke > kb && !inside(ke - 1)) --ke;
        if (kb >= ke) continue;
        fn(base + (static_cast<size_t>(y) * tw + box.x0 + kb) * 4, ke - kb, u0 + kb * du, v0 + kb * dv, du, dv);
    }
}

constexpr double kFixOne = 4294967296.0;  // texel coordinates in 32.32 fixed point

// A texel coordinate in fixed point. Coordinates of pixels inside the quad
// lie within the picture (at most 16384); the bounds only keep the integer
// arithmetic defined for quads so small that one pixel step crosses more
// than a whole picture (only one pixel of such a quad can be inside).
inline int64_t toFixed(double v) { return static_cast<int64_t>(std::floor(std::clamp(v, -65536.0, 65536.0) * kFixOne)); }
// Rounded half away from zero (as llround, which is slower); exact, as
// adding 0.5 is exact below 2^52.
inline int64_t toFixedStep(double v) {
    const double f = std::clamp(v, -16384.0, 16384.0) * kFixOne;
    return static_cast<int64_t>(f >= 0.0 ? std::floor(f + 0.5) : std::ceil(f - 0.5));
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

// The texel of each pixel at a byte offset from a table, into one texel
// row or the whole picture.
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

// Any affine walk: both texel coordinates step in fixed point. The byte
// offset of each pixel's texel goes into a table first, so that the
// compositing loop gathers like ColumnSource.
__attribute__((optimize("no-tree-vectorize"))) void walkOffsets(int n, int64_t fx, int64_t fy, int64_t dfx, int64_t dfy, const TexelWalk& walk, size_t stride,
                 std::vector<int32_t>* out) {
    out->resize(static_cast<size_t>(n));
    int32_t* o = out->data();
    const int x0 = walk.x0, x1 = walk.x1 - 1, y0 = walk.y0, y1 = walk.y1 - 1;
    const int64_t lastX = (fx + dfx * (n - 1)) >> 32, lastY = (fy + dfy * (n - 1)) >> 32;
    const int32_t rowBytes = static_cast<int32_t>(stride);
    if ((fx >> 32) >= x0 && (fx >> 32) <= x1 && lastX >= x0 && lastX <= x1 && (fy >> 32) >= y0 && (fy >> 32) <= y1 &&
        lastY >= y0 && lastY <= y1) {
        // Both ends inside the texel range, so every pixel between is.
#pragma GCC unroll 4
        for (int i = 0; i < n; ++i, fx += dfx, fy += dfy)
            o[i] = static_cast<int32_t>(fy >> 32) * rowBytes + static_cast<int32_t>(fx >> 32) * 4;
        return;
    }
    for (int i = 0; i < n; ++i, fx += dfx, fy += dfy) {
        int x = static_cast<int>(fx >> 32), y = static_cast<int>(fy >> 32);
        x = x < x0 ? x0 : (x > x1 ? x1 : x);
        y = y < y0 ? y0 : (y > y1 ? y1 : y);
        o[i] = y * rowBytes + x * 4;
    }
}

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
// Kept out of line: inlined into the row loop it runs slower.
template <BlendMode Mode, bool Tinted, bool OpaqueTarget, class Source>
__attribute__((noinline)) bool compositeSpan(uint8_t* __restrict d, int n, const Source& src, const Tint& tint,
                                             TintKind kind) {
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

template <BlendMode Mode, bool Tinted, class Source>
inline bool compositeSpan(uint8_t* d, int n, const Source& src, const Tint& tint, const SpanCase& c) {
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

}  // namespace

void Renderer::clear(Color4B color) {
    std::vector<uint8_t>& px = mTarget.pixels();
    // Blends onto an opaque pixel leave it opaque, so an opaque clear keeps
    // the whole target opaque until someone else writes to it.
    mOpaqueTarget = color.a == 255;
    if (px.empty()) return;
    fillWords(px.data(), static_cast<int>(px.size() / 4), color);
}

void Renderer::drawImage(const Image& src, const Rect& srcRect, const Size& quadSize,
                         const AffineTransform& nodeToWorld, Color4B tint, bool flipX, bool flipY, BlendMode blendMode) {
    ++mDrawCalls;
    if (src.empty() || tint.a == 0) return;
    const double qw = quadSize.width, qh = quadSize.height;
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
        // entries.
        const double area = std::fabs(m.a * m.d - m.b * m.c) * qw * qh;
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

    const size_t stride = static_cast<size_t>(iw) * 4;
    const SpanCase spanCase{blendMode, kind, mOpaqueTarget};
    // Axis-aligned quads: every row starts at the same texel column and
    // steps alike, so the column table is made once per call; and a row that
    // shows the same texel row as the one above, which took its texels as
    // they are, is a copy of that row.
    int64_t spanFx = 0, spanDfx = 0;
    int spanCount = -1;
    bool haveColumns = false;
    const uint8_t* lastRow = nullptr;
    const uint8_t* lastCopied = nullptr;
    // The steps are the same for every row, and so is the first texel
    // column of the rows of an axis-aligned quad.
    double lastU = std::nan(""), lastDu = std::nan(""), lastDv = std::nan("");
    int64_t fx = 0, dfx = 0, dfy = 0;
    forEachSpan(mTarget, m, qw, qh, mClips, [&](uint8_t* d, int n, double u, double v, double du, double dv) {
        if (!(du == lastDu && dv == lastDv)) {
            dfx = toFixedStep((flipX ? -du : du) * kx);
            dfy = toFixedStep((flipY ? dv : -dv) * ky);
            lastDu = du, lastDv = dv, lastU = std::nan("");
        }
        if (!(u == lastU)) {
            fx = toFixed(ox + (flipX ? qw - u : u) * kx);
            lastU = u;
        }
        const int64_t fy = toFixed(oy + (flipY ? v : qh - v) * ky);
        if (dfy != 0) {
            walkOffsets(n, fx, fy, dfx, dfy, walk, stride, &mOffsets);
            compositeSpan(d, n, ColumnSource{walk.texels, mOffsets.data()}, t, spanCase);
            return;
        }
        int ty = static_cast<int>(fy >> 32);
        ty = ty < walk.y0 ? walk.y0 : (ty >= walk.y1 ? walk.y1 - 1 : ty);
        const uint8_t* row = walk.texels + static_cast<size_t>(ty) * stride;
        const bool sameColumns = spanCount == n && spanFx == fx && spanDfx == dfx;
        if (sameColumns && row == lastRow && lastCopied) {
            std::memcpy(d, lastCopied, static_cast<size_t>(n) * 4);
            lastCopied = d;
            return;
        }
        if (!sameColumns) haveColumns = false;
        spanFx = fx, spanDfx = dfx, spanCount = n;
        lastRow = row;
        const int first = static_cast<int>(fx >> 32);
        bool copied;
        if (dfx == (int64_t{1} << 32) && first >= walk.x0 && first + n <= walk.x1) {
            copied = compositeSpan(d, n, RunSource{row + static_cast<size_t>(first) * 4}, t, spanCase);
        } else {
            if (!haveColumns) {
                haveColumns = true;
                mColumns.resize(static_cast<size_t>(n));
                int64_t f = fx;
                for (int i = 0; i < n; ++i, f += dfx) {
                    int x = static_cast<int>(f >> 32);
                    x = x < walk.x0 ? walk.x0 : (x >= walk.x1 ? walk.x1 - 1 : x);
                    mColumns[static_cast<size_t>(i)] = x * 4;
                }
            }
            copied = compositeSpan(d, n, ColumnSource{row, mColumns.data()}, t, spanCase);
        }
        lastCopied = copied ? d : nullptr;
    });
}

void Renderer::fillQuad(const Size& quadSize, const AffineTransform& nodeToWorld, Color4B color, BlendMode blendMode) {
    ++mDrawCalls;
    if (color.a == 0) return;
    const Map m = nodeToPixel(nodeToWorld, mScale, mTarget.height());
    forEachSpan(mTarget, m, quadSize.width, quadSize.height, mClips,
                [&](uint8_t* d, int n, double, double, double, double) {
                    if (blendMode == BlendMode::Additive)
                        colourSpan<BlendMode::Additive>(d, n, color);
                    else
                        colourSpan<BlendMode::Normal>(d, n, color);
                });
}

void Renderer::fillRect(const Rect& rect, const AffineTransform& nodeToWorld, Color4B color) {
    AffineTransform t = nodeToWorld;
    t.tx = nodeToWorld.a * rect.origin.x + nodeToWorld.c * rect.origin.y + nodeToWorld.tx;
    t.ty = nodeToWorld.b * rect.origin.x + nodeToWorld.d * rect.origin.y + nodeToWorld.ty;
    fillQuad(rect.size, t, color);
}

void Renderer::render(Node* root) {
    clear(Color4B(0, 0, 0, 255));
    mDrawCalls = 0;
    if (!mClips.empty()) {
        log("Renderer::render: %zu clip rectangles were left pushed; dropped", mClips.size());
        mClips.clear();
    }
    if (root) root->visit(*this, AffineTransform::identity());
    if (!mClips.empty()) {
        log("Renderer::render: the scene left %zu clip rectangles pushed", mClips.size());
        mClips.clear();
    }
}

}  // namespace engine
