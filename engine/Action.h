// Actions: timed changes of a node, stepped by the action manager.
//
// Timing rule: an interval action's elapsed time starts at 0 when it is
// started and grows by each step's delta; every step calls update(t) with
// t = min(1, elapsed / duration) (1 at once for a duration of 0). The action is
// done when elapsed >= duration. So an action of duration d, run with frames
// of delta dt, reaches t = 1 on the ceil(d / dt)-th step after it was started.
//
// User-defined actions derive from ActionInterval (or from ActionEase /
// EaseRateAction for easings) and override update(t) and, when needed,
// startWithTarget, step, isDone, clone and reverse. clone and reverse may
// return null for actions that cannot be copied or reversed.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    // A new action of the same kind and settings, autoreleased; may be null.
    virtual Action* clone() const = 0;
    // The reversed action, autoreleased; may be null.
    virtual Action* reverse() const = 0;

    virtual bool isDone() const { return true; }
    virtual void startWithTarget(Node* target);
    // Called when the action ends or is removed; clears the target.
    virtual void stop();
    virtual void step(float dt);
    // t runs from 0 to 1.
    virtual void update(float t);

    Node* getTarget() const { return mTarget; }
    void setTarget(Node* target) { mTarget = target; }
    Node* getOriginalTarget() const { return mOriginalTarget; }
    int getTag() const { return mTag; }
    void setTag(int tag) { mTag = tag; }

protected:
    Node* mTarget = nullptr;
    Node* mOriginalTarget = nullptr;
    int mTag = INVALID_TAG;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return mDuration; }
    void setDuration(float d) { mDuration = d; }
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override = 0;
    // True for an action that never ends (a RepeatForever): such an action
    // does nothing as a part of a sequence or spawn.
    bool neverEnds() const { return mNeverEnds; }

protected:
    float mDuration = 0.f;
    bool mNeverEnds = false;
};

class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float d);
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    float getElapsed() const { return mElapsed; }
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override = 0;

protected:
    float mElapsed = 0.f;
};

class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return true; }
    void step(float dt) override;
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override = 0;
};

// Keeps the running actions per target, in the order they were added.
// Retains the actions and, while it has actions for it, the target.
class ActionManager {
public:
    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(const Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, const Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);

    // Steps every action of every target that is not paused; finished actions
    // are stopped and removed.
    void update(float dt);

private:
    struct Element {
        Node* target;
        std::vector<Action*> actions;
        bool paused;
        bool dead;
    };
    Element* find(const Node* target) const;
    void removeActionAt(Element* e, size_t index);
    void releaseElement(Element* e);
    void compact();

    std::vector<Element*> mElements;
    int mUpdating = 0;
    bool mNeedsCompact = false;
    // The action being stepped, so removing it from inside its own step is
    // safe.
    Action* mCurrentAction = nullptr;
    bool mCurrentRemoved = false;
};

}  // namespace engine
