// Fixture of the HUD tests: a 1280 x 720 window, a running scene with a
// stand-in match screen (a plain screen that steps the model every frame and
// forwards its touches to the HUD, as the match screen does), a match model
// with a real board view on it, this device's player character, and the HUD
// under test on the board. The HUD's questions to the match screen and the
// online connection are answered by the fixture.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "campaign/SingleplayController.h"
#include "commonscreens/EffectPool.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/FrameDriver.h"
#include "engine/Scheduler.h"
#include "engine/UserDefault.h"
#include "framework/Audio.h"
#include "framework/Localization.h"
#include "framework/MogaKeyCode.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortMoga.h"
#include "framework/VortScene.h"
#include "framework/VortScreenBase.h"
#include "match/GameChar.h"
#include "match/GameModel.h"
#include "match/ModelCharacter.h"
#include "match/ModelTile.h"
#include "match/MpPlayer.h"
#include "match/SapperMap.h"
#include "matchscreen/GameLayerImpl.h"
#include "matchscreen/GameUIMultiplayer.h"
#include "matchscreen/GameUISingleplay.h"
#include "matchscreen/Joystick.h"
#include "progress/SinglePlayerData.h"
#include "tests/support/EngineTest.h"
#include "tests/support/FakeMultiplayController.h"
#include "wardrobe/PlayerData.h"

namespace hudtest {

// A dialog over the match.
class Dialog : public VortScreenBase {};

// The match screen as the HUD sees it: it steps the model in its update
// (so a time scale of 0 stops the match), forwards touches to the HUD like
// the real screen (cancels are dropped, as by every screen), counts the
// back-key handling the pause button runs, and on the first frame back from
// the background opens a pause dialog, as an offline match does.
class StandInMatchScreen : public VortScreenBase {
public:
    void update_OverrideThis(float dt) override {
        if (resumed) {
            resumed = false;
            if (!getChildScreen()) addChildScreen(new Dialog());
        }
        if (model) model->update(dt);
    }
    void applicationWillEnterForeground() override { resumed = true; }
    void keyBackClicked_OverrideThis() override { ++pauses; }
    void ccTouchesBegan_OverrideThis(const std::vector<engine::Touch*>& t, engine::Event* e) override {
        if (hud) hud->ccTouchesBegan_OverrideThis(t, e);
    }
    void ccTouchesMoved_OverrideThis(const std::vector<engine::Touch*>& t, engine::Event* e) override {
        if (hud) hud->ccTouchesMoved_OverrideThis(t, e);
    }
    void ccTouchesEnded_OverrideThis(const std::vector<engine::Touch*>& t, engine::Event* e) override {
        if (hud) hud->ccTouchesEnded_OverrideThis(t, e);
    }
    GameModel* model = nullptr;
    GameUI* hud = nullptr;
    int pauses = 0;
    bool resumed = false;
};

// The answers the fixture gives for the match screen.
struct ScreenAnswers {
    VortScreenBase* screen = nullptr;
    bool paused = false;
    bool tutorial = false;
};

template <class Base>
class Hooked : public Base {
public:
    Hooked(GameLayerImpl* board, ScreenAnswers* answers) : Base(board), mAnswers(answers) {}

protected:
    VortScreenBase* getMatchScreen() const override { return mAnswers->screen; }
    bool isMatchScreenPaused() const override { return mAnswers->paused; }
    bool isTutorialRunning() const override { return mAnswers->tutorial; }
    ScreenAnswers* mAnswers;
};

class TestHud : public Hooked<GameUIMultiplayer> {
public:
    using Hooked::Hooked;
    int ping = 0;
    int master = -1;

protected:
    int getOurPing() const override { return ping; }
    int getMastersId() const override { return master; }
};

class TestSingleplayHud : public Hooked<GameUISingleplay> {
public:
    using Hooked::Hooked;
};

// The synced clock and roster of an online match.
using ClockController = testsupport::FakeMultiplayController;

class HudTest : public testsupport::EngineTest {
protected:
    static constexpr float W = 1280.f;
    static constexpr float H = 720.f;

    void SetUp() override {
        testsupport::EngineTest::SetUp();
        wipeProfile();
        VortMoga::destroyInstanceForTests();
        GameUI::resetProcessWideStateForTests();
        EffectPool::resetForTests();
        engine::FileUtils::getInstance()->reset();
        engine::FileUtils::getInstance()->addSearchPath("res");
        VUU::resetForTests();
        VUU::setDefaultFont("fonts/sapperpals_font.fnt");
        Audio::destroyInstance();
        Audio::getAudio();
        Localization::loadLanguageTable(LANGUAGE_ENGLISH);
        ModelTile::USE_NEW_TILES = true;
        PlayerData::getInstance()->setAdsEnabled(false);
        srand48(11);
        initValues(W, H);
        engine::Director::getInstance()->setWinSize(engine::Size(W, H));
        engine::Director::getInstance()->runWithScene(VortScene::getLastCreatedOrCreateNew());
    }
    void TearDown() override {
        dropMatch();
        engine::Director::getInstance()->reset();
        engine::AutoreleasePool::getInstance().clear();
        model.reset();
        VortMoga::destroyInstanceForTests();
        Localization::destroyAllTablesFORTESTS();
        Audio::destroyInstance();
        EffectPool::resetForTests();
        wipeProfile();
        testsupport::EngineTest::TearDown();
    }

    static void wipeProfile() {
        PlayerData::destroyInstance();
        SinglePlayerData::destroyInstance();
        testsupport::removeStoredSettings();
    }

    // Closes the match screen (its board and HUD go with it), then the
    // model goes.
    void dropMatch() {
        if (screen) {
            screen->hud = nullptr;
            screen->model = nullptr;
            screen->closeScreen();
            driver.step(1, 0.f);
        }
        screen = nullptr;
        board = nullptr;
        answers.screen = nullptr;
        model.reset();
    }

    // A plain walled map of the given width (11 rows).
    void replaceMap(int width) {
        auto* map = new SapperMap(static_cast<unsigned>(width), 11);
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < width; ++x) {
                const bool wall = x == 0 || y == 0 || x == width - 1 || y == 10;
                ModelTile* cell = ModelTile::createModelTile(wall ? TILESTATE_WALL : TILESTATE_FLOOR, x, y, nullptr);
                cell->setGameModel_HaxForArcade(model.get());
                map->setTile(static_cast<unsigned>(x), static_cast<unsigned>(y), cell);
            }
        model->setMap(nullptr);
        model->setMap(map);
    }

    // An offline model of the game type, running at match time 0.
    GameModel* makeModel(int gameType = GAMETYPE_TRAINING, int level = 1, int questType = 0) {
        model = std::make_unique<GameModel>(GAMEMODE_SINGLEPLAYER, gameType, BATTLETYPE_CLASSIC, questType, level);
        model->setGameState(GAMESTATE_RUNNING);
        return model.get();
    }

    // An online quick match of players 1 (this device) and 2 (remote).
    GameModel* makeOnlineModel() {
        model = std::make_unique<GameModel>(GAMEMODE_MULTIPLAYER, GAMETYPE_QUICKMATCH, BATTLETYPE_CLASSIC, 0, -1);
        model->setPlayerNo(1);
        model->setMultiplayController(&controller);
        replaceMap(13);
        model->getMpDataPlayerId(1);
        model->getMpDataPlayerId(2);
        model->pushActivePlayer_ForDebug(model->createPlayer(1, PLAYERTYPE_HUMAN, false));
        model->pushActivePlayer_ForDebug(model->createPlayer(2, PLAYERTYPE_REMOTE, false));
        for (int id : {1, 2}) model->getMpDataPlayerId(id)->mPlayerDataReceived = true;
        model->startMatchImmediatelyForObserver(controller.now - 2000);
        return model.get();
    }

    // The stand-in match screen with the board on its content layer.
    GameLayerImpl* makeScreenAndBoard() {
        screen = new StandInMatchScreen();
        VortScene::addTopmostVortScreen(screen, true);
        driver.step(1, 0.f);
        answers.screen = screen;
        board = GameLayerImpl::create(nullptr, engine::Vec2(0.f, 0.f), engine::Size(1.f, 1.f), model.get());
        screen->addContentChild(board, 10);
        board->initGame();
        return board;
    }

    // This device's player as a character on its cell.
    GameChar* spawnOurChar() {
        ModelCharacter* record = model->getOurPlayer();
        if (!record) return nullptr;
        const engine::Vec2 at = board->convertTileCoordinatesToScreenCoordinates(record->getPosition());
        // Characters hand themselves to the autorelease pool; the map root
        // keeps this one.
        auto* c = new GameChar(board, record, "characters/Hahmo.json", "characters/hahmo_orange.atlas", at, "me");
        board->getMapRootNode()->addChild(c);
        return c;
    }

    // The HUD on the board, as the match screen builds it.
    template <class Hud>
    Hud* makeHud() {
        if (!board) makeScreenAndBoard();
        auto* hud = engine::make<Hud>(board, &answers);
        hud->setContentSize(board->getContentSize());
        board->setGameUI(hud);
        VUU::addExistingNodeToParentIMPL(board, hud, engine::Vec2(0.5f, 0.5f), engine::Vec2(0.5f, 0.5f),
                                         engine::Size(1.f, 1.f), 1000, false, true, engine::Vec2(0.5f, 0.5f), false);
        hud->init_ui();
        screen->model = model.get();
        screen->hud = hud;
        return hud;
    }

    // Runs the match for `seconds` of model time in frames of dt.
    void run(double seconds, float dt = 1.f / 30.f) { driver.advance(seconds, dt); }

    // A world point of a node's centre.
    static engine::Vec2 centreOf(const engine::Node* node) {
        const engine::Rect box = node->getBoundingBox();
        return node->getParent()->convertToWorldSpace(engine::Vec2(box.getMidX(), box.getMidY()));
    }
    // The centre of a button's look in world points.
    static engine::Vec2 centreOfButton(const VortButton* button) {
        return button->convertToWorldSpace(engine::Vec2(0.f, 0.f));
    }

    // Gamepad keys of one device (the desktop keyboard is such a device).
    static constexpr int PAD = 3;
    static void keyDown(int code) { VortMoga::setKeyDownFromAndroid(code, PAD); }
    static void keyUp(int code) { VortMoga::setKeyUpFromAndroid(code, PAD); }

    static float timeScale() { return engine::Director::getInstance()->getScheduler()->getTimeScale(); }

    engine::FrameDriver driver;
    ScreenAnswers answers;
    ClockController controller;
    std::unique_ptr<GameModel> model;
    StandInMatchScreen* screen = nullptr;
    GameLayerImpl* board = nullptr;
};

}  // namespace hudtest
