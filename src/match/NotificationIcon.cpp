/*
 * Puts a tagged badge on a node and takes it off again, the tag being the only link between the
 * two calls.
 */
#include "match/NotificationIcon.h"

#include "engine/Node.h"
#include "engine/Sprite.h"
#include "framework/VU.h"
#include "framework/VUU.h"

engine::Sprite* addNotificationIconToBtn(engine::Node* node, bool throbbing) {
    if (!node) return nullptr;
    // An existing badge is returned as it is, so a different throbbing argument has no effect
    // until the badge is removed.
    if (engine::Node* old = node->getChildByTag(NOTIFICATION_ICON_TAG)) return dynamic_cast<engine::Sprite*>(old);
    engine::Sprite* badge = VUU::addSprite(node, "ui/notification2.png", engine::Vec2(1.f, 1.f),
                                           engine::Vec2(0.6f, 0.8f), engine::Size(0.375f, 0.3375f), 1000);
    if (!badge) return nullptr;
    badge->setTag(NOTIFICATION_ICON_TAG);
    badge->setColor(engine::Color3B(255, 0, 0));
    if (throbbing) VU::throbbingAnim(badge, 1.f, 1.08f, 0.3f);
    return badge;
}

void removeNotificationSpriteFromNodeIfExists(engine::Node* node) {
    if (node) node->removeChildByTag(NOTIFICATION_ICON_TAG);
}
