// Fixture of the controller tests without a network: the online match
// controller on a connection double that records what is sent (bytes,
// channel, target) and answers the room's questions, with a clock the test
// sets. The model gets a board view (no match screen) and a round's map from
// the controller's own master path, so its player records have characters.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commonscreens/EffectPool.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "framework/Localization.h"
#include "framework/VUU.h"
#include "match/ChatModel.h"
#include "match/GameChar.h"
#include "match/GameModel.h"
#include "match/ModelBomb.h"
#include "match/ModelCharacter.h"
#include "match/ModelTile.h"
#include "match/MultiPlayerData.h"
#include "match/SapperMap.h"
#include "matchscreen/GameLayerImpl.h"
#include "online/MatchManager.h"
#include "online/MpMessage.h"
#include "online/MultiplayControllerPhoton.h"
#include "online/TimeSyncer.h"
#include "online/VortPhoton.h"
#include "online/VoteDialogStatic.h"
#include "tests/support/EngineTest.h"
#include "tests/support/MapFromRows.h"
#include "tests/support/OnlineControllerDoubles.h"
#include "wardrobe/PlayerData.h"

namespace onlinetest {

using testsupport::RecordingConnection;
using testsupport::SentMessage;
using testsupport::TestController;
using testsupport::TestSyncer;

class ControllerTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        wipeProfile();
        EffectPool::resetForTests();
        ChatModel::destroyInstance();
        VoteDialogStatic::destroyInstanceForTests();
        MasterState::resetRoomCheckCounterForTests();
        engine::FileUtils::getInstance()->reset();
        engine::FileUtils::getInstance()->addSearchPath("res");
        VUU::resetForTests();
        VUU::setDefaultFont("fonts/sapperpals_font.fnt");
        Localization::loadLanguageTable(LANGUAGE_ENGLISH);
        engine::Director::getInstance()->setWinSize(engine::Size(1280.f, 720.f));
        initValues(1280.f, 720.f);
        ModelTile::USE_NEW_TILES = true;
        srand48(11);
    }

    void TearDown() override {
        controller.reset();
        board = nullptr;
        ChatModel::destroyInstance();
        EffectPool::resetForTests();
        wipeProfile();
        EngineTest::TearDown();
    }

    static void wipeProfile() {
        PlayerData::destroyInstance();
        testsupport::removeStoredSettings();
    }

    // The controller of device `ours` in a room of `ids` mastered by `master`;
    // with a board view on its model.
    void makeController(int ours = 1, int master = 1, std::vector<int> ids = {1, 2},
                        int gameType = GAMETYPE_QUICKMATCH, int maxPlayers = 2) {
        connection.ours = ours;
        connection.master = master;
        connection.ids = std::move(ids);
        controller = std::make_unique<TestController>(&connection, gameType, maxPlayers);
        board = engine::RefPtr<GameLayerImpl>(
            GameLayerImpl::create(nullptr, engine::Vec2(0.f, 0.f), engine::Size(1.f, 1.f), model()));
        connection.sent.clear();
    }
    GameModel* model() const { return controller ? controller->getGameModel() : nullptr; }

    // A real round on the controller's own map (it acts as the master for a
    // moment), running `seconds` into the round.
    void startRound(float seconds = 1.f) {
        const int master = connection.master;
        connection.master = connection.ours;
        controller->generateMapAndSendItAndStartTimePHOTON(false);
        connection.master = master;
        controller->clock().now = model()->getTimeOfMatchStart_SyncedTimeMS() + static_cast<int>(seconds * 1000.f);
        model()->update(0.f);
        ASSERT_EQ(model()->getGameState(), GAMESTATE_RUNNING);
        connection.sent.clear();
    }
    // A hand-made map in place of the round's (the records stay).
    void useMap(const std::vector<std::string>& rows) { model()->setMap(testsupport::mapFromRows(*model(), rows)); }
    ModelCharacter* record(int id) const { return model()->getModelCharacterForPlayerIdOrNULL(id); }

    // Hands the bytes to the receive path as a message of `sender`.
    void receive(int sender, const std::vector<uint8_t>& bytes) {
        MpMessage message(sender, bytes.data(), static_cast<int>(bytes.size()));
        controller->receiveData(message);
    }

    RecordingConnection connection;
    std::unique_ptr<TestController> controller;
    engine::RefPtr<GameLayerImpl> board;
};

}  // namespace onlinetest
