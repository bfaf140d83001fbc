// Small picture helpers of the board view: child pictures placed and sized
// as fractions of their parent's content (not of its size on screen, so a
// parent that is not yet on the board can be decorated), and the wings of a
// flying bomb.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Sprite.h"
#include "engine/Types.h"

namespace BoardPictures {

// Adds `picture` to `parent` at z-order `z`: its point `anchor` (fractions
// of its scaled size) lies on `position` (fractions of the parent's content
// size), with `ownAnchor` as its anchor point; it is fitted into `size`
// (fractions of the parent's content), stretched or with its aspect kept.
engine::Sprite* addPicture(engine::Node* parent, const std::string& picture, const engine::Vec2& position,
                           const engine::Vec2& anchor, const engine::Size& size, int z, bool stretch,
                           const engine::Vec2& ownAnchor = engine::Vec2(0.5f, 0.5f));
// The same with an existing node.
void placeChild(engine::Node* parent, engine::Node* child, const engine::Vec2& position, const engine::Vec2& anchor,
                const engine::Size& size, int z, bool stretch, const engine::Vec2& ownAnchor = engine::Vec2(0.5f, 0.5f));

}  // namespace BoardPictures
