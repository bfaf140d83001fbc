// Items that fly from a place of the board to nearby cells and land there a
// moment later, the same on every device: a dying territory player's items,
// a loot crate's items, a campaign chest's goods.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/Types.h"
#include "match/GameDefinitions.h"

class GameModel;

struct ItemToBeThrown {
    int column = 0;
    int row = 0;
    int item = ITEM_EMPTY;
};

struct ItemsToBeThrownToMap {
    int player = -1;  // -1 for items of nobody
    float landingTime = 0.f;
    engine::Vec2 origin;  // exact tile coordinates
    bool started = false;
    std::vector<ItemToBeThrown> items;
};

struct DelayedTilesToBeRemoved {
    int player = -1;
    float dueTime = 0.f;
    std::vector<PointInt> cells;
};

class ReverseBattleHelpers {
public:
    static constexpr int ITEM_STRING_LENGTH = 34;
    static constexpr int MAX_ITEMS_IN_STRING = 8;
    static constexpr float FLIGHT_TIME = 0.8f;

    // A territory player died: up to 8 of its items 1, 2 and 3 fly to free
    // floor nearby; online the others are told with the item string.
    void throwOwnItemsToNearbyTilesAndSendChangesToOthersDelayedImpl(int playerId, GameModel* model);
    // A received 'k' message (the item string from its third byte); checked
    // for length, count, items and cells; false when dropped.
    bool parseAndExecuteReceivedItemStringFromOthers(int playerId, const uint8_t* message, int length, GameModel* model);
    void throwItemsToTilesArcadeAndDontSendToOthers(const ItemsToBeThrownToMap& batch);
    bool isItemAlreadyFlyingToTile(int column, int row) const;
    void throwSpecificItemsToNearbyTiles_CAMPAIGNONLY(GameModel* model, PointInt cell, const std::vector<int>& items);
    static std::array<uint8_t, ITEM_STRING_LENGTH> createItemStringForItemsToBeModified(const ItemsToBeThrownToMap& batch);
    PointInt findNextFreeTileForThrowingItemTo(int playerId, GameModel* model, const std::vector<PointInt>& chosen) const;
    void clearHelper();
    void updateReverseBattleDelayedTileAndItemModificationsIfAny(GameModel* model, float now);

    const std::vector<ItemsToBeThrownToMap>& getBatches() const { return mBatches; }
    std::vector<DelayedTilesToBeRemoved>& getDelayedRemovals() { return mDelayedRemovals; }

private:
    std::vector<DelayedTilesToBeRemoved> mDelayedRemovals;
    std::vector<ItemsToBeThrownToMap> mBatches;
};

// The free floor cells of the 5 x 5 square around a cell (not the cell
// itself, not the cells already chosen), one picked with lrand48; (-1, -1)
// when none.
PointInt findNextFreeTileForThrowingItemToStatic(PointInt cell, GameModel* model, const std::vector<PointInt>& chosen);
