/*
 * Couples a renderer of its own to a texture and a child sprite, so that nodes can be drawn off
 * screen and then shown, read back or saved. Drawing reaches the renderer's pixels at once; begin
 * and end only track a flag and log calls out of order. After construction the texture takes up
 * those pixels only in end, while newImage and saveToFile read the renderer itself and so also see
 * drawing not yet ended.
 */
#include "engine/RenderTexture.h"

#include <algorithm>
#include <cmath>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"

namespace engine {

RenderTexture* RenderTexture::create(int width, int height) { return make<RenderTexture>(width, height); }

RenderTexture::RenderTexture(int width, int height) {
    if (width <= 0 || height <= 0) log("RenderTexture: size %d x %d is empty; nothing can be drawn", width, height);
    mRenderer = std::make_unique<Renderer>(std::max(0, width), std::max(0, height));
    // A Renderer's target starts as opaque black, so without this clear a new render texture would
    // not be transparent.
    mRenderer->clear(Color4B(0, 0, 0, 0));
    mTexture = new Texture2D();
    mTexture->initWithImage(mRenderer->target());
    setContentSize(mTexture->getContentSize());
    mSprite = Sprite::createWithTexture(mTexture);
    // This reference is given back in the destructor; it keeps mSprite valid even if the sprite is
    // removed as a child.
    mSprite->retain();
    addChild(mSprite);
}

RenderTexture::~RenderTexture() {
    mSprite->release();
    mTexture->release();
}

void RenderTexture::begin() {
    if (mDrawing) log("RenderTexture::begin: already drawing");
    mDrawing = true;
}

void RenderTexture::beginWithClear(Color4B color) {
    begin();
    clear(color);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    // Clamping first keeps the cast within a byte: 1.2 gives 255, and 0.5 gives 127.5, rounded to
    // 128.
    auto to8 = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    beginWithClear(Color4B(to8(r), to8(g), to8(b), to8(a)));
}

void RenderTexture::clear(Color4B color) { mRenderer->clear(color); }

void RenderTexture::drawNode(Node* node) {
    if (!node) return;
    if (!mDrawing) log("RenderTexture::drawNode: called outside begin/end; drawn anyway");
    node->visit(*mRenderer, AffineTransform::identity());
}

void RenderTexture::end() {
    if (!mDrawing) log("RenderTexture::end: begin was not called");
    mDrawing = false;
    mTexture->setImage(mRenderer->target());
}

Image RenderTexture::newImage(bool flipImage) const {
    // The renderer's rows already run top to bottom.
    return flipImage ? mRenderer->target() : mRenderer->target().flippedVertically();
}

std::string RenderTexture::fullPathFor(const std::string& fileName) const {
    return FileUtils::isAbsolutePath(fileName) ? fileName : FileUtils::getInstance()->getWritablePath() + fileName;
}

bool RenderTexture::saveToFile(const std::string& fileName, bool isRGBA) const {
    if (fileName.empty()) {
        log("RenderTexture::saveToFile: no file name");
        return false;
    }
    return newImage().saveToFile(fullPathFor(fileName), isRGBA);
}

bool RenderTexture::saveToFile(const std::string& fileName, Format format, bool isRGBA) const {
    if (fileName.empty()) {
        log("RenderTexture::saveToFile: no file name");
        return false;
    }
    Image img = newImage();
    std::vector<uint8_t> bytes;
    if (format == Format::JPEG) {
        bytes = img.encodeJPEG(90);
    } else if (isRGBA) {
        bytes = img.encodePNG();
    } else {
        Image opaque = img;
        std::vector<uint8_t>& px = opaque.pixels();  // one change of the picture, not one a pixel
        // Alpha is the fourth byte of each pixel, hence indices 3, 7, 11 and on; the colour bytes
        // stay as stored.
        for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
        bytes = opaque.encodePNG();
    }
    // An empty result counts as a failed encode; returning here leaves a file already at that path
    // untouched.
    if (bytes.empty()) return false;
    return FileUtils::writeFileAtomically(fullPathFor(fileName), std::string(bytes.begin(), bytes.end()));
}

}  // namespace engine
