/*
 * Builds frame lists, plays them on a sprite as a timed action and keeps them by name. An
 * Animation retains the frames it holds, an Animate retains its Animation, and the cache retains
 * each entry, so a shared object lives until its last holder releases it. While an action runs,
 * startWithTarget() resets the state, update() turns progress into a frame index through
 * frameIndexAt() and touches the sprite when that index changes, and stop() puts back the saved
 * frame if there is one.
 */
#include "engine/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

namespace engine {

// --- Animation ----------------------------------------------------------------

Animation* Animation::create() { return make<Animation>(); }

// Null entries are skipped by addSpriteFrame(), so the frame count, and with it the duration, can
// be smaller than frames.size().
Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned int loops) {
    auto* a = make<Animation>();
    for (SpriteFrame* f : frames) a->addSpriteFrame(f);
    a->setDelayPerUnit(delayPerUnit);
    a->setLoops(loops);
    return a;
}

Animation::~Animation() {
    for (SpriteFrame* f : mFrames) f->release();
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        log("Animation::addSpriteFrame: null frame skipped");
        return;
    }
    frame->retain();
    mFrames.push_back(frame);
}

void Animation::addSpriteFrameWithFile(const std::string& picture) {
    Texture2D* tex = TextureCache::getInstance()->addImage(picture);
    Size s = tex->getContentSize();
    addSpriteFrame(SpriteFrame::createWithTexture(tex, Rect(0, 0, s.width, s.height)));
}

void Animation::addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect) {
    addSpriteFrame(SpriteFrame::createWithTexture(texture, rect));
}

Animation* Animation::clone() const {
    Animation* a = createWithSpriteFrames(mFrames, mDelay, mLoops);
    // createWithSpriteFrames() does not take this flag, so it is copied separately. The
    // SpriteFrame objects themselves are shared with the copy, not duplicated.
    a->setRestoreOriginalFrame(mRestoreOriginalFrame);
    return a;
}

// --- Animate ------------------------------------------------------------------

Animate* Animate::create(Animation* animation) {
    auto* a = make<Animate>();
    a->initWithAnimation(animation);
    return a;
}

Animate::~Animate() {
    if (mAnimation) mAnimation->release();
    if (mOriginalFrame) mOriginalFrame->release();
}

bool Animate::initWithAnimation(Animation* animation) {
    if (!animation) {
        log("Animate: no animation given; the action does nothing");
        initWithDuration(0.f);
        return false;
    }
    // Retained before the old one is released, so passing the animation already held cannot
    // destroy it.
    animation->retain();
    if (mAnimation) mAnimation->release();
    mAnimation = animation;
    // The total is fixed here: 4 frames at 0.1 s with 2 loops give 0.8 s. Frames or loops changed
    // on the animation later affect frameIndexAt(), which reads them live, but not this duration.
    initWithDuration(animation->getDuration() * static_cast<float>(animation->getLoops()));
    return true;
}

int Animate::frameIndexAt(float t) const {
    if (!mAnimation || mAnimation->getFrameCount() == 0) return -1;
    const int64_t n = static_cast<int64_t>(mAnimation->getFrameCount());
    // Negated so that a NaN progress also lands here and gives the last frame instead of reaching
    // the integer cast.
    if (!(t < 1.f)) return static_cast<int>(n - 1);
    if (!(t > 0.f)) return 0;
    const int64_t total = n * static_cast<int64_t>(mAnimation->getLoops());
    // With 4 frames and 2 loops total is 8; t = 0.625 gives floor(5.0001) = 5, and 5 mod 4 shows
    // frame 1 of the second loop.
    int64_t i = static_cast<int64_t>(std::floor(static_cast<double>(t) * static_cast<double>(total) + 1e-4));
    // The added 1e-4 can push a t just under 1 up to total: 0.99999 * 8 + 1e-4 floors to 8, which
    // would wrap to frame 0. The clamp to 7 keeps frame 3.
    i = std::min(i, total - 1);
    return static_cast<int>(i % n);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No valid index equals -1, so the first update() after a start sets a frame even when the
    // action is reused.
    mCurrentFrame = -1;
    // A frame left from an earlier start that was not stopped is dropped, not restored.
    if (mOriginalFrame) {
        mOriginalFrame->release();
        mOriginalFrame = nullptr;
    }
    auto* sprite = dynamic_cast<Sprite*>(target);
    if (!sprite) {
        log("Animate: the target is not a sprite; nothing is animated");
        return;
    }
    if (mAnimation && mAnimation->getRestoreOriginalFrame()) {
        mOriginalFrame = sprite->getSpriteFrame();
        mOriginalFrame->retain();
    }
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(mTarget);
    int index = frameIndexAt(t);
    if (!sprite || index < 0 || index == mCurrentFrame) return;
    mCurrentFrame = index;
    sprite->setSpriteFrame(mAnimation->getFrames()[static_cast<size_t>(index)]);
}

void Animate::stop() {
    // Clearing the pointer after the release makes a second stop() restore nothing and keeps the
    // destructor from releasing the frame twice.
    if (mOriginalFrame) {
        if (auto* sprite = dynamic_cast<Sprite*>(mTarget)) sprite->setSpriteFrame(mOriginalFrame);
        mOriginalFrame->release();
        mOriginalFrame = nullptr;
    }
    ActionInterval::stop();
}

// The copy gets its own Animation, so changing delay or loops on one action's animation leaves the
// other alone.
Animate* Animate::clone() const { return create(mAnimation ? mAnimation->clone() : nullptr); }

Animate* Animate::reverse() const {
    if (!mAnimation) return create(nullptr);
    std::vector<SpriteFrame*> frames(mAnimation->getFrames().rbegin(), mAnimation->getFrames().rend());
    Animation* a = Animation::createWithSpriteFrames(frames, mAnimation->getDelayPerUnit(), mAnimation->getLoops());
    a->setRestoreOriginalFrame(mAnimation->getRestoreOriginalFrame());
    return create(a);
}

// --- AnimationCache -----------------------------------------------------------

AnimationCache* AnimationCache::getInstance() {
    static AnimationCache* c = new AnimationCache();
    return c;
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (!animation) {
        log("AnimationCache: null animation for \"%s\" ignored", name.c_str());
        return;
    }
    // Retaining first matters when the same animation is added again under its own name: the
    // release below would otherwise drop what might be the last reference.
    animation->retain();
    auto it = mAnimations.find(name);
    if (it != mAnimations.end()) {
        it->second->release();
        it->second = animation;
    } else {
        mAnimations[name] = animation;
    }
}

// The cache keeps its reference, so a caller that holds the result beyond a replace, remove or
// reset must retain it.
Animation* AnimationCache::getAnimation(const std::string& name) const {
    auto it = mAnimations.find(name);
    if (it == mAnimations.end()) {
        log("AnimationCache: no animation \"%s\"", name.c_str());
        return nullptr;
    }
    return it->second;
}

void AnimationCache::removeAnimation(const std::string& name) {
    auto it = mAnimations.find(name);
    if (it == mAnimations.end()) return;
    it->second->release();
    mAnimations.erase(it);
}

void AnimationCache::reset() {
    for (auto& [name, a] : mAnimations) a->release();
    mAnimations.clear();
}

}  // namespace engine
