// An RGBA8 picture in memory (rows top to bottom), with PNG and JPEG coding.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Types.h"

namespace engine {

// How hard PNG encoding works: Small (zlib's default level and libpng's
// adaptive row filters) or Fast (zlib level 1, no row filters; several times
// faster, files about a third larger), for screenshots.
enum class PngEncoding { Small, Fast };

class Image {
public:
    Image() = default;
    Image(int width, int height, Color4B fill = Color4B(0, 0, 0, 0));

    int width() const { return mWidth; }
    int height() const { return mHeight; }
    bool empty() const { return mWidth == 0 || mHeight == 0; }
    std::vector<uint8_t>& pixels() { return mPixels; }
    const std::vector<uint8_t>& pixels() const { return mPixels; }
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
    int mWidth = 0;
    int mHeight = 0;
    std::vector<uint8_t> mPixels;
};

}  // namespace engine
