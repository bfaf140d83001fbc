// The threads that draw a render's bands (see Renderer::render).
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine::detail {

// Rows per band when a render is drawn by several threads, and the most
// threads it uses: bands are drawn in parallel, each band by one thread, so
// no pixel is written by two threads and each pixel sees the draws in the
// order of the visit, as when one thread draws.
constexpr int kBandRows = 48;
constexpr int kPoolThreads = 4;
// Rows per band when one thread draws a large part of a render band after
// band (a whole number of tiles, like kBandRows).
constexpr int kOneThreadBandRows = 64;

// The threads that draw bands: the caller and up to kPoolThreads - 1
// workers, made on first use and never destroyed (like the engine's other
// singletons). A run hands out bands one at a time to whichever thread is
// free and returns when every band is drawn.
class BandPool {
public:
    static BandPool& instance() {
        static BandPool* pool = new BandPool();
        return *pool;
    }
    int threads() const { return static_cast<int>(mWorkers.size()) + 1; }

    void run(int bands, int threads, const std::function<void(int)>& job) {
        std::unique_lock<std::mutex> lock(mMutex);
        mJob = &job;
        mBands = bands;
        mNext = 0;
        mHelpers = std::min(threads - 1, static_cast<int>(mWorkers.size()));
        mBusy = mHelpers;
        ++mGeneration;
        lock.unlock();
        mWake.notify_all();
        drawBands();
        lock.lock();
        mDone.wait(lock, [this] { return mBusy == 0; });
        mJob = nullptr;
    }

private:
    BandPool() {
        const unsigned hardware = std::thread::hardware_concurrency();
        const int count = std::min(kPoolThreads, static_cast<int>(hardware > 1 ? hardware : 1)) - 1;
        for (int i = 0; i < count; ++i) mWorkers.emplace_back([this, i] { work(i); });
        for (std::thread& t : mWorkers) t.detach();
    }

    void drawBands() {
        for (;;) {
            const int band = mNext.fetch_add(1);
            if (band >= mBands) return;
            (*mJob)(band);
        }
    }

    void work(int index) {
        uint64_t seen = 0;
        for (;;) {
            std::unique_lock<std::mutex> lock(mMutex);
            mWake.wait(lock, [&] { return mGeneration != seen && index < mHelpers; });
            seen = mGeneration;
            lock.unlock();
            drawBands();
            lock.lock();
            if (--mBusy == 0) mDone.notify_one();
        }
    }

    std::vector<std::thread> mWorkers;
    std::mutex mMutex;
    std::condition_variable mWake, mDone;
    const std::function<void(int)>* mJob = nullptr;
    int mBands = 0;
    std::atomic<int> mNext{0};
    int mHelpers = 0;
    int mBusy = 0;
    uint64_t mGeneration = 0;
};

}  // namespace engine::detail
