// An off-screen picture that nodes can be drawn into, then read back as an
// image, saved to a file or shown as a sprite.
//
//     auto* rt = RenderTexture::create(512, 512);
//     rt->beginWithClear(Color4B(0, 0, 0, 0));
//     rt->drawNode(node);      // the node with its own transform, y up
//     rt->end();
//     Image img = rt->newImage();
//     rt->saveToFile("shareImage.jpg");
//
// A new render texture is transparent black. Its pixels live in memory (the
// software renderer's target), so nothing is lost when the graphics context
// comes back ("event_come_to_foreground"): there is nothing to re-create and
// the render texture does not listen for it.
#pragma once

#include <memory>
#include <string>

#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Renderer.h"

namespace engine {

class Sprite;
class Texture2D;

class RenderTexture : public Node {
public:
    enum class Format { PNG, JPEG };

    // Sizes in pixels (one point each).
    static RenderTexture* create(int width, int height);
    RenderTexture(int width, int height);
    ~RenderTexture() override;

    int getPixelsWide() const { return mRenderer->target().width(); }
    int getPixelsHigh() const { return mRenderer->target().height(); }

    void begin();
    void beginWithClear(Color4B color);
    void beginWithClear(float r, float g, float b, float a);
    void clear(Color4B color);
    // Draws `node` (and its children) with its own node-to-parent transform
    // as if the render texture were its parent's world.
    void drawNode(Node* node);
    // Publishes what was drawn to the texture (and so to the sprite).
    void end();
    bool isDrawing() const { return mDrawing; }

    // For nodes that draw themselves through a renderer directly.
    Renderer& getRenderer() { return *mRenderer; }
    // The picture as of the last end(); shown by getSprite(), a child of this
    // node centred on its position.
    Texture2D* getTexture() const { return mTexture; }
    Sprite* getSprite() const { return mSprite; }

    // The current pixels, row 0 at the top (normal orientation). With
    // `flipImage` false, rows come bottom-up, as a GPU read-back gives them.
    Image newImage(bool flipImage = true) const;
    // Saves into the writable folder (an absolute path is used as it is);
    // the format comes from the extension (.png keeps alpha unless `isRGBA`
    // is false; .jpg / .jpeg are RGB). Synchronous; false on failure.
    bool saveToFile(const std::string& fileName, bool isRGBA = true) const;
    // Same with the format given; the name is used as it is.
    bool saveToFile(const std::string& fileName, Format format, bool isRGBA = true) const;

private:
    std::string fullPathFor(const std::string& fileName) const;

    std::unique_ptr<Renderer> mRenderer;
    Texture2D* mTexture = nullptr;
    Sprite* mSprite = nullptr;
    bool mDrawing = false;
};

}  // namespace engine
