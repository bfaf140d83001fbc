/*
 * Builds sprites from a picture, a texture or a sprite frame and draws each as one tinted quad.
 * Apart from the bare create(), the factories go through initWithTexture or setSpriteFrame, which
 * use setTexture for the texture reference and setRectInternal for the rectangle and content size.
 * mRectSet links these steps: it decides whether a texture change also resets the rectangle. draw
 * only reads the resulting state.
 */
#include "engine/Sprite.h"

#include "engine/Log.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

namespace engine {

Sprite* Sprite::create() { return make<Sprite>(); }

Sprite* Sprite::create(const std::string& picture) {
    auto* s = make<Sprite>();
    s->initWithTexture(TextureCache::getInstance()->addImage(picture));
    return s;
}

Sprite* Sprite::create(const std::string& picture, const Rect& rect) {
    auto* s = make<Sprite>();
    s->initWithTexture(TextureCache::getInstance()->addImage(picture), rect);
    return s;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    auto* s = make<Sprite>();
    s->initWithTexture(texture);
    return s;
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    auto* s = make<Sprite>();
    s->initWithTexture(texture, rect);
    return s;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    auto* s = make<Sprite>();
    // Null is handled here because setSpriteFrame would only log and return, leaving the new
    // sprite without a texture.
    if (frame) {
        s->setSpriteFrame(frame);
    } else {
        log("Sprite::createWithSpriteFrame: no frame given; using a placeholder");
        s->initWithTexture(TextureCache::getInstance()->getPlaceholder(""));
    }
    return s;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    // Checking first keeps getSpriteFrameByName from logging the same miss as well.
    if (frames->hasSpriteFrame(frameName)) return createWithSpriteFrame(frames->getSpriteFrameByName(frameName));
    log("Sprite: no sprite frame \"%s\"; using a placeholder", frameName.c_str());
    auto* s = make<Sprite>();
    s->initWithTexture(TextureCache::getInstance()->getPlaceholder(frameName));
    return s;
}

Sprite::Sprite() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

Sprite::~Sprite() {
    if (mTexture) mTexture->release();
}

bool Sprite::initWithTexture(Texture2D* texture) {
    // Cleared before setTexture, so the whole texture is taken even if a rectangle was set
    // earlier.
    mRectSet = false;
    setTexture(texture);
    return texture != nullptr;
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    setTexture(texture);
    setTextureRect(rect);
    return texture != nullptr;
}

void Sprite::setTexture(Texture2D* texture) {
    // The sprite owns one reference to its texture; setting the same one again leaves the count
    // alone.
    if (texture != mTexture) {
        if (texture) texture->retain();
        if (mTexture) mTexture->release();
        mTexture = texture;
    }
    // Runs for an unchanged texture too: a 128 x 64 texture gives the rectangle (0, 0, 128, 64).
    if (!mRectSet) {
        Size s = texture ? texture->getContentSize() : Size();
        setRectInternal(Rect(0, 0, s.width, s.height));
    }
}

void Sprite::setTexture(const std::string& picture) { setTexture(TextureCache::getInstance()->addImage(picture)); }

// Leaves mRectSet alone, so setTexture can size the sprite without making the rectangle explicit.
void Sprite::setRectInternal(const Rect& rect) {
    mRect = rect;
    setContentSize(rect.size);
}

void Sprite::setTextureRect(const Rect& rect) {
    mRectSet = true;
    setRectInternal(rect);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        log("Sprite::setSpriteFrame: no frame given; nothing changed");
        return;
    }
    setTexture(frame->getTexture());
    // Makes the rectangle explicit, so a later setTexture keeps it.
    setTextureRect(frame->getRect());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    setSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName));
}

// Compares texture pointer and rectangle, so a different frame object with equal values also
// matches.
bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    return frame && frame->getTexture() == mTexture && frame->getRect() == mRect;
}

SpriteFrame* Sprite::getSpriteFrame() const { return SpriteFrame::createWithTexture(mTexture, mRect); }

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    // The negated test also skips a NaN size, which "<= 0" would let through.
    if (!(mRect.size.width > 0.f) || !(mRect.size.height > 0.f)) return;
    Color3B c = getDisplayedColor();
    Color4B tint(c.r, c.g, c.b, getDisplayedOpacity());
    if (!mTexture) {
        renderer.fillQuad(mRect.size, nodeToWorld, tint, mBlend);
        return;
    }
    renderer.drawImage(mTexture->getImage(), mRect, mRect.size, nodeToWorld, tint, mFlipX, mFlipY, mBlend);
}

}  // namespace engine
