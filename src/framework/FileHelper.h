// Picture files in the engine's writable folder.
#pragma once

#include <memory>
#include <string>

namespace engine {
class Image;
}

class FileHelper {
public:
    // Writes the picture to writable folder + name, the format following the
    // name's extension, without alpha. False (after the assertion "FAILED TO
    // SAVE IMAGE TO DISK.") when nothing could be written, so a caller never
    // hands on a file that is not there.
    static bool saveImage(const std::string& name, const engine::Image& image);
    // The picture read from writable folder + name, or null when it cannot be
    // read (asserting "Failed to load image file!" when assertIfMissing).
    static std::unique_ptr<engine::Image> readImage(const std::string& name, bool assertIfMissing);
};
