// Digests that show a speed change left the game as it was: run the
// benchmarks before and after a change and compare the labels.
//  - five seeded training matches of four bots, headless: every frame's
//    characters (place, life, ghost) and cells (state, item, bomb, fire),
//    and the winners;
//  - a whole 8-player training match on the 1280 x 720 match screen,
//    every frame drawn (kept frame, one thread) up to three seconds into
//    the end screen: the pixels of every frame, and the winner.
// The time reported is what the digests took to make; it is no goal.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "bench/MatchOnScreen.h"
#include "bench/ScratchStore.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "framework/Audio.h"
#include "tests/app/TrainingMatchDriver.h"

namespace {

// 64-bit FNV-1a.
struct Digest {
    uint64_t value = 1469598103934665603ull;
    void add(const void* data, size_t size) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i) {
            value ^= bytes[i];
            value *= 1099511628211ull;
        }
    }
    template <class T>
    void addValue(T v) {
        add(&v, sizeof v);
    }
    std::string hex() const {
        char text[20];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
        return text;
    }
};

void addModel(Digest& digest, GameModel& model) {
    for (const ModelCharacter* record : model.getModelCharacters()) {
        digest.addValue(record->mX);
        digest.addValue(record->mY);
        digest.addValue(record->mAlive);
        digest.addValue(record->mGhost);
    }
    const SapperMap* map = model.getMap_DontAssertIfNull();
    for (unsigned y = 0; map && y < map->getHeight(); ++y)
        for (unsigned x = 0; x < map->getWidth(); ++x)
            if (const ModelTile* cell = map->getTileOrNULL(x, y)) {
                digest.addValue(cell->getTileState());
                digest.addValue(cell->getTileItem());
                digest.addValue(cell->mBomb != nullptr);
                digest.addValue(cell->mFireTimeLeft);
            }
}

void BM_TrainingMatchDigest(benchmark::State& state) {
    engine::setLogToStderr(false);
    benchsupport::startWithFreshProfile();
    engine::FileUtils::getInstance()->addSearchPath("res");
    Audio::getAudio();
    Digest digest;
    std::string winners;
    for (auto _ : state) {
        digest = Digest();
        winners.clear();
        for (long seed = 1; seed <= 5; ++seed) {
            trainingmatch::TrainingMatch match(seed, {3, 10, 17}, false);
            while (match.model().getGameState() != GAMESTATE_FINISHED && match.frames() < 30 * 110) {
                match.step();
                addModel(digest, match.model());
            }
            winners += std::to_string(match.winner()) + "@" + std::to_string(match.frames()) + " ";
        }
    }
    state.SetLabel("model " + digest.hex() + " winners " + winners);
}
BENCHMARK(BM_TrainingMatchDigest)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_MatchScreenDigest(benchmark::State& state) {
    Digest digest;
    long frames = 0;
    int winner = -999;
    for (auto _ : state) {
        digest = Digest();
        frames = 0;
        auto match = std::make_unique<benchsupport::MatchOnScreen>(5, 8);
        engine::Renderer renderer(1280, 720);
        renderer.setThreads(1);
        int endFrames = 0;
        for (int frame = 0; frame < 30 * 200 && endFrames < 90; ++frame) {
            match->step();
            renderer.render(match->scene());
            const auto& pixels = renderer.target().pixels();
            digest.add(pixels.data(), pixels.size());
            ++frames;
            if (match->over()) ++endFrames;
        }
        if (GameModel* model = match->model())
            for (const ModelCharacter* record : model->getModelCharacters())
                if (record->mAlive) winner = record->mPlayerId;
    }
    state.SetLabel("frames " + digest.hex() + " count " + std::to_string(frames) + " last standing " +
                   std::to_string(winner));
}
BENCHMARK(BM_MatchScreenDigest)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
