// Fixture of the board view tests: a window of a chosen size, a running
// scene, a match model on a small hand-made map with a board view on it,
// a frame step that runs model, camera, cells and the engine as a match
// frame does, and the sounds the board asked for.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "commonscreens/EffectPool.h"
#include "engine/AudioPlayer.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"
#include "framework/Audio.h"
#include "framework/VortLayout.h"
#include "match/GameChar.h"
#include "match/GameModel.h"
#include "match/ModelCharacter.h"
#include "match/ModelTile.h"
#include "match/SapperMap.h"
#include "matchscreen/GameLayerImpl.h"
#include "tests/support/EngineTest.h"
#include "tests/support/MapFromRows.h"
#include "wardrobe/PlayerData.h"

namespace boardtest {

// A character that records its deaths.
class DyingChar : public GameChar {
public:
    void die(int killer, bool flag) override { deaths.push_back(killer); }
    std::vector<int> deaths;
};

class BoardTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        testsupport::EngineTest::SetUp();
        wipeProfile();
        EffectPool::resetForTests();
        engine::FileUtils::getInstance()->reset();
        engine::FileUtils::getInstance()->addSearchPath("res");
        engine::AudioPlayer::setInstance(nullptr);
        player = dynamic_cast<engine::RecordingAudioPlayer*>(engine::AudioPlayer::getInstance());
        Audio::destroyInstance();
        Audio::getAudio();
        Audio::applicationWillEnterForeground(true);
        initSounds(false);
        ModelTile::USE_NEW_TILES = true;
        PlayerData::getInstance()->setAdsEnabled(false);
        srand48(7);
        setWindow(1280.f, 720.f);
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override {
        dropBoard();
        model.reset();
        EffectPool::resetForTests();
        Audio::destroyInstance();
        engine::AudioPlayer::setInstance(nullptr);
        player = nullptr;
        wipeProfile();
        testsupport::EngineTest::TearDown();
    }

    static void wipeProfile() {
        PlayerData::destroyInstance();
        testsupport::removeStoredSettings();
    }

    static void setWindow(float width, float height) {
        initValues(width, height);
        engine::Director::getInstance()->setWinSize(engine::Size(width, height));
    }

    // A training model on a map from rows of characters (see
    // tests/support/MapFromRows.h), running.
    GameModel* makeModel(const std::vector<std::string>& rows, int gameType = GAMETYPE_TRAINING, int level = 1,
                         int battleType = BATTLETYPE_CLASSIC) {
        model = std::make_unique<GameModel>(GAMEMODE_SINGLEPLAYER, gameType, battleType, 0, level);
        model->setMap(nullptr);
        testsupport::mapFromRows(*model, rows);
        model->setGameState(GAMESTATE_RUNNING);
        return model.get();
    }

    // The board view on the model, on the running scene, with its cells set
    // up.
    GameLayerImpl* makeBoard() {
        board = GameLayerImpl::create(nullptr, engine::Vec2(0.f, 0.f), engine::Size(1.f, 1.f), model.get());
        scene->addChild(board);
        board->initGame();
        return board;
    }

    // Takes the board off the scene and lets it go before the model does.
    void dropBoard() {
        if (board) board->removeFromParent();
        board = nullptr;
        engine::AutoreleasePool::getInstance().clear();
    }

    // One match frame: the model, the camera, the cells, the shaking, then
    // the engine (actions, particles, timers).
    void frame(float dt = 1.f / 30.f) {
        if (model) model->update(dt);
        if (board) {
            board->updateCameraAndZoom();
            board->updateTileSpritesAccordingToModel(dt);
            board->updateRumble(dt);
        }
        engine::Director::getInstance()->mainLoop(dt);
    }
    void frames(int n, float dt = 1.f / 30.f) {
        for (int i = 0; i < n; ++i) frame(dt);
    }

    // The sound effects asked for since the last call, as file names.
    std::vector<std::string> takeSounds() {
        // One start per two calls: enough for the few requests of a frame.
        for (int i = 0; i < 16; ++i) Audio::playSoundsForThisFrame(0.045f);
        std::vector<std::string> names;
        for (const engine::AudioCall& call : player->callsOf("playEffect")) names.push_back(call.path);
        player->clearCalls();
        return names;
    }
    static int count(const std::vector<std::string>& names, const std::string& sound) {
        int n = 0;
        for (const auto& name : names)
            if (name.find(sound) != std::string::npos) ++n;
        return n;
    }

    ModelTile* cell(int x, int y) const { return model->getTileForCoordinatesOrNULL(x, y); }
    TileSprite* record(int x, int y) const { return board->getTileSprite(x, y); }
    engine::Vec2 at(float x, float y) const { return board->convertTileCoordinatesToScreenCoordinates(engine::Vec2(x, y)); }

    engine::Scene* scene = nullptr;
    engine::RecordingAudioPlayer* player = nullptr;
    std::unique_ptr<GameModel> model;
    GameLayerImpl* board = nullptr;
};

// The z-order a node draws with among the map root's children: its own, or
// its batch's when it sits in a batch.
inline int drawZ(const engine::Node* node, const engine::Node* mapRoot) {
    while (node && node->getParent() != mapRoot) node = node->getParent();
    return node ? node->getLocalZOrder() : -1;
}

}  // namespace boardtest
