// Match model: the map message 'M' / 'O' that the room's master sends each
// round, late joins, departures and the friends room's player list.
//
// Map message, 2 x w x h + 8 x n + 28 bytes, integers big-endian:
//   0 'M' ('O' for an observer), 1 layout, 2 tile theme, 3 battle type,
//   4 w, 5 h, 6 n, 7 round, 8-11 start time (ms on the synced clock),
//   12-27 the start cells of slots 1 to 8 (column, row),
//   28 + 8i: player i: id (4 bytes), team, start slot, status (1 alive,
//            2 ghost, 3 observer), speed-ups,
//   28 + 8n: the cells row by row, each (state, item + 1).
#include <algorithm>
#include <set>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/Log.h"
#include "match/GameChar.h"
#include "match/GameModel.h"
#include "match/GameModelVariables.h"
#include "match/MapGenerator.h"
#include "match/ModelCharacter.h"
#include "match/ModelTile.h"
#include "match/GameLayer.h"
#include "match/MultiplayController.h"
#include "match/PhotonRoom.h"

namespace {
// The writer and the reader both work out their offsets from these lengths, so a change of layout
// must be made in both methods at once.
constexpr int HEADER_LENGTH = 28;
constexpr int PLAYER_LENGTH = 8;
constexpr unsigned MIN_SIDE = 3;
// These numbers travel in the message and are kept in mLatestStatus, where initPlayers and
// initPlayerPositionsAndColorsAndTeamsNew compare them with plain 1, 2 and 3. Renumbering them
// means changing those places too.
constexpr int STATUS_ALIVE = 1;
constexpr int STATUS_GHOST = 2;
constexpr int STATUS_OBSERVER = 3;
}  // namespace

// Writes the header, the player rows and the cells into a buffer sized beforehand. A map of 13 x
// 11 with 4 players takes 2 x 143 + 8 x 4 + 28 = 346 bytes. Without a map, or with a side that
// does not fit in one byte, the result is empty, so callers must check for that.
std::vector<uint8_t> GameModel::getMapAsCharString(int startTimeMs, bool forObserver) {
    SapperMap* map = v->map.get();
    if (!map || map->getWidth() > 255 || map->getHeight() > 255) {
        engine::log("MAPMSG to send is too short for map! missing mapbytes!");
        return {};
    }
    std::vector<MpPlayer*> players = v->mpData->getAllPlayers();
    // The player count has one byte in the header, so rows beyond 255 are cut before the buffer is
    // sized.
    if (players.size() > 255) players.resize(255);
    const int w = static_cast<int>(map->getWidth());
    const int h = static_cast<int>(map->getHeight());
    const int n = static_cast<int>(players.size());
    std::vector<uint8_t> bytes(static_cast<size_t>(2 * w * h + PLAYER_LENGTH * n + HEADER_LENGTH), 0);

    v->roundOfMap = v->roundNumber;
    bytes[0] = 'M';
    bytes[1] = static_cast<uint8_t>(v->mapLayout);
    bytes[2] = static_cast<uint8_t>(v->tileTheme);
    bytes[3] = static_cast<uint8_t>(v->battleType);
    bytes[4] = static_cast<uint8_t>(w);
    bytes[5] = static_cast<uint8_t>(h);
    bytes[6] = static_cast<uint8_t>(n);
    bytes[7] = static_cast<uint8_t>(v->roundNumber);
    MultiplayController::putTimeToMsgMS(startTimeMs, bytes.data(), 8);
    engine::log("SENDMAP: roundno: %d, playeramount: %d", v->roundNumber, n);

    const bool running = v->gameState == GAMESTATE_RUNNING || v->gameState == GAMESTATE_ENDING;
    for (int slot = 1; slot <= 8; ++slot) {
        PointInt cell(1, 1);
        if (forObserver && running) {
            if (const ModelCharacter* record = getModelCharacterForHaxIdOrNULL(slot))
                cell = PointInt(static_cast<int>(record->mX), static_cast<int>(record->mY));
        }
        // The choice goes by rising precedence: (1, 1), then the record's present cell for an
        // observer of a running round, then the map's own start cell if the slot has one.
        if (const auto start = map->getStartPosition(slot)) cell = *start;
        // Slot 1 fills bytes 12 and 13, slot 8 fills bytes 26 and 27. The clamp stops a coordinate
        // outside a byte's range from wrapping round.
        bytes[12 + 2 * (slot - 1)] = static_cast<uint8_t>(std::clamp(cell.x, 0, 255));
        bytes[13 + 2 * (slot - 1)] = static_cast<uint8_t>(std::clamp(cell.y, 0, 255));
        engine::log("SENDMAP: start slot %d at (%d, %d)", slot, cell.x, cell.y);
    }

    // A finished round still reports who is alive or a ghost. Before a round, players who have not
    // departed go out as alive, since their records say nothing about the coming round.
    const bool roundOn = running || v->gameState == GAMESTATE_FINISHED;
    for (int i = 0; i < n; ++i) {
        const MpPlayer* p = players[static_cast<size_t>(i)];
        const int at = HEADER_LENGTH + PLAYER_LENGTH * i;
        const ModelCharacter* record = getModelCharacterForPlayerIdOrNULL(p->mPlayerId);
        if (p->mStartSlot == 0) engine::log("\t\t\tERROR, trying to send tmpID 0!");
        int status = STATUS_ALIVE;
        // The order of the tests matters: departure outranks the state of the round, and the
        // record is read only after the branch that catches a null one.
        if (p->mDeparted) status = STATUS_OBSERVER;
        else if (!roundOn) status = STATUS_ALIVE;
        else if (p->mObserver || !record || record->mObserver) status = STATUS_OBSERVER;
        else status = record->mAlive ? STATUS_ALIVE : STATUS_GHOST;
        MultiplayController::putIntToMsg(p->mPlayerId, bytes.data(), at);
        bytes[static_cast<size_t>(at + 4)] = static_cast<uint8_t>(p->mTeam);
        bytes[static_cast<size_t>(at + 5)] = static_cast<uint8_t>(p->mStartSlot);
        bytes[static_cast<size_t>(at + 6)] = static_cast<uint8_t>(status);
        bytes[static_cast<size_t>(at + 7)] =
            static_cast<uint8_t>(std::clamp(record ? record->getItemCount(ITEM_SPEEDUP) : 0, 0, 255));
    }

    // The cells begin straight after the last player row, at byte 60 with 4 players.
    size_t at = static_cast<size_t>(HEADER_LENGTH + PLAYER_LENGTH * n);
    auto rows = map->getGameArenaHAX();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const ModelTile* cell = rows[y][x];
            const int state = cell ? cell->getTileState() : 0;
            const int item = cell ? cell->getTileItem() : 0;
            // Items go out one higher than they are, so item 0 is sent as 1, and the reader takes
            // the one off again. A zero byte is logged but still written, which keeps the length
            // right.
            if (state == 0 || static_cast<uint8_t>(item + 1) == 0) engine::log("DONT SEND ZEROS IN MAP!");
            bytes[at++] = static_cast<uint8_t>(state);
            bytes[at++] = static_cast<uint8_t>(item + 1);
        }
    return bytes;
}

// Works in two stages. First the length, the sides and the cells are checked, and a false return
// from there leaves the current match untouched. Then the settings, the player data and the map
// are replaced. The player records are not rebuilt here; initPlayers does that from the data
// stored below.
bool GameModel::setMapFromCharString(const uint8_t* bytes, int length) {
    // The header must be complete before its bytes are read for the sizes.
    if (!bytes || length <= 19 || length < HEADER_LENGTH) {
        engine::log("MAP MSG TOO SMALL!");
        return false;
    }
    if (bytes[0] != 'M' && bytes[0] != 'O') {
        engine::log("Invalid map string in setMap!");
        return false;
    }
    const unsigned w = bytes[4];
    const unsigned h = bytes[5];
    const int n = bytes[6];
    // The length must match exactly, neither shorter nor longer, so the row and cell reads below
    // stay inside the buffer. The largest case, 255 x 255 with 255 players, is 132118 and fits
    // easily in an int.
    const int expected = static_cast<int>(2 * w * h) + PLAYER_LENGTH * n + HEADER_LENGTH;
    if (length != expected) {
        engine::log("MAP LENGTH IS WRONG.");
        sendAnalyticsEvent("error", "MAP_LENGTH_IS_WRONG",
                           std::to_string(length) + "_" + std::to_string(w) + "x" + std::to_string(h));
        return false;
    }
    if (w < MIN_SIDE || h < MIN_SIDE) {
        engine::log("Map message refused: a map of %u x %u", w, h);
        return false;
    }
    // Every cell must be a known state with a known item before anything
    // of the current match is replaced.
    const uint8_t* cells = bytes + HEADER_LENGTH + PLAYER_LENGTH * n;
    // Cells are numbered row by row, so i % w is the column and i / w the row: with w = 13, cell
    // 15 is (2, 1).
    for (unsigned i = 0; i < w * h; ++i) {
        const int state = cells[2 * i];
        const int item = cells[2 * i + 1] - 1;
        if (state < TILESTATE_FIRST || state > TILESTATE_LAST || item < 0 || item > ITEM_LAST) {
            engine::log("Map message refused: cell (%u, %u) has state %d and item %d", i % w, i / w, state, item);
            return false;
        }
    }

    // An unknown layout, theme or battle type does not refuse the message. It is reported and
    // replaced by a fixed default, so the round can still start.
    int layout = bytes[1];
    if (!MapGenerator::isKnownLayout(layout)) {
        ENGINE_ASSERT(false, "MAP TYPE IS UNKNOWN.");
        sendAnalyticsEvent("error", "setMapFromCharString_mMapType_too_big", std::to_string(layout));
        layout = 1;
    }
    int theme = bytes[2];
    if (theme < 1 || theme > 16) {
        sendAnalyticsEvent("error", "setMapFromCharString_mTileType__too_big", std::to_string(theme));
        theme = 1;  // the same on every receiver
    }
    int battle = bytes[3];
    if (battle > BATTLETYPE_WARMUP) {
        sendAnalyticsEvent("error", "setMapFromCharString_battleType_too_big", std::to_string(battle));
        battle = BATTLETYPE_CLASSIC;
    }
    v->mapLayout = layout;
    v->tileTheme = theme;
    v->battleType = battle;
    v->roundNumber = bytes[7];
    v->roundOfMap = v->roundNumber;
    v->bombHelper->clearBombHelper();
    v->reverseBattle.clearHelper();

    auto* map = new SapperMap(w, h);
    for (int slot = 1; slot <= 8; ++slot) {
        const int x = bytes[12 + 2 * (slot - 1)];
        const int y = bytes[13 + 2 * (slot - 1)];
        // A dropped start cell leaves the slot without a position; initPlayerPositionImpl then
        // puts a player of that slot who is not an observer at (1, 1).
        if (map->isInsideMap(x, y)) map->setStartPosition(slot, PointInt(x, y));
        else engine::log("Map message: start cell (%d, %d) of slot %d is outside the map; dropped", x, y, slot);
    }

    const std::vector<int> roomIds = v->controller ? v->controller->getCurrentPlayerIds() : std::vector<int>();
    std::set<int> seen;
    // Everyone is marked invalid first, and the loop makes the listed players valid again. Whoever
    // is still invalid when initPlayers runs loses the player record.
    v->mpData->invalidateAllPlayers();
    for (int i = 0; i < n; ++i) {
        const uint8_t* entry = bytes + HEADER_LENGTH + PLAYER_LENGTH * i;
        const int id = MultiplayController::getIntFromMsg(entry, 0);
        // Of two rows with the same id the first counts; the insert into the set fails for the
        // second.
        if (id < 1 || !seen.insert(id).second) continue;
        // With a controller, an id without player data is accepted only if the room lists it. This
        // keeps getMpDataPlayerId below from creating data for strangers.
        if (v->controller && !findMpData(id) && std::find(roomIds.begin(), roomIds.end(), id) == roomIds.end()) {
            engine::log("Map message: player %d is not in the room; skipped", id);
            continue;
        }
        MpPlayer* p = getMpDataPlayerId(id);
        if (!p) continue;
        const int team = entry[4];
        const int slot = entry[5];
        int status = entry[6];
        if (status < STATUS_ALIVE || status > STATUS_OBSERVER) {
            engine::log("Map message: player %d has status %d; taken as an observer", id, status);
            status = STATUS_OBSERVER;
        }
        // A slot outside 1 to 8 becomes -1, the value allocatePlayerIDandStartPosToLatePlayer
        // takes as not yet allocated.
        p->mStartSlot = (slot >= 1 && slot <= 8) ? slot : -1;
        p->mTeam = team <= TEAM_2 ? team : TEAM_NONE;
        p->mValid = true;
        p->mInvalid = false;
        p->mLatestStatus = status;
        p->mSpeedUpsReceived = entry[7];
        p->mObserver = status == STATUS_OBSERVER;
        engine::log("Map message: player %d slot %d team %d status %d%s", id, p->mStartSlot, p->mTeam, status,
                    p->mObserver ? " (observer)" : "");
    }

    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            ModelTile* cell = ModelTile::createModelTile(TILESTATE_FLOOR, static_cast<int>(x), static_cast<int>(y), nullptr);
            cell->setGameModel_HaxForArcade(this);
            // The message holds two bytes a cell: with w = 13, cell (2, 1) lies at 2 x (13 + 2) =
            // 30 from the first cell.
            const size_t at = 2 * (static_cast<size_t>(y) * w + x);
            cell->setTileItem(cells[at + 1] - 1);
            cell->setState(cells[at]);
            map->setTile(x, y, cell);
        }
    // The old map goes; player records keep no pointers into it.
    for (ModelCharacter* record : v->players) record->mActiveBombs = 0;
    // The model takes ownership here and the former map is freed, so tile pointers taken from it
    // are dead from now on. The local pointer stays good for the call below.
    v->map.reset(map);

    if (!doPlayersRespawnInThisBattleType())
        MapGenerator::calculateAndSetIndestructibleTilesToBeUsedWhenTimeIsAboutToEnd(map, v->mapLayout);
    // The pylons are set up from the model, so this has to wait until the new map is in it.
    if (v->gameMode == GAMEMODE_MULTIPLAYER || v->gameType == GAMETYPE_TRAINING)
        BeamPylon::initBeamPylonsInMultiplayer(this);
    return true;
}

// Gives the lowest slot from 1 to 8 that no other record holds and returns it. The player needs
// both data and a record whose slot is still -1; otherwise, or when all eight are taken, the
// result is -1.
int GameModel::allocatePlayerIDandStartPosToLatePlayer(int playerId) {
    MpPlayer* p = findMpData(playerId);
    ModelCharacter* record = getModelCharacterForPlayerIdOrNULL(playerId);
    if (!p || !record || record->mStartSlot != -1) {
        engine::log("couldnt allocate tmp id to player, player not created yet. joined player: %d", playerId);
        return -1;
    }
    const int team = allocateTeamLatePlayer(playerId);
    for (int slot = 1; slot <= 8; ++slot) {
        bool used = false;
        for (const ModelCharacter* other : v->players)
            if (other != record && other->mStartSlot == slot) used = true;
        if (used) continue;
        // The data gets its team before the placement call, because initPlayerPositionImpl copies
        // the team from there into the record. The cleared observer flag also comes first, as it
        // decides whether the record is alive.
        p->mStartSlot = slot;
        p->mTeam = team;
        p->mObserver = false;
        record->mStartSlot = slot;
        record->mTeam = team;
        record->mObserver = false;
        initPlayerPositionImpl(record);
        return slot;
    }
    engine::log("NO FREE IDS FOR A PLAYER TO USE! ERROR!");
    return -1;
}

// Applies a slot and team already decided elsewhere. Values out of range change nothing and give
// null. A null result can also mean that the player has no record yet; the player data is still
// updated in that case.
ModelCharacter* GameModel::newPlayerJoinedIngame(int playerId, int startSlot, int team) {
    engine::log("Player %d joined the running round: slot %d, team %d", playerId, startSlot, team);
    if (startSlot < 1 || startSlot > 8 || team < TEAM_NONE || team > TEAM_2) {
        engine::log("Late join of player %d dropped: slot %d, team %d", playerId, startSlot, team);
        return nullptr;
    }
    ModelCharacter* record = getModelCharacterForPlayerIdOrNULL(playerId);
    if (record) {
        record->mStartSlot = startSlot;
        record->mObserver = false;
        initPlayerPositionImpl(record);
        // Set after the placement, which overwrites the team with the one in the player data, and
        // that data is not updated until further down.
        record->mTeam = team;
        record->mAlive = true;
        record->mGhost = false;
    }
    if (MpPlayer* p = getMpDataPlayerId(playerId)) {
        p->mStartSlot = startSlot;
        p->mTeam = team;
        p->mObserver = false;
    }
    return record;
}

// Keeps the player's data, moved among the departed, but deletes the record. A second call for the
// same player stops at the departed flag.
void GameModel::handlePlayerDisconnected(int playerId) {
    MpPlayer* p = findMpData(playerId);
    if (!p || p->mDeparted) return;
    p->mDeparted = true;
    p->mObserver = true;
    v->mpData->moveToDeparted(p);
    if (ModelCharacter* record = getModelCharacterForPlayerIdOrNULL(playerId)) {
        if (v->gameLayer) v->gameLayer->removeGhostAsPlayerLeft(record);
        // Cleared so that removePlayerRecord does not ask the layer to remove the same ghost
        // again. The record is deleted by that call and must not be used after it.
        record->mCharacter = nullptr;
        removePlayerRecord(record);
    }
}

// Builds a JSON object whose array "p" has a row for each player. Only the first row is handed a
// name; the others get null.
std::string GameModel::createPlayerStringFromCurrentPlayers() {
    rapidjson::Document doc;
    doc.SetObject();
    rapidjson::Value rows(rapidjson::kArrayType);
    bool first = true;
    for (MpPlayer* p : v->mpData->getAllPlayers()) {
        PhotonRoom::addPlayerRow(doc, rows, p->mFlagId, p->mRankScore, first ? &p->mName : nullptr);
        first = false;
    }
    doc.AddMember("p", rows, doc.GetAllocator());
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    doc.Accept(writer);
    return buffer.GetString();
}

// Writes the property only when the text differs from what the room holds, which spares an update
// when nothing has changed. It does nothing outside a friends room or before a room is joined.
void GameModel::updatePlayerStringToRoomPropertiesIfPhoton() {
    if (!v->controller || v->gameType != GAMETYPE_FRIENDS_ROOM) return;
    PhotonRoom* room = v->controller->getJoinedRoomOrNull();
    if (!room) return;
    const std::string text = createPlayerStringFromCurrentPlayers();
    const std::vector<uint8_t> current = room->getBytesProperty("pl");
    // The sizes are compared first because this form of std::equal reads as many characters of the
    // text as the property has bytes.
    if (current.size() == text.size() && std::equal(current.begin(), current.end(), text.begin())) {
        engine::log("No need to update room properties.");
        return;
    }
    engine::log("Updating room properties to: %s", text.c_str());
    room->putBytesProperty("pl", std::vector<uint8_t>(text.begin(), text.end()));
}

// Writes the lowest eight bits, highest first: 5 gives "00000101", and 256 gives "00000000"
// because its set bit lies above them.
std::string GameModel::convertToBytes(int value) {
    std::string bits;
    for (int bit = 7; bit >= 0; --bit) bits += ((value >> bit) & 1) ? '1' : '0';
    return bits;
}
