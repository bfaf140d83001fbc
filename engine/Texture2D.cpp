/*
 * Holds a picture either as decoded pixels or as the name of a cooked file still to be read; a
 * non-empty mPendingFile marks the second state. Methods that supply pixels clear that name first,
 * so a later getImage cannot overwrite them from the old file. The first getImage on a pending
 * texture goes through readPending, which swaps in the file's pixels or a placeholder.
 */
#include "engine/Texture2D.h"

#include "engine/CookedTexture.h"
#include "engine/ImageLevels.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"

namespace engine {

Texture2D* Texture2D::createWithImage(const Image& image) {
    auto* t = make<Texture2D>();
    t->initWithImage(image);
    return t;
}

bool Texture2D::initWithImage(const Image& image) {
    mPendingFile.clear();
    mImage = image;
    return !mImage.empty();
}

void Texture2D::initWithPicture(const Image& image) {
    initWithImage(image);
    if (!mImage.empty()) mImage.setLevels(std::make_shared<ImageLevels>(mImage.width(), mImage.height()));
}

void Texture2D::initWithCookedFile(const std::string& fullPath, int width, int height) {
    // The old pixels are dropped at once; until the read, the size getters answer from the pending
    // width and height.
    mImage = Image();
    mPendingFile = fullPath;
    mPendingWidth = width;
    mPendingHeight = height;
}

void Texture2D::readPending() const {
    // The name is taken out before loading, so a failed read is not tried again on every getImage.
    const std::string file = std::move(mPendingFile);
    mPendingFile.clear();
    std::string error;
    Image img;
    CookedTexture::Header header;
    // The size must match the one already reported from the header, since callers may have used
    // it.
    if (CookedTexture::load(file, &img, &error, &header) && img.width() == mPendingWidth &&
        img.height() == mPendingHeight) {
        mImage = std::move(img);
        mImage.setLevels(std::make_shared<ImageLevels>(mPendingWidth, mPendingHeight, file, header));
        return;
    }
    if (error.empty()) error = "its size changed since it was first read";
    log("Texture2D: cannot read the cooked texture \"%s\" (%s); using a %d x %d placeholder", file.c_str(),
        error.c_str(), mPendingWidth, mPendingHeight);
    Color4B fill;
    mImage = makePlaceholderImage(mPath.empty() ? file : mPath, mPendingWidth, mPendingHeight, &fill);
    mPlaceholder = true;
    mPlaceholderColor = fill;
}

void Texture2D::setImage(const Image& image) {
    mPendingFile.clear();
    mImage = image;
}
void Texture2D::setImage(Image&& image) {
    mPendingFile.clear();
    mImage = std::move(image);
}

void Texture2D::setPicture(Image&& image) {
    setImage(std::move(image));
    if (!mImage.empty()) mImage.setLevels(std::make_shared<ImageLevels>(mImage.width(), mImage.height()));
}

void Texture2D::setTexParameters(Filter minFilter, Filter magFilter, Wrap wrapS, Wrap wrapT) {
    mMinFilter = minFilter;
    mMagFilter = magFilter;
    mWrapS = wrapS;
    mWrapT = wrapT;
}

}  // namespace engine
