// Match model: player records, per-player data, teams, territory standings
// and placing the players on their start cells.
#include <algorithm>
#include <cstdlib>

#include "engine/Log.h"
#include "match/GameChar.h"
#include "match/GameModel.h"
#include "match/GameModelVariables.h"
#include "framework/RandomEngine.h"
#include "match/ModelBomb.h"
#include "match/ModelCharacter.h"
#include "match/ModelTile.h"
#include "match/GameLayer.h"
#include "match/MultiplayController.h"
#include "wardrobe/Catalogue.h"
#include "wardrobe/PlayerData.h"

namespace {

// Copies the local profile into the given data. getMpDataPlayerId calls it when our own entry is
// created, and initOwnMpData calls it again to pick up later profile changes.
void fillOwnMpData(MpPlayer* p) {
    PlayerData* profile = PlayerData::getInstance();
    p->mValid = true;
    // Our own data needs no message.
    p->mPlayerDataReceived = true;
    p->mName = profile->getPlayerName();
    p->mFlagId = FLAGS::getActiveFlag();
    p->mRankScore = profile->getCurrentRank();
    p->mCostume = ITEMS::getActiveCostume();
}

template <class T>
void shuffle(std::vector<T>& items) {
    // Each pick uniform among the rest.
    for (size_t i = 0; i + 1 < items.size(); ++i) {
        // Starting the range at i lets an item stay where it is and keeps positions already filled
        // out of the draw. Empty and one-item lists skip the loop.
        const int j = RandomEngine::randomInt(static_cast<int>(i), static_cast<int>(items.size()) - 1);
        std::swap(items[i], items[static_cast<size_t>(j)]);
    }
}

}  // namespace

// --- records -------------------------------------------------------------------------

ModelCharacter* GameModel::createPlayer(int playerId, int playerType, bool observer) {
    // The caller gets a bare record and must put it into v->players, whose entries are later freed
    // by deletePlayerRecord.
    auto* record = new ModelCharacter();
    record->mPlayerId = playerId;
    record->mPlayerType = playerType;
    record->mObserver = observer;
    // An observer starts as not alive and as a ghost, the same pairing initPlayerPositionImpl
    // gives.
    if (observer) {
        record->mAlive = false;
        record->mGhost = true;
        engine::log("SETTING PLAYER AS OBSERVER, id: %d", playerId);
    }
    // These cells are provisional. Placement later overwrites them with the start cell of the
    // player's slot, where the map has one.
    switch (playerId) {
        case 1: record->setPosition(11, 9); break;
        case 2: record->setPosition(1, 9); break;
        case 3: record->setPosition(11, 1); break;
        default: record->setPosition(1, 1); break;
    }
    record->mColumn = static_cast<int>(record->mX);
    record->mRow = static_cast<int>(record->mY);
    // The id stands in for the slot here; initPlayerPositionImpl sets the colour again from the
    // real start slot.
    record->mTerritoryColor = getPlayerColorForReversi(playerId);
    engine::log("Created player mId: %d, isObserver: %d", playerId, observer ? 1 : 0);
    return record;
}

void GameModel::pushActivePlayer_ForDebug(ModelCharacter* record) {
    if (record) v->players.push_back(record);
}

const std::vector<ModelCharacter*>& GameModel::getModelCharacters() const { return v->players; }

// The result is null until a record with our player number is in the list, so callers test it.
ModelCharacter* GameModel::getOurPlayer() const { return getModelCharacterForPlayerIdOrNULL(v->playerNo); }

ModelCharacter* GameModel::getModelCharacterForPlayerIdOrNULL(int playerId) const {
    for (ModelCharacter* record : v->players)
        if (record->mPlayerId == playerId) return record;
    return nullptr;
}

// Searches by start slot, not by player id. The two are equal outside multiplayer, where placement
// sets the slot to the id, but can differ in multiplayer.
ModelCharacter* GameModel::getModelCharacterForHaxIdOrNULL(int startSlot) const {
    for (ModelCharacter* record : v->players)
        if (record->mStartSlot == startSlot) return record;
    return nullptr;
}

int GameModel::getPlayerNo() const { return v->playerNo; }
void GameModel::setPlayerNo(int playerNo) { v->playerNo = playerNo; }
int GameModel::getNumberOfPlayers() const { return v->numberOfPlayers; }

// In a multiplayer match with a controller, setting the count also brings data and records into
// line with the room, so this call can create and delete records. Pointers to them held across it
// may no longer be good.
void GameModel::setNumberOfPlayers(int count) {
    v->numberOfPlayers = count;
    if (v->gameMode == GAMEMODE_MULTIPLAYER && v->controller) {
        engine::log("setNumberOfPlayers: %d records before the check", static_cast<int>(v->players.size()));
        recheckNumberOfPlayers();
        engine::log("setNumberOfPlayers: %d records after the check", static_cast<int>(v->players.size()));
    }
}

int GameModel::getModelCharactersAmountNotObservers() const {
    return static_cast<int>(std::count_if(v->players.begin(), v->players.end(), [](auto* r) { return !r->mObserver; }));
}

int GameModel::solveAmountOfAlivePlayersLeftInGame() const {
    return static_cast<int>(std::count_if(v->players.begin(), v->players.end(), [](auto* r) { return r->mAlive; }));
}

// Counts from the player data, not from the records, so a player without a record still counts
// until marked as departed.
int GameModel::getAmountOfPlayersLeftInGame() const {
    int count = 0;
    for (const auto& p : v->mpData->getActivePlayers())
        if (!p->mDeparted) ++count;
    return count;
}

// Goes by the tile the character on the board last touched, not by the record's own column and
// row. A living player without such a character is therefore not found.
bool GameModel::isAnyPlayerAliveInTile(const ModelTile* cell) const {
    if (!cell) return false;
    for (const ModelCharacter* record : v->players)
        if (record->mAlive && record->mCharacter && record->mCharacter->getPrevTouchedTileHax() == cell) return true;
    return false;
}

// Takes one item from the player's count and lays it on the cell. The checks all come before the
// count is lowered, so a refused placement costs the player nothing.
void GameModel::runItemModificationForPlayer(int playerId, int item, const PointInt& cell) {
    ModelCharacter* record = getModelCharacterForPlayerIdOrNULL(playerId);
    if (!record || cell.x < 0 || cell.y < 0 || record->getItemCount(item) <= 0) return;
    ModelTile* tile = getTileForCoordinatesOrNULL(cell.x, cell.y);
    if (!tile || tile->getTileState() != TILESTATE_FLOOR || tile->mBomb || tile->getTileItem() != ITEM_EMPTY) return;
    record->addItemCount(item, -1);
    tile->setTileItem(item);
}

// Clears the map's pointers to the record before freeing it: burner, owner and former owner of
// each cell, and the owner of a bomb lying there. It does not touch v->players, so the caller must
// take the record out of that list first.
void GameModel::deletePlayerRecord(ModelCharacter* record) {
    if (!record) return;
    if (v->map) {
        auto rows = v->map->getGameArenaHAX();
        for (unsigned y = 0; y < v->map->getHeight(); ++y)
            for (unsigned x = 0; x < v->map->getWidth(); ++x) {
                ModelTile* cell = rows[y][x];
                if (!cell) continue;
                if (cell->mBurner == record) cell->mBurner = nullptr;
                if (cell->mOwner == record) cell->mOwner = nullptr;
                if (cell->mPreviousOwner == record) cell->mPreviousOwner = nullptr;
                // The bomb stays on the map without an owner, and is marked as no longer counted
                // for one.
                if (cell->mBomb && cell->mBomb->mOwner == record) {
                    cell->mBomb->mOwner = nullptr;
                    cell->mBomb->mCountedForOwner = false;
                }
            }
    }
    delete record;
}

// Ignores a record that is not in the list, so nothing is freed then. Otherwise the record leaves
// the list, then the board view, and is freed last; the caller's pointer is dead afterwards.
void GameModel::removePlayerRecord(ModelCharacter* record) {
    auto it = std::find(v->players.begin(), v->players.end(), record);
    if (it == v->players.end()) return;
    v->players.erase(it);
    // The board view lets go of the character that shows the record.
    if (record->mCharacter && v->gameLayer) v->gameLayer->removeGhostAsPlayerLeft(record);
    record->mCharacter = nullptr;
    deletePlayerRecord(record);
}

// The swap empties v->players before the first record is freed, so the list does not hold a
// deleted one at any point.
void GameModel::deleteAllPlayerRecords() {
    std::vector<ModelCharacter*> records;
    records.swap(v->players);
    for (ModelCharacter* record : records) deletePlayerRecord(record);
}

// --- per-player data ---------------------------------------------------------------------

MpPlayer* GameModel::findMpData(int playerId) const { return v->mpData->findPlayer(playerId); }

// Finds the player's data or creates it, unlike findMpData, which only looks. Ids below 1 give
// null. Use it where a new entry is wanted, since a wrong id from 1 up would add a player.
MpPlayer* GameModel::getMpDataPlayerId(int playerId) {
    if (playerId < 1) {
        engine::log("GameModel - getMpDataPlayerId - invalid id %d", playerId);
        return nullptr;
    }
    if (MpPlayer* p = findMpData(playerId)) return p;
    engine::log("GameModel - getMpDataPlayerId - ADDING NEW PLAYERDATA FOR ID %d", playerId);
    MpPlayer* p = v->mpData->addPlayer(playerId);
    // Our own entry is filled from the local profile at once; a remote player's data has to come
    // from elsewhere.
    if (playerId == v->playerNo) fillOwnMpData(p);
    return p;
}

MpPlayer* GameModel::getOwnMpData() {
    MpPlayer* p = findMpData(v->playerNo);
    if (!p) engine::log("################## PD WAS NULL !!!!!!!!!!!");
    return p;
}

void GameModel::initOwnMpData() {
    if (MpPlayer* p = getMpDataPlayerId(v->playerNo)) fillOwnMpData(p);
}

// Sends the values of the local profile rather than those stored in our player data, so the two
// can differ until initOwnMpData has run.
void GameModel::sendOwnNameAndCostumeDataToOthers(int target) {
    if (v->gameMode != GAMEMODE_MULTIPLAYER || !v->controller) return;
    PlayerData* profile = PlayerData::getInstance();
    v->controller->sendPlayerDataToOthers(profile->getPlayerName(), profile->getCurrentRank(), ITEMS::getActiveCostume(),
                                          FLAGS::getActiveFlag(), target);
}

// Stores a costume for a player and creates the data entry if there is none yet, so it may come
// before the player is otherwise known. Both arrays must hold three entries.
void GameModel::setHatAndHeadAndHairForPlayerNo(int playerId, int hat, int head, int hair, engine::Color3B hairColor,
                                                int body, const int accessories[3],
                                                const engine::Color3B accessoryColors[3], int flag) {
    MpPlayer* p = getMpDataPlayerId(playerId);
    if (!p) return;
    p->mCostume.hat = hat;
    p->mCostume.head = head;
    p->mCostume.hair = hair;
    p->mCostume.hairColor = hairColor;
    p->mCostume.body = body;
    for (int i = 0; i < 3; ++i) {
        p->mCostume.accessory[i] = accessories[i];
        p->mCostume.accessoryColor[i] = accessoryColors[i];
    }
}

// After this, the ids from the list that are 1 or higher have data, and active players missing
// from it are removed. Our own data stays even if the list leaves it out.
void GameModel::addOrRemovePlayersToMpDataVectorBasedOnExistingPlayerIds(const std::vector<int>& ids) {
    for (int id : ids) getMpDataPlayerId(id);
    // Collected first and removed in a second loop, because removal changes the very list being
    // walked.
    std::vector<MpPlayer*> unlisted;
    for (const auto& p : v->mpData->getActivePlayers())
        if (p->mPlayerId != v->playerNo && std::find(ids.begin(), ids.end(), p->mPlayerId) == ids.end())
            unlisted.push_back(p.get());
    for (MpPlayer* p : unlisted) {
        engine::log("Removing the player data of %d, no longer in the room", p->mPlayerId);
        v->mpData->removeActivePlayer(p);
    }
    v->mpData->setAmountOfPlayersInGame(static_cast<int>(ids.size()));
}

// Makes a record for a listed player who has data and is not an observer, and removes the records
// of players no longer listed. It relies on the data being brought up to date beforehand: an id
// without data is skipped.
void GameModel::addOrRemoveModelCharactersBasedOnExistingPlayerIds(const std::vector<int>& ids) {
    for (int id : ids) {
        if (getModelCharacterForPlayerIdOrNULL(id)) continue;
        MpPlayer* p = findMpData(id);
        if (!p || p->mObserver) continue;
        // The new record starts as an observer, so someone who joins during a round does not take
        // part at once. The observer flag is set again at the next placement or late join.
        v->players.push_back(createPlayer(id, id == v->playerNo ? PLAYERTYPE_HUMAN : PLAYERTYPE_REMOTE, true));
    }
    std::vector<ModelCharacter*> unlisted;
    for (ModelCharacter* record : v->players)
        if (record->mPlayerId != v->playerNo && std::find(ids.begin(), ids.end(), record->mPlayerId) == ids.end())
            unlisted.push_back(record);
    for (ModelCharacter* record : unlisted) {
        engine::log("Removing the player record of %d, no longer in the room", record->mPlayerId);
        removePlayerRecord(record);
    }
}

// The order is needed: the data comes first, since the record step looks it up, and the room's
// player text is written last, from the final data. Without a controller there is no list of ids
// to compare with, so nothing changes.
void GameModel::recheckNumberOfPlayers() {
    if (!v->controller) return;
    const std::vector<int> ids = v->controller->getCurrentPlayerIds();
    addOrRemovePlayersToMpDataVectorBasedOnExistingPlayerIds(ids);
    v->mpData->setAllPlayersToValid();
    addOrRemoveModelCharactersBasedOnExistingPlayerIds(ids);
    updatePlayerStringToRoomPropertiesIfPhoton();
}

// --- costumes ------------------------------------------------------------------------------

int GameModel::getHatForPlayerNo(int playerId) {
    // Our own costume is read from the local wardrobe, so a change shows without going through the
    // player data. For others, missing data gives 0; the getters below work the same way, with
    // white as the default colour.
    if (playerId == v->playerNo) return HATS::getActiveHat();
    const MpPlayer* p = findMpData(playerId);
    return p ? p->mCostume.hat : 0;
}

int GameModel::getHeadForPlayerNo(int playerId) {
    if (playerId == v->playerNo) return HEADS::getActiveHead();
    const MpPlayer* p = findMpData(playerId);
    return p ? p->mCostume.head : 0;
}

int GameModel::getHairForPlayerNo(int playerId) {
    if (playerId == v->playerNo) return HEADS::getActiveHair();
    const MpPlayer* p = findMpData(playerId);
    return p ? p->mCostume.hair : 0;
}

int GameModel::getBodyForPlayerNo(int playerId) {
    if (playerId == v->playerNo) return BODIES::getActiveBody();
    const MpPlayer* p = findMpData(playerId);
    return p ? p->mCostume.body : 0;
}

engine::Color3B GameModel::getHairColorForPlayerNo(int playerId) {
    if (playerId == v->playerNo) return ITEMS::getActiveCostume().hairColor;
    const MpPlayer* p = findMpData(playerId);
    return p ? p->mCostume.hairColor : engine::Color3B::white();
}

int GameModel::getAccessoryForPlayerNo(int playerId, int slot) {
    // The slot is used as an array index further down, so anything but 0 to 2 has to be turned
    // away first.
    if (slot < 0 || slot > 2) return 0;
    if (playerId == v->playerNo) return ACCESSORIES::getActiveAccessory(slot);
    const MpPlayer* p = findMpData(playerId);
    return p ? p->mCostume.accessory[slot] : 0;
}

engine::Color3B GameModel::getAccessoryColorForPlayerNo(int playerId, int slot) {
    if (slot < 0 || slot > 2) return engine::Color3B::white();
    if (playerId == v->playerNo) return ITEMS::getActiveCostume().accessoryColor[slot];
    const MpPlayer* p = findMpData(playerId);
    return p ? p->mCostume.accessoryColor[slot] : engine::Color3B::white();
}

// --- teams ---------------------------------------------------------------------------------

void GameModel::initPlayerTeams() {
    // Outside multiplayer the teams are drawn here from the records. In a multiplayer match only
    // the master draws them; other devices leave here unchanged and get the teams from the map
    // message.
    if (!isTeamBattle()) return;
    if (v->gameMode == GAMEMODE_SINGLEPLAYER) {
        // A copy is shuffled, so the order of v->players, which getMyOrderNumberInTeamBattle
        // depends on, stays as it is. Alternating then gives teams that differ by at most one: 5
        // players split into 3 and 2.
        std::vector<ModelCharacter*> order = v->players;
        shuffle(order);
        for (size_t i = 0; i < order.size(); ++i) {
            const int team = i % 2 == 0 ? TEAM_1 : TEAM_2;
            order[i]->mTeam = team;
            // Placement copies the team from the player data into the record, so a team set in the
            // record alone would be lost there.
            if (MpPlayer* p = getMpDataPlayerId(order[i]->mPlayerId)) p->mTeam = team;
        }
        return;
    }
    if (!v->controller || !v->controller->isThisDeviceMaster()) return;
    std::vector<MpPlayer*> present;
    std::vector<MpPlayer*> departed;
    for (MpPlayer* p : v->mpData->getAllPlayers()) {
        if (p->mPlayerId == -1) continue;
        (p->mDeparted ? departed : present).push_back(p);
    }
    // Those present are shared out first, so that the departed cannot upset the balance among
    // people who are really playing.
    shuffle(present);
    // The team constant is used directly as the index, so TEAM_1 and TEAM_2 must stay within 0 to
    // 2.
    int members[3] = {0, 0, 0};
    for (size_t i = 0; i < present.size(); ++i) {
        present[i]->mTeam = i % 2 == 0 ? TEAM_1 : TEAM_2;
        ++members[present[i]->mTeam];
    }
    shuffle(departed);
    for (MpPlayer* p : departed) {
        // A departed player goes to the smaller team, and a tie goes to TEAM_1. With 3 present the
        // teams stand at 2 and 1, so the first departed joins TEAM_2 and the next one TEAM_1.
        p->mTeam = members[TEAM_2] < members[TEAM_1] ? TEAM_2 : TEAM_1;
        ++members[p->mTeam];
    }
    // The draw was made on the player data; this carries it over to the records, which the team
    // order number is counted from.
    for (ModelCharacter* record : v->players)
        if (const MpPlayer* p = findMpData(record->mPlayerId)) record->mTeam = p->mTeam;
}

// Picks the smaller team among the other active players, or a random one when both are equal. It
// only returns the choice; the caller stores it in both the data and the record.
int GameModel::allocateTeamLatePlayer(int playerId) {
    int members[3] = {0, 0, 0};
    // The player asking is left out, so a team left over from earlier does not count, and players
    // without a team do not either.
    for (const auto& p : v->mpData->getActivePlayers())
        if (p->mPlayerId != playerId && !p->mDeparted && p->mTeam >= TEAM_1 && p->mTeam <= TEAM_2) ++members[p->mTeam];
    if (members[TEAM_2] < members[TEAM_1]) return TEAM_2;
    if (members[TEAM_1] < members[TEAM_2]) return TEAM_1;
    return RandomEngine::randomBool() ? TEAM_1 : TEAM_2;
}

int GameModel::getTeamForPlayerId(int playerId) {
    const MpPlayer* p = findMpData(playerId);
    if (!p) {
        engine::log("getTeamForPlayerId: no player data for %d", playerId);
        return TEAM_NONE;
    }
    return p->mTeam;
}

void GameModel::setTeamForPlayerId(int playerId, int team) {
    MpPlayer* p = findMpData(playerId);
    if (!p) {
        engine::log("setTeamForPlayerId: no player data for %d", playerId);
        return;
    }
    p->mTeam = team;
}

// Outside a team battle the answer is TEAM_NONE whatever team the data still holds.
int GameModel::getOurTeamOrUnknown() { return isTeamBattle() ? getTeamForPlayerId(v->playerNo) : TEAM_NONE; }

// Counts the records of the same team that stand before this player in the list, starting at 0. In
// the list A1, B1, A2 the player A2 gets 1. A player without a record gets 0, the same as the
// first of a team.
int GameModel::getMyOrderNumberInTeamBattle(int playerId) const {
    const ModelCharacter* me = getModelCharacterForPlayerIdOrNULL(playerId);
    if (!me) return 0;
    int before = 0;
    for (const ModelCharacter* record : v->players) {
        if (record == me) break;
        if (record->mTeam == me->mTeam) ++before;
    }
    return before;
}

// --- territory -------------------------------------------------------------------------------

int GameModel::calculateAmountOfTilesPlayerHasNew(int playerId) {
    const MpPlayer* p = findMpData(playerId);
    return p ? p->mOwnedCellCount : 0;
}

// The share is of the cells that are not walls: 30 owned out of 120 gives 25. The guard avoids a
// division by zero before the cells have been counted.
float GameModel::calculateAmountOfTilesPlayerHasAsPercentageNew(int playerId) {
    if (v->nonWallCells <= 0) return 0.f;
    return static_cast<float>(calculateAmountOfTilesPlayerHasNew(playerId)) / static_cast<float>(v->nonWallCells) * 100.f;
}

// One more than the number of other present players who own at least as many cells. Equal counts
// rank ahead, so 30, 20 and 20 cells give positions 1, 3 and 3.
int GameModel::getPlayerFinalPositionInReversiBattleFromOneToFourNew(int playerId) {
    const int mine = calculateAmountOfTilesPlayerHasNew(playerId);
    int position = 1;
    for (const auto& p : v->mpData->getActivePlayers())
        if (p->mPlayerId != playerId && !p->mDeparted && p->mOwnedCellCount >= mine) ++position;
    return position;
}

// Changes a cell's owner and keeps the cell counts in step, which is why owners should change
// through here. A null owner frees the cell. Giving a cell to its present owner lowers and raises
// the same count, so the total holds.
void GameModel::setTileOwner(ModelTile* cell, ModelCharacter* owner) {
    if (!cell) return;
    ModelCharacter* former = cell->mOwner;
    cell->mPreviousOwner = former;
    cell->mOwner = owner;
    if (former) {
        if (MpPlayer* p = getMpDataPlayerId(former->mPlayerId)) --p->mOwnedCellCount;
    }
    if (owner) {
        if (MpPlayer* p = getMpDataPlayerId(owner->mPlayerId)) ++p->mOwnedCellCount;
    }
}

// Frees the listed cells of one player and lowers that player's count for each. Cells that are
// outside the map, unowned or owned by someone else are passed over.
void GameModel::runReverseTileModificationsForPlayer(int playerId, const std::vector<PointInt>& cells) {
    for (const PointInt& c : cells) {
        ModelTile* cell = getTileForCoordinatesOrNULL(c.x, c.y);
        // This also makes a repeated cell harmless to the count: after the first time it has no
        // owner, so it is skipped.
        if (!cell || !cell->mOwner || cell->mOwner->mPlayerId != playerId) continue;
        cell->mPreviousOwner = cell->mOwner;
        cell->mOwner = nullptr;
        if (MpPlayer* p = findMpData(playerId)) --p->mOwnedCellCount;
    }
}

// Counts afresh from the map instead of trusting the running totals kept by setTileOwner. The
// totals are cleared first, and without a map they stay at zero.
void GameModel::refreshReverseBattleTileCounters() {
    for (MpPlayer* p : v->mpData->getAllPlayers()) p->mOwnedCellCount = 0;
    if (!v->map) return;
    auto rows = v->map->getGameArenaHAX();
    for (unsigned y = 0; y < v->map->getHeight(); ++y)
        for (unsigned x = 0; x < v->map->getWidth(); ++x) {
            const ModelTile* cell = rows[y][x];
            if (!cell || !cell->mOwner) continue;
            // Cells of a departed player keep their owner but are not counted for anyone.
            MpPlayer* p = v->mpData->findActivePlayer(cell->mOwner->mPlayerId);
            if (p && !p->mDeparted) ++p->mOwnedCellCount;
        }
}

// --- placing players -----------------------------------------------------------------------------

engine::Color3B GameModel::getPlayerColorForReversi(int startSlot) {
    // The table is fixed, so a slot has the same colour on each device. Slots outside 1 to 8, such
    // as the unallocated -1, get white.
    switch (startSlot) {
        case 1: return {241, 239, 91};
        case 2: return {94, 115, 202};
        case 3: return {224, 165, 216};
        case 4: return {114, 239, 119};
        case 5: return {52, 237, 234};
        case 6: return {150, 68, 237};
        case 7: return {237, 76, 73};
        case 8: return {141, 237, 52};
        default: return engine::Color3B::white();
    }
}

// Brings the records into line with the player data, then places them. In multiplayer existing
// records are reused where the data is valid; in other modes they are deleted and made anew, so
// older pointers to them are dead.
void GameModel::initPlayers() {
    engine::log("INITING GAMEMODEL WITH PLAYER AMOUNT: %d", v->numberOfPlayers);
    if (v->gameMode == GAMEMODE_MULTIPLAYER) {
        for (MpPlayer* p : v->mpData->getAllPlayers()) {
            // A remote player plays only if the data is valid and the latest status is 1, alive.
            // Anyone else watches this round.
            if (p->mPlayerId != v->playerNo && !(p->mValid && p->mLatestStatus == 1)) p->mObserver = true;
            ModelCharacter* record = getModelCharacterForPlayerIdOrNULL(p->mPlayerId);
            if (p->mValid) {
                // For ourselves the controller decides, not the status from the message, so this
                // comes after the test above, which leaves our own entry out.
                if (p->mPlayerId == v->playerNo && v->controller) p->mObserver = v->controller->isObserver();
                if (!record && !p->mObserver) {
                    record = createPlayer(p->mPlayerId, p->mPlayerId == v->playerNo ? PLAYERTYPE_HUMAN : PLAYERTYPE_REMOTE,
                                          false);
                    v->players.push_back(record);
                }
                if (record) {
                    record->mObserver = p->mObserver;
                    if (p->mObserver) engine::log("Player %d takes part as an observer", p->mPlayerId);
                }
            } else if (record) {
                engine::log("### GameModel - initPlayers - INVALID PLAYER WITH ID %d, REMOVING FROM ACTIVE PLAYERS",
                            p->mPlayerId);
                removePlayerRecord(record);
            }
        }
    } else {
        // A rematch without reset starts from fresh records too.
        deleteAllPlayerRecords();
        for (int id = 1; id <= v->numberOfPlayers; ++id)
            v->players.push_back(createPlayer(id, id == v->playerNo ? PLAYERTYPE_HUMAN : PLAYERTYPE_BOT, false));
        if (v->hotSeat) {
            for (ModelCharacter* record : v->players) {
                if (record->mPlayerId < 1 || record->mPlayerId > 8) continue;
                // The controllers are stored from index 0 while player ids start at 1, so player 3
                // uses entry 2. Ids outside 1 to 8 were skipped above to keep the index in range.
                record->mHotSeatController = v->hotSeatControllers[static_cast<size_t>(record->mPlayerId - 1)];
                // A controller number of -1 or more makes the player human; a lower one leaves the
                // type as it was created.
                if (record->mHotSeatController >= -1) record->mPlayerType = PLAYERTYPE_HUMAN;
            }
        }
    }
    initPlayerPositionsAndColorsAndTeamsNew();
    countNonWallTiles();
    v->bombHelper->clearBombHelper();
}

// Numbers the active players from 1 in list order. The records get these slots later, when
// placement copies them from the player data.
void GameModel::preInitStartingPositionsEtc() {
    int slot = 1;
    for (const auto& p : v->mpData->getActivePlayers()) p->mStartSlot = slot++;
}

// Copies slot, team and observer flag into each record, places it, and then applies the status and
// speed-ups from the player data. The status has to come last, because placement sets alive and
// ghost from the observer flag alone.
void GameModel::initPlayerPositionsAndColorsAndTeamsNew() {
    engine::log("initPlayerPositionsAndColorsAndTeamsNew: %d records", static_cast<int>(v->players.size()));
    for (ModelCharacter* record : v->players) {
        MpPlayer* p = findMpData(record->mPlayerId);
        if (v->gameMode == GAMEMODE_MULTIPLAYER) {
            if (p) {
                record->mStartSlot = p->mStartSlot;
                record->mTeam = p->mTeam;
                // A departed player is treated as an observer even if the data's own observer flag
                // is not set.
                record->mObserver = p->mObserver || p->mDeparted;
            }
        } else {
            // Outside multiplayer the slot is simply the player id, and nobody is an observer.
            record->mStartSlot = record->mPlayerId;
            record->mObserver = false;
        }
        initPlayerPositionImpl(record);
        if (p && p->mValid) {
            // Status 2 gives a ghost who still belongs to the round. Status 3 gives an observer
            // who is neither alive nor a ghost, unlike the ghost flag placement has just set.
            // Another value keeps what placement chose.
            switch (p->mLatestStatus) {
                case 1: record->mObserver = false; record->mAlive = true; record->mGhost = false; break;
                case 2: record->mObserver = false; record->mAlive = false; record->mGhost = true; break;
                case 3: record->mObserver = true; record->mAlive = false; record->mGhost = false; break;
                default: break;
            }
            record->setItemCount(ITEM_SPEEDUP, p->mSpeedUpsReceived);
            engine::log("Player %d: status %d, speed-ups %d", record->mPlayerId, p->mLatestStatus, p->mSpeedUpsReceived);
            // The received status is used up here, so a second placement does not apply it again
            // unless the data has been made valid in between.
            p->mValid = false;
        }
    }
}

// Puts one record on the start cell of its slot and resets its colour, team, alive and ghost. The
// slot and observer flag must be set before the call, and so must the team in the player data, if
// there is any.
void GameModel::initPlayerPositionImpl(ModelCharacter* record) {
    if (!record) return;
    // A missing map is treated like a slot without a start cell. Observers then stay where they
    // are, while others go to (1, 1) with an error in the log.
    const auto start = v->map ? v->map->getStartPosition(record->mStartSlot) : std::nullopt;
    if (start) {
        record->mColumn = start->x;
        record->mRow = start->y;
        record->setPosition(static_cast<float>(start->x), static_cast<float>(start->y));
    } else if (!record->mObserver) {
        engine::log("ERROR: no start position for slot %d of player %d; placed at (1, 1)", record->mStartSlot,
                    record->mPlayerId);
        record->mColumn = 1;
        record->mRow = 1;
        record->setPosition(1.f, 1.f);
    }
    record->mTerritoryColor = getPlayerColorForReversi(record->mStartSlot);
    // The data's team wins over the one in the record; without data the record keeps its own.
    if (const MpPlayer* p = findMpData(record->mPlayerId)) record->mTeam = p->mTeam;
    record->mAlive = !record->mObserver;
    record->mGhost = record->mObserver;
    if (record->mPlayerId == v->playerNo)
        engine::log("Our player %d placed at (%d, %d), slot %d", record->mPlayerId, record->mColumn, record->mRow,
                    record->mStartSlot);
}
