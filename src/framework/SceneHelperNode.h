// Helpers that live as nodes of the one scene with a per-frame update (page
// loads, text input): the scene keeps its children only while it lives, so
// each use puts the helper back on the current scene.
#pragma once

namespace engine {
class Node;
}

namespace scenehelper {

// Puts the node on the scene with a per-frame update, unless it is on a
// scene already or no scene exists.
void attach(engine::Node* node);
// Takes the node off its scene and drops the reference its singleton held.
void destroy(engine::Node* node);

}  // namespace scenehelper
