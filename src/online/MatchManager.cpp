/*
 * Drives the rounds of an online room as a state machine that is advanced by update and by peer
 * events. The first update installs an InitialState, the next one lets it choose between master
 * and client, and the chosen state works from the update after that. A client turns into a master
 * when the connection says this device has taken over the role. The master moves through its
 * substates by watching the model's game state, and has the controller generate and send each map.
 * A new state must be initialised before it is handed to setNewState, because its operations use
 * the pointers that init fills in.
 */
#include "online/MatchManager.h"

#include "engine/Log.h"
#include "match/GameDefinitions.h"
#include "match/GameLayer.h"
#include "match/GameModel.h"
#include "match/GameOverDialogInterface.h"
#include "match/ModelCharacter.h"
#include "match/MpPlayer.h"
#include "online/MultiplayControllerPhoton.h"
#include "online/VortPhoton.h"

namespace {
// Lives outside the states, so the count carries on when a new MasterState replaces an old one.
int gRoomCheckCounter = 0;
}

// --- the manager -------------------------------------------------------------------------

MatchManager::~MatchManager() = default;

// Peer events that arrive before the first update find no state and are dropped.
void MatchManager::onPeerConnectedFromJAVA(int actor) {
    if (mCurrent) mCurrent->onPeerConnectedFromJAVA(actor);
}

void MatchManager::onPeerDisconnectedFromJAVA(int actor) {
    if (mCurrent) mCurrent->onPeerDisconnectedFromJAVA(actor);
}

int MatchManager::receiveData(const MpMessage& message) { return mCurrent ? mCurrent->receiveData(message) : 0; }

void MatchManager::mapReceived() {
    if (mCurrent) mCurrent->mapReceived();
}

void MatchManager::update() {
    // The new InitialState does nothing yet in this update; its choice is made in the next one.
    if (!mCurrent) {
        auto* initial = new InitialState();
        initial->init(this);
        setNewState(initial);
    } else {
        mCurrent->update();
    }
    // Runs after the state's own update has returned, so a state that replaced itself is no longer
    // executing when it is deleted.
    mPrevious.reset();
}

// Takes ownership of the new state. The caller is often a method of the current state, so that one
// is moved aside rather than destroyed. A second replacement before the next cleanup deletes the
// older of the two at once.
void MatchManager::setNewState(MatchState* state) {
    // A state may replace itself: it lives until the end of the next update.
    if (mPrevious) mPrevious.reset();
    mPrevious = std::move(mCurrent);
    mCurrent.reset(state);
    engine::log("MatchManager: state %s", state ? state->getName() : "none");
}

// --- the states ------------------------------------------------------------------------------

void MatchState::init(MatchManager* manager) {
    // Each pointer depends on the one before it, so a null manager or controller ends in a null
    // mConnection, which preupdate then catches.
    mManager = manager;
    mController = manager ? manager->getMC() : nullptr;
    mConnection = mController ? mController->getMPSender() : nullptr;
}

bool MatchState::preupdate() {
    if (mConnection) return true;
    auto* error = new ErrorState();
    error->init(mManager);
    mManager->setNewState(error);
    // False keeps update from calling updateImpl_OverrideThis, whose implementations use
    // mConnection without a check.
    return false;
}

void MatchState::update() {
    if (preupdate()) updateImpl_OverrideThis();
}

void InitialState::updateImpl_OverrideThis() {
    MatchState* next;
    if (mConnection->isThisDeviceMaster()) next = new MasterState(MasterState::WAITING_FOR_PLAYERS);
    else next = new ClientState();
    next->init(mManager);
    mManager->setNewState(next);
}

void ClientState::updateImpl_OverrideThis() {
    ++mUpdates;
    // Polling covers a change of master that came without a peer event; those events make the same
    // check at once.
    if (mUpdates % MASTER_CHECK_EVERY == 0 && mConnection->isThisDeviceMaster()) {
        engine::log("ERROR IN CLIENT, WRONG MASTER VALUE!");
        engine::log("ClientState updateImpl_OverrideThis, CHANGING THIS TO MASTER! pID: %d",
                    mConnection->getOurPlayerNo());
        changeToMasterState();
        // This object has been replaced and only lives on as the manager's previous state, so
        // nothing more is done here.
        return;
    }
    if (mUpdates % LOG_EVERY == 0)
        engine::log("CLIENT photon masterid: %d, amount of activeplayers: %d, roomplayers: %d",
                    mConnection->getMastersID(), static_cast<int>(mController->getCurrentPlayerIds().size()),
                    mConnection->getAmountOfPlayersInRoom());
}

void ClientState::onPeerConnectedFromJAVA(int) {
    // Peer events do not pass through preupdate, so the connection has to be checked here.
    if (!mConnection || !mConnection->isThisDeviceMaster()) return;
    engine::log("ClientState onPeerConnectedFromJAVA, CHANGING THIS TO MASTER! pID: %d", mConnection->getOurPlayerNo());
    changeToMasterState();
}

void ClientState::onPeerDisconnectedFromJAVA(int) {
    if (!mConnection || !mConnection->isThisDeviceMaster()) return;
    engine::log("ClientState onPeerDisconnectedFromJAVA, CHANGING THIS TO MASTER! pID: %d",
                mConnection->getOurPlayerNo());
    changeToMasterState();
}

// The order matters: init supplies the controller that masterStateChangedToOurDevice reads, and
// that call replaces JUST_CREATED with the substate that fits the running match. An update in
// JUST_CREATED would start nothing.
void ClientState::changeToMasterState() {
    auto* master = new MasterState(MasterState::JUST_CREATED);
    master->init(mManager);
    mManager->setNewState(master);
    master->masterStateChangedToOurDevice();
}

// --- the master ------------------------------------------------------------------------------------

void MasterState::resetRoomCheckCounterForTests() { gRoomCheckCounter = 0; }

void MasterState::init(MatchManager* manager) {
    MatchState::init(manager);
    GameModel* model = mController ? mController->getGameModel() : nullptr;
    // Overrides the substate given to the constructor. canStartRealMatch accepts a tournament at
    // once, so waiting for players here would start the first round while its lobby is still open.
    if (model && model->getGameType() == GAMETYPE_TOURNAMENT && model->getRoundNumber() <= 1)
        mSubstate = WAIT_FOR_GO_DIALOG_TO_CLOSE;
}

// One round runs from HAS_RECEIVED_MAP_FOR_NEXT_MAP to MATCH_INITIATED to
// MATCH_ENDED_WAIT_TO_GENERATE_NEW_MAP, and back to the first when the next map goes out. Each
// update takes at most one of these steps.
void MasterState::updateImpl_OverrideThis() {
    doRoomOpenCheck();
    GameModel* model = mController->getGameModel();
    const int state = model ? model->getGameState() : GAMESTATE_NOT_STARTED;
    switch (mSubstate) {
        case WAITING_FOR_PLAYERS: startWarmupOrRealMatchWhenPossible(); break;
        case MATCH_INITIATED:
            if (state == GAMESTATE_FINISHED) mSubstate = MATCH_ENDED_WAIT_TO_GENERATE_NEW_MAP;
            break;
        case MATCH_ENDED_WAIT_TO_GENERATE_NEW_MAP:
            // Generating a map sets the starting state to 1, so no further map is made until it is
            // back at 0.
            if (mController->getMatchStartingState() == 0) startWarmupOrRealMatchWhenPossible();
            break;
        case HAS_RECEIVED_MAP_FOR_NEXT_MAP:
            // The finished state seen here may still be that of the previous round. Moving on too
            // early would make MATCH_INITIATED take it for the end of the new round.
            if (state != GAMESTATE_FINISHED) mSubstate = MATCH_INITIATED;
            break;
        case WAIT_FOR_GO_DIALOG_TO_CLOSE:
            if (!model || !model->getGameOverDialogNew()) {
                mSubstate = WAITING_FOR_PLAYERS;
                startWarmupOrRealMatchWhenPossible();
            }
            break;
        default: break;
    }
}

// A real round has priority; a warm-up is only tried when the real one cannot start.
void MasterState::startWarmupOrRealMatchWhenPossible() {
    if (!startRealMatchIfPossible()) startWarmupWhenPossible();
}

bool MasterState::startRealMatchIfPossible() {
    if (!canStartRealMatch()) return false;
    mController->generateMapAndSendItAndStartTimePHOTON(false);
    mSubstate = HAS_RECEIVED_MAP_FOR_NEXT_MAP;
    return true;
}

// Decides by round number and head count. With room for 4 players, round 0 gives false, round 1
// needs exactly 4 in the room, and from round 2 on 2 are enough. A room for a single player passes
// with 1. Tournaments start whatever the count.
bool MasterState::canStartRealMatch() {
    GameModel* model = mController->getGameModel();
    if (!model) return false;
    if (model->getGameType() == GAMETYPE_TOURNAMENT) return true;
    const int r = model->getRoundNumber();
    const int p = mConnection->getAmountOfPlayersInRoom();
    const int m = mController->getMaxPlayers();
    if (r == 1) return p == m;
    if (r <= 0) return false;
    return p >= m || p > 1;
}

bool MasterState::startWarmupWhenPossible() {
    GameModel* model = mController->getGameModel();
    if (!model || model->getGameType() == GAMETYPE_TOURNAMENT) return false;
    if (mController->getMatchStartingState() != 0) return false;
    // Zero means the clock is not synced yet, and the start time sent with the map would mean
    // nothing to the other devices.
    if (mController->getSyncedServerTimeOrZeroIfNotSync() == 0) return false;
    if (mConnection->getAmountOfPlayersInRoom() <= 0) return false;
    mController->generateMapAndSendItAndStartTimePHOTON(true);
    mSubstate = HAS_RECEIVED_MAP_FOR_NEXT_MAP;
    return true;
}

// Picks the substate for a match that another master has led so far. A finished round is checked
// for a received next map before the lobby is looked at; the other way round, this device would
// generate a second map for a round that already has one.
void MasterState::masterStateChangedToOurDevice() {
    GameModel* model = mController->getGameModel();
    const int state = model ? model->getGameState() : GAMESTATE_NOT_STARTED;
    const char* name;
    if (state == GAMESTATE_START_TIMER || state == GAMESTATE_RUNNING || state == GAMESTATE_ENDING) {
        mSubstate = MATCH_INITIATED;
        name = "MatchInitiated!";
    } else if (state != GAMESTATE_FINISHED) {
        mSubstate = WAITING_FOR_PLAYERS;
        name = "WaitingForPlayers!";
    } else if (mController->hasReceivedMapForNextMap()) {
        mSubstate = HAS_RECEIVED_MAP_FOR_NEXT_MAP;
        name = "hasReceivedMapForNextMap!";
    } else if (model && model->getGameOverDialogNew()) {
        mSubstate = WAIT_FOR_GO_DIALOG_TO_CLOSE;
        name = "wait for GO dialog to close!";
    } else {
        mSubstate = MATCH_ENDED_WAIT_TO_GENERATE_NEW_MAP;
        name = "MatchEnded_WaitToGenerateNewMap!";
    }
    engine::log("MasterState masterStateChangedToOurDevice, %s", name);
}

// Ends the warm-up with winner 0, which stands for nobody, and sets the next start 8 seconds
// ahead. The same time goes to the other devices and into this model, so they all count down to
// one moment.
void MasterState::endWarmup() {
    engine::log("STARTING REAL MATCH INSIDE WARMUP! YAY!");
    const int next = MultiplayController::laterTimeMS(mController->getSyncedServerTimeOrZeroIfNotSync(), 8000);
    mController->sendGameEndedToOthers(0, next);
    GameModel* model = mController->getGameModel();
    if (GameLayer* board = model ? model->getGameLayer() : nullptr)
        board->gameFinishedAndTheWinnerWasPlayer(0, true, false, false);
    if (model) model->setNextMatchStartTime(next);
}

// Chooses what a newcomer gets: the game over screen after a round, a place in the match during a
// warm-up or the start timer, or an observer's view of a running real round.
void MasterState::onPeerConnectedFromJAVA(int actor) {
    GameModel* model = mController->getGameModel();
    const int state = model ? model->getGameState() : -1;
    engine::log("MasterState::onPeerConnectedFromJAVA, playerNo: %d, currentGameState: %d", actor, state);
    if (!model || actor == mConnection->getOurPlayerNo()) return;
    if (state == GAMESTATE_ENDING || state == GAMESTATE_FINISHED) {
        const float estimate = model->getNextMatchStartTimeDeltaSeconds();
        // With 3 seconds or less to go the lobby is skipped, and the newcomer gets the next map
        // with everyone else. At 5 seconds it is still sent.
        if (state == GAMESTATE_ENDING || estimate > 3.f) {
            GameLayer* board = model->getGameLayer();
            const int winner = board ? board->getWinnerPlayerNroZroIfNoneNegativeIfDoesntExist() : -999;
            engine::log("MASTERSTATE::onPeerConnectedFromJAVA TIME OK sendShowGameOverScreenToObserver, estimate: %f, "
                        "winnerPlayerID: %d",
                        estimate, winner);
            mController->sendShowGameOverScreenToObserver(actor, winner);
        } else {
            engine::log("MASTERSTATE::onPeerConnectedFromJAVA Skipping sendShowGameOverScreenToObserver, estimate: %f",
                        estimate);
        }
        return;
    }
    if (model->isPrematchWarmupRound() && model->isGameState_StartTimerStartedOrRunning()) {
        if (canStartRealMatch()) {
            // Must come before the send below, which reads the next start time that endWarmup
            // stores in the model.
            endWarmup();
            mController->sendShowGameOverScreenToObserver(actor, -999);
        } else {
            joinPlayerToIngame(actor);
        }
        return;
    }
    if (state == GAMESTATE_START_TIMER) {
        joinPlayerToIngame(actor);
        return;
    }
    if (state == GAMESTATE_RUNNING) {
        // Marks the newcomer as waiting: the round goes on without them and they only watch it.
        // joinPlayerToIngame clears the same mark for a player who does take part.
        if (MpPlayer* p = model->getMpDataPlayerId(actor)) p->mWaiting = true;
        mController->sendMapAndStartTimeToObserver(actor);
    }
}

void MasterState::joinPlayerToIngame(int actor) {
    GameModel* model = mController->getGameModel();
    if (!model) return;
    // The slot is allocated first because the join message carries it and the map sent afterwards
    // is built from the updated model.
    const int slot = model->allocatePlayerIDandStartPosToLatePlayer(actor);
    const int team = model->getTeamForPlayerId(actor);
    mController->sendPlayerJoinedMessageToAll(actor, slot, team);
    mController->sendMapAndStartTimePHOTON(actor, true);
    ModelCharacter* record = model->getModelCharacterForPlayerIdOrNULL(actor);
    GameLayer* board = model->getGameLayer();
    if (record && board) {
        if (MpPlayer* p = model->getMpDataPlayerId(actor)) p->mWaiting = false;
        board->createGameCharForNewModelChar(record);
        engine::log("MasterState::joinPlayerToIngame, inited player %d OK!", actor);
    } else {
        ENGINE_ASSERT(false, "Cant createGameCharForNewModelChar, no modelchar exists yet!");
    }
}

// Tournaments take newcomers only before round 1, while the lobby has more than 5 seconds left.
// Other rooms close only while a real round runs with more than 20 seconds to go: at 60 seconds
// left the room is closed, at 15 it is open again. Rooms of friends are left as they are.
void MasterState::doRoomOpenCheck() {
    GameModel* model = mController->getGameModel();
    if (!model || model->getGameType() == GAMETYPE_FRIENDS_ROOM) return;
    if (++gRoomCheckCounter % ROOM_CHECK_EVERY != 0) return;
    bool open;
    if (model->getGameType() == GAMETYPE_TOURNAMENT) {
        GameOverDialogInterface* lobby = model->getGameOverDialogNew();
        open = model->getRoundNumber() == 0 && lobby && lobby->getTimeLeftBeforeMatchStartSeconds() > 5.f;
    } else {
        GameLayer* board = model->getGameLayer();
        open = !(model->getGameState() == GAMESTATE_RUNNING && board && board->getTimeLeft() > 20.f);
        if (model->isPrematchWarmupRound()) open = true;
    }
    // The room is changed only when its state differs, not on every check.
    if (mController->isRoomOpenForJoining() != open) mController->setRoomOpenForJoining(open);
}
