/*
 * Runs per-frame updates and timers off one scaled clock. update() steps the actions, walks the
 * update entries and then the timers; while it runs, mUpdating is above zero and nothing may be
 * erased from the lists. Removal therefore only sets a dead flag and mNeedsCompact, and new update
 * entries wait in mPendingUpdates, until the outermost update() compacts and merges them. Outside
 * an update the same calls take effect at once.
 */
#include "engine/Scheduler.h"

#include <algorithm>

#include "engine/Action.h"
#include "engine/Node.h"

namespace engine {

Scheduler::Scheduler(ActionManager* actions) : mActions(actions) {}

void Scheduler::update(float dt) {
    dt *= mTimeScale;
    // A counter, not a flag: an update() called from inside a callback leaves the clean-up to the
    // outer one, whose indexes would otherwise shift under it.
    ++mUpdating;
    if (mActions) mActions->update(dt);

    // Entries scheduled during this pass wait in mPendingUpdates, so the
    // vector is stable while it is walked.
    for (size_t i = 0; i < mUpdates.size(); ++i) {
        const UpdateEntry& e = mUpdates[i];
        if (e.dead || mPausedTargets.count(e.target)) continue;
        e.target->update(dt);
    }

    // New timers are appended, so those a callback adds lie past this count and wait for the next
    // update.
    size_t timerCountAtStart = mTimers.size();
    for (size_t i = 0; i < timerCountAtStart && i < mTimers.size(); ++i) {
        Timer* t = &mTimers[i];
        if (t->dead || (t->target && mPausedTargets.count(t->target))) continue;
        t->elapsed += dt;
        // A positive delay replaces the interval for the first firing only: delay 2 and interval
        // 0.5 fire at about 2, 2.5, 3 and so on.
        float due = t->timesExecuted == 0 && t->delay > 0.f ? t->delay : t->interval;
        if (t->elapsed < due) continue;
        t->elapsed -= due;
        // The remainder carries over to keep the rhythm: with interval 0.5, 0.6 leaves 0.1. More
        // than a whole interval left over is dropped, not caught up: 1.3 leaves 0.8, which becomes
        // 0.
        if (t->elapsed > t->interval) t->elapsed = 0.f;
        ++t->timesExecuted;
        // repeat counts the firings after the first, so 0 fires once and 2 fires three times.
        bool last = t->repeat != REPEAT_FOREVER && t->timesExecuted > t->repeat;
        Callback cb = t->callback;  // the timer may be removed or the vector grown by the callback
        float elapsedForCall = due;
        // Marked dead before the call, so a callback that schedules the same key again gets a new
        // timer instead of changing this finished one.
        if (last) t->dead = true, mNeedsCompact = true;
        cb(elapsedForCall);
    }
    --mUpdating;
    if (mUpdating == 0) {
        if (mNeedsCompact) compact();
        for (const UpdateEntry& e : mPendingUpdates)
            if (!e.dead) insertUpdate(e);
        mPendingUpdates.clear();
    }
}

void Scheduler::insertUpdate(const UpdateEntry& entry) {
    // order rises with each scheduling, so an entry lands behind those of equal priority that were
    // scheduled before it.
    auto pos = std::upper_bound(mUpdates.begin(), mUpdates.end(), entry, [](const UpdateEntry& a, const UpdateEntry& b) {
        if (a.priority != b.priority) return a.priority < b.priority;
        return a.order < b.order;
    });
    mUpdates.insert(pos, entry);
}

// Erasing shifts the elements, so callers run this only while mUpdating is 0.
void Scheduler::compact() {
    mUpdates.erase(std::remove_if(mUpdates.begin(), mUpdates.end(), [](const UpdateEntry& e) { return e.dead; }),
                   mUpdates.end());
    mTimers.erase(std::remove_if(mTimers.begin(), mTimers.end(), [](const Timer& t) { return t.dead; }),
                  mTimers.end());
    mNeedsCompact = false;
}

void Scheduler::scheduleUpdate(Node* target, int priority, bool paused) {
    if (!target) return;
    mKnownTargets.insert(target);
    if (paused) mPausedTargets.insert(target);
    for (auto* list : {&mUpdates, &mPendingUpdates}) {
        for (UpdateEntry& e : *list) {
            if (e.target == target && !e.dead) {
                // The same priority keeps the entry and its place; another priority kills it and
                // queues a new one behind its equals.
                if (e.priority == priority) return;
                e.dead = true;
                mNeedsCompact = true;
            }
        }
    }
    UpdateEntry entry{target, priority, mNextOrder++, false};
    if (mUpdating > 0) {
        mPendingUpdates.push_back(entry);
    } else {
        if (mNeedsCompact) compact();
        insertUpdate(entry);
    }
}

void Scheduler::markUpdatesDead(const Node* target) {
    for (auto* list : {&mUpdates, &mPendingUpdates}) {
        for (UpdateEntry& e : *list) {
            if (e.target == target && !e.dead) {
                e.dead = true;
                mNeedsCompact = true;
            }
        }
    }
}

void Scheduler::unscheduleUpdate(Node* target) {
    if (mKnownTargets.count(target) == 0) return;
    markUpdatesDead(target);
    if (mUpdating == 0 && mNeedsCompact) compact();
}

bool Scheduler::isUpdateScheduled(const Node* target) const {
    auto live = [&](const UpdateEntry& e) { return e.target == target && !e.dead; };
    return std::any_of(mUpdates.begin(), mUpdates.end(), live) ||
           std::any_of(mPendingUpdates.begin(), mPendingUpdates.end(), live);
}

void Scheduler::schedule(const Callback& callback, Node* target, float interval, unsigned int repeat, float delay,
                         bool paused, const std::string& key) {
    mKnownTargets.insert(target);
    if (target && paused) mPausedTargets.insert(target);
    for (Timer& t : mTimers) {
        if (!t.dead && t.target == target && t.key == key) {
            // An existing key gets only the new interval and callback; its repeat, delay, elapsed
            // time and firing count stay.
            t.interval = interval < 0.f ? 0.f : interval;
            t.callback = callback;
            return;
        }
    }
    mTimers.push_back(Timer{target, key, callback, interval < 0.f ? 0.f : interval, delay < 0.f ? 0.f : delay, repeat,
                            0, 0.f, false});
}

void Scheduler::unschedule(const std::string& key, const Node* target) {
    for (Timer& t : mTimers) {
        if (!t.dead && t.target == target && t.key == key) {
            t.dead = true;
            mNeedsCompact = true;
        }
    }
    if (mUpdating == 0 && mNeedsCompact) compact();
}

bool Scheduler::isScheduled(const std::string& key, const Node* target) const {
    return std::any_of(mTimers.begin(), mTimers.end(),
                       [&](const Timer& t) { return !t.dead && t.target == target && t.key == key; });
}

void Scheduler::unscheduleAllTimersForTarget(const Node* target) {
    if (mKnownTargets.count(target) == 0) return;
    for (Timer& t : mTimers) {
        if (!t.dead && t.target == target) {
            t.dead = true;
            mNeedsCompact = true;
        }
    }
    if (mUpdating == 0 && mNeedsCompact) compact();
}

void Scheduler::unscheduleAllForTarget(const Node* target) {
    // Done before the early return because a target can be paused without ever being scheduled.
    mPausedTargets.erase(target);
    if (mKnownTargets.count(target) == 0) return;
    unscheduleAllTimersForTarget(target);
    markUpdatesDead(target);
    // Must follow the timer removal, which returns early for a target not in this set.
    mKnownTargets.erase(target);
    if (mUpdating == 0 && mNeedsCompact) compact();
}

void Scheduler::unscheduleAll() {
    for (UpdateEntry& e : mUpdates) e.dead = true;
    for (UpdateEntry& e : mPendingUpdates) e.dead = true;
    for (Timer& t : mTimers) t.dead = true;
    mPausedTargets.clear();
    mNeedsCompact = true;
    if (mUpdating == 0) compact();
}

void Scheduler::pauseTarget(const Node* target) {
    if (target) mPausedTargets.insert(target);
}
void Scheduler::resumeTarget(const Node* target) { mPausedTargets.erase(target); }
bool Scheduler::isTargetPaused(const Node* target) const { return mPausedTargets.count(target) != 0; }

size_t Scheduler::updateCount() const {
    auto live = [](const UpdateEntry& e) { return !e.dead; };
    return static_cast<size_t>(std::count_if(mUpdates.begin(), mUpdates.end(), live) +
                               std::count_if(mPendingUpdates.begin(), mPendingUpdates.end(), live));
}
size_t Scheduler::timerCount() const {
    return static_cast<size_t>(std::count_if(mTimers.begin(), mTimers.end(), [](const Timer& t) { return !t.dead; }));
}

}  // namespace engine
