/*
 * Adds a helper node to the current scene with updates running, and later stops, detaches and
 * releases it.
 */
#include "framework/SceneHelperNode.h"

#include "engine/Node.h"
#include "framework/VortScene.h"

namespace scenehelper {

void attach(engine::Node* node) {
    if (!node || node->getParent() || !VortScene::isInitialized()) return;
    VortScene::getInstance()->addChild(node);
    node->scheduleUpdate();
}

void destroy(engine::Node* node) {
    if (!node) return;
    node->unscheduleUpdate();
    if (node->getParent()) node->removeFromParent();
    // Comes last, because the caller's reference keeps the node alive while it is being detached.
    node->release();
}

}  // namespace scenehelper
