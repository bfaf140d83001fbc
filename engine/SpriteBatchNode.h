// A node that groups sprites of one texture.
//
// On a GPU a batch draws its sprites in one call; here it is an ordinary node
// whose children (sprites) are drawn in z-order like any others. It keeps the
// texture alive and checks what is added: a child that is not a sprite, or a
// sprite of another texture, is logged and still added and drawn.
#pragma once

#include <string>

#include "engine/Node.h"

namespace engine {

class Texture2D;

class SpriteBatchNode : public Node {
public:
    static constexpr int kDefaultCapacity = 29;

    static SpriteBatchNode* create(const std::string& picture, int capacity = kDefaultCapacity);
    static SpriteBatchNode* createWithTexture(Texture2D* texture, int capacity = kDefaultCapacity);
    SpriteBatchNode() = default;
    ~SpriteBatchNode() override;

    Texture2D* getTexture() const { return mTexture; }
    void setTexture(Texture2D* texture);
    // A hint only: the batch grows as needed.
    int getCapacity() const { return mCapacity; }

    using Node::addChild;
    void addChild(Node* child, int localZOrder, int tag) override;

private:
    Texture2D* mTexture = nullptr;
    int mCapacity = kDefaultCapacity;
};

}  // namespace engine
