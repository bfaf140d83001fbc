/*
 * Implements the concrete actions, from instant calls to composites. An interval action records
 * the node's state in startWithTarget and computes each new value from that record and the
 * progress t, so frame errors do not pile up. Composites retain their parts and drive them through
 * startWithTarget, update and stop, turning their own progress into that of each part. Since a
 * part may stop its own composite from inside update, Sequence, Spawn, Repeat and RepeatForever
 * change a run number at every start and stop and compare it after the call.
 */
#include "engine/Actions.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/Log.h"
#include "engine/Node.h"

namespace engine {

namespace {

// Part boundaries are compared in time = t * duration, which comes back from
// the ratio elapsed / duration with a rounding error of a few float steps.
// Boundaries closer than this count as reached, so a part ends on the step
// whose elapsed time equals its end.
double boundaryTolerance(double total) { return total * 8.0 * FLT_EPSILON; }

// start * (1 - t) + end * t: exact at both ends.
float blend(float start, float end, float t) {
    // At t = 1 the first product is 0 and the second is the end value itself, so no rounding error
    // is left at the destination, as could happen with start + (end - start) * t.
    return static_cast<float>(static_cast<double>(start) * (1.0 - t) + static_cast<double>(end) * t);
}

Vec2 blend(const Vec2& start, const Vec2& end, float t) { return {blend(start.x, end.x, t), blend(start.y, end.y, t)}; }

// A channel value on its way from `start`, rounded towards `start`: the end
// value is reached only when the curve gets there (game logic reads opacity,
// e.g. "still fading in while below 255"), not half a unit early.
uint8_t toChannel(uint8_t start, double value) {
    // Converting a double outside the range of uint8_t is undefined, so both ends are cut off
    // before the cast.
    if (!(value > 0.0)) return 0;  // also NaN
    if (value >= 255.0) return 255;
    // For example, rising from 0, 254.9 gives 254, and falling from 255, 0.1 gives 1. Neither end
    // value shows up before it is truly reached.
    return static_cast<uint8_t>(value >= start ? std::floor(value) : std::ceil(value));
}

// Height above the straight line of a hopping move at progress t.
float hopHeight(float height, int jumps, float t) {
    // Each hop is the parabola 4f(1 - f), which is 0 at both ends and 1 in the middle. With height
    // 40 and 2 jumps, t = 0.125 gives f = 0.25 and a height of 30, and t = 0.25 gives the peak of
    // 40. At t = 1 the remainder is 0, so the node lands exactly on its line.
    double frac = std::fmod(static_cast<double>(t) * jumps, 1.0);
    return static_cast<float>(height * 4.0 * frac * (1.0 - frac));
}

Vec2 cubicBezier(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float tf) {
    // The four weights add up to 1. At t = 0.5 they are 0.125, 0.375, 0.375 and 0.125; at t = 0
    // and t = 1 only the weight of an end point is left, so the curve starts and ends exactly
    // there.
    double t = tf, u = 1.0 - t;
    double a = u * u * u, b = 3.0 * u * u * t, c = 3.0 * u * t * t, d = t * t * t;
    return {static_cast<float>(a * p0.x + b * p1.x + c * p2.x + d * p3.x),
            static_cast<float>(a * p0.y + b * p1.y + c * p2.y + d * p3.y)};
}

// Collects the non-null parts, retained; logs the ones that cannot be parts.
std::vector<FiniteTimeAction*> takeParts(const std::vector<FiniteTimeAction*>& actions, const char* owner) {
    // The caller owns one reference to each returned part and gives it back through releaseParts.
    std::vector<FiniteTimeAction*> parts;
    parts.reserve(actions.size());
    for (size_t i = 0; i < actions.size(); ++i) {
        FiniteTimeAction* a = actions[i];
        if (!a) {
            // A trailing null is the old list-terminator style and is fine.
            if (i + 1 != actions.size()) log("%s: part %zu is null and is left out", owner, i);
            continue;
        }
        // This only warns. The part stays in the list and its duration still takes up time in the
        // composite; for a RepeatForever that is one inner cycle.
        if (a->neverEnds())
            log("%s: part %zu never ends and does nothing inside a composite", owner, i);
        a->retain();
        parts.push_back(a);
    }
    return parts;
}

// Clearing the list as well keeps a second call from releasing the same references again.
void releaseParts(std::vector<FiniteTimeAction*>& parts) {
    for (FiniteTimeAction* a : parts) a->release();
    parts.clear();
}

}  // namespace

// ===========================================================================
// Instant actions
// ===========================================================================

CallFunc* CallFunc::create(std::function<void()> function) { return make<CallFunc>(std::move(function)); }
// Calling an empty std::function would throw, so an action made without a function does nothing.
void CallFunc::update(float) {
    if (mFunction) mFunction();
}
// The std::function is copied, so state captured by value is separate in the clone, while state
// captured by reference is shared.
CallFunc* CallFunc::clone() const { return create(mFunction); }
// A call cannot be undone, so the reverse makes the same call. This keeps a sequence that contains
// it reversible.
CallFunc* CallFunc::reverse() const { return clone(); }

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) { return make<CallFuncN>(std::move(function)); }
void CallFuncN::update(float) {
    // The node is read when the call happens, so clones of one action each pass the node they are
    // running on.
    if (mFunction) mFunction(mTarget);
}
CallFuncN* CallFuncN::clone() const { return create(mFunction); }
CallFuncN* CallFuncN::reverse() const { return clone(); }

Show* Show::create() { return make<Show>(); }
void Show::update(float) {
    // The target is null before a start and after a stop, so an update outside a run changes
    // nothing.
    if (mTarget) mTarget->setVisible(true);
}
Show* Show::clone() const { return create(); }
ActionInstant* Show::reverse() const { return Hide::create(); }

Hide* Hide::create() { return make<Hide>(); }
void Hide::update(float) {
    if (mTarget) mTarget->setVisible(false);
}
Hide* Hide::clone() const { return create(); }
ActionInstant* Hide::reverse() const { return Show::create(); }

ToggleVisibility* ToggleVisibility::create() { return make<ToggleVisibility>(); }
void ToggleVisibility::update(float) {
    // A second update would undo the first, so this relies on being updated once per run, as
    // Sequence, Spawn and Repeat do with parts of no duration.
    if (mTarget) mTarget->setVisible(!mTarget->isVisible());
}
ToggleVisibility* ToggleVisibility::clone() const { return create(); }
ToggleVisibility* ToggleVisibility::reverse() const { return create(); }

RemoveSelf* RemoveSelf::create(bool cleanup) { return make<RemoveSelf>(cleanup); }
void RemoveSelf::update(float) {
    // The action manager keeps the target alive until the end of its update,
    // so the removal may stop this action (and its composite) right here.
    if (mTarget) mTarget->removeFromParentAndCleanup(mCleanup);
}
RemoveSelf* RemoveSelf::clone() const { return create(mCleanup); }
// The removal cannot be undone, so the reverse removes too. In a reversed sequence that had it at
// the end, the removal comes first.
RemoveSelf* RemoveSelf::reverse() const { return clone(); }

Place* Place::create(const Vec2& position) { return make<Place>(position); }
void Place::update(float) {
    if (mTarget) mTarget->setPosition(mPosition);
}
Place* Place::clone() const { return create(mPosition); }
// The earlier position is not recorded, so the reverse places the node at the same point again.
Place* Place::reverse() const { return clone(); }

// ===========================================================================
// Interval actions of one property
// ===========================================================================

DelayTime* DelayTime::create(float duration) { return make<DelayTime>(duration); }
DelayTime* DelayTime::clone() const { return create(mDuration); }
// A wait is the same in both directions, so a reversed sequence keeps its pauses.
DelayTime* DelayTime::reverse() const { return create(mDuration); }

// --- MoveBy / MoveTo --------------------------------------------------------

MoveBy* MoveBy::create(float duration, const Vec2& delta) { return make<MoveBy>(duration, delta); }
MoveBy::MoveBy(float duration, const Vec2& delta) : mDelta(delta) { initWithDuration(duration); }
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Both start out equal to the current position, so the first update sees no outside movement.
    if (target) mStart = mPrevious = target->getPosition();
}
void MoveBy::update(float t) {
    if (!mTarget) return;
    // Whatever moved the node since the last step moves the path along.
    mStart += mTarget->getPosition() - mPrevious;
    // From x = 10 with a delta of 100, t = 0.5 gives 60. If other code then shifts the node to 65,
    // the start becomes 15, and t = 0.6 gives 75 instead of 70. This also lets two relative moves
    // on one node add up.
    Vec2 p = mStart + mDelta * t;
    mTarget->setPosition(p);
    // Must hold exactly what was set here, since the next update takes any difference from it as
    // outside movement.
    mPrevious = p;
}
MoveBy* MoveBy::clone() const { return create(mDuration, mDelta); }
MoveBy* MoveBy::reverse() const { return create(mDuration, -mDelta); }

MoveTo* MoveTo::create(float duration, const Vec2& position) { return make<MoveTo>(duration, position); }
MoveTo::MoveTo(float duration, const Vec2& position) : mEnd(position) { initWithDuration(duration); }
// The start is read when the action starts and not when it is created, so inside a sequence the
// move begins where the part before it left the node.
void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) mStart = target->getPosition();
}
void MoveTo::update(float t) {
    // The position is absolute: unlike in MoveBy, whatever else moved the node since the last step
    // is overwritten.
    if (mTarget) mTarget->setPosition(blend(mStart, mEnd, t));
}
MoveTo* MoveTo::clone() const { return create(mDuration, mEnd); }
// The way back depends on a start that is unknown until the action runs. The null also makes the
// reverse of a Sequence or Spawn holding this action null.
MoveTo* MoveTo::reverse() const { return nullptr; }

// --- ScaleTo / ScaleBy ------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) { return make<ScaleTo>(duration, scale, scale); }
ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return make<ScaleTo>(duration, scaleX, scaleY);
}
ScaleTo::ScaleTo(float duration, float scaleX, float scaleY) : mEndX(scaleX), mEndY(scaleY) {
    initWithDuration(duration);
}
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    // The axes are recorded apart, so a node with unequal scales reaches both end values at the
    // same time.
    mStartX = target->getScaleX();
    mStartY = target->getScaleY();
}
void ScaleTo::update(float t) {
    if (!mTarget) return;
    mTarget->setScaleX(blend(mStartX, mEndX, t));
    mTarget->setScaleY(blend(mStartY, mEndY, t));
}
ScaleTo* ScaleTo::clone() const { return create(mDuration, mEndX, mEndY); }
ScaleTo* ScaleTo::reverse() const { return nullptr; }

ScaleBy* ScaleBy::create(float duration, float factor) { return make<ScaleBy>(duration, factor, factor); }
ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    return make<ScaleBy>(duration, factorX, factorY);
}
ScaleBy::ScaleBy(float duration, float factorX, float factorY) : mFactorX(factorX), mFactorY(factorY) {
    initWithDuration(duration);
}
void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    mStartX = target->getScaleX();
    mStartY = target->getScaleY();
}
void ScaleBy::update(float t) {
    if (!mTarget) return;
    // The factor applies to the scale found at the start, not to the scale of the last frame. From
    // 0.5 with a factor of 3 the end is 1.5, and t = 0.5 gives 1.0.
    mTarget->setScaleX(blend(mStartX, mStartX * mFactorX, t));
    mTarget->setScaleY(blend(mStartY, mStartY * mFactorY, t));
}
ScaleBy* ScaleBy::clone() const { return create(mDuration, mFactorX, mFactorY); }
ScaleBy* ScaleBy::reverse() const {
    // The reverse divides by the factors, and a scale brought to 0 holds nothing to multiply back.
    if (mFactorX == 0.f || mFactorY == 0.f) {
        log("ScaleBy::reverse: a factor of 0 cannot be undone");
        return nullptr;
    }
    // A factor of 4 is undone by 0.25, applied to whatever scale the node has when the reverse
    // starts.
    return create(mDuration, 1.f / mFactorX, 1.f / mFactorY);
}

// --- RotateTo / RotateBy ----------------------------------------------------

RotateTo* RotateTo::create(float duration, float angle) { return make<RotateTo>(duration, angle); }
RotateTo::RotateTo(float duration, float angle) : mEnd(angle) { initWithDuration(duration); }
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    // Picks the shorter way round. From 350 to 10 the plain difference is -340, which becomes +20,
    // so the start is written as -10 and the node turns forward through 0.
    double turn = std::remainder(static_cast<double>(mEnd) - target->getRotation(), 360.0);  // in [-180, 180]
    // The same angle as the node's rotation, written so that adding the turn
    // gives exactly the destination.
    mStart = static_cast<float>(mEnd - turn);
}
void RotateTo::update(float t) {
    if (mTarget) mTarget->setRotation(blend(mStart, mEnd, t));
}
RotateTo* RotateTo::clone() const { return create(mDuration, mEnd); }
RotateTo* RotateTo::reverse() const { return nullptr; }

RotateBy* RotateBy::create(float duration, float angle) { return make<RotateBy>(duration, angle); }
RotateBy::RotateBy(float duration, float angle) : mAngle(angle) { initWithDuration(duration); }
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) mStart = target->getRotation();
}
void RotateBy::update(float t) {
    // The angle is not wrapped, so 720 makes two full turns; RotateTo never turns more than half a
    // circle.
    if (mTarget) mTarget->setRotation(mStart + mAngle * t);
}
RotateBy* RotateBy::clone() const { return create(mDuration, mAngle); }
RotateBy* RotateBy::reverse() const { return create(mDuration, -mAngle); }

// --- FadeTo / FadeIn / FadeOut ----------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) { return make<FadeTo>(duration, opacity); }
FadeTo::FadeTo(float duration, uint8_t opacity) : mEnd(opacity) { initWithDuration(duration); }
void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) mStart = target->getOpacity();
}
void FadeTo::update(float t) {
    // From 0 to 255, t = 0.5 gives 127.5, which is stored as 127; from 255 down to 0 the same
    // moment gives 128.
    if (mTarget) mTarget->setOpacity(toChannel(mStart, mStart + (static_cast<double>(mEnd) - mStart) * t));
}
FadeTo* FadeTo::clone() const { return create(mDuration, mEnd); }
FadeTo* FadeTo::reverse() const { return nullptr; }

FadeIn* FadeIn::create(float duration) { return make<FadeIn>(duration); }
FadeIn* FadeIn::clone() const { return create(mDuration); }
// The opposite fade takes the same time. Both ends are known in advance here, so a reverse exists
// where the plain FadeTo has none.
FadeTo* FadeIn::reverse() const { return FadeOut::create(mDuration); }

FadeOut* FadeOut::create(float duration) { return make<FadeOut>(duration); }
FadeOut* FadeOut::clone() const { return create(mDuration); }
FadeTo* FadeOut::reverse() const { return FadeIn::create(mDuration); }

// --- TintTo / TintBy --------------------------------------------------------

TintTo* TintTo::create(float duration, const Color3B& color) { return make<TintTo>(duration, color); }
TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    return make<TintTo>(duration, Color3B(r, g, b));
}
TintTo::TintTo(float duration, const Color3B& color) : mEnd(color) { initWithDuration(duration); }
void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) mStart = target->getColor();
}
void TintTo::update(float t) {
    if (!mTarget) return;
    // Each channel rounds towards its own start, so one may round down while another rounds up in
    // the same step.
    auto channel = [t](uint8_t s, uint8_t e) { return toChannel(s, s + (static_cast<double>(e) - s) * t); };
    mTarget->setColor(Color3B(channel(mStart.r, mEnd.r), channel(mStart.g, mEnd.g), channel(mStart.b, mEnd.b)));
}
TintTo* TintTo::clone() const { return create(mDuration, mEnd); }
TintTo* TintTo::reverse() const { return nullptr; }

TintBy* TintBy::create(float duration, int16_t dr, int16_t dg, int16_t db) {
    return make<TintBy>(duration, dr, dg, db);
}
TintBy::TintBy(float duration, int16_t dr, int16_t dg, int16_t db) : mDeltaR(dr), mDeltaG(dg), mDeltaB(db) {
    initWithDuration(duration);
}
void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) mStart = target->getColor();
}
void TintBy::update(float t) {
    if (!mTarget) return;
    // The sum may leave the range of a channel and is cut off there: 200 with a delta of 100 ends
    // at 255, not 300. Running the reverse afterwards then gives 155 and not the old 200.
    auto channel = [t](uint8_t s, int16_t d) { return toChannel(s, s + static_cast<double>(d) * t); };
    mTarget->setColor(Color3B(channel(mStart.r, mDeltaR), channel(mStart.g, mDeltaG), channel(mStart.b, mDeltaB)));
}
TintBy* TintBy::clone() const { return create(mDuration, mDeltaR, mDeltaG, mDeltaB); }
TintBy* TintBy::reverse() const {
    // Negating an int16_t yields an int, hence the casts back.
    return create(mDuration, static_cast<int16_t>(-mDeltaR), static_cast<int16_t>(-mDeltaG),
                  static_cast<int16_t>(-mDeltaB));
}

// --- SkewTo / SkewBy --------------------------------------------------------

SkewTo* SkewTo::create(float duration, float skewX, float skewY) { return make<SkewTo>(duration, skewX, skewY); }
SkewTo::SkewTo(float duration, float skewX, float skewY) : mEndX(skewX), mEndY(skewY) { initWithDuration(duration); }
void SkewTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    mStartX = target->getSkewX();
    mStartY = target->getSkewY();
}
void SkewTo::update(float t) {
    // Skew goes straight from start to end as plain numbers, with no search for a shorter way as
    // in RotateTo.
    if (!mTarget) return;
    mTarget->setSkewX(blend(mStartX, mEndX, t));
    mTarget->setSkewY(blend(mStartY, mEndY, t));
}
SkewTo* SkewTo::clone() const { return create(mDuration, mEndX, mEndY); }
SkewTo* SkewTo::reverse() const { return nullptr; }

SkewBy* SkewBy::create(float duration, float deltaX, float deltaY) { return make<SkewBy>(duration, deltaX, deltaY); }
SkewBy::SkewBy(float duration, float deltaX, float deltaY) : mDeltaX(deltaX), mDeltaY(deltaY) {
    initWithDuration(duration);
}
void SkewBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    mStartX = target->getSkewX();
    mStartY = target->getSkewY();
}
void SkewBy::update(float t) {
    if (!mTarget) return;
    // Counted from the recorded start, so skew set by other code during the run is overwritten,
    // unlike outside movement in MoveBy.
    mTarget->setSkewX(mStartX + mDeltaX * t);
    mTarget->setSkewY(mStartY + mDeltaY * t);
}
SkewBy* SkewBy::clone() const { return create(mDuration, mDeltaX, mDeltaY); }
SkewBy* SkewBy::reverse() const { return create(mDuration, -mDeltaX, -mDeltaY); }

// --- JumpBy / JumpTo --------------------------------------------------------

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    return make<JumpBy>(duration, delta, height, jumps);
}
JumpBy::JumpBy(float duration, const Vec2& delta, float height, int jumps)
    : mDelta(delta), mHeight(height), mJumps(jumps) {
    initWithDuration(duration);
}
void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) mStart = mPrevious = target->getPosition();
}
void JumpBy::update(float t) {
    if (!mTarget) return;
    // Takes in outside movement as MoveBy does. The previous position includes the hop height, so
    // the hop itself is not mistaken for such movement.
    mStart += mTarget->getPosition() - mPrevious;
    // With a delta of (100, 0), height 50 and 2 jumps, t = 0.25 puts the node 25 along and 50 up,
    // at the top of the first hop.
    Vec2 p = mStart + Vec2(mDelta.x * t, mDelta.y * t + hopHeight(mHeight, mJumps, t));
    mTarget->setPosition(p);
    mPrevious = p;
}
JumpBy* JumpBy::clone() const { return create(mDuration, mDelta, mHeight, mJumps); }
// Only the delta changes sign; the height stays as it is, so the hops still go the same way up on
// the way back.
JumpBy* JumpBy::reverse() const { return create(mDuration, -mDelta, mHeight, mJumps); }

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    return make<JumpTo>(duration, position, height, jumps);
}
JumpTo::JumpTo(float duration, const Vec2& position, float height, int jumps)
    : mEnd(position), mHeight(height), mJumps(jumps) {
    initWithDuration(duration);
}
void JumpTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) mStart = target->getPosition();
}
void JumpTo::update(float t) {
    if (!mTarget) return;
    Vec2 p = blend(mStart, mEnd, t);
    // The hop is added on top of the straight line and is 0 at t = 1, so the node ends on the
    // given position.
    p.y += hopHeight(mHeight, mJumps, t);
    mTarget->setPosition(p);
}
JumpTo* JumpTo::clone() const { return create(mDuration, mEnd, mHeight, mJumps); }
JumpTo* JumpTo::reverse() const { return nullptr; }

// --- BezierBy / BezierTo ----------------------------------------------------

BezierBy* BezierBy::create(float duration, const BezierConfig& config) { return make<BezierBy>(duration, config); }
BezierBy::BezierBy(float duration, const BezierConfig& config) : mConfig(config) { initWithDuration(duration); }
void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) mStart = mPrevious = target->getPosition();
}
void BezierBy::update(float t) {
    if (!mTarget) return;
    mStart += mTarget->getPosition() - mPrevious;
    // The curve is computed from the origin and then shifted by the start, so the control points
    // and the end are offsets from where the node began.
    Vec2 p = mStart + cubicBezier(Vec2(), mConfig.controlPoint1, mConfig.controlPoint2, mConfig.endPosition, t);
    mTarget->setPosition(p);
    mPrevious = p;
}
BezierBy* BezierBy::clone() const { return create(mDuration, mConfig); }
BezierBy* BezierBy::reverse() const {
    // The same curve walked from its end: relative to the end point.
    const Vec2& end = mConfig.endPosition;
    // The control points swap places and all points are measured from the old end. Points (0, 10),
    // (20, 10) and end (20, 0) become (0, 10), (-20, 10) and end (-20, 0).
    return create(mDuration, BezierConfig{mConfig.controlPoint2 - end, mConfig.controlPoint1 - end, -end});
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) { return make<BezierTo>(duration, config); }
BezierTo::BezierTo(float duration, const BezierConfig& config) : mConfig(config) { initWithDuration(duration); }
void BezierTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) mStart = target->getPosition();
}
void BezierTo::update(float t) {
    if (!mTarget) return;
    // Here the control points and the end are positions in the parent's space, not offsets, so the
    // start enters as the first curve point.
    mTarget->setPosition(cubicBezier(mStart, mConfig.controlPoint1, mConfig.controlPoint2, mConfig.endPosition, t));
}
BezierTo* BezierTo::clone() const { return create(mDuration, mConfig); }
BezierTo* BezierTo::reverse() const { return nullptr; }

// ===========================================================================
// Sequence
// ===========================================================================

Sequence* Sequence::create(FiniteTimeAction* first, FiniteTimeAction* second) {
    return make<Sequence>(std::vector<FiniteTimeAction*>{first, second});
}
Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) { return make<Sequence>(actions); }

// Each start is the sum of the durations before it. Parts of 0.5, 0 and 1.0 seconds get the starts
// 0, 0.5 and 0.5 and a total of 1.5. The sums are kept in double, and the durations are read here,
// so changing a part's duration later leaves the starts out of step.
Sequence::Sequence(const std::vector<FiniteTimeAction*>& actions) : mActions(takeParts(actions, "Sequence")) {
    mStarts.reserve(mActions.size());
    for (FiniteTimeAction* a : mActions) {
        mStarts.push_back(mTotal);
        mTotal += a->getDuration();
    }
    initWithDuration(static_cast<float>(mTotal));
}

Sequence::~Sequence() { releaseParts(mActions); }

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // A new run number tells an update still on the call stack that its run is over.
    ++mRun;
    mCurrent = 0;
    // No part is started yet: each one starts when its time comes, so it reads the node as the
    // parts before it left it.
    mCurrentStarted = false;
}

void Sequence::stop() {
    ++mRun;
    // Only the current part can be running: earlier ones were stopped when they finished and later
    // ones were never started.
    if (mCurrent < mActions.size() && mCurrentStarted) mActions[mCurrent]->stop();
    mCurrentStarted = false;
    ActionInterval::stop();
}

// Walks forward from the current part, finishing each part whose end has passed, then updates the
// one that holds the time. One long frame can therefore finish several parts, in order and without
// skipping an instant one.
void Sequence::update(float t) {
    const unsigned run = mRun;
    const double time = static_cast<double>(t) * mTotal;
    const double tol = boundaryTolerance(mTotal);
    const size_t n = mActions.size();
    while (mCurrent < n) {
        FiniteTimeAction* a = mActions[mCurrent];
        const double start = mStarts[mCurrent];
        const double duration = a->getDuration();
        const double end = start + duration;
        const bool last = mCurrent + 1 == n;

        // A last part with a duration skips this block, so it is not stopped here and goes on
        // receiving updates until the sequence itself stops.
        if (!last || duration <= 0.0) {
            if (time < end - tol) {
                if (duration <= 0.0) return;  // an instant part whose time has not come
            } else {
                // Passed: finish this part before anything later starts.
                if (!mCurrentStarted) a->startWithTarget(mTarget);
                mCurrentStarted = true;
                // Gives the part its exact end state even if the frame jumped over it. With parts
                // of 0.1 and 0.3 seconds and a time of 0.25, the first gets 1, and the second then
                // starts and gets 0.5.
                a->update(1.f);
                if (run != mRun) return;  // the update stopped this sequence
                // Cleared before the part is stopped, so a stop of the sequence reached from there
                // does not stop the part twice.
                mCurrentStarted = false;
                a->stop();
                ++mCurrent;
                continue;
            }
        }

        // The part that holds the time.
        if (!mCurrentStarted) {
            a->startWithTarget(mTarget);
            mCurrentStarted = true;
        }
        double local;
        // Snapping to exactly 1 or 0 near a boundary hides the rounding of t, so a part that ends
        // on this step really gets its end value.
        if (std::fabs(time - end) <= tol) {
            local = 1.0;
        } else if (std::fabs(time - start) <= tol) {
            local = 0.0;
        } else {
            local = (time - start) / duration;
            // Going back past the start of a later part holds it at its start:
            // the parts before it are already finished.
            if (mCurrent > 0 && local < 0.0) local = 0.0;
        }
        a->update(static_cast<float>(local));
        return;
    }
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> parts;
    // A part that cannot be copied gives null here, which takeParts leaves out. The other clones
    // are kept alive by the retain made there.
    for (FiniteTimeAction* a : mActions) parts.push_back(a->clone());
    return create(parts);
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> parts;
    for (auto it = mActions.rbegin(); it != mActions.rend(); ++it) {
        FiniteTimeAction* r = (*it)->reverse();
        // One part without a reverse makes the whole sequence irreversible, since leaving it out
        // would change the result and the timing.
        if (!r) return nullptr;
        parts.push_back(r);
    }
    return create(parts);
}

// ===========================================================================
// Spawn
// ===========================================================================

Spawn* Spawn::create(FiniteTimeAction* first, FiniteTimeAction* second) {
    return make<Spawn>(std::vector<FiniteTimeAction*>{first, second});
}
Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) { return make<Spawn>(actions); }

Spawn::Spawn(const std::vector<FiniteTimeAction*>& actions) : mActions(takeParts(actions, "Spawn")) {
    // The parts run side by side, so the longest one sets the duration: 0.2 and 1.0 seconds give
    // 1.0.
    for (FiniteTimeAction* a : mActions) mTotal = std::max(mTotal, static_cast<double>(a->getDuration()));
    mFinished.assign(mActions.size(), false);
    initWithDuration(static_cast<float>(mTotal));
}

Spawn::~Spawn() { releaseParts(mActions); }

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    ++mRun;
    mFinished.assign(mActions.size(), false);
    // All parts start before any is updated, so each records the node as it was before the spawn
    // changed it.
    for (FiniteTimeAction* a : mActions) a->startWithTarget(target);
}

void Spawn::stop() {
    ++mRun;
    for (size_t i = 0; i < mActions.size(); ++i) {
        // Finished parts were already stopped in update and must not be stopped again.
        if (!mFinished[i]) mActions[i]->stop();
        mFinished[i] = true;
    }
    ActionInterval::stop();
}

void Spawn::update(float t) {
    const unsigned run = mRun;
    const double time = static_cast<double>(t) * mTotal;
    const double tol = boundaryTolerance(mTotal);
    for (size_t i = 0; i < mActions.size(); ++i) {
        if (mFinished[i]) continue;
        FiniteTimeAction* a = mActions[i];
        const double duration = a->getDuration();
        // Parts as long as the spawn, of which there may be several, are not finished in update;
        // they go on receiving updates until stop().
        const bool longest = duration >= mTotal - tol;
        // With parts of 0.2 and 1.0 seconds, t = 0.25 finishes the first with its end value while
        // the second gets 0.25. Parts without a duration finish on the first update.
        if (duration <= 0.0 || (!longest && time >= duration - tol)) {
            // Shorter parts end at their own end and wait for the others.
            a->update(1.f);
            // The part has stopped the spawn, and stop() has already dealt with every part, so
            // nothing more may be touched.
            if (run != mRun) return;
            mFinished[i] = true;
            a->stop();
            continue;
        }
        // The duration is above 0 here, as parts without one were handled above, so the division
        // is valid.
        double local = std::fabs(time - duration) <= tol ? 1.0 : time / duration;
        a->update(static_cast<float>(local));
        if (run != mRun) return;
    }
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> parts;
    for (FiniteTimeAction* a : mActions) parts.push_back(a->clone());
    return create(parts);
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> parts;
    for (FiniteTimeAction* a : mActions) {
        FiniteTimeAction* r = a->reverse();
        // As in a sequence, a single part without a reverse makes the result null.
        if (!r) return nullptr;
        parts.push_back(r);
    }
    return create(parts);
}

// ===========================================================================
// Repeat
// ===========================================================================

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    if (!action) {
        log("Repeat::create: the action is null");
        return nullptr;
    }
    return make<Repeat>(action, times);
}

Repeat::Repeat(FiniteTimeAction* action, unsigned int times) : mInner(action), mTimes(times) {
    if (mInner) {
        mInner->retain();
        // The total covers all repetitions, 4 times 0.5 seconds giving 2.0; with 0 times it is 0
        // and the inner action never starts.
        mTotal = static_cast<double>(mInner->getDuration()) * times;
    }
    initWithDuration(static_cast<float>(mTotal));
}

Repeat::~Repeat() {
    if (mInner) mInner->release();
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    ++mRun;
    mDone = 0;
    mInnerStarted = false;
    if (mInner && mTimes > 0) {
        // The first repetition starts at once, while later ones are started from update when the
        // one before them ends.
        mInner->startWithTarget(target);
        mInnerStarted = true;
    }
}

void Repeat::stop() {
    ++mRun;
    // The flag is false between repetitions, so an inner action that has already been stopped is
    // left alone.
    if (mInnerStarted) mInner->stop();
    mInnerStarted = false;
    ActionInterval::stop();
}

void Repeat::update(float t) {
    if (!mInner || mTimes == 0) return;
    const unsigned run = mRun;
    const double inner = mInner->getDuration();

    // Finishes the current repetition.
    auto finishOne = [&]() -> bool {
        // The inner action is not running here when the repetition before it has just been closed,
        // as happens between repetitions without a duration.
        if (!mInnerStarted) mInner->startWithTarget(mTarget);
        mInnerStarted = true;
        mInner->update(1.f);
        // False means the inner update stopped this repeat, so the caller must return without
        // starting another repetition.
        if (run != mRun) return false;
        mInnerStarted = false;
        mInner->stop();
        ++mDone;
        return true;
    };

    // Handled apart because the code below divides by the inner duration.
    if (inner <= 0.0) {
        // No time passes in a repetition: they all happen at once.
        while (mDone < mTimes)
            if (!finishOne()) return;
        return;
    }

    // With an inner duration of 0.5 and 4 times, t = 0.6 is a time of 1.2: two repetitions are
    // finished and the third gets (1.2 - 1.0) / 0.5 = 0.4.
    const double time = static_cast<double>(t) * mTotal;
    const double tol = boundaryTolerance(mTotal);
    // The last repetition is not finished here: it keeps receiving updates
    // until the repeat stops.
    while (mDone + 1 < mTimes && time >= (mDone + 1) * inner - tol) {
        if (!finishOne()) return;
        // A fresh start makes the inner action record the node again, so a repeated MoveBy goes on
        // from where the last repetition ended.
        mInner->startWithTarget(mTarget);
        mInnerStarted = true;
    }
    if (mDone >= mTimes) return;
    if (!mInnerStarted) {
        mInner->startWithTarget(mTarget);
        mInnerStarted = true;
    }
    const double start = mDone * inner;
    double local;
    if (std::fabs(time - (start + inner)) <= tol) {
        local = 1.0;
    } else if (std::fabs(time - start) <= tol) {
        local = 0.0;
    } else {
        local = (time - start) / inner;
        // If the time runs backwards, finished repetitions are not undone; the current one is held
        // at its start.
        if (mDone > 0 && local < 0.0) local = 0.0;
    }
    mInner->update(static_cast<float>(local));
}

// If the inner action cannot be copied, create receives null, logs it and returns null.
Repeat* Repeat::clone() const { return mInner ? create(mInner->clone(), mTimes) : nullptr; }

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = mInner ? mInner->reverse() : nullptr;
    return r ? create(r, mTimes) : nullptr;
}

// ===========================================================================
// RepeatForever
// ===========================================================================

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) {
        log("RepeatForever::create: the action is null");
        return nullptr;
    }
    return make<RepeatForever>(action);
}

RepeatForever::RepeatForever(ActionInterval* action) : mInner(action) {
    // Read by takeParts, which warns when such an action is put inside a composite.
    mNeverEnds = true;
    if (mInner) mInner->retain();
    // The duration is that of one cycle, since the whole has no end.
    initWithDuration(mInner ? mInner->getDuration() : 0.f);
}

RepeatForever::~RepeatForever() {
    if (mInner) mInner->release();
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    ++mRun;
    if (mInner) mInner->startWithTarget(target);
}

void RepeatForever::stop() {
    ++mRun;
    if (mInner) mInner->stop();
    ActionInterval::stop();
}

// Works on step and not on update, so the inner action keeps its own elapsed time and its overrun
// can be measured.
void RepeatForever::step(float dt) {
    if (!mInner) return;
    const unsigned run = mRun;
    mElapsed += dt;
    mInner->step(dt);
    // The inner action may have stopped this one, which clears the target; going on would restart
    // it without a node.
    if (run != mRun) return;
    while (mInner->isDone()) {
        // Must be read before the restart, which sets the inner elapsed time back to 0. With a
        // cycle of 0.5 and 1.2 elapsed it is 0.7, and on the next turn 0.2, which ends the loop.
        float over = mInner->getElapsed() - mInner->getDuration();
        mInner->stop();
        mInner->startWithTarget(mTarget);
        // A cycle without duration runs once per step; otherwise the overrun
        // time (possibly several whole cycles) goes into the next cycles.
        if (mInner->getDuration() <= FLT_EPSILON) break;
        mInner->step(std::max(0.f, over));
        if (run != mRun) return;
    }
}

RepeatForever* RepeatForever::clone() const { return mInner ? create(mInner->clone()) : nullptr; }

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* r = mInner ? mInner->reverse() : nullptr;
    return r ? create(r) : nullptr;
}

// ===========================================================================
// Speed
// ===========================================================================

Speed* Speed::create(ActionInterval* action, float speed) {
    if (!action) {
        log("Speed::create: the action is null");
        return nullptr;
    }
    return make<Speed>(action, speed);
}

Speed::Speed(ActionInterval* action, float speed) : mInner(action), mSpeed(speed) {
    if (mInner) mInner->retain();
}

Speed::~Speed() {
    if (mInner) mInner->release();
}

// The inner action decides, because its elapsed time grows at the scaled rate. Without an inner
// action there is nothing to wait for.
bool Speed::isDone() const { return !mInner || mInner->isDone(); }

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (mInner) mInner->startWithTarget(target);
}

void Speed::stop() {
    if (mInner) mInner->stop();
    Action::stop();
}

void Speed::step(float dt) {
    // Scaling the delta changes the pace and not the duration: at speed 2 a one second action is
    // done after half a second, and at speed 0 it stands still.
    if (mInner) mInner->step(dt * mSpeed);
}

Speed* Speed::clone() const { return mInner ? create(mInner->clone(), mSpeed) : nullptr; }

Speed* Speed::reverse() const {
    ActionInterval* r = mInner ? mInner->reverse() : nullptr;
    // The speed is carried over unchanged, so the way back takes as long as the way there.
    return r ? create(r, mSpeed) : nullptr;
}

// ===========================================================================
// TargetedAction
// ===========================================================================

TargetedAction* TargetedAction::create(Node* target, FiniteTimeAction* action) {
    if (!target || !action) {
        log("TargetedAction::create: the %s is null", target ? "action" : "target");
        return nullptr;
    }
    return make<TargetedAction>(target, action);
}

TargetedAction::TargetedAction(Node* target, FiniteTimeAction* action) : mForcedTarget(target), mInner(action) {
    // The node is retained for the lifetime of this action, since it may differ from the target
    // that the action manager keeps alive.
    if (mForcedTarget) mForcedTarget->retain();
    if (mInner) mInner->retain();
    initWithDuration(mInner ? mInner->getDuration() : 0.f);
}

TargetedAction::~TargetedAction() {
    // The inner action goes first because it refers to the node without retaining it.
    if (mInner) mInner->release();
    if (mForcedTarget) mForcedTarget->release();
}

void TargetedAction::startWithTarget(Node* target) {
    // The node passed in becomes the target of this wrapper only; the inner action is started on
    // the forced target instead.
    ActionInterval::startWithTarget(target);
    mInnerStarted = false;
    if (mInner && mForcedTarget) {
        mInner->startWithTarget(mForcedTarget);
        mInnerStarted = true;
    }
}

void TargetedAction::stop() {
    if (mInnerStarted) mInner->stop();
    mInnerStarted = false;
    ActionInterval::stop();
}

void TargetedAction::update(float t) {
    // Both have the same duration, so the progress is passed on unchanged.
    if (mInnerStarted) mInner->update(t);
}

TargetedAction* TargetedAction::clone() const {
    // The copy still acts on the same forced target, whichever node it is later run on.
    return mInner ? create(mForcedTarget, mInner->clone()) : nullptr;
}

TargetedAction* TargetedAction::reverse() const {
    FiniteTimeAction* r = mInner ? mInner->reverse() : nullptr;
    return r ? create(mForcedTarget, r) : nullptr;
}

}  // namespace engine
