/*
 * Records the path of a touch and draws a fading trail of sprites and particle bursts along it.
 * The touch callbacks and createTouchEffect add points, and updateTouchHistory must run regularly,
 * as it alone advances the clock that fades and removes sprites. Points are kept in view
 * coordinates and turned into node coordinates only for drawing. Emitters and trail slots are
 * fixed rings, so new effects reuse the oldest ones.
 */
#include "framework/TouchHistory.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/ParticleDescription.h"
#include "framework/VortLayout.h"

bool TouchHistory::disableEffects = false;

namespace {

const char* kTrailPicture = "misc/touch2.png";
// The process-wide particle file and its description.
std::string gTouchParticleFilename;
bool gParticleLoaded = false;
engine::ParticleDescription gParticleDescription;

float distance(const engine::Vec2& a, const engine::Vec2& b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

TouchHistory* TouchHistory::create(bool strokeActive, bool secondFlag, const std::string& particleFile) {
    auto* history = new TouchHistory(strokeActive, secondFlag, particleFile);
    history->autorelease();
    return history;
}

void TouchHistory::resetParticleFileForTests() {
    gTouchParticleFilename.clear();
    gParticleLoaded = false;
    gParticleDescription = engine::ParticleDescription();
}

TouchHistory::TouchHistory(bool strokeActive, bool secondFlag, const std::string& particleFile)
    : mStrokeActive(strokeActive),
      mSecondFlag(secondFlag),
      mSpriteScale(WIN_WIDTH / 800.f),
      mMinSpacing(WIN_WIDTH * 0.025f),
      mExtraEffectDistance(WIN_WIDTH * 0.02f) {
    // The first history created decides the particle file for the whole process; a later one with
    // another name logs a message and uses the loaded description.
    if (!gParticleLoaded) {
        gTouchParticleFilename = particleFile;
        gParticleDescription = engine::ParticleDescriptionCache::getInstance()->get(particleFile);
        gParticleLoaded = true;
    } else if (particleFile != gTouchParticleFilename) {
        engine::log("TODO SUPPORT FOR MULTIPLE touchParticleFilename IN SINGLE PROJECT!");
    }
    for (engine::ParticleSystem*& emitter : mEmitters) {
        emitter = engine::ParticleSystem::createWithDescription(gParticleDescription);
        // Follows the window height: at 768 the factor is 768 * 1.7 / 1536 = 0.85.
        emitter->setScale(emitter->getScale() * WIN_HEIGHT * 1.7f / 1536.f);
        mParticleScale = emitter->getScale();
        // Keeps the emitter quiet until burst() restarts it.
        emitter->stopSystem();
        addChild(emitter, 10);
    }
    setTouchMode(engine::Touch::DispatchMode::ONE_BY_ONE);
    setSwallowsTouches(false);
    setTouchEnabled(true);
}

engine::Vec2 TouchHistory::toNode(const engine::Vec2& viewPoint) const {
    // View points have y running down and nodes have it running up: with a height of 768, y 100
    // becomes 668.
    return engine::Vec2(viewPoint.x, WIN_HEIGHT - viewPoint.y);
}

engine::Vec2 TouchHistory::getCurrentPoint() const { return mCount < 2 ? mPoints[0] : mPoints[mCount - 1]; }

// Reading clears the flag, so one touch end is reported to one caller only.
bool TouchHistory::isTouchEndedJustNow() {
    const bool ended = mEndedJustNow;
    mEndedJustNow = false;
    return ended;
}

// The latest point becomes the start of a new path, so a finger still down can go on to another
// gesture without lifting.
void TouchHistory::touchHandled_ResetToStart() {
    if (mCount == 0) return;
    mPoints[0] = mPoints[mCount - 1];
    mCount = 1;
}

void TouchHistory::resetState() {
    mCount = 0;
    mEndedJustNow = false;
    mDuration = 0.f;
}

void TouchHistory::resetTouchParticles() {
    for (engine::ParticleSystem* emitter : mEmitters) emitter->resetSystem();
}

void TouchHistory::appendPoint(const engine::Vec2& point) {
    // Once the buffer is full the count stays and the last slot is overwritten, so the start of
    // the path and the newest point are both kept.
    if (mCount < MAX_POINTS) ++mCount;
    mPoints[mCount - 1] = point;
}

void TouchHistory::burst(const engine::Vec2& point, float scale) {
    // Switches off the particles only; trail sprites are still placed.
    if (disableEffects) return;
    engine::ParticleSystem* emitter = mEmitters[mNextEmitter];
    // Taking the emitters in turn lets earlier bursts play on until their emitter comes round
    // again.
    mNextEmitter = (mNextEmitter + 1) % EMITTERS;
    emitter->setPosition(toNode(point));
    emitter->setScale(scale);
    emitter->setDuration(0.1f);
    emitter->setLife(0.5f);
    emitter->resetSystem();
}

void TouchHistory::placeTrailSprite(const engine::Vec2& point) {
    // touchEnded sets both coordinates to -1000 to mean that there is no last point, so a new
    // touch is not joined to the previous one.
    const bool haveLast = mLastTrailPoint.x > -1000.f || mLastTrailPoint.y > -1000.f;
    if (haveLast) {
        const float d = distance(point, mLastTrailPoint);
        // Steps under a fortieth of the window width place nothing and leave the last point alone,
        // so slow movement adds up until it is far enough.
        if (d < mMinSpacing) return;
        if (d > mExtraEffectDistance) {
            const engine::Vec2 mid((point.x + mLastTrailPoint.x) / 2.f, (point.y + mLastTrailPoint.y) / 2.f);
            // Fills the gap first, and the distance halves with each call until it falls below the
            // minimum spacing. For a step of 0.08 of the width, the midpoint at 0.04 gets a
            // sprite, its own midpoint at 0.02 is too close, and then the point itself is placed.
            placeTrailSprite(mid);
        }
    }
    TrailSlot& slot = mTrail[mNextSlot];
    mNextSlot = (mNextSlot + 1) % TRAIL_SLOTS;
    // The ring has come round to a slot still in use, so its old sprite leaves before its time.
    if (slot.sprite && slot.sprite->getParent()) slot.sprite->removeFromParent();
    engine::Sprite* sprite = engine::Sprite::create(kTrailPicture);
    sprite->setPosition(toNode(point));
    sprite->setScale(mSpriteScale);
    addChild(sprite, 10000);
    slot.sprite = sprite;
    slot.endTime = mClock + TRAIL_SECONDS;
    mLastTrailPoint = point;
}

void TouchHistory::touchBegan(const engine::Vec2& point) {
    mEndedJustNow = false;
    mTouching = true;
    mCount = 0;
    appendPoint(point);
    mDuration = 0.f;
}

void TouchHistory::touchMoved(const engine::Vec2& point) { recordMove(point, mParticleScale); }

void TouchHistory::recordMove(const engine::Vec2& point, float burstScale) {
    // A move without a start, as createTouchEffect may cause, begins a path here. The point is
    // then appended twice, giving the two points the trail needs.
    if (!mTouching) touchBegan(point);
    appendPoint(point);
    const bool haveLast = mLastTrailPoint.x > -1000.f || mLastTrailPoint.y > -1000.f;
    // Comes before the trail step, which moves mLastTrailPoint and would spoil the midpoint.
    if (haveLast && distance(point, mLastTrailPoint) > mExtraEffectDistance)
        burst(engine::Vec2((point.x + mLastTrailPoint.x) / 2.f, (point.y + mLastTrailPoint.y) / 2.f), mParticleScale);
    // With a stroke the trail sprites move the last trail point (so that
    // small steps still add up to a trail); without one every move does.
    if (mStrokeActive && mCount >= 2) placeTrailSprite(mPoints[mCount - 1]);
    else if (!mStrokeActive) mLastTrailPoint = point;
    burst(point, burstScale);
}

void TouchHistory::touchEnded(const engine::Vec2& point) {
    // mCount is kept, so the finished path can still be read after the touch.
    appendPoint(point);
    mEndedJustNow = true;
    mTouching = false;
    mLastTrailPoint = engine::Vec2(-1000.f, -1000.f);
}

void TouchHistory::createTouchEffect(const engine::Vec2& point, float factor) {
    recordMove(point, factor * mParticleScale);
}

void TouchHistory::updateTouchHistory(float dt) {
    mClock += dt;
    if (mTouching) mDuration += dt;
    for (TrailSlot& slot : mTrail) {
        if (!slot.sprite) continue;
        // In its last second a sprite fades with the time left: 0.5 s gives opacity 127. At zero
        // it is removed and its slot freed.
        const double left = slot.endTime - mClock;
        if (left <= 0.0) {
            if (slot.sprite->getParent()) slot.sprite->removeFromParent();
            slot.sprite = nullptr;
        } else if (left < 1.0) {
            slot.sprite->setOpacity(static_cast<uint8_t>(left * 255.0));
        }
    }
}

int TouchHistory::trailSpriteCount() const {
    int n = 0;
    for (const TrailSlot& slot : mTrail)
        if (slot.sprite && slot.sprite->getParent()) ++n;
    return n;
}

bool TouchHistory::onTouchBegan(engine::Touch* touch, engine::Event*) {
    touchBegan(touch->getLocationInView());
    return true;
}

void TouchHistory::onTouchMoved(engine::Touch* touch, engine::Event*) { touchMoved(touch->getLocationInView()); }

void TouchHistory::onTouchEnded(engine::Touch* touch, engine::Event*) { touchEnded(touch->getLocationInView()); }

void TouchHistory::onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) {
    // All fingers write to the same path, so each new touch starts it again.
    for (engine::Touch* t : touches) onTouchBegan(t, event);
}

void TouchHistory::onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) {
    for (engine::Touch* t : touches) onTouchMoved(t, event);
}

void TouchHistory::onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) {
    for (engine::Touch* t : touches) onTouchEnded(t, event);
}
