// The online match controller as the match model calls it: the synced
// clock, the sends of in-match messages, the room's roster and the joined
// room. The game has no implementation of it (no match is played online);
// tests use recording doubles.
//
// Times travel in messages as seconds x 10000, rounded, in four big-endian
// bytes; start times as milliseconds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "wardrobe/CostumeIDs.h"

class ModelBomb;
class ModelCharacter;
class PhotonRoom;
class VortPhoton;

class MultiplayController {
public:
    virtual ~MultiplayController() = default;

    virtual int getSyncedServerTimeMS() = 0;
    // 0 while the clock is not yet synced.
    virtual int getSyncedServerTimeOrZeroIfNotSync() = 0;
    // Forgets a map message kept for later (the match started running).
    virtual void clearSavedMapIfExists() = 0;
    virtual void gameEnded_SetSyncStateToWaitingNextMap() = 0;
    virtual void refreshServerTime() = 0;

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

    // What the characters report; neutral defaults so that controllers of
    // tests need not implement them.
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

    // Actor numbers of the players in the room.
    virtual std::vector<int> getCurrentPlayerIds() = 0;
    virtual int getMaxPlayers() = 0;
    virtual bool isThisDeviceMaster() = 0;
    virtual bool isObserver() = 0;
    // The joined room when connected and inside one, else null.
    virtual PhotonRoom* getJoinedRoomOrNull() = 0;

    static void putTimeToMsg(float seconds, uint8_t* bytes, int offset);
    static float getTimeFromMsg(const uint8_t* bytes, int offset);
    static void putTimeToMsgMS(int ms, uint8_t* bytes, int offset);
    static void putIntToMsg(int value, uint8_t* bytes, int offset);
};
