// The online match controller: each round's map (generated and sent by the
// master, received, kept and applied by the others at the synced start
// time), observers and late joiners, the start message and the rematch.
//
// A failure here never counts as a win: the round ends with no winner.
#include <algorithm>

#include "engine/Log.h"
#include "match/BombHelper.h"
#include "match/GameLayer.h"
#include "match/GameModel.h"
#include "match/GameOverDialogInterface.h"
#include "match/GameScreenInterface.h"
#include "match/ModelCharacter.h"
#include "match/MultiPlayerData.h"
#include "online/MatchManager.h"
#include "online/MultiplayControllerPhoton.h"
#include "online/TimeSyncer.h"
#include "online/VortPhoton.h"

// --- the master's map ------------------------------------------------------------------------

int MultiplayControllerPhoton::calculateDeltaToNextMatchStartForThisMatchTypeSeconds() const {
    // The first round gets one second more, except in tournaments. On a synced clock of 50000 it
    // starts at 54000, a later one at 53000.
    if (mFirstMatch && mModel && mModel->getGameType() != GAMETYPE_TOURNAMENT) return 4;
    return 3;
}

// Sets up the master's own round and sends it out. The arena, the teams and the start time must be
// in the model before the send, because the message is built from the model.
void MultiplayControllerPhoton::generateMapAndSendItAndStartTimePHOTON(bool warmup) {
    if (!mModel) return;
    const int players = getAmountOfPlayers();
    // No map can be made for nobody, so the match is marked as failed and the round ended before
    // the model is touched.
    if (players <= 0) {
        engine::log("MultiplayControllerPhoton::generateMapAndSyncIt, ERROR IN GENERATE MAP, stopping game, invalid "
                    "amountOfPlayers: %d",
                    players);
        setMultiplayFailed(FAILREASON_NO_PLAYERS);
        endRoundForFailure();
        return;
    }
    mModel->resetBattleType(warmup ? BATTLETYPE_WARMUP : mBattleType);
    mModel->setNumberOfPlayers(players);
    mModel->setPlayerNo(mOurPlayerNo);
    mModel->initGameArena();
    mModel->initPlayerTeams();
    mModel->increaseRoundNumber();
    const int start =
        laterTimeMS(getSyncedServerTimeMS(), calculateDeltaToNextMatchStartForThisMatchTypeSeconds() * 1000);
    // Cleared only after the delay above has been worked out, since that calculation reads it.
    mFirstMatch = false;
    mModel->setTimeToMatchStartAndStartTimerMS(start);
    sendMapAndStartTimePHOTON(VortPhoton::TARGET_OTHERS, false);
    mModel->initPlayers();
    mModel->initGameLayer();
    setMapSyncState(MAPSYNC_IN_USE, "the master generated the map");
    // Keeps MasterState from generating another map while this one is starting.
    mMatchStartingState = 1;
}

// Serialises the model as it is now, including the start time, and marks the bytes as a map for
// players. A late joiner also gets the bombs already on the board, sent after the map they belong
// to. When the model yields no bytes, nothing is sent, the bombs included.
void MultiplayControllerPhoton::sendMapAndStartTimePHOTON(int target, bool forLateJoiner) {
    if (!mModel) return;
    std::vector<uint8_t> bytes = mModel->getMapAsCharString(mModel->getTimeOfMatchStart_SyncedTimeMS(), false);
    if (bytes.empty()) return;
    bytes[0] = 'M';
    sendReliable(bytes.data(), static_cast<int>(bytes.size()), target);
    if (forLateJoiner) mModel->getBombHelpers()->sendCurrentBombsToJoinedPlayer(mModel, target);
}

void MultiplayControllerPhoton::sendMapAndStartTimeToObserver(int actor) {
    if (!mModel) return;
    const int start = mModel->getTimeOfMatchStart_SyncedTimeMS();
    std::vector<uint8_t> bytes = mModel->getMapAsCharString(start, true);
    if (bytes.empty()) return;
    // This letter makes the receiver's applyMap turn its own character into an observer; an 'M'
    // map leaves it a player.
    bytes[0] = 'O';
    engine::log("MultiplayControllerPhoton::sendMapAndStartTimeToObserver, match started at %d MS", start);
    sendReliable(bytes.data(), static_cast<int>(bytes.size()), actor);
    mModel->getBombHelpers()->sendCurrentBombsToJoinedPlayer(mModel, actor);
}

// Layout: the type in byte 0, the winner in bytes 1 to 4, the next start in bytes 5 to 8, and a
// last byte of zero. A negative winner such as -999 survives the trip, and the receiver turns it
// into 0.
void MultiplayControllerPhoton::sendShowGameOverScreenToObserver(int actor, int winner) {
    uint8_t bytes[10] = {};
    bytes[0] = 'G';
    putIntToMsg(winner, bytes, 1);
    const int next = mModel ? mModel->getNextMatchStartTimeMS() : 0;
    putTimeToMsgMS(next, bytes, 5);
    engine::log("MultiplayControllerPhoton::sendShowGameOverScreenToObserver, time sent: %d MS, timeNow: %d", next,
                getSyncedServerTimeMS());
    sendReliable(bytes, 10, actor);
}

// Slot and team take one byte each, so only values from 0 to 255 arrive unchanged. The actor
// number follows in bytes 3 to 6, and byte 7 stays zero.
void MultiplayControllerPhoton::sendPlayerJoinedMessageToAll(int actor, int slot, int team) {
    uint8_t bytes[8] = {};
    bytes[0] = 'J';
    bytes[1] = static_cast<uint8_t>(slot);
    bytes[2] = static_cast<uint8_t>(team);
    putIntToMsg(actor, bytes, 3);
    engine::log("MultiplayControllerPhoton::sendPlayerJoinedMessageToAll, id: %d, tmpID: %d, team: %d", actor, slot,
                team);
    sendReliable(bytes, 8, VortPhoton::TARGET_OTHERS);
}

// --- a client's map ------------------------------------------------------------------------------------

void MultiplayControllerPhoton::receiveMapAndInitializeIt(const MpMessage& message, bool fromSaved) {
    if (!mModel) return;
    // The map's start time is a moment on the synced clock, so without that clock it cannot be
    // placed and the match counts as failed. The round itself is ended only if it had not started.
    if (!mTimeSyncer || !mTimeSyncer->isSynced()) {
        if (isMultiplayFailed()) quitRoomAndServerIfExists();
        setMultiplayFailed(FAILREASON_MAP_NOT_SYNCED);
        if (mModel->getGameState() == GAMESTATE_NOT_STARTED) endRoundForFailure();
        engine::log("ERROR ERROR ERROR, client received map, but client not in sync yet. Ignoring.");
        return;
    }
    engine::log("MultiplayController::receiveMapAndInitializeIt, %d bytes%s", message.mSize,
                fromSaved ? " (saved)" : "");
    if (mManager) mManager->mapReceived();
    // Saved before any of the branches below, because the reset and the later handling both rely
    // on the saved copy. A map that comes from there is not saved again.
    if (!fromSaved) replaceSavedMap(message, "MultiplayController::receiveMapAndInitializeIt, SAVING MAPMESSAGE.");
    const int state = mModel->getGameState();
    // Saved maps are excluded, since the reset itself applies the saved map and must not set off
    // another reset.
    if (!fromSaved && mScreen &&
        (state == GAMESTATE_START_TIMER || state == GAMESTATE_RUNNING || state == GAMESTATE_ENDING)) {
        engine::log("WE ARE IN AN UNKNOWN STATE, JUST RESET WHOLE MATCH! gs: %d", state);
        // The reset applies the map just saved.
        mScreen->resetToNewMatch(mModel, mModel->getBattleType());
        return;
    }
    // Ready means the device is waiting for a map, so it is applied now. In any other state it
    // stays saved until the next match asks for it.
    if (mMapSyncingState == MAPSYNC_READY) {
        engine::log("MultiplayController::receiveMapAndInitializeIt, HANDLING MAPMESSAGE IMMEDIATELY!");
        receiveMapAndInitializeIt_Impl(message);
        return;
    }
    if (mModel->getGameState() == GAMESTATE_FINISHED)
        if (GameOverDialogInterface* l = lobby())
            l->setTimeLeftForRematch(
                static_cast<float>(timeDifferenceMS(getIntFromMsg(message.mData, 8), getSyncedServerTimeOrZeroIfNotSync())) /
                    1000.f -
                3.f);
    engine::log("MultiplayController::receiveMapAndInitializeIt, HANDLING MAPMESSAGE LATER! MAPSYNCSTATE: %d",
                mMapSyncingState);
    if (fromSaved) ENGINE_ASSERT(false, "IF COMES FROM SAVED MAP, THEN WE SHOULD ALWAYS BE READY TO USE THIS MAP! WHAT HAPPEN!");
}

void MultiplayControllerPhoton::receiveMapAndInitializeIt_Impl(const MpMessage& message) { applyMap(message); }

// Applies a map of either kind. The head count and our own number go into the model before the map
// is parsed; players and board are built only once it has been accepted.
void MultiplayControllerPhoton::applyMap(const MpMessage& message) {
    setMapSyncState(MAPSYNC_IN_USE, "a map was applied");
    mModel->setNumberOfPlayers(getAmountOfPlayers());
    mModel->setPlayerNo(mOurPlayerNo);
    if (!receiveMapAndInitializeIt_GameModelPart(message.mData, message.mSize, message.type() == 'O')) {
        // A refused map leaves the round as it was: the next map is awaited.
        setMapSyncState(MAPSYNC_READY, "the map was refused");
        return;
    }
    mModel->initPlayers();
    mModel->initGameLayer();
}

// Loads the map, then decides how the round begins. It returns false only for a refused map, and
// in that case start time, observer flags and starting state are left alone.
bool MultiplayControllerPhoton::receiveMapAndInitializeIt_GameModelPart(const uint8_t* bytes, int size,
                                                                        bool forObserver) {
    const int now = getSyncedServerTimeMS();
    if (!mModel->setMapFromCharString(bytes, size)) {
        engine::log("MultiplayController: the map message was refused");
        return false;
    }
    const int start = getIntFromMsg(bytes, 8);
    if (forObserver) {
        // An observer's own character stays in the model but is out of the round: not alive, and a
        // ghost.
        if (ModelCharacter* ours = mModel->getOurPlayer()) {
            ours->mObserver = true;
            ours->mAlive = false;
            ours->mGhost = true;
            engine::log("SETTING PLAYER AS OBSERVER, id: %d", ours->mPlayerId);
        }
    }
    // A start that has passed means the round is already running: start 40000 at clock 52000 gives
    // -12000 and joins at once. A start at 55000, or one exactly now, goes through the start
    // timer.
    if (timeDifferenceMS(start, now) < 0) mModel->startMatchImmediatelyForObserver(start);
    else mModel->setTimeToMatchStartAndStartTimerMS(start);
    engine::log("%d# TIME TO MATCH START DELTA: %d, syncTimeToStartMatch: %d, MASTERS_REALNOW: %d, LAG MS: %d, ",
                mOurPlayerNo, timeDifferenceMS(start, now), start, now, 0);
    mMatchStartingState = 1;
    mFirstMatch = false;
    return true;
}

// The map is kept in every case but applied only when the device is ready for one, so an observer
// who is still busy with another round gets it later.
void MultiplayControllerPhoton::receiveMapAsObserver(const MpMessage& message) {
    if (mManager) mManager->mapReceived();
    mObserver = true;
    replaceSavedMap(message, "MultiplayController::receiveMapAndInitializeIt, SAVING MAPMESSAGE FOR LATER HANDLING.");
    if (mMapSyncingState == MAPSYNC_READY && mModel) applyMap(message);
}

void MultiplayControllerPhoton::receiveShowGameOver(const MpMessage& message) {
    if (!mModel) return;
    // A newcomer of a tournament already shows the tournament's first lobby:
    // there is no round over to show, pay or count.
    if (GameOverDialogInterface* l = lobby(); l && l->isInitialLobby()) {
        engine::log("MultiplayControllerPhoton::receiveShowGameOver: the tournament's first lobby stays");
        return;
    }
    int winner = getIntFromMsg(message.mData, 1);
    // The offset to the next start is limited: at clock 100000 a sent time of 108000 is kept,
    // 130000 becomes 115000, and a time already past becomes 100000.
    const int now = getSyncedServerTimeOrZeroIfNotSync();
    // The next start falls within the next 15 s on the synced clock.
    const int next = laterTimeMS(now, std::clamp(timeDifferenceMS(getIntFromMsg(message.mData, 5), now), 0, 15000));
    mModel->setGameState(GAMESTATE_FINISHED);
    setMapSyncState(MAPSYNC_WAITING_NEXT, "the round is over ('G')");
    mModel->setNextMatchStartTime(next);
    // Negative values mean that the sender had no winner to name; 0 ends the round here without
    // one.
    if (winner < 0) winner = 0;
    if (GameLayer* board = mModel->getGameLayer()) board->gameFinishedAndTheWinnerWasPlayer(winner, true, false, true);
}

void MultiplayControllerPhoton::receivePlayerJoinedInGame(const MpMessage& message) {
    // A join only makes sense while a map is in use, as the player is added to that round's model
    // and board.
    if (!mModel || mMapSyncingState != MAPSYNC_IN_USE) return;
    const int slot = message.mData[1];
    const int team = message.mData[2];
    const int actor = getIntFromMsg(message.mData, 3);
    const std::vector<int> room = getCurrentPlayerIds();
    // The message goes to all other devices, so the joiner may get it too. Our own number is
    // dropped, and so is an actor who is not in the room's current list.
    if (actor == mOurPlayerNo || std::find(room.begin(), room.end(), actor) == room.end()) {
        engine::log("Player joined message for %d dropped: not another player of the room", actor);
        return;
    }
    ModelCharacter* record = mModel->newPlayerJoinedIngame(actor, slot, team);
    GameLayer* board = mModel->getGameLayer();
    if (!record || !board) {
        ENGINE_ASSERT(false,
                      "ERROR: Cant createGameCharForNewModelChar in receivePlayerJoinedInGame, no modelchar exists yet!");
        return;
    }
    if (MpPlayer* p = mModel->getMpDataPlayerId(actor)) p->mWaiting = false;
    // A record that already has its character, as after a repeated message, does not get a second
    // one.
    if (!record->mCharacter) board->createGameCharForNewModelChar(record);
}

void MultiplayControllerPhoton::receiveStartMatchMessageImpl(const MpMessage& message) {
    if (!mModel) return;
    // Bytes 1 to 4 carry the start on the synced clock, so the message can only be used once that
    // clock runs.
    if (mTimeSyncer && mTimeSyncer->isSynced()) {
        const int start = getIntFromMsg(message.mData, 1);
        mModel->setTimeToMatchStartAndStartTimerMS(start);
        mMatchStartingState = 1;
        mFirstMatch = false;
        const int now = getSyncedServerTimeMS();
        engine::log("%d# TIME TO MATCH START DELTA MS: %ld, syncTimeToStartMatch: %d, LAG: %d, SERVERTIME_NOW: %d",
                    mOurPlayerNo, static_cast<long>(timeDifferenceMS(start, now)), start, 0, now);
        return;
    }
    // Tested before the failure is set below, so the room is left for the first failure and not
    // again for later ones.
    if (!isMultiplayFailed()) quitRoomAndServerIfExists();
    setMultiplayFailed(FAILREASON_START_NOT_SYNCED);
    if (mModel->getGameState() == GAMESTATE_NOT_STARTED) endRoundForFailure();
}

void MultiplayControllerPhoton::resetToNewMatch() {
    // Cleared before the base class resets, so that code run by that reset already sees the new
    // match's value.
    mFailureRoundEnded = false;
    MultiplayControllerTmp::resetToNewMatch();
}
