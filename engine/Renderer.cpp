#include "engine/Renderer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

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
// each side (the exact test is made per pixel).
void narrow(double p0, double dp, double lo, double hi, int count, int* kBegin, int* kEnd) {
    if (std::fabs(dp) < 1e-12) {
        if (p0 < lo || p0 >= hi) *kBegin = *kEnd = 0;
        return;
    }
    double k1 = (lo - p0) / dp;
    double k2 = (hi - p0) / dp;
    if (k1 > k2) std::swap(k1, k2);
    int b = static_cast<int>(std::floor(std::max(-1.0, k1))) - 1;
    int e = static_cast<int>(std::ceil(std::min(static_cast<double>(count) + 1.0, k2))) + 1;
    *kBegin = std::max(*kBegin, b);
    *kEnd = std::min(*kEnd, e);
}

}  // namespace

Renderer::Renderer(int width, int height, float scale)
    : mTarget(width, height, Color4B(0, 0, 0, 255)), mScale(scale > 0.f ? scale : 1.f) {}

void Renderer::clear(Color4B color) {
    std::vector<uint8_t>& px = mTarget.pixels();
    if (px.empty()) return;
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = color.r;
        px[i + 1] = color.g;
        px[i + 2] = color.b;
        px[i + 3] = color.a;
    }
}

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
    const int count = box.x1 - box.x0;
    for (int y = box.y0; y < box.y1; ++y) {
        const double cy = y + 0.5;
        const double cx = box.x0 + 0.5;
        const double u0 = inv.a * cx + inv.c * cy + inv.tx;
        const double v0 = inv.b * cx + inv.d * cy + inv.ty;
        auto inside = [&](int k) {
            const double u = u0 + k * du, v = v0 + k * dv;
            return u >= 0.0 && u < w && v >= 0.0 && v < h;
        };
        int kb = 0, ke = count;
        narrow(u0, du, 0.0, w, count, &kb, &ke);
        narrow(v0, dv, 0.0, h, count, &kb, &ke);
        if (kb < 0) kb = 0;
        if (ke > count) ke = count;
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
inline int64_t toFixedStep(double v) {
    return static_cast<int64_t>(std::llround(std::clamp(v, -16384.0, 16384.0) * kFixOne));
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

template <BlendMode Mode, TintKind Kind>
void texturedSpan(uint8_t* __restrict d, int n, int64_t fx, int64_t fy, int64_t dfx, int64_t dfy,
                  const TexelWalk& walk, const Tint& tintIn) {
    // Locals, so that stores through `d` do not force reloads.
    const Tint tint = tintIn;
    const uint8_t* __restrict texels = walk.texels;
    const size_t stride = static_cast<size_t>(walk.stride) * 4;
    const int x0 = walk.x0, x1 = walk.x1 - 1, y0 = walk.y0, y1 = walk.y1 - 1;
    auto clampX = [=](int64_t f) {
        int v = static_cast<int>(f >> 32);
        return v < x0 ? x0 : (v > x1 ? x1 : v);
    };
    auto clampY = [=](int64_t f) {
        int v = static_cast<int>(f >> 32);
        return v < y0 ? y0 : (v > y1 ? y1 : v);
    };
    if (dfy == 0) {
        // Axis-aligned: one texel row for the whole span.
        const uint8_t* __restrict row = texels + static_cast<size_t>(clampY(fy)) * stride;
        const int first = static_cast<int>(fx >> 32);
        if (dfx == (int64_t{1} << 32) && first >= x0 && first + n - 1 <= x1) {
            // Unscaled: consecutive texels.
            const uint8_t* __restrict s = row + static_cast<size_t>(first) * 4;
            for (int i = 0; i < n; ++i, d += 4, s += 4) put<Mode, Kind>(d, s, tint);
            return;
        }
        for (int i = 0; i < n; ++i, d += 4, fx += dfx)
            put<Mode, Kind>(d, row + static_cast<size_t>(clampX(fx)) * 4, tint);
        return;
    }
    for (int i = 0; i < n; ++i, d += 4, fx += dfx, fy += dfy)
        put<Mode, Kind>(d, texels + static_cast<size_t>(clampY(fy)) * stride + static_cast<size_t>(clampX(fx)) * 4,
                        tint);
}

template <BlendMode Mode>
void dispatchSpan(TintKind kind, uint8_t* d, int n, int64_t fx, int64_t fy, int64_t dfx, int64_t dfy,
                  const TexelWalk& walk, const Tint& tint) {
    switch (kind) {
        case TintKind::None: texturedSpan<Mode, TintKind::None>(d, n, fx, fy, dfx, dfy, walk, tint); break;
        case TintKind::Multiply: texturedSpan<Mode, TintKind::Multiply>(d, n, fx, fy, dfx, dfy, walk, tint); break;
        case TintKind::Table: texturedSpan<Mode, TintKind::Table>(d, n, fx, fy, dfx, dfy, walk, tint); break;
    }
}

template <BlendMode Mode>
void colourSpan(uint8_t* d, int n, Color4B c) {
    if (Mode == BlendMode::Normal && c.a == 255) {
        for (int i = 0; i < n; ++i, d += 4) {
            d[0] = c.r;
            d[1] = c.g;
            d[2] = c.b;
            d[3] = 255;
        }
        return;
    }
    for (int i = 0; i < n; ++i, d += 4) blend(Mode, d, c.r, c.g, c.b, c.a);
}

}  // namespace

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

    forEachSpan(mTarget, m, qw, qh, mClips, [&](uint8_t* d, int n, double u, double v, double du, double dv) {
        double su = flipX ? qw - u : u, dsu = flipX ? -du : du;
        double sv = flipY ? v : qh - v, dsv = flipY ? dv : -dv;
        const int64_t fx = toFixed(ox + su * kx), fy = toFixed(oy + sv * ky);
        const int64_t dfx = toFixedStep(dsu * kx), dfy = toFixedStep(dsv * ky);
        if (blendMode == BlendMode::Additive)
            dispatchSpan<BlendMode::Additive>(kind, d, n, fx, fy, dfx, dfy, walk, t);
        else
            dispatchSpan<BlendMode::Normal>(kind, d, n, fx, fy, dfx, dfy, walk, t);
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
