// Delivery of host callbacks on the game's main thread.
//
// The host calls the game back on its own threads (the phone's UI thread).
// Such a callback posts a function here instead of touching game state;
// the function runs later on the main thread.
//
// `post` may be called from any thread. `drain` runs, on the calling thread
// and in posting order, every function posted before the drain began;
// functions posted while draining (also by a running function) wait for the
// next drain. A function that throws is logged and the drain goes on.
//
// Where it runs in the frame: `attach` registers a scheduler timer (null
// target, interval 0) through the director that drains the queue on every
// scheduler update. Scheduler timers run after the actions and the per-frame
// updates (engine/Scheduler.h), so a callback posted before frame N stores
// its data at the end of frame N's scheduler update, and a per-frame update
// that delivers stored data (a page load, a text input) sees it in frame N+1.
// With a tick multiplier n the queue drains n times a frame; while the
// director is paused or stopped it does not drain. A time scale of 0 does not
// stop it.
//
// `attach` is idempotent and runs on the main thread: host::install calls it,
// and a post from the thread that attached re-attaches, so the timer comes
// back after a director reset removed it.
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace host {

class CallbackQueue {
public:
    static constexpr const char* kTimerKey = "host.callbacks.drain";

    static CallbackQueue& getInstance();

    // Thread-safe. An empty function is ignored.
    void post(std::function<void()> fn);
    // Main thread. Answers how many functions ran. A drain started from
    // inside a running function does nothing.
    size_t drain();
    // Number of functions waiting.
    size_t pending() const;
    // Registers the drain timer unless it is registered; the calling thread
    // becomes the main thread.
    void attach();
    // Drops every waiting function.
    void clear();

private:
    CallbackQueue() = default;

    mutable std::mutex mMutex;
    std::vector<std::function<void()>> mPending;
    std::thread::id mMainThread;  // guarded by mMutex
    bool mDraining = false;       // main thread only
};

}  // namespace host
