// Monsters on small hand-made boards: a single-player model of a chosen game
// type, level and quest on rows of characters, a board that keeps the
// characters in a node and records the puffs it is asked for, a rules double
// that keeps the live monsters and records what it is told, a hero record
// with a recording character, a seeded generator and the match clock set by
// hand. Frames run the rules (the monsters) and then the engine (actions,
// skeletons), as the board view does.
#pragma once

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "engine/AudioPlayer.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "framework/Audio.h"
#include "framework/VortLayout.h"
#include "match/GameModel.h"
#include "match/ModelBomb.h"
#include "match/ModelCharacter.h"
#include "match/ModelTile.h"
#include "monsters/AIHelper.h"
#include "monsters/BeamPylon.h"
#include "monsters/ItemController.h"
#include "monsters/MonsterAI.h"
#include "monsters/MonsterAIKinds.h"
#include "monsters/MonsterChar.h"
#include "monsters/MonsterPortal.h"
#include "monsters/MonsterTypes.h"
#include "monsters/SeasonalController.h"
#include "monsters/SlimeSource.h"
#include "monsters/SingleplayRules.h"
#include "campaign/SingleplayController.h"
#include "tests/match/MatchFixture.h"
#include "tests/match/HeadlessMatch.h"
#include "tests/support/MonsterSharedState.h"

namespace monstertest {

// The rules object as the monsters see it: the live list, the devices, the
// notifications it receives and the objectives a test says remain.
class RulesDouble : public SingleplayRules {
public:
    ~RulesDouble() override { clearControllers(); }
    void clearControllers() {
        for (ItemController* c : controllers) delete c;
        controllers.clear();
    }
    MonsterChar* createMonsterToTileImpl(GameLayer* layer, ModelTile* tile, int kind, int linkTag) override {
        MonsterChar* m = MonsterChar::createMonsterOnTile(layer, tile, kind, linkTag);
        if (m) monsters.push_back(m);
        return m;
    }
    std::list<MonsterChar*>& getMonsters() override { return monsters; }
    int getAmountOfMonstersAlive() override { return static_cast<int>(monsters.size()); }
    int getAmountOfMonstersAlive(int kind) override {
        int n = 0;
        for (MonsterChar* m : monsters) n += m->getMonsterType() == kind ? 1 : 0;
        return n;
    }
    void removeMonsterFromListIfExists(MonsterChar* monster) override { monsters.remove(monster); }
    void monsterDied(MonsterChar* monster) override { died.push_back(monster); }
    void monsterEscaped(MonsterChar* monster) override { escaped.push_back(monster); }
    bool hasObjectiveRemaining(int type, int parameter) override { return objectiveRemaining; }
    ModelTile* getTileWithStateOrNull(int state, int linkTag) override {
        for (int y = 0; model && y < model->getMapHeight(); ++y)
            for (int x = 0; x < model->getMapWidth(); ++x) {
                ModelTile* c = model->getTileForCoordinatesOrNULL(x, y);
                if (c->getTileState() == state && (linkTag == -1 || c->getLinkedTag() == linkTag)) return c;
            }
        return nullptr;
    }
    ModelTile* getTileWithItemOrNull(int) override { return nullptr; }
    MonsterChar* getAnyMonsterInTileOrNull(const ModelTile* tile, bool) override {
        for (MonsterChar* m : monsters)
            if (m->isAlive() && m->getTile() == tile) return m;
        return nullptr;
    }
    bool isAnyMonsterInTile(const ModelTile* tile) override { return getAnyMonsterInTileOrNull(tile, true); }
    bool isSpikesEtcToggledThisFrame() const override { return false; }
    // Slime goes where a test lets it (every cell unless refused).
    bool tryToPushSlimeToTile(ModelTile* to, ModelTile* from) override {
        pushes.push_back({from, to});
        return !refusePushes;
    }
    std::vector<ItemController*>& getItemControllers() override { return controllers; }
    void addItemController(ItemController* c) override { controllers.push_back(c); }
    void updateLaserBeamsThatPointToTile(ModelTile* cell) override {
        for (ItemController* c : controllers)
            if (auto* pylon = dynamic_cast<BeamPylon*>(c)) pylon->updateIfPointsToTile(cell);
    }
    void linkMerchantsAndChests(std::vector<MonsterChar*>&) override {}
    void itemCollected(int item) override { collected.push_back(item); }

    GameModel* model = nullptr;  // the level's, for the cell searches
    std::list<MonsterChar*> monsters;
    std::vector<ItemController*> controllers;
    std::vector<MonsterChar*> died;
    std::vector<MonsterChar*> escaped;
    std::vector<int> collected;
    std::vector<std::pair<ModelTile*, ModelTile*>> pushes;
    bool refusePushes = false;
    bool objectiveRemaining = false;
};

// The board as the monsters see it, with the puffs it was asked for.
class PuffBoard : public trainingmatch::HeadlessBoard {
public:
    using trainingmatch::HeadlessBoard::HeadlessBoard;
    void createPuffEffect(ModelTile* cell, bool longPuff) override { puffs.push_back({cell->getTileCoords(), longPuff}); }
    struct Puff {
        PointInt cell;
        bool longPuff;
    };
    std::vector<Puff> puffs;
};

class MonsterTest : public matchtest::MatchTest {
protected:
    static constexpr float FRAME = 1.f / 30.f;

    void SetUp() override {
        matchtest::MatchTest::SetUp();
        initValues(1280.f, 720.f);
        engine::Director::getInstance()->setWinSize(engine::Size(1280.f, 720.f));
        engine::AudioPlayer::setInstance(nullptr);
        audio = dynamic_cast<engine::RecordingAudioPlayer*>(engine::AudioPlayer::getInstance());
        Audio::destroyInstance();
        Audio::getAudio();
        Audio::applicationWillEnterForeground(true);
        initSounds(false);
        testsupport::resetMonsterSharedState();
        SeasonalController::resetSharedStateForTests();
        srand48(4321);
        hud = engine::RefPtr<trainingmatch::HeadlessHUD>(engine::make<trainingmatch::HeadlessHUD>());
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override {
        dropBoard();
        model.reset();
        engine::AutoreleasePool::getInstance().clear();
        Audio::destroyInstance();
        engine::AudioPlayer::setInstance(nullptr);
        matchtest::MatchTest::TearDown();
    }

    // A running single-player model on the rows, with the double as the
    // rules the monsters call, the hero record at `heroAt` driven by `hero`.
    void makeLevel(const std::vector<std::string>& rows, int gameType = GAMETYPE_CAMPAIGN, int level = 20,
                   int quest = 0, engine::Vec2 heroAt = engine::Vec2(-10.f, -10.f)) {
        dropBoard();
        model = std::make_unique<GameModel>(GAMEMODE_SINGLEPLAYER, gameType, BATTLETYPE_CLASSIC, quest, level);
        model->setMap(nullptr);
        // The random draws start again from the fixture's seed whatever
        // building the level's own board took.
        srand48(4321);
        testsupport::mapFromRows(*model, rows);
        board = std::make_unique<PuffBoard>(model.get(), hud.get());
        // On the running scene, so that actions and skeletons run.
        scene->addChild(board->getMapRootNode());
        model->setGameLayer(board.get());
        model->setSingleplayRules(&rules);
        rules.model = model.get();
        // The tests drive their own devices (a challenge's model made one).
        if (SingleplayController* own = model->getSPController_DontAssertIfNull()) {
            for (ItemController* c : own->getItemControllers()) delete c;
            own->getItemControllers().clear();
        }
        model->setGameState(GAMESTATE_RUNNING);
        setTime(0.f);
        if (ModelCharacter* r = heroRecord()) {
            r->setPosition(heroAt.x, heroAt.y);
            r->mCharacter = &hero;
        }
    }

    void dropBoard() {
        rules.clearControllers();
        rules.monsters.clear();
        if (board) board->getMapRootNode()->removeFromParent();
        board.reset();
        engine::AutoreleasePool::getInstance().clear();
    }

    ModelCharacter* heroRecord() const { return model ? model->getOurPlayer() : nullptr; }
    void moveHero(float x, float y) { heroRecord()->setPosition(x, y); }

    MonsterChar* spawn(int kind, int x, int y, int linkTag = -1) {
        return rules.createMonsterToTileImpl(board.get(), cell(x, y), kind, linkTag);
    }
    ModelTile* cell(int x, int y) const { return model->getTileForCoordinatesOrNULL(x, y); }

    // The match clock, as the model keeps it while running.
    void setTime(float t) {
        const float now = model->getTimeElapsed();
        if (t > now) model->update(t - now);
    }
    // One frame: the clock moves on, the rules step the monsters and the
    // devices, then the engine runs the actions and the skeletons.
    void frame(float dt = FRAME) {
        setTime(model->getTimeElapsed() + dt);
        MonsterChar::updateLiveMonsters(rules.monsters, dt);
        for (size_t i = 0; i < rules.controllers.size(); ++i) rules.controllers[i]->update_OverrideThis(dt);
        engine::Director::getInstance()->mainLoop(dt);
    }
    // The board view's pass over the inner cells (slime, plates, barrels).
    void cellsFrame(float dt = FRAME) {
        for (int y = 1; y < model->getMapHeight() - 1; ++y)
            for (int x = 1; x < model->getMapWidth() - 1; ++x) cell(x, y)->updateTile(model.get(), dt);
    }
    // A device of the level, initialised on its cell and stepped by frame().
    template <typename Device>
    Device* addDevice(Device* device, int x, int y) {
        device->init(model.get(), cell(x, y));
        rules.addItemController(device);
        return device;
    }
    void frames(int n, float dt = FRAME) {
        for (int i = 0; i < n; ++i) frame(dt);
    }
    // Engine time only (actions and skeletons), the match clock standing.
    void engineTime(float seconds) {
        for (float t = 0.f; t < seconds - 1e-4f; t += FRAME) engine::Director::getInstance()->mainLoop(FRAME);
    }

    // The sound files started since the last call.
    std::vector<engine::AudioCall> takeSounds() {
        for (int i = 0; i < 16; ++i) Audio::playSoundsForThisFrame(0.045f);
        std::vector<engine::AudioCall> out = audio->callsOf("playEffect");
        audio->clearCalls();
        return out;
    }
    static bool played(const std::vector<engine::AudioCall>& calls, const std::string& name, float gain = -1.f) {
        for (const engine::AudioCall& c : calls)
            if (c.path.find(name) != std::string::npos && (gain < 0.f || std::abs(c.gain - gain) < 0.01f)) return true;
        return false;
    }

    // The text of the monster's speech bubble ("" without one).
    static std::string speech(const MonsterChar* m) {
        engine::Node* bubble = m ? m->getSpeechNodeIfExists() : nullptr;
        auto* label = bubble ? dynamic_cast<engine::Label*>(bubble->getChildByTag(100)) : nullptr;
        return label ? label->getString() : "";
    }

    // A burning cell as a blast leaves it.
    void burn(int x, int y, int bombType = 0) {
        ModelTile* c = cell(x, y);
        c->mFireTimeLeft = 0.25f;
        c->mFireStartTime = model->getTimeElapsed();
        c->mFireBombType = bombType;
        c->mBurner = nullptr;
    }

    engine::Scene* scene = nullptr;
    RulesDouble rules;
    matchtest::TestChar hero;
    engine::RefPtr<trainingmatch::HeadlessHUD> hud;
    engine::RecordingAudioPlayer* audio = nullptr;
    std::unique_ptr<GameModel> model;
    std::unique_ptr<PuffBoard> board;
};

}  // namespace monstertest
