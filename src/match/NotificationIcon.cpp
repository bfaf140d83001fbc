#include "match/NotificationIcon.h"

#include "engine/Node.h"
#include "engine/Sprite.h"
#include "framework/VU.h"
#include "framework/VUU.h"

void addNotificationIconToBtn(engine::Node* node, bool throbbing) {
    if (!node || node->getChildByTag(NOTIFICATION_ICON_TAG)) return;
    engine::Sprite* badge = VUU::addSprite(node, "ui/notification2.png", engine::Vec2(0.95f, 0.95f),
                                           engine::Vec2(0.5f, 0.5f), engine::Size(0.35f, 0.35f), 10);
    if (!badge) return;
    badge->setTag(NOTIFICATION_ICON_TAG);
    if (throbbing) VU::throbbingAnim(badge, 1.f, 1.08f, 0.3f);
}

void removeNotificationSpriteFromNodeIfExists(engine::Node* node) {
    if (node) node->removeChildByTag(NOTIFICATION_ICON_TAG);
}
