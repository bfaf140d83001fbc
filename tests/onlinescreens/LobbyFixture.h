// Fixture of the lobby tests: a 1280 x 720 window with the one scene and a
// plain screen on it, a match model of the kind a test needs with its player
// records, and a controller double that records what the lobby sends. The
// lobby opens as the screen's dialog, as the board view opens it.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/FrameDriver.h"
#include "engine/UserDefault.h"
#include "framework/GooglePlayServiceAndroid.h"
#include "framework/Localization.h"
#include "framework/VortButton.h"
#include "framework/VortScene.h"
#include "host/Host.h"
#include "host/ScriptableHost.h"
#include "match/GameModel.h"
#include "match/MpPlayer.h"
#include "match/MultiPlayerData.h"
#include "onlinescreens/GameOverDialogBase.h"
#include "online/VoteDialogStatic.h"
#include "publisher/OmbraJniCall.h"
#include "publisher/OmbraReportingInterface.h"
#include "tests/support/EngineTest.h"
#include "tests/support/FakeMultiplayController.h"
#include "tests/support/MatchScreenSetUp.h"
#include "wardrobe/PlayerData.h"

namespace onlinetest {

// What the lobby asks of and sends through the match controller.
class LobbyController : public testsupport::FakeMultiplayController {
public:
    struct Action {
        bool flag;
        int value, extra;
        bool operator==(const Action& o) const { return flag == o.flag && value == o.value && extra == o.extra; }
    };
    using FakeMultiplayController::FakeMultiplayController;

    bool isMultiplayFailed() override { return failed; }
    bool isThisDeviceMaster() override { return master; }
    bool hasReceivedMapForNextMap() override { return nextMap; }
    void sendGameOverAction(bool flag, int value, int extra) override { actions.push_back({flag, value, extra}); }
    void sendPlayerDataToOthers(const std::string&, int, const CostumeIDs&, int, int receiver) override {
        playerDataTargets.push_back(receiver);
    }
    void quitRoomAndServerIfExists() override { ++quits; }
    void setConnectionChecksEnabled(bool enabled) override { checks = enabled; }
    std::string getOriginalRoomName() override { return "room"; }

    bool failed = false;
    bool master = true;
    bool nextMap = false;
    bool checks = true;
    int quits = 0;
    std::vector<Action> actions;
    std::vector<int> playerDataTargets;
};

// The screen the lobby opens on.
class LobbyHost : public VortScreenBase {};

class LobbyTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        wipeProfile();
        OmbraReportingInterface::destroyInstance();
        OmbraJniCall::destroyInstance();
        VoteDialogStatic::destroyInstanceForTests();
        // The device has a network (a tournament without one is aborted).
        GooglePlayServiceAndroid::destroyInstance();
        fakeHost = &host::emplace<host::ScriptableHost>();
        fakeHost->answer(GooglePlayServiceAndroid::HOST_CLASS, "isNetworkAvailable", true);
        testsupport::setUpForMatchScreen(1280.f, 720.f);
        Localization::loadLanguageTable(LANGUAGE_ENGLISH);
        scene = VortScene::getLastCreatedOrCreateNew();
        engine::Director::getInstance()->runWithScene(scene);
        host = new LobbyHost();
        VortScene::replaceTopmostVortScreen(host, true);
        driver.step();
        srand48(4);
    }

    void TearDown() override {
        if (model) model->setGameOverScreenNew(nullptr);
        testsupport::resetEngine();
        opened.clear();
        model.reset();
        controller.reset();
        EffectPool::resetForTests();
        Audio::destroyInstance();
        OmbraReportingInterface::destroyInstance();
        OmbraJniCall::destroyInstance();
        VoteDialogStatic::destroyInstanceForTests();
        GooglePlayServiceAndroid::destroyInstance();
        wipeProfile();
        EngineTest::TearDown();
    }

    static void wipeProfile() {
        PlayerData::destroyInstance();
        testsupport::removeStoredSettings();
    }

    // A model of the kind with `players` records (ids 1..n, ours is 1) and,
    // online, a controller double in a room of the same players.
    void makeMatch(int gameType, int battleType, int players, bool online = true) {
        model = std::make_unique<GameModel>(online ? GAMEMODE_MULTIPLAYER : GAMEMODE_SINGLEPLAYER, gameType, battleType,
                                            0, gameType == GAMETYPE_TRAINING ? -1 : 1);
        model->setPlayerNo(1);
        model->setNumberOfPlayers(players);
        MultiPlayerData* data = model->getMpData();
        data->clear();
        data->setAmountOfPlayersInGame(players);
        std::vector<int> ids;
        for (int id = 1; id <= players; ++id) {
            MpPlayer* p = model->getMpDataPlayerId(id);
            p->mName = "P" + std::to_string(id);
            p->mRankScore = 100 * id;
            ids.push_back(id);
        }
        controller = online ? std::make_unique<LobbyController>(1000000, ids, players > 4 ? 8 : 4) : nullptr;
        // The round is over; the next starts 15 s from now.
        model->setGameState(GAMESTATE_FINISHED);
        if (controller) model->setNextMatchStartTime(controller->now + 15000);
    }
    MpPlayer* player(int id) const { return model->getMpData()->findPlayer(id); }

    // The lobby as the board view opens it.
    // The lobby as the board view opens it; the test keeps it alive also
    // after it closed.
    template <class Lobby, class... Args>
    Lobby* open(Args... args) {
        auto* lobby = new Lobby(controller.get(), model.get(), args...);
        host->addChildScreen(lobby);
        opened.emplace_back(lobby);
        return lobby;
    }
    void frames(int n) { driver.step(n, 1.f / 30.f); }

    // A press as a finger gives it.
    void tap(VortButton* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_NE(button->getParent(), nullptr);
        const engine::Vec2 at = button->getParent()->convertToWorldSpace(button->getPosition());
        driver.tap(at.x, at.y);
    }

    std::vector<engine::RefPtr<GameOverDialogBase>> opened;
    host::ScriptableHost* fakeHost = nullptr;
    VortScene* scene = nullptr;
    LobbyHost* host = nullptr;
    engine::FrameDriver driver;
    std::unique_ptr<GameModel> model;
    std::unique_ptr<LobbyController> controller;
};

}  // namespace onlinetest
