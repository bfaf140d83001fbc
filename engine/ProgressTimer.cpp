/*
 * Draws a sprite's picture cut to a percentage, as a straight slice or as a circular sweep.
 * Percentage, midpoint and change rate are clamped when set, and draw turns them into geometry: a
 * bar becomes one source rectangle with a shifted transform, a sweep is rasterised into a cached
 * image. The cache remembers the inputs it was built from; a cached percentage of -1 marks it
 * stale, since no clamped percentage can equal it.
 */
#include "engine/ProgressTimer.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"

namespace engine {

namespace {

constexpr double kRadToDeg = 180.0 / 3.14159265358979323846;

float clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f; }

// The visible interval of one axis.
void barAxis(float mid, float rate, float alpha, float* lo, float* hi) {
    // With mid 0, rate 1 and alpha 0.25 the interval starts as -0.125 to 0.125, and the shift
    // below makes it 0 to 0.25, keeping its length.
    float len = std::clamp((1.f - rate) + rate * alpha, 0.f, 1.f);
    float a = mid - len * 0.5f, b = mid + len * 0.5f;
    if (a < 0.f) {
        b -= a;
        a = 0.f;
    }
    if (b > 1.f) {
        a -= b - 1.f;
        b = 1.f;
    }
    *lo = std::max(0.f, a);
    *hi = std::min(1.f, b);
}

}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* t = make<ProgressTimer>();
    t->initWithSprite(sprite);
    return t;
}

ProgressTimer::ProgressTimer() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // Reloaded textures may have new pixels in the same buffer.
    NotificationCenter::getInstance()->addObserver(this, "event_come_to_foreground",
                                                   [this](Ref*) { mRadialPercentage = -1.f; });
}

// The callback registered in the constructor captures this, so it must not outlive the timer.
ProgressTimer::~ProgressTimer() { NotificationCenter::getInstance()->removeAllObservers(this); }

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    setSprite(sprite);
    if (!sprite) log("ProgressTimer: created without a sprite; it draws nothing");
    return sprite != nullptr;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    mSprite = sprite;
    // The size is taken at this moment; resizing the sprite later does not reach the timer until
    // setSprite is called again.
    setContentSize(sprite ? sprite->getContentSize() : Size());
    mRadialPercentage = -1.f;
}

void ProgressTimer::setPercentage(float percentage) {
    // std::clamp would let a NaN through, so non-finite input becomes 0; that includes positive
    // infinity, which does not become 100.
    mPercentage = std::isfinite(percentage) ? std::clamp(percentage, 0.f, 100.f) : 0.f;
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) { mMidpoint = Vec2(clamp01(midpoint.x), clamp01(midpoint.y)); }

void ProgressTimer::setBarChangeRate(const Vec2& rate) { mBarChangeRate = Vec2(clamp01(rate.x), clamp01(rate.y)); }

Rect ProgressTimer::getBarFraction() const {
    const float alpha = mPercentage / 100.f;
    float x0, x1, y0, y1;
    barAxis(mMidpoint.x, mBarChangeRate.x, alpha, &x0, &x1);
    barAxis(mMidpoint.y, mBarChangeRate.y, alpha, &y0, &y1);
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

bool ProgressTimer::isInRadialSweep(const Vec2& fraction) const {
    if (mPercentage <= 0.f) return false;
    // Settled apart because a tiny negative angle can round to exactly 360 in the wrap below and
    // would fail the strict comparison, leaving a gap in a full circle.
    if (mPercentage >= 100.f) return true;
    const Size s = getContentSize();
    // Offsets are scaled to the content size so the angle is measured in the displayed shape, not
    // in a unit square. The lower bound keeps a direction when a side is zero.
    double vx = (fraction.x - mMidpoint.x) * std::max(s.width, 1e-3f);
    double vy = (fraction.y - mMidpoint.y) * std::max(s.height, 1e-3f);
    if (mReverse) vx = -vx;
    // Clockwise from twelve o'clock, 0..360.
    double angle = std::atan2(vx, vy) * kRadToDeg;
    // The angle is positive right of the midpoint and negative left of it. A point straight to the
    // left gives -90, becomes 270 and is inside only above 75 percent.
    if (angle < 0.0) angle += 360.0;
    return angle < mPercentage * 3.6;
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!mSprite || mPercentage <= 0.f) return;
    Texture2D* tex = mSprite->getTexture();
    Color3B c = mSprite->getColor();
    Color4B tint(c.r, c.g, c.b, getDisplayedOpacity());
    if (!tex || tex->getImage().empty()) return;
    if (mType == Type::Bar)
        drawBar(renderer, nodeToWorld, tex->getImage(), tint);
    else
        drawRadial(renderer, nodeToWorld, tex->getImage(), tint);
}

void ProgressTimer::drawBar(Renderer& renderer, const AffineTransform& nodeToWorld, const Image& image,
                            Color4B tint) {
    const Rect f = getBarFraction();
    if (!(f.size.width > 0.f) || !(f.size.height > 0.f)) return;
    const Size s = getContentSize();
    const Rect tr = mSprite->getTextureRect();
    const bool fx = mSprite->isFlippedX(), fy = mSprite->isFlippedY();
    // Displayed fractions to picture fractions (rows from the top).
    float u0 = fx ? 1.f - f.getMaxX() : f.getMinX();
    // Displayed y grows upwards but picture rows grow downwards. A bar showing the bottom quarter
    // (0 to 0.25) starts at row fraction 0.75, or at 0 when flipped, as the first rows are then at
    // the bottom.
    float v0 = fy ? f.getMinY() : 1.f - f.getMaxY();
    Rect src(tr.getMinX() + u0 * tr.size.width, tr.getMinY() + v0 * tr.size.height, f.size.width * tr.size.width,
             f.size.height * tr.size.height);
    AffineTransform t = nodeToWorld;
    const float ox = f.getMinX() * s.width, oy = f.getMinY() * s.height;
    // Moves the origin to the slice's lower left corner by sending that offset through the matrix,
    // so rotation and scale still apply.
    t.tx = nodeToWorld.a * ox + nodeToWorld.c * oy + nodeToWorld.tx;
    t.ty = nodeToWorld.b * ox + nodeToWorld.d * oy + nodeToWorld.ty;
    renderer.drawImage(image, src, Size(f.size.width * s.width, f.size.height * s.height), t, tint, fx, fy);
}

void ProgressTimer::drawRadial(Renderer& renderer, const AffineTransform& nodeToWorld, const Image& image,
                               Color4B tint) {
    const Rect tr = mSprite->getTextureRect();
    const bool fx = mSprite->isFlippedX(), fy = mSprite->isFlippedY();
    // Colour and opacity are not compared because they are applied as a tint when drawing, so a
    // fade does not rebuild the image.
    const bool stale = mRadialSource != image.pixels().data() || !(mRadialRect == tr) ||
                       mRadialPercentage != mPercentage || mRadialMidpoint != mMidpoint ||
                       mRadialReverse != mReverse || mRadialFlipX != fx || mRadialFlipY != fy;
    if (stale) {
        // The picture as displayed (flips applied), cut to the sweep.
        const int w = std::max(1, static_cast<int>(std::lround(tr.size.width)));
        const int h = std::max(1, static_cast<int>(std::lround(tr.size.height)));
        const int x0 = static_cast<int>(std::floor(tr.getMinX())), y0 = static_cast<int>(std::floor(tr.getMinY()));
        mRadialImage = Image(w, h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Samples at pixel centres with y turned upwards: in a 4 x 4 picture, pixel (0, 0)
                // tests the point (0.125, 0.875).
                Vec2 frac((x + 0.5f) / w, 1.f - (y + 0.5f) / h);
                if (!isInRadialSweep(frac)) continue;
                int sx = x0 + (fx ? w - 1 - x : x), sy = y0 + (fy ? h - 1 - y : y);
                // A rectangle reaching past the picture's edge repeats the edge pixels instead of
                // reading outside the buffer.
                sx = std::clamp(sx, 0, image.width() - 1);
                sy = std::clamp(sy, 0, image.height() - 1);
                mRadialImage.setPixel(x, y, image.pixel(sx, sy));
            }
        }
        mRadialSource = image.pixels().data();
        mRadialRect = tr;
        mRadialPercentage = mPercentage;
        mRadialMidpoint = mMidpoint;
        mRadialReverse = mReverse;
        mRadialFlipX = fx;
        mRadialFlipY = fy;
    }
    const Rect src(0.f, 0.f, static_cast<float>(mRadialImage.width()), static_cast<float>(mRadialImage.height()));
    // The flips are already baked into the cut-out, so none are passed here.
    renderer.drawImage(mRadialImage, src, getContentSize(), nodeToWorld, tint);
}

}  // namespace engine
