// Real match frames: a 1280 x 720 training match on the match screen with
// eight characters, drawn by the software renderer.
//  - the three seconds after a busy moment (characters standing, bombs
//    ticking, blasts burning, the HUD; the board shaking) and after a still
//    one, each drawn with the renderer's own compositing (keeping its last
//    frame, in bands on up to four threads and on one; and drawing every
//    picture of every frame, as the previous build did) and with pixman
//    side by side; the goal is at most 2 ms on one thread; on one thread
//    also with every picture sampled as it is, without its smaller levels
//    (the previous build's sampling); each also tells the frames where the
//    shake turns the board apart from the others (turned_ms, unturned_ms),
//    and the board drawn as one turned layer tells how far its turned
//    frames are from drawing each picture turned;
//  - the worst frame of a whole match, the game's step and the drawing
//    timed apart, on up to four threads and on one; the goal is at most
//    3 ms;
//  - the physical floor of a frame: one fill of the whole 1280 x 720
//    target, the anchor the frames above compare with (a frame of 2 ms is
//    about 25 fills).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/MatchOnScreen.h"
#include "engine/FileUtils.h"
#include "engine/ImageLevels.h"
#include "engine/Renderer.h"
#ifdef ARENA_HAVE_PIXMAN
#include "bench/PixmanRenderer.h"
#endif

namespace {

using benchsupport::MatchOnScreen;
using Clock = std::chrono::steady_clock;

constexpr long kSeed = 5;
constexpr int kCharacters = 8;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Which moment of the match is drawn: the first busy one (at least seven
// characters standing, three bombs ticking, a blast burning on five cells
// or more; the board shakes then, so it is drawn turned), or the first with
// the board still, seven characters, two bombs and a blast on three cells.
enum Moment { BUSY, STILL };

bool playTo(MatchOnScreen& match, Moment moment) {
    for (int frame = 0; frame < 30 * 120 && !match.over(); ++frame) {
        match.step();
        if (!match.running() || match.aliveCharacters() < kCharacters - 1) continue;
        if (moment == BUSY && match.liveBombs() >= 3 && match.burningCells() >= 5) return true;
        if (moment == STILL && match.liveBombs() >= 2 && match.burningCells() >= 3 && !match.boardTurned()) return true;
    }
    return false;
}

// Pixels of `a` and `b` that differ, and the largest difference of a channel.
void compare(const engine::Image& a, const engine::Image& b, long* pixels, int* largest) {
    *pixels = 0;
    *largest = 0;
    const auto& pa = a.pixels();
    const auto& pb = b.pixels();
    for (size_t i = 0; i + 3 < pa.size() && i + 3 < pb.size(); i += 4) {
        int d = 0;
        for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(pa[i + c] - pb[i + c]));
        *pixels += d > 0;
        *largest = std::max(*largest, d);
    }
}

// Pixels of `a` with no pixel in `b` within one pixel whose channels are
// all within `tolerance` of its own (what resampling, and rounding by that
// much, cannot explain).
long unmatchedNearby(const engine::Image& a, const engine::Image& b, int tolerance) {
    const int w = a.width(), h = a.height();
    if (b.width() != w || b.height() != h) return static_cast<long>(w) * h;
    const auto& pa = a.pixels();
    const auto& pb = b.pixels();
    auto word = [](const std::vector<uint8_t>& p, size_t i) {
        uint32_t v;
        std::memcpy(&v, p.data() + i * 4, 4);
        return v;
    };
    long n = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = word(pa, static_cast<size_t>(y) * w + x);
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx) {
                    const int bx = x + dx, by = y + dy;
                    if (bx < 0 || by < 0 || bx >= w || by >= h) continue;
                    const uint32_t o = word(pb, static_cast<size_t>(by) * w + bx);
                    found = true;
                    for (int k = 0; k < 32 && found; k += 8)
                        found = std::abs(static_cast<int>((c >> k) & 0xFF) - static_cast<int>((o >> k) & 0xFF)) <=
                                tolerance;
                }
            n += !found;
        }
    return n;
}

// The renderer's own compositing: keeping its last frame, in bands on up to
// four threads and on one, and on one without hiding what opaque draws cover
// and without drawing in bands of rows;
// on one thread with the shaking board drawn as one
// turned layer (the game does not turn it on: the layer's pixels are sampled
// twice, which moves edges by a pixel); on one thread drawing every picture
// of every frame (the path of the previous build); and pixman (on one
// thread, every picture of every frame).
enum Compositor {
    OWN,
    OWN_ONE_THREAD,
    OWN_ONE_THREAD_UNOCCLUDED,
    OWN_ONE_THREAD_UNBANDED,
    OWN_ONE_THREAD_NO_LEVELS,
    OWN_ONE_THREAD_LAYER,
    OWN_WHOLE_FRAMES,
    PIXMAN
};

// Frames drawn from the moment on, the match stepping between them (its
// steps are not timed): the next three seconds of the match.
constexpr int kFrames = 90;

void BM_RenderMatchFrame(benchmark::State& state, Moment moment, Compositor compositor) {
    MatchOnScreen match(kSeed, kCharacters);
    if (!playTo(match, moment)) {
        state.SkipWithError("no such moment in the match");
        return;
    }
    std::unique_ptr<engine::Renderer> renderer = std::make_unique<engine::Renderer>(1280, 720);
    if (compositor != OWN) renderer->setThreads(1);
    GameLayerImpl* board = GameScreen::getInstance()->getGameLayer();
    if (compositor == OWN_ONE_THREAD_LAYER) board->setDrawnAsLayerWhenTurned(true);
    if (compositor == OWN_ONE_THREAD_UNOCCLUDED) renderer->setOcclusion(false);
    if (compositor == OWN_ONE_THREAD_UNBANDED) renderer->setOneThreadBands(false);
    engine::setLevelSampling(compositor != OWN_ONE_THREAD_NO_LEVELS);
    if (compositor == OWN_WHOLE_FRAMES) {
        renderer->setRetained(false);
        renderer->setTurnedLayers(false);
    }
#ifdef ARENA_HAVE_PIXMAN
    if (compositor == PIXMAN) renderer = std::make_unique<benchsupport::PixmanRenderer>(1280, 720);
#else
    if (compositor == PIXMAN) {
        state.SkipWithError("built without pixman");
        return;
    }
#endif
    renderer->render(match.scene());  // pixman: makes the premultiplied copies
    long turned = 0, redrawn = 0, covered = 0, drawn = 0, turnedRedrawn = 0;
    long turnedDiffering = 0, turnedMostDiffering = 0, turnedUnmatched = 0, turnedUnmatchedRounded = 0;
    int turnedLargest = 0;
    engine::Renderer direct(1280, 720);
    direct.setThreads(1);
    direct.setTurnedLayers(false);
    double turnedMs = 0.0, flatMs = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        match.step();
        const bool turning = match.boardTurned();
        turned += turning;
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        renderer->render(match.scene());
        benchmark::ClobberMemory();
        (turning ? turnedMs : flatMs) += millisecondsSince(start);
        redrawn += renderer->redrawnPixels();
        if (turning) turnedRedrawn += renderer->redrawnPixels();
        if (turning && compositor == OWN_ONE_THREAD_LAYER) {
            // The turned layer against every picture drawn turned.
            state.PauseTiming();
            direct.render(match.scene());
            long differing = 0;
            int largest = 0;
            compare(static_cast<const engine::Renderer&>(*renderer).target(),
                    static_cast<const engine::Renderer&>(direct).target(), &differing, &largest);
            turnedDiffering += differing;
            turnedMostDiffering = std::max(turnedMostDiffering, differing);
            turnedLargest = std::max(turnedLargest, largest);
            turnedUnmatched += unmatchedNearby(static_cast<const engine::Renderer&>(*renderer).target(),
                                               static_cast<const engine::Renderer&>(direct).target(), 0);
            turnedUnmatchedRounded += unmatchedNearby(static_cast<const engine::Renderer&>(*renderer).target(),
                                                      static_cast<const engine::Renderer&>(direct).target(), 2);
            state.ResumeTiming();
        }
        covered += renderer->coveredTiles();
        drawn += renderer->drawnPixels();
    }
    // The last frame against the same scene drawn whole, every picture on
    // its own: a turned layer samples the board twice.
    engine::Renderer whole(1280, 720);
    whole.setThreads(1);
    whole.setRetained(false);
    whole.setTurnedLayers(false);
    whole.render(match.scene());
    board->setDrawnAsLayerWhenTurned(false);
    engine::setLevelSampling(true);
    const engine::Image& picture = static_cast<const engine::Renderer&>(*renderer).target();
    long differing = 0;
    int largest = 0;
    compare(picture, static_cast<const engine::Renderer&>(whole).target(), &differing, &largest);
    const double frames = static_cast<double>(state.iterations());
    state.counters["drawCalls"] = renderer->drawCalls();
    state.counters["characters"] = match.aliveCharacters();
    state.counters["bombs"] = match.liveBombs();
    state.counters["burning"] = match.burningCells();
    state.counters["turned_frames"] = static_cast<double>(turned) / frames;
    state.counters["redrawn_px"] = static_cast<double>(redrawn) / frames;
    // The frames where the shake turns the board, and the others, apart.
    const double flatFrames = frames - static_cast<double>(turned);
    state.counters["turned_ms"] = turned ? turnedMs / static_cast<double>(turned) : 0.0;
    state.counters["unturned_ms"] = flatFrames > 0 ? flatMs / flatFrames : 0.0;
    state.counters["turned_redrawn_px"] = turned ? static_cast<double>(turnedRedrawn) / static_cast<double>(turned) : 0.0;
    state.counters["unturned_redrawn_px"] =
        flatFrames > 0 ? static_cast<double>(redrawn - turnedRedrawn) / flatFrames : 0.0;
    state.counters["covered_tiles"] = static_cast<double>(covered) / frames;
    state.counters["drawn_px"] = static_cast<double>(drawn) / frames;
    state.counters["px_unlike_whole"] = static_cast<double>(differing);
    state.counters["max_channel_diff"] = largest;
    if (compositor == OWN_ONE_THREAD_LAYER && turned) {
        // Per turned frame, against the board's pictures each drawn turned.
        state.counters["turned_px_unlike_direct"] = static_cast<double>(turnedDiffering) / static_cast<double>(turned);
        state.counters["turned_px_unlike_direct_most"] = static_cast<double>(turnedMostDiffering);
        state.counters["turned_max_channel_diff"] = turnedLargest;
        state.counters["turned_px_unmatched_within_1px"] =
            static_cast<double>(turnedUnmatched) / static_cast<double>(turned);
        state.counters["turned_px_unmatched_within_1px_2_levels"] =
            static_cast<double>(turnedUnmatchedRounded) / static_cast<double>(turned);
    }
#ifdef ARENA_HAVE_PIXMAN
    if (auto* p = dynamic_cast<benchsupport::PixmanRenderer*>(renderer.get()))
        state.counters["own_path_draws"] = static_cast<double>(p->fallbacks()) / (frames + 1.0);
#endif
    if (const char* keep = std::getenv("ARENA_KEEP_SCREENSHOT")) picture.saveToFile(keep);
}
#define MATCH_FRAME(name, moment, compositor) \
    BENCHMARK_CAPTURE(BM_RenderMatchFrame, name, moment, compositor)->Unit(benchmark::kMillisecond)->Iterations(kFrames)
MATCH_FRAME(busy_own, BUSY, OWN)->UseRealTime();
MATCH_FRAME(busy_own_one_thread, BUSY, OWN_ONE_THREAD);
MATCH_FRAME(busy_own_one_thread_unoccluded, BUSY, OWN_ONE_THREAD_UNOCCLUDED);
MATCH_FRAME(busy_own_one_thread_unbanded, BUSY, OWN_ONE_THREAD_UNBANDED);
MATCH_FRAME(busy_own_one_thread_no_levels, BUSY, OWN_ONE_THREAD_NO_LEVELS);
MATCH_FRAME(busy_own_one_thread_layer, BUSY, OWN_ONE_THREAD_LAYER);
MATCH_FRAME(busy_own_whole_frames, BUSY, OWN_WHOLE_FRAMES);
MATCH_FRAME(busy_pixman, BUSY, PIXMAN);
MATCH_FRAME(still_own, STILL, OWN)->UseRealTime();
MATCH_FRAME(still_own_one_thread, STILL, OWN_ONE_THREAD);
MATCH_FRAME(still_own_one_thread_unoccluded, STILL, OWN_ONE_THREAD_UNOCCLUDED);
MATCH_FRAME(still_own_one_thread_unbanded, STILL, OWN_ONE_THREAD_UNBANDED);
MATCH_FRAME(still_own_one_thread_no_levels, STILL, OWN_ONE_THREAD_NO_LEVELS);
MATCH_FRAME(still_own_one_thread_layer, STILL, OWN_ONE_THREAD_LAYER);
MATCH_FRAME(still_own_whole_frames, STILL, OWN_WHOLE_FRAMES);
MATCH_FRAME(still_pixman, STILL, PIXMAN);

// The turned frames on their own: from the busy moment on, the frames where
// the shake turns the board (the match steps over the others, which are not
// drawn; a turned frame draws the whole target again either way), on one
// thread, each picture drawn turned or the board as one turned layer.
void BM_RenderTurnedFrames(benchmark::State& state, Compositor compositor) {
    MatchOnScreen match(kSeed, kCharacters);
    if (!playTo(match, BUSY)) {
        state.SkipWithError("no such moment in the match");
        return;
    }
    engine::Renderer renderer(1280, 720);
    renderer.setThreads(1);
    GameLayerImpl* board = GameScreen::getInstance()->getGameLayer();
    board->setDrawnAsLayerWhenTurned(compositor == OWN_ONE_THREAD_LAYER);
    renderer.render(match.scene());
    long redrawn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        do match.step();
        while (!match.boardTurned() && !match.over());
        state.ResumeTiming();
        renderer.render(match.scene());
        benchmark::ClobberMemory();
        redrawn += renderer.redrawnPixels();
    }
    board->setDrawnAsLayerWhenTurned(false);
    state.counters["redrawn_px"] = static_cast<double>(redrawn) / static_cast<double>(state.iterations());
}
BENCHMARK_CAPTURE(BM_RenderTurnedFrames, direct, OWN_ONE_THREAD)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK_CAPTURE(BM_RenderTurnedFrames, layer, OWN_ONE_THREAD_LAYER)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_FillFrame(benchmark::State& state) {
    engine::Renderer renderer(1280, 720);
    uint8_t shade = 0;
    for (auto _ : state) {
        renderer.clear(engine::Color4B(shade++, 0, 0, 255));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 1280 * 720 * 4);
}
BENCHMARK(BM_FillFrame)->Unit(benchmark::kMillisecond);

// A whole match, from the first frame after the lobby's button to the end
// screen, drawn every frame. The time reported is the worst frame (step and
// drawing); the counters give the worst step, the worst drawing, the frame
// that 999 in 1000 frames stay within, the mean frame and the mean drawing,
// how many frames took over 1 ms to step (in all and in the running round),
// and the file-system calls (stat and open) of the match and of its running
// round. Drawn on up to four threads and on one.
void BM_WorstMatchFrame(benchmark::State& state) {
    double worstStep = 0.0, worstRender = 0.0, total = 0.0, totalRender = 0.0;
    long frames = 0, slowSteps = 0, slowRoundSteps = 0;
    std::vector<double> frameTimes;
    uint64_t fileQueries = 0, roundFileQueries = 0;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    for (auto _ : state) {
        state.PauseTiming();
        const uint64_t before = files->fileQueries();
        auto match = std::make_unique<MatchOnScreen>(kSeed, kCharacters);
        engine::Renderer renderer(1280, 720);
        renderer.setThreads(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        double worst = 0.0;
        for (int frame = 0; frame < 30 * 200 && !match->over(); ++frame) {
            const Clock::time_point start = Clock::now();
            const uint64_t queries = files->fileQueries();
            match->step();
            if (match->running()) roundFileQueries += files->fileQueries() - queries;
            const double step = millisecondsSince(start);
            const Clock::time_point drawn = Clock::now();
            renderer.render(match->scene());
            const double render = millisecondsSince(drawn);
            worstStep = std::max(worstStep, step);
            worstRender = std::max(worstRender, render);
            worst = std::max(worst, step + render);
            frameTimes.push_back(step + render);
            slowSteps += step > 1.0;
            if (match->running()) slowRoundSteps += step > 1.0;
            total += step + render;
            totalRender += render;
            ++frames;
        }
        state.SetIterationTime(worst / 1000.0);
        fileQueries += files->fileQueries() - before;
        state.PauseTiming();
        match.reset();
        state.ResumeTiming();
    }
    if (!frameTimes.empty()) {
        std::sort(frameTimes.begin(), frameTimes.end());
        state.counters["p999_frame_ms"] = frameTimes[frameTimes.size() * 999 / 1000];
    }
    state.counters["worst_step_ms"] = worstStep;
    state.counters["worst_render_ms"] = worstRender;
    state.counters["mean_frame_ms"] = frames ? total / static_cast<double>(frames) : 0.0;
    state.counters["mean_render_ms"] = frames ? totalRender / static_cast<double>(frames) : 0.0;
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["steps_over_1ms"] = static_cast<double>(slowSteps) / static_cast<double>(state.iterations());
    state.counters["round_steps_over_1ms"] =
        static_cast<double>(slowRoundSteps) / static_cast<double>(state.iterations());
    state.counters["file_queries"] = static_cast<double>(fileQueries) / static_cast<double>(state.iterations());
    state.counters["file_queries_in_round"] =
        static_cast<double>(roundFileQueries) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WorstMatchFrame)->ArgName("threads")->Arg(4)->Arg(1)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
