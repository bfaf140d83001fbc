/*
 * Keeps one list of observers and calls the matching ones when a name is posted. Removal first
 * marks an entry dead; it is erased at once when no post is running, otherwise when the outermost
 * post ends. mPosting counts the posts in progress, nested ones included, so a removal made by a
 * handler does not shift entries under a running loop.
 */
#include "engine/NotificationCenter.h"

#include <algorithm>

namespace engine {

NotificationCenter* NotificationCenter::getInstance() {
    static NotificationCenter* center = new NotificationCenter();
    return center;
}

void NotificationCenter::addObserver(const void* target, const std::string& name, const Handler& handler) {
    // Dead entries do not match, so an observer removed and added again during a post gets a new
    // entry at the end of the list.
    for (Observer& o : mObservers) {
        if (!o.dead && o.target == target && o.name == name) {
            o.handler = handler;
            return;
        }
    }
    mObservers.push_back({target, name, handler, false});
}

void NotificationCenter::removeObserver(const void* target, const std::string& name) {
    for (Observer& o : mObservers)
        if (o.target == target && o.name == name) o.dead = true;
    if (mPosting == 0)
        mObservers.erase(std::remove_if(mObservers.begin(), mObservers.end(), [](const Observer& o) { return o.dead; }),
                         mObservers.end());
}

void NotificationCenter::removeAllObservers(const void* target) {
    for (Observer& o : mObservers)
        if (o.target == target) o.dead = true;
    if (mPosting == 0)
        mObservers.erase(std::remove_if(mObservers.begin(), mObservers.end(), [](const Observer& o) { return o.dead; }),
                         mObservers.end());
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    ++mPosting;
    size_t count = mObservers.size();
    // reset() inside a handler empties the list; stop at its end.
    for (size_t i = 0; i < count && i < mObservers.size(); ++i) {
        if (mObservers[i].dead || mObservers[i].name != name) continue;
        // Called through a copy, because the handler may add observers and so reallocate the list,
        // or replace itself while it runs.
        Handler h = mObservers[i].handler;
        h(object);
    }
    --mPosting;
    if (mPosting == 0)
        mObservers.erase(std::remove_if(mObservers.begin(), mObservers.end(), [](const Observer& o) { return o.dead; }),
                         mObservers.end());
}

size_t NotificationCenter::observerCount(const std::string& name) const {
    return static_cast<size_t>(std::count_if(mObservers.begin(), mObservers.end(),
                                             [&](const Observer& o) { return !o.dead && o.name == name; }));
}

void NotificationCenter::reset() { mObservers.clear(); }

}  // namespace engine
