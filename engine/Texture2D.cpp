#include "engine/Texture2D.h"

namespace engine {

Texture2D* Texture2D::createWithImage(const Image& image) {
    auto* t = make<Texture2D>();
    t->initWithImage(image);
    return t;
}

bool Texture2D::initWithImage(const Image& image) {
    mImage = image;
    return !mImage.empty();
}

void Texture2D::setImage(const Image& image) { mImage = image; }
void Texture2D::setImage(Image&& image) { mImage = std::move(image); }

void Texture2D::setTexParameters(Filter minFilter, Filter magFilter, Wrap wrapS, Wrap wrapT) {
    mMinFilter = minFilter;
    mMagFilter = magFilter;
    mWrapS = wrapS;
    mWrapT = wrapT;
}

}  // namespace engine
