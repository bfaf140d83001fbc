// Layout records and the window values every screen is laid out against.
//
// A layout describes where a node goes as fractions of its parent:
//  - position: the point of the parent, as fractions of its size
//    ((0, 0) bottom left, (1, 1) top right);
//  - anchor: the point of the child, as fractions of its scaled size, that is
//    put at the position;
//  - size: the box the child is fitted into, as fractions of the parent's
//    size on screen (through the scales of all its ancestors);
//  - equal margins: the child keeps the same distance to the two nearer edges
//    of the parent (see VUU::calculatePosition).
#pragma once

#include "engine/Types.h"
#include "framework/FONTSIZE.h"

// The window in points and the ratios to the 800 x 480 design size. The
// window is 800 x 480 and the ratios 0 until initValues runs at start-up.
extern float WIN_WIDTH;
extern float WIN_HEIGHT;
extern float RATEX;
extern float RATEY;

// Stores the window size and the design ratios width / 800, height / 480.
void initValues(float width, float height);

struct VortLayout {
    engine::Vec2 position;
    engine::Vec2 anchor;
    engine::Size size;
    bool equalMargins = false;

    VortLayout() = default;
    VortLayout(const engine::Vec2& aPosition, const engine::Vec2& aAnchor, const engine::Size& aSize,
               bool aEqualMargins = false)
        : position(aPosition), anchor(aAnchor), size(aSize), equalMargins(aEqualMargins) {}
};

// A text placed by position and anchor, sized by a font size.
struct VortTextLayout {
    engine::Vec2 position;
    engine::Vec2 anchor;
    FONTSIZE::FontSizeEnum fontSize = FONTSIZE::SIZE_UNCHANGED;
    bool equalMargins = false;

    VortTextLayout() = default;
    VortTextLayout(const engine::Vec2& aPosition, const engine::Vec2& aAnchor, FONTSIZE::FontSizeEnum aFontSize,
                   bool aEqualMargins = false)
        : position(aPosition), anchor(aAnchor), fontSize(aFontSize), equalMargins(aEqualMargins) {}
};

// Places a node next to a sibling: the node's own anchor point goes on the
// reference point, given as fractions of the sibling's bounding box.
struct VortLayoutSibling {
    engine::Vec2 reference;
    engine::Vec2 ownAnchor;

    VortLayoutSibling() = default;
    VortLayoutSibling(const engine::Vec2& aReference, const engine::Vec2& aOwnAnchor)
        : reference(aReference), ownAnchor(aOwnAnchor) {}
};

inline constexpr engine::Vec2 LAYOUT_CENTER{0.5f, 0.5f};
inline constexpr engine::Vec2 LAYOUT_BOTTOM_LEFT{0.f, 0.f};
inline constexpr engine::Vec2 LAYOUT_BOTTOM_RIGHT{1.f, 0.f};
inline constexpr engine::Vec2 LAYOUT_TOP_LEFT{0.f, 1.f};
inline constexpr engine::Vec2 LAYOUT_TOP_RIGHT{1.f, 1.f};
inline constexpr engine::Size LAYOUT_FULL_SIZE{1.f, 1.f};
// Centred, in 0.9 x 0.8 of the parent: the box of a button's text.
inline const VortLayout LAYOUT_DEFAULT{LAYOUT_CENTER, LAYOUT_CENTER, engine::Size(0.9f, 0.8f), false};
