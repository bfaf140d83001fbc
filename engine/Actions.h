// The concrete actions: instant changes, timed changes of one property, and
// the composites that combine other actions.
//
// Every action has a static `create(...)` that returns an autoreleased
// object, `clone()` (an autoreleased copy with the same settings, not
// started) and `reverse()` (the opposite action, autoreleased, or null where
// there is none: the "To" actions do not know where they started).
//
// Conventions:
//  - "To" actions blend from the value the target has when the action starts
//    to the given value as start * (1 - t) + end * t, so t = 1 lands on the
//    given value exactly; t outside [0, 1] (easings that overshoot)
//    extrapolates.
//  - "By" actions of the position (MoveBy, JumpBy, BezierBy) add up: each step
//    moves the node by the change since the previous step, so two of them at
//    once, or a move of the node by other code, combine.
//  - Opacity and colour channels are rounded towards their start value (so
//    the end value appears only when the action gets there) and kept in
//    0..255.
//
// Composites (Sequence, Spawn, Repeat) start their parts when the parts'
// time comes and give every part that they pass update(1) and stop() before
// anything later starts, so an instant action inside fires exactly once, when
// its time is reached, however large the step. The part that ends last keeps
// receiving updates (also past t = 1 from an easing) until the composite
// stops. A composite that is stopped from inside one of its parts (a callback
// that stops the target's actions, RemoveSelf) does not run its later parts.
#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

#include "engine/Action.h"
#include "engine/Types.h"

namespace engine {

// ===========================================================================
// Instant actions
// ===========================================================================

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    explicit CallFunc(std::function<void()> function) : mFunction(std::move(function)) {}
    void update(float t) override;
    CallFunc* clone() const override;
    CallFunc* reverse() const override;  // the same call

protected:
    std::function<void()> mFunction;
};

// Calls the function with the action's target.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> function);
    explicit CallFuncN(std::function<void(Node*)> function) : mFunction(std::move(function)) {}
    void update(float t) override;
    CallFuncN* clone() const override;
    CallFuncN* reverse() const override;  // the same call

protected:
    std::function<void(Node*)> mFunction;
};

class Show : public ActionInstant {
public:
    static Show* create();
    void update(float t) override;
    Show* clone() const override;
    ActionInstant* reverse() const override;  // Hide
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float t) override;
    Hide* clone() const override;
    ActionInstant* reverse() const override;  // Show
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    void update(float t) override;
    ToggleVisibility* clone() const override;
    ToggleVisibility* reverse() const override;  // itself
};

// Removes the target from its parent; with clean-up (the default) this also
// stops the target's actions, including the one this is part of.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    explicit RemoveSelf(bool cleanup) : mCleanup(cleanup) {}
    void update(float t) override;
    RemoveSelf* clone() const override;
    RemoveSelf* reverse() const override;  // the same removal

protected:
    bool mCleanup;
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    explicit Place(const Vec2& position) : mPosition(position) {}
    void update(float t) override;
    Place* clone() const override;
    Place* reverse() const override;  // the same placement

protected:
    Vec2 mPosition;
};

// ===========================================================================
// Interval actions of one property
// ===========================================================================

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    explicit DelayTime(float duration) { initWithDuration(duration); }
    void update(float t) override {}
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
};

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    MoveBy(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override;
    MoveBy* reverse() const override;

protected:
    Vec2 mDelta;
    Vec2 mStart;
    Vec2 mPrevious;
};

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);
    MoveTo(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveTo* clone() const override;
    MoveTo* reverse() const override;  // null

protected:
    Vec2 mEnd;
    Vec2 mStart;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    ScaleTo(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override;
    ScaleTo* reverse() const override;  // null

protected:
    float mEndX, mEndY;
    float mStartX = 1.f, mStartY = 1.f;
};

// Multiplies the scale the target has when the action starts.
class ScaleBy : public ActionInterval {
public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);
    ScaleBy(float duration, float factorX, float factorY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;  // null when a factor is 0

protected:
    float mFactorX, mFactorY;
    float mStartX = 1.f, mStartY = 1.f;
};

// Turns the shortest way: the turn is (angle - start) brought into
// [-180, 180]; the rotation ends at `angle` exactly.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float angle);
    RotateTo(float duration, float angle);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override;
    RotateTo* reverse() const override;  // null

protected:
    float mEnd;
    float mStart = 0.f;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float angle);
    RotateBy(float duration, float angle);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override;
    RotateBy* reverse() const override;

protected:
    float mAngle;
    float mStart = 0.f;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    FadeTo(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override;
    FadeTo* reverse() const override;  // null

protected:
    uint8_t mEnd;
    uint8_t mStart = 255;
};

// FadeTo 255.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}
    FadeIn* clone() const override;
    FadeTo* reverse() const override;  // FadeOut
};

// FadeTo 0.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}
    FadeOut* clone() const override;
    FadeTo* reverse() const override;  // FadeIn
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, const Color3B& color);
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
    TintTo(float duration, const Color3B& color);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintTo* clone() const override;
    TintTo* reverse() const override;  // null

protected:
    Color3B mEnd;
    Color3B mStart;
};

class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, int16_t dr, int16_t dg, int16_t db);
    TintBy(float duration, int16_t dr, int16_t dg, int16_t db);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintBy* clone() const override;
    TintBy* reverse() const override;

protected:
    int16_t mDeltaR, mDeltaG, mDeltaB;
    Color3B mStart;
};

class SkewTo : public ActionInterval {
public:
    static SkewTo* create(float duration, float skewX, float skewY);
    SkewTo(float duration, float skewX, float skewY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    SkewTo* clone() const override;
    SkewTo* reverse() const override;  // null

protected:
    float mEndX, mEndY;
    float mStartX = 0.f, mStartY = 0.f;
};

class SkewBy : public ActionInterval {
public:
    static SkewBy* create(float duration, float deltaX, float deltaY);
    SkewBy(float duration, float deltaX, float deltaY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    SkewBy* clone() const override;
    SkewBy* reverse() const override;

protected:
    float mDeltaX, mDeltaY;
    float mStartX = 0.f, mStartY = 0.f;
};

// Moves by `delta` while hopping `jumps` times, each hop an arc of `height`
// above the straight line.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    JumpBy(float duration, const Vec2& delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    JumpBy* clone() const override;
    JumpBy* reverse() const override;

protected:
    Vec2 mDelta;
    float mHeight;
    int mJumps;
    Vec2 mStart;
    Vec2 mPrevious;
};

class JumpTo : public ActionInterval {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    JumpTo(float duration, const Vec2& position, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    JumpTo* clone() const override;
    JumpTo* reverse() const override;  // null

protected:
    Vec2 mEnd;
    float mHeight;
    int mJumps;
    Vec2 mStart;
};

// A cubic Bezier curve from the node's position through two control points to
// the end point.
struct BezierConfig {
    Vec2 controlPoint1;
    Vec2 controlPoint2;
    Vec2 endPosition;
};

// The points are relative to the position at the start.
class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float duration, const BezierConfig& config);
    BezierBy(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    BezierBy* clone() const override;
    BezierBy* reverse() const override;  // the same curve backwards

protected:
    BezierConfig mConfig;
    Vec2 mStart;
    Vec2 mPrevious;
};

// The points are in the parent's space.
class BezierTo : public ActionInterval {
public:
    static BezierTo* create(float duration, const BezierConfig& config);
    BezierTo(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    BezierTo* clone() const override;
    BezierTo* reverse() const override;  // null

protected:
    BezierConfig mConfig;
    Vec2 mStart;
};

// ===========================================================================
// Composites
// ===========================================================================

// The parts one after the other; the duration is the sum of theirs. Null
// parts are left out.
class Sequence : public ActionInterval {
public:
    static Sequence* create(FiniteTimeAction* first, FiniteTimeAction* second);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... Rest>
        requires(std::is_convertible_v<Rest, FiniteTimeAction*> && ...)
    static Sequence* create(FiniteTimeAction* a, FiniteTimeAction* b, FiniteTimeAction* c, Rest... rest) {
        return create(std::vector<FiniteTimeAction*>{a, b, c, static_cast<FiniteTimeAction*>(rest)...});
    }

    explicit Sequence(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Sequence* clone() const override;
    Sequence* reverse() const override;  // null when a part has no reverse
    const std::vector<FiniteTimeAction*>& getActions() const { return mActions; }

private:
    std::vector<FiniteTimeAction*> mActions;
    std::vector<double> mStarts;  // start time of each part
    double mTotal = 0.0;
    size_t mCurrent = 0;          // the first part not yet finished
    bool mCurrentStarted = false;
    unsigned mRun = 0;            // changes on every start and stop
};

// The parts at the same time; the duration is the longest of theirs. A part
// that ends earlier is finished (update(1), stop) at its own end and the
// others go on.
class Spawn : public ActionInterval {
public:
    static Spawn* create(FiniteTimeAction* first, FiniteTimeAction* second);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... Rest>
        requires(std::is_convertible_v<Rest, FiniteTimeAction*> && ...)
    static Spawn* create(FiniteTimeAction* a, FiniteTimeAction* b, FiniteTimeAction* c, Rest... rest) {
        return create(std::vector<FiniteTimeAction*>{a, b, c, static_cast<FiniteTimeAction*>(rest)...});
    }

    explicit Spawn(const std::vector<FiniteTimeAction*>& actions);
    ~Spawn() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Spawn* clone() const override;
    Spawn* reverse() const override;  // null when a part has no reverse
    const std::vector<FiniteTimeAction*>& getActions() const { return mActions; }

private:
    std::vector<FiniteTimeAction*> mActions;
    std::vector<bool> mFinished;
    double mTotal = 0.0;
    unsigned mRun = 0;
};

// Runs the action `times` times, restarting it for every repetition.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);
    Repeat(FiniteTimeAction* action, unsigned int times);
    ~Repeat() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Repeat* clone() const override;
    Repeat* reverse() const override;
    FiniteTimeAction* getInnerAction() const { return mInner; }
    unsigned int getTimes() const { return mTimes; }

private:
    FiniteTimeAction* mInner;
    unsigned int mTimes;
    double mTotal = 0.0;
    unsigned int mDone = 0;  // finished repetitions
    bool mInnerStarted = false;
    unsigned mRun = 0;
};

// Runs the action again and again and is never done. The time by which a step
// overran the end of one cycle goes into the next cycle. It is driven by
// step(); update(t) does nothing, so it cannot be part of a composite.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    explicit RepeatForever(ActionInterval* action);
    ~RepeatForever() override;
    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override {}
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    ActionInterval* getInnerAction() const { return mInner; }

private:
    ActionInterval* mInner;
    unsigned mRun = 0;
};

// Runs the inner action with every step's delta multiplied by `speed`.
class Speed : public Action {
public:
    static Speed* create(ActionInterval* action, float speed);
    Speed(ActionInterval* action, float speed);
    ~Speed() override;
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    Speed* clone() const override;
    Speed* reverse() const override;
    float getSpeed() const { return mSpeed; }
    void setSpeed(float speed) { mSpeed = speed; }
    ActionInterval* getInnerAction() const { return mInner; }

private:
    ActionInterval* mInner;
    float mSpeed;
};

// Runs the action on another node (kept alive while this action exists).
class TargetedAction : public ActionInterval {
public:
    static TargetedAction* create(Node* target, FiniteTimeAction* action);
    TargetedAction(Node* target, FiniteTimeAction* action);
    ~TargetedAction() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    TargetedAction* clone() const override;
    TargetedAction* reverse() const override;
    Node* getForcedTarget() const { return mForcedTarget; }

private:
    Node* mForcedTarget;
    FiniteTimeAction* mInner;
    bool mInnerStarted = false;
};

}  // namespace engine
