#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "engine/RenderKernels.h"

namespace engine::detail {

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
    // Turned a little at any scale (the pictures of a shaking board), the
    // texel row changes only every so many pixels.
    const bool alongRows = std::abs(dfy) <= kFixedOne / 8;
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
        } else if (clamped.inside(n) && alongRows) {
            // Runs over which the texel row stays the same, each stepping
            // only its column.
            for (int i = 0; i < n;) {
                const int64_t gy = clamped.fy + dfy * i;
                const int run = static_cast<int>(std::min<int64_t>(stepsWithin(gy, dfy), n - i));
                const RowStepSource source{walk.texels + (gy >> 32) * rowBytes, clamped.fx + dfx * i, dfx};
                compositeSpan<Mode, Tinted, OpaqueTarget>(d + static_cast<size_t>(i) * 4, run, source, tint, kind);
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

}  // namespace engine::detail
