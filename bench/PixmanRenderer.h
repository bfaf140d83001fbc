// The software renderer with pixman compositing its pictures, for the
// benchmark that compares pixman with the renderer's own compositing.
//
// pixman works on premultiplied colour: each picture gets a premultiplied
// copy the first time it is drawn (kept by pixel buffer, so pictures must
// not change while the renderer lives). Pictures go through pixman's
// nearest-neighbour transformed composite (OVER for Normal blending, ADD for
// Additive), the opacity of the tint as a solid mask. Draws pixman has no
// operation for (a colour tint) and draws onto a target that is not opaque
// (the target is straight alpha, pixman's is premultiplied; they agree only
// on opaque pixels) fall back to the renderer's own path.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/Renderer.h"

typedef union pixman_image pixman_image_t;

namespace benchsupport {

class PixmanRenderer : public engine::Renderer {
public:
    PixmanRenderer(int width, int height);
    ~PixmanRenderer() override;

    void drawImage(const engine::Image& src, const engine::Rect& srcRect, const engine::Size& quadSize,
                   const engine::AffineTransform& nodeToWorld, engine::Color4B tint, bool flipX, bool flipY,
                   engine::BlendMode blend) override;

    // Draws of the last renders that went to the renderer's own path.
    long fallbacks() const { return mFallbacks; }

private:
    struct Premultiplied {
        int width = 0;
        int height = 0;
        std::vector<uint32_t> pixels;
    };
    const Premultiplied& premultiplied(const engine::Image& src);

    pixman_image_t* mTarget = nullptr;
    const uint8_t* mTargetPixels = nullptr;
    std::unordered_map<const uint8_t*, Premultiplied> mCopies;
    long mFallbacks = 0;
};

}  // namespace benchsupport
