/*
 * Drives node changes over time. The manager keeps one element per target and passes each frame's
 * delta to that element's actions; an interval action turns the delta into a progress value and
 * hands it to its own update. Callbacks may add, remove or pause actions in the middle of a frame,
 * so removal only marks an emptied element as dead, and compact frees it once no update is
 * running.
 */
#include "engine/Action.h"

#include <algorithm>
#include <cfloat>

#include "engine/Node.h"

namespace engine {

// --- Action ---------------------------------------------------------------

void Action::startWithTarget(Node* target) {
    mOriginalTarget = mTarget = target;
}

void Action::stop() { mTarget = nullptr; }

void Action::step(float) {}

void Action::update(float) {}

// --- ActionInterval -------------------------------------------------------

bool ActionInterval::initWithDuration(float d) {
    // A negative duration counts as 0, which makes the action complete on its first step.
    mDuration = d < 0.f ? 0.f : d;
    mElapsed = 0.f;
    return true;
}

bool ActionInterval::isDone() const { return mElapsed >= mDuration; }

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    mElapsed = 0.f;
}

void ActionInterval::step(float dt) {
    mElapsed += dt;
    // The epsilon test avoids dividing by 0. With a duration of 0.5 and 0.6 elapsed the ratio is
    // 1.2, which the clamp below turns into 1.
    float t = mDuration <= FLT_EPSILON ? 1.f : mElapsed / mDuration;
    update(std::max(0.f, std::min(1.f, t)));
}

// --- ActionInstant --------------------------------------------------------

void ActionInstant::step(float) { update(1.f); }

// --- ActionManager --------------------------------------------------------

ActionManager::~ActionManager() { removeAllActions(); }

// Dead elements are skipped, so a target whose last action was removed during an update gets a new
// element when an action is added again.
ActionManager::Element* ActionManager::find(const Node* target) const {
    for (Element* e : mElements)
        if (e->target == target && !e->dead) return e;
    return nullptr;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Element* e = find(target);
    if (!e) {
        // The paused argument counts only here: a target that already has an element keeps its
        // current state.
        e = new Element{target, {}, paused, false};
        target->retain();
        mElements.push_back(e);
    }
    if (std::find(e->actions.begin(), e->actions.end(), action) != e->actions.end()) return;
    // Retained before it is started, so the manager holds its own reference while startWithTarget
    // runs.
    action->retain();
    e->actions.push_back(action);
    action->startWithTarget(target);
}

// Takes the action out of the list before stopping it, so code reached from stop() no longer finds
// it. The release comes last because it may delete the action. An emptied element stays in
// mElements until compact.
void ActionManager::removeActionAt(Element* e, size_t index) {
    Action* a = e->actions[index];
    e->actions.erase(e->actions.begin() + static_cast<std::ptrdiff_t>(index));
    a->stop();
    a->release();
    if (e->actions.empty()) {
        e->dead = true;
        mNeedsCompact = true;
    }
}

void ActionManager::removeAllActions() {
    for (Element* e : mElements) {
        if (e->dead) continue;
        while (!e->actions.empty()) removeActionAt(e, e->actions.size() - 1);
    }
    // Inside an update the elements must stay where they are, since the loop there still holds a
    // pointer and an index.
    if (mUpdating == 0) compact();
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    Element* e = find(target);
    if (!e) return;
    while (!e->actions.empty()) removeActionAt(e, 0);
    if (mUpdating == 0) compact();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (Element* e : mElements) {
        if (e->dead) continue;
        auto it = std::find(e->actions.begin(), e->actions.end(), action);
        if (it != e->actions.end()) {
            removeActionAt(e, static_cast<size_t>(it - e->actions.begin()));
            break;
        }
    }
    if (mUpdating == 0) compact();
}

// Removes just the first match in the order of adding; others with the same tag keep running.
void ActionManager::removeActionByTag(int tag, const Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i) {
        if (e->actions[i]->getTag() == tag) {
            removeActionAt(e, i);
            break;
        }
    }
    if (mUpdating == 0) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Element* e = find(target);
    if (!e) return nullptr;
    for (Action* a : e->actions)
        if (a->getTag() == tag) return a;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Element* e = find(target);
    return e ? e->actions.size() : 0;
}

void ActionManager::pauseTarget(const Node* target) {
    if (Element* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
    if (Element* e = find(target)) e->paused = false;
}

void ActionManager::update(float dt) {
    ++mUpdating;
    // The count is fixed up front, so targets that get their first element during this update wait
    // for the next one.
    size_t count = mElements.size();
    std::vector<Action*> snapshot;
    for (size_t i = 0; i < count; ++i) {
        Element* e = mElements[i];
        if (e->dead || e->paused) continue;
        // A retained copy lets actions add or remove others freely. Actions added to this target
        // now are not in the copy and get their first step next frame.
        snapshot = e->actions;
        for (Action* a : snapshot) a->retain();
        for (Action* a : snapshot) {
            if (e->dead || e->paused) break;
            auto it = std::find(e->actions.begin(), e->actions.end(), a);
            if (it == e->actions.end()) continue;  // removed by an earlier action this frame
            a->step(dt);
            // Looked up again because the step may have removed this action or changed the vector,
            // which makes the old iterator invalid.
            it = std::find(e->actions.begin(), e->actions.end(), a);
            if (it != e->actions.end() && a->isDone())
                removeActionAt(e, static_cast<size_t>(it - e->actions.begin()));
        }
        for (Action* a : snapshot) a->release();
    }
    --mUpdating;
    if (mUpdating == 0) compact();
}

void ActionManager::compact() {
    if (!mNeedsCompact) return;
    mNeedsCompact = false;
    // Dead elements leave mElements before anything is released, so a call back into the manager
    // sees a consistent list.
    std::vector<Element*> dead;
    auto keep = std::stable_partition(mElements.begin(), mElements.end(), [](const Element* e) { return !e->dead; });
    dead.assign(keep, mElements.end());
    mElements.erase(keep, mElements.end());
    for (Element* e : dead) {
        for (Action* a : e->actions) a->release();
        // The pointer is copied out because the element is deleted before its target is released.
        Node* target = e->target;
        delete e;
        target->release();  // may delete the target, which may call back into this manager
    }
}

}  // namespace engine
