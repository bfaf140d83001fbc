// Scissor clipping: a node whose children (and itself) are drawn only inside
// a rectangle.
//
// The clip rectangle is the node's clipping region (by default its content
// rectangle (0, 0, w, h)) taken to world space; under rotation or skew the
// axis-aligned bounds of the transformed rectangle are used, as a scissor
// test would. Nested clipping nodes clip to the intersection.
#pragma once

#include <optional>

#include "engine/Node.h"

namespace engine {

class ClippingRectNode : public Node {
public:
    static ClippingRectNode* create();
    static ClippingRectNode* create(const Rect& clippingRegion);

    // In node space. Unset: the content rectangle.
    void setClippingRegion(const Rect& region) { mRegion = region; }
    Rect getClippingRegion() const;
    void setClippingEnabled(bool on) { mEnabled = on; }
    bool isClippingEnabled() const { return mEnabled; }

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

private:
    std::optional<Rect> mRegion;
    bool mEnabled = true;
};

}  // namespace engine
