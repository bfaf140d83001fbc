// The renderer's pixel kernels: blends, texel sources and the span
// compositors, scalar and SSE2, which give the same bytes.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/RenderSpans.h"
#include "engine/Renderer.h"

namespace engine::detail {

// The blends read a pixel as one 32-bit word with red in the low byte.
static_assert(std::endian::native == std::endian::little, "the renderer assumes a little-endian machine");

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

// One texel row, the column stepping in fixed point from the span's first
// pixel (a turned span over the pixels whose texel row stays the same): the
// texels WalkSource gives there, for fewer steps per pixel.
struct RowStepSource {
    const uint8_t* row;
    int64_t fx, dfx;
    const uint8_t* at(int i) const { return row + ((fx + dfx * i) >> 32) * 4; }
#if defined(__SSE2__)
    __m128i four(int i) const {
        const int64_t f = fx + dfx * i;
        const uint32_t a = load32(row + (f >> 32) * 4);
        const uint32_t b = load32(row + ((f + dfx) >> 32) * 4);
        const uint32_t c = load32(row + ((f + 2 * dfx) >> 32) * 4);
        const uint32_t d = load32(row + ((f + 3 * dfx) >> 32) * 4);
        return _mm_setr_epi32(static_cast<int>(a), static_cast<int>(b), static_cast<int>(c), static_cast<int>(d));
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
        } else {
            // Four clear texels change nothing, whatever the tint or blend.
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphaMask), zero)) == 0xFFFF) continue;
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


// Draws a transformed (turned, skewed) quad's spans in the window of `setup`.
void drawTransformed(BlendMode mode, TintKind kind, bool opaqueTarget, const Surface& target, const SpanSetup& setup,
                     const NodeToTexel& map, const Tint& tint);

}  // namespace engine::detail
