// The root of a drawn tree. Its content size is the window size and its
// origin is the window's bottom-left corner.
#pragma once

#include "engine/Node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();
    Scene();
};

}  // namespace engine
