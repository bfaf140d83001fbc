/*
 * Works out where a node's edges and centre lie from its position, anchor point and scaled content
 * size, and moves a node onto a chosen point of a sibling. The centres are built on the left and
 * bottom edges, and the two ToParent queries add the parent's edge to the node's own. Each edge or
 * centre query answers 0 for a null node.
 */
#include "framework/VortLayouter.h"

#include "engine/Log.h"
#include "framework/VUU.h"

using engine::Node;
using engine::Vec2;

namespace {
float scaledWidth(const Node* n) { return n->getContentSize().width * n->getScaleX(); }
float scaledHeight(const Node* n) { return n->getContentSize().height * n->getScaleY(); }
}  // namespace

void VortLayouter::LayoutSibling(const VortLayoutSibling& layout, Node* sibling, Node* node) {
    if (!sibling || !node) {
        ENGINE_ASSERT(false, "VortLayouter::LayoutSibling: sibling and node must exist");
        return;
    }
    if (sibling->getParent() != node->getParent())
        ENGINE_ASSERT(false, "VortLayouter::LayoutSibling target and sibling dont have same parents!");
    const engine::Rect b = sibling->getBoundingBox();
    // A reference of (1, 0.5) on a box at (10, 20) sized 40 x 60 gives (50, 50), the middle of its
    // right side.
    const Vec2 point(b.getMinX() + b.size.width * layout.reference.x, b.getMinY() + b.size.height * layout.reference.y);
    VUU::calculatePositionImpl(node, point, layout.ownAnchor, false);
}

float VortLayouter::getPosOfLeftEdge(const Node* n) {
    // The position is where the anchor sits: x 100, width 50, scale 2 and anchor 0.25 put the edge
    // at 100 - 100 * 0.25 = 75.
    return n ? n->getPositionX() - scaledWidth(n) * n->getAnchorPoint().x : 0.f;
}

float VortLayouter::getPosOfRightEdge(const Node* n) {
    return n ? n->getPositionX() + scaledWidth(n) * (1.f - n->getAnchorPoint().x) : 0.f;
}

float VortLayouter::getPosOfBottomEdge(const Node* n) {
    return n ? n->getPositionY() - scaledHeight(n) * n->getAnchorPoint().y : 0.f;
}

float VortLayouter::getPosOfTopEdge(const Node* n) {
    return n ? n->getPositionY() + scaledHeight(n) * (1.f - n->getAnchorPoint().y) : 0.f;
}

float VortLayouter::getCenterX(const Node* n) { return n ? getPosOfLeftEdge(n) + scaledWidth(n) / 2.f : 0.f; }

float VortLayouter::getCenterY(const Node* n) { return n ? getPosOfBottomEdge(n) + scaledHeight(n) / 2.f : 0.f; }

float VortLayouter::getPosOfLeftEdgeToParent(const Node* n) {
    if (!n) return 0.f;
    float x = getPosOfLeftEdge(n);
    // Goes up one level only; without a parent the node's own edge is the result.
    if (const Node* p = n->getParent()) x += p->getPositionX() - scaledWidth(p) * p->getAnchorPoint().x;
    return x;
}

float VortLayouter::getPosOfBottomEdgeToParent(const Node* n) {
    if (!n) return 0.f;
    float y = getPosOfBottomEdge(n);
    if (const Node* p = n->getParent()) y += p->getPositionY() - scaledHeight(p) * p->getAnchorPoint().y;
    return y;
}
