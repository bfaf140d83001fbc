// A training match on the real match screen for the benchmarks: a 1280 x 720
// window, a fresh profile in a scratch folder, the training screen from the
// factory with the tutorial off, the lobby's button tapped, and this
// device's player on autopilot through the HUD.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/MatchAutopilot.h"
#include "bench/ScratchStore.h"
#include "commonscreens/EffectPool.h"
#include "engine/Director.h"
#include "engine/FrameDriver.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"
#include "framework/Audio.h"
#include "framework/VortButton.h"
#include "framework/VortScene.h"
#include "match/Factory.h"
#include "match/GameModel.h"
#include "match/ModelCharacter.h"
#include "match/ModelTile.h"
#include "match/SapperMap.h"
#include "matchscreen/GameLayerImpl.h"
#include "matchscreen/GameScreen.h"
#include "matchscreen/TutorialHandler.h"
#include "onlinescreens/GameOverDialogNew.h"
#include "tests/support/MatchScreenSetUp.h"
#include "wardrobe/PlayerData.h"

namespace benchsupport {

class MatchOnScreen {
public:
    static constexpr float W = 1280.f;
    static constexpr float H = 720.f;

    // `players` characters on the board (the offline count, 4 by default).
    MatchOnScreen(long seed, int players) {
        engine::setLogToStderr(false);
        // Set here, as other benchmarks of the program set it for theirs.
        if (*scratchStore()) setenv("ARENA_WRITABLE_PATH", scratchStore(), 1);
        engine::Director* director = engine::Director::getInstance();
        director->reset();
        engine::TextureCache::getInstance()->reset();
        PlayerData::destroyInstance();
        engine::UserDefault::destroyInstance();
        std::remove(engine::UserDefault::getInstance()->getFilePath().c_str());
        engine::UserDefault::destroyInstance();
        testsupport::setUpForMatchScreen(W, H);
        director->runWithScene(VortScene::getLastCreatedOrCreateNew());

        TutorialHandler::disableTutorial();
        srand48(seed);
        GameScreen* screen = Factory::createGameScreenTraining();
        VortScene::replaceTopmostVortScreen(screen, true);
        driver.step();
        // The lobby is told the vote for a classic battle of this many
        // players; it closes a second later.
        if (GameOverDialogNew* lobby = dynamic_cast<GameOverDialogNew*>(screen->getChildScreen())) {
            lobby->playerVotedCallback(BATTLETYPE_CLASSIC, players);
            for (int i = 0; i < 90 && screen->getChildScreen() == lobby; ++i) driver.step();
        }
        driver.step();
    }

    ~MatchOnScreen() {
        pilot.reset();
        if (GameModel* m = model()) m->setAmountOfPlayersForSP(4);
        engine::Director::getInstance()->reset();
        engine::AutoreleasePool::getInstance().clear();
        engine::TextureCache::getInstance()->reset();
        EffectPool::resetForTests();
        TutorialHandler::resetForTests();
        Audio::destroyInstance();
        PlayerData::destroyInstance();
        engine::UserDefault::destroyInstance();
    }

    GameModel* model() const {
        GameScreen* s = GameScreen::getInstance();
        return s ? s->getGameModel() : nullptr;
    }

    engine::Scene* scene() const { return engine::Director::getInstance()->getRunningScene(); }

    // One frame of the game, this device's player driven by the autopilot
    // once the HUD is up.
    void step() {
        driver.step();
        GameScreen* s = GameScreen::getInstance();
        if (!pilot && s && s->getGameUI() && s->getGameModel())
            pilot = std::make_unique<MatchAutopilot>(s->getGameModel(), s->getGameUI());
        if (pilot) pilot->update();
    }

    bool running() const {
        const GameModel* m = model();
        return m && m->getGameState() == GAMESTATE_RUNNING;
    }

    // The end screen is up: the match is over.
    bool over() const {
        GameScreen* s = GameScreen::getInstance();
        auto* lobby = s ? dynamic_cast<GameOverDialogNew*>(s->getChildScreen()) : nullptr;
        return lobby && !lobby->isOpeningLobby();
    }

    // The board (and the HUD on it) shakes when blasts go off: it turns a
    // little, so every picture on it is drawn turned.
    bool boardTurned() const {
        GameScreen* s = GameScreen::getInstance();
        GameLayerImpl* board = s ? s->getGameLayer() : nullptr;
        return board && board->getRotation() != 0.f;
    }

    int liveBombs() const { return count([](const ModelTile* c) { return c->mBomb != nullptr; }); }
    int burningCells() const { return count([](const ModelTile* c) { return c->mFireTimeLeft > 0.f; }); }
    int aliveCharacters() const {
        int alive = 0;
        if (GameModel* m = model())
            for (const ModelCharacter* r : m->getModelCharacters()) alive += r->mAlive;
        return alive;
    }

    engine::FrameDriver driver;
    std::unique_ptr<MatchAutopilot> pilot;

private:
    template <class Fn>
    int count(Fn&& fn) const {
        GameModel* m = model();
        SapperMap* map = m ? m->getMap_DontAssertIfNull() : nullptr;
        if (!map) return 0;
        int n = 0;
        for (unsigned y = 0; y < map->getHeight(); ++y)
            for (unsigned x = 0; x < map->getWidth(); ++x) n += fn(map->getTileOrNULL(x, y)) ? 1 : 0;
        return n;
    }
};

}  // namespace benchsupport
