// Match model benchmarks: one model step of an eight-player arena with 30
// live bombs going off in chains, and writing and reading the map message.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/ScratchStore.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "framework/Audio.h"
#include "match/GameModel.h"
#include "match/MapGenerator.h"
#include "match/ModelTile.h"
#include "match/SapperMap.h"
#include "match/MultiplayController.h"
#include "tests/support/FakeMultiplayController.h"

namespace {

// The profile store of a benchmark run lives in a scratch folder.
const bool kScratchStore = benchsupport::useScratchStore();

// Eight players in a room, nothing sent.
class BenchController : public testsupport::FakeMultiplayController {
public:
    BenchController() : FakeMultiplayController(1000000, {1, 2, 3, 4, 5, 6, 7, 8}, 8) {}
};

void prepareProcess() {
    engine::setLogToStderr(false);
    engine::FileUtils::getInstance()->addSearchPath("res");
    Audio::getAudio();
    srand48(42);
}

// An eight-player online round on editor arena 202 (17 x 15), as the room's
// master sets it up.
std::unique_ptr<GameModel> eightPlayerRound(BenchController& controller) {
    auto model = std::make_unique<GameModel>(GAMEMODE_MULTIPLAYER, GAMETYPE_QUICKMATCH, BATTLETYPE_CLASSIC, 0, -1);
    model->setMultiplayController(&controller);
    model->recheckNumberOfPlayers();
    model->setMapType_FOR_DEBUG(202);
    MapGenerator::initMap(model.get(), 8, 202, GAMEMODE_MULTIPLAYER, GAMETYPE_QUICKMATCH);
    model->preInitStartingPositionsEtc();
    model->initPlayers();
    return model;
}

// 30 bombs on free cells, spaced so that each blast reaches the next: the
// first goes off at once and the rest follow as chain reactions.
int plantChainedBombs(GameModel& model) {
    int planted = 0;
    const float now = model.getTimeElapsed();
    for (int y = 1; y < model.getMapHeight() - 1 && planted < 30; ++y)
        for (int x = 1; x < model.getMapWidth() - 1 && planted < 30; x += 2) {
            ModelTile* cell = model.getTileForCoordinatesOrNULL(x, y);
            if (!cell || !cell->isPassableByWalking(JOYSTICK_NONE) || cell->mBomb) continue;
            model.addBombToTile(model.getModelCharacters()[static_cast<size_t>(planted % 8)], x, y, 0, 3,
                                planted == 0 ? now + 1.0f : now + 3.5f, false);
            ++planted;
        }
    return planted;
}

int liveBombs(GameModel& model) {
    SapperMap* map = model.getMap_DontAssertIfNull();
    int count = 0;
    for (unsigned y = 0; y < map->getHeight(); ++y)
        for (unsigned x = 0; x < map->getWidth(); ++x) count += map->getTileOrNULL(x, y)->mBomb != nullptr;
    return count;
}

void BM_ModelStepEightPlayers30ChainBombs(benchmark::State& state) {
    prepareProcess();
    BenchController controller;
    auto model = eightPlayerRound(controller);
    const std::vector<uint8_t> arena = model->getMapAsCharString(controller.now, false);
    model->startMatchImmediatelyForObserver(controller.now);
    constexpr float DT = 1.f / 30.f;
    long frames = 0;
    long liveBombTotal = 0;
    for (auto _ : state) {
        // The count scans 255 cells; it is part of the measured frame.
        int live = liveBombs(*model);
        if (live == 0) {
            // Back to the full arena, then 30 new bombs (not measured).
            state.PauseTiming();
            model->setMapFromCharString(arena.data(), static_cast<int>(arena.size()));
            live = plantChainedBombs(*model);
            state.ResumeTiming();
        }
        liveBombTotal += live;
        controller.now += 33;
        model->update(DT);
        SapperMap* map = model->getMap_DontAssertIfNull();
        for (unsigned y = 1; y + 1 < map->getHeight(); ++y)
            for (unsigned x = 1; x + 1 < map->getWidth(); ++x) map->getTileOrNULL(x, y)->updateTile(model.get(), DT);
        ++frames;
    }
    state.SetItemsProcessed(frames);
    state.counters["live_bombs"] = benchmark::Counter(static_cast<double>(liveBombTotal), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ModelStepEightPlayers30ChainBombs);

void BM_WriteMapMessage(benchmark::State& state) {
    prepareProcess();
    BenchController controller;
    auto model = eightPlayerRound(controller);
    size_t bytes = 0;
    for (auto _ : state) {
        std::vector<uint8_t> message = model->getMapAsCharString(controller.now, false);
        bytes += message.size();
        benchmark::DoNotOptimize(message.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_WriteMapMessage);

void BM_ReadMapMessage(benchmark::State& state) {
    prepareProcess();
    BenchController controller;
    auto master = eightPlayerRound(controller);
    const std::vector<uint8_t> message = master->getMapAsCharString(controller.now, false);
    auto model = std::make_unique<GameModel>(GAMEMODE_MULTIPLAYER, GAMETYPE_QUICKMATCH, BATTLETYPE_CLASSIC, 0, -1);
    model->setPlayerNo(2);
    model->setMultiplayController(&controller);
    size_t bytes = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(model->setMapFromCharString(message.data(), static_cast<int>(message.size())));
        bytes += message.size();
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_ReadMapMessage);

}  // namespace
