// The match controller's second-level dispatch and the readers of the
// in-match messages, with the position correction of remote characters.
//
// What a peer sends is checked before it reaches the model: the length its
// reader needs, the sender (a message about a player is taken only from that
// player's device), player numbers, cells (the model refuses cells outside
// the map) and ranges (a bomb's range at most the map's size).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Log.h"
#include "engine/Utf8.h"
#include "framework/RandomEngine.h"
#include "match/BombHelper.h"
#include "match/ChatModel.h"
#include "match/GameChar.h"
#include "match/GameLayer.h"
#include "match/GameModel.h"
#include "match/GameOverDialogInterface.h"
#include "match/GameUIInterface.h"
#include "match/MapHelper.h"
#include "match/ModelCharacter.h"
#include "match/MultiPlayerData.h"
#include "match/ReverseBattleHelpers.h"
#include "online/MpMessage.h"
#include "online/MultiplayControllerTmp.h"
#include "online/TimeSyncer.h"
#include "online/VoteDialogStatic.h"
#include "wardrobe/Achievements.h"
#include "wardrobe/Catalogue.h"

using engine::Vec2;

namespace {

// The bytes from `from` up to the first zero, at most `limit`, within the message.
std::string textAt(const MpMessage& message, int from, int limit) {
    // Running into the end of the message ends the text just as a zero does, so a short message
    // gives a shorter or empty text instead of a read past its bytes. With from 1 and limit 9,
    // bytes 1 to 9 are read and byte 10 is left to the next field.
    std::string text;
    for (int i = from; i < message.mSize && i < from + limit; ++i) {
        if (message.mData[i] == 0) break;
        text.push_back(static_cast<char>(message.mData[i]));
    }
    return text;
}

// A killer or player byte: 254 and 255 stand for the negative values the
// writers put there (-2, -1).
int playerByte(uint8_t value) { return value >= 254 ? static_cast<int>(value) - 256 : value; }

// Gate for a direction byte from the network before it reaches a character. The range test relies
// on the constants from JOYSTICK_UP_RIGHT to JOYSTICK_NONE staying in one unbroken run, so a new
// constant placed between them would be accepted as a direction too.
bool isJoystickDirection(int d) {
    return d == JOYSTICK_UP || d == JOYSTICK_RIGHT || d == JOYSTICK_DOWN || d == JOYSTICK_LEFT ||
           (d >= JOYSTICK_UP_RIGHT && d <= JOYSTICK_NONE);
}

}  // namespace

// --- the dispatch ---------------------------------------------------------------------------

void MultiplayControllerTmp::receiveData_IngameImpl(const MpMessage& message) {
    // The type is the first byte, so a message without bytes has to leave before it is read.
    if (!message.mData || message.mSize <= 0) return;
    const char type = static_cast<char>(message.mData[0]);
    // Without a model the state counts as not started. The in-match types then end at the state
    // check further down, and the readers reached before it test the model themselves where they
    // need it.
    const int state = mModel ? mModel->getGameState() : GAMESTATE_NOT_STARTED;
    switch (type) {
        case 'a':
            if (!mTimeSyncer || !mTimeSyncer->isSynced())
                ENGINE_ASSERT(false, "mTimeSyncer NOT SYNCED, BUT RECEIVED START MATCH ALREADY!");
            receiveStartMatchMessageImpl(message);
            return;
        // The false marks a map that comes straight from the network; resetToNewMatch passes true
        // when it replays a saved one.
        case 'M':
        case 'm':
            // handleMapReceiving_AndSendAnswerMsg: no answer is sent.
            receiveMapAndInitializeIt(message, false);
            return;
        // The types from here to 'w' return before any state check, so names, ranks, chat, lobby
        // actions, votes and round ends are handled before, during and after a round.
        case 'n': receivePlayerDataMessage(message); return;
        case 'g': receiveGameOverAction(message); return;
        case 'e': receiveRankChangesFromPlayer(message); return;
        case 'v': receiveChatMessage(message); return;
        case 's': receiveVoteMessage(message); return;
        case 'w': receiveGameEndedMessage(message); return;
        default: break;
    }
    if (state == GAMESTATE_FINISHED) return;
    if (type == 'j') {
        receiveTauntText(message);
        return;
    }
    // A death is handed over even before the round runs, because its reader does its own state
    // check and logs what it refuses. It must stay above the next check for that log to appear.
    if (type == 'd') {
        receiveDeathMessage(message, message.mSenderActorNr);
        return;
    }
    // A round that is ending still passes here; the position, bomb and item readers then refuse
    // that state themselves, while a stun is still shown.
    if (state == GAMESTATE_NOT_STARTED || state == GAMESTATE_START_TIMER) return;
    switch (type) {
        case 'p':
        case 'P': receivePositionMsg(message); break;
        case 'B':
        case 'b':
            // This only logs. The bomb goes on to its reader, which decides by the state whether
            // to take it.
            if (state != GAMESTATE_RUNNING) {
                engine::log("FOK");
                engine::log("ok, map: %d, %d", mModel ? mModel->getMapWidth() : 0, mModel ? mModel->getMapHeight() : 0);
            }
            receiveBombMessage(message);
            break;
        case 'C':
        case 'c': receiveItemCollectedMessage(message); break;
        case 'i': receiveInfectedByPlayer(message); break;
        case 'o': receiveStunnedState(message); break;
        case 'k': receiveReverseItemModifications(message); break;
        case 'x': receiveFlyingBombChanges(message); break;
        default: break;  // 'A' and anything unknown
    }
}

// --- position, bombs, items ------------------------------------------------------------------------

void MultiplayControllerTmp::receivePositionMsg(const MpMessage& message) {
    // Byte 1 is the direction, bytes 2 to 9 the position, 10 to 13 the time of sending. Only 'P'
    // carries a taunt, in byte 14, which is why it needs 15 bytes and 'p' only 14.
    const bool withTaunt = message.mData[0] == 'P';
    if (!hasLength(message, withTaunt ? 15 : 14) || !mModel) return;
    const int state = mModel->getGameState();
    if (state != GAMESTATE_START_TIMER && state != GAMESTATE_RUNNING) return;
    const int sender = message.mSenderActorNr;
    ModelCharacter* record = mModel->getModelCharacterForPlayerIdOrNULL(sender);
    if (!record) {
        engine::log("INVALID POSITION PLAYERNO RECEIVED IN MP CONTROLLER, modelChar is NULL! received playerno: %d, our "
                    "playerno: %d",
                    sender, mModel->getPlayerNo());
        return;
    }
    // Our own position is decided on this device, so a message under our own number must not move
    // our character.
    if (sender == mModel->getPlayerNo()) {
        engine::log("INVALID PLAYERNO RECEIVED IN MP CONTROLLER");
        return;
    }
    const int direction = message.mData[1];
    const Vec2 position = getTilePosFromMsg(message.mData, 2);
    const int sentAt = getIntFromMsg(message.mData, 10);
    const int taunt = withTaunt ? message.mData[14] : 0;
    handlePositionToAnimationFromMsg(record, position, direction, taunt);
    // Both stamps are in the shared server time, and the received one is 0 while our clock is not
    // synced. They are updated even if the position itself was refused as outside the map, since
    // the message still shows that the peer is sending.
    record->mLastPositionSentMs = sentAt;
    record->mLastPositionReceivedMs = getSyncedServerTimeOrZeroIfNotSync();
    if (GameUIInterface* h = hud()) h->newPackageReceivedFromPlayerNo(sender);
}

// Places the sender's bomb and uses the same message to correct the sender's position. Bytes 1 and
// 2 are the cell, 3 the range, 5 the bomb type, 6 to 9 the explosion time, 10 the direction and 11
// to 18 the position, which makes 19 bytes the least that can be read.
void MultiplayControllerTmp::receiveBombMessage(const MpMessage& message) {
    if (!hasLength(message, 19) || !mModel) return;
    const int state = mModel->getGameState();
    const int sender = message.mSenderActorNr;
    if (state != GAMESTATE_START_TIMER && state != GAMESTATE_RUNNING) {
        engine::log("receiveBombMessage from %d, but Invalid game state: %d", sender, state);
        return;
    }
    ModelCharacter* record = mModel->getModelCharacterForPlayerIdOrNULL(sender);
    // Cells travel one higher than they are, so byte 1 means column 0. A zero byte gives -1, which
    // is outside the map.
    const int column = message.mData[1] - 1;
    const int row = message.mData[2] - 1;
    // No bomb reaches further than the map is wide or high.
    const int longest = std::max(mModel->getMapWidth(), mModel->getMapHeight());
    // On a map of 13 by 11 cells a range byte of 200 becomes 13, while a 4 stays 4. The inner
    // maximum keeps the limit at 1 or more if the map has no size yet.
    const int range = std::min<int>(message.mData[3], std::max(longest, 1));
    // A type above 40 does not cost the sender the bomb; it is placed as type 0.
    const int bombType = message.mData[5] <= 40 ? message.mData[5] : 0;
    const float explodeTime = getTimeFromMsg(message.mData, 6);
    // Four arbitrary bytes can decode to NaN or infinity, and a bomb's timing cannot be compared
    // against those. The whole message is dropped, its position included.
    if (!std::isfinite(explodeTime)) return;
    // The bomb is handed to the model even if the sender has no record here; only the position
    // correction below needs one.
    mModel->addBombToTile(record, column, row, bombType, range, explodeTime, false);
    if (!record) {
        engine::log("MultiplayController::receiveBombMessage WARNING, cannot handle pos, no modelchar for player! "
                    "senderID: %d",
                    sender);
        return;
    }
    handlePositionToAnimationFromMsg(record, getTilePosFromMsg(message.mData, 11), message.mData[10], 0);
}

void MultiplayControllerTmp::receiveItemCollectedMessage(const MpMessage& message) {
    if (!hasLength(message, 17) || !mModel) return;
    if (mModel->getGameState() != GAMESTATE_RUNNING) {
        engine::log("Skip MultiplayController::receiveItemCollectedMessage, it came too early!? %d, %d",
                    mModel->getTimeOfMatchStart_SyncedTimeMS(), getSyncedServerTimeMS());
        return;
    }
    // Bytes 1 and 2 are the cell, 3 the item, 4 to 7 the time, 8 the direction and 9 to 16 the
    // position, hence the 17 bytes asked for above.
    const int sender = message.mSenderActorNr;
    const int item = message.mData[3];
    const float time = getTimeFromMsg(message.mData, 4);
    // This comes before the record is checked, so the item is taken off our map even when nobody
    // can be shown collecting it.
    mModel->removeItemCollectedFromTileIfExists(message.mData[1] - 1, message.mData[2] - 1, sender, item);
    ModelCharacter* record = mModel->getModelCharacterForPlayerIdOrNULL(sender);
    if (!record) return;
    // An item number past ITEM_LAST shows no effect, but the position that came with it is still
    // used.
    if (item != ITEM_EMPTY && item <= ITEM_LAST && record->mCharacter) {
        // ITEM_UNASSIGNED is shown with the effect of ITEM_IMMORTAL and gets its end set by hand:
        // collected at time 30, it ends at 36.
        if (item == ITEM_UNASSIGNED) {
            record->mCharacter->showItemCollectedEffect(ITEM_IMMORTAL, false, time);
            record->mCharacter->setTimeWhenCurrentPowerUpEndsHAX(time + 6.f);
        } else {
            record->mCharacter->showItemCollectedEffect(item, true, time);
        }
    }
    handlePositionToAnimationFromMsg(record, getTilePosFromMsg(message.mData, 9), message.mData[8], 0);
}

// --- deaths, stuns, infections, taunts ----------------------------------------------------------------

void MultiplayControllerTmp::receiveDeathMessage(const MpMessage& message, int sender) {
    // Byte 1 is the player, 2 the killer, 3 to 6 the explosion time, 7 to 10 the time of death and
    // 11 to 18 the place. The record is chosen by the sender, not by byte 1, which only feeds the
    // assertion below.
    if (!hasLength(message, 19)) return;
    if (message.mData[1] != static_cast<uint8_t>(sender))
        ENGINE_ASSERT(false, "ERROR, playerNo doesnt match senderID!");
    if (!mModel) {
        sendAnalyticsEvent("error", "multiplaycontroller", "receiveDeathMessage_GameModel_NULL");
        return;
    }
    const int killer = playerByte(message.mData[2]);
    const float explosionTime = getTimeFromMsg(message.mData, 3);
    const float deathTime = getTimeFromMsg(message.mData, 7);
    // A death that arrives while the round is already ending still counts, unlike a position or a
    // bomb.
    const int state = mModel->getGameState();
    if (state != GAMESTATE_RUNNING && state != GAMESTATE_ENDING) {
        engine::log("receiveDeathMessage from %d, but Invalid game state: %d, deathtime: %f, explosionTime: %f", sender,
                    state, deathTime, explosionTime);
        return;
    }
    ModelCharacter* record = mModel->getModelCharacterForPlayerIdOrNULL(sender);
    if (!record) {
        sendAnalyticsEvent("error", "multiplaycontroller", "receiveDeathMessage_ModelCharacter_NULL_" + std::to_string(sender));
        return;
    }
    // A death of someone already dead concerns the ghost. It only sets the ghost's flag and
    // returns, so a repeated message can never credit a second kill.
    if (!record->mAlive) {
        if (record->mCharacter) record->mCharacter->setGhostKilledFlag(deathTime);
        return;
    }
    const Vec2 at = getTilePosFromMsg(message.mData, 11);
    // Clearing mAlive is what sends a later death message into the branch above. The character is
    // put where its own device saw it die, and waypoints left from earlier position messages are
    // thrown away because they no longer apply.
    record->mAlive = false;
    record->mKiller = killer;
    if (std::isfinite(at.x) && std::isfinite(at.y)) record->setPosition(at.x, at.y);
    record->mReceivedPositions.clear();
    // Each device credits only its own kills, and a player who killed himself credits nobody. The
    // ranked event is left out in battle types with respawn. The achievements below count even if
    // our own character is no longer on the board.
    if (killer == mModel->getPlayerNo() && killer != sender) {
        if (GameChar* ours = ourBoardCharacter()) {
            ours->killEvent(sender, explosionTime);
            if (!mModel->doPlayersRespawnInThisBattleType()) ours->rankedEvent(RANKED_KILL, sender);
        }
        // One kill advances all the steps from ONLINE_KILLS_1 to ONLINE_KILLS_4 at once, so these
        // constants must stay consecutive.
        for (int a = Achievements::ONLINE_KILLS_1; a <= Achievements::ONLINE_KILLS_4; ++a)
            Achievements::incrementAchievement(a, 1);
    }
}

// The writer sends each stun twice, so the same message can arrive again. That does not lengthen
// it, because the message holds the time at which the stun ends and not a duration.
void MultiplayControllerTmp::receiveStunnedState(const MpMessage& message) {
    if (!hasLength(message, 6) || !mModel || !mModel->getGameLayer()) return;
    const int sender = message.mSenderActorNr;
    if (playerByte(message.mData[1]) != sender) {
        engine::log("Stun message from %d about player %d dropped", sender, message.mData[1]);
        return;
    }
    ModelCharacter* record = mModel->getModelCharacterForPlayerIdOrNULL(sender);
    const float end = getTimeFromMsg(message.mData, 2);
    if (record && record->mAlive && record->mCharacter && std::isfinite(end)) record->mCharacter->showStunEffect(true, end);
}

void MultiplayControllerTmp::receiveInfectedByPlayer(const MpMessage& message) {
    if (!hasLength(message, 3) || !mModel || mModel->getGameState() != GAMESTATE_RUNNING) return;
    GameLayer* board = mModel->getGameLayer();
    GameChar* ours = ourBoardCharacter();
    if (!board || !ours) return;
    const int infected = message.mData[1];
    const int infector = message.mData[2];
    // The device of the player who caught the curse tells of it.
    if (infected != static_cast<uint8_t>(message.mSenderActorNr)) {
        engine::log("Infection message from %d about player %d dropped", message.mSenderActorNr, infected);
        return;
    }
    // If player 3 caught the curse from player 1, the message is 'i', 3, 1, and of all its
    // receivers only the device of player 1 gets past this line. The cast matches the single byte
    // the writer put in.
    if (infector != static_cast<uint8_t>(mModel->getPlayerNo())) return;
    board->increaseInfectsByThisPlayer();
    ours->rankedEvent(RANKED_INFECTION, message.mSenderActorNr);
    for (int a = Achievements::PLAYERS_INFECTED_1; a <= Achievements::PLAYERS_INFECTED_3; ++a)
        Achievements::incrementAchievement(a, 1);
}

void MultiplayControllerTmp::receiveTauntText(const MpMessage& message) {
    if (!hasLength(message, 3) || !mModel) return;
    // Byte 1 names a player but is not used; the taunt is shown for the sender. The number picks a
    // greeting, so it must lie below their count.
    const int taunt = message.mData[2];
    if (taunt >= GREETINGS::getAmountOfGreetings()) {
        engine::log("Taunt %d from %d is not a greeting; dropped", taunt, message.mSenderActorNr);
        return;
    }
    ModelCharacter* record = mModel->getModelCharacterForPlayerIdOrNULL(message.mSenderActorNr);
    if (record && record->mPlayerType == PLAYERTYPE_REMOTE && record->mCharacter)
        record->mCharacter->showTextTaunt(taunt);
}

// The helper gets the sender's number separately from the bytes, so the player the message claims
// in byte 1 need not be relied on here.
void MultiplayControllerTmp::receiveReverseItemModifications(const MpMessage& message) {
    if (!hasLength(message, 7) || !mModel || mModel->getGameState() != GAMESTATE_RUNNING) return;
    mModel->getReverseBattleHelpers()->parseAndExecuteReceivedItemStringFromOthers(message.mSenderActorNr,
                                                                                  message.mData, message.mSize, mModel);
}

// The layout of this message belongs to the bomb helper, which gets the size along with the bytes.
void MultiplayControllerTmp::receiveFlyingBombChanges(const MpMessage& message) {
    if (!mModel) return;
    mModel->getBombHelpers()->parseAndExecuteReceivedBombDataStringFromOthers(mModel, message.mData, message.mSize);
}

// --- chat, ranks, player data, lobby, votes, round end ----------------------------------------------------

void MultiplayControllerTmp::receiveChatMessage(const MpMessage& message) {
    // Two bytes are enough because textAt stops at the end of the message: the name is in bytes 1
    // to 9 and the text in 10 to 41, and either may come out empty.
    if (!hasLength(message, 2)) return;
    std::string name = textAt(message, 1, 9);
    // The message has room for only 9 bytes of the name. Once the sender's player data has
    // arrived, the longer name from there replaces the cut one.
    if (mModel)
        if (const MpPlayer* p = mModel->getMpData()->findPlayer(message.mSenderActorNr))
            if (p->mPlayerDataReceived) name = p->mName;
    const std::string text = textAt(message, 10, 32);
    ChatModel::getInstance()->addMessage(engine::utf8::sanitizeForDisplay(name), engine::utf8::sanitizeForDisplay(text));
}

// Replaces an impossibly high score with a modest random one and leaves the rest alone, negative
// scores included. If the highest rank asked for has no threshold, the one before it is used. With
// a threshold of 5000, 50000 passes and 50001 becomes a number between 50 and 150. The product is
// taken in 64 bits so it cannot overflow.
int MultiplayControllerTmp::checkRankForValidScore(int score) {
    int highest = RANKS::getScoreRequiredForRank(RANKS::getAmountOfRanks());
    if (highest <= 0) highest = RANKS::getScoreRequiredForRank(RANKS::getAmountOfRanks() - 1);
    if (static_cast<long long>(score) > 10LL * highest) return RandomEngine::randomInt(50, 150);
    return score;
}

// The score is in bytes 2 to 5 and the change in 6 to 9. Both are stored before mRankReceived is
// set, so the flag stands for a complete pair.
void MultiplayControllerTmp::receiveRankChangesFromPlayer(const MpMessage& message) {
    if (!hasLength(message, 10) || !mModel) return;
    MpPlayer* p = mModel->getMpData()->findPlayer(message.mSenderActorNr);
    if (!p) return;
    p->mRankScore = checkRankForValidScore(getIntFromMsg(message.mData, 2));
    p->mRankChange = static_cast<float>(getIntFromMsg(message.mData, 6));
    p->mRankReceived = true;
}

// Takes over a peer's name, costume, flag and score and passes them to everything that shows them:
// the character, the model, the HUD and the lobby. The name starts at byte 26, so 27 bytes is the
// shortest message with any name field at all.
void MultiplayControllerTmp::receivePlayerDataMessage(const MpMessage& message) {
    if (!hasLength(message, 27) || !mModel) return;
    const int sender = message.mSenderActorNr;
    if (sender < 1 || sender == mModel->getPlayerNo()) return;
    // Only a player of the room gets a record.
    const std::vector<int> room = getCurrentPlayerIds();
    if (std::find(room.begin(), room.end(), sender) == room.end()) {
        engine::log("Player data from %d dropped: not a player of the room", sender);
        return;
    }
    std::string name = textAt(message, 26, 21);
    // The name is shortened to 10 characters by dropping whole characters from its end. It has at
    // most 21 bytes, so 11 passes are enough; the fixed bound ends the loop even if dropping a
    // character no longer shortens the text.
    for (int i = 0; i < 16 && engine::utf8::length(name) > 10; ++i) name = engine::utf8::dropLast(name);
    name = engine::utf8::sanitizeForDisplay(name);
    CostumeIDs costume;
    costume.hat = message.mData[2];
    costume.head = message.mData[3];
    costume.hair = message.mData[4];
    costume.hairColor = engine::Color3B(message.mData[5], message.mData[6], message.mData[7]);
    costume.body = message.mData[8];
    int accessories[3];
    engine::Color3B colours[3];
    // Three ids come first, then three colours of three bytes each: accessory 2 has its id in byte
    // 11 and its colour in bytes 18 to 20, directly before the flag in 21.
    for (int i = 0; i < 3; ++i) {
        accessories[i] = costume.accessory[i] = message.mData[9 + i];
        colours[i] = costume.accessoryColor[i] =
            engine::Color3B(message.mData[12 + 3 * i], message.mData[13 + 3 * i], message.mData[14 + 3 * i]);
    }
    const int flag = message.mData[21];
    const int rank = checkRankForValidScore(getIntFromMsg(message.mData, 22));

    // A character already on the board is renamed and dressed again at once. The model is given
    // the same data in any case, because it can arrive before there is a character.
    if (ModelCharacter* record = mModel->getModelCharacterForPlayerIdOrNULL(sender)) {
        if (record->mCharacter) {
            record->mCharacter->resetName(name);
            record->mCharacter->resetHatAndHeadAndHairAndAccessories(costume);
        }
    }
    mModel->setHatAndHeadAndHairForPlayerNo(sender, costume.hat, costume.head, costume.hair, costume.hairColor,
                                           costume.body, accessories, colours, flag);
    // From this flag on, receiveChatMessage prefers the name stored here.
    if (MpPlayer* p = mModel->getMpDataPlayerId(sender)) {
        p->mPlayerDataReceived = true;
        p->mName = name;
        p->mRankScore = rank;
        p->mFlagId = flag;
    }
    // Only the master writes the room's player string, and it does so after the new data is in the
    // model.
    if (isThisDeviceMaster()) mModel->updatePlayerStringToRoomPropertiesIfPhoton();
    // The HUD is touched only while a map is in use; the lobby is told regardless.
    if (mMapSyncingState == MAPSYNC_IN_USE) {
        if (GameUIInterface* h = hud()) {
            h->newNameReceivedForPlayer(sender, name);
            h->resetPlayerIcon(sender);
            h->newFlagReceivedForPlayer(sender, flag);
        }
    }
    if (GameOverDialogInterface* l = lobby()) l->playerDataReceived(sender);
}

// Filter for messages that act on the lobby or a vote. It logs the refusal itself, so callers
// simply return. Before a model exists our own number comes from mOurPlayerNo.
bool MultiplayControllerTmp::isOtherPlayerOfTheRoom(int sender, char type) {
    const std::vector<int> room = getCurrentPlayerIds();
    const int ours = mModel ? mModel->getPlayerNo() : mOurPlayerNo;
    if (sender >= 1 && sender != ours && std::find(room.begin(), room.end(), sender) != room.end()) return true;
    engine::log("Message '%c' from %d dropped: not another player of the room", type, sender);
    return false;
}

void MultiplayControllerTmp::receiveGameOverAction(const MpMessage& message) {
    if (!hasLength(message, 5)) return;
    GameOverDialogInterface* l = lobby();
    if (!l || !isOtherPlayerOfTheRoom(message.mSenderActorNr, 'g')) return;
    // The order of the tests decides. Bytes 2 and 3 as 0 and 1 mean an item bought, although byte
    // 2 alone would say the player left; 0 and 0 mean left, 1 and 0 a greeting, and 1 and 2 some
    // other action. Byte 4 is passed on as the detail.
    int action;
    if (message.mData[3] == 1) action = PLAYERACTION_ITEM_BOUGHT;
    else if (message.mData[2] == 0) action = PLAYERACTION_LEFT;
    else if (message.mData[3] == 0) action = PLAYERACTION_GREETING;
    else action = PLAYERACTION_OTHER;
    l->receivePlayerAction(message.mSenderActorNr, action, message.mData[4]);
}

void MultiplayControllerTmp::receiveVoteMessage(const MpMessage& message) {
    if (!hasLength(message, 3) || !isOtherPlayerOfTheRoom(message.mSenderActorNr, 's')) return;
    engine::log("MultiplayController - VOTE RECEIVED!!: %d, %d", message.mSenderActorNr, message.mData[2]);
    VoteDialogStatic::voteReceived(message.mSenderActorNr, message.mData[2]);
}

void MultiplayControllerTmp::receiveGameEndedMessage(const MpMessage& message) {
    if (!hasLength(message, 3) || !mModel) return;
    // A map kept for later is dropped before the round numbers are compared, so it goes even if
    // the message is then ignored.
    clearSavedMapIfExists();
    const int round = mModel->getRoundNumber();
    const int state = mModel->getGameState();
    if (round < message.mData[2] && round != 0) {
        engine::log("WE GOT AN ENDING MESSAGE FOR A OLD GAME, WHEN DOES THIS HAPPEN? received: %d, we have %d, gamestate: "
                    "%d, timeNow: %d",
                    message.mData[2], round, state, getSyncedServerTimeMS());
        ENGINE_ASSERT(false, "WE GOT AN ENDING MESSAGE FOR A OLD GAME");
        return;
    }
    // The last argument is true only if the end of round 1 reaches us before that round has
    // started here.
    if (GameLayer* board = mModel->getGameLayer())
        board->gameFinishedAndTheWinnerWasPlayer(message.mData[1], true, false,
                                                 round == 1 && state == GAMESTATE_NOT_STARTED);
}

// --- position correction ------------------------------------------------------------------------------------

void MultiplayControllerTmp::handlePositionToAnimationFromMsg(ModelCharacter* record, const Vec2& position,
                                                              int direction, int taunt) {
    // Brings a remote character towards a reported position without a visible jump: part of the
    // way is taken now and the rest is stored as waypoints in mReceivedPositions. A refused
    // position also discards the direction and taunt that came with it.
    if (!record || !mModel) return;
    if (!std::isfinite(position.x) || !std::isfinite(position.y)) return;
    // A position far outside the map is no position of a player.
    const float w = static_cast<float>(mModel->getMapWidth());
    const float h = static_cast<float>(mModel->getMapHeight());
    // One cell beyond each edge is tolerated: on a map 13 wide, x may be from -1 to 13.
    if (position.x < -1.f || position.y < -1.f || position.x > w || position.y > h) {
        engine::log("Position (%.2f, %.2f) of player %d is outside the map; dropped", position.x, position.y,
                    record->mPlayerId);
        return;
    }
    // A new position replaces the old plan completely, even when the character then stays where it
    // is.
    record->mReceivedPositions.clear();
    const Vec2 current = record->getPosition();
    const Vec2 d(position.x - current.x, position.y - current.y);
    const float dist = std::sqrt(d.x * d.x + d.y * d.y);
    if (dist < 0.1f) {
        // close enough
    } else if (dist < 0.3f) {
        // Less than a third of a cell is corrected in one step, without waypoints.
        record->setPosition(position.x, position.y);
    } else {
        // The two offsets differ so that an exact half falls on different sides: 3.5 gives cell 4
        // as the start but cell 3 as the target. The casts cut towards zero, so a coordinate
        // between -1 and 0 still lands in cell 0.
        const PointInt from(static_cast<int>(current.x + 0.5f), static_cast<int>(current.y + 0.5f));
        const PointInt to(static_cast<int>(position.x + 0.49f), static_cast<int>(position.y + 0.49f));
        if (from.x == to.x || from.y == to.y) {
            // The index of the first threshold above the distance becomes the number of steps. The
            // distance is at least 0.3 here, so the two zeros never match and n is never below 2,
            // which also keeps the divisions valid. From 3.0 on nothing matches and n stays 2.
            static const float THRESHOLDS[9] = {0.f, 0.f, 0.5f, 0.8f, 1.2f, 1.6f, 2.0f, 2.5f, 3.0f};
            int n = 2;
            for (int i = 0; i < 9; ++i)
                if (dist < THRESHOLDS[i]) {
                    n = i;
                    break;
                }
            // Step 1 is taken at once and steps 2 to n are stored. From x 5 to 6 the distance is
            // 1.0 and n is 4: the character moves to 5.25, and 5.5, 5.75 and 6.0 follow.
            for (int k = 2; k <= n; ++k)
                record->mReceivedPositions.emplace_back(current.x + d.x * static_cast<float>(k) / static_cast<float>(n),
                                                        current.y + d.y * static_cast<float>(k) / static_cast<float>(n));
            record->setPosition(current.x + d.x / static_cast<float>(n), current.y + d.y / static_cast<float>(n));
        } else {
            // Start and target differ in both row and column, so a straight line could cut across
            // cells that block the way. The route is looked up on the map instead.
            MapHelper helper(mModel, true);
            std::vector<PointInt> route;
            if (helper.getRouteToTileCOMPLETE_FOR_MONSTERS(from, to, route, true) && !route.empty()) {
                // The last cell of the route is replaced by the exact position received. Of a
                // route A, B, C the character goes to A at once and keeps B and the position. A
                // route of one cell leaves only the position, so front() always has an element.
                for (size_t i = 0; i + 1 < route.size(); ++i)
                    record->mReceivedPositions.emplace_back(static_cast<float>(route[i].x), static_cast<float>(route[i].y));
                record->mReceivedPositions.push_back(position);
                const Vec2 first = record->mReceivedPositions.front();
                record->mReceivedPositions.erase(record->mReceivedPositions.begin());
                record->setPosition(first.x, first.y);
            } else {
                // Without a route there is no way to walk, so the character is put on the spot.
                record->setPosition(position.x, position.y);
            }
        }
    }
    if (record->mCharacter) {
        // An unknown direction leaves the previous one in force. The taunt is always set, so
        // messages that pass 0, such as bombs and items, end one that was showing.
        if (isJoystickDirection(direction)) record->mCharacter->setJoystickDirection(direction);
        record->mCharacter->setCurrentTauntNumber(taunt);
    }
}
