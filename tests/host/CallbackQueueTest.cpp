/*
 * Checks the queue that carries work from any thread to the one that drains it, first with drain()
 * called by hand and then through the director's frame loop. post() adds a callback, and drain()
 * runs those that were waiting when it began and returns how many it took. In the frame loop a
 * scheduler timer does the draining, so the queue depends on that timer being registered, also
 * after a director reset.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scheduler.h"
#include "host/CallbackQueue.h"
#include "host/Host.h"
#include "tests/support/EngineTest.h"

using host::CallbackQueue;

namespace {

class CallbackQueueTest : public testsupport::EngineTest {
protected:
    // The queue is a single shared instance, so callbacks left in it would outlast the test that
    // posted them.
    CallbackQueue& queue = CallbackQueue::getInstance();
    std::vector<int> ran;
};

TEST_F(CallbackQueueTest, DrainRunsInPostingOrderAndLaterPostsWaitForTheNextDrain) {
    queue.post([&] { ran.push_back(1); });
    queue.post([&] {
        ran.push_back(2);
        queue.post([&] { ran.push_back(4); });  // posted while draining
        // If the nested call drained, callback 3 would run inside callback 2, so it must return 0
        // and leave the rest to the outer drain.
        EXPECT_EQ(queue.drain(), 0u);            // a nested drain does nothing
    });
    queue.post([&] { ran.push_back(3); });
    queue.post(nullptr);

    // Four posts were made before this drain, but the null one is dropped and not counted.
    // Callback 4 came in during the drain and stays pending for the next.
    EXPECT_EQ(queue.drain(), 3u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(queue.pending(), 1u);
    EXPECT_EQ(queue.drain(), 1u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(queue.drain(), 0u);
}

TEST_F(CallbackQueueTest, PostsFromOtherThreadsRunOnTheDrainingThreadInOrder) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 500;
    // There is one list per posting thread, because order is only checked within a thread; how the
    // threads interleave is left open. The lists need no lock as long as the callbacks run on the
    // draining thread.
    std::vector<std::vector<int>> seen(kThreads);
    std::thread::id mainId = std::this_thread::get_id();
    bool allOnMain = true;

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i)
                queue.post([&, t, i] {
                    seen[t].push_back(i);
                    allOnMain = allOnMain && std::this_thread::get_id() == mainId;
                });
        });
    // Drain while the threads are still posting.
    size_t total = 0;
    // The target is 4 * 500 = 2000 callbacks. drain() may return 0 while the threads are still
    // posting, so the loop yields and tries again; a lost post would keep it from ending.
    while (total < kThreads * kPerThread) {
        total += queue.drain();
        std::this_thread::yield();
    }
    for (std::thread& th : threads) th.join();
    // Nothing should be left by now. A callback that was queued twice would push the total above
    // 2000 here.
    total += queue.drain();

    EXPECT_EQ(total, static_cast<size_t>(kThreads * kPerThread));
    EXPECT_TRUE(allOnMain);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<size_t>(kPerThread));
        for (int i = 0; i < kPerThread; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t;
    }
}

TEST_F(CallbackQueueTest, FailingCallbackIsLoggedAndTheOthersStillRun) {
    queue.post([&] { ran.push_back(1); });
    queue.post([] { throw std::runtime_error("bad page id"); });
    queue.post([&] { ran.push_back(2); });
    engine::LogCapture log;
    // The throwing callback is counted among the 3 although it adds nothing to ran.
    EXPECT_EQ(queue.drain(), 3u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_TRUE(log.contains("host callback failed: bad page id"));
}

// Records the frame in which its per-frame update ran.
class FrameProbe : public engine::Node {
public:
    void update(float) override { updates.push_back(engine::Director::getInstance()->getTotalFrames()); }
    std::vector<uint64_t> updates;
};

TEST_F(CallbackQueueTest, TheFrameLoopDrainsTheQueueAfterPerFrameUpdates) {
    auto* director = engine::Director::getInstance();
    host::install(nullptr);  // installing a host hooks the queue into the frame loop
    engine::RefPtr<FrameProbe> probe(engine::make<FrameProbe>());
    director->getScheduler()->scheduleUpdate(probe.get(), 0, false);

    // A post from another thread runs in the next frame, after that frame's updates.
    size_t updatesWhenRun = 0;
    // The thread is joined before the frame starts, so the post is certain to be waiting when the
    // loop gets to the queue.
    std::thread([&] { queue.post([&] { updatesWhenRun = probe->updates.size(); }); }).join();
    director->mainLoop(1.f / 60);
    EXPECT_EQ(queue.pending(), 0u);
    // The value 1 gives the order away: the probe had already updated in this frame when the
    // callback ran. Draining first would have given 0.
    EXPECT_EQ(updatesWhenRun, 1u);

    // A paused director does not drain; a time scale of 0 does.
    queue.post([&] { ran.push_back(1); });
    director->pause();
    director->mainLoop(1.f / 60);
    EXPECT_TRUE(ran.empty());
    director->resume();
    director->getScheduler()->setTimeScale(0.f);
    director->mainLoop(1.f / 60);
    EXPECT_EQ(ran, (std::vector<int>{1}));
    // The scheduler was given the bare pointer, so the probe is taken off before the RefPtr lets
    // go of it.
    director->getScheduler()->unscheduleUpdate(probe.get());
}

TEST_F(CallbackQueueTest, DrainTimerComesBackAfterADirectorReset) {
    auto* director = engine::Director::getInstance();
    host::install(nullptr);
    director->reset();
    EXPECT_FALSE(director->getScheduler()->isScheduled(CallbackQueue::kTimerKey, nullptr));

    // A post from the main thread re-registers the timer, once.
    queue.post([&] { ran.push_back(1); });
    queue.post([&] { ran.push_back(2); });
    // Two posts must leave one timer: the second finds it already registered.
    EXPECT_EQ(director->getScheduler()->timerCount(), 1u);
    director->mainLoop(1.f / 60);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

}  // namespace
