// The rasteriser's geometry: which target pixels a node-space quad covers,
// row by row (shared by the renderer's drawing and its damage tracking).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/Types.h"

namespace engine::detail {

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

// Node space to target pixels, in double precision.
struct Map {
    double a, b, c, d, tx, ty;
};

inline Map nodeToPixel(const AffineTransform& t, float scale, int height) {
    // px = s * x ; py = H - s * y
    const double s = scale;
    return Map{s * t.a, -s * t.b, s * t.c, -s * t.d, s * t.tx, height - s * t.ty};
}

inline bool invert(const Map& m, Map* out) {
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
inline void narrow(double p0, double dp, double inverse, double lo, double hi, int count, int* kBegin, int* kEnd) {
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

// The pixel box covered by a node-space quad, within the target, the clip
// (in target pixels; none when null) and the rows [rows.begin, rows.end).
inline PixelBox boxFor(const Map& m, double w, double h, int targetW, int targetH, const Rect* clip, RowRange rows) {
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

inline bool prepareSpans(const Surface& target, const Map& m, double w, double h, const Rect* clip,
                         const PixelBox& window, SpanSetup* out) {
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

}  // namespace engine::detail
