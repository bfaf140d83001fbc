// Level generator benchmarks: building the board of every campaign level,
// 1 to 300, in one run (the match model with its hero and rules object, the
// level table or the map file, monsters, keys, special cells, items and
// devices), and single boards of a procedural, a text-row and a world-6
// level.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "bench/ScratchStore.h"
#include "campaign/CampaignMapGenerator.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "framework/Audio.h"
#include "match/GameModel.h"

namespace {

// The profile store of a benchmark run lives in a scratch folder.
const bool kScratchStore = benchsupport::useScratchStore();

void prepareProcess() {
    engine::setLogToStderr(false);
    engine::FileUtils::getInstance()->addSearchPath("res");
    Audio::getAudio();
    srand48(42);
    // The level table and the monster looks are made once per process.
    CampaignMapGenerator::getLevelToLImap();
    GameModel warm(GAMEMODE_SINGLEPLAYER, GAMETYPE_CAMPAIGN, 0, 0, 270);
}

void BM_AllCampaignBoards(benchmark::State& state) {
    prepareProcess();
    for (auto _ : state) {
        for (int level = 1; level <= 300; ++level) {
            GameModel model(GAMEMODE_SINGLEPLAYER, GAMETYPE_CAMPAIGN, 0, 0, level);
            benchmark::DoNotOptimize(model.getMap_DontAssertIfNull());
        }
    }
    state.SetItemsProcessed(state.iterations() * 300);
}
BENCHMARK(BM_AllCampaignBoards)->Unit(benchmark::kMillisecond);

void BM_OneBoard(benchmark::State& state) {
    prepareProcess();
    const int level = static_cast<int>(state.range(0));
    for (auto _ : state) {
        GameModel model(GAMEMODE_SINGLEPLAYER, GAMETYPE_CAMPAIGN, 0, 0, level);
        benchmark::DoNotOptimize(model.getMap_DontAssertIfNull());
    }
}
// Procedural (25 wide), the widest text rows (level 170, 89 wide), a world-6
// map file.
BENCHMARK(BM_OneBoard)->Arg(15)->Arg(170)->Arg(270)->Unit(benchmark::kMicrosecond);

}  // namespace
