// The online match controller: construction, the first-level receive path
// with its queue, the per-frame step with the connection check, the peers,
// and the room's flags. Maps and late joiners are in
// MultiplayControllerMaps.cpp.
#include "online/MultiplayControllerPhoton.h"

#include <algorithm>
#include <string>

#include "engine/Actions.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "framework/VUU.h"
#include "match/BombHelper.h"
#include "match/GameChar.h"
#include "match/GameLayer.h"
#include "match/GameModel.h"
#include "match/GameOverDialogInterface.h"
#include "match/GameScreenInterface.h"
#include "match/ModelBomb.h"
#include "match/ModelCharacter.h"
#include "match/MultiPlayerData.h"
#include "online/MatchManager.h"
#include "online/TimeSyncer.h"
#include "online/VortPhotonImpl.h"

namespace {

// One maker serves all controllers. The function-local static is built on first use, so installing
// a maker does not depend on the order of static initialisation; until then it is an empty
// function, which createLoadingScreen tests for.
MultiplayControllerPhoton::LoadingScreenMaker& loadingScreenMaker() {
    static MultiplayControllerPhoton::LoadingScreenMaker maker;
    return maker;
}

// How many bytes each reader needs (0: checked by its reader or the model).
int minimumLength(char type) {
    // The counts include the type byte, so a 'q' of 2 bytes has its player number at index 1. The
    // default of 1 lets through whatever is not empty.
    switch (type) {
        case 'q':
        case 'y': return 2;
        case 'J': return 7;
        case 'G': return 9;
        case 'a': return 5;
        case 'O':
        case 'M':
        case 'm': return 12;
        default: return 1;
    }
}

// The message's bytes as a hexadecimal text of at most 64 bytes (for the
// trace: names and chat never reach the log as text).
std::string hexOf(const MpMessage& message) {
    // The high half of a byte goes first: 'M' (0x4d) becomes "4d". A message of 70 bytes gives 128
    // digits and then "...".
    static const char* digits = "0123456789abcdef";
    std::string text;
    const int n = std::min(message.mSize, 64);
    for (int i = 0; i < n; ++i) {
        text.push_back(digits[message.mData[i] >> 4]);
        text.push_back(digits[message.mData[i] & 15]);
    }
    if (message.mSize > n) text += "...";
    return text;
}

}  // namespace

// The manager and the time syncer are made before the listener is registered, so a callback from
// then on finds both. For a connection of another kind the cast gives null, and no listener is
// registered here.
MultiplayControllerPhoton::MultiplayControllerPhoton(VortPhoton* connection, int gameType, int battleType,
                                                     int maxPlayers)
    : MultiplayControllerTmp(connection, gameType, battleType, maxPlayers),
      mPhoton(dynamic_cast<VortPhotonImpl*>(connection)) {
    mManager = std::make_unique<MatchManager>(this);
    mTimeSyncer = std::make_unique<TimeSyncerPhoton>(connection);
    if (mPhoton) mPhoton->setMPlistener(this);
    mOurPlayerNo = connection ? connection->getOurPlayerNo() : -1;
    mKnownMaster = connection ? connection->getMastersID() : -1;
    if (connection && connection->isInGameRoom()) {
        if (mPhoton) mOriginalRoomName = mPhoton->getLastRoomName();
        mModel->setPlayerNo(mOurPlayerNo);
    }
    // Peers who enter later get the same data one at a time from onPeerConnectedFromJAVA.
    mModel->sendOwnNameAndCostumeDataToOthers(-1);
}

// The listener is taken off before the room is quit, so that events of the leaving do not come
// back into an object under destruction. The icon goes first because its parent screen may live
// longer than the controller.
MultiplayControllerPhoton::~MultiplayControllerPhoton() {
    engine::log("MultiplayControllerPhoton::~MultiplayControllerPhoton: DISCONNECTING PHOTON");
    hideBadConnectionNotify();
    if (mPhoton) mPhoton->removeMPListener(this);
    quitRoomAndServerIfExists();
}

// --- queries -------------------------------------------------------------------------------------

bool MultiplayControllerPhoton::isMultiplayFailed() { return !mConnection || !mConnection->isInGameRoom(); }

// Judged by the clock alone: without a synced time the match counts as failed here even if the
// room is still joined.
bool MultiplayControllerPhoton::checkIfMultiplayFailed_AppResumedFromBG() {
    return !mTimeSyncer || !mTimeSyncer->isSynced();
}

// Without a connection the result is -1, which callers can tell from a count of 0.
int MultiplayControllerPhoton::getAmountOfPlayers() { return mConnection ? mConnection->getAmountOfPlayersInRoom() : -1; }

int MultiplayControllerPhoton::getOurPing() {
    ExitGames::LoadBalancing::Client* client = mConnection ? mConnection->getLoadBalancingClient() : nullptr;
    return client ? client->getRoundTripTime() : 0;
}

void MultiplayControllerPhoton::refreshServerTime() {
    if (ExitGames::LoadBalancing::Client* client = mConnection ? mConnection->getLoadBalancingClient() : nullptr)
        client->fetchServerTimestamp();
}

// Joined players who are not inactive, in ascending order without duplicates: 3, 1, 3 gives 1, 3.
// The sort must come before unique, which removes adjacent equals only. Outside a room the list is
// empty.
std::vector<int> MultiplayControllerPhoton::getCurrentPlayerIds() {
    std::vector<int> ids;
    ExitGames::LoadBalancing::Client* client = mConnection ? mConnection->getLoadBalancingClient() : nullptr;
    if (!client || !client->getIsInGameRoom()) return ids;
    const auto& players = client->getCurrentlyJoinedRoom().getPlayers();
    for (unsigned i = 0; i < players.getSize(); ++i)
        if (players[i] && !players[i]->getIsInactive()) ids.push_back(players[i]->getNumber());
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

PhotonRoom* MultiplayControllerPhoton::getJoinedRoomOrNull() { return mPhoton ? mPhoton->getJoinedRoomOrNull() : nullptr; }

VortScreenBase* MultiplayControllerPhoton::createLoadingScreen() {
    const LoadingScreenMaker& maker = loadingScreenMaker();
    return maker ? maker(this, mModel) : nullptr;
}

// Replaces the maker for every controller; an empty function takes it away again, and
// createLoadingScreen then returns null.
void MultiplayControllerPhoton::setLoadingScreenMaker(LoadingScreenMaker maker) {
    loadingScreenMaker() = std::move(maker);
}

// Open decides whether others may join at all, visible whether the lobby lists the room. Outside a
// room both setters do nothing and both queries answer false.
void MultiplayControllerPhoton::setRoomOpenForJoining(bool open) {
    ExitGames::LoadBalancing::Client* client = mConnection ? mConnection->getLoadBalancingClient() : nullptr;
    if (client && client->getIsInGameRoom()) client->getCurrentlyJoinedRoom().setIsOpen(open);
}

bool MultiplayControllerPhoton::isRoomOpenForJoining() {
    ExitGames::LoadBalancing::Client* client = mConnection ? mConnection->getLoadBalancingClient() : nullptr;
    return client && client->getIsInGameRoom() && client->getCurrentlyJoinedRoom().getIsOpen();
}

void MultiplayControllerPhoton::setRoomVisible(bool visible) {
    ExitGames::LoadBalancing::Client* client = mConnection ? mConnection->getLoadBalancingClient() : nullptr;
    if (client && client->getIsInGameRoom()) client->getCurrentlyJoinedRoom().setIsVisible(visible);
}

bool MultiplayControllerPhoton::isRoomVisibleForJoining() {
    ExitGames::LoadBalancing::Client* client = mConnection ? mConnection->getLoadBalancingClient() : nullptr;
    return client && client->getIsInGameRoom() && client->getCurrentlyJoinedRoom().getIsVisible();
}

// Compared with the master at the time of handling, not of sending: after a change of master, a
// message of the former one that is handled late is dropped.
bool MultiplayControllerPhoton::fromMaster(const MpMessage& message) const {
    const int master = mConnection ? mConnection->getMastersID() : -1;
    if (message.mSenderActorNr == master) return true;
    engine::log("Message '%c' from %d dropped: only the room's master (%d) sends it", message.type(),
                message.mSenderActorNr, master);
    return false;
}

// --- the two sends of this class ------------------------------------------------------------------

void MultiplayControllerPhoton::sendItemCollectedToOthers(int column, int row, ModelCharacter*, int item) {
    // Layout: type, cell, item, the time from byte 4, our direction and position from byte 8.
    // Column and row travel one higher, so cell (4, 0) is sent as 5 and 1; a reader has to
    // subtract 1 again. Bytes that no call fills stay 0.
    uint8_t bytes[18] = {};
    bytes[0] = 'C';
    bytes[1] = static_cast<uint8_t>(column + 1);
    bytes[2] = static_cast<uint8_t>(row + 1);
    bytes[3] = static_cast<uint8_t>(item);
    putTimeToMsg(mModel ? mModel->getTimeElapsed() : 0.f, bytes, 4);
    putOwnDirectionAndPosition(bytes, 8);
    sendReliable(bytes, 18, VortPhoton::TARGET_OTHERS);
}

// As for the item, the cell travels one higher. The time here is the bomb's explode time, not the
// elapsed match time, and a bomb without an owner is sent with player id 0.
void MultiplayControllerPhoton::sendBombDataToOthers(int column, int row, ModelBomb* bomb, int receiver) {
    if (!bomb) return;
    uint8_t bytes[19] = {};
    bytes[0] = 'B';
    bytes[1] = static_cast<uint8_t>(column + 1);
    bytes[2] = static_cast<uint8_t>(row + 1);
    bytes[3] = static_cast<uint8_t>(bomb->mRange);
    bytes[4] = static_cast<uint8_t>(bomb->mOwner ? bomb->mOwner->mPlayerId : 0);
    bytes[5] = static_cast<uint8_t>(bomb->mBombType);
    putTimeToMsg(bomb->mExplodeTime, bytes, 6);
    putOwnDirectionAndPosition(bytes, 10);
    sendReliable(bytes, 19, receiver);
}

// --- the receive path -------------------------------------------------------------------------------

void MultiplayControllerPhoton::handleQueuedMessages() {
    // receiveData calls this method for a queue that is not empty, and this method calls
    // receiveData; the flag stops that circle.
    if (mHandlingQueue) return;
    mHandlingQueue = true;
    // The queue is taken whole first: a message handled here may not put the
    // queue back into the receive path.
    std::deque<std::unique_ptr<MpMessage>> queued;
    queued.swap(mQueue);
    // Each message passes through all of receiveData again. If one of them makes the match fail,
    // the rest are dropped there; if the clock is not synced, they can be queued again for a later
    // call.
    for (auto& message : queued) receiveData(*message);
    mHandlingQueue = false;
}

void MultiplayControllerPhoton::receiveData(const MpMessage& message) {
    if (isMultiplayFailed() || (mTimeSyncer && mTimeSyncer->isStopped())) return;
    // Messages wait only while the starting state is 0 and there is no synced time. In another
    // starting state they are handled even without a clock.
    if (mMatchStartingState == 0 && getSyncedServerTimeOrZeroIfNotSync() == 0) {
        // Room is made before the push, so the queue stays at 256: the 257th message pushes out
        // the first.
        if (mQueue.size() >= MAX_QUEUED_MESSAGES) {
            engine::log("MultiplayController: %d messages wait for the clock; the oldest is dropped",
                        static_cast<int>(mQueue.size()));
            mQueue.pop_front();
        }
        // The queue outlives this call, so it holds its own copy of the message.
        mQueue.push_back(MpMessage::ownedCopy(message));
        return;
    }
    // Waiting messages go before the new one, which keeps the order of arrival.
    if (!mQueue.empty()) handleQueuedMessages();
    // Must come before the type is read from byte 0 below.
    if (message.mSize <= 0 || !message.mData) return;

    const int sender = message.mSenderActorNr;
    // A player marked as disconnected is ignored unless the model still has that player alive.
    // Then the mark and the departed flag are taken back, and this same message is handled as
    // usual.
    if (mTimeSyncer && mTimeSyncer->isDisconnectedPlayer(sender)) {
        engine::log("ERROR, we got a message from an already disconnected player! playerNo: %d", sender);
        ModelCharacter* record = mModel && sender >= 1 ? mModel->getModelCharacterForPlayerIdOrNULL(sender) : nullptr;
        if (!record || !record->mAlive) return;
        engine::log("ZOMBIE SITUATION, we got a message from an already disconnected player but player is alive! "
                    "reconnect playerNo: %d",
                    sender);
        mTimeSyncer->removeDisconnectedPlayer(sender);
        // The sender's number is checked against the model's player count before the match record
        // is looked up; an actor with a higher number keeps that record as it is.
        if (sender <= mModel->getNumberOfPlayers())
            if (MpPlayer* p = mModel->getMpData()->findPlayer(sender)) p->mDeparted = false;
    }

    const char type = static_cast<char>(message.mData[0]);
    if (message.mSize < minimumLength(type)) {
        engine::log("Message '%c' from %d dropped: %d bytes, at least %d needed", type, sender, message.mSize,
                    minimumLength(type));
        return;
    }
    if (type != 'p') {
        // The time to the start is read up to GAMESTATE_START_TIMER; later states log -999. The
        // comparison relies on the order of the game states.
        const float toStart =
            mModel && mModel->getGameState() <= GAMESTATE_START_TIMER ? mModel->getTimeToMatchStartDelta() : -999.f;
        engine::log("%.2f RECEIVEDATA: %c, from %d, gamestate: %d, timestartS: %f MSG: %d %s", mTimer.timeElapsedSeconds(),
                    type, sender, mModel ? mModel->getGameState() : -1, toStart, message.mSize, hexOf(message).c_str());
    }
    // Cases that return are finished here; those that break, and unlisted types, go on to
    // receiveData_IngameImpl.
    switch (type) {
        case '1':
        case 'l':
        case 'r':
            engine::log("INVALID MSG FOR PHOTON, DEPRECATED: %c", type);
            ENGINE_ASSERT(false, "INVALID MSG FOR PHOTON, DEPRECATED");
            return;
        case 'q': {
            const int master = mConnection ? mConnection->getMastersID() : -1;
            if (sender != master) {
                engine::log("ERROR ERROR RECEIVED Q-DISCONNECT FROM NOT MASTER! FOR PLAYER: %d, senderID: %d, "
                            "masterID: %d",
                            message.mData[1], sender, master);
                return;
            }
            // Byte 1 names the player to remove, so the other devices that receive the message do
            // nothing.
            if (mModel && message.mData[1] == static_cast<uint8_t>(mModel->getPlayerNo()) && mScreen)
                mScreen->disconnectFromGame(DISCONNECT_REMOVED_BY_MASTER);
            return;
        }
        case 'y': {
            engine::log("RECEIVED Y-DISCONNECT FROM PLAYER: %d, FOR PLAYER: %d, QUIT HERE IF NEEDED.", sender,
                        message.mData[1]);
            // A set, so a sender who repeats the message counts once. In a room of four, the third
            // different sender reaches 4 - 1 and this device leaves; in a room of two, one sender
            // is enough.
            mYSenders.insert(sender);
            const int players = mConnection ? mConnection->getAmountOfPlayersInRoom() : 0;
            if (static_cast<int>(mYSenders.size()) >= players - 1) {
                engine::log("RECEIVED Q-DISCONNECT FROM MASTER FOR PLAYER: %d", message.mData[1]);
                if (mScreen) mScreen->disconnectFromGame(DISCONNECT_DROPPED);
            }
            return;
        }
        case 'O':
            if (fromMaster(message)) receiveMapAsObserver(message);
            return;
        case 'G':
            if (fromMaster(message)) receiveShowGameOver(message);
            return;
        case 'J':
            if (fromMaster(message)) receivePlayerJoinedInGame(message);
            return;
        // These need the master as sender too, but their handling is in the in-game part, hence
        // the break.
        case 'M':
        case 'm':
        case 'w':
        case 'a':
            if (!fromMaster(message)) return;
            break;
        case 'x': {
            // A device tells its own throws; the master also passes every
            // bomb in flight on to a player who joins late.
            const int thrower = BombHelper::throwerIdOfFlyingBombMessage(message.mData, message.mSize);
            const int master = mConnection ? mConnection->getMastersID() : -1;
            if (thrower >= 0 && thrower != sender && sender != master) {
                engine::log("Flying bomb of player %d from %d dropped: only the thrower or the room's master sends it",
                            thrower, sender);
                return;
            }
            break;
        }
        default: break;
    }
    receiveData_IngameImpl(message);
}

// --- per frame ---------------------------------------------------------------------------------------

void MultiplayControllerPhoton::updateMultiplayController(float dt) {
    // While the room is lost or the syncer stopped, nothing below runs: no queue, no time sync, no
    // manager, no position messages.
    if (!doPhotonConnectionStatusChecking(dt)) return;
    // Empties the queue in the first frame with a synced clock, without waiting for a new message
    // to trigger it.
    if (!mQueue.empty() && getSyncedServerTimeOrZeroIfNotSync() != 0) handleQueuedMessages();
    if (mTimeSyncer) mTimeSyncer->updateTimeSyncer(dt);
    if (mManager) mManager->update();
    if (mModel && mModel->getGameState() == GAMESTATE_RUNNING && !mObserver) sendPosMsgIfNeeded();
    // Read only inside a room, so the last known master stays after the room is lost.
    if (mConnection && mConnection->isInGameRoom()) mKnownMaster = mConnection->getMastersID();
}

// A slow connection and a lost one share the icon, but only a lost room or a stopped syncer
// returns false: with a round trip of 900 ms the icon shows and the match goes on.
bool MultiplayControllerPhoton::doPhotonConnectionStatusChecking(float dt) {
    if (!mConnectionChecks) return true;
    const bool inRoom = mConnection && mConnection->isInGameRoom();
    const bool stopped = mTimeSyncer && mTimeSyncer->isStopped();
    const int roundTrip = mTimeSyncer ? mTimeSyncer->getRoundTripTimeMS() : 0;
    if (roundTrip > BAD_ROUND_TRIP_MS || !inRoom || stopped) {
        showBadConnectionNotify();
        // Counted after showBadConnectionNotify, which sets it to 0 when the icon first appears.
        // Time shown for a slow connection counts as well, so a room lost after that ends the
        // round sooner.
        mIconSeconds += dt;
    } else {
        hideBadConnectionNotify();
    }
    if (inRoom && !stopped) return true;
    // With frames of 0.5 seconds, the sixth gives 3.0 and is not enough; the seventh gives 3.5 and
    // acts. With a lobby present, rematch is disabled instead of ending the round.
    if (mIconShown && mIconSeconds > LOST_ROOM_SECONDS) {
        if (GameOverDialogInterface* l = lobby()) l->disableRematch();
        else endRoundForFailure();
    }
    return false;
}

void MultiplayControllerPhoton::endRoundForFailure() {
    // Once per round: the lost room ends the round, it does not end it anew
    // every frame.
    if (mFailureRoundEnded || !mModel) return;
    const int state = mModel->getGameState();
    if (state == GAMESTATE_ENDING || state == GAMESTATE_FINISHED) return;
    // Set before the board is told, so a call that comes back here during the ending returns at
    // once.
    mFailureRoundEnded = true;
    if (GameLayer* board = mModel->getGameLayer()) board->gameFinishedAndTheWinnerWasPlayer(0, true, false, false);
}

void MultiplayControllerPhoton::showBadConnectionNotify() {
    if (mIconShown) return;
    // Set before the screen is tested: the seconds have to count toward the lost-room limit even
    // when there is nothing to draw on.
    mIconShown = true;
    mIconSeconds = 0.f;
    if (!mScreen) return;
    engine::Sprite* bg = VUU::addSprite(mScreen, "ui/halloween_button_bg.png", engine::Vec2(0.5f, 0.5f),
                                        engine::Vec2(0.5f, 0.5f), engine::Size(0.28f, 0.28f), 100000);
    if (!bg) return;
    bg->setOpacity(160);
    // The icon is a child of the background, so removing the background removes both. It pulses in
    // a cycle of one second, fading to 100 and back to 220.
    if (engine::Sprite* icon = VUU::addSprite(bg, "common/icon_lostconnection.png", engine::Vec2(0.5f, 0.5f),
                                              engine::Vec2(0.5f, 0.5f), engine::Size(0.8f, 0.8f), 1))
        icon->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::FadeTo::create(0.5f, 100), engine::FadeTo::create(0.5f, 220))));
    mBadConnectionIcon = bg;
}

// The seconds go back to 0, so one good frame after 2.9 bad seconds starts the count anew. When no
// icon is shown it returns at once, which lets the check call it every good frame.
void MultiplayControllerPhoton::hideBadConnectionNotify() {
    if (!mIconShown) return;
    mIconShown = false;
    mIconSeconds = 0.f;
    if (mBadConnectionIcon) mBadConnectionIcon->removeFromParent();
    mBadConnectionIcon = nullptr;
}

// --- peers -------------------------------------------------------------------------------------------------

void MultiplayControllerPhoton::onPeerConnectedFromJAVA(int actor) {
    if (mConnection && actor == mConnection->getOurPlayerNo()) return;
    // Left to the master, so that a newcomer gets one hello and not one from each device.
    if (isThisDeviceMaster() && mPhoton) mPhoton->sendDummyHelloMsgA(actor);
    if (mModel) {
        const int count = getAmountOfPlayers();
        engine::log("MultiplayControllerPhoton::onPeerConnectedFromJAVA, setting new amount: %d", count);
        // The new count is in the model before our name and costume go to the newcomer and before
        // the lobby is told.
        mModel->setNumberOfPlayers(count);
        mModel->sendOwnNameAndCostumeDataToOthers(actor);
        if (GameOverDialogInterface* l = lobby()) l->peerConnectedCallback(actor);
    }
    if (mManager) mManager->onPeerConnectedFromJAVA(actor);
}

void MultiplayControllerPhoton::onPeerDisconnectedFromJAVA(int actor) {
    if (GameOverDialogInterface* l = lobby()) l->peerDisconnectedCallback(actor);
    onPeerDisconnectedImpl(actor);
    if (mManager) mManager->onPeerDisconnectedFromJAVA(actor);
    // Updated last: during the calls above, mKnownMaster can still hold the master from before the
    // player left.
    if (mConnection && mConnection->isInGameRoom()) mKnownMaster = mConnection->getMastersID();
}
