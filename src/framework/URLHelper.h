// Direct calls on the host's common class (links, device id, screen, frame
// rate, sharing; see BaseClassAndroid for the call style), the share-picture
// helpers, and ReplaceAll.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Types.h"

namespace engine {
class Image;
class Node;
}  // namespace engine

class URLHelper {
public:
    static constexpr const char* HOST_CLASS = "com/quillmoor/common/Common";
    // The file createImageFromNode writes with its save flag.
    static constexpr const char* SHARE_IMAGE_FILE = "shareImage.jpg";

    static void openURL(const std::string& url);
    // The host opens the app link, or the web address when it cannot.
    static void openURL_Fb(const std::string& appLink, const std::string& webUrl);
    // The host's device id; empty text when the host has none.
    static std::string getDeviceId();
    // Keeps the screen from dimming ("keepScreenOnAnyThread") or lets it dim
    // again ("stopKeepingScreenAnyThread").
    static void setKeepScreenOn(bool on);
    static void setTargetFPS(int fps);
    // Hands the picture bytes (a new array of `length` bytes; a negative
    // length passes none) with the share text and topic to the host.
    static void sharePictureWithTopic(const std::string& text, const std::string& topic, const uint8_t* bytes,
                                      int length);
    static void sharePicture(const std::string& text, const uint8_t* bytes, int length);
    // The store page address that share texts end with.
    static void setStorePageAddress(const std::string& address);
    static const std::string& getStorePageAddress();
    // Only logs "sharing an image %s" with the path.
    static void sharePicture(const std::string& text, const std::string& path);

    // Draws `node` into a new image of `size` (truncated to whole pixels):
    // centred, scaled so that its content width fills the width; the node's
    // anchor, position and scale are put back afterwards. With `save` the
    // picture is also written as SHARE_IMAGE_FILE (JPEG) in the writable
    // folder. A node without content width keeps its scale (with an
    // assertion); an empty size or a null node gives null.
    static std::unique_ptr<engine::Image> createImageFromNode(const engine::Size& size, engine::Node* node,
                                                              bool save);
    // Writes the picture (RGB, JPEG) as prefix + Unix seconds + ".jpg" in
    // the writable folder; the full path, or empty text when writing failed.
    static std::string saveImageToFileAndGetFilePath(const engine::Image& image, const std::string& prefix);
};

// A copy of `text` with every `from` replaced by `to`, scanning left to right
// and going on after each inserted `to`. An empty `from` replaces nothing.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to);
