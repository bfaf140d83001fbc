/*
 * Builds a root node sized from the Director's window size at the moment of construction.
 */
#include "engine/Scene.h"

#include "engine/Director.h"

namespace engine {

Scene* Scene::create() { return make<Scene>(); }

Scene::Scene() {
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
}

}  // namespace engine
