/*
 * Holds one reference to a texture and compares children with it as they are added, logging a
 * mismatch before Node::addChild takes over.
 */
#include "engine/SpriteBatchNode.h"

#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

namespace engine {

SpriteBatchNode* SpriteBatchNode::create(const std::string& picture, int capacity) {
    return createWithTexture(TextureCache::getInstance()->addImage(picture), capacity);
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, int capacity) {
    auto* b = make<SpriteBatchNode>();
    b->setTexture(texture);
    // Zero or a negative capacity falls back to the default, so -5 gives 29.
    b->mCapacity = capacity > 0 ? capacity : kDefaultCapacity;
    return b;
}

SpriteBatchNode::~SpriteBatchNode() {
    if (mTexture) mTexture->release();
}

void SpriteBatchNode::setTexture(Texture2D* texture) {
    // Retaining first keeps the texture alive when the same one is set again and this node holds
    // its last reference.
    if (texture) texture->retain();
    if (mTexture) mTexture->release();
    mTexture = texture;
}

void SpriteBatchNode::addChild(Node* child, int localZOrder, int tag) {
    auto* sprite = dynamic_cast<Sprite*>(child);
    // The cast of a null child is null too, so null is tested first to keep it out of the
    // non-sprite message.
    if (!child) {
        // Node::addChild reports it.
    } else if (!sprite)
        log("SpriteBatchNode: a child that is not a sprite was added; it is drawn as an ordinary child");
    else if (sprite->getTexture() != mTexture)
        log("SpriteBatchNode: a sprite of another texture (\"%s\") was added to the batch of \"%s\"",
            sprite->getTexture() ? sprite->getTexture()->getPath().c_str() : "",
            mTexture ? mTexture->getPath().c_str() : "");
    Node::addChild(child, localZOrder, tag);
}

}  // namespace engine
