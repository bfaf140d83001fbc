/*
 * Gives dialogs their common look: a dimmed backdrop, a panel, a button on its corner, and text or
 * nodes fitted to a box. The functions keep no state and work only on the nodes passed in.
 */
#include "commonscreens/DialogFrame.h"

#include <algorithm>

#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortScreenBase.h"

namespace DialogFrame {

engine::Sprite* addDim(VortScreenBase* screen) {
    // The order of -1 puts the dimming behind the screen's other children of order 0 and up.
    engine::Sprite* dim = VUU::addSprite_FillParent(screen, DIM_PICTURE, -1);
    if (!dim) return nullptr;
    dim->setOpacity(DIM_OPACITY);
    dim->setColor(DIM_COLOUR);
    return dim;
}

engine::Sprite* addPanel(engine::Node* parent, const VortLayout& layout, bool stretch, int z) {
    return stretch ? VUU::addSpriteStreched(parent, PANEL_PICTURE, layout, z)
                   : VUU::addSprite(parent, PANEL_PICTURE, layout, z);
}

void placeOnCorner(engine::Node* panel, VortButton* button) {
    if (!button) return;
    button->setMogaArrowType(VortButton::MOGA_ARROW_LEFT_ONLY);
    if (panel) VUU::relayoutSibling(panel, button, VortLayoutSibling(engine::Vec2(1.f, 0.f), engine::Vec2(0.3f, -0.3f)));
}

engine::Label* addTextInBox(engine::Node* parent, const std::string& text, const VortLayout& layout, int z,
                            FONTSIZE::FontSizeEnum fontSize, engine::TextHAlignment alignment) {
    if (!parent) return nullptr;
    engine::Label* label = VUU::createLabel(text, alignment);
    parent->addChild(label, z);
    VUU::setTextSize(label, fontSize);
    const float boxWidth = VUU::getWTotal(parent) * layout.size.width;
    const float scale = VUU::getScaleFactorTotalX(label);
    // The line width is in the label's own units, so the scale is divided out: a box of 300 at
    // scale 0.5 wraps at 600. The position is set last, since wrapping and shrinking change the
    // label's size.
    if (scale > 0.f && boxWidth > 0.f) label->setMaxLineWidth(boxWidth / scale);
    VUU::makeSureChildFitsInsideParent(label, layout.size.width, layout.size.height);
    VUU::calculatePosition(parent, label, layout.position, layout.anchor, label->getAnchorPoint(), layout.equalMargins);
    return label;
}

void shrinkToFit(engine::Node* node, const engine::Node* reference, float fw, float fh) {
    if (!node || !reference) return;
    const float w = VUU::getWTotal(node);
    const float h = VUU::getHTotal(node);
    // Starting from 1 means the node is never enlarged. A 400 by 100 node held to 300 by 300 gets
    // the smaller of 0.75 and 3, applied to both axes to keep its proportions.
    float k = 1.f;
    if (w > 0.f) k = std::min(k, fw * VUU::getWTotal(reference) / w);
    if (h > 0.f) k = std::min(k, fh * VUU::getHTotal(reference) / h);
    if (k < 1.f) node->setScale(node->getScaleX() * k, node->getScaleY() * k);
}

}  // namespace DialogFrame
