// The cost of one frame of a campaign level with its monsters: the level as
// the generator builds it (monsters, devices, moving walls), the rules object,
// the board view with its HUD and the hero, stepped as the match screen steps
// it (board: model, rules, monsters, devices, cells, characters), then the
// engine (actions, skeleton animations). The hero stands still and cannot die,
// so the level stays in play.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "bench/ScratchStore.h"
#include "campaign/SingleplayController.h"
#include "commonscreens/EffectPool.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "framework/Audio.h"
#include "framework/Localization.h"
#include "framework/VUU.h"
#include "framework/VortLayout.h"
#include "match/GameChar.h"
#include "match/GameModel.h"
#include "match/ModelCharacter.h"
#include "matchscreen/GameLayerImpl.h"
#include "matchscreen/GameUISingleplay.h"

namespace {

const bool kScratchStore = benchsupport::useScratchStore();

constexpr float FRAME = 1.f / 30.f;

struct Level {
    std::unique_ptr<GameModel> model;
    engine::RefPtr<engine::Scene> scene;
    GameLayerImpl* board = nullptr;

    explicit Level(int level) {
        srand48(level);
        model = std::make_unique<GameModel>(GAMEMODE_SINGLEPLAYER, GAMETYPE_CAMPAIGN, BATTLETYPE_CLASSIC, 0, level);
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene.get());
        board = GameLayerImpl::create(nullptr, engine::Vec2(0.f, 0.f), engine::Size(1.f, 1.f), model.get());
        scene->addChild(board);
        auto* hud = engine::make<GameUISingleplay>(board);
        hud->setContentSize(board->getContentSize());
        board->setGameUI(hud);
        board->addChild(hud, 1000);
        hud->init_ui();
        board->initGame();
        if (board->isMapScrollingAnimationRunning()) board->finishMapScrollingAnimation();
        model->setMatchToStartImmediately_ForCampaign();
        while (model->getGameState() != GAMESTATE_RUNNING) frame();
        if (GameChar* hero = model->getOurPlayer()->mCharacter) hero->setHealth(1e9f, false, false);
    }
    ~Level() {
        if (board) board->removeFromParent();
        engine::Director::getInstance()->reset();
        engine::AutoreleasePool::getInstance().clear();
        model.reset();
    }
    void frame() {
        board->update(FRAME);
        EffectPool::getInstance()->update(FRAME);
        engine::Director::getInstance()->mainLoop(FRAME);
    }
    int monsters() const { return model->getSPController()->getAmountOfMonstersAlive(); }
};

void prepare() {
    engine::setLogToStderr(false);
    engine::FileUtils::getInstance()->addSearchPath("res");
    Audio::getAudio();
    initSounds(false);
    initValues(1280.f, 720.f);
    engine::Director::getInstance()->setWinSize(engine::Size(1280.f, 720.f));
    VUU::setDefaultFont("fonts/sapperpals_font.fnt");
    Localization::loadLanguageTable(LANGUAGE_ENGLISH);
}

// One frame per iteration, the level built once; the monsters alive and the
// devices of the level are reported.
void BM_CampaignLevelFrame(benchmark::State& state) {
    prepare();
    Level level(static_cast<int>(state.range(0)));
    // The level settles first: the speeches end, the monsters spread out.
    for (int i = 0; i < 90; ++i) level.frame();
    long monsterFrames = 0;
    for (auto _ : state) {
        level.frame();
        monsterFrames += level.monsters();
    }
    state.counters["monsters"] = static_cast<double>(monsterFrames) / static_cast<double>(state.iterations());
    state.counters["devices"] = static_cast<double>(level.model->getSPController()->getItemControllers().size());
    state.counters["in_play"] = level.model->getSPController()->getEndState() == ENDSTATE_PLAYING ? 1 : 0;
}
// World 1, world 3 with moving walls, world 4 with twenty hidden monsters,
// world 5 with monster boxes, and world 6 from its map file with portals.
BENCHMARK(BM_CampaignLevelFrame)->Arg(20)->Arg(75)->Arg(130)->Arg(195)->Arg(270)->Unit(benchmark::kMicrosecond);

}  // namespace
