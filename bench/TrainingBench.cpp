// A whole offline training match with four bots, headless: wall time per
// match and its ratio to the match time it simulates, and what the bots'
// decisions cost per frame.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/ScratchStore.h"
#include "../tests/app/TrainingMatchDriver.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "framework/Audio.h"

namespace {

const bool kScratchStore = benchsupport::useScratchStore();

// Each benchmark starts on a new profile, whatever ran before it.
void prepare() {
    engine::setLogToStderr(false);
    benchsupport::startWithFreshProfile();
    engine::FileUtils::getInstance()->addSearchPath("res");
    Audio::getAudio();
}

// One match from the countdown to Finished (at most the 90 s round and the
// end screen delay) per iteration, four bots of the three skill classes.
void BM_TrainingMatchFourBots(benchmark::State& state) {
    prepare();
    double simulated = 0.0;
    double wall = 0.0;
    double botSeconds = 0.0;
    long botFrames = 0;
    long seed = 1;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        trainingmatch::TrainingMatch match(seed++, {3, 10, 17}, false);
        match.run();
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        simulated += static_cast<double>(match.frames()) * trainingmatch::TrainingMatch::FRAME;
        botSeconds += match.botSeconds();
        botFrames += match.botFrames();
    }
    state.counters["simulated_s_per_match"] = simulated / static_cast<double>(state.iterations());
    state.counters["x_real_time"] = wall > 0.0 ? simulated / wall : 0.0;
    state.counters["bots_us_per_frame"] = botFrames > 0 ? botSeconds / static_cast<double>(botFrames) * 1e6 : 0.0;
}
BENCHMARK(BM_TrainingMatchFourBots)->Unit(benchmark::kMillisecond)->Iterations(20);

// The full 90 s round: the same four bots, played until the time is over
// whoever is left (the end rule is not applied).
void BM_TrainingNinetySecondsFourBots(benchmark::State& state) {
    prepare();
    double wall = 0.0;
    double simulated = 0.0;
    long seed = 100;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        trainingmatch::TrainingMatch match(seed++, {3, 10, 17}, false);
        match.setEndRuleEnabled(false);
        while (match.model().getGameState() != GAMESTATE_RUNNING) match.step();
        while (match.model().getTimeElapsed() < 90.f && match.model().getGameState() == GAMESTATE_RUNNING) match.step();
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        simulated += match.model().getTimeElapsed() + 3.0;
    }
    state.counters["simulated_s_per_match"] = simulated / static_cast<double>(state.iterations());
    state.counters["x_real_time"] = wall > 0.0 ? simulated / wall : 0.0;
}
BENCHMARK(BM_TrainingNinetySecondsFourBots)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
