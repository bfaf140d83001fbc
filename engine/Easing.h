// Easings: actions that run an inner interval action along a curve of time.
//
// An easing has the duration of its inner action; on every update(t) it
// updates the inner action with f(t). The curves are also available as plain
// functions in engine::easing. Every curve gives exactly 0 at t = 0 and 1 at
// t = 1; between them some leave [0, 1] (elastic, back), and the inner action
// then extrapolates (a move overshoots its end).
//
// Game code can define its own easing by deriving from ActionEase, or from
// EaseRateAction when it has a rate:
//
//   class MyEase : public engine::EaseRateAction {
//   public:
//       static MyEase* create(engine::ActionInterval* action, float rate) {
//           MyEase* e = engine::make<MyEase>();
//           return e->initWithAction(action, rate) ? e : nullptr;
//       }
//       MyEase* clone() const override { return create(mInner->clone(), mRate); }
//       MyEase* reverse() const override { ... }
//       void update(float t) override { mInner->update(curve(t, mRate)); }
//   };
#pragma once

#include "engine/Action.h"

namespace engine {

namespace easing {

// t^rate.
float easeIn(float t, float rate);
// t^(1 / rate).
float easeOut(float t, float rate);
// The in curve on the first half and its mirror on the second.
float easeInOut(float t, float rate);

float exponentialIn(float t);
float exponentialOut(float t);
float exponentialInOut(float t);

float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);

// A period of 0 or less uses 0.3 (0.45 for elasticInOut).
float elasticIn(float t, float period);
float elasticOut(float t, float period);
float elasticInOut(float t, float period);

float bounceIn(float t);
float bounceOut(float t);
float bounceInOut(float t);

float backIn(float t);
float backOut(float t);
float backInOut(float t);

}  // namespace easing

// The base of every easing; by itself it passes t through unchanged.
class ActionEase : public ActionInterval {
public:
    ActionEase() = default;
    ~ActionEase() override;
    // Wraps `action` (retained) and takes its duration. False, with a log
    // line, when the action is null; the easing then does nothing.
    bool initWithAction(ActionInterval* action);
    ActionInterval* getInnerAction() const { return mInner; }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    ActionInterval* mInner = nullptr;
};

// An easing with a rate (the exponent of EaseIn / EaseOut / EaseInOut).
class EaseRateAction : public ActionEase {
public:
    using ActionEase::initWithAction;
    bool initWithAction(ActionInterval* action, float rate);
    float getRate() const { return mRate; }
    void setRate(float rate) { mRate = rate; }

protected:
    float mRate = 1.f;
};

class EaseIn : public EaseRateAction {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    void update(float t) override;
    EaseIn* clone() const override;
    ActionEase* reverse() const override;  // EaseOut
};

class EaseOut : public EaseRateAction {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    void update(float t) override;
    EaseOut* clone() const override;
    ActionEase* reverse() const override;  // EaseIn
};

class EaseInOut : public EaseRateAction {
public:
    static EaseInOut* create(ActionInterval* action, float rate);
    void update(float t) override;
    EaseInOut* clone() const override;
    EaseInOut* reverse() const override;
};

class EaseExponentialIn : public ActionEase {
public:
    static EaseExponentialIn* create(ActionInterval* action);
    void update(float t) override;
    EaseExponentialIn* clone() const override;
    ActionEase* reverse() const override;  // EaseExponentialOut
};

class EaseExponentialOut : public ActionEase {
public:
    static EaseExponentialOut* create(ActionInterval* action);
    void update(float t) override;
    EaseExponentialOut* clone() const override;
    ActionEase* reverse() const override;  // EaseExponentialIn
};

class EaseExponentialInOut : public ActionEase {
public:
    static EaseExponentialInOut* create(ActionInterval* action);
    void update(float t) override;
    EaseExponentialInOut* clone() const override;
    EaseExponentialInOut* reverse() const override;
};

class EaseSineIn : public ActionEase {
public:
    static EaseSineIn* create(ActionInterval* action);
    void update(float t) override;
    EaseSineIn* clone() const override;
    ActionEase* reverse() const override;  // EaseSineOut
};

class EaseSineOut : public ActionEase {
public:
    static EaseSineOut* create(ActionInterval* action);
    void update(float t) override;
    EaseSineOut* clone() const override;
    ActionEase* reverse() const override;  // EaseSineIn
};

class EaseSineInOut : public ActionEase {
public:
    static EaseSineInOut* create(ActionInterval* action);
    void update(float t) override;
    EaseSineInOut* clone() const override;
    EaseSineInOut* reverse() const override;
};

// The elastic easings swing with a period (in units of t).
class EaseElastic : public ActionEase {
public:
    using ActionEase::initWithAction;
    bool initWithAction(ActionInterval* action, float period);
    float getPeriod() const { return mPeriod; }
    void setPeriod(float period) { mPeriod = period; }

protected:
    float mPeriod = 0.3f;
};

class EaseElasticIn : public EaseElastic {
public:
    static EaseElasticIn* create(ActionInterval* action, float period = 0.3f);
    void update(float t) override;
    EaseElasticIn* clone() const override;
    ActionEase* reverse() const override;  // EaseElasticOut
};

class EaseElasticOut : public EaseElastic {
public:
    static EaseElasticOut* create(ActionInterval* action, float period = 0.3f);
    void update(float t) override;
    EaseElasticOut* clone() const override;
    ActionEase* reverse() const override;  // EaseElasticIn
};

// A period of 0 means 0.45.
class EaseElasticInOut : public EaseElastic {
public:
    static EaseElasticInOut* create(ActionInterval* action, float period = 0.3f);
    void update(float t) override;
    EaseElasticInOut* clone() const override;
    EaseElasticInOut* reverse() const override;
};

class EaseBounceIn : public ActionEase {
public:
    static EaseBounceIn* create(ActionInterval* action);
    void update(float t) override;
    EaseBounceIn* clone() const override;
    ActionEase* reverse() const override;  // EaseBounceOut
};

class EaseBounceOut : public ActionEase {
public:
    static EaseBounceOut* create(ActionInterval* action);
    void update(float t) override;
    EaseBounceOut* clone() const override;
    ActionEase* reverse() const override;  // EaseBounceIn
};

class EaseBounceInOut : public ActionEase {
public:
    static EaseBounceInOut* create(ActionInterval* action);
    void update(float t) override;
    EaseBounceInOut* clone() const override;
    EaseBounceInOut* reverse() const override;
};

class EaseBackIn : public ActionEase {
public:
    static EaseBackIn* create(ActionInterval* action);
    void update(float t) override;
    EaseBackIn* clone() const override;
    ActionEase* reverse() const override;  // EaseBackOut
};

class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(ActionInterval* action);
    void update(float t) override;
    EaseBackOut* clone() const override;
    ActionEase* reverse() const override;  // EaseBackIn
};

class EaseBackInOut : public ActionEase {
public:
    static EaseBackInOut* create(ActionInterval* action);
    void update(float t) override;
    EaseBackInOut* clone() const override;
    EaseBackInOut* reverse() const override;
};

}  // namespace engine
