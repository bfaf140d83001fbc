// Frame animations: Animation (a list of sprite frames shown for equal
// times), Animate (the action that plays one on a sprite) and AnimationCache
// (animations kept by name).
//
// Timing of Animate: with n frames, delay d per frame and L loops the action
// lasts n * d * L seconds. At progress t (0..1) it shows frame
//     i = floor(t * n * L + 1e-4) mod n      for t < 1,
//     i = n - 1                              for t = 1,
// so each frame shows for d seconds, frame 0 from the start, and a boundary
// reached exactly (up to float noise) already shows the next frame. The frame
// is set only when it changes. When the animation asks for it
// (setRestoreOriginalFrame(true)), stopping the action (at its end or
// earlier) puts back the frame the sprite showed when the action started;
// otherwise the last frame shown stays.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Action.h"
#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class SpriteFrame;
class Texture2D;

class Animation : public Ref {
public:
    static Animation* create();
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned int loops = 1);
    Animation() = default;
    ~Animation() override;

    void addSpriteFrame(SpriteFrame* frame);
    // A frame of the whole picture (through the texture cache).
    void addSpriteFrameWithFile(const std::string& picture);
    void addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect);
    const std::vector<SpriteFrame*>& getFrames() const { return mFrames; }
    size_t getFrameCount() const { return mFrames.size(); }

    void setDelayPerUnit(float seconds) { mDelay = seconds < 0.f ? 0.f : seconds; }
    float getDelayPerUnit() const { return mDelay; }
    // One loop: frame count times delay.
    float getDuration() const { return mDelay * static_cast<float>(mFrames.size()); }
    // 0 is taken as 1.
    void setLoops(unsigned int loops) { mLoops = loops == 0 ? 1 : loops; }
    unsigned int getLoops() const { return mLoops; }
    void setRestoreOriginalFrame(bool restore) { mRestoreOriginalFrame = restore; }
    bool getRestoreOriginalFrame() const { return mRestoreOriginalFrame; }

    Animation* clone() const;

private:
    std::vector<SpriteFrame*> mFrames;
    float mDelay = 0.f;
    unsigned int mLoops = 1;
    bool mRestoreOriginalFrame = false;
};

class Animate : public ActionInterval {
public:
    // Null animation: logs, and the action does nothing for 0 seconds.
    static Animate* create(Animation* animation);
    Animate() = default;
    ~Animate() override;

    bool initWithAnimation(Animation* animation);
    Animation* getAnimation() const { return mAnimation; }
    // The frame shown for progress t (see the top of the file); -1 when the
    // animation has no frames.
    int frameIndexAt(float t) const;
    int getCurrentFrameIndex() const { return mCurrentFrame; }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animate* clone() const override;
    // The frames in reverse order, same delay and loops.
    Animate* reverse() const override;

private:
    Animation* mAnimation = nullptr;
    SpriteFrame* mOriginalFrame = nullptr;
    int mCurrentFrame = -1;
};

class AnimationCache {
public:
    static AnimationCache* getInstance();
    // Adds or replaces.
    void addAnimation(Animation* animation, const std::string& name);
    // Null (and a log line) when no animation has that name.
    Animation* getAnimation(const std::string& name) const;
    void removeAnimation(const std::string& name);
    size_t count() const { return mAnimations.size(); }
    // Test support: drops every animation.
    void reset();

private:
    AnimationCache() = default;
    std::unordered_map<std::string, Animation*> mAnimations;
};

}  // namespace engine
