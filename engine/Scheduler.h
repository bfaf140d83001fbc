// The scheduler: per-frame updates and timers.
//
// One `update(dt)` of the scheduler, in this order:
//  1. dt is multiplied by the time scale (which may be 0: everything that
//     runs on scheduler time stands still, but per-frame updates are still
//     called, with 0);
//  2. the action manager steps every running action;
//  3. every per-frame update whose target is not paused, lowest priority
//     first; equal priorities run in the order they were scheduled (the
//     order of the `scheduleUpdate` calls);
//  4. every timer whose target is not paused, in the order the timers were
//     created. A timer fires at most once per scheduler update.
// Entries added during an update take part from the next update on; entries
// removed during an update are skipped from then on.
//
// The scheduler does not own its targets: a node unschedules itself when it
// is cleaned up or destroyed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine {

class Node;
class ActionManager;

class Scheduler {
public:
    using Callback = std::function<void(float)>;
    static constexpr unsigned int REPEAT_FOREVER = 0xFFFFFFFEu;

    explicit Scheduler(ActionManager* actions);

    void update(float dt);

    void setTimeScale(float scale) { mTimeScale = scale; }
    float getTimeScale() const { return mTimeScale; }

    void scheduleUpdate(Node* target, int priority, bool paused);
    void unscheduleUpdate(Node* target);
    bool isUpdateScheduled(const Node* target) const;

    // `target` may be null for timers that belong to nobody (they are then
    // removed only by key). The key identifies the timer within its target.
    void schedule(const Callback& callback, Node* target, float interval, unsigned int repeat, float delay,
                  bool paused, const std::string& key);
    void unschedule(const std::string& key, const Node* target);
    bool isScheduled(const std::string& key, const Node* target) const;
    void unscheduleAllTimersForTarget(const Node* target);
    void unscheduleAllForTarget(const Node* target);
    void unscheduleAll();

    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);
    bool isTargetPaused(const Node* target) const;

    size_t updateCount() const;
    size_t timerCount() const;

private:
    struct UpdateEntry {
        Node* target;
        int priority;
        uint64_t order;
        bool dead;
    };
    struct Timer {
        Node* target;
        std::string key;
        Callback callback;
        float interval;
        float delay;
        unsigned int repeat;
        unsigned int timesExecuted;
        float elapsed;
        bool dead;
    };

    void compact();
    void insertUpdate(const UpdateEntry& entry);
    void markUpdatesDead(const Node* target);

    ActionManager* mActions;
    float mTimeScale = 1.f;
    std::vector<UpdateEntry> mUpdates;  // kept sorted by (priority, order)
    std::vector<UpdateEntry> mPendingUpdates;
    std::vector<Timer> mTimers;
    std::unordered_set<const Node*> mPausedTargets;
    // Every target given an update or a timer and not let go since (a
    // superset of those with live ones): a node never scheduled (most
    // nodes, paused and resumed as they leave and enter the stage) is let go
    // without walking the lists.
    std::unordered_set<const Node*> mKnownTargets;
    uint64_t mNextOrder = 1;
    int mUpdating = 0;
    bool mNeedsCompact = false;
};

}  // namespace engine
