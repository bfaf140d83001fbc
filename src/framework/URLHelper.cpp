/*
 * Passes requests to the Java host through BaseClassAndroid, each as a method name, a signature
 * and a list of arguments, and makes share pictures on the native side. createImageFromNode
 * renders a node into an image, and saveImageToFileAndGetFilePath writes an image under a name
 * built from the time and returns its path. The store page address is the state kept here between
 * calls. ReplaceAll is a free text helper that shares nothing with the rest.
 */
#include "framework/URLHelper.h"

#include <vector>

#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/RenderTexture.h"
#include "framework/BaseClassAndroid.h"
#include "framework/FileHelper.h"

namespace {

// A null pointer or a length of zero or less gives an empty array, so no range is formed from
// them. The bytes are copied; `length` must not exceed the buffer.
host::Bytes copyBytes(const uint8_t* bytes, int length) {
    if (!bytes || length <= 0) return {};
    return host::Bytes(bytes, bytes + length);
}

// The static is built on first use, so it also exists when another file's static initialisation
// asks for it. Setter and getter share this one string, and a reference kept from the getter shows
// later changes.
std::string& storePageAddress() {
    static std::string address = "https://example.com/arena";
    return address;
}

}  // namespace

void URLHelper::setStorePageAddress(const std::string& address) { storePageAddress() = address; }
const std::string& URLHelper::getStorePageAddress() { return storePageAddress(); }

void URLHelper::openURL(const std::string& url) {
    // The signature has to match the argument list in order and type: one Java string in, nothing
    // back.
    BaseClassAndroid::callCommonVoid("openURL", "(Ljava/lang/String;)V", {url});
}

void URLHelper::openURL_Fb(const std::string& appLink, const std::string& webUrl) {
    BaseClassAndroid::callCommonVoid("openURL_Fb", "(Ljava/lang/String;Ljava/lang/String;)V", {appLink, webUrl});
}

std::string URLHelper::getDeviceId() {
    return BaseClassAndroid::callCommonString("getDeviceId", "()Ljava/lang/String;", {}, "");
}

void URLHelper::setKeepScreenOn(bool on) {
    BaseClassAndroid::callCommonVoid(on ? "keepScreenOnAnyThread" : "stopKeepingScreenAnyThread", "()V", {});
}

void URLHelper::setTargetFPS(int fps) {
    // The cast yields the 32-bit integer that `I` in the signature stands for.
    BaseClassAndroid::callCommonVoid("setTargetFPS", "(I)V", {static_cast<int32_t>(fps)});
}

void URLHelper::sharePictureWithTopic(const std::string& text, const std::string& topic, const uint8_t* bytes,
                                      int length) {
    engine::log("sharing an image with %d image length", length);
    BaseClassAndroid::callCommonVoid("shareImageWithTopic", "(Ljava/lang/String;Ljava/lang/String;[B)V",
                                     {text, topic, copyBytes(bytes, length)});
}

void URLHelper::sharePicture(const std::string& text, const uint8_t* bytes, int length) {
    engine::log("sharing an image with %d image length", length);
    BaseClassAndroid::callCommonVoid("shareImage", "(Ljava/lang/String;[B)V", {text, copyBytes(bytes, length)});
}

void URLHelper::sharePicture(const std::string&, const std::string& path) {
    engine::log("sharing an image %s", path.c_str());
}

std::unique_ptr<engine::Image> URLHelper::createImageFromNode(const engine::Size& size, engine::Node* node,
                                                              bool save) {
    // A negative size becomes 0 before the cast, because converting a negative float to unsigned
    // is undefined. Fractions are cut: 99.7 gives 99, and 0.5 gives 0, which the check below
    // refuses.
    const unsigned width = size.width > 0.f ? static_cast<unsigned>(size.width) : 0u;
    const unsigned height = size.height > 0.f ? static_cast<unsigned>(size.height) : 0u;
    if (!node || width == 0 || height == 0) {
        ENGINE_ASSERT(false, "createImageFromNode: no node or an empty size");
        return nullptr;
    }
    engine::RefPtr<engine::RenderTexture> texture(engine::RenderTexture::create(static_cast<int>(width),
                                                                                static_cast<int>(height)));
    texture->beginWithClear(engine::Color4B(0, 0, 0, 0));
    // These four values are read before the node is changed for the drawing, since afterwards it
    // no longer holds them.
    const engine::Vec2 anchor = node->getAnchorPoint();
    const engine::Vec2 position = node->getPosition();
    const float scaleX = node->getScaleX();
    const float scaleY = node->getScaleY();
    node->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // The halves are whole numbers: a width of 101 puts the centre at 50.
    node->setPosition(engine::Vec2(static_cast<float>(width / 2), static_cast<float>(height / 2)));
    const float contentWidth = node->getContentSize().width;
    // One factor from the width serves both axes: a node 400 wide drawn into a width of 200 gets
    // scale 0.5, and height beyond the picture is cut off.
    if (contentWidth > 0.f) node->setScale(static_cast<float>(width) / contentWidth);
    else ENGINE_ASSERT(false, "createImageFromNode: the node has no content width");
    texture->drawNode(node);
    node->setScaleX(scaleX);
    node->setScaleY(scaleY);
    node->setAnchorPoint(anchor);
    node->setPosition(position);
    texture->end();
    // A failed write is only logged; the image is still returned.
    if (save && !texture->saveToFile(SHARE_IMAGE_FILE, engine::RenderTexture::Format::JPEG, false))
        engine::log("createImageFromNode: %s could not be written", SHARE_IMAGE_FILE);
    return std::make_unique<engine::Image>(texture->newImage(true));
}

std::string URLHelper::saveImageToFileAndGetFilePath(const engine::Image& image, const std::string& prefix) {
    const std::string name = prefix + std::to_string(engine::Clock::unixSeconds()) + ".jpg";
    const std::string path = engine::FileUtils::getInstance()->getWritablePath() + name;
    engine::log("Using %s as a filename", path.c_str());
    // saveImage takes the bare name, while the log and the result use the full path.
    if (FileHelper::saveImage(name, image)) {
        engine::log("Saving file ok!");
        return path;
    }
    engine::log("Save file failed!!!!!!!!!!!!!!!!!!");
    return std::string();
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    // An empty `from` would be found at every position, and the loop would never end.
    if (from.empty()) return text;
    size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        // Going on behind the inserted text keeps it from being searched again: "a" to "aa" turns
        // "aba" into "aabaa" and stops.
        pos += to.size();
    }
    return text;
}
