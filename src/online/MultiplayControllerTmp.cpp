// The match controller's common part: construction, the writers of the
// in-match messages, the position pacing, a departed peer and the rematch.
#include "online/MultiplayControllerTmp.h"

#include <algorithm>
#include <cstring>

#include "engine/Log.h"
#include "engine/Utf8.h"
#include "match/ChatModel.h"
#include "match/GameChar.h"
#include "match/GameLayer.h"
#include "match/GameModel.h"
#include "match/GameOverDialogInterface.h"
#include "match/GameUIInterface.h"
#include "match/ModelBomb.h"
#include "match/ModelCharacter.h"
#include "match/MultiPlayerData.h"
#include "online/MatchManager.h"
#include "online/MpMessage.h"
#include "online/TimeSyncer.h"
#include "online/VortPhoton.h"
#include "wardrobe/PlayerData.h"

namespace {

// Copies at most `maxBytes` bytes of the text, cut at a character boundary.
void putText(uint8_t* bytes, int offset, const std::string& text, size_t maxBytes) {
    // No closing zero is written, so the caller's buffer must be zeroed beforehand. A text that
    // fills its field ends only through the limit the reader applies.
    const std::string cut = engine::utf8::truncateBytes(text, maxBytes);
    std::memcpy(bytes + offset, cut.data(), cut.size());
}

}  // namespace

// The connection is only borrowed: it is stored here and not deleted by the destructor. The model,
// in contrast, is created here and belongs to the controller until a board takes over its
// deletion.
MultiplayControllerTmp::MultiplayControllerTmp(VortPhoton* connection, int gameType, int battleType, int maxPlayers)
    : mConnection(connection),
      mModel(new GameModel(GAMEMODE_MULTIPLAYER, gameType, battleType, 0, -1)),
      mBattleType(battleType),
      // A room holds at most 8 players; a room of one is a search run alone.
      mMaxPlayers(std::clamp(maxPlayers, 1, 8)) {
    // A request for 0 players is played as 1, a request for 12 as 8.
    if (mMaxPlayers != maxPlayers)
        engine::log("MultiplayController: a room of %d players is played as one of %d", maxPlayers, mMaxPlayers);
    // The model keeps a pointer back to this controller, so it must not outlive it.
    mModel->setMultiplayController(this);
    engine::log("MultiplayController - MultiplayController - BATTLE TYPE: %d", battleType);
}

MultiplayControllerTmp::~MultiplayControllerTmp() {
    if (mModel) {
        // The board view lets go of its characters and the model with them.
        if (GameLayer* board = mModel->getGameLayer()) board->deleteGameModelIfExists();
        else delete mModel;
        // The model went first, while the clock and the manager it could still reach through this
        // controller exist. They are released only after it.
        mModel = nullptr;
    }
    mSavedMap.reset();
    mManager.reset();
    mTimeSyncer.reset();
}

// --- clock and small queries --------------------------------------------------------------

int MultiplayControllerTmp::getSyncedServerTimeMS() { return mTimeSyncer ? mTimeSyncer->getSyncTimeInServerMS() : 0; }

// For callers that must be able to tell an unsynced clock from a real time: they get 0.
int MultiplayControllerTmp::getSyncedServerTimeOrZeroIfNotSync() {
    return mTimeSyncer ? mTimeSyncer->getSyncedServerTimeMSOrZeroIfNotSync() : 0;
}

// Turns a distance in milliseconds into seconds, so 2500 becomes 2.5. While the clock is not
// synced the distance is taken from 0 and says nothing useful.
float MultiplayControllerTmp::getDeltaSecondsToThisTime(int ms) {
    return static_cast<float>(timeDifferenceMS(ms, getSyncedServerTimeOrZeroIfNotSync())) / 1000.f;
}

// False as long as there is no clock, so nothing is done in the master's name before then.
bool MultiplayControllerTmp::isThisDeviceMaster() { return mTimeSyncer && mTimeSyncer->isMaster(); }

// A map that was put aside counts as much as one already in use.
bool MultiplayControllerTmp::hasReceivedMapForNextMap() {
    return mSavedMap != nullptr || mMapSyncingState == MAPSYNC_IN_USE;
}

// Changing the state through this method keeps the old value, the new one and the reason together
// in the log.
void MultiplayControllerTmp::setMapSyncState(int state, const char* reason) {
    engine::log("MultiplayController::setMapSyncState %d -> %d (%s)", mMapSyncingState, state, reason);
    mMapSyncingState = state;
}

void MultiplayControllerTmp::clearSavedMapIfExists() { mSavedMap.reset(); }

void MultiplayControllerTmp::gameEnded_SetSyncStateToWaitingNextMap() {
    setMapSyncState(MAPSYNC_WAITING_NEXT, "the round ended");
}

// Besides stopping the clock, mFailed keeps onPeerDisconnectedImpl from starting a new match when
// the master leaves.
void MultiplayControllerTmp::setMultiplayFailed(int reason) {
    engine::log("MULTIPLAY FAILED IN ID: %d, for reason: %d", mOurPlayerNo, reason);
    mFailed = true;
    mFailReason = reason;
    if (mTimeSyncer) mTimeSyncer->stop();
}

// Only one map is kept, and the latest wins. It has to last until resetToNewMatch picks it up,
// long after the received message is gone, so an owned copy is made.
void MultiplayControllerTmp::replaceSavedMap(const MpMessage& message, const char* savingLine) {
    if (mSavedMap)
        engine::log("ERROR ERROR MultiplayController::receiveMapAndInitializeIt, RECEIVING PREMATURE MAPMESSAGE, BUT WE "
                    "ALREADY HAVE A PREMATURE MAPMESSAGE!!");
    else
        engine::log("%s", savingLine);
    mSavedMap = MpMessage::ownedCopy(message);
}

// Null if the model, our record or its character is missing. A record can exist without a
// character, so callers have to test the result.
GameChar* MultiplayControllerTmp::ourBoardCharacter() const {
    ModelCharacter* ours = mModel ? mModel->getOurPlayer() : nullptr;
    return ours ? ours->mCharacter : nullptr;
}

GameUIInterface* MultiplayControllerTmp::hud() const {
    GameLayer* board = mModel ? mModel->getGameLayer() : nullptr;
    return board ? board->getGameUI() : nullptr;
}

GameOverDialogInterface* MultiplayControllerTmp::lobby() const { return mModel ? mModel->getGameOverDialogNew() : nullptr; }

// Readers call this before they touch any byte behind the type, since a peer may send any length.
// The bytes are counted with the type, so a minimum of 3 allows reading up to mData[2].
bool MultiplayControllerTmp::hasLength(const MpMessage& message, int minimum) {
    if (message.mSize >= minimum) return true;
    engine::log("Message '%c' from %d dropped: %d bytes, at least %d needed", message.type(), message.mSenderActorNr,
                message.mSize, minimum);
    return false;
}

// --- sending ------------------------------------------------------------------------------------

void MultiplayControllerTmp::sendReliable(const uint8_t* bytes, int length, int target) {
    // All messages leave through the clock object. Before it exists they are silently lost, and
    // callers get no sign of it.
    if (mTimeSyncer) mTimeSyncer->sendReliableDataMP(bytes, length, target);
}

void MultiplayControllerTmp::sendUnreliable(const uint8_t* bytes, int length, int target) {
    if (mTimeSyncer) mTimeSyncer->sendUnreliableDataMP(bytes, length, target);
}

// Writes 9 bytes, the direction at the offset and the position in the 8 after it. Without an own
// character nothing is written and the bytes stay as the caller left them. The counter at 0 makes
// the next sendPosMsgIfNeeded send straight away.
void MultiplayControllerTmp::putOwnDirectionAndPosition(uint8_t* bytes, int offset) {
    ModelCharacter* ours = mModel ? mModel->getOurPlayer() : nullptr;
    if (!ours || !ours->mCharacter) return;
    bytes[offset] = static_cast<uint8_t>(ours->mCharacter->getCurrentJoystickDirection());
    getTilePosToSendStr(ours->getPosition(), bytes, offset + 1);
    mPosCounter = 0;
}

void MultiplayControllerTmp::sendThisPosToOthers() {
    if (!mModel || mModel->getNumberOfPlayers() < 2) return;
    ModelCharacter* ours = mModel->getOurPlayer();
    if (!ours || !ours->mCharacter) return;
    uint8_t bytes[16] = {};
    // A running taunt changes the type to 'P', which tells the reader to look at byte 14. The
    // message is 16 bytes long either way.
    const int taunt = ours->mCharacter->getCurrentTauntNumber();
    bytes[0] = taunt > 0 ? 'P' : 'p';
    bytes[1] = static_cast<uint8_t>(ours->mCharacter->getCurrentJoystickDirection());
    getTilePosToSendStr(ours->getPosition(), bytes, 2);
    const int now = getSyncedServerTimeMS();
    putTimeToMsgMS(now, bytes, 10);
    if (taunt > 0) bytes[14] = static_cast<uint8_t>(taunt);
    ours->mLastPositionSentMs = now;
    sendUnreliable(bytes, 16, VortPhoton::TARGET_OTHERS);
}

// Meant to be called at a steady pace. If POSITION_EVERY were 10, calls 1, 11 and 21 would send. A
// change of direction shortens the wait to POSITION_AFTER_TURN calls, and the flag stays set until
// that gap has passed, so quick turns cannot flood the peers.
void MultiplayControllerTmp::sendPosMsgIfNeeded() {
    if (mPosCounter > POSITION_EVERY - 1 || (mPosCounter > POSITION_AFTER_TURN - 1 && mDirectionChanged)) {
        mDirectionChanged = false;
        mPosCounter = 0;
    }
    if (mPosCounter == 0) sendThisPosToOthers();
    ++mPosCounter;
}

// The position comes from the record but the number is always ours, so the record has to be our
// own player's. A killer of -1 travels as 255 and is turned back by playerByte. The time passed in
// goes to byte 3, the model's current time to byte 7.
void MultiplayControllerTmp::sendDeathToOthers(ModelCharacter* record, int killerId, float time) {
    if (!record || !mModel) return;
    uint8_t bytes[20] = {};
    bytes[0] = 'd';
    bytes[1] = static_cast<uint8_t>(mModel->getPlayerNo());
    bytes[2] = static_cast<uint8_t>(killerId);
    putTimeToMsg(time, bytes, 3);
    putTimeToMsg(mModel->getTimeElapsed(), bytes, 7);
    getTilePosToSendStr(record->getPosition(), bytes, 11);
    sendReliable(bytes, 20, VortPhoton::TARGET_OTHERS);
}

void MultiplayControllerTmp::sendStunnedStateToOthers(int playerId, float endTime) {
    uint8_t bytes[10] = {};
    bytes[0] = 'o';
    bytes[1] = static_cast<uint8_t>(playerId);
    putTimeToMsg(endTime, bytes, 2);
    // The unreliable copy may arrive sooner, the reliable one makes sure that it arrives at all.
    // The reader copes with both.
    sendUnreliable(bytes, 10, VortPhoton::TARGET_OTHERS);
    sendReliable(bytes, 10, VortPhoton::TARGET_OTHERS);
}

void MultiplayControllerTmp::sendInfectedByPlayerToOthers(int infectedId, int infectorId) {
    // Byte 1 the player who caught the curse (this device's), byte 2 the one
    // who passed it on: the receiver that is byte 2 counts an infection.
    uint8_t bytes[4] = {'i', static_cast<uint8_t>(infectedId), static_cast<uint8_t>(infectorId), 0};
    sendReliable(bytes, 4, VortPhoton::TARGET_OTHERS);
}

void MultiplayControllerTmp::sendTauntTextToOthers(int playerId, int greeting) {
    uint8_t bytes[4] = {'j', static_cast<uint8_t>(playerId), static_cast<uint8_t>(greeting), 0};
    sendReliable(bytes, 4, VortPhoton::TARGET_OTHERS);
}

// Exactly 34 bytes are copied, to bytes 2 to 35, so the caller's array must hold at least that
// many. The rest of the 44 stays zero.
void MultiplayControllerTmp::sendReverseBattleItemModificationsToOthers(int playerId, const uint8_t* itemString) {
    if (!itemString) return;
    uint8_t bytes[44] = {};
    bytes[0] = 'k';
    bytes[1] = static_cast<uint8_t>(playerId);
    std::memcpy(bytes + 2, itemString, 34);
    sendReliable(bytes, 44, VortPhoton::TARGET_OTHERS);
}

// The caller builds the whole message, including the type in its first byte, which must be 'x' for
// the readers' dispatch to find it. It can go to a single receiver.
void MultiplayControllerTmp::sendFlyingBombToOthers(const uint8_t* bytes, int length, int receiver) {
    if (!bytes || length <= 0) return;
    sendReliable(bytes, length, receiver);
}

void MultiplayControllerTmp::sendChatMessage(const std::string& text, bool addToHistory) {
    if (!mConnection || !mConnection->isInGameRoom()) return;
    const std::string name = PlayerData::getInstance()->getPlayerName();
    // Only bytes 0 to 41 are filled; the zeros mark the end of a name or text shorter than its
    // field.
    uint8_t bytes[87] = {};
    bytes[0] = 'v';
    putText(bytes, 1, name, 9);
    putText(bytes, 10, text, 32);
    sendReliable(bytes, 87, VortPhoton::TARGET_OTHERS);
    // The message goes only to the others and does not come back, so our own history is filled
    // here. It keeps the full name and text, while peers get 9 and 32 bytes of them.
    if (addToHistory) ChatModel::getInstance()->addMessage(name, text);
}

void MultiplayControllerTmp::sendOwnRankChangesToOtherPlayers(int rankScore, int rankChange) {
    uint8_t bytes[12] = {};
    bytes[0] = 'e';
    bytes[1] = static_cast<uint8_t>(mModel ? mModel->getPlayerNo() : mOurPlayerNo);
    putIntToMsg(rankScore, bytes, 2);
    putIntToMsg(rankChange, bytes, 6);
    sendReliable(bytes, 12, VortPhoton::TARGET_OTHERS);
}

// The offsets must match receivePlayerDataMessage byte for byte. Each id and the flag travel in
// one byte, so values have to stay within 0 to 255.
void MultiplayControllerTmp::sendPlayerDataToOthers(const std::string& name, int rankScore, const CostumeIDs& costume,
                                                    int flag, int receiver) {
    uint8_t bytes[50] = {};
    bytes[0] = 'n';
    bytes[1] = static_cast<uint8_t>(mModel ? mModel->getPlayerNo() : mOurPlayerNo);
    bytes[2] = static_cast<uint8_t>(costume.hat);
    bytes[3] = static_cast<uint8_t>(costume.head);
    bytes[4] = static_cast<uint8_t>(costume.hair);
    bytes[5] = costume.hairColor.r;
    bytes[6] = costume.hairColor.g;
    bytes[7] = costume.hairColor.b;
    bytes[8] = static_cast<uint8_t>(costume.body);
    for (int i = 0; i < 3; ++i) {
        bytes[9 + i] = static_cast<uint8_t>(costume.accessory[i]);
        bytes[12 + 3 * i] = costume.accessoryColor[i].r;
        bytes[13 + 3 * i] = costume.accessoryColor[i].g;
        bytes[14 + 3 * i] = costume.accessoryColor[i].b;
    }
    bytes[21] = static_cast<uint8_t>(flag);
    putIntToMsg(rankScore, bytes, 22);
    // Twenty bytes end at byte 45, so byte 46 is always zero. The reader looks at up to 21 bytes
    // and therefore finds the end even of a name that fills the field.
    putText(bytes, 26, name, 20);
    sendReliable(bytes, 50, receiver);
}

void MultiplayControllerTmp::sendGameOverAction(bool flag, int value, int extra) {
    uint8_t bytes[5] = {'g', static_cast<uint8_t>(mModel ? mModel->getPlayerNo() : mOurPlayerNo),
                        static_cast<uint8_t>(flag ? 1 : 0), static_cast<uint8_t>(value), static_cast<uint8_t>(extra)};
    sendReliable(bytes, 5, VortPhoton::TARGET_OTHERS);
}

void MultiplayControllerTmp::sendVoteToOthers(int vote) {
    if (!mTimeSyncer) return;
    uint8_t bytes[4] = {'s', static_cast<uint8_t>(mModel ? mModel->getPlayerNo() : mOurPlayerNo),
                        static_cast<uint8_t>(vote), 0};
    sendReliable(bytes, 4, VortPhoton::TARGET_OTHERS);
}

void MultiplayControllerTmp::sendGameEndedToOthers(int winner, int nextStartMs) {
    uint8_t bytes[8] = {};
    bytes[0] = 'w';
    bytes[1] = static_cast<uint8_t>(winner);
    bytes[2] = static_cast<uint8_t>(mModel ? mModel->getRoundNumber() : 0);
    // -1 asks for the default, 15 seconds after the current synced time.
    putTimeToMsgMS(nextStartMs == -1 ? laterTimeMS(getSyncedServerTimeOrZeroIfNotSync(), 15000) : nextStartMs, bytes, 3);
    sendReliable(bytes, 8, VortPhoton::TARGET_OTHERS);
}

void MultiplayControllerTmp::sendMasterFailedMessage() {
    uint8_t bytes[5] = {'y', static_cast<uint8_t>(mModel ? mModel->getPlayerNo() : mOurPlayerNo), 0, 0, 0};
    sendReliable(bytes, 5, VortPhoton::TARGET_MASTER);
}

// The message does not return to its sender, so this device handles the departure itself, in the
// same way as a real disconnect.
void MultiplayControllerTmp::sendPlayerFailedMessage(int playerNo) {
    uint8_t bytes[5] = {'q', static_cast<uint8_t>(playerNo), 0, 0, 0};
    sendReliable(bytes, 5, VortPhoton::TARGET_OTHERS);
    onPeerDisconnectedImpl(playerNo);
}

// --- peers and the rematch -------------------------------------------------------------------------

void MultiplayControllerTmp::onPeerDisconnectedImpl(int actor) {
    // The answer is handed on to die() below. Without a clock there is no list of departed
    // players, and the departure counts as new.
    const bool fresh = mTimeSyncer ? mTimeSyncer->addDisconnectedPlayer(actor) : true;
    // The connection is asked only if no master is known yet; -1 matches no departed player.
    const int master = mKnownMaster > 0 ? mKnownMaster : (mConnection ? mConnection->getMastersID() : -1);
    engine::log("MultiplayControllerTmp::onPeerDisconnected !!!!! playerNo: %d, ourPlayerNo: %d, masterID: %d", actor,
                mOurPlayerNo, master);
    if (mModel && actor > 0) {
        if (ModelCharacter* record = mModel->getModelCharacterForPlayerIdOrNULL(actor)) {
            // A dead player may still have a ghost on the board, which is removed. A living one is
            // made an observer first and then dies with 0 as the killer.
            if (!record->mAlive) {
                if (GameLayer* board = mModel->getGameLayer()) board->removeGhostAsPlayerLeft(record);
            } else if (record->mCharacter) {
                record->mObserver = true;
                engine::log("SETTING PLAYER AS OBSERVER, id: %d", actor);
                record->mCharacter->die(0, fresh);
            }
        }
        if (mMapSyncingState == MAPSYNC_IN_USE && hud()) hud()->playerDisconnected(actor);
        else
            engine::log("MultiplayControllerTmp::onPeerDisconnected PART 4A map was not yet received, so players not "
                        "inited etc.");
        // The lobby learns of the departure in the same form as a peer's own message about
        // leaving, and only then checks whether enough players remain for a rematch.
        if (mMapSyncingState == MAPSYNC_IN_USE && lobby()) {
            lobby()->receivePlayerAction(actor, PLAYERACTION_LEFT, 0);
            lobby()->disableRematchIfNotEnoughPlayers();
        }
        // The model is told last, after the record, the HUD and the lobby have been dealt with.
        mModel->handlePlayerDisconnected(actor);
    }
    // If the master leaves before its map is in use, the wait for that map would never end, so the
    // match starts over. With a map in use, play goes on.
    if (mMapSyncingState != MAPSYNC_IN_USE && !mFailed && actor == master) {
        engine::log("MultiplayControllerTmp::onPeerDisconnected OTHER PART 1");
        resetToNewMatch();
        engine::log("MultiplayControllerTmp::onPeerDisconnected OTHER PART 2");
    }
    // This device may have become the master through the departure. The string is written after
    // the model has handled it.
    if (mModel && isThisDeviceMaster()) mModel->updatePlayerStringToRoomPropertiesIfPhoton();
    engine::log("MultiplayControllerTmp::onPeerDisconnected END.");
}

// Returns to waiting for a map. One that was put aside earlier is used immediately, as if it had
// just arrived.
void MultiplayControllerTmp::resetToNewMatch() {
    mMatchStartingState = 0;
    setMapSyncState(MAPSYNC_READY, "reset to a new match");
    mObserver = false;
    if (mSavedMap) {
        engine::log("resetToNewMatch, has already received map, using it!");
        // Ownership moves to a local variable first, so mSavedMap is empty during the call and may
        // be cleared or filled again there without freeing the bytes being read.
        std::unique_ptr<MpMessage> saved = std::move(mSavedMap);
        receiveMapAndInitializeIt(*saved, true);
    }
}

void MultiplayControllerTmp::quitRoomAndServerIfExists() {
    if (mConnection) mConnection->quitRoomAndServerIfExists();
}
