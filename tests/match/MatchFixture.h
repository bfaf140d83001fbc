// Fixture and doubles for the match model tests: a recording board view, a
// scriptable match controller with a settable synced clock, a room with
// properties, a character double, and small hand-made maps.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "progress/SinglePlayerData.h"
#include "campaign/SingleplayController.h"
#include "engine/FileUtils.h"
#include "engine/Node.h"
#include "engine/UserDefault.h"
#include "framework/Audio.h"
#include "match/ChatModel.h"
#include "match/GameChar.h"
#include "match/GameModel.h"
#include "match/ModelBomb.h"
#include "match/ModelCharacter.h"
#include "match/ModelTile.h"
#include "match/SapperMap.h"
#include "match/GameLayer.h"
#include "match/MultiplayController.h"
#include "match/PhotonRoom.h"
#include "publisher/OmbraJniCall.h"
#include "publisher/OmbraReportingInterface.h"
#include "tests/support/EngineTest.h"
#include "tests/support/FakeRoom.h"
#include "tests/support/MapFromRows.h"
#include "wardrobe/OmbraActivityData.h"
#include "wardrobe/PlayerData.h"

namespace matchtest {

// Stands in for the board view and notes what the model asks it to show. Calls without interesting
// arguments go by name into one list, which keeps their order. Calls with data go into lists of
// their own, so the order between two lists is not known.
class RecordingGameLayer : public GameLayer {
public:
    void initGame() override { calls.push_back("initGame"); }
    void createWaterEdges() override { calls.push_back("createWaterEdges"); }
    void resetBackgroundSprite() override { calls.push_back("resetBackgroundSprite"); }
    // Recorded under the short name "recheck", unlike its neighbours, so a test must look for that
    // text.
    void playerDiedRecheckWinConditionsOnNextFrame() override { calls.push_back("recheck"); }
    void recreateBombSpriteForTile(int column, int row) override { recreatedBombs.push_back({column, row}); }
    // Keeps the coordinates rather than the cell pointer, so the record stays readable after the
    // map is gone.
    void setShouldRecreateExplosionForTile(ModelTile* tile) override { explosions.push_back(tile->getTileCoords()); }
    void removeGhostAsPlayerLeft(ModelCharacter* record) override { removedPlayers.push_back(record->mPlayerId); }
    BombFlightNodes runBombThrowingAction(int bombType, PointInt origin, PointInt target, float flightTime,
                                          bool byMonster) override {
        flights.push_back({origin, target, flightTime});
        // No sprites are made, so the model gets an empty set of nodes back and the flight exists
        // only in its own state.
        return {};
    }
    engine::Node* createBombLandingMarker(int bombType, PointInt target) override { return nullptr; }
    void runItemThrowingAction(int item, int column, int row, engine::Vec2 origin, float timeLeft) override {
        // The origin and the time left are not kept; a test can check only the item and its target
        // cell.
        thrownItems.push_back({item, column, row});
    }
    void showSlimeTriedToMoveToAdjacentTileAnimation(ModelTile*, ModelTile*) override { calls.push_back("slimePush"); }
    void createMotionStreakSpriteForBombInTile(ModelTile*) override { calls.push_back("streak"); }
    // Only the destination is kept, not the cell the bomb came from.
    void moveBombSpriteFromTileToAnother(ModelTile* from, ModelTile* to) override { bombMoves.push_back(to->getTileCoords()); }
    void putBombSpriteOnTileCentre(ModelTile* tile) override { calls.push_back("bombCentred"); }

    struct Flight {
        PointInt origin, target;
        float time;
    };
    struct ThrownItem {
        int item, column, row;
    };
    std::vector<std::string> calls;
    std::vector<PointInt> recreatedBombs;
    std::vector<PointInt> explosions;
    std::vector<int> removedPlayers;
    std::vector<Flight> flights;
    std::vector<ThrownItem> thrownItems;
    std::vector<PointInt> bombMoves;
};

using FakeRoom = testsupport::FakeRoom;

// Plays the network side of a match. Tests set the plain fields to script the clock, the role and
// the room, and read the vectors to see what the model sent. Nothing reaches another device: a
// test passes bytes on itself. Copying the object copies its clock, ids and room, which makes a
// second independent device.
class FakeController : public MultiplayController {
public:
    // Returns the clock even when synced is false; only the next method turns a missing sync into
    // 0.
    int getSyncedServerTimeMS() override { return now; }
    int getSyncedServerTimeOrZeroIfNotSync() override { return synced ? now : 0; }
    void clearSavedMapIfExists() override { calls.push_back("clearSavedMap"); }
    void gameEnded_SetSyncStateToWaitingNextMap() override { calls.push_back("waitNextMap"); }
    void refreshServerTime() override { calls.push_back("refreshServerTime"); }
    void sendPlayerDataToOthers(const std::string& name, int rank, const CostumeIDs&, int flag, int receiver) override {
        // Notes only that the call was made; name, rank, costume, flag and receiver are dropped.
        calls.push_back("sendPlayerData");
    }
    void sendItemCollectedToOthers(int column, int row, ModelCharacter*, int item) override { itemsSent.push_back(item); }
    void sendBombDataToOthers(int column, int row, ModelBomb* bomb, int receiver) override {
        // Keeps the cell and the receiver, nothing of the bomb itself.
        bombsSent.push_back({column, row, receiver});
    }
    void sendFlyingBombToOthers(const uint8_t* data, int length, int receiver) override {
        // The bytes are copied, as the caller's buffer need not outlive the call.
        flyingBombs.emplace_back(data, data + length);
    }
    void sendReverseBattleItemModificationsToOthers(int playerId, const uint8_t* itemString) override {
        // Reads a fixed 34 bytes with no length to check against, so the caller's buffer must hold
        // at least that many.
        itemStrings.emplace_back(itemString, itemString + 34);
    }
    std::vector<int> getCurrentPlayerIds() override { return playerIds; }
    int getMaxPlayers() override { return maxPlayers; }
    bool isThisDeviceMaster() override { return master; }
    bool isObserver() override { return observer; }
    // The room belongs to this object, so the pointer is good only as long as the controller
    // lives. With inRoom false the model sees a device outside any room.
    PhotonRoom* getJoinedRoomOrNull() override { return inRoom ? &room : nullptr; }

    struct SentBomb {
        int column, row, receiver;
    };
    // Milliseconds. Time moves only when a test changes this field. The starting value is not 0,
    // which is the answer for a clock without sync.
    int now = 1000000;
    bool synced = true;
    bool master = true;
    bool observer = false;
    bool inRoom = true;
    int maxPlayers = 4;
    // The order matters to tests that let the first id act as the master.
    std::vector<int> playerIds{1, 2, 3, 4};
    FakeRoom room;
    std::vector<std::string> calls;
    std::vector<int> itemsSent;
    std::vector<SentBomb> bombsSent;
    std::vector<std::vector<uint8_t>> flyingBombs;
    std::vector<std::vector<uint8_t>> itemStrings;
};

// A character whose steering, immortality and touched cell tests set.
class TestChar : public GameChar {
public:
    void die(int killer, bool flag) override { deaths.push_back(killer); }
    void setAsStunned(float seconds) override { stuns.push_back(seconds); }
    void showThrowAnim() override { ++throwAnims; }
    // Steering is read straight from the field, so a test's value holds until it sets another.
    int getCurrentJoystickDirectionAndCheckForInvertCurse() const override { return direction; }
    int getStandingDirectionAsJoystickDirection() const override { return facing; }
    std::vector<ModelTile*> getPreviousTiles() const override { return trail; }
    bool isImmortal() const override { return immortal; }
    // Amounts are only listed; no health is lowered and no immortality is looked at.
    void takeDamage(float amount, int attacker, int type, bool, bool, bool) override { damage.push_back(amount); }
    ModelTile* getPrevTouchedTileHax() const override { return touched; }

    int direction = JOYSTICK_NONE;
    int facing = JOYSTICK_DOWN;
    bool immortal = false;
    // Not owned: this and the trail point at cells that belong to a map, which must outlive their
    // use.
    ModelTile* touched = nullptr;
    std::vector<ModelTile*> trail;
    std::vector<int> deaths;
    std::vector<float> stuns;
    std::vector<float> damage;
    int throwAnims = 0;
};

// Gives each test a fresh profile and the same starting settings, and offers helpers to build and
// drive a model.
class MatchTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        // The engine comes up first, since the steps below use its services.
        testsupport::EngineTest::SetUp();
        // Wiped before the test as well as after it, so state left by an earlier test cannot leak
        // in.
        wipeProfile();
        Audio::getAudio();
        Audio::applicationWillEnterForeground(true);
        ChatModel::destroyInstance();
        engine::FileUtils::getInstance()->reset();
        engine::FileUtils::getInstance()->addSearchPath("res");
        // These are statics shared by all models, so they are set again for each test in case an
        // earlier one changed them.
        GameModel::sMapModeToUse = 0;
        ModelTile::USE_NEW_TILES = true;
        // A default seed. Tests that depend on a particular arena call srand48 again with their
        // own.
        srand48(1234);
    }
    void TearDown() override {
        ChatModel::destroyInstance();
        wipeProfile();
        // Undoes the set-up in reverse, so the engine is still up while the singletons are
        // destroyed.
        testsupport::EngineTest::TearDown();
    }

    static void wipeProfile() {
        PlayerData::destroyInstance();
        OmbraReportingInterface::destroyInstance();
        OmbraJniCall::destroyInstance();
        SinglePlayerData::destroyInstance();
        // The stored settings go last. Were they removed first, a singleton that saves while being
        // destroyed could write them back.
        testsupport::removeStoredSettings();
    }

    // A map from rows of characters (see tests/support/MapFromRows.h).
    static SapperMap* makeMap(GameModel& model, const std::vector<std::string>& rows) {
        return testsupport::mapFromRows(model, rows);
    }

    // An online model as a device of a room sees it, with a controller.
    static std::unique_ptr<GameModel> onlineModel(FakeController& controller, int playerNo, int gameType = GAMETYPE_QUICKMATCH,
                                                  int battleType = BATTLETYPE_CLASSIC) {
        auto model = std::make_unique<GameModel>(GAMEMODE_MULTIPLAYER, gameType, battleType, 0, -1);
        model->setPlayerNo(playerNo);
        // The model is given the address of the caller's controller. Declare the controller before
        // the model, so that it is destroyed after it.
        model->setMultiplayController(&controller);
        return model;
    }

    // Runs the model the way the board view does: the model, then every cell.
    static void step(GameModel& model, float dt) {
        // The model moves first and the cells follow with the same time step, so the cells see the
        // state of this frame.
        model.update(dt);
        // Fetched after the update and allowed to be null, so a model without a map can be stepped
        // too.
        SapperMap* map = model.getMap_DontAssertIfNull();
        if (!map) return;
        for (unsigned y = 0; y < map->getHeight(); ++y)
            for (unsigned x = 0; x < map->getWidth(); ++x)
                if (ModelTile* cell = map->getTileOrNULL(x, y)) cell->updateTile(&model, dt);
    }

    // Gives null for coordinates outside the map; tests that use the result directly must stay
    // inside.
    static ModelTile* cell(GameModel& model, int x, int y) { return model.getTileForCoordinatesOrNULL(x, y); }
};

}  // namespace matchtest
