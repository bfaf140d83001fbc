// Places a node next to a sibling, and the edges of a node in its parent's
// coordinates (its own scale, position and anchor point).
#pragma once

#include "engine/Node.h"
#include "framework/VortLayout.h"

class VortLayouter {
public:
    // Puts the node's own anchor point (layout.ownAnchor) on the point
    // layout.reference of the sibling's bounding box. Both must have the same
    // parent.
    static void LayoutSibling(const VortLayoutSibling& layout, engine::Node* sibling, engine::Node* node);

    static float getPosOfLeftEdge(const engine::Node* node);
    static float getPosOfRightEdge(const engine::Node* node);
    static float getPosOfBottomEdge(const engine::Node* node);
    static float getPosOfTopEdge(const engine::Node* node);
    static float getCenterX(const engine::Node* node);
    static float getCenterY(const engine::Node* node);
    // The left (bottom) edge plus the parent's own left (bottom) edge.
    static float getPosOfLeftEdgeToParent(const engine::Node* node);
    static float getPosOfBottomEdgeToParent(const engine::Node* node);
};
