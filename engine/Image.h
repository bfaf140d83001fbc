// An RGBA8 picture in memory (rows top to bottom), with PNG and JPEG coding.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Types.h"

namespace engine {

class ImageLevels;

// How hard PNG encoding works: Small (zlib's default level and libpng's
// adaptive row filters) or Fast (zlib level 1, no row filters; several times
// faster, files about a third larger), for screenshots.
enum class PngEncoding { Small, Fast };

// Every image has a generation, a number no other image of the process has
// had: it changes whenever the pixels may change (every non-const access,
// decoding, assignment), so that a renderer keeping its last frame can tell
// that a picture it drew there is no longer the same. A moved-from image is
// empty.
//
// An image may carry smaller levels of itself (ImageLevels), shared by its
// copies; any change of the pixels drops them.
class Image {
public:
    Image() : mGeneration(nextGeneration()) {}
    Image(int width, int height, Color4B fill = Color4B(0, 0, 0, 0));
    Image(const Image& other)
        : mWidth(other.mWidth), mHeight(other.mHeight), mPixels(other.mPixels), mLevels(other.mLevels),
          mGeneration(nextGeneration()) {}
    Image(Image&& other) noexcept
        : mWidth(other.mWidth), mHeight(other.mHeight), mPixels(std::move(other.mPixels)),
          mLevels(std::move(other.mLevels)), mGeneration(nextGeneration()) {
        other.forget();
    }
    Image& operator=(const Image& other) {
        if (this != &other) {
            mWidth = other.mWidth;
            mHeight = other.mHeight;
            mPixels = other.mPixels;
            touch();
            mLevels = other.mLevels;
        }
        return *this;
    }
    Image& operator=(Image&& other) noexcept {
        if (this != &other) {
            mWidth = other.mWidth;
            mHeight = other.mHeight;
            mPixels = std::move(other.mPixels);
            touch();
            mLevels = std::move(other.mLevels);
            other.forget();
        }
        return *this;
    }

    int width() const { return mWidth; }
    int height() const { return mHeight; }
    bool empty() const { return mWidth == 0 || mHeight == 0; }
    // Writing through the reference is allowed until the next call of any
    // member of the image; the image counts as changed from this call on.
    std::vector<uint8_t>& pixels() {
        touch();
        return mPixels;
    }
    const std::vector<uint8_t>& pixels() const { return mPixels; }
    uint64_t generation() const { return mGeneration; }
    // The smaller levels (null when it has none); set by the texture that
    // holds the image, for pixels that are final.
    ImageLevels* levels() const { return mLevels.get(); }
    void setLevels(std::shared_ptr<ImageLevels> levels) { mLevels = std::move(levels); }
    Color4B pixel(int x, int y) const;  // transparent black outside
    void setPixel(int x, int y, Color4B c);

    // Decoding from bytes or a file (PNG or JPEG, told apart by content).
    bool initWithData(const uint8_t* data, size_t size);
    bool initWithFile(const std::string& fullPath);
    // Saving by extension: ".png" (RGBA) or ".jpg"/".jpeg" (RGB, quality 90).
    bool saveToFile(const std::string& fullPath, bool keepAlpha = true,
                    PngEncoding encoding = PngEncoding::Small) const;
    std::vector<uint8_t> encodePNG(PngEncoding encoding = PngEncoding::Small) const;
    std::vector<uint8_t> encodeJPEG(int quality = 90) const;
    Image flippedVertically() const;

private:
    // One counter for the whole process (out of line: not one per module).
    static uint64_t nextGeneration();
    void touch() {
        mGeneration = nextGeneration();
        mLevels.reset();
    }
    void forget() {
        mWidth = mHeight = 0;
        mPixels.clear();
        touch();
    }

    int mWidth = 0;
    int mHeight = 0;
    std::vector<uint8_t> mPixels;
    std::shared_ptr<ImageLevels> mLevels;
    uint64_t mGeneration;
};

}  // namespace engine
