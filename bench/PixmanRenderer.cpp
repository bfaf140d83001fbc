/*
 * Composites untinted pictures onto an opaque target with pixman and hands the other draws to the
 * base renderer. A draw goes from the tint and target check through a node-to-pixel matrix and its
 * inverse to a clipped pixel box, which one composite call fills. The wrapper around the target's
 * pixels and the premultiplied copies outlive the draw, and both are found by buffer address.
 */
#include "bench/PixmanRenderer.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace benchsupport {

// One thread: pixman draws as the scene is visited, every picture (the
// board's too) on its own, the whole frame every time.
PixmanRenderer::PixmanRenderer(int width, int height) : engine::Renderer(width, height) {
    setThreads(1);
    setRetained(false);
    setTurnedLayers(false);
}

// The pixman image only wraps the target's pixels, so this frees the wrapper and not the pixels.
PixmanRenderer::~PixmanRenderer() {
    if (mTarget) pixman_image_unref(mTarget);
}

const PixmanRenderer::Premultiplied& PixmanRenderer::premultiplied(const engine::Image& src) {
    // An entry is reused only when address and size both match, otherwise it is filled again in
    // place. The returned reference survives later insertions, because unordered_map does not move
    // its elements.
    auto [it, added] = mCopies.try_emplace(src.pixels().data());
    Premultiplied& p = it->second;
    if (!added && p.width == src.width() && p.height == src.height()) return p;
    p.width = src.width();
    p.height = src.height();
    p.pixels.resize(static_cast<size_t>(p.width) * p.height);
    const uint8_t* s = src.pixels().data();
    for (size_t i = 0; i < p.pixels.size(); ++i, s += 4) {
        const uint32_t a = s[3];
        // Adding 127 rounds to nearest: c = 200 with a = 128 gives 25727 / 255 = 100, and a = 255
        // leaves c unchanged.
        auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
        p.pixels[i] = mul(s[0]) | mul(s[1]) << 8 | mul(s[2]) << 16 | a << 24;
    }
    return p;
}

void PixmanRenderer::drawImage(const engine::Image& src, const engine::Rect& srcRect, const engine::Size& quadSize,
                               const engine::AffineTransform& nodeToWorld, engine::Color4B tint, bool flipX,
                               bool flipY, engine::BlendMode blend) {
    engine::Image& target = drawingTarget();
    const bool colourTint = tint.r != 255 || tint.g != 255 || tint.b != 255;
    if (colourTint || !isTargetOpaque() || src.empty() || target.empty()) {
        ++mFallbacks;
        engine::Renderer::drawImage(src, srcRect, quadSize, nodeToWorld, tint, flipX, flipY, blend);
        return;
    }
    countDrawCall();
    const double qw = quadSize.width, qh = quadSize.height;
    if (tint.a == 0 || !(qw > 0.0) || !(qh > 0.0) || !(srcRect.size.width > 0.f) || !(srcRect.size.height > 0.f))
        return;
    if (!mTarget || mTargetPixels != target.pixels().data()) {
        if (mTarget) pixman_image_unref(mTarget);
        mTargetPixels = target.pixels().data();
        mTarget = pixman_image_create_bits(PIXMAN_a8b8g8r8, target.width(), target.height(),
                                           reinterpret_cast<uint32_t*>(target.pixels().data()), target.width() * 4);
    }

    // Node space to target pixels (y down), and its inverse.
    const double s = scale();
    const double H = target.height();
    // World y points up and target y down, so b and d change sign and ty is taken from the height:
    // with scale 1 and H = 720, a world ty of 100 becomes 620.
    const double a = s * nodeToWorld.a, b = -s * nodeToWorld.b, c = s * nodeToWorld.c, d = -s * nodeToWorld.d;
    const double tx = s * nodeToWorld.tx, ty = H - s * nodeToWorld.ty;
    const double det = a * d - b * c;
    // A node scaled to nothing has no inverse; the second test also stops NaN.
    if (!(det != 0.0) || !std::isfinite(det)) return;
    const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    const double itx = (c * ty - d * tx) / det, ity = (b * tx - a * ty) / det;

    // Pixel to texel of the source rectangle's sub-picture.
    const int x0 = std::clamp(static_cast<int>(std::floor(srcRect.getMinX())), 0, src.width() - 1);
    const int y0 = std::clamp(static_cast<int>(std::floor(srcRect.getMinY())), 0, src.height() - 1);
    const int x1 = std::clamp(static_cast<int>(std::ceil(srcRect.getMaxX())), x0 + 1, src.width());
    const int y1 = std::clamp(static_cast<int>(std::ceil(srcRect.getMaxY())), y0 + 1, src.height());
    // Node y runs up while texel rows run down, hence the negative ky without flipY. For a quad
    // 100 high showing 50 rows, ky is 0.5: node y 100 falls on the first row and node y 0 on the
    // end of the last.
    const double kx = srcRect.size.width / qw, ky = srcRect.size.height / qh;
    const double ax = flipX ? -kx : kx, bx = srcRect.getMinX() + (flipX ? qw * kx : 0.0) - x0;
    const double ay = flipY ? ky : -ky, by = srcRect.getMinY() + (flipY ? 0.0 : qh * ky) - y0;
    pixman_transform_t t;
    pixman_transform_init_identity(&t);
    // pixman wants the map from target pixel to source texel, so the inverse matrix is chained
    // with the texel mapping.
    t.matrix[0][0] = pixman_double_to_fixed(ax * ia);
    t.matrix[0][1] = pixman_double_to_fixed(ax * ic);
    t.matrix[0][2] = pixman_double_to_fixed(ax * itx + bx);
    t.matrix[1][0] = pixman_double_to_fixed(ay * ib);
    t.matrix[1][1] = pixman_double_to_fixed(ay * id);
    t.matrix[1][2] = pixman_double_to_fixed(ay * ity + by);

    // The quad's pixel box within the target and the clip.
    const double xs[4] = {tx, a * qw + tx, c * qh + tx, a * qw + c * qh + tx};
    const double ys[4] = {ty, b * qw + ty, d * qh + ty, b * qw + d * qh + ty};
    double bx0 = std::floor(*std::min_element(xs, xs + 4)), bx1 = std::ceil(*std::max_element(xs, xs + 4));
    double by0 = std::floor(*std::min_element(ys, ys + 4)), by1 = std::ceil(*std::max_element(ys, ys + 4));
    bx0 = std::max(bx0, 0.0), by0 = std::max(by0, 0.0);
    bx1 = std::min(bx1, static_cast<double>(target.width())), by1 = std::min(by1, H);
    if (const engine::Rect* clip = clipInPixels()) {
        // A pixel counts as inside when its centre is: a left edge of 10.5 keeps pixel 10, a right
        // edge of 10.5 drops it, so clips that touch share no pixel.
        bx0 = std::max(bx0, std::ceil(clip->getMinX() - 0.5));
        by0 = std::max(by0, std::ceil(clip->getMinY() - 0.5));
        bx1 = std::min(bx1, std::ceil(clip->getMaxX() - 0.5));
        by1 = std::min(by1, std::ceil(clip->getMaxY() - 0.5));
    }
    if (!(bx0 < bx1) || !(by0 < by1)) return;

    const Premultiplied& p = premultiplied(src);
    pixman_image_t* picture =
        pixman_image_create_bits(PIXMAN_a8b8g8r8, x1 - x0, y1 - y0,
                                 const_cast<uint32_t*>(p.pixels.data()) + static_cast<size_t>(y0) * p.width + x0,
                                 p.width * 4);
    pixman_image_set_transform(picture, &t);
    pixman_image_set_filter(picture, PIXMAN_FILTER_NEAREST, nullptr, 0);
    // Samples outside the sub-picture are transparent, so the corners of a turned quad's box leave
    // the target as it was.
    pixman_image_set_repeat(picture, PIXMAN_REPEAT_NONE);
    pixman_image_t* mask = nullptr;
    if (tint.a != 255) {
        // Multiplying by 257 stretches 8 bits to 16 exactly: 255 becomes 65535.
        const pixman_color_t opacity{0, 0, 0, static_cast<uint16_t>(tint.a * 257)};
        mask = pixman_image_create_solid_fill(&opacity);
    }
    const int dx = static_cast<int>(bx0), dy = static_cast<int>(by0);
    // The source origin equals the target origin because the transform expects target pixel
    // coordinates.
    pixman_image_composite32(blend == engine::BlendMode::Additive ? PIXMAN_OP_ADD : PIXMAN_OP_OVER, picture, mask,
                             mTarget, dx, dy, 0, 0, dx, dy, static_cast<int>(bx1) - dx, static_cast<int>(by1) - dy);
    if (mask) pixman_image_unref(mask);
    pixman_image_unref(picture);
}

}  // namespace benchsupport
