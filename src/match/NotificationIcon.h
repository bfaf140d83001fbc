// The red badge at the top right of a button or picture that tells there is
// something new behind it.
#pragma once

namespace engine {
class Node;
}

// The badge "ui/notification2.png" on the node's top right corner (tag
// NOTIFICATION_ICON_TAG), throbbing between 1 and 1.08 of its scale every
// 0.3 s when asked. A node that has one keeps it.
void addNotificationIconToBtn(engine::Node* node, bool throbbing);
void removeNotificationSpriteFromNodeIfExists(engine::Node* node);
constexpr int NOTIFICATION_ICON_TAG = 76543;
