// Grid navigation for bots and monster AI: a breadth-first distance map from
// one cell, a danger map of the cells that bombs will burn, a score map of
// what is worth going for, the bombing value of a cell and routes.
//
// Grids have the map's size. Distance: -2 unknown, -1 blocked, otherwise
// steps from the start. Danger: -2 safe, -1 wall, otherwise the step at
// which a blast reaches the cell (0 the bomb's own cell). The sorted list
// holds the reachable cells nearest first (the start first); the search
// stops once it reached 30 cells (a setting), so users only look near
// themselves.
#pragma once

#include <vector>

#include "match/GameDefinitions.h"

class GameModel;
class ModelTile;

class MapHelper {
public:
    enum SkipDestroyablesEnum : int {
        SKIP_NONE = 0,
        SKIP_DESTROYABLE_BLOCKS = 1,  // destroyable blocks count as passable
        SKIP_SLIME = 2,               // slime counts as passable
    };
    static constexpr int SORTED_LIMIT = 30;
    static constexpr int MAX_DEPTH = 999;
    static constexpr int DISTANCE_UNKNOWN = -2;
    static constexpr int DISTANCE_BLOCKED = -1;
    static constexpr int DANGER_SAFE = -2;
    static constexpr int DANGER_WALL = -1;

    // noBombMaps: only distances are kept (no danger or score maps).
    MapHelper(GameModel* model, bool noBombMaps);

    // --- options -----------------------------------------------------------
    bool mFlying = false;
    bool mSpikesAndTrapdoors = false;
    bool mBombsBlock = true;
    bool mDangerousAsWalls = false;
    int mSkipDestroyables = SKIP_NONE;
    bool mAvoidCurseItems = true;
    bool mRecordSorted = true;
    bool mBeamTiming = false;
    bool mBeamAvoidance = false;
    bool mBeamIgnore = false;
    // With beam avoidance, a cell of a permanent beam whose pylon has a
    // power source is judged like any other cell (also without the spikes
    // option).
    bool mPoweredPylonCells = false;
    // The search stops after the layer in which it reached this many cells,
    // or once it went deeper than the maximum distance.
    int mCellCap = SORTED_LIMIT;
    int mMaxDistance = MAX_DEPTH;

    // --- maps ----------------------------------------------------------------
    // Both maps must be recomputed on their next use.
    void invalidate();
    bool isDistanceMapValid() const { return mDistanceValid; }
    bool isDangerMapValid() const { return mDangerValid; }
    // Recomputes the distance map from `start` when it is invalid (or was
    // made from another start).
    void updateTilesDistancesIfNeeded(PointInt start);
    // Recomputes the danger and score maps when invalid; itemCount is the
    // user's bomb-amount plus bomb-power items (it weighs items).
    void updateBombs(int itemCount);
    // Both maps made afresh from `start`, as invalidate(),
    // updateTilesDistancesIfNeeded(start) and updateBombs(itemCount) in a row
    // make them, with the same random draw. A pass whose inputs all match
    // one kept from an earlier call (every cell's content the passes read,
    // the options, the start, the drawn neighbour order, the item weight)
    // copies that result instead of running again. Maps with beam pylons
    // (whose cells the search judges by the match time) always run the
    // passes.
    void refreshAll(PointInt start, int itemCount);
    void resetMap();

    int getDistanceToTile(PointInt start, PointInt cell);
    // The distance in the current map (-2 outside).
    int getDistance(PointInt cell) const;
    int getBombValueForPos(PointInt cell) const;  // the danger value
    int getScoreForPos(PointInt cell) const;
    // What a bomb on the cell would destroy or clear: higher is better.
    int getThisTileScoreForBombing(PointInt cell) const;
    const std::vector<PointInt>& getSortedList() const { return mSorted; }

    // --- routes ------------------------------------------------------------------
    // The cells from distance 1 to the target in the current distance map;
    // false when the target cannot be reached (the route is cleared unless
    // keepRouteOnFailure).
    bool getRouteToTile(PointInt target, std::vector<PointInt>& route, bool keepRouteOnFailure);
    bool getRouteToTileCOMPLETE_FOR_MONSTERS(PointInt start, PointInt target, std::vector<PointInt>& route,
                                              bool forceRecompute);
    // A route that avoids the second-to-last cell of the usual one (routes
    // of 4 cells or more).
    bool getAlternativeRouteToTileImpl(PointInt start, PointInt target, std::vector<PointInt>& route,
                                       std::vector<PointInt>& alternative);

    bool isTileValid(PointInt cell) const;
    bool isTileUndestroyable(PointInt cell) const;
    int getWidth() const { return mWidth; }
    int getHeight() const { return mHeight; }

private:
    bool ensureSize();
    int index(PointInt p) const { return p.y * mWidth + p.x; }
    bool acceptsNeighbour(const ModelTile* cell, int depth, bool& refusedByFenceOnly, int direction) const;
    void computeDistances(PointInt start);
    // The search from `start` in neighbour order `order` over a distance map
    // just reset (the pass grid filled).
    void searchFrom(PointInt start, int order);

    // What the passes read of one cell (four ints, compared as bytes).
    struct CellKey {
        int state = 0;
        int item = 0;
        int bombRange = -1;  // -1: no bomb
        unsigned flags = 0;
    };
    struct KeptBoard {
        std::vector<CellKey> cells;
        std::vector<int> options;
        unsigned lastUse = 0;
        bool valid = false;
        // The maps as a reset leaves them on this board.
        bool fresh = false;
        std::vector<int> freshDistance;
        std::vector<int> freshDanger;
        std::vector<int> freshScore;
        struct Search {
            bool valid = false;
            PointInt start{-1, -1};
            std::vector<int> distance;
            std::vector<PointInt> sorted;
        } searches[4];  // by drawn order
        struct Danger {
            bool valid = false;
            std::vector<int> danger;
            std::vector<int> score;
        } dangers[4];  // by item weight
    };
    // False when the board holds something the passes judge by time.
    bool readBoard(std::vector<CellKey>& cells, std::vector<int>& options) const;
    KeptBoard& keptBoardFor();

    GameModel* mModel;
    bool mNoBombMaps;
    int mWidth = 0;
    int mHeight = 0;
    std::vector<int> mDistance;
    std::vector<int> mDanger;
    std::vector<int> mScore;
    std::vector<PointInt> mSorted;
    // Scratch of the searches and routes, kept for its room.
    std::vector<PointInt> mLayer;
    std::vector<PointInt> mNextLayer;
    std::vector<PointInt> mRouteBackwards;
    bool mDistanceValid = false;
    bool mDangerValid = false;
    bool mLastAvoidCurseItems = true;
    // The danger map holds only the marks of a reset made since the last
    // invalidation: walls marked, every other cell safe.
    bool mDangerCleared = false;
    PointInt mStart{-1, -1};
    // Results kept by refreshAll: the two boards seen last (a board and the
    // same board with a bomb tried on it).
    KeptBoard mKept[2];
    std::vector<CellKey> mReadCells;
    std::vector<int> mReadOptions;
    unsigned mUses = 0;
};
