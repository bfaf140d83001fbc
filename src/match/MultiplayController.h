// The online match controller as the match model, the board view, the HUD,
// the chat and the match screen call it: the synced clock, the sends of
// in-match messages, the room's roster and the joined room, and the match
// screen's per-frame step, rematch and background checks. The online
// subsystem implements it (MultiplayControllerTmp, MultiplayControllerPhoton);
// tests use doubles. Operations with a body have a neutral default, so that
// doubles implement only what they watch.
//
// Integers travel in messages as four big-endian bytes; match times as
// seconds x 10000 + 0.49, truncated toward zero; exact cell positions as
// each coordinate x 100 + 0.49, truncated; synced-clock times as plain
// milliseconds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Types.h"
#include "wardrobe/CostumeIDs.h"

class GameModel;
class GameScreenInterface;
class ModelBomb;
class ModelCharacter;
class PhotonRoom;
class VortPhoton;
class VortScreenBase;

class MultiplayController {
public:
    virtual ~MultiplayController() = default;

    // --- the synced clock --------------------------------------------------
    virtual int getSyncedServerTimeMS() = 0;
    // 0 while the clock is not yet synced.
    virtual int getSyncedServerTimeOrZeroIfNotSync() = 0;
    // Forgets a map message kept for later (the match started running).
    virtual void clearSavedMapIfExists() = 0;
    // The round left Running: the controller waits for the next map.
    virtual void gameEnded_SetSyncStateToWaitingNextMap() = 0;
    virtual void refreshServerTime() = 0;

    // --- sends ---------------------------------------------------------------
    // Message 'n' to a receiver (-1 everyone).
    virtual void sendPlayerDataToOthers(const std::string& name, int rankScore, const CostumeIDs& costume, int flag,
                                        int receiver) = 0;
    // Message 'C'.
    virtual void sendItemCollectedToOthers(int column, int row, ModelCharacter* record, int item) = 0;
    // Message 'B' for the bomb lying on that cell, to a receiver (-1 everyone).
    virtual void sendBombDataToOthers(int column, int row, ModelBomb* bomb, int receiver) = 0;
    // Message 'x' as built by the model.
    virtual void sendFlyingBombToOthers(const uint8_t* bytes, int length, int receiver) = 0;
    // Message 'k' carrying the 34-byte item string.
    virtual void sendReverseBattleItemModificationsToOthers(int playerId, const uint8_t* itemString) = 0;

    // Message 'd': the player of the record died, killed by killerId, in the
    // blast that started at `time` (-1 none).
    virtual void sendDeathToOthers(ModelCharacter* record, int killerId, float time) {}
    // Message 'o': the player is stunned until endTime (match seconds).
    virtual void sendStunnedStateToOthers(int playerId, float endTime) {}
    // Message 'i': a curse passed from the infector to the infected player.
    virtual void sendInfectedByPlayerToOthers(int infectedId, int infectorId) {}
    // Message 'j': the player showed a greeting.
    virtual void sendTauntTextToOthers(int playerId, int greeting) {}
    // This device's player changed direction (its position goes out soon).
    virtual void setDirectionChangedToTrue() {}
    // Message 'w' from the room's master: the round ended with that winner;
    // the next start in ms on the synced clock (-1: synced now + 15000).
    virtual void sendGameEndedToOthers(int winner, int nextStartMs) {}
    // Message 'e': this device's rank score after the round and its change.
    virtual void sendOwnRankChangesToOtherPlayers(int rankScore, int rankChange) {}
    // Message 'g' from the between-rounds lobby: left (false, 0, 0), a
    // greeting shown (true, 0, greeting), an item bought (true, 1, item).
    virtual void sendGameOverAction(bool flag, int value, int extra) {}
    // Message 's': this device's vote for the next battle.
    virtual void sendVoteToOthers(int vote) {}

    // The in-match chat: message 'v' to everyone in the room; with
    // addToHistory the line (our name, text) also goes into the chat
    // history. Nothing when not connected.
    virtual void sendChatMessage(const std::string& text, bool addToHistory) {}
    // The connection wrapper the controller sends through, or null.
    virtual VortPhoton* getMPSender() { return nullptr; }
    // This device's round-trip time to the game server, in ms (0 unknown).
    virtual int getOurPing() { return 0; }
    // The name of the room the match was started in (empty when unknown).
    virtual std::string getOriginalRoomName() { return std::string(); }

    // --- the room --------------------------------------------------------------
    // Actor numbers of the players in the room.
    virtual std::vector<int> getCurrentPlayerIds() = 0;
    virtual int getMaxPlayers() = 0;
    virtual bool isThisDeviceMaster() = 0;
    virtual bool isObserver() = 0;
    // The joined room when connected and inside one, else null.
    virtual PhotonRoom* getJoinedRoomOrNull() = 0;

    // --- what the match screen asks ------------------------------------------------
    // The match model the controller owns (null for controllers that own none).
    virtual GameModel* getGameModel() { return nullptr; }
    // The match screen that owns the controller; it tells the controller once
    // it exists (null when it goes).
    virtual void setMatchScreen(GameScreenInterface* screen) {}
    // The per-frame step, first in every frame of the match screen.
    virtual void updateMultiplayController(float dt) {}
    // The first frame back from the background: true when the connection
    // failed meanwhile.
    virtual bool checkIfMultiplayFailed_AppResumedFromBG() { return false; }
    // Not in the game room any more.
    virtual bool isMultiplayFailed() { return false; }
    // The controller's part of a rematch on the same screen.
    virtual void resetToNewMatch() {}
    // The online loading screen the match screen shows before each round, not
    // yet in the chain; null when the controller has none.
    virtual VortScreenBase* createLoadingScreen() { return nullptr; }
    // Does nothing: every real round uses the controller's battle type.
    virtual void setNewBattleTypeToUsedForGeneratingNextMapIfThisDeviceIsMaster(int battleType) {}
    virtual void quitRoomAndServerIfExists() {}
    // The connection check of the per-frame step (the bad-connection icon and
    // the round end when the room is lost); on by default.
    virtual void setConnectionChecksEnabled(bool enabled) {}
    // A map for the next round is kept, or the round's map is in use.
    virtual bool hasReceivedMapForNextMap() { return false; }

    // --- message encodings -----------------------------------------------------------
    // Seconds x 10000 + 0.49, truncated toward zero, in four big-endian bytes
    // (clamped to what four bytes carry).
    static void putTimeToMsg(float seconds, uint8_t* bytes, int offset);
    // The four bytes at the offset divided by 10000.
    static float getTimeFromMsg(const uint8_t* bytes, int offset);
    static void putTimeToMsgMS(int ms, uint8_t* bytes, int offset);
    static void putIntToMsg(int value, uint8_t* bytes, int offset);
    // The signed 32-bit big-endian integer at the offset.
    static int getIntFromMsg(const uint8_t* bytes, int offset);
    // An exact cell position in 8 bytes: column then row, each x 100 + 0.49,
    // truncated toward zero.
    static void getTilePosToSendStr(const engine::Vec2& position, uint8_t* bytes, int offset);
    static engine::Vec2 getTilePosFromMsg(const uint8_t* bytes, int offset);

    // --- synced clock arithmetic -------------------------------------------------------
    // Synced times are the server clock's milliseconds, which run through the
    // whole int range and wrap: times are added and compared modulo 2^32, so
    // a time just past the wrap still comes shortly after one just before it.
    static int laterTimeMS(int time, int ms) {
        return static_cast<int>(static_cast<uint32_t>(time) + static_cast<uint32_t>(ms));
    }
    // Milliseconds from `earlier` to `later` (negative when `later` is before it).
    static int timeDifferenceMS(int later, int earlier) {
        return static_cast<int>(static_cast<uint32_t>(later) - static_cast<uint32_t>(earlier));
    }
};
