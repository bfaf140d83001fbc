/*
 * Bends the time of an interval action along a curve. The functions in `easing` map t to a new t,
 * and each concrete easing's update() passes the result to the inner action. create() goes through
 * createEase(), whose initWithAction() call retains the inner action and takes its duration;
 * clone() and reverse() build a new easing over the inner action's clone or reverse. In and out
 * kinds reverse into each other, while in-out kinds keep their kind.
 */
#include "engine/Easing.h"

#include <cmath>

#include "engine/Log.h"

namespace engine {

namespace easing {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kBackOvershoot = 1.70158;

// The curves are computed in double; the ends are pinned so that an eased
// action lands exactly where it would without the easing.
float pinned(float t, double value) {
    // Without this, exponentialIn would end at 0.999 and exponentialOut at about 0.99902. Only the
    // two exact end values are replaced; a t outside [0, 1] still goes through the curve.
    if (t == 0.f) return 0.f;
    if (t == 1.f) return 1.f;
    return static_cast<float>(value);
}

// x^e, continued as an odd function below 0 so that curves fed with an
// overshooting t (from another easing) stay defined.
double signedPow(double x, double e) { return x < 0.0 ? -std::pow(-x, e) : std::pow(x, e); }

double elasticPeriod(float period, double fallback) { return period > 0.f ? period : fallback; }

// Four arcs of the same parabola, 7.5625 being 2.75 squared. Each later branch shifts t to the
// middle of its arc and adds that arc's lowest value; neighbouring arcs meet at 1. For t = 0.5 the
// second branch gives 7.5625 * (0.5 - 0.54545)^2 + 0.75 = 0.765625.
double bounceOutD(double t) {
    if (t < 1.0 / 2.75) return 7.5625 * t * t;
    if (t < 2.0 / 2.75) {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}

// The out curve run backwards and turned upside down: at 0.5 it gives 1 - 0.765625 = 0.234375.
double bounceInD(double t) { return 1.0 - bounceOutD(1.0 - t); }

}  // namespace

float easeIn(float t, float rate) { return pinned(t, signedPow(t, rate)); }

// The inverse of easeIn at the same rate: with rate 2, easeIn takes 0.5 to 0.25 and this takes
// 0.25 back to 0.5.
float easeOut(float t, float rate) { return pinned(t, signedPow(t, 1.0 / rate)); }

float easeInOut(float t, float rate) {
    double u = 2.0 * t;
    if (u < 1.0) return pinned(t, 0.5 * signedPow(u, rate));
    return pinned(t, 1.0 - 0.5 * signedPow(2.0 - u, rate));
}

// 2^-10 is about 0.00098, so taking off 0.001 starts the curve next to 0; at t = 0.5 the result is
// 0.03125 - 0.001 = 0.03025.
float exponentialIn(float t) { return pinned(t, std::pow(2.0, 10.0 * (t - 1.0)) - 0.001); }

float exponentialOut(float t) { return pinned(t, 1.0 - std::pow(2.0, -10.0 * t)); }

float exponentialInOut(float t) {
    double u = 2.0 * t;
    if (u < 1.0) return pinned(t, 0.5 * std::pow(2.0, 10.0 * (u - 1.0)));
    return pinned(t, 0.5 * (2.0 - std::pow(2.0, -10.0 * (u - 1.0))));
}

float sineIn(float t) { return pinned(t, 1.0 - std::cos(t * kPi / 2.0)); }

float sineOut(float t) { return pinned(t, std::sin(t * kPi / 2.0)); }

float sineInOut(float t) { return pinned(t, -0.5 * (std::cos(kPi * t) - 1.0)); }

// The shift s is a quarter period, so at u = 0 the sine is -1 and the swing, which doubles in size
// with each 0.1 of t, arrives at 1 whatever the period.
float elasticIn(float t, float period) {
    double p = elasticPeriod(period, 0.3);
    double s = p / 4.0;
    double u = t - 1.0;
    return pinned(t, -std::pow(2.0, 10.0 * u) * std::sin((u - s) * 2.0 * kPi / p));
}

// Equal to 1 - elasticIn(1 - t). The formula starts at 0, but at t = 1 with period 0.3 it would be
// about 0.0005 too high, which pinned() removes.
float elasticOut(float t, float period) {
    double p = elasticPeriod(period, 0.3);
    double s = p / 4.0;
    return pinned(t, std::pow(2.0, -10.0 * t) * std::sin((t - s) * 2.0 * kPi / p) + 1.0);
}

// u runs from -1 to 1 with the swing strongest in the middle, where both branches give 0.5.
float elasticInOut(float t, float period) {
    double p = elasticPeriod(period, 0.3 * 1.5);
    double s = p / 4.0;
    double u = 2.0 * t - 1.0;
    if (u < 0.0) return pinned(t, -0.5 * std::pow(2.0, 10.0 * u) * std::sin((u - s) * 2.0 * kPi / p));
    return pinned(t, std::pow(2.0, -10.0 * u) * std::sin((u - s) * 2.0 * kPi / p) * 0.5 + 1.0);
}

float bounceOut(float t) { return pinned(t, bounceOutD(t)); }

float bounceIn(float t) { return pinned(t, bounceInD(t)); }

// bounceIn squeezed into the first half and bounceOut into the second. They join at 0.5, and t =
// 0.25 gives 0.5 * 0.234375 = 0.1171875.
float bounceInOut(float t) {
    if (t < 0.5f) return pinned(t, 0.5 * bounceInD(2.0 * t));
    return pinned(t, 0.5 * bounceOutD(2.0 * t - 1.0) + 0.5);
}

// Negative while t is below o / (o + 1), about 0.63, which pulls the inner action behind its
// start: t = 0.5 gives 0.25 * (1.35079 - 1.70158), about -0.088.
float backIn(float t) {
    const double o = kBackOvershoot;
    double x = t;
    return pinned(t, x * x * ((o + 1.0) * x - o));
}

// The mirror, 1 - backIn(1 - t): about 1.088 at t = 0.5, past the end before it settles.
float backOut(float t) {
    const double o = kBackOvershoot;
    double u = t - 1.0;
    return pinned(t, u * u * ((o + 1.0) * u + o) + 1.0);
}

// Each half is scaled by 0.5, which shrinks the overshoot, so a larger factor of about 2.595 makes
// up for it: t = 0.25 gives about -0.1 and t = 0.75 about 1.1.
float backInOut(float t) {
    const double o = kBackOvershoot * 1.525;
    double u = 2.0 * t;
    if (u < 1.0) return pinned(t, (u * u * ((o + 1.0) * u - o)) / 2.0);
    double v = u - 2.0;
    return pinned(t, (v * v * ((o + 1.0) * v + o)) / 2.0 + 1.0);
}

}  // namespace easing

// ===========================================================================
// ActionEase / EaseRateAction / EaseElastic
// ===========================================================================

ActionEase::~ActionEase() {
    if (mInner) mInner->release();
}

bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) {
        log("ActionEase::initWithAction: the action is null");
        return false;
    }
    // Retained before the old one is released, so wrapping the same action again cannot destroy
    // it.
    action->retain();
    if (mInner) mInner->release();
    mInner = action;
    // The duration is read once here; a later change to the inner action's duration is not
    // followed.
    initWithDuration(action->getDuration());
    return true;
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (mInner) mInner->startWithTarget(target);
}

void ActionEase::stop() {
    if (mInner) mInner->stop();
    ActionInterval::stop();
}

// Plain pass-through for the base; the easings below override it to apply their curve and do not
// call it.
void ActionEase::update(float t) {
    if (mInner) mInner->update(t);
}

bool EaseRateAction::initWithAction(ActionInterval* action, float rate) {
    mRate = rate;
    return ActionEase::initWithAction(action);
}

bool EaseElastic::initWithAction(ActionInterval* action, float period) {
    // Stored as given: a value of 0 or less stays visible in getPeriod() and is replaced only when
    // the curve is computed.
    mPeriod = period;
    return ActionEase::initWithAction(action);
}

// ===========================================================================
// The easings
// ===========================================================================

namespace {

// The extra arguments choose the initWithAction() overload: none for a plain easing, one for a
// rate or period. A null action gives null, so callers of create() need to check the result.
template <class E, class... Args>
E* createEase(ActionInterval* action, Args... args) {
    E* e = make<E>();
    return e->initWithAction(action, args...) ? e : nullptr;
}

// An easing of kind E over the reverse of `inner`, or null.
template <class E, class... Args>
E* easeOverReverse(const ActionInterval* inner, Args... args) {
    // Either the inner action or its reverse may be null; in both cases E::create() is not
    // reached, so nothing is logged from here.
    ActionInterval* r = inner ? inner->reverse() : nullptr;
    return r ? E::create(r, args...) : nullptr;
}

// The inner action is cloned too, because each easing starts, updates and stops its own; two
// easings sharing one would disturb each other.
template <class E, class... Args>
E* easeOverClone(const ActionInterval* inner, Args... args) {
    return inner ? E::create(inner->clone(), args...) : nullptr;
}

}  // namespace

// --- rate ---------------------------------------------------------------------

EaseIn* EaseIn::create(ActionInterval* action, float rate) { return createEase<EaseIn>(action, rate); }
void EaseIn::update(float t) {
    if (mInner) mInner->update(easing::easeIn(t, mRate));
}
EaseIn* EaseIn::clone() const { return easeOverClone<EaseIn>(mInner, mRate); }
ActionEase* EaseIn::reverse() const { return easeOverReverse<EaseOut>(mInner, mRate); }

EaseOut* EaseOut::create(ActionInterval* action, float rate) { return createEase<EaseOut>(action, rate); }
void EaseOut::update(float t) {
    if (mInner) mInner->update(easing::easeOut(t, mRate));
}
EaseOut* EaseOut::clone() const { return easeOverClone<EaseOut>(mInner, mRate); }
ActionEase* EaseOut::reverse() const { return easeOverReverse<EaseIn>(mInner, mRate); }

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) { return createEase<EaseInOut>(action, rate); }
void EaseInOut::update(float t) {
    if (mInner) mInner->update(easing::easeInOut(t, mRate));
}
EaseInOut* EaseInOut::clone() const { return easeOverClone<EaseInOut>(mInner, mRate); }
// The curve is its own mirror, f(t) = 1 - f(1 - t), so the reverse keeps the kind and changes only
// the inner action.
EaseInOut* EaseInOut::reverse() const { return easeOverReverse<EaseInOut>(mInner, mRate); }

// --- exponential ------------------------------------------------------------

EaseExponentialIn* EaseExponentialIn::create(ActionInterval* action) { return createEase<EaseExponentialIn>(action); }
void EaseExponentialIn::update(float t) {
    if (mInner) mInner->update(easing::exponentialIn(t));
}
EaseExponentialIn* EaseExponentialIn::clone() const { return easeOverClone<EaseExponentialIn>(mInner); }
ActionEase* EaseExponentialIn::reverse() const { return easeOverReverse<EaseExponentialOut>(mInner); }

EaseExponentialOut* EaseExponentialOut::create(ActionInterval* action) {
    return createEase<EaseExponentialOut>(action);
}
void EaseExponentialOut::update(float t) {
    if (mInner) mInner->update(easing::exponentialOut(t));
}
EaseExponentialOut* EaseExponentialOut::clone() const { return easeOverClone<EaseExponentialOut>(mInner); }
ActionEase* EaseExponentialOut::reverse() const { return easeOverReverse<EaseExponentialIn>(mInner); }

EaseExponentialInOut* EaseExponentialInOut::create(ActionInterval* action) {
    return createEase<EaseExponentialInOut>(action);
}
void EaseExponentialInOut::update(float t) {
    if (mInner) mInner->update(easing::exponentialInOut(t));
}
EaseExponentialInOut* EaseExponentialInOut::clone() const { return easeOverClone<EaseExponentialInOut>(mInner); }
EaseExponentialInOut* EaseExponentialInOut::reverse() const {
    return easeOverReverse<EaseExponentialInOut>(mInner);
}

// --- sine -------------------------------------------------------------------

EaseSineIn* EaseSineIn::create(ActionInterval* action) { return createEase<EaseSineIn>(action); }
void EaseSineIn::update(float t) {
    if (mInner) mInner->update(easing::sineIn(t));
}
EaseSineIn* EaseSineIn::clone() const { return easeOverClone<EaseSineIn>(mInner); }
// Playing a motion backwards over the reversed inner action takes the curve 1 - f(1 - t); for
// sineIn that is exactly sineOut.
ActionEase* EaseSineIn::reverse() const { return easeOverReverse<EaseSineOut>(mInner); }

EaseSineOut* EaseSineOut::create(ActionInterval* action) { return createEase<EaseSineOut>(action); }
void EaseSineOut::update(float t) {
    if (mInner) mInner->update(easing::sineOut(t));
}
EaseSineOut* EaseSineOut::clone() const { return easeOverClone<EaseSineOut>(mInner); }
ActionEase* EaseSineOut::reverse() const { return easeOverReverse<EaseSineIn>(mInner); }

EaseSineInOut* EaseSineInOut::create(ActionInterval* action) { return createEase<EaseSineInOut>(action); }
void EaseSineInOut::update(float t) {
    if (mInner) mInner->update(easing::sineInOut(t));
}
EaseSineInOut* EaseSineInOut::clone() const { return easeOverClone<EaseSineInOut>(mInner); }
EaseSineInOut* EaseSineInOut::reverse() const { return easeOverReverse<EaseSineInOut>(mInner); }

// --- elastic ----------------------------------------------------------------

EaseElasticIn* EaseElasticIn::create(ActionInterval* action, float period) {
    return createEase<EaseElasticIn>(action, period);
}
void EaseElasticIn::update(float t) {
    if (mInner) mInner->update(easing::elasticIn(t, mPeriod));
}
EaseElasticIn* EaseElasticIn::clone() const { return easeOverClone<EaseElasticIn>(mInner, mPeriod); }
ActionEase* EaseElasticIn::reverse() const { return easeOverReverse<EaseElasticOut>(mInner, mPeriod); }

EaseElasticOut* EaseElasticOut::create(ActionInterval* action, float period) {
    return createEase<EaseElasticOut>(action, period);
}
void EaseElasticOut::update(float t) {
    if (mInner) mInner->update(easing::elasticOut(t, mPeriod));
}
EaseElasticOut* EaseElasticOut::clone() const { return easeOverClone<EaseElasticOut>(mInner, mPeriod); }
ActionEase* EaseElasticOut::reverse() const { return easeOverReverse<EaseElasticIn>(mInner, mPeriod); }

// The default period in the declaration is 0.3 here too; 0.45 applies only when the period is 0 or
// less.
EaseElasticInOut* EaseElasticInOut::create(ActionInterval* action, float period) {
    return createEase<EaseElasticInOut>(action, period);
}
void EaseElasticInOut::update(float t) {
    if (mInner) mInner->update(easing::elasticInOut(t, mPeriod));
}
EaseElasticInOut* EaseElasticInOut::clone() const { return easeOverClone<EaseElasticInOut>(mInner, mPeriod); }
EaseElasticInOut* EaseElasticInOut::reverse() const { return easeOverReverse<EaseElasticInOut>(mInner, mPeriod); }

// --- bounce -----------------------------------------------------------------

EaseBounceIn* EaseBounceIn::create(ActionInterval* action) { return createEase<EaseBounceIn>(action); }
void EaseBounceIn::update(float t) {
    if (mInner) mInner->update(easing::bounceIn(t));
}
EaseBounceIn* EaseBounceIn::clone() const { return easeOverClone<EaseBounceIn>(mInner); }
ActionEase* EaseBounceIn::reverse() const { return easeOverReverse<EaseBounceOut>(mInner); }

EaseBounceOut* EaseBounceOut::create(ActionInterval* action) { return createEase<EaseBounceOut>(action); }
void EaseBounceOut::update(float t) {
    if (mInner) mInner->update(easing::bounceOut(t));
}
EaseBounceOut* EaseBounceOut::clone() const { return easeOverClone<EaseBounceOut>(mInner); }
ActionEase* EaseBounceOut::reverse() const { return easeOverReverse<EaseBounceIn>(mInner); }

EaseBounceInOut* EaseBounceInOut::create(ActionInterval* action) { return createEase<EaseBounceInOut>(action); }
void EaseBounceInOut::update(float t) {
    if (mInner) mInner->update(easing::bounceInOut(t));
}
EaseBounceInOut* EaseBounceInOut::clone() const { return easeOverClone<EaseBounceInOut>(mInner); }
EaseBounceInOut* EaseBounceInOut::reverse() const { return easeOverReverse<EaseBounceInOut>(mInner); }

// --- back ---------------------------------------------------------------------

EaseBackIn* EaseBackIn::create(ActionInterval* action) { return createEase<EaseBackIn>(action); }
void EaseBackIn::update(float t) {
    if (mInner) mInner->update(easing::backIn(t));
}
EaseBackIn* EaseBackIn::clone() const { return easeOverClone<EaseBackIn>(mInner); }
// backOut is the exact mirror of backIn, so the dip behind the start becomes an overshoot of the
// same size at the end of the reversed motion.
ActionEase* EaseBackIn::reverse() const { return easeOverReverse<EaseBackOut>(mInner); }

EaseBackOut* EaseBackOut::create(ActionInterval* action) { return createEase<EaseBackOut>(action); }
void EaseBackOut::update(float t) {
    if (mInner) mInner->update(easing::backOut(t));
}
EaseBackOut* EaseBackOut::clone() const { return easeOverClone<EaseBackOut>(mInner); }
ActionEase* EaseBackOut::reverse() const { return easeOverReverse<EaseBackIn>(mInner); }

EaseBackInOut* EaseBackInOut::create(ActionInterval* action) { return createEase<EaseBackInOut>(action); }
void EaseBackInOut::update(float t) {
    if (mInner) mInner->update(easing::backInOut(t));
}
EaseBackInOut* EaseBackInOut::clone() const { return easeOverClone<EaseBackInOut>(mInner); }
EaseBackInOut* EaseBackInOut::reverse() const { return easeOverReverse<EaseBackInOut>(mInner); }

}  // namespace engine
