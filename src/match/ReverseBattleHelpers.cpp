/*
 * Scatters items from a player or a campaign cell onto nearby cells. Player throws, received item
 * strings and arcade throws all become batches with a landing time, and the per-frame update shows
 * each flight and then applies the landing. A local throw in a multiplayer game is also sent as an
 * item string, which the parser turns back into a batch on the receiving side. Campaign throws
 * bypass the batches and hand each item to the layer and the campaign controller directly.
 */
#include "match/ReverseBattleHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>

#include "campaign/MapEditorHelper.h"
#include "campaign/SingleplayController.h"
#include "engine/Log.h"
#include "match/GameChar.h"
#include "match/GameModel.h"
#include "match/ModelBomb.h"
#include "match/ModelCharacter.h"
#include "match/ModelTile.h"
#include "match/SapperMap.h"
#include "match/GameLayer.h"
#include "monsters/MonsterChar.h"
#include "match/MultiplayController.h"

namespace {

bool contains(const std::vector<PointInt>& cells, PointInt p) { return std::find(cells.begin(), cells.end(), p) != cells.end(); }

// A null cell, as for coordinates off the map, counts as not free, so callers need no bounds
// check.
bool isFreeFloor(const ModelTile* cell) {
    return cell && cell->getTileState() == TILESTATE_FLOOR && !cell->mBomb && cell->getTileItem() == ITEM_EMPTY;
}

// Free floor cells of the 5 x 5 square around a cell, rows top to bottom.
std::vector<PointInt> freeCellsAround(PointInt centre, GameModel* model, const std::vector<PointInt>& chosen,
                                      const ReverseBattleHelpers* inFlight) {
    std::vector<PointInt> cells;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const PointInt p(centre.x + dx, centre.y + dy);
            // Cells in the chosen list are skipped because items picked earlier in the same throw
            // are not on the map yet and their cells still look empty.
            if (p == centre || contains(chosen, p)) continue;
            // Items of queued batches are likewise missing from the map until they land; without
            // this test two throws could aim at one cell.
            if (inFlight && inFlight->isItemAlreadyFlyingToTile(p.x, p.y)) continue;
            if (isFreeFloor(model->getTileForCoordinatesOrNULL(p.x, p.y))) cells.push_back(p);
        }
    return cells;
}

PointInt pickOne(const std::vector<PointInt>& cells) {
    // The early return also keeps the modulo below from dividing by zero; (-1, -1) tells the
    // caller that no cell was found.
    if (cells.empty()) return PointInt(-1, -1);
    return cells[static_cast<unsigned long>(lrand48()) % cells.size()];
}

}  // namespace

// Without a helper object there are no batches to look at, so cells that flying items are heading
// for can be returned; only the chosen list is excluded.
PointInt findNextFreeTileForThrowingItemToStatic(PointInt cell, GameModel* model, const std::vector<PointInt>& chosen) {
    if (!model) return PointInt(-1, -1);
    return pickOne(freeCellsAround(cell, model, chosen, nullptr));
}

PointInt ReverseBattleHelpers::findNextFreeTileForThrowingItemTo(int playerId, GameModel* model,
                                                                 const std::vector<PointInt>& chosen) const {
    const ModelCharacter* record = model ? model->getModelCharacterForPlayerIdOrNULL(playerId) : nullptr;
    if (!record) return PointInt(-1, -1);
    return pickOne(freeCellsAround(record->getPosInt(), model, chosen, this));
}

// Draws items at random from those the player holds, gives each a free cell nearby, sends the
// result in a multiplayer game and queues it locally. Nothing is taken from the player's record
// here; that is left to the model when the batch lands.
void ReverseBattleHelpers::throwOwnItemsToNearbyTilesAndSendChangesToOthersDelayedImpl(int playerId, GameModel* model) {
    const ModelCharacter* record = model ? model->getModelCharacterForPlayerIdOrNULL(playerId) : nullptr;
    if (!record) return;
    ItemsToBeThrownToMap batch;
    batch.player = playerId;
    batch.landingTime = model->getTimeElapsed() + FLIGHT_TIME;
    batch.origin = record->getPosition();
    // The pool has one entry per item held, so the draw is weighted by count: with two
    // ITEM_BOMBAMOUNT and one ITEM_SPEEDUP, the first draw takes ITEM_BOMBAMOUNT two times in
    // three.
    std::vector<int> pool;
    for (int item : {ITEM_BOMBAMOUNT, ITEM_BOMBPOWER, ITEM_SPEEDUP})
        for (int n = 0; n < record->getItemCount(item); ++n) pool.push_back(item);
    std::vector<PointInt> chosen;
    // The limit counts draws, not placed items, so a draw that finds no free cell still uses one
    // up.
    for (int drawn = 0; drawn < MAX_ITEMS_IN_STRING && !pool.empty(); ++drawn) {
        const size_t index = static_cast<unsigned long>(lrand48()) % pool.size();
        const int item = pool[index];
        pool.erase(pool.begin() + static_cast<long>(index));
        if (record->getItemCount(item) <= 0) continue;
        const PointInt cell = findNextFreeTileForThrowingItemTo(playerId, model, chosen);
        // This catches the (-1, -1) of a failed search and also refuses cells in column 0 or row
        // 0.
        if (cell.x <= 0 || cell.y <= 0) continue;
        chosen.push_back(cell);
        batch.items.push_back({cell.x, cell.y, item});
    }
    if (batch.items.empty()) return;
    MultiplayController* controller = model->getMultiplayController();
    if (model->getGameMode() == GAMEMODE_MULTIPLAYER && controller) {
        // The string has to be built before the batch is moved into the list below, which empties
        // it.
        const auto text = createItemStringForItemsToBeModified(batch);
        controller->sendReverseBattleItemModificationsToOthers(playerId, text.data());
    }
    mBatches.push_back(std::move(batch));
}

// Layout: bytes 0 to 3 hold the landing time, byte 4 the item count, then three bytes per item for
// kind, column and row. The second item thus occupies bytes 8 to 10. Unused bytes stay zero, and
// items beyond the limit are left out.
std::array<uint8_t, ReverseBattleHelpers::ITEM_STRING_LENGTH> ReverseBattleHelpers::createItemStringForItemsToBeModified(
    const ItemsToBeThrownToMap& batch) {
    std::array<uint8_t, ITEM_STRING_LENGTH> text{};
    MultiplayController::putTimeToMsg(batch.landingTime, text.data(), 0);
    const size_t n = std::min(batch.items.size(), static_cast<size_t>(MAX_ITEMS_IN_STRING));
    text[4] = static_cast<uint8_t>(n);
    for (size_t i = 0; i < n; ++i) {
        text[5 + 3 * i] = static_cast<uint8_t>(batch.items[i].item);
        text[6 + 3 * i] = static_cast<uint8_t>(batch.items[i].column);
        text[7 + 3 * i] = static_cast<uint8_t>(batch.items[i].row);
    }
    return text;
}

// Checks the whole message before queueing anything, so one bad item rejects the entire string and
// no partial batch is left behind. False means nothing was queued.
bool ReverseBattleHelpers::parseAndExecuteReceivedItemStringFromOthers(int playerId, const uint8_t* message, int length,
                                                                      GameModel* model) {
    // The item string starts at byte 2 of the message.
    constexpr int OFFSET = 2;
    const SapperMap* map = model ? model->getMap_DontAssertIfNull() : nullptr;
    const ModelCharacter* record = model ? model->getModelCharacterForPlayerIdOrNULL(playerId) : nullptr;
    if (!message || !map || !record) {
        engine::log("Item string from player %d dropped: no map or no such player", playerId);
        return false;
    }
    // Time and count must be present before the count byte can be read: two leading bytes plus
    // five makes at least 7.
    if (length < OFFSET + 5) {
        engine::log("Item string from player %d dropped: message of %d bytes", playerId, length);
        return false;
    }
    const int n = message[OFFSET + 4];
    // The length must cover the items announced: three items need 2 + 5 + 9 = 16 bytes. Longer
    // messages are accepted.
    if (n > MAX_ITEMS_IN_STRING || length < OFFSET + 5 + 3 * n) {
        engine::log("Item string from player %d dropped: %d items in %d bytes", playerId, n, length);
        return false;
    }
    ItemsToBeThrownToMap batch;
    batch.player = playerId;
    batch.landingTime = MultiplayController::getTimeFromMsg(message, OFFSET);
    batch.origin = record->getPosition();
    const float now = model->getTimeElapsed();
    // A time more than 10 seconds ahead is refused, as the batch would sit in the list until then.
    // A time already past is accepted and lands at the next update, without a flight being shown.
    if (!std::isfinite(batch.landingTime) || batch.landingTime > now + 10.f) {
        engine::log("Item string from player %d dropped: landing time %f", playerId, batch.landingTime);
        return false;
    }
    for (int i = 0; i < n; ++i) {
        const int item = message[OFFSET + 5 + 3 * i];
        const int column = message[OFFSET + 6 + 3 * i];
        const int row = message[OFFSET + 7 + 3 * i];
        if (item != ITEM_BOMBAMOUNT && item != ITEM_BOMBPOWER && item != ITEM_SPEEDUP) {
            engine::log("Item string from player %d: item %d is not a droppable item; dropped", playerId, item);
            return false;
        }
        if (!map->isInsideMap(column, row)) {
            engine::log("Item string from player %d: cell (%d, %d) outside the map; dropped", playerId, column, row);
            return false;
        }
        batch.items.push_back({column, row, item});
    }
    mBatches.push_back(std::move(batch));
    return true;
}

void ReverseBattleHelpers::throwItemsToTilesArcadeAndDontSendToOthers(const ItemsToBeThrownToMap& batch) {
    mBatches.push_back(batch);
}

bool ReverseBattleHelpers::isItemAlreadyFlyingToTile(int column, int row) const {
    // Batches leave the list when they land, so this covers those waiting to start as well as
    // those in the air.
    for (const auto& batch : mBatches)
        for (const auto& item : batch.items)
            if (item.column == column && item.row == row) return true;
    return false;
}

void ReverseBattleHelpers::clearHelper() {
    mDelayedRemovals.clear();
    mBatches.clear();
}

// Runs three passes in order: due tile removals, flights that should start, then landings. A batch
// that arrives late can therefore start and land in the same call.
void ReverseBattleHelpers::updateReverseBattleDelayedTileAndItemModificationsIfAny(GameModel* model, float now) {
    if (!model) return;
    for (size_t i = 0; i < mDelayedRemovals.size();) {
        if (mDelayedRemovals[i].dueTime < now) {
            // The entry is copied out because erasing destroys it before the model call uses it.
            // The index stays put, since the next entry slides into this place.
            const DelayedTilesToBeRemoved due = mDelayedRemovals[i];
            mDelayedRemovals.erase(mDelayedRemovals.begin() + static_cast<long>(i));
            model->runReverseTileModificationsForPlayer(due.player, due.cells);
        } else {
            ++i;
        }
    }
    GameLayer* layer = model->getGameLayer();
    for (auto& batch : mBatches) {
        // A flight starts once less than FLIGHT_TIME remains, and the started flag keeps it from
        // being shown again on later frames.
        if (batch.started || batch.landingTime - FLIGHT_TIME >= now) continue;
        for (const auto& item : batch.items) {
            const ModelTile* cell = model->getTileForCoordinatesOrNULL(item.column, item.row);
            // The animation gets only the time left, so a late batch still arrives on time:
            // landing at 20.0 with the clock at 19.7 gives a flight of 0.3.
            const float left = batch.landingTime - now;
            if (cell && left > 0.f && cell->getTileItem() == ITEM_EMPTY && !cell->mBomb && layer)
                layer->runItemThrowingAction(item.item, item.column, item.row, batch.origin, left);
        }
        batch.started = true;
    }
    for (size_t i = 0; i < mBatches.size();) {
        if (mBatches[i].landingTime >= now) {
            ++i;
            continue;
        }
        // Taking the batch out of the list first means its cells no longer count as targets of
        // flying items while the landing is applied.
        const ItemsToBeThrownToMap landed = std::move(mBatches[i]);
        mBatches.erase(mBatches.begin() + static_cast<long>(i));
        for (const auto& item : landed.items) {
            // Player -1 marks a batch that belongs to no player: the item is put straight on the
            // cell, and is lost if the cell has gained an item or a bomb meanwhile. Other batches
            // go through the model under the player's id.
            if (landed.player == -1) {
                ModelTile* cell = model->getTileForCoordinatesOrNULL(item.column, item.row);
                if (cell && cell->getTileItem() == ITEM_EMPTY && !cell->mBomb) cell->setTileItem(item.item);
            } else {
                model->runItemModificationForPlayer(landed.player, item.item, PointInt(item.column, item.row));
            }
        }
    }
}

// Spreads the given items over cells reachable from the origin, nearest first, with no random
// choice of cell. It works in two steps: a breadth-first search collects candidates, then each
// item takes the next one that is usable.
void ReverseBattleHelpers::throwSpecificItemsToNearbyTiles_CAMPAIGNONLY(GameModel* model, PointInt origin,
                                                                       const std::vector<int>& items) {
    if (!model || !model->getMap_DontAssertIfNull()) return;
    // Cells reachable by flying from the origin, nearest first (at most 30).
    std::vector<ModelTile*> reachable;
    {
        constexpr size_t CELL_CAP = 30;
        // Cells are marked as seen when queued, not when visited, so a cell reachable by two
        // routes enters the queue once. Starting with the origin keeps it from being queued again.
        std::vector<PointInt> seen{origin};
        std::deque<PointInt> queue{origin};
        while (!queue.empty() && reachable.size() < CELL_CAP) {
            const PointInt p = queue.front();
            queue.pop_front();
            ModelTile* cell = model->getTileForCoordinatesOrNULL(p.x, p.y);
            if (!cell) continue;
            if (p != origin) reachable.push_back(cell);
            for (int direction : {JOYSTICK_LEFT, JOYSTICK_RIGHT, JOYSTICK_UP, JOYSTICK_DOWN}) {
                ModelTile* next = cell->getNeighbourOrNull(direction, model);
                if (!next || contains(seen, next->getTileCoords()) || !next->isPassableByFlying(direction)) continue;
                seen.push_back(next->getTileCoords());
                queue.push_back(next->getTileCoords());
            }
        }
    }
    ModelTile* originCell = model->getTileForCoordinatesOrNULL(origin.x, origin.y);
    // The origin is a last resort, appended at the end when there are fewer cells than items: with
    // three items and two reachable cells it becomes the third candidate.
    if (reachable.size() < items.size() && originCell) reachable.push_back(originCell);

    SingleplayController* rules = model->getSPController_DontAssertIfNull();
    GameLayer* layer = model->getGameLayer();
    const float now = model->getTimeElapsed();
    size_t next = 0;
    for (int item : items) {
        ModelTile* cell = nullptr;
        // The position in the list carries over between items, so no two items share a cell. A
        // candidate rejected for one item is not tried again for the next.
        while (next < reachable.size() && !cell) {
            ModelTile* candidate = reachable[next++];
            const int state = candidate->getTileState();
            const bool stateOk = state == TILESTATE_FLOOR || state == TILESTATE_DESTROYING ||
                                 state == TILESTATE_SPIKES_DOWN || state == TILESTATE_TRAPDOOR_CLOSED;
            // A bomb due within 0.3 seconds does not block the cell: at time 12.0 one exploding at
            // 12.2 is accepted, one at 12.5 is not.
            const bool bombOk = !candidate->mBomb || candidate->mBomb->mExplodeTime <= now + 0.3f;
            if (candidate->getTileItem() == ITEM_EMPTY && stateOk && bombOk) cell = candidate;
        }
        // Running out of candidates ends the throw; the remaining items are dropped, monsters
        // included.
        if (!cell) break;
        // The test comes after the search, so an empty entry still uses up a cell. The same holds
        // for a monster, which appears on the origin cell instead of the one found.
        if (item == ITEM_EMPTY) continue;
        if (item == ITEM_MONSTER) {
            if (rules && originCell) {
                if (MonsterChar* monster = rules->createMonsterToTileImpl(layer, originCell, MONSTER_KIND_FROM_SCATTERED_MARKER, 0)) {
                    monster->update_VORT_VERSION(0.05f, false);
                    monster->setStunAnimation();
                    monster->setImmortalHax(0.3f);
                }
            }
            continue;
        }
        // A random curse is resolved once, before the flight, so the item shown flying and the
        // item placed are the same.
        const int landing = item == ITEM_CURSE_RANDOM ? MapEditorHelper::getRandomCurse() : item;
        if (layer)
            layer->runItemThrowingAction(landing, cell->getColumn(), cell->getRow(),
                                         engine::Vec2(static_cast<float>(origin.x), static_cast<float>(origin.y)), FLIGHT_TIME);
        // The delay equals the flight time given to the layer, so the item is due on the cell as
        // its flight ends. Without a campaign controller only the animation runs.
        if (rules) rules->addItemToTileDelayed(cell, landing, FLIGHT_TIME);
    }
}
