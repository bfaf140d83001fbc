// Small drawings that several menus share: the red notification badge on a
// button and the five president heads that appear one after another.
#pragma once

#include "engine/Node.h"
#include "engine/Sprite.h"

// The tag of the notification badge on its node.
inline constexpr int NOTIFICATION_BADGE_TAG = 340967323;

// Adds the badge "ui/notification2.png" to `node` (usually a button's look)
// at its top-right corner (position (1, 1), anchor (0.6, 0.8), in a box of
// 0.375 x 0.3375 of the node), tinted red, at z-order 1000. With `throb` it
// swings between 1 and 1.08 of its size every 0.3 s. Null without a node.
engine::Sprite* addNotificationIconToBtn(engine::Node* node, bool throb);
// Removes the badge from the node when it has one.
void removeNotificationSpriteFromNodeIfExists(engine::Node* node);

// Five president heads at `position` (fractions of the node; moved by -0.5
// on both axes with `shift`), each fitted into twice `size` and centred, at
// z-order 5. Starting from a random one, head i of the cycle (0 to 4) waits
// (2 fade + show) x i, fades in over `fade`, shows for `show`, fades out and
// waits (2 fade + show) x (4 - i), forever, so one head shows at a time.
void addRunningPresidentIconsToNode(engine::Node* node, float fade, float show, const engine::Vec2& position,
                                    const engine::Size& size, bool shift);
