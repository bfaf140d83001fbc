// A fading trail behind a moving node.
//
// The streak is a node whose position the game moves (each frame, to follow
// a sliding or flying object). Every update it ages its points by dt, drops
// those older than the fade time, and records its position as a new point
// when it has moved at least the minimum segment length from the last point
// it laid (the first position is always recorded; a streak standing still
// lays nothing more, even once its points have faded). Points are kept in the
// parent's space, so the trail stays where it was laid while the streak
// moves on. At most MAX_POINTS are kept (the oldest go first).
//
// Drawing: a strip of quads of the stroke width along the points, oldest to
// newest, ending at the streak's current position. A point is drawn with
// opacity 1 - age / fade (the current position with 1); each quad takes the
// mean of its two ends, times the streak's colour and displayed opacity. The
// texture is laid along the strip: its columns across the width (column 0 on
// the left of the direction of travel), its rows along the length (row 0 at
// the head, the last row at the tail). Mirroring on x reverses the columns,
// mirroring on y the rows; both together turn the picture half a turn.
// Without a texture the quads are filled with the colour.
//
// The streak updates itself while it is on a running stage (scheduled on
// enter); update can also be called by hand.
#pragma once

#include <deque>
#include <string>

#include "engine/Node.h"
#include "engine/Ref.h"

namespace engine {

class Texture2D;

class MotionStreak : public Node {
public:
    static constexpr size_t MAX_POINTS = 1024;

    struct Point {
        Vec2 pos;   // in the parent's space
        float age;  // seconds since it was laid
    };

    // `fade` seconds a point lasts, `minSeg` the shortest segment (points),
    // `width` the stroke width, `color` the tint, the texture by picture
    // path (a placeholder when missing; "" for none). Autoreleased.
    static MotionStreak* create(float fade, float minSeg, float width, const Color3B& color,
                                const std::string& texturePath);
    static MotionStreak* create(float fade, float minSeg, float width, const Color3B& color, Texture2D* texture);

    MotionStreak();
    bool init(float fade, float minSeg, float width, const Color3B& color, Texture2D* texture);

    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    bool isRGBAProtocol() const override { return true; }

    // Forgets every point (the trail restarts at the next update).
    void reset();

    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return mTexture.get(); }
    void tintWithColor(const Color3B& color) { setColor(color); }

    void setMirrorX(bool on) { mMirrorX = on; }
    void setMirrorY(bool on) { mMirrorY = on; }
    void setMirror(bool x, bool y) {
        mMirrorX = x;
        mMirrorY = y;
    }
    bool isMirrorX() const { return mMirrorX; }
    bool isMirrorY() const { return mMirrorY; }

    float getFade() const { return mFade; }
    float getMinSeg() const { return mMinSeg; }
    void setStrokeWidth(float width) { mWidth = width < 0.f ? 0.f : width; }
    float getStrokeWidth() const { return mWidth; }

    // Oldest first.
    const std::deque<Point>& getPoints() const { return mPoints; }
    size_t getNumberOfPoints() const { return mPoints.size(); }
    // 1 - age / fade, in 0..1.
    float opacityOf(const Point& p) const;

private:
    float mFade = 1.f;
    float mMinSeg = 0.f;
    float mWidth = 1.f;
    RefPtr<Texture2D> mTexture;
    bool mMirrorX = false;
    bool mMirrorY = false;
    std::deque<Point> mPoints;
    Vec2 mLastLaid;
    bool mHasLaid = false;
    AffineTransform mParentToWorld;
};

}  // namespace engine
