/*
 * Lays timed points along a node's path, in its parent's space, and draws them as a strip of
 * fading quads. init sanitises the numbers and empties the trail, after which update ages, drops
 * and lays points, either scheduled from onEnter or called by hand. visit stores the parent's
 * transform for draw, which Node::visit then calls, so the points are mapped without the streak's
 * own position, rotation or scale.
 */
#include "engine/MotionStreak.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

namespace engine {

MotionStreak* MotionStreak::create(float fade, float minSeg, float width, const Color3B& color,
                                   const std::string& texturePath) {
    Texture2D* tex = texturePath.empty() ? nullptr : TextureCache::getInstance()->addImage(texturePath);
    return create(fade, minSeg, width, color, tex);
}

MotionStreak* MotionStreak::create(float fade, float minSeg, float width, const Color3B& color, Texture2D* texture) {
    auto* s = make<MotionStreak>();
    s->init(fade, minSeg, width, color, texture);
    return s;
}

MotionStreak::MotionStreak() = default;

bool MotionStreak::init(float fade, float minSeg, float width, const Color3B& color, Texture2D* texture) {
    // Written as a negated comparison so that NaN, for which every comparison is false, is caught
    // along with negatives.
    if (!(fade >= 0.f) || !std::isfinite(fade)) {
        log("MotionStreak: fade time %g taken as 0", fade);
        fade = 0.f;
    }
    mFade = fade;
    mMinSeg = std::isfinite(minSeg) && minSeg > 0.f ? minSeg : 0.f;
    setStrokeWidth(std::isfinite(width) ? width : 0.f);
    setColor(color);
    setTexture(texture);
    reset();
    return true;
}

void MotionStreak::setTexture(Texture2D* texture) { mTexture = texture; }

void MotionStreak::reset() {
    mPoints.clear();
    mHasLaid = false;
}

float MotionStreak::opacityOf(const Point& p) const {
    // A fade of 0 would otherwise divide by zero below.
    if (!(mFade > 0.f)) return 0.f;
    return std::clamp(1.f - p.age / mFade, 0.f, 1.f);
}

void MotionStreak::update(float dt) {
    if (!(dt >= 0.f) || !std::isfinite(dt)) dt = 0.f;
    // All points age by the same non-negative dt and new ones join at the back with age 0, so the
    // oldest is at the front and dropping can stop at the first point still alive.
    for (Point& p : mPoints) p.age += dt;
    while (!mPoints.empty() && mPoints.front().age >= mFade) mPoints.pop_front();
    // Measured from the last point laid, even once it has faded, so that a
    // streak standing still lays nothing more.
    if (!mHasLaid || (mLastLaid.distance(mPosition) >= mMinSeg && mLastLaid != mPosition)) {
        // With a minimum segment of 0 the distance test alone would pass for a node at rest; the
        // inequality beside it prevents duplicates.
        mPoints.push_back(Point{mPosition, 0.f});
        mLastLaid = mPosition;
        mHasLaid = true;
    }
    while (mPoints.size() > MAX_POINTS) mPoints.pop_front();
}

void MotionStreak::onEnter() {
    // The base call sets mRunning, so it comes first: scheduleUpdate would otherwise register the
    // update as paused.
    Node::onEnter();
    scheduleUpdate();
}

void MotionStreak::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

void MotionStreak::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // Must be stored before the base call, which is what leads to draw.
    mParentToWorld = parentToWorld;
    Node::visit(renderer, parentToWorld);
}

void MotionStreak::draw(Renderer& renderer, const AffineTransform&) {
    if (mPoints.empty() || !(mWidth > 0.f)) return;

    // The strip, oldest first, ending at the current position.
    struct Vertex {
        Vec2 pos;
        float opacity;
    };
    std::vector<Vertex> strip;
    strip.reserve(mPoints.size() + 1);
    for (const Point& p : mPoints) strip.push_back(Vertex{p.pos, opacityOf(p)});
    if (strip.back().pos != mPosition) strip.push_back(Vertex{mPosition, 1.f});
    if (strip.size() < 2) return;

    float total = 0.f;
    for (size_t i = 1; i < strip.size(); ++i) total += strip[i].pos.distance(strip[i - 1].pos);
    if (!(total > 0.f)) return;

    const Color3B c = getDisplayedColor();
    const float opacity = getDisplayedOpacity() / 255.f;
    const Image* img = mTexture ? &mTexture->getImage() : nullptr;
    const float texW = img ? static_cast<float>(img->width()) : 0.f;
    const float texH = img ? static_cast<float>(img->height()) : 0.f;
    const float halfW = mWidth * 0.5f;

    // Distance from the head to the newer end of the current segment.
    float fromHead = 0.f;
    for (size_t i = strip.size() - 1; i > 0; --i) {
        const Vertex& b = strip[i];      // newer
        const Vertex& a = strip[i - 1];  // older
        Vec2 d = b.pos - a.pos;
        float len = d.length();
        // Keeps the division by len away from zero when two points coincide.
        if (!(len > 1e-4f)) continue;
        Vec2 u = d / len;
        // Node x across the stroke (from the left of travel to its right),
        // node y along it from the older point to the newer one.
        AffineTransform m;
        // For travel straight up, u is (0, 1): the matrix is then the identity shifted left by
        // halfW, so x = 0 falls on the left edge and x = mWidth on the right.
        m.a = u.y;
        m.b = -u.x;
        m.c = u.x;
        m.d = u.y;
        m.tx = a.pos.x - u.y * halfW;
        m.ty = a.pos.y + u.x * halfW;
        m = mParentToWorld.concat(m);

        float alpha = (a.opacity + b.opacity) * 0.5f * opacity;
        // Adding 0.5 rounds to the nearest step: an alpha of 0.5 gives 128.
        uint8_t a8 = static_cast<uint8_t>(std::clamp(alpha, 0.f, 1.f) * 255.f + 0.5f);
        // With a total of 100, a newest segment of length 25 takes 0 to 0.25 of the picture and
        // the next one of 25 takes 0.25 to 0.5.
        float t0 = fromHead / total, t1 = (fromHead + len) / total;
        // Advanced before the transparency test, so an invisible quad still uses up its share of
        // the picture.
        fromHead += len;
        if (a8 == 0) continue;
        Color4B tint(c.r, c.g, c.b, a8);
        if (!img || img->empty()) {
            renderer.fillQuad(Size(mWidth, len), m, tint);
            continue;
        }
        // Rows t0..t1 of the picture, head side at the top of the quad.
        float r0 = mMirrorY ? 1.f - t1 : t0;
        float r1 = mMirrorY ? 1.f - t0 : t1;
        // The lower bound keeps a very short segment from asking for a source of no height.
        Rect src(0.f, r0 * texH, texW, std::max((r1 - r0) * texH, 1e-3f));
        renderer.drawImage(*img, src, Size(mWidth, len), m, tint, mMirrorX, mMirrorY);
    }
}

}  // namespace engine
