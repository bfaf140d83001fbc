// A sprite whose picture loads in the background.
//
// When the texture cache already holds the picture it shows at once.
// Otherwise the sprite shows the clock picture ("misc/clock.png") fully
// transparent, starts an asynchronous load and keeps itself alive (one
// reference of its own) until the load ends. When the picture arrives the
// sprite takes it at its full size, becomes opaque and, when it has a
// parent, is laid out again by its layout (the new picture may have another
// size). With remove-texture-on-destroy the picture leaves the cache with
// the sprite.
#pragma once

#include <string>

#include "engine/Sprite.h"
#include "framework/VortLayout.h"

class VortLoadableSprite : public engine::Sprite {
public:
    static constexpr const char* LOADING_PICTURE = "misc/clock.png";

    static VortLoadableSprite* create(const VortLayout& layout, const std::string& file, bool removeTextureOnDestroy);
    ~VortLoadableSprite() override;

    bool isLoading() const { return mLoading; }
    const std::string& getFile() const { return mFile; }

private:
    VortLoadableSprite(const VortLayout& layout, const std::string& file, bool removeTextureOnDestroy);
    bool setUp();
    void pictureArrived(engine::Texture2D* texture);

    std::string mFile;
    bool mRemoveTextureOnDestroy;
    bool mLoading = false;
    VortLayout mLayout;
};
