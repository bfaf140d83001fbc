// A node that shows a rectangle of a texture.
//
// The content size is the size of the texture rectangle (the whole texture
// unless a rectangle was set). The sprite is drawn as a quad of that size,
// anchored at its centre by default, tinted by its displayed colour and
// opacity, optionally mirrored and blended additively.
//
// Creating a sprite from a picture never fails: a missing picture shows the
// texture cache's placeholder, a missing frame name a 64 x 64 (or declared
// size) placeholder, each with a log line. A sprite without a texture draws
// its rectangle in its colour (a plain coloured box).
#pragma once

#include <string>

#include "engine/Node.h"
#include "engine/Renderer.h"

namespace engine {

class SpriteFrame;
class Texture2D;

class Sprite : public Node {
public:
    static Sprite* create();
    static Sprite* create(const std::string& picture);
    static Sprite* create(const std::string& picture, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& frameName);

    Sprite();
    ~Sprite() override;

    bool initWithTexture(Texture2D* texture);
    bool initWithTexture(Texture2D* texture, const Rect& rect);

    // Keeps the rectangle when one was set explicitly, otherwise takes the
    // whole new texture.
    void setTexture(Texture2D* texture);
    void setTexture(const std::string& picture);
    Texture2D* getTexture() const { return mTexture; }

    // Sets the rectangle (pixels of the texture, origin top-left) and the
    // content size to its size.
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return mRect; }
    bool isTextureRectSet() const { return mRectSet; }

    // Shows the frame's texture and rectangle.
    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& frameName);
    void setDisplayFrame(SpriteFrame* frame) { setSpriteFrame(frame); }
    bool isFrameDisplayed(const SpriteFrame* frame) const;
    // A new autoreleased frame of what is shown now.
    SpriteFrame* getSpriteFrame() const;

    void setFlippedX(bool flipped) { mFlipX = flipped; }
    void setFlippedY(bool flipped) { mFlipY = flipped; }
    bool isFlippedX() const { return mFlipX; }
    bool isFlippedY() const { return mFlipY; }
    void setFlipX(bool flipped) { setFlippedX(flipped); }
    void setFlipY(bool flipped) { setFlippedY(flipped); }
    bool isFlipX() const { return mFlipX; }
    bool isFlipY() const { return mFlipY; }

    void setBlendMode(BlendMode mode) { mBlend = mode; }
    BlendMode getBlendMode() const { return mBlend; }

    bool isRGBAProtocol() const override { return true; }
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    void setRectInternal(const Rect& rect);

    Texture2D* mTexture = nullptr;
    Rect mRect;
    bool mRectSet = false;
    bool mFlipX = false;
    bool mFlipY = false;
    BlendMode mBlend = BlendMode::Normal;
};

}  // namespace engine
