// Devices of an online match in one process, for the online tests and the
// benchmarks: each device has its own connection to the realtime cloud (a
// VortPhotonImpl serviced by its own PhotonRunner on the scene), its own
// match screen with its model, board view and HUD, and an autopilot that
// plays its player through its own HUD. On the in-process cloud the
// network's manual clock follows the frame driver, so every frame is 1/30 s
// for the devices and the servers alike; over UDP the cloud keeps the wall
// clock.
#pragma once

#include <algorithm>
#include <chrono>
#include <thread>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/MatchAutopilot.h"
#include "commonscreens/EffectPool.h"
#include "engine/AudioPlayer.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/FrameDriver.h"
#include "engine/Ref.h"
#include "engine/Touch.h"
#include "engine/TouchDispatcher.h"
#include "engine/UserDefault.h"
#include "framework/Audio.h"
#include "framework/Localization.h"
#include "framework/VUU.h"
#include "framework/VortScene.h"
#include "match/ChatModel.h"
#include "match/Factory.h"
#include "match/GameChar.h"
#include "match/GameModel.h"
#include "match/ModelCharacter.h"
#include "match/ModelTile.h"
#include "match/MultiPlayerData.h"
#include "match/SapperMap.h"
#include "matchscreen/GameLayerImpl.h"
#include "matchscreen/GameScreen.h"
#include "matchscreen/GameUI.h"
#include "matchscreen/TutorialHandler.h"
#include "online/MatchManager.h"
#include "online/MultiplayControllerPhoton.h"
#include "online/PhotonRunner.h"
#include "online/PhotonSettings.h"
#include "online/VortPhotonImpl.h"
#include "online/VoteDialogStatic.h"
#include "onlinescreens/GameOverDialogBase.h"
#include "publisher/OmbraJniCall.h"
#include "publisher/OmbraReportingInterface.h"
#include "realtime/InProcessNetwork.h"
#include "tests/support/EngineTest.h"
#include "wardrobe/PlayerData.h"

namespace testsupport {

// Plays one device's player through that device's own HUD: its thumb's
// touches go to the HUD's hooks, not to the process-wide dispatcher, so
// devices in one process do not steer each other.
class DevicePilot : public MatchAutopilot {
public:
    using MatchAutopilot::MatchAutopilot;
    ~DevicePilot() override { lift(); }
    void lift() override {
        MatchAutopilot::lift();
        mTouch = nullptr;
    }

protected:
    void sendTouch(int phase, int id, const engine::Vec2& at) override {
        GameUI* hud = getHud();
        if (!hud) return;
        const engine::Vec2 view(at.x, engine::Director::getInstance()->getWinSize().height - at.y);
        using Phase = engine::TouchDispatcher::Phase;
        switch (static_cast<Phase>(phase)) {
            case Phase::BEGAN:
                mTouch = engine::RefPtr<engine::Touch>(new engine::Touch(id, at, view, mClock));
                mTouch->release();
                hud->ccTouchesBegan_OverrideThis({mTouch.get()}, nullptr);
                break;
            case Phase::MOVED:
                if (!mTouch) return;
                mTouch->moveTo(at, view, mClock);
                hud->ccTouchesMoved_OverrideThis({mTouch.get()}, nullptr);
                break;
            default:
                if (!mTouch) return;
                mTouch->moveTo(at, view, mClock);
                hud->ccTouchesEnded_OverrideThis({mTouch.get()}, nullptr);
                mTouch = nullptr;
                break;
        }
        mClock += 0.01;
    }
    // The press as the HUD's bomb button gives it.
    bool tapBombButton(GameChar* character) override {
        GameModel* m = getModel();
        if (m->getGameState() == GAMESTATE_RUNNING && m->getTimeElapsed() >= 0.25f)
            character->setBombButtonPressed(GameChar::BUTTON_BOMB);
        return character->getPendingButton() == GameChar::BUTTON_BOMB;
    }

private:
    engine::RefPtr<engine::Touch> mTouch;
    double mClock = 1.0;
};

// One simulated device.
struct Device {
    std::string name;
    std::unique_ptr<VortPhotonImpl> connection;
    engine::RefPtr<PhotonRunner> runner;
    engine::RefPtr<GameScreen> screen;
    std::unique_ptr<DevicePilot> pilot;
    bool autopilot = true;

    MultiplayControllerPhoton* controller() const {
        return screen ? dynamic_cast<MultiplayControllerPhoton*>(screen->getMultiplayOrNull()) : nullptr;
    }
    GameModel* model() const { return controller() ? controller()->getGameModel() : nullptr; }
    GameLayerImpl* board() const { return screen ? screen->getGameLayer() : nullptr; }
    int actor() const { return connection ? connection->getOurPlayerNo() : -1; }
    bool inRoom() const { return connection && connection->isInGameRoom(); }
    int state() const { return model() ? model()->getGameState() : -1; }
    GameOverDialogBase* lobby() const {
        return model() ? dynamic_cast<GameOverDialogBase*>(model()->getGameOverDialogNew()) : nullptr;
    }
    ExitGames::LoadBalancing::Client* client() const { return connection->getLoadBalancingClient(); }
    const ExitGames::Photon::PhotonPeer* peer() const { return client()->getPeerDEBUG(); }
};

class OnlineDevices {
public:
    virtual ~OnlineDevices() = default;

    static constexpr float FRAME = 1.f / 30.f;
    static constexpr uint32_t CLOCK_START_MS = 500000;

    // The engine, profile and cloud of a run; with manualClock the in-process
    // cloud follows the frame driver, else the cloud keeps the wall clock.
    void startDevices(bool manualClock = true) {
        wipeProfile();
        EffectPool::resetForTests();
        TutorialHandler::resetForTests();
        OmbraReportingInterface::destroyInstance();
        OmbraJniCall::destroyInstance();
        ChatModel::destroyInstance();
        VoteDialogStatic::destroyInstanceForTests();
        MasterState::resetRoomCheckCounterForTests();
        PhotonSettings::resetForTests();
        engine::FileUtils::getInstance()->reset();
        engine::FileUtils::getInstance()->addSearchPath("res");
        engine::AudioPlayer::setInstance(nullptr);
        Audio::destroyInstance();
        Audio::getAudio();
        initSounds(false);
        VUU::resetForTests();
        VUU::setDefaultFont("fonts/sapperpals_font.fnt");
        Localization::loadLanguageTable(LANGUAGE_ENGLISH);
        engine::Director::getInstance()->setWinSize(engine::Size(1280.f, 720.f));
        initValues(1280.f, 720.f);
        scene = VortScene::getLastCreatedOrCreateNew();
        engine::Director::getInstance()->runWithScene(scene);
        realtime::InProcessNetwork::resetInstance();
        if (manualClock) {
            net().useManualClock(CLOCK_START_MS);
            driver.setClockListener([](double now) {
                const uint32_t target = CLOCK_START_MS + static_cast<uint32_t>(now * 1000.0);
                if (target > net().now()) net().advance(target - net().now());
            });
        }
        srand48(7);
    }

    void stopDevices() {
        for (auto& d : devices) dropScreen(*d);
        driver.step();
        for (auto& d : devices) {
            if (d->runner) d->runner->removeFromParent();
            d->runner = nullptr;
        }
        devices.clear();
        // The scene and what the frame left for the pool go before the cloud.
        engine::Director::getInstance()->reset();
        engine::AutoreleasePool::getInstance().clear();
        realtime::InProcessNetwork::resetInstance();
        EffectPool::resetForTests();
        TutorialHandler::resetForTests();
        Audio::destroyInstance();
        OmbraReportingInterface::destroyInstance();
        OmbraJniCall::destroyInstance();
        ChatModel::destroyInstance();
        wipeProfile();
    }

    static void wipeProfile() {
        PlayerData::destroyInstance();
        testsupport::removeStoredSettings();
    }

    static realtime::InProcessNetwork& net() { return realtime::InProcessNetwork::getInstance(); }

    // A device with its connection and runner, not yet connected. Its link
    // to the cloud takes `delayMs` each way.
    Device& addDevice(int delayMs = 25, int lossPercent = 0, int clockOffsetMs = 0) {
        auto d = std::make_unique<Device>();
        d->name = "device" + std::to_string(devices.size() + 1);
        d->connection = std::make_unique<VortPhotonImpl>();
        realtime::LinkSettings link;
        link.delayMs = delayMs;
        link.lossPercent = lossPercent;
        link.clockOffsetMs = clockOffsetMs;
        link.seed = static_cast<uint32_t>(devices.size() + 1);
        net().setLink(*d->client()->getPeerDEBUG(), link);
        d->runner = engine::RefPtr<PhotonRunner>(PhotonRunner::create(d->connection.get()));
        scene->addChild(d->runner.get());
        devices.push_back(std::move(d));
        return *devices.back();
    }

    // One frame for every device: the autopilots decide, then the engine
    // runs (the runners service the connections first, then the screens).
    void frame() {
        for (auto& d : devices) drive(*d);
        driver.step(1, FRAME);
        if (frameSleepMicros > 0) std::this_thread::sleep_for(std::chrono::microseconds(frameSleepMicros));
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Frames until `done` holds; false after `limit` frames.
    bool runUntil(const std::function<bool()>& done, int limit = 3000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }

    // Connected to the region's master server.
    bool connect(Device& d) {
        if (!d.connection->initServerConnection()) return false;
        return runUntil([&] { return d.connection->getState() == PHOTONSTATE_ON_MASTER && d.client()->getIsInLobby(); },
                        waitFrames);
    }
    bool createRoom(Device& d, const std::string& room, int maxPlayers, int playerTtl = 0) {
        ExitGames::LoadBalancing::RoomOptions options(true, true, static_cast<nByte>(maxPlayers));
        options.setPlayerTtl(playerTtl).setEmptyRoomTtl(0);
        if (!d.client()->opCreateRoom(ExitGames::Common::JString(room), options)) return false;
        return runUntil([&] { return d.inRoom(); }, waitFrames);
    }
    bool joinRoom(Device& d, const std::string& room) {
        if (!d.client()->opJoinRoom(ExitGames::Common::JString(room))) return false;
        return runUntil([&] { return d.inRoom(); }, waitFrames);
    }
    // Connected and in the room (the first device makes it).
    bool enterRoomIfPossible(Device& d, const std::string& room, int maxPlayers) {
        if (!connect(d)) return false;
        const bool first = &d == devices.front().get() || !anyInRoom(room);
        return first ? createRoom(d, room, maxPlayers) : joinRoom(d, room);
    }
    bool anyInRoom(const std::string& room) const {
        for (const auto& other : devices)
            if (other->inRoom() && other->connection->getLastRoomName() == room) return true;
        return false;
    }

    // The match screen of an online quick match on the device, attached
    // under the scene and initialised as the scene does it.
    bool startMatchIfPossible(Device& d, int maxPlayers, int gameType = GAMETYPE_QUICKMATCH,
                              int battleType = BATTLETYPE_CLASSIC) {
        GameScreen* screen =
            Factory::createGameScreenWithMultiplayController(d.connection.get(), gameType, battleType, maxPlayers);
        if (!screen) return false;
        screen->initTopmostVortScreen();
        d.screen = engine::RefPtr<GameScreen>(screen);
        scene->addChild(screen);
        return true;
    }
    // The device's player leaves: its match screen goes (its controller
    // leaves the room and the server).
    void dropScreen(Device& d) {
        d.pilot.reset();
        if (!d.screen) return;
        d.screen->removeFromParent();
        d.screen = nullptr;
    }

    void drive(Device& d) {
        if (!d.autopilot || !d.screen) {
            d.pilot.reset();
            return;
        }
        GameUI* hud = d.screen->getGameUI();
        if (!hud) {
            d.pilot.reset();
            return;
        }
        if (!d.pilot || d.pilot->getHud() != hud) d.pilot = std::make_unique<DevicePilot>(d.screen->getGameModel(), hud);
        d.pilot->update();
    }

    // Every device's match is in that state.
    bool allInState(int state) const {
        for (const auto& d : devices)
            if (d->screen && d->state() != state) return false;
        return true;
    }
    bool allRunningRound(int round) const {
        for (const auto& d : devices)
            if (d->screen && (d->state() != GAMESTATE_RUNNING || d->model()->getRoundNumber() != round)) return false;
        return true;
    }

    // The cells of a device's map: (state, item) row by row.
    static std::vector<int> cellsOf(const Device& d, bool withItems = true) {
        std::vector<int> cells;
        const GameModel* m = d.model();
        const SapperMap* map = m ? m->getMap_DontAssertIfNull() : nullptr;
        if (!map) return cells;
        for (unsigned y = 0; y < map->getHeight(); ++y)
            for (unsigned x = 0; x < map->getWidth(); ++x) {
                const ModelTile* cell = map->getTileOrNULL(x, y);
                cells.push_back(cell ? cell->getTileState() : -1);
                if (withItems) cells.push_back(cell ? cell->getTileItem() : -1);
            }
        return cells;
    }
    // Who is alive, as the device sees it: (player id, alive) in id order.
    static std::vector<std::pair<int, bool>> aliveOf(const Device& d) {
        std::vector<std::pair<int, bool>> out;
        if (const GameModel* m = d.model())
            for (const ModelCharacter* r : m->getModelCharacters())
                if (!r->mObserver) out.emplace_back(r->mPlayerId, r->mAlive);
        std::sort(out.begin(), out.end());
        return out;
    }

    VortScene* scene = nullptr;
    engine::FrameDriver driver;
    // Over a real network: a pause after every frame, and the frames a
    // connection or room request may take.
    int frameSleepMicros = 0;
    int waitFrames = 600;
    std::vector<std::unique_ptr<Device>> devices;
};

}  // namespace testsupport
