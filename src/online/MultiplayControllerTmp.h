// The match controller's common part: it owns the match model, the synced
// clock and send channel (a TimeSyncerBase) and the match-state manager; it
// writes every in-match message and reads the messages of the second-level
// dispatch; it paces the position messages and keeps a remote character
// close to where its owner says it is.
//
// Messages (byte 0 the type letter, integers big-endian, byte fields the low
// 8 bits, bytes no field covers zero):
//   'P'/'p' 16 position (unreliable)  'B' 19 bomb       'C' 18 item collected
//   'd' 20 death    'o' 10 stunned (unreliable, then reliable)
//   'i' 4 infected  'j' 4 taunt       'k' 44 territory items  'x' flying bomb
//   'v' 87 chat     'e' 12 rank       'n' 50 player data      'g' 5 lobby action
//   's' 4 vote      'w' 8 round ended 'y' 5 master failed     'q' 5 player failed
// The map messages and the late-join messages belong to
// MultiplayControllerPhoton.
//
// Every reader checks the length, the ranges and the sender before it
// touches the model; what fails is logged and dropped.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/VortTimer.h"
#include "match/MultiplayController.h"

class GameChar;
class GameOverDialogInterface;
class GameUIInterface;
class MatchManager;
class TimeSyncerBase;
struct MpMessage;

// Why a match failed on this device.
enum FailReason : int {
    FAILREASON_NONE = 0,
    FAILREASON_START_NOT_SYNCED = 4,   // a start message arrived before the clock ran
    FAILREASON_MAP_NOT_SYNCED = 5,     // a map arrived before the clock ran
    FAILREASON_NO_PLAYERS = 6,         // the master found no players for a map
};

// The state of the round's map on this device (1 is never entered).
enum MapSyncingState : int {
    MAPSYNC_READY = 0,        // a map that arrives is applied at once
    MAPSYNC_IN_USE = 2,       // the round's map is in use
    MAPSYNC_WAITING_NEXT = 3,  // the round is over; the next map is awaited
};

class MultiplayControllerTmp : public MultiplayController {
public:
    // Position pacing: a position every 15th update, or the 3rd after a
    // direction change.
    static constexpr int POSITION_EVERY = 15;
    static constexpr int POSITION_AFTER_TURN = 3;

    MultiplayControllerTmp(VortPhoton* connection, int gameType, int battleType, int maxPlayers);
    ~MultiplayControllerTmp() override;
    MultiplayControllerTmp(const MultiplayControllerTmp&) = delete;
    MultiplayControllerTmp& operator=(const MultiplayControllerTmp&) = delete;

    // --- MultiplayController -------------------------------------------------
    int getSyncedServerTimeMS() override;
    int getSyncedServerTimeOrZeroIfNotSync() override;
    void clearSavedMapIfExists() override;
    void gameEnded_SetSyncStateToWaitingNextMap() override;
    void sendPlayerDataToOthers(const std::string& name, int rankScore, const CostumeIDs& costume, int flag,
                                int receiver) override;
    void sendFlyingBombToOthers(const uint8_t* bytes, int length, int receiver) override;
    void sendReverseBattleItemModificationsToOthers(int playerId, const uint8_t* itemString) override;
    void sendDeathToOthers(ModelCharacter* record, int killerId, float time) override;
    void sendStunnedStateToOthers(int playerId, float endTime) override;
    void sendInfectedByPlayerToOthers(int infectedId, int infectorId) override;
    void sendTauntTextToOthers(int playerId, int greeting) override;
    void setDirectionChangedToTrue() override { mDirectionChanged = true; }
    void sendGameEndedToOthers(int winner, int nextStartMs) override;
    void sendOwnRankChangesToOtherPlayers(int rankScore, int rankChange) override;
    void sendChatMessage(const std::string& text, bool addToHistory) override;
    VortPhoton* getMPSender() override { return mConnection; }
    int getMaxPlayers() override { return mMaxPlayers; }
    bool isThisDeviceMaster() override;
    bool isObserver() override { return mObserver; }
    GameModel* getGameModel() override { return mModel; }
    void setMatchScreen(GameScreenInterface* screen) override { mScreen = screen; }
    void resetToNewMatch() override;
    void quitRoomAndServerIfExists() override;
    void setConnectionChecksEnabled(bool enabled) override { mConnectionChecks = enabled; }
    bool hasReceivedMapForNextMap() override;

    // --- writers of the messages of this part ------------------------------------
    // 'P' or 'p' with our character's direction, position and taunt.
    void sendThisPosToOthers();
    void sendGameOverAction(bool flag, int value, int extra) override;
    void sendVoteToOthers(int vote) override;
    void sendMasterFailedMessage();
    // Sends 'q' for the player and treats it as disconnected here.
    void sendPlayerFailedMessage(int playerNo);
    void sendPosMsgIfNeeded();

    // --- the second-level dispatch and its readers ----------------------------------
    virtual void receiveData_IngameImpl(const MpMessage& message);
    void receivePositionMsg(const MpMessage& message);
    void receiveBombMessage(const MpMessage& message);
    void receiveItemCollectedMessage(const MpMessage& message);
    void receiveDeathMessage(const MpMessage& message, int sender);
    void receiveStunnedState(const MpMessage& message);
    void receiveInfectedByPlayer(const MpMessage& message);
    void receiveTauntText(const MpMessage& message);
    void receiveReverseItemModifications(const MpMessage& message);
    void receiveFlyingBombChanges(const MpMessage& message);
    void receiveChatMessage(const MpMessage& message);
    void receiveRankChangesFromPlayer(const MpMessage& message);
    void receivePlayerDataMessage(const MpMessage& message);
    void receiveGameOverAction(const MpMessage& message);
    void receiveVoteMessage(const MpMessage& message);
    void receiveGameEndedMessage(const MpMessage& message);
    virtual void receiveStartMatchMessageImpl(const MpMessage& message) = 0;
    virtual void receiveMapAndInitializeIt(const MpMessage& message, bool fromSaved) = 0;

    // Puts a remote character where its owner says it is (the position
    // message of the in-match protocol): nothing under 0.1 cells, a snap under 0.3, else
    // a few steps along a row or column or a route around the walls.
    void handlePositionToAnimationFromMsg(ModelCharacter* record, const engine::Vec2& position, int direction,
                                          int taunt);
    // A received rank score above 10 x the highest rank's score is replaced
    // by a random whole number from 50 to 150.
    static int checkRankForValidScore(int score);

    // --- peers ----------------------------------------------------------------
    void onPeerDisconnectedManual(int actor) { onPeerDisconnectedImpl(actor); }
    virtual void onPeerDisconnectedImpl(int actor);

    // --- state -----------------------------------------------------------------
    TimeSyncerBase* getTimeSyncer() const { return mTimeSyncer.get(); }
    MatchManager* getMatchManager() const { return mManager.get(); }
    int getMatchStartingState() const { return mMatchStartingState; }
    int getMapSyncState() const { return mMapSyncingState; }
    virtual void setMapSyncState(int state, const char* reason);
    bool isFailed() const { return mFailed; }
    int getFailReason() const { return mFailReason; }
    void setMultiplayFailed(int reason);
    int getOurPlayerNo() const { return mOurPlayerNo; }
    float getDeltaSecondsToThisTime(int ms);
    bool hasSavedMap() const { return mSavedMap != nullptr; }
    bool isFirstMatch() const { return mFirstMatch; }
    int getPositionCounter() const { return mPosCounter; }
    GameScreenInterface* getMatchScreen() const { return mScreen; }

protected:
    // Our character's board character, or null.
    GameChar* ourBoardCharacter() const;
    GameUIInterface* hud() const;
    GameOverDialogInterface* lobby() const;
    // The sender is a player of the room other than this device's; else
    // logged.
    bool isOtherPlayerOfTheRoom(int sender, char type);
    // The message is long enough for its reader; else logged.
    static bool hasLength(const MpMessage& message, int minimum);
    void sendReliable(const uint8_t* bytes, int length, int target);
    void sendUnreliable(const uint8_t* bytes, int length, int target);
    // Our direction and position at the offset (9 bytes), when we have a
    // character; the pacing then sends a position on the next update.
    void putOwnDirectionAndPosition(uint8_t* bytes, int offset);
    void replaceSavedMap(const MpMessage& message, const char* savingLine);

    VortPhoton* mConnection;  // not owned
    GameModel* mModel;        // owned
    std::unique_ptr<MatchManager> mManager;
    std::unique_ptr<TimeSyncerBase> mTimeSyncer;
    GameScreenInterface* mScreen = nullptr;  // the match screen that owns the controller
    int mOurPlayerNo = -1;
    int mBattleType;
    int mMaxPlayers;
    bool mFirstMatch = true;
    int mMatchStartingState = 0;
    int mMapSyncingState = MAPSYNC_READY;
    std::unique_ptr<MpMessage> mSavedMap;
    bool mObserver = false;
    int mPosCounter = 0;
    bool mDirectionChanged = false;
    bool mFailed = false;
    int mFailReason = FAILREASON_NONE;
    bool mConnectionChecks = true;
    std::set<int> mYSenders;
    // The room's master as this device last saw it: a leave event is handled
    // after the room has chosen the next master.
    int mKnownMaster = -1;
    VortTimer mTimer;
};
