// Two moments of a real 8-player 1280 x 720 training match (step and drawing
// on one thread, timed together) against the ordinary frames around them:
//  - the first frame in which a character comes back as a ghost; the goal
//    is at most 1 ms over the median of the 60 frames before it;
//  - the end screen: the frames from the round's end to one second after
//    the end screen is up; the goal is no frame over 8 ms (drawn with and
//    without hiding what opaque draws cover, and without ink boxes).
// Each run starts with the skeleton cache empty, as a fresh process does.
// The time reported is the moment's frame (the first ghost frame's excess
// over the median, the end screen's worst frame); the counters give the
// best run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
// Defined only where the valgrind header is installed; without it the instrumentation blocks in
// the frame-by-frame run are left out and the rest still builds.
#define ARENA_CALLGRIND 1
#endif

#include "bench/MatchOnScreen.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "framework/SpineCache.h"
#include "match/GameChar.h"
#include "matchscreen/GameLayerImpl.h"
#include "matchscreen/GameScreen.h"

namespace {

using benchsupport::MatchOnScreen;
using Clock = std::chrono::steady_clock;

// Gives 0 when there is no match screen or board yet, so it can be called on any frame of a match.
// Empty slots in the character list are skipped.
int ghosts() {
    GameScreen* s = GameScreen::getInstance();
    GameLayerImpl* board = s ? s->getGameLayer() : nullptr;
    if (!board) return 0;
    int n = 0;
    for (const GameChar* c : board->getGameChars()) n += c && c->isGhost();
    return n;
}

// Takes its values by copy, so sorting leaves the caller's frames in time order. An even count
// gives the upper of the two middle values: {1, 2, 3, 4} gives 3, and 60 frames give the 31st
// smallest.
double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Plays a match until the number of ghosts rises during the running round, measures that one frame
// against the frames just before it, and stops the match there.
void BM_FirstGhostFrame(benchmark::State& state) {
    // The 1e9 is a starting value that a real excess will undercut. If no run meets a ghost it
    // stays in the counter, next to zeros for the other two.
    double best = 1e9, ghostFrame = 0.0, ordinary = 0.0;
    for (auto _ : state) {
        // Done between matches: the last run's match ended with its loop body and the new one is
        // not built yet, so skeletons are loaded again within this run.
        CACHENS::SpineCache::deleteCache_FORDEBUG(true);
        auto match = std::make_unique<MatchOnScreen>(5, 8);
        engine::Renderer renderer(1280, 720);
        renderer.setThreads(1);
        std::vector<double> frames;
        double excess = 0.0;
        for (int frame = 0; frame < 30 * 200 && !match->over(); ++frame) {
            // Counted before the clock starts. Comparing with this count finds a rise, so a ghost
            // that leaves in the same frame as another appears would hide it.
            const int before = ghosts();
            const Clock::time_point start = Clock::now();
            match->step();
            renderer.render(match->scene());
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            if (match->running() && ghosts() > before) {
                // The ghost frame itself is not in the list yet, so it cannot shift its own
                // median. With 200 frames recorded, from is 140 and frames 140 to 199 are used;
                // with fewer than 60, all of them are.
                const size_t from = frames.size() > 60 ? frames.size() - 60 : 0;
                const double m = median(std::vector<double>(frames.begin() + static_cast<long>(from), frames.end()));
                excess = ms - m;
                // The three values are replaced together, so the counters describe one and the
                // same run.
                if (excess < best) {
                    best = excess;
                    ghostFrame = ms;
                    ordinary = m;
                }
                break;
            }
            frames.push_back(ms);
        }
        // A ghost frame can be quicker than the median. The reported time, in seconds, is then
        // held at 0, while the best_excess_ms counter keeps the negative value. A run without a
        // ghost also reports 0.
        state.SetIterationTime(std::max(0.0, excess) / 1000.0);
    }
    state.counters["best_excess_ms"] = best;
    state.counters["ghost_frame_ms"] = ghostFrame;
    state.counters["median_before_ms"] = ordinary;
}
BENCHMARK(BM_FirstGhostFrame)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// Plays a match to its end, collecting the round's frames as the ordinary ones and keeping the
// slowest frame after the round. The two arguments switch occlusion and ink boxes on (1) or off
// (0).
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
        renderer.setInkBoxes(state.range(1) != 0);
        std::vector<double> round;
        double worst = 0.0, worstStep = 0.0, worstRender = 0.0;
        long worstRedrawn = 0, worstDrawn = 0, worstCovered = 0;
        // Stays at -1 until the end screen is up, then counts frames, and the loop stops at 30.
        int after = -1;
        for (int frame = 0; frame < 30 * 200 && after < 30; ++frame) {
            const Clock::time_point start = Clock::now();
            match->step();
            const Clock::time_point stepped = Clock::now();
            renderer.render(match->scene());
            const Clock::time_point drawn = Clock::now();
            const double step = std::chrono::duration<double, std::milli>(stepped - start).count();
            const double render = std::chrono::duration<double, std::milli>(drawn - stepped).count();
            // Asked after the step, so the frame in which the round ends already counts as an end
            // frame. running() is also false before the round starts; the test for a non-empty
            // round keeps those early frames out.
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
            // The first frame with the end screen up sets this to 0 and later frames add 1
            // whatever over() says. The loop thus draws that frame and 30 more, about a second.
            if (after >= 0 || match->over()) ++after;
        }
        state.SetIterationTime(worst / 1000.0);
        // The best run is the one whose worst frame is quickest. Its median and pixel counts are
        // taken along, so the counters do not mix runs.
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
// The first case has both switches on, and each of the other two turns one off, so a difference
// from the first belongs to that switch.
BENCHMARK(BM_EndScreenFrames)
    ->ArgNames({"occlusion", "ink_boxes"})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Args({1, 0})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);


// The end screen frame by frame, for profiling: one match, and for each frame
// from the round's end to one second after the end screen is up, its step
// and drawing (wall), the pixels drawn again and drawn, and the draws of a
// whole redraw that cover the most pixels (by picture; with
// ARENA_BENCH_COUNT_TEXELS set, also what of them samples clear texels,
// which makes every frame slow). Under callgrind
// (--instr-atstart=no) the instructions of each frame's step and drawing are
// dumped apart, named "fN-step" and "fN-draw". Prints to stderr; not run
// unless asked for (ARENA_BENCH_END_SCREEN_FRAMES set).
class TallyingRenderer : public engine::Renderer {
public:
    using Renderer::Renderer;
    // One recorded draw. The image pointer serves only to look up a name. The key joins the raw
    // bytes of the image's address, the source rectangle, the quad size, the transform and the
    // tint, so the smallest move or fade makes a different key. Flips and blend mode are not part
    // of it.
    struct Draw {
        const engine::Image* image;
        long pixels;
        int alpha;
        std::string key;
        double clearShare;  // of the sampled texels, those with alpha 0
        double boxShare, rowShare;  // left by trimming clear margins, of the rectangle or of each row
    };
    // Grows with each recorded draw and is not cleared here; the frame loop must empty it before
    // each frame.
    std::vector<Draw> draws;
    bool countTexels = std::getenv("ARENA_BENCH_COUNT_TEXELS") != nullptr;
    // Records the draw, then passes it on unchanged, so the tally does not alter the picture.
    void drawImage(const engine::Image& src, const engine::Rect& srcRect, const engine::Size& quadSize,
                   const engine::AffineTransform& t, engine::Color4B tint, bool flipX, bool flipY,
                   engine::BlendMode blend) override {
        // The quad's bounding box on the target, clipped to it.
        const float xs[4] = {t.tx, t.a * quadSize.width + t.tx, t.c * quadSize.height + t.tx,
                             t.a * quadSize.width + t.c * quadSize.height + t.tx};
        // All four corners are mapped, because under rotation or mirroring any of them can be the
        // outermost one.
        const float ys[4] = {t.ty, t.b * quadSize.width + t.ty, t.d * quadSize.height + t.ty,
                             t.b * quadSize.width + t.d * quadSize.height + t.ty};
        // The limits are the 1280 x 720 target that the benchmark creates. An unturned 100 x 50
        // quad at x = 1230 is cut to 50 columns and counts 2500 pixels. For a turned quad the box
        // is larger than the quad, so the count is an upper bound.
        const float x0 = std::max(0.f, *std::min_element(xs, xs + 4)), x1 = std::min(1280.f, *std::max_element(xs, xs + 4));
        const float y0 = std::max(0.f, *std::min_element(ys, ys + 4)), y1 = std::min(720.f, *std::max_element(ys, ys + 4));
        // Without texel counting these values mean nothing clear and nothing trimmed, so the
        // trimmed totals printed later equal the full total.
        double clear = 0.0, boxShare = 1.0, rowShare = 1.0;
        // Slow (every texel of every draw): only when asked for.
        if (countTexels) {
            // The start is rounded down and the end up, so texels touched in part count too: 10.5
            // to 20.2 covers columns 10 to 20. Both ends are kept inside the picture.
            const int ix0 = std::max(0, static_cast<int>(srcRect.getMinX())), iy0 = std::max(0, static_cast<int>(srcRect.getMinY()));
            const int ix1 = std::min(src.width(), static_cast<int>(std::ceil(srcRect.getMaxX())));
            const int iy1 = std::min(src.height(), static_cast<int>(std::ceil(srcRect.getMaxY())));
            long n = 0, z = 0;
            for (int y = iy0; y < iy1; ++y)
                for (int x = ix0; x < ix1; ++x) {
                    ++n;
                    z += src.pixels()[(static_cast<size_t>(y) * src.width() + x) * 4 + 3] == 0;
                }
            clear = n ? static_cast<double>(z) / n : 0.0;
            // What trimming the clear margins would leave: of the whole
            // rectangle, and row by row.
            int bx0 = ix1, bx1 = ix0, by0 = iy1, by1 = iy0;
            long rowInk = 0;
            for (int y = iy0; y < iy1; ++y) {
                // Starts as an empty span, the first column past the right edge and the last
                // before the left, so a wholly clear row fails the l >= f test below.
                int f = ix1, l = ix0 - 1;
                for (int x = ix0; x < ix1; ++x)
                    if (src.pixels()[(static_cast<size_t>(y) * src.width() + x) * 4 + 3] != 0) {
                        f = std::min(f, x);
                        l = x;
                    }
                if (l >= f) {
                    // Clear texels between the first and last inked ones still count, since only
                    // margins are trimmed. Ink at columns 3 and 7 adds 5.
                    rowInk += l - f + 1;
                    // The right and bottom bounds are one past the ink, so plain differences give
                    // width and height.
                    bx0 = std::min(bx0, f), bx1 = std::max(bx1, l + 1), by0 = std::min(by0, y), by1 = y + 1;
                }
            }
            // A thin diagonal across 10 x 10 texels shows why both shares are kept: its box is the
            // whole rectangle, 1.00, but its rows hold one texel each, 10 of 100, so 0.10. A
            // wholly clear picture gives 0 for both.
            boxShare = n && bx1 > bx0 && by1 > by0 ? static_cast<double>(bx1 - bx0) * (by1 - by0) / n : 0.0;
            rowShare = n ? static_cast<double>(rowInk) / n : 0.0;
        }
        // Draws with a fully transparent tint or wholly off the target are not recorded, though
        // they are still passed on.
        if (tint.a > 0 && x1 > x0 && y1 > y0)
            draws.push_back(Draw{&src, static_cast<long>((x1 - x0) * (y1 - y0)), tint.a,
                                 std::string(reinterpret_cast<const char*>(&src), sizeof(void*)) +
                                     std::string(reinterpret_cast<const char*>(&srcRect), sizeof srcRect) +
                                     std::string(reinterpret_cast<const char*>(&quadSize), sizeof quadSize) +
                                     std::string(reinterpret_cast<const char*>(&t), sizeof t) +
                                     std::string(reinterpret_cast<const char*>(&tint), sizeof tint), clear, boxShare, rowShare});
        Renderer::drawImage(src, srcRect, quadSize, t, tint, flipX, flipY, blend);
    }
};

// Maps image addresses to file paths over the whole tree, hidden nodes included. Draws whose image
// belongs to no sprite, such as labels, find no entry, so callers need a fallback name.
void namePictures(engine::Node* node, std::map<const engine::Image*, std::string>& names) {
    if (!node) return;
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node))
        if (engine::Texture2D* texture = sprite->getTexture())
            names[&texture->getImage()] = texture->getPath().empty() ? "(unnamed)" : texture->getPath();
    for (engine::Node* child : node->getChildren()) namePictures(child, names);
}

// Prints each sprite whose path contains the given text, with its parents up to the root. The z
// order and hidden mark on each link show which ancestor puts it in front or hides it.
void whereIs(engine::Node* node, const std::string& picture) {
    if (!node) return;
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node))
        if (sprite->getTexture() && sprite->getTexture()->getPath().find(picture) != std::string::npos) {
            std::string chain;
            for (engine::Node* n = node; n; n = n->getParent())
                chain += std::string(typeid(*n).name()) + "(z" + std::to_string(n->getLocalZOrder()) + (n->isVisible() ? "" : ",hidden") + ") < ";
            std::fprintf(stderr, "   %s opacity %d: %s\n", picture.c_str(), sprite->getDisplayedOpacity(), chain.c_str());
        }
    for (engine::Node* child : node->getChildren()) whereIs(child, picture);
}

// The pictures about to be drawn whose pixels are not read yet.
void listPending(engine::Node* node, int frame) {
    // A hidden node ends the walk for its whole subtree, unlike the two walks above, which also
    // enter hidden nodes.
    if (!node || !node->isVisible()) return;
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node))
        if (engine::Texture2D* texture = sprite->getTexture(); texture && texture->isPending())
            std::fprintf(stderr, "   frame %d draws %s unread\n", frame, texture->getPath().c_str());
    for (engine::Node* child : node->getChildren()) listPending(child, frame);
}

void BM_EndScreenFrameByFrame(benchmark::State& state) {
    for (auto _ : state) {
        CACHENS::SpineCache::deleteCache_FORDEBUG(true);
        auto match = std::make_unique<MatchOnScreen>(5, 8);
        TallyingRenderer renderer(1280, 720);
        renderer.setThreads(1);
        int after = -1, endFrame = -1;
        bool instrumenting = false, ran = false;
        for (int frame = 0; frame < 30 * 200 && after < 30; ++frame) {
            // Latches that the round has begun, because running() is false before it as well as
            // after. Both tests come before the step, so the step that ends the round is not
            // reported and the next frame becomes frame 0.
            ran = ran || match->running();
            const bool ended = ran && !match->running();
            if (ended && endFrame < 0) endFrame = frame;
#ifdef ARENA_CALLGRIND
            if (ended && !instrumenting) {
                // Switched on at the first frame after the round, so the long round before it is
                // played without the cost of instrumentation.
                CALLGRIND_START_INSTRUMENTATION;
                instrumenting = true;
            }
            // Clears what was counted since the last dump, such as the printing. Each dump also
            // resets the counters, so the drawing dump does not include the step.
            if (instrumenting) CALLGRIND_ZERO_STATS;
#endif
            std::vector<TallyingRenderer::Draw> lastDraws;
            // Swapping with an empty vector hands over the previous frame's draws and empties the
            // list for this one. It happens during the round too, so frame 0 has a frame to
            // compare with.
            lastDraws.swap(renderer.draws);
            const Clock::time_point start = Clock::now();
            match->step();
            const Clock::time_point stepped = Clock::now();
#ifdef ARENA_CALLGRIND
            // endFrame is -1 until the round is over. The name is used only while instrumenting,
            // when endFrame is set, so the first dumps are f0-step and f0-draw.
            std::string name = "f" + std::to_string(frame - std::max(0, endFrame));
            if (instrumenting) CALLGRIND_DUMP_STATS_AT((name + "-step").c_str());
#endif
            if (ended && std::getenv("ARENA_BENCH_LIST_PENDING")) listPending(match->scene(), frame - endFrame);
            renderer.render(match->scene());
            const Clock::time_point drawn = Clock::now();
#ifdef ARENA_CALLGRIND
            if (instrumenting) CALLGRIND_DUMP_STATS_AT((name + "-draw").c_str());
#endif
            const double step = std::chrono::duration<double, std::milli>(stepped - start).count();
            const double render = std::chrono::duration<double, std::milli>(drawn - stepped).count();
            if (ended) {
                // Overlapping draws each count in full, so this sum can exceed the 921600 pixels
                // of the target.
                long whole = 0;
                for (const auto& d : renderer.draws) whole += d.pixels;
                std::fprintf(stderr, "frame %4d%s step %6.2f ms draw %6.2f ms redrawn %8ld drawn %8ld covered %5ld calls %5d whole-redraw px %8ld\n",
                             frame - endFrame, match->over() ? " (up)" : "", step, render, renderer.redrawnPixels(),
                             renderer.drawnPixels(), renderer.coveredTiles(), renderer.drawCalls(), whole);
                // The details are worked out after the clock was last read, so they do not add to
                // the times of this frame.
                if (render + step > 5.0) {
                    std::map<const engine::Image*, std::string> names;
                    namePictures(match->scene(), names);
                    std::map<std::string, std::pair<long, int>> byPicture;
                    for (const auto& d : renderer.draws) {
                        auto it = names.find(d.image);
                        auto& e = byPicture[it == names.end() ? "(label or layer)" : it->second];
                        e.first += d.pixels;
                        ++e.second;
                    }
                    std::vector<std::pair<long, std::string>> top;
                    for (const auto& [n, e] : byPicture)
                        top.push_back({e.first, n + " x" + std::to_string(e.second)});
                    // The area comes first in each pair, so sorting through reverse iterators puts
                    // the largest first.
                    std::sort(top.rbegin(), top.rend());
                    {
                        std::map<std::string, int> now;
                        // Counts copies rather than mere presence, because the same draw can occur
                        // more than once in a frame.
                        for (const auto& d : renderer.draws) ++now[d.key];
                        size_t prefix = 0;
                        // Length of the run of draws, from the first one on, that is identical and
                        // in the same order in both frames.
                        while (prefix < lastDraws.size() && prefix < renderer.draws.size() &&
                               lastDraws[prefix].key == renderer.draws[prefix].key)
                            ++prefix;
                        long goneArea = 0;
                        int gone = 0;
                        std::map<const engine::Image*, std::string> names;
                        namePictures(match->scene(), names);
                        // Each old draw uses up one matching new one. A key drawn three times
                        // before and twice now matches two and reports one as gone. Small ones are
                        // counted but not printed, and a picture no longer in the scene shows as
                        // "?".
                        for (const auto& d : lastDraws)
                            if (now[d.key]-- <= 0) {
                                ++gone;
                                goneArea += d.pixels;
                                auto it = names.find(d.image);
                                if (d.pixels > 2000)
                                    std::fprintf(stderr, "   gone: %ld px %s\n", d.pixels,
                                                 it == names.end() ? "?" : it->second.c_str());
                            }
                        std::map<std::string, int> before;
                        for (const auto& d : lastDraws) ++before[d.key];
                        for (size_t i = 0; i < renderer.draws.size(); ++i) {
                            const auto& d = renderer.draws[i];
                            auto it = names.find(d.image);
                            const std::string n = it == names.end() ? "?" : it->second;
                            // Evaluated for each draw, even those not printed, so that the
                            // remaining count goes down correctly. A kept draw may still have
                            // changed its place in the order.
                            const bool keptDraw = before[d.key]-- > 0;
                            if (i >= prefix && d.pixels > 20000)
                                std::fprintf(stderr, "   %4zu %s %7ld px a%3d clear %.2f box %.2f rows %.2f %s\n", i, keptDraw ? "kept" : "new ",
                                             d.pixels, d.alpha, d.clearShare, d.boxShare, d.rowShare, n.c_str());
                        }
                        double clearPx = 0;
                        // An estimate: it applies the clear share of the source texels to the
                        // clipped box on the target. 10000 pixels with a share of 0.25 add 2500.
                        for (const auto& d : renderer.draws) clearPx += d.pixels * d.clearShare;
                        double boxPx = 0, rowPx = 0, all = 0;
                        for (const auto& d : renderer.draws) boxPx += d.pixels * d.boxShare, rowPx += d.pixels * d.rowShare, all += d.pixels;
                        std::fprintf(stderr, "   clear texels' share of the whole redraw: %.0f px of %.0f; trimmed by box %.0f, by rows %.0f\n", clearPx, all, boxPx, rowPx);
                        std::fprintf(stderr, "   same prefix %zu of %zu/%zu draws; %d gone (%ld px)\n", prefix,
                                     lastDraws.size(), renderer.draws.size(), gone, goneArea);
                    }
                    whereIs(match->scene(), "bg_test");
                    whereIs(match->scene(), "bg_gameover");
                    whereIs(match->scene(), "spotlight");
                    for (size_t i = 0; i < top.size() && i < 12; ++i)
                        std::fprintf(stderr, "      %8ld px  %s\n", top[i].first, top[i].second.c_str());
                }
            }
            if (after >= 0 || match->over()) ++after;
        }
        (void)instrumenting;
    }
}
// Registered only when asked for: ARENA_BENCH_END_SCREEN_FRAMES=1.
const bool gFrameByFrame = std::getenv("ARENA_BENCH_END_SCREEN_FRAMES") &&
                           benchmark::RegisterBenchmark("BM_EndScreenFrameByFrame", BM_EndScreenFrameByFrame)
                               ->Iterations(1)
                               ->Unit(benchmark::kMillisecond);

}  // namespace
