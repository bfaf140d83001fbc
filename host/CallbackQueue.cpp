/*
 * Collects functions from any thread in a list under a mutex and runs them from a scheduler timer
 * on the main thread. A post only appends; the timer's drain takes the whole list and runs it with
 * the lock released. The thread that last called attach counts as the main thread, and its later
 * posts check that the timer is still registered.
 */
#include "host/CallbackQueue.h"

#include <exception>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"

namespace host {

CallbackQueue& CallbackQueue::getInstance() {
    // Never destroyed: host threads may still post while the process ends.
    static CallbackQueue* queue = new CallbackQueue();
    return *queue;
}

void CallbackQueue::post(std::function<void()> fn) {
    if (!fn) return;
    bool onMainThread;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mPending.push_back(std::move(fn));
        onMainThread = mMainThread == std::this_thread::get_id();
    }
    // Called after the lock's scope has ended: attach locks mMutex itself, and a std::mutex must
    // not be locked twice by one thread.
    if (onMainThread) attach();
}

size_t CallbackQueue::drain() {
    if (mDraining) return 0;
    std::vector<std::function<void()>> batch;
    {
        // The lock covers only the swap, so a running function can post without a deadlock; its
        // post lands in the emptied mPending.
        std::lock_guard<std::mutex> lock(mMutex);
        batch.swap(mPending);
    }
    mDraining = true;
    for (std::function<void()>& fn : batch) {
        try {
            fn();
        } catch (const std::exception& e) {
            engine::platformLog(engine::LOG_ERROR, "host", "host callback failed: %s", e.what());
        } catch (...) {
            engine::platformLog(engine::LOG_ERROR, "host", "host callback failed");
        }
    }
    // Reached even after a failed function, since both handlers swallow the exception; left true,
    // it would turn every later drain away.
    mDraining = false;
    return batch.size();
}

size_t CallbackQueue::pending() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mPending.size();
}

void CallbackQueue::attach() {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mMainThread = std::this_thread::get_id();
    }
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    if (!scheduler->isScheduled(kTimerKey, nullptr))
        scheduler->schedule([this](float) { drain(); }, nullptr, 0.f, engine::Scheduler::REPEAT_FOREVER, 0.f, false,
                            kTimerKey);
}

void CallbackQueue::clear() {
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        dropped.swap(mPending);
    }
    // The functions (and what they captured) are destroyed outside the lock.
}

}  // namespace host
