// Single-player levels on hand-made boards with the real pieces of a match:
// the match model of the level (whose generated board and rules object are
// replaced by rows of characters and a fresh rules object), the board view,
// the single-player HUD on a stand-in match screen that steps the board as
// the match screen does, this device's hero character driven by the
// gamepad's d-pad, and the language files in English.
//
// Board rows use the shared legend (tests/support/MapFromRows.h) and these:
//   'D' closed door   'O' open door   'H' the hero's cell (floor)
//   'U' undestructible box   'R' power source   'Q' monster portal cell
// The board records what the rules object asks of it (the end of the match,
// highlights, rumbles, moved blocks) and does it too.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "campaign/SingleplayController.h"
#include "campaign/Speeches.h"
#include "commonscreens/EffectPool.h"
#include "engine/AudioPlayer.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/FrameDriver.h"
#include "engine/UserDefault.h"
#include "framework/Audio.h"
#include "framework/Localization.h"
#include "framework/MogaKeyCode.h"
#include "framework/VUU.h"
#include "framework/VortMoga.h"
#include "framework/VortScene.h"
#include "framework/VortScreenBase.h"
#include "match/GameChar.h"
#include "match/GameModel.h"
#include "match/ModelBomb.h"
#include "match/ModelCharacter.h"
#include "match/ModelTile.h"
#include "matchscreen/GameLayerImpl.h"
#include "matchscreen/GameUISingleplay.h"
#include "matchscreen/Joystick.h"
#include "monsters/MonsterAI.h"
#include "monsters/MonsterChar.h"
#include "monsters/MonsterTypes.h"
#include "monsters/SeasonalController.h"
#include "monsters/SlimeSource.h"
#include "progress/SinglePlayerData.h"
#include "tests/support/EngineTest.h"
#include "tests/support/MapFromRows.h"
#include "wardrobe/PlayerData.h"

namespace leveltest {

// The match screen as a level needs it: the board view is stepped every
// frame, touches go to the HUD.
class StandInMatchScreen : public VortScreenBase {
public:
    void update_OverrideThis(float dt) override {
        if (board) board->update(dt);
        EffectPool::getInstance()->update(dt);
    }
    void ccTouchesBegan_OverrideThis(const std::vector<engine::Touch*>& t, engine::Event* e) override {
        if (hud) hud->ccTouchesBegan_OverrideThis(t, e);
    }
    void ccTouchesMoved_OverrideThis(const std::vector<engine::Touch*>& t, engine::Event* e) override {
        if (hud) hud->ccTouchesMoved_OverrideThis(t, e);
    }
    void ccTouchesEnded_OverrideThis(const std::vector<engine::Touch*>& t, engine::Event* e) override {
        if (hud) hud->ccTouchesEnded_OverrideThis(t, e);
    }
    GameLayerImpl* board = nullptr;
    GameUI* hud = nullptr;
};

class LevelHud : public GameUISingleplay {
public:
    LevelHud(GameLayerImpl* board, VortScreenBase* screen) : GameUISingleplay(board), mScreen(screen) {}
    void showMessage(const std::string& text, bool throb) override {
        messages.push_back(text);
        GameUISingleplay::showMessage(text, throb);
    }
    void updateCurrentObjectives() override {
        ++objectiveRefreshes;
        GameUISingleplay::updateCurrentObjectives();
    }
    std::vector<std::string> messages;
    int objectiveRefreshes = 0;

protected:
    VortScreenBase* getMatchScreen() const override { return mScreen; }
    bool isMatchScreenPaused() const override { return false; }
    bool isTutorialRunning() const override { return false; }

private:
    VortScreenBase* mScreen;
};

class RecordingBoard : public GameLayerImpl {
public:
    explicit RecordingBoard(GameModel* model)
        : GameLayerImpl(nullptr, engine::Vec2(0.f, 0.f), engine::Size(1.f, 1.f), model) {}
    struct Finish {
        int winner;
        bool killLosers, singlePlayerResult, quick;
    };
    void gameFinishedAndTheWinnerWasPlayer(int winner, bool killLosers, bool singlePlayerResult, bool quick) override {
        finishes.push_back({winner, killLosers, singlePlayerResult, quick});
        GameLayerImpl::gameFinishedAndTheWinnerWasPlayer(winner, killLosers, singlePlayerResult, quick);
    }
    void highlightTile(int column, int row, int times) override {
        highlights.push_back(PointInt(column, row));
        GameLayerImpl::highlightTile(column, row, times);
    }
    void showRumbleEffectOnTile(ModelTile* cell, bool reset) override {
        (reset ? settled : rumbled).push_back(cell->getTileCoords());
        GameLayerImpl::showRumbleEffectOnTile(cell, reset);
    }
    ModelTile* moveWallFromTileIfPossible(SingleplayController* rules, ModelTile* from, ModelTile* to) override {
        ModelTile* moved = GameLayerImpl::moveWallFromTileIfPossible(rules, from, to);
        wallMoves.push_back({from->getTileCoords(), moved ? moved->getTileCoords() : PointInt(-1, -1)});
        return moved;
    }
    struct WallMove {
        PointInt from, to;
    };
    std::vector<Finish> finishes;
    std::vector<PointInt> highlights;
    std::vector<PointInt> rumbled;
    std::vector<PointInt> settled;
    std::vector<WallMove> wallMoves;
};

class LevelTest : public testsupport::EngineTest {
protected:
    static constexpr float W = 1280.f;
    static constexpr float H = 720.f;
    static constexpr float FRAME = 1.f / 30.f;
    static constexpr int PAD = 3;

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
        engine::AudioPlayer::setInstance(nullptr);
        audio = dynamic_cast<engine::RecordingAudioPlayer*>(engine::AudioPlayer::getInstance());
        Audio::destroyInstance();
        Audio::getAudio();
        Audio::applicationWillEnterForeground(true);
        initSounds(false);
        Localization::loadLanguageTable(LANGUAGE_ENGLISH);
        Speeches::sSetDebugSpeechesEnabled(false);
        MonsterAI::resetSharedStateForTests();
        SlimeSource::resetSharedStateForTests();
        SeasonalController::resetSharedStateForTests();
        BaseChar::resetWaterWarningCycleForTests();
        ModelTile::USE_NEW_TILES = true;
        PlayerData::getInstance()->setAdsEnabled(false);
        initValues(W, H);
        engine::Director::getInstance()->setWinSize(engine::Size(W, H));
        engine::Director::getInstance()->runWithScene(VortScene::getLastCreatedOrCreateNew());
    }
    void TearDown() override {
        dropLevel();
        for (int key : {MogaKeyCode::DPAD_UP, MogaKeyCode::DPAD_DOWN, MogaKeyCode::DPAD_LEFT, MogaKeyCode::DPAD_RIGHT})
            VortMoga::setKeyUpFromAndroid(key, PAD);
        engine::Director::getInstance()->reset();
        engine::AutoreleasePool::getInstance().clear();
        VortMoga::destroyInstanceForTests();
        Localization::destroyAllTablesFORTESTS();
        Audio::destroyInstance();
        engine::AudioPlayer::setInstance(nullptr);
        EffectPool::resetForTests();
        wipeProfile();
        testsupport::EngineTest::TearDown();
    }

    static void wipeProfile() {
        PlayerData::destroyInstance();
        SinglePlayerData::destroyInstance();
        testsupport::removeStoredSettings();
    }

    // The level's model with the rows as its board, a fresh rules object
    // and the hero on 'H' (or (1, 1)). Objectives and start monsters go on
    // the rules object before start().
    SingleplayController* makeLevel(const std::vector<std::string>& rows, int gameType = GAMETYPE_CAMPAIGN,
                                     int level = 50, int quest = 0) {
        dropLevel();
        srand48(99);
        model = std::make_unique<GameModel>(GAMEMODE_SINGLEPLAYER, gameType, BATTLETYPE_CLASSIC, quest, level);
        model->setSPController_ForDebug(new SingleplayController(model.get()));
        testsupport::mapFromRows(*model, rows);
        PointInt hero(1, 1);
        for (int y = 0; y < static_cast<int>(rows.size()); ++y)
            for (int x = 0; x < static_cast<int>(rows[static_cast<size_t>(y)].size()); ++x) {
                ModelTile* c = cell(x, y);
                switch (rows[static_cast<size_t>(y)][static_cast<size_t>(x)]) {
                    case 'D': c->setState(TILESTATE_DOOR_CLOSED); break;
                    case 'O': c->setState(TILESTATE_DOOR_OPEN); break;
                    case 'U': c->setState(TILESTATE_UNDESTRUCTIBLE_BOX); break;
                    case 'R': c->setState(TILESTATE_POWER_SOURCE); break;
                    case 'Q': c->setState(TILESTATE_MONSTER_PORTAL); break;
                    case 'H': hero = PointInt(x, y); break;
                    default: break;
                }
            }
        model->getOurPlayer()->setPosition(static_cast<float>(hero.x), static_cast<float>(hero.y));
        return rules();
    }

    // The rest of a match start: the rules find their hero, the HUD and the
    // board are built, the level's monsters come on the board and (with
    // running) the match starts.
    void start(bool running = true) {
        rules()->initStartValues();
        screen = new StandInMatchScreen();
        VortScene::addTopmostVortScreen(screen, true);
        driver.step(1, 0.f);
        board = engine::make<RecordingBoard>(model.get());
        screen->addContentChild(board, 10);
        hud = engine::make<LevelHud>(board, screen);
        hud->setContentSize(board->getContentSize());
        board->setGameUI(hud);
        VUU::addExistingNodeToParentIMPL(board, hud, engine::Vec2(0.5f, 0.5f), engine::Vec2(0.5f, 0.5f),
                                         engine::Size(1.f, 1.f), 1000, false, true, engine::Vec2(0.5f, 0.5f), false);
        hud->init_ui();
        board->initGame();
        // Wide maps scroll to the hero first; the tests do not wait for it.
        if (board->isMapScrollingAnimationRunning()) board->finishMapScrollingAnimation();
        screen->board = board;
        screen->hud = hud;
        if (running) model->setMatchToStartImmediately_ForCampaign();
    }

    void dropLevel() {
        if (screen) {
            screen->board = nullptr;
            screen->hud = nullptr;
            screen->closeScreen();
            driver.step(1, 0.f);
        }
        screen = nullptr;
        board = nullptr;
        hud = nullptr;
        model.reset();
    }

    SingleplayController* rules() const { return model ? model->getSPController_DontAssertIfNull() : nullptr; }
    ModelTile* cell(int x, int y) const { return model->getTileForCoordinatesOrNULL(x, y); }
    ModelCharacter* heroRecord() const { return model->getOurPlayer(); }
    GameChar* hero() const { return heroRecord() ? heroRecord()->mCharacter : nullptr; }
    int endState() const { return rules()->getEndState(); }

    void run(double seconds) { driver.advance(seconds, FRAME); }
    // Frames until the condition holds; false at the limit.
    template <class Condition>
    bool runUntil(Condition done, double limitSeconds = 20.0) {
        for (double t = 0.0; t < limitSeconds; t += FRAME) {
            if (done()) return true;
            driver.step(1, FRAME);
        }
        return done();
    }

    static void press(int key) { VortMoga::setKeyDownFromAndroid(key, PAD); }
    static void release(int key) { VortMoga::setKeyUpFromAndroid(key, PAD); }
    // Holds the d-pad key until the hero's cell is `x`, `y`; false when it
    // never got there.
    bool walkTo(int key, int x, int y, double limitSeconds = 10.0) {
        press(key);
        const bool there = runUntil([&] { return heroRecord()->getPosInt() == PointInt(x, y); }, limitSeconds);
        release(key);
        driver.step(1, FRAME);
        return there;
    }

    // The sound files started since the last call.
    std::vector<engine::AudioCall> takeSounds() {
        for (int i = 0; i < 16; ++i) Audio::playSoundsForThisFrame(0.045f);
        std::vector<engine::AudioCall> out = audio->callsOf("playEffect");
        audio->clearCalls();
        return out;
    }
    static int countSound(const std::vector<engine::AudioCall>& calls, int sound) {
        const std::string& path = SOUNDS[sound].getPath();
        int n = 0;
        for (const engine::AudioCall& c : calls) n += c.path.find(path) != std::string::npos ? 1 : 0;
        return n;
    }

    engine::FrameDriver driver;
    engine::RecordingAudioPlayer* audio = nullptr;
    std::unique_ptr<GameModel> model;
    StandInMatchScreen* screen = nullptr;
    RecordingBoard* board = nullptr;
    LevelHud* hud = nullptr;
};

}  // namespace leveltest
