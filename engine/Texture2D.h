// A picture ready to be drawn: the decoded pixels and their size.
//
// Textures are shared (reference counted): the texture cache holds one
// reference, every sprite showing the texture another. A placeholder texture
// stands in for a picture that could not be loaded; it has the size declared
// for the picture (or a default) and shows a coloured box, see TextureCache.
// Filter, wrap and mipmap settings mean nothing to the software renderer
// (it samples the nearest texel); they are only recorded.
#pragma once

#include <string>

#include "engine/Image.h"
#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Texture2D : public Ref {
public:
    enum class Filter { Nearest, Linear, LinearMipmapLinear };
    enum class Wrap { ClampToEdge, Repeat };

    // Autoreleased; an empty image gives a 0 x 0 texture.
    static Texture2D* createWithImage(const Image& image);
    Texture2D() = default;

    bool initWithImage(const Image& image);
    // Replaces the pixels (the size may change); used by reloads and render
    // textures.
    void setImage(const Image& image);
    void setImage(Image&& image);
    const Image& getImage() const { return mImage; }

    int getPixelsWide() const { return mImage.width(); }
    int getPixelsHigh() const { return mImage.height(); }
    // In points; one point is one pixel.
    Size getContentSize() const {
        return Size(static_cast<float>(mImage.width()), static_cast<float>(mImage.height()));
    }

    bool isPlaceholder() const { return mPlaceholder; }
    Color4B getPlaceholderColor() const { return mPlaceholderColor; }
    void markPlaceholder(Color4B color) {
        mPlaceholder = true;
        mPlaceholderColor = color;
    }
    void clearPlaceholder() { mPlaceholder = false; }

    // The picture name the texture was loaded for, as the game asked for it
    // ("" for textures made from an image); reloads look it up again.
    const std::string& getPath() const { return mPath; }
    void setPath(const std::string& path) { mPath = path; }

    // Recorded settings, without effect on drawing.
    void setAntiAliasTexParameters() { mMinFilter = mMagFilter = Filter::Linear; }
    void setAliasTexParameters() { mMinFilter = mMagFilter = Filter::Nearest; }
    void setTexParameters(Filter minFilter, Filter magFilter, Wrap wrapS, Wrap wrapT);
    void generateMipmap() { mHasMipmaps = true; }
    bool hasMipmaps() const { return mHasMipmaps; }
    Filter getMinFilter() const { return mMinFilter; }
    Filter getMagFilter() const { return mMagFilter; }
    Wrap getWrapS() const { return mWrapS; }
    Wrap getWrapT() const { return mWrapT; }

private:
    Image mImage;
    std::string mPath;
    bool mPlaceholder = false;
    Color4B mPlaceholderColor;
    Filter mMinFilter = Filter::Linear;
    Filter mMagFilter = Filter::Linear;
    Wrap mWrapS = Wrap::ClampToEdge;
    Wrap mWrapT = Wrap::ClampToEdge;
    bool mHasMipmaps = false;
};

}  // namespace engine
