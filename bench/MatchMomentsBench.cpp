// Two moments of a real 8-player 1280 x 720 training match (step and drawing
// on one thread, timed together) against the ordinary frames around them:
//  - the first frame in which a character comes back as a ghost; the goal
//    is at most 1 ms over the median of the 60 frames before it;
//  - the end screen: the frames from the round's end to one second after
//    the end screen is up; the goal is no frame over 8 ms (drawn with and
//    without hiding what opaque draws cover).
// Each run starts with the skeleton cache empty, as a fresh process does.
// The time reported is the moment's frame (the first ghost frame's excess
// over the median, the end screen's worst frame); the counters give the
// best run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "bench/MatchOnScreen.h"
#include "engine/Renderer.h"
#include "framework/SpineCache.h"
#include "match/GameChar.h"
#include "matchscreen/GameLayerImpl.h"
#include "matchscreen/GameScreen.h"

namespace {

using benchsupport::MatchOnScreen;
using Clock = std::chrono::steady_clock;

int ghosts() {
    GameScreen* s = GameScreen::getInstance();
    GameLayerImpl* board = s ? s->getGameLayer() : nullptr;
    if (!board) return 0;
    int n = 0;
    for (const GameChar* c : board->getGameChars()) n += c && c->isGhost();
    return n;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_FirstGhostFrame(benchmark::State& state) {
    double best = 1e9, ghostFrame = 0.0, ordinary = 0.0;
    for (auto _ : state) {
        CACHENS::SpineCache::deleteCache_FORDEBUG(true);
        auto match = std::make_unique<MatchOnScreen>(5, 8);
        engine::Renderer renderer(1280, 720);
        renderer.setThreads(1);
        std::vector<double> frames;
        double excess = 0.0;
        for (int frame = 0; frame < 30 * 200 && !match->over(); ++frame) {
            const int before = ghosts();
            const Clock::time_point start = Clock::now();
            match->step();
            renderer.render(match->scene());
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            if (match->running() && ghosts() > before) {
                const size_t from = frames.size() > 60 ? frames.size() - 60 : 0;
                const double m = median(std::vector<double>(frames.begin() + static_cast<long>(from), frames.end()));
                excess = ms - m;
                if (excess < best) {
                    best = excess;
                    ghostFrame = ms;
                    ordinary = m;
                }
                break;
            }
            frames.push_back(ms);
        }
        state.SetIterationTime(std::max(0.0, excess) / 1000.0);
    }
    state.counters["best_excess_ms"] = best;
    state.counters["ghost_frame_ms"] = ghostFrame;
    state.counters["median_before_ms"] = ordinary;
}
BENCHMARK(BM_FirstGhostFrame)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_EndScreenFrames(benchmark::State& state) {
    double best = 1e9;
    double bestOrdinary = 0.0, bestStep = 0.0, bestRender = 0.0;
    long bestRedrawn = 0, bestDrawn = 0, bestCovered = 0;
    for (auto _ : state) {
        CACHENS::SpineCache::deleteCache_FORDEBUG(true);
        auto match = std::make_unique<MatchOnScreen>(5, 8);
        engine::Renderer renderer(1280, 720);
        renderer.setThreads(1);
        renderer.setOcclusion(state.range(0) != 0);
        std::vector<double> round;
        double worst = 0.0, worstStep = 0.0, worstRender = 0.0;
        long worstRedrawn = 0, worstDrawn = 0, worstCovered = 0;
        int after = -1;
        for (int frame = 0; frame < 30 * 200 && after < 30; ++frame) {
            const Clock::time_point start = Clock::now();
            match->step();
            const Clock::time_point stepped = Clock::now();
            renderer.render(match->scene());
            const Clock::time_point drawn = Clock::now();
            const double step = std::chrono::duration<double, std::milli>(stepped - start).count();
            const double render = std::chrono::duration<double, std::milli>(drawn - stepped).count();
            if (match->running()) {
                round.push_back(step + render);
            } else if (!round.empty() && step + render > worst) {
                worst = step + render;
                worstStep = step;
                worstRender = render;
                worstRedrawn = renderer.redrawnPixels();
                worstDrawn = renderer.drawnPixels();
                worstCovered = renderer.coveredTiles();
            }
            if (after >= 0 || match->over()) ++after;
        }
        state.SetIterationTime(worst / 1000.0);
        if (worst < best) {
            best = worst;
            bestStep = worstStep;
            bestRender = worstRender;
            bestOrdinary = median(round);
            bestRedrawn = worstRedrawn;
            bestDrawn = worstDrawn;
            bestCovered = worstCovered;
        }
    }
    state.counters["worst_end_frame_ms"] = best;
    state.counters["its_step_ms"] = bestStep;
    state.counters["its_drawing_ms"] = bestRender;
    state.counters["median_round_frame_ms"] = bestOrdinary;
    // What the worst frame drew: the pixels drawn again, the pixels of the
    // draws there (what covers did not hide) and the tiles covered.
    state.counters["its_redrawn_px"] = static_cast<double>(bestRedrawn);
    state.counters["its_drawn_px"] = static_cast<double>(bestDrawn);
    state.counters["its_covered_tiles"] = static_cast<double>(bestCovered);
}
BENCHMARK(BM_EndScreenFrames)->ArgName("occlusion")->Arg(1)->Arg(0)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
