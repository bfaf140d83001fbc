/*
 * Limits a node and its subtree to a rectangle by bracketing the ordinary Node::visit with a
 * pushClip and a popClip on the renderer.
 */
#include "engine/ClippingNode.h"

#include "engine/Renderer.h"

namespace engine {

ClippingRectNode* ClippingRectNode::create() { return make<ClippingRectNode>(); }

ClippingRectNode* ClippingRectNode::create(const Rect& clippingRegion) {
    auto* n = make<ClippingRectNode>();
    n->setContentSize(clippingRegion.size);
    n->setClippingRegion(clippingRegion);
    return n;
}

Rect ClippingRectNode::getClippingRegion() const {
    return mRegion ? *mRegion : Rect(0, 0, mContentSize.width, mContentSize.height);
}

void ClippingRectNode::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!mVisible) return;
    if (!mEnabled) {
        Node::visit(renderer, parentToWorld);
        return;
    }
    AffineTransform world = parentToWorld.concat(getNodeToParentTransform());
    renderer.pushClip(world.applyRect(getClippingRegion()));
    // Passes parentToWorld, as the unclipped path does: `world` already holds this node's own
    // transform and serves the clip rectangle alone.
    Node::visit(renderer, parentToWorld);
    renderer.popClip();
}

}  // namespace engine
