/*
 * Picks where a thrown bomb comes down, keeps it as a flight in mFlights until its landing time,
 * then puts it on the map as a laid bomb and stuns characters standing there. Local throws go
 * through throwBombImpl, which also sends them in a multiplayer game; received messages are
 * checked and queued directly, so they are not sent on again. From there both kinds share one
 * path: updateBombHelper must be called regularly with the match time, since it creates the
 * visible nodes, moves the trail and carries out the landing. Start and landing are absolute match
 * times, so a flight can be handed unchanged to a player who joins while it is in the air.
 */
#include "match/BombHelper.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/Actions.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "framework/Audio.h"
#include "match/GameChar.h"
#include "match/GameModel.h"
#include "match/ModelBomb.h"
#include "match/ModelCharacter.h"
#include "match/ModelTile.h"
#include "match/SapperMap.h"
#include "match/GameLayer.h"
#include "match/MultiplayController.h"
#include "wardrobe/Catalogue.h"
#include "wardrobe/ItemType.h"

namespace {
// Seconds for a throw of exactly three cells, the distance the target search tries first.
constexpr float BASE_FLIGHT_TIME = 0.6f;
// Seconds added for each cell by which the distance differs from three.
constexpr float FLIGHT_TIME_PER_CELL = 0.24f;
}  // namespace

BombHelper::~BombHelper() { clearBombHelper(); }

// Ends a node's own motion and removes it after the delay, so that an effect can fade or finish
// first. Stopping the actions must come before the new sequence is run, or it would be stopped
// too. A node without a parent is at most hidden.
void BombHelper::retireNode(engine::Node* node, float delay, bool hide) {
    if (!node) return;
    if (hide) node->setVisible(false);
    if (!node->getParent()) return;
    node->stopAllActions();
    node->runAction(engine::Sequence::create(engine::DelayTime::create(delay), engine::RemoveSelf::create()));
}

// Drops the flights without landing them: no bomb is laid and nobody is stunned. The nodes leave
// their parent at once, without the delay of retireNode. Calling it again does nothing, as the
// list is then empty.
void BombHelper::clearBombHelper() {
    for (CurrentlyMovingBomb& flight : mFlights) {
        for (engine::Node* node : {flight.landingMarker.get(), flight.flightNode.get(), flight.trailNode.get()}) {
            if (node && node->getParent()) node->removeFromParent();
        }
    }
    mFlights.clear();
}

float BombHelper::additionalLengthBetweenTiles(PointInt from, PointInt to) {
    // Only one axis counts, the columns when they differ. The deviation from three is absolute: 5
    // cells give |5 - 3| x 0.24 = 0.48 s, and 2 cells give 0.24 s, the same as 4 cells.
    const int d = from.x != to.x ? std::abs(to.x - from.x) : std::abs(to.y - from.y);
    return static_cast<float>(std::abs(d - 3)) * FLIGHT_TIME_PER_CELL;
}

// A flight reserves its target cell from the throw until updateBombHelper erases it, which keeps a
// second throw from choosing the same cell.
bool BombHelper::checkIfThereIsBombToBeMovingToTile(PointInt cell) const {
    return std::any_of(mFlights.begin(), mFlights.end(), [&](const CurrentlyMovingBomb& f) {
        return f.targetColumn == cell.x && f.targetRow == cell.y;
    });
}

bool BombHelper::canThrowBombToTile(GameModel* model, ModelTile* cell) {
    if (!model || !cell) return false;
    // Outside arcade, raised spikes and an open trapdoor are accepted before the checks for a
    // bomb, an item or another flight. A bomb landing there goes off almost at once in the modes
    // that updateBombHelper tests for.
    if (!model->isArcade() &&
        (cell->getTileState() == TILESTATE_SPIKES_UP || cell->getTileState() == TILESTATE_TRAPDOOR_OPEN))
        return true;
    if (cell->mBomb || cell->getTileItem() != ITEM_EMPTY) return false;
    // A blocking cell that is already being destroyed still counts as a target.
    if (!cell->isPassableByWalking(JOYSTICK_NONE) && !cell->isCurrentlyDestroying()) return false;
    return !model->getBombHelpers()->checkIfThereIsBombToBeMovingToTile(cell->getTileCoords());
}

// Looks along the thrower's row or column for the nearest acceptable cell at least three away, and
// only then tries the cell two away. The adjacent cell is not considered. Returns (-1, -1) when
// nothing fits, when the thrower is unknown, or when there is no direction.
PointInt BombHelper::findNextFreeTileForThrowingBombTo(int throwerId, GameModel* model) {
    const PointInt none(-1, -1);
    ModelCharacter* record = model ? model->getModelCharacterForPlayerIdOrNULL(throwerId) : nullptr;
    if (!record) {
        engine::log("Invalid playerNo for throwing bomb!");
        sendAnalyticsEvent("error", "throwbomb", "invPlayerId_" + std::to_string(throwerId));
        return none;
    }
    const PointInt from = record->getPosInt();
    int direction = JOYSTICK_NONE;
    if (record->mCharacter) {
        // The steering direction wins; a character standing still throws the way it faces. Without
        // a character object the direction stays JOYSTICK_NONE and the switch ends in its default.
        direction = record->mCharacter->getCurrentJoystickDirectionAndCheckForInvertCurse();
        if (direction == JOYSTICK_NONE) direction = record->mCharacter->getStandingDirectionAsJoystickDirection();
    }
    const int width = model->getMapWidth();
    const int height = model->getMapHeight();
    auto throwable = [&](int x, int y) { return canThrowBombToTile(model, model->getTileForCoordinatesOrNULL(x, y)); };
    switch (direction) {
        // Diagonals throw sideways, so only straight up or down throws along the column. From
        // column 4 on a map 15 wide, columns 7 to 14 are tried in turn, then column 6.
        case JOYSTICK_RIGHT: case JOYSTICK_UP_RIGHT: case JOYSTICK_DOWN_RIGHT:
            for (int x = from.x + 3; x < width; ++x)
                if (throwable(x, from.y)) return PointInt(x, from.y);
            if (from.x + 2 < width && throwable(from.x + 2, from.y)) return PointInt(from.x + 2, from.y);
            return none;
        case JOYSTICK_LEFT: case JOYSTICK_DOWN_LEFT: case JOYSTICK_UP_LEFT:
            for (int x = from.x - 3; x >= 0; --x)
                if (throwable(x, from.y)) return PointInt(x, from.y);
            if (from.x >= 2 && throwable(from.x - 2, from.y)) return PointInt(from.x - 2, from.y);
            return none;
        case JOYSTICK_DOWN:
            for (int y = from.y + 3; y < height; ++y)
                if (throwable(from.x, y)) return PointInt(from.x, y);
            if (from.y + 2 < height && throwable(from.x, from.y + 2)) return PointInt(from.x, from.y + 2);
            return none;
        case JOYSTICK_UP:
            for (int y = from.y - 3; y >= 1; --y)
                if (throwable(from.x, y)) return PointInt(from.x, y);
            if (from.y >= 2 && throwable(from.x, from.y - 2)) return PointInt(from.x, from.y - 2);
            return none;
        default: return none;
    }
}

bool BombHelper::throwBombAndSendChangesToOthers(int throwerId, GameModel* model, int bombType, int range) {
    const PointInt target = findNextFreeTileForThrowingBombTo(throwerId, model);
    // Catches the (-1, -1) of a failed search, and refuses column 0 and row 0 with it. The search
    // also returns (-1, -1) for a null model, so this test has to stay ahead of the first use of
    // model.
    if (target.x <= 0 || target.y <= 0) return false;
    ModelCharacter* record = model->getModelCharacterForPlayerIdOrNULL(throwerId);
    if (!record) return false;
    throwBombImpl(target, record->getPosInt(), throwerId, model, bombType, range);
    return true;
}

void BombHelper::throwBombImpl(PointInt target, PointInt origin, int throwerId, GameModel* model, int bombType, int range) {
    if (!model) return;
    CurrentlyMovingBomb flight;
    flight.throwerId = throwerId;
    flight.startTime = model->getTimeElapsed();
    // A throw over 5 cells lands after 0.6 + 0.48 = 1.08 s. With a negative thrower id the extra
    // part shrinks to a fifth, so the same distance takes 0.6 + 0.096 = 0.696 s.
    float extra = additionalLengthBetweenTiles(origin, target);
    if (throwerId < 0) extra /= 5.f;
    flight.landingTime = flight.startTime + BASE_FLIGHT_TIME + extra;
    flight.targetColumn = target.x;
    flight.targetRow = target.y;
    flight.originColumn = origin.x;
    flight.originRow = origin.y;
    flight.bombType = bombType;
    flight.range = range;
    // The message is built from flight, so it must go out before the flight is moved into the
    // list. Nothing is shown yet; the next update starts the nodes and the sound.
    if (model->getGameMode() == GAMEMODE_MULTIPLAYER && model->getMultiplayController())
        createDataStringForMovingBombAndSendToOthers(flight, model->getMultiplayController(), -1);
    mFlights.push_back(std::move(flight));
}

void BombHelper::updateBombHelper(GameModel* model, float now) {
    if (!model) return;
    GameLayer* layer = model->getGameLayer();
    for (size_t i = 0; i < mFlights.size();) {
        CurrentlyMovingBomb& flight = mFlights[i];
        const PointInt target(flight.targetColumn, flight.targetRow);
        const PointInt origin(flight.originColumn, flight.originRow);
        if (!flight.started) {
            ModelTile* targetCell = model->getTileForCoordinatesOrNULL(target.x, target.y);
            ModelTile* originCell = model->getTileForCoordinatesOrNULL(origin.x, origin.y);
            // A flight that fails this test, for example because its message came after the
            // landing time, gets no nodes, sound or throw animation, but it still lands below.
            if (flight.landingTime > now && targetCell && targetCell->getTileItem() == ITEM_EMPTY && !targetCell->mBomb &&
                originCell) {
                if (layer) {
                    // The action gets the time that is left, not the whole flight time, so a
                    // flight received halfway still arrives on schedule.
                    const GameLayer::BombFlightNodes nodes = layer->runBombThrowingAction(
                        flight.bombType, origin, target, flight.landingTime - now, flight.throwerId < 0);
                    flight.flightNode = nodes.flight;
                    flight.trailNode = nodes.trail;
                    flight.landingMarker = layer->createBombLandingMarker(flight.bombType, target);
                }
                Audio::playSoundS(SOUND_HEITTOPOMMI_HEITTO);
                ModelCharacter* thrower = model->getModelCharacterForPlayerIdOrNULL(flight.throwerId);
                if (thrower && thrower->mAlive && thrower->mCharacter) thrower->mCharacter->showThrowAnim();
            }
            // Set even when the effects were skipped, so the start is tried only once per flight.
            flight.started = true;
        }
        if (now < flight.landingTime) {
            if (flight.flightNode && !flight.flightNodeRetired) {
                // A flight node with no running actions has finished its path, possibly a little
                // before the landing time. It is then hidden and retired here. The flag is needed
                // because retireNode gives the node a new action, which would otherwise look like
                // flying again and, on landing, have its removal delay restarted.
                if (flight.flightNode->getNumberOfRunningActions() > 0) {
                    if (flight.trailNode) flight.trailNode->setPosition(flight.flightNode->getPosition());
                } else {
                    retireNode(flight.flightNode, 1.1f, true);
                    flight.flightNodeRetired = true;
                }
            }
            ++i;
            continue;
        }

        // Landing.
        float explodeTime = flight.landingTime + BOMBS::getBombDuration(flight.bombType);
        ModelTile* targetCell = model->getTileForCoordinatesOrNULL(target.x, target.y);
        // In these modes the landing cell reacts. Spikes, slime and an open trapdoor cut the fuse
        // to 0.001 s from now, while a released plate is toggled together with its linked tiles
        // before the bomb is laid. Elsewhere the fuse runs from the planned landing time, so a
        // late frame does not lengthen it.
        if (targetCell && model->isCampaignOrChallengeOrQuest()) {
            const int state = targetCell->getTileState();
            if (state == TILESTATE_SPIKES_UP || state == TILESTATE_SLIME || state == TILESTATE_TRAPDOOR_OPEN)
                explodeTime = now + 0.001f;
            else if (state == TILESTATE_PLATE_RELEASED)
                targetCell->toggleModelStateAndLinkedTiles(model);
        }
        // The thrower is looked up again by id, because the record may have gone during the
        // flight; an id without a record passes null as the owner.
        model->addBombToTile(model->getModelCharacterForPlayerIdOrNULL(flight.throwerId), target.x, target.y,
                             flight.bombType, flight.range, explodeTime, false);
        if (flight.landingMarker && flight.landingMarker->getParent()) flight.landingMarker->removeFromParent();
        retireNode(flight.trailNode, 0.6f, false);
        if (!flight.flightNodeRetired) retireNode(flight.flightNode, 1.1f, true);
        bool stunned = false;
        const float stunTime = model->isChallenge() ? 1.0f : 1.2f;
        for (ModelCharacter* record : model->getModelCharacters()) {
            // Records of other player types are passed over here, as are dead and immortal
            // characters. The rest are stunned only when their whole cell is the target, and one
            // hit is enough to change the landing sound.
            const bool drivenHere = record->mPlayerType == PLAYERTYPE_HUMAN || record->mPlayerType == PLAYERTYPE_BOT;
            if (!drivenHere || !record->mAlive || !record->mCharacter || record->mCharacter->isImmortal()) continue;
            if (record->getPosInt() != target) continue;
            record->mCharacter->setAsStunned(stunTime);
            stunned = true;
        }
        Audio::playSoundS(stunned ? SOUND_HEITTOPOMMI_STUNNAA : SOUND_HEITTOPOMMI_MAAHAN);
        // Erasing moves the next flight into slot i, so i is not advanced. The reference flight is
        // no longer valid after this, which is why it comes last.
        mFlights.erase(mFlights.begin() + static_cast<long>(i));
    }
}

// Layout: tag, low id byte, landing time from byte 2, origin, target, type, range, start time from
// byte 12, then the high and middle id bytes. Id 70000 is 0x011170, so byte 1 holds 0x70, byte 16
// holds 0x01 and byte 17 holds 0x11. A change here must be matched in throwerIdOfFlyingBombMessage
// and in the parser.
std::array<uint8_t, BombHelper::FLYING_BOMB_MESSAGE_LENGTH> BombHelper::createDataStringForMovingBomb(
    const CurrentlyMovingBomb& flight) {
    std::array<uint8_t, FLYING_BOMB_MESSAGE_LENGTH> bytes{};
    // Ids of nobody (monsters' negative ids, 0) travel as 0.
    const uint32_t id = flight.throwerId > 0 && flight.throwerId <= 0xFFFFFF ? static_cast<uint32_t>(flight.throwerId) : 0u;
    bytes[0] = 'x';
    bytes[1] = static_cast<uint8_t>(id & 0xFF);
    MultiplayController::putTimeToMsg(flight.landingTime, bytes.data(), 2);
    bytes[6] = static_cast<uint8_t>(flight.originColumn);
    bytes[7] = static_cast<uint8_t>(flight.originRow);
    bytes[8] = static_cast<uint8_t>(flight.targetColumn);
    bytes[9] = static_cast<uint8_t>(flight.targetRow);
    bytes[10] = static_cast<uint8_t>(flight.bombType);
    // The range has a single byte, so larger values arrive as 255 and negative ones as 0.
    bytes[11] = static_cast<uint8_t>(std::clamp(flight.range, 0, 255));
    MultiplayController::putTimeToMsg(flight.startTime, bytes.data(), 12);
    bytes[16] = static_cast<uint8_t>((id >> 16) & 0xFF);
    bytes[17] = static_cast<uint8_t>((id >> 8) & 0xFF);
    return bytes;
}

void BombHelper::createDataStringForMovingBombAndSendToOthers(const CurrentlyMovingBomb& flight,
                                                              MultiplayController* controller, int receiver) {
    if (!controller) return;
    const auto bytes = createDataStringForMovingBomb(flight);
    controller->sendFlyingBombToOthers(bytes.data(), FLYING_BOMB_MESSAGE_LENGTH, receiver);
}

// Returns -1 for a null or short message, which differs from 0, the id of nobody. The tag byte is
// not checked here.
int BombHelper::throwerIdOfFlyingBombMessage(const uint8_t* bytes, int length) {
    if (!bytes || length < FLYING_BOMB_MESSAGE_LENGTH) return -1;
    return static_cast<int>(bytes[1] | (bytes[17] << 8) | (bytes[16] << 16));
}

// Returns false and queues nothing unless the whole message passes. The map is needed for the cell
// and duration checks, so a message that arrives before the map is dropped, not kept for later.
bool BombHelper::parseAndExecuteReceivedBombDataStringFromOthers(GameModel* model, const uint8_t* bytes, int length) {
    if (!model || !bytes || length < FLYING_BOMB_MESSAGE_LENGTH || bytes[0] != 'x') {
        engine::log("Flying bomb message dropped: %d bytes, not a whole 'x' message", length);
        return false;
    }
    const SapperMap* map = model->getMap_DontAssertIfNull();
    if (!map) {
        engine::log("Flying bomb message dropped: no map yet");
        return false;
    }
    CurrentlyMovingBomb flight;
    flight.throwerId = throwerIdOfFlyingBombMessage(bytes, length);
    flight.landingTime = MultiplayController::getTimeFromMsg(bytes, 2);
    flight.originColumn = bytes[6];
    flight.originRow = bytes[7];
    flight.targetColumn = bytes[8];
    flight.targetRow = bytes[9];
    flight.bombType = bytes[10];
    flight.range = bytes[11];
    flight.startTime = MultiplayController::getTimeFromMsg(bytes, 12);
    if (!map->isInsideMap(flight.originColumn, flight.originRow) || !map->isInsideMap(flight.targetColumn, flight.targetRow)) {
        engine::log("Flying bomb message dropped: cell outside the map");
        return false;
    }
    // The value came from an unsigned byte, so only the upper bound needs a test. It has to hold
    // before the landing looks up the fuse length by type.
    if (flight.bombType >= ITEMS::getAmount(ITEMTYPE_BOMBS)) {
        engine::log("Flying bomb message dropped: unknown bomb type %d", flight.bombType);
        return false;
    }
    // The longest flight across this map, with a little slack for rounding.
    const float longest = 0.6f + 0.24f * static_cast<float>(std::max(map->getWidth(), map->getHeight())) + 0.01f;
    const float duration = flight.landingTime - flight.startTime;
    // The finite test is needed because a NaN duration would pass both comparisons. On a map whose
    // longer side is 15, the limit is 0.6 + 3.6 + 0.01 = 4.21 s.
    if (!std::isfinite(duration) || duration < 0.f || duration > longest) {
        engine::log("Flying bomb message dropped: flight of %f s", duration);
        return false;
    }
    // An unknown thrower does not cost the bomb: the id becomes 0 and the flight goes on. An id
    // that is already 0 is normal, since monsters' throws are sent that way.
    if (flight.throwerId != 0 && !model->getModelCharacterForPlayerIdOrNULL(flight.throwerId)) {
        engine::log("Flying bomb from unknown player %d lands without owner", flight.throwerId);
        flight.throwerId = 0;
    }
    mFlights.push_back(std::move(flight));
    return true;
}

// Sends the bombs lying on the map first, then those in the air. The flights keep their original
// start and landing times, so the receiver shows only the rest of each one. Without a controller
// or a map nothing is sent.
void BombHelper::sendCurrentBombsToJoinedPlayer(GameModel* model, int playerId) {
    MultiplayController* controller = model ? model->getMultiplayController() : nullptr;
    const SapperMap* map = model ? model->getMap_DontAssertIfNull() : nullptr;
    if (!controller || !map) return;
    for (unsigned y = 0; y < map->getHeight(); ++y)
        for (unsigned x = 0; x < map->getWidth(); ++x) {
            ModelTile* cell = map->getTileOrNULL(x, y);
            if (cell && cell->mBomb) controller->sendBombDataToOthers(static_cast<int>(x), static_cast<int>(y), cell->mBomb, playerId);
        }
    for (const CurrentlyMovingBomb& flight : mFlights) createDataStringForMovingBombAndSendToOthers(flight, controller, playerId);
}
