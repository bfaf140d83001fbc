// The red badge at the top right of a button or picture that tells there is
// something new behind it.
#pragma once

namespace engine {
class Node;
class Sprite;
}

// The badge "ui/notification2.png" on the node's top right corner (tag
// NOTIFICATION_ICON_TAG, z-order 1000; position (1, 1), anchor (0.6, 0.8),
// in a box of 0.375 x 0.3375 of the node), tinted red, throbbing between 1
// and 1.08 of its scale every 0.3 s when asked. A node that has one keeps it;
// the badge it has (or null without a node) is returned.
engine::Sprite* addNotificationIconToBtn(engine::Node* node, bool throbbing);
void removeNotificationSpriteFromNodeIfExists(engine::Node* node);
constexpr int NOTIFICATION_ICON_TAG = 340967323;
