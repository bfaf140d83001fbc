// Named notifications posted to observers on the main thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Ref.h"

namespace engine {

class NotificationCenter {
public:
    using Handler = std::function<void(Ref* object)>;

    static NotificationCenter* getInstance();

    // One observer per (target, name); adding again replaces the handler.
    void addObserver(const void* target, const std::string& name, const Handler& handler);
    void removeObserver(const void* target, const std::string& name);
    // Observers that go away must call this (typically in their destructor).
    void removeAllObservers(const void* target);
    // Calls the observers of `name` in the order they were added. An observer
    // added by a handler is called from the next post on; one removed by a
    // handler is not called again, not even later in the same post.
    void postNotification(const std::string& name, Ref* object = nullptr);
    size_t observerCount(const std::string& name) const;
    void reset();

private:
    struct Observer {
        const void* target;
        std::string name;
        Handler handler;
        bool dead;
    };
    std::vector<Observer> mObservers;
    int mPosting = 0;
};

}  // namespace engine
