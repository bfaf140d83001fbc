// A node that shows part of a sprite's picture according to a percentage.
//
// The timer takes the sprite's content size, anchor (0.5, 0.5) and draws the
// sprite's picture (texture rectangle, flips, colour and the timer's
// displayed opacity) cut down to the percentage (0..100, clamped):
//  - Bar: along each axis the visible part has the length
//    (1 - rate) + rate * percentage / 100 of the picture, where rate is the
//    bar change rate of that axis (0: the axis never shrinks, 1: it follows
//    the percentage). The visible part is centred on the midpoint (0..1 in
//    each axis) and pushed back inside the picture where it would stick out.
//    So midpoint (0, y) with rate (1, 0) fills from left to right, (1, y)
//    from right to left, (x, 0) with rate (0, 1) from bottom to top.
//  - Radial: the part swept clockwise from twelve o'clock around the
//    midpoint, percentage * 3.6 degrees (counter-clockwise when reversed).
//    It is drawn exactly, from a copy of the picture whose pixels outside
//    the sweep are made transparent (made again when the percentage, the
//    midpoint or the picture changes, and after "event_come_to_foreground",
//    when textures have been reloaded), rather than by clip rectangles.
// The sprite itself is not added as a child; the timer keeps it.
#pragma once

#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Ref.h"

namespace engine {

class Sprite;
class Texture2D;

class ProgressTimer : public Node {
public:
    enum class Type { Radial, Bar };

    // Null sprite: a timer that draws nothing (logged). Autoreleased.
    static ProgressTimer* create(Sprite* sprite);
    ProgressTimer();
    ~ProgressTimer() override;
    bool initWithSprite(Sprite* sprite);

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return mSprite.get(); }
    void setType(Type type) { mType = type; }
    Type getType() const { return mType; }
    void setPercentage(float percentage);
    float getPercentage() const { return mPercentage; }
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return mMidpoint; }
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return mBarChangeRate; }
    void setReverseDirection(bool reverse) { mReverse = reverse; }
    bool isReverseDirection() const { return mReverse; }

    // The visible part of a bar as a fraction of the picture, (0, 0) bottom
    // left to (1, 1) top right.
    Rect getBarFraction() const;
    // Whether the point (fractions of the picture, y up) is inside the
    // radial sweep.
    bool isInRadialSweep(const Vec2& fraction) const;

    bool isRGBAProtocol() const override { return true; }
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    void drawBar(Renderer& renderer, const AffineTransform& nodeToWorld, const Image& image, Color4B tint);
    void drawRadial(Renderer& renderer, const AffineTransform& nodeToWorld, const Image& image, Color4B tint);

    RefPtr<Sprite> mSprite;
    Type mType = Type::Radial;
    float mPercentage = 0.f;
    Vec2 mMidpoint{0.5f, 0.5f};
    Vec2 mBarChangeRate{1.f, 1.f};
    bool mReverse = false;

    // The radial cut-out and what it was made from.
    Image mRadialImage;
    const void* mRadialSource = nullptr;
    Rect mRadialRect;
    float mRadialPercentage = -1.f;
    Vec2 mRadialMidpoint;
    bool mRadialReverse = false;
    bool mRadialFlipX = false;
    bool mRadialFlipY = false;
};

}  // namespace engine
