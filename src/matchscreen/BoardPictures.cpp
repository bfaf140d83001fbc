/*
 * Works out a child's scale first, then the offset that brings the wanted point onto the target
 * position; addPicture only creates the sprite and leaves the rest to placeChild.
 */
#include "matchscreen/BoardPictures.h"

#include <algorithm>

#include "engine/Actions.h"
#include "engine/Easing.h"

using engine::Vec2;

namespace BoardPictures {

void placeChild(engine::Node* parent, engine::Node* child, const Vec2& position, const Vec2& anchor,
                const engine::Size& size, int z, bool stretch, const Vec2& ownAnchor) {
    if (!parent || !child) return;
    const engine::Size box(parent->getContentSize().width * size.width, parent->getContentSize().height * size.height);
    const engine::Size own = child->getContentSize();
    float sx = 1.f, sy = 1.f;
    // A node without a size keeps scale 1, which avoids dividing by zero.
    if (own.width > 0.f && own.height > 0.f) {
        sx = box.width / own.width;
        sy = box.height / own.height;
        // The smaller factor fits both sides: 100 x 50 into 50 x 50 gives 0.5 and 1, so 0.5.
        if (!stretch) sx = sy = std::min(sx, sy);
    }
    child->setScale(sx, sy);
    child->setAnchorPoint(ownAnchor);
    const Vec2 scaled(own.width * sx, own.height * sy);
    child->setPosition(Vec2(position.x * parent->getContentSize().width + (ownAnchor.x - anchor.x) * scaled.x,
                            position.y * parent->getContentSize().height + (ownAnchor.y - anchor.y) * scaled.y));
    parent->addChild(child, z);
}

engine::Sprite* addPicture(engine::Node* parent, const std::string& picture, const Vec2& position, const Vec2& anchor,
                           const engine::Size& size, int z, bool stretch, const Vec2& ownAnchor) {
    if (!parent || picture.empty()) return nullptr;
    engine::Sprite* sprite = engine::Sprite::create(picture);
    // A null sprite is ignored by placeChild and returned as null.
    placeChild(parent, sprite, position, anchor, size, z, stretch, ownAnchor);
    return sprite;
}

}  // namespace BoardPictures
