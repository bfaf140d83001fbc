// The picture a node drawn as a layer when turned keeps (see
// Node::setDrawnAsLayerWhenTurned): a renderer of its own, transparent where
// nothing is drawn, as large as the target it is drawn onto plus a margin
// wide enough for what the turn brings into view. Its pixels are those of
// the target before the turn, shifted by the margin; it keeps its last frame
// as every renderer does, so a subtree that did not change costs its visit.
#pragma once

#include <functional>
#include <memory>

#include "engine/Renderer.h"
#include "engine/Types.h"

namespace engine {

class RenderLayer {
public:
    // `visit` draws the subtree onto the layer given, with the transform
    // that takes the world of `target` before the turn into the layer's; the
    // layer is then drawn onto `target` through `turn`, a transform of the
    // target's world.
    using Visit = std::function<void(Renderer& layer, const AffineTransform& toLayer)>;
    void draw(Renderer& target, const AffineTransform& turn, const Visit& visit);

private:
    std::unique_ptr<Renderer> mRenderer;
    int mMargin = 0;  // in pixels, on every side
};

}  // namespace engine
