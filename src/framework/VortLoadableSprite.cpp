/*
 * Takes the sprite from creation to its final picture. create runs setUp, which either finishes
 * with the cached texture or shows the placeholder and passes pictureArrived to the cache as the
 * callback. mLoading is true from that request until the arrival, the same span for which the
 * extra reference is held.
 */
#include "framework/VortLoadableSprite.h"

#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "framework/VUU.h"

VortLoadableSprite::VortLoadableSprite(const VortLayout& layout, const std::string& file, bool removeTextureOnDestroy)
    : mFile(file), mRemoveTextureOnDestroy(removeTextureOnDestroy), mLayout(layout) {}

VortLoadableSprite* VortLoadableSprite::create(const VortLayout& layout, const std::string& file,
                                               bool removeTextureOnDestroy) {
    auto* sprite = new VortLoadableSprite(layout, file, removeTextureOnDestroy);
    if (!sprite->setUp()) {
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

bool VortLoadableSprite::setUp() {
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    if (engine::Texture2D* cached = cache->getTextureForKey(mFile)) return initWithTexture(cached);
    if (!initWithTexture(cache->addImage(LOADING_PICTURE))) return false;
    setOpacity(0);
    // Set before the request: pictureArrived returns early while this is false, so a callback that
    // came at once would never give its reference back.
    mLoading = true;
    // The loading callback holds a reference; pictureArrived releases it.
    retain();
    cache->addImageAsync(mFile, [this](engine::Texture2D* texture) { pictureArrived(texture); });
    return true;
}

void VortLoadableSprite::pictureArrived(engine::Texture2D* texture) {
    if (!mLoading) return;
    mLoading = false;
    // After a failed load the placeholder stays and is made opaque below.
    if (texture) {
        setTexture(texture);
        setTextureRect(engine::Rect(0.f, 0.f, static_cast<float>(texture->getPixelsWide()),
                                    static_cast<float>(texture->getPixelsHigh())));
    }
    setOpacity(255);
    if (getParent()) VUU::relayoutChild(this, mLayout);
    // Has to come last, as this may be the final reference and delete the sprite.
    release();
}

VortLoadableSprite::~VortLoadableSprite() {
    if (mRemoveTextureOnDestroy) engine::TextureCache::getInstance()->removeTextureForKey(mFile);
}
