// A picture ready to be drawn: the decoded pixels and their size.
//
// Textures are shared (reference counted): the texture cache holds one
// reference, every sprite showing the texture another. A placeholder texture
// stands in for a picture that could not be loaded; it has the size declared
// for the picture (or a default) and shows a coloured box, see TextureCache.
// Filter, wrap and mipmap settings mean nothing to the software renderer
// (it samples the nearest texel, of a smaller level where the picture has
// them, whatever the settings); they are only recorded.
//
// A texture of a cooked texture file (CookedTexture) knows its size from the
// file's header and can read its pixels when they are first asked for
// (getImage), so that a picture that is never drawn costs no decoding and
// no memory (the texture cache says when). A file that turns out unreadable
// then gives the placeholder picture of its size, logged.
//
// A picture's texture (a cooked texture, a picture file) has smaller levels
// of its picture that draws drawn small sample (ImageLevels): a cooked
// texture's come from its file, a picture file's are built when first
// drawn small. Textures made from an image (render textures, placeholders)
// have none.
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
    // A picture read from a file: with levels built from it when needed.
    void initWithPicture(const Image& image);
    // The pixels of the cooked texture at `fullPath`, whose header said
    // width x height, read on first use.
    void initWithCookedFile(const std::string& fullPath, int width, int height);
    // True while the pixels are still in their file.
    bool isPending() const { return !mPendingFile.empty(); }
    // Replaces the pixels (the size may change); used by reloads and render
    // textures.
    void setImage(const Image& image);
    void setImage(Image&& image);
    void setPicture(Image&& image);
    const Image& getImage() const {
        if (!mPendingFile.empty()) readPending();
        return mImage;
    }

    int getPixelsWide() const { return mPendingFile.empty() ? mImage.width() : mPendingWidth; }
    int getPixelsHigh() const { return mPendingFile.empty() ? mImage.height() : mPendingHeight; }
    // In points; one point is one pixel.
    Size getContentSize() const {
        return Size(static_cast<float>(getPixelsWide()), static_cast<float>(getPixelsHigh()));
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
    void readPending() const;

    mutable Image mImage;
    mutable std::string mPendingFile;  // a cooked texture not read yet
    int mPendingWidth = 0, mPendingHeight = 0;
    std::string mPath;
    mutable bool mPlaceholder = false;
    mutable Color4B mPlaceholderColor;
    Filter mMinFilter = Filter::Linear;
    Filter mMagFilter = Filter::Linear;
    Wrap mWrapS = Wrap::ClampToEdge;
    Wrap mWrapT = Wrap::ClampToEdge;
    bool mHasMipmaps = false;
};

}  // namespace engine
