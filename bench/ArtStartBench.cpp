// Cold start with the real art: from empty picture caches to the first
// screen of a training run (its lobby over the board, drawn once) and on to
// the first drawn frame of the running match, every picture read from its
// cooked texture on the way; and the memory of the textures then decoded.
// Arg art:0 runs the same with cooked textures switched off (every picture a
// placeholder box, as before the art existed), for comparison. The goal is
// at most 50 ms to each.
//
// BM_RasteriseSource is what the same pictures cost when they were
// rasterised from their sources at start-up (what the cook now does once,
// at build time), and BM_ReadCookedTexture what reading each costs now.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <cstdlib>

#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/FrameDriver.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/PictureManifest.h"
#include "engine/Renderer.h"
#include "engine/SpriteFrame.h"
#include "engine/CookedTexture.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "framework/Audio.h"
#include "framework/SpineCache.h"
#include "framework/VUU.h"
#include "framework/VortLayout.h"
#include "framework/VortScene.h"
#include "bench/MatchOnScreen.h"
#include "match/Factory.h"
#include "match/GameModel.h"
#include "matchscreen/GameScreen.h"
#include "matchscreen/TutorialHandler.h"
#include "onlinescreens/GameOverDialogNew.h"
#include "onlinescreens/VoteDialog.h"
#include "tools/cook/SvgRasterizer.h"

namespace {

const bool kScratchStore = benchsupport::useScratchStore();

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// Every picture cache emptied: the next pictures are read (or rasterised)
// anew.
void emptyPictureCaches() {
    engine::Director::getInstance()->reset();
    engine::TextureCache::getInstance()->reset();
    engine::SpriteFrameCache::getInstance()->reset();
    engine::AnimationCache::getInstance()->reset();
    CACHENS::SpineCache::deleteCache_FORDEBUG(false);
}

double textureMegabytes() {
    double bytes = 0;
    auto* cache = engine::TextureCache::getInstance();
    for (const std::string& key : cache->keys())
        if (engine::Texture2D* t = cache->getTextureForKey(key))
            if (!t->isPending()) bytes += 4.0 * t->getPixelsWide() * t->getPixelsHigh();
    return bytes / (1024.0 * 1024.0);
}

void BM_ColdStartToFirstMatchFrame(benchmark::State& state) {
    engine::setLogToStderr(false);
    engine::FileUtils::getInstance()->addSearchPath("res");
    engine::CookedTexture::setEnabled(state.range(0) != 0);
    double firstScreen = 0, firstFrame = 0, megabytes = 0;
    int decoded = 0;
    for (auto _ : state) {
        state.PauseTiming();
        emptyPictureCaches();
        Audio::getAudio();
        initSounds(false);
        VUU::resetForTests();
        VUU::setDefaultFont("fonts/sapperpals_font.fnt");
        engine::Director::getInstance()->setWinSize(engine::Size(1280.f, 720.f));
        initValues(1280.f, 720.f);
        TutorialHandler::disableTutorial();
        const int before = engine::CookedTexture::decodedCount();
        engine::FrameDriver driver;
        engine::Renderer renderer(1280, 720);
        state.ResumeTiming();

        const auto start = Clock::now();
        VortScene* scene = VortScene::getLastCreatedOrCreateNew();
        engine::Director::getInstance()->runWithScene(scene);
        srand48(5);
        VortScene::replaceTopmostVortScreen(Factory::createGameScreenTraining(), true);
        driver.step();
        renderer.render(scene);
        firstScreen += msSince(start);

        // A classic battle is voted in the lobby; it closes and the countdown runs out.
        auto* lobby = dynamic_cast<GameOverDialogNew*>(GameScreen::getInstance()->getChildScreen());
        if (lobby && lobby->getVoteDialog()) lobby->getVoteDialog()->vortButtonPressed(VoteDialog::BUTTON_CLASSIC);
        for (int i = 0; i < 300; ++i) {
            GameModel* m = GameScreen::getInstance() ? GameScreen::getInstance()->getGameModel() : nullptr;
            if (m && m->getGameState() == GAMESTATE_RUNNING) break;
            driver.step();
        }
        renderer.render(scene);
        firstFrame += msSince(start);

        state.PauseTiming();
        megabytes = textureMegabytes();
        decoded = engine::CookedTexture::decodedCount() - before;
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["first_screen_ms"] = firstScreen / n;
    state.counters["first_match_frame_ms"] = firstFrame / n;
    state.counters["texture_MB"] = megabytes;
    state.counters["decoded"] = decoded;
    engine::CookedTexture::setEnabled(true);
}
BENCHMARK(BM_ColdStartToFirstMatchFrame)->Arg(0)->Arg(1)->ArgNames({"art"})->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

namespace {

// Rasterising one source at its picture's size, for the costly kinds.
const char* const kSources[] = {
    "misc/explosionred4/explosion.png", "characters/Hahmo003_cowboy.png", "bg/pause_background.png",
    "bg/bg_test.png", "ui/redvignette.png", "characters/heads/paa1_etu_256.png", "newtiles/original/floor.png",
    "ui/bomb_button2.png",
};

// What the picture cost at start-up when it was rasterised then: its source
// drawn with librsvg at its picture's size (the cook's work now).
void BM_RasteriseSource(benchmark::State& state) {
    engine::setLogToStderr(false);
    const std::string picture = kSources[state.range(0)];
    state.SetLabel(picture);
    const std::string source = std::string(ARENA_SOURCE_DIR) + "/res/" + cook::SvgRasterizer::sourceNameFor(picture);
    std::ifstream in(source, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    int w = 0, h = 0;
    if (auto size = engine::PictureManifest::getInstance()->sizeFor(picture)) {
        w = static_cast<int>(size->width);
        h = static_cast<int>(size->height);
    }
    engine::Image img;
    for (auto _ : state) benchmark::DoNotOptimize(cook::SvgRasterizer::rasterize(text.str(), w, h, &img));
    state.counters["pixels"] = static_cast<double>(img.width()) * img.height();
}
BENCHMARK(BM_RasteriseSource)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

// What the same picture costs now: its cooked texture read and decoded.
void BM_ReadCookedTexture(benchmark::State& state) {
    engine::setLogToStderr(false);
    engine::FileUtils::getInstance()->addSearchPath("res");
    const std::string picture = kSources[state.range(0)];
    state.SetLabel(picture);
    const std::string file = engine::CookedTexture::findFor(picture);
    engine::Image img;
    for (auto _ : state) benchmark::DoNotOptimize(engine::CookedTexture::load(file, &img));
    if (img.empty()) state.SkipWithError("no cooked texture");
    state.counters["pixels"] = static_cast<double>(img.width()) * img.height();
}
BENCHMARK(BM_ReadCookedTexture)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

}  // namespace
