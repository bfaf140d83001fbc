// Small drawings that several menus share: the red notification badge on a
// button (match/NotificationIcon.h) and the five president heads that appear
// one after another.
#pragma once

#include "engine/Node.h"
#include "engine/Sprite.h"
#include "match/NotificationIcon.h"

// Five president heads at `position` (fractions of the node; moved by -0.5
// on both axes with `shift`), each fitted into twice `size` and centred, at
// z-order 5. Starting from a random one, head i of the cycle (0 to 4) waits
// (2 fade + show) x i, fades in over `fade`, shows for `show`, fades out and
// waits (2 fade + show) x (4 - i), forever, so one head shows at a time.
void addRunningPresidentIconsToNode(engine::Node* node, float fade, float show, const engine::Vec2& position,
                                    const engine::Size& size, bool shift);
