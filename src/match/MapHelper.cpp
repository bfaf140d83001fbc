/*
 * Works out, for one board, how far each cell lies from a start, how near it is to a bomb and how
 * much it is worth going to, and reads routes off the distances. The three maps are flat vectors
 * indexed y * width + x, guarded by validity flags. Distances come from a layered search, danger
 * and score from a pass over the cells, and getRouteToTile walks the distances backwards, so a
 * search must have run before it. Passes read the cells through one shared grid that has to be
 * refilled first. refreshAll does both computations at once and reuses earlier results when board
 * and options are unchanged.
 */
#include "match/MapHelper.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/Log.h"
#include "framework/RandomEngine.h"
#include "match/GameModel.h"
#include "match/ModelBomb.h"
#include "match/ModelTile.h"
#include "match/SapperMap.h"
#include "monsters/BeamPylon.h"

namespace {

// The four neighbour orders a search may use; one is drawn per search.
const int NEIGHBOUR_ORDERS[4][4] = {
    {JOYSTICK_LEFT, JOYSTICK_RIGHT, JOYSTICK_UP, JOYSTICK_DOWN},
    {JOYSTICK_DOWN, JOYSTICK_UP, JOYSTICK_RIGHT, JOYSTICK_LEFT},
    {JOYSTICK_UP, JOYSTICK_LEFT, JOYSTICK_RIGHT, JOYSTICK_DOWN},
    {JOYSTICK_RIGHT, JOYSTICK_DOWN, JOYSTICK_UP, JOYSTICK_LEFT},
};

// The neighbour in a direction (getDeltaIntFromDir's steps, spelled out
// here: the searches take millions of steps a match).
PointInt step(PointInt p, int direction) {
    switch (direction) {
        case JOYSTICK_UP: return PointInt(p.x, p.y - 1);
        case JOYSTICK_RIGHT: return PointInt(p.x + 1, p.y);
        case JOYSTICK_DOWN: return PointInt(p.x, p.y + 1);
        case JOYSTICK_LEFT: return PointInt(p.x - 1, p.y);
        default: return p;
    }
}

// Relies on the curse items standing next to each other in the item numbering, with both named
// ends included.
bool isCurse(int item) { return item >= ITEM_CURSE_FASTBOMB && item <= ITEM_CURSE_NOPOWERBOMBS; }

// The map's cells of one pass over the whole grid, looked up once: a pass
// asks for each cell and its neighbours many times. The grid has a border
// of one null cell all round, so a neighbour of any map cell is one index
// step away with no bounds check. Filled at the start of a pass and read
// only within it (the passes run one at a time, on the main thread); a cell
// outside the map is null, as the model answers.
struct CellGrid {
    std::vector<ModelTile*> cells;
    int width = 0, height = 0;
    int stride = 0;  // width + 2

    // Starts from an all-null grid, so nothing of an earlier pass is left, and copies only the
    // part that both the asked size and the map have. For a 13 x 11 map the stride is 15, the grid
    // has 15 * 13 = 195 entries and cell (0, 0) lands at index 16.
    void fill(const GameModel* model, int w, int h) {
        width = w;
        height = h;
        stride = w + 2;
        cells.assign(static_cast<size_t>(stride) * static_cast<size_t>(h + 2), nullptr);
        const SapperMap* map = model ? model->getMap_DontAssertIfNull() : nullptr;
        if (!map) return;
        const int mw = std::min(w, static_cast<int>(map->getWidth()));
        const int mh = std::min(h, static_cast<int>(map->getHeight()));
        ModelTile* const* const* rows = map->getGameArenaHAX();
        for (int y = 0; y < mh; ++y)
            std::copy(rows[y], rows[y] + mw, cells.begin() + padded(0, y));
    }
    // The grid index of map cell (x, y), for x in -1..width and y in
    // -1..height.
    int padded(int x, int y) const { return (y + 1) * stride + x + 1; }
    // The index step towards a direction (0 for none).
    int offset(int direction) const {
        // Has to agree with step(): the bomb rays advance a grid index by this and a map index by
        // step() side by side.
        switch (direction) {
            case JOYSTICK_UP: return -stride;
            case JOYSTICK_RIGHT: return 1;
            case JOYSTICK_DOWN: return stride;
            case JOYSTICK_LEFT: return -1;
            default: return 0;
        }
    }
    // The border itself may be asked for and answers null; anything further out is caught here,
    // because its index would land in another row or outside the vector.
    ModelTile* at(int x, int y) const {
        if (x < -1 || y < -1 || x > width || y > height) return nullptr;
        return cells[static_cast<size_t>(padded(x, y))];
    }
    // No bounds check: the caller must start from a map cell and stop at the first null, which
    // keeps it from stepping past the border.
    ModelTile* atIndex(int i) const { return cells[static_cast<size_t>(i)]; }
    bool wall(int x, int y) const {
        const ModelTile* cell = at(x, y);
        return !cell || cell->isUndestroyable();
    }
};

// One grid is shared by all MapHelper objects, so its content belongs to whichever pass filled it
// last. Fill it before reading, and don't keep cells from it beyond the pass.
CellGrid& passGrid() {
    static CellGrid grid;
    return grid;
}

// What a bomb on `cell` at grid index i would destroy or clear (see
// MapHelper::getThisTileScoreForBombing), its neighbours from the grid.
int bombingScore(const CellGrid& grid, const ModelTile* cell, int i) {
    // Each direction is judged on its own and ends at the first thing that counts. Example: a
    // destroyable block to the left (+1), an empty cell above with a curse behind it (+2), an
    // ordinary item to the right (-1) and a wall below (0) give 2. The rules must stay equal to
    // those of getThisTileScoreForBombing.
    if (!cell) return 0;
    int total = 0;
    for (int direction : {JOYSTICK_UP, JOYSTICK_RIGHT, JOYSTICK_DOWN, JOYSTICK_LEFT}) {
        if (cell->getFenceForDirectionOrNull(direction)) continue;
        const int d = grid.offset(direction);
        const ModelTile* a = grid.atIndex(i + d);
        if (!a) continue;
        if (a->isDestroyable()) {
            total += 1;
            continue;
        }
        // Neither destroyable nor walkable, such as a wall: nothing behind it is looked at.
        if (!a->isPassableByWalking(JOYSTICK_NONE)) continue;
        const int item = a->getTileItem();
        if (isCurse(item)) {
            total += 3;
            continue;
        }
        // A non-curse item would be lost to the blast, so it counts against the bomb.
        if (item != ITEM_EMPTY) {
            total -= 1;
            continue;
        }
        // The fence on the far side of the first neighbour, which shields the second cell.
        if (a->getFenceForDirectionOrNull(direction)) continue;
        // A non-null neighbour is a map cell, so two steps stay in the grid.
        const ModelTile* b = grid.atIndex(i + 2 * d);
        if (!b) continue;
        // An ordinary item two steps away changes nothing, unlike one next to the bomb.
        if (b->isDestroyable()) total += 1;
        else if (isCurse(b->getTileItem())) total += 2;
    }
    return total;
}

}  // namespace

MapHelper::MapHelper(GameModel* model, bool noBombMaps) : mModel(model), mNoBombMaps(noBombMaps) { ensureSize(); }

// Brings the maps to the model's current size and drops the results if it changed. Gives false for
// a missing model or an empty board, and callers then leave before indexing anything.
bool MapHelper::ensureSize() {
    const int w = mModel ? mModel->getMapWidth() : 0;
    const int h = mModel ? mModel->getMapHeight() : 0;
    if (w != mWidth || h != mHeight) {
        mWidth = w;
        mHeight = h;
        const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
        mDistance.assign(n, DISTANCE_UNKNOWN);
        mDanger.assign(n, DANGER_SAFE);
        // -1000 means not scored. updateBombs leaves it on cells it passes over, such as
        // destroyable blocks and beam pylons without a bomb.
        mScore.assign(n, -1000);
        mDistanceValid = mDangerValid = mDangerCleared = false;
    }
    return mWidth > 0 && mHeight > 0;
}

// Only the flags fall. The old numbers stay in the maps and the getters still return them until
// the next computation.
void MapHelper::invalidate() {
    mDistanceValid = false;
    mDangerValid = false;
    mDangerCleared = false;
}

bool MapHelper::isTileValid(PointInt p) const { return p.x >= 0 && p.y >= 0 && p.x < mWidth && p.y < mHeight; }

// A place outside the map counts as undestroyable, so callers need no bounds test.
bool MapHelper::isTileUndestroyable(PointInt p) const {
    const ModelTile* cell = mModel ? mModel->getTileForCoordinatesOrNULL(p.x, p.y) : nullptr;
    return !cell || cell->isUndestroyable();
}

// Marks walls and clears the rest, and fills the shared grid on the way, which searchFrom then
// reads. It does not touch the validity flags of distance and danger; that is left to the callers.
void MapHelper::resetMap() {
    if (!ensureSize()) return;
    CellGrid& grid = passGrid();
    grid.fill(mModel, mWidth, mHeight);
    for (int y = 0; y < mHeight; ++y) {
        const int row = grid.padded(0, y);
        for (int x = 0; x < mWidth; ++x) {
            const ModelTile* cell = grid.atIndex(row + x);
            const bool wall = !cell || cell->isUndestroyable();
            const size_t i = static_cast<size_t>(y * mWidth + x);
            mDistance[i] = wall ? DISTANCE_BLOCKED : DISTANCE_UNKNOWN;
            if (!mNoBombMaps) {
                mDanger[i] = wall ? DANGER_WALL : DANGER_SAFE;
                mScore[i] = wall ? -1 : -1000;
            }
        }
    }
    // Lets the next updateBombs skip its own clearing. With mNoBombMaps the danger map was not
    // touched, so it can't be called cleared.
    mDangerCleared = !mNoBombMaps;
    mSorted.clear();
}

int MapHelper::getDistance(PointInt p) const {
    return isTileValid(p) ? mDistance[static_cast<size_t>(index(p))] : DISTANCE_UNKNOWN;
}

// Outside the map this answers as for a wall, and so does getScoreForPos with its -1.
int MapHelper::getBombValueForPos(PointInt p) const {
    return isTileValid(p) ? mDanger[static_cast<size_t>(index(p))] : DANGER_WALL;
}

int MapHelper::getScoreForPos(PointInt p) const { return isTileValid(p) ? mScore[static_cast<size_t>(index(p))] : -1; }

// --- distance map ------------------------------------------------------------------

bool MapHelper::acceptsNeighbour(const ModelTile* cell, int depth, bool& refusedByFenceOnly, int direction) const {
    // refusedByFenceOnly tells searchFrom whether the refusal depends on the side of entry. A
    // fenced cell may still be entered from another side and must stay open; the other refusals
    // hold for each side alike.
    refusedByFenceOnly = false;
    if (mBombsBlock && cell->mBomb) return false;
    bool walkable;
    if (mFlying) walkable = cell->isPassableByFlying(JOYSTICK_NONE);
    else if (mSpikesAndTrapdoors) walkable = cell->isPassableByWalkingSPIKES_AND_TRAPDOORS_HAX(true, JOYSTICK_NONE);
    else walkable = cell->isPassableByWalking(JOYSTICK_NONE);
    // A cell in the middle of being destroyed counts as open, for walkers and flyers both.
    walkable = walkable || cell->isCurrentlyDestroying();
    if (!walkable && mSkipDestroyables == SKIP_DESTROYABLE_BLOCKS && cell->isDestroyable()) walkable = true;
    if (!walkable && mSkipDestroyables == SKIP_SLIME && cell->isSlime()) walkable = true;
    if (!walkable) return false;
    // Tested after the block and slime exceptions, so a cell let in by those can still be refused
    // as dangerous.
    if (mDangerousAsWalls && cell->isPotentiallyDangerousTile(mFlying ? MOVETYPE_FLYING : MOVETYPE_WALKING)) return false;

    bool pylonAccepted = false;
    if (const BeamPylon* pylon = cell->getBeamPylonOrNull_Hax()) {
        if (!cell->isPermanentBeam()) {
            // The further away the cell, the later the arrival, so the longer the beam must stay
            // off: depth 1 asks for 0.75, depth 2 for 1.35 and depth 5 for 3.15.
            const float window = static_cast<float>(depth - 1) * 0.6f + 0.75f;
            if (!mBeamIgnore && cell->isBeamOrIsBeamJustShootingAgain(mModel, window)) return false;
            // With beam timing on, a pylon cell that passed is taken even if a curse lies on it,
            // as the curse test below is then skipped.
            pylonAccepted = mBeamTiming;
        } else if (mBeamAvoidance && !(pylon->hasPowerSource() && (mSpikesAndTrapdoors || mPoweredPylonCells))) {
            return false;
        }
    }
    if (!pylonAccepted && mAvoidCurseItems && isCurse(cell->getTileItem())) return false;
    // The fence has to be tested last: only then does the flag mean that everything else about the
    // cell was fine.
    if (!cell->isPassableByFence(direction)) {
        refusedByFenceOnly = true;
        return false;
    }
    return true;
}

void MapHelper::computeDistances(PointInt start) {
    // While the danger map is valid a full reset would wipe it, so that case clears the distances
    // alone. Both branches fill the shared grid for searchFrom.
    if (!mDangerValid || mNoBombMaps) {
        resetMap();
    } else {
        // Keep the danger and score maps; only the distances start over.
        CellGrid& grid = passGrid();
        grid.fill(mModel, mWidth, mHeight);
        for (int y = 0; y < mHeight; ++y) {
            const int row = grid.padded(0, y);
            for (int x = 0; x < mWidth; ++x) {
                const ModelTile* cell = grid.atIndex(row + x);
                mDistance[static_cast<size_t>(y * mWidth + x)] =
                    !cell || cell->isUndestroyable() ? DISTANCE_BLOCKED : DISTANCE_UNKNOWN;
            }
        }
        mSorted.clear();
    }
    mStart = start;
    // Set even for a start outside the map. The result then reaches no cell, and it is not
    // computed again until the start changes or the distances are invalidated.
    mDistanceValid = true;
    if (!isTileValid(start)) return;
    // The drawn order changes only how cells of equal distance are sequenced in mSorted. The
    // distances come out the same for each order, since a layer is always finished before the next
    // begins.
    searchFrom(start, RandomEngine::randomInt(0, 3));
}

void MapHelper::searchFrom(PointInt start, int order) {
    // Filled by the reset before (the search changes no cell).
    const CellGrid& grid = passGrid();
    // The start gets 0 whatever stands on it, even if the reset had marked it as blocked.
    mDistance[static_cast<size_t>(index(start))] = 0;
    if (mRecordSorted) mSorted.push_back(start);
    // The two layers keep their room from search to search (bots search
    // every frame).
    std::vector<PointInt>& layer = mLayer;
    std::vector<PointInt>& next = mNextLayer;
    layer.assign(1, start);
    int reached = 1;
    for (int depth = 1; !layer.empty(); ++depth) {
        next.clear();
        for (const PointInt& from : layer) {
            for (int direction : NEIGHBOUR_ORDERS[order]) {
                const PointInt p = step(from, direction);
                if (!isTileValid(p)) continue;
                int& distance = mDistance[static_cast<size_t>(index(p))];
                // Skips walls, cells already reached and cells already refused. The first visit is
                // the shortest one, because the layers go outwards one step at a time.
                if (distance != DISTANCE_UNKNOWN) continue;
                const ModelTile* cell = grid.at(p.x, p.y);
                if (!cell) {
                    distance = DISTANCE_BLOCKED;
                    continue;
                }
                bool fenceOnly = false;
                if (acceptsNeighbour(cell, depth, fenceOnly, direction)) {
                    distance = depth;
                    next.push_back(p);
                    ++reached;
                    if (mRecordSorted) mSorted.push_back(p);
                } else if (!fenceOnly) {
                    // Refused for a reason that holds from each side, so the cell isn't tested
                    // again in this search. A beam refusal is final too, although a longer way
                    // round would arrive at another time.
                    distance = DISTANCE_BLOCKED;
                }
            }
        }
        layer.swap(next);
        // Both limits are tested after a whole layer, so more than mCellCap cells may be reached.
        // With mMaxDistance 3 the layer at distance 4 is still filled before the search stops.
        if (reached >= mCellCap || depth > mMaxDistance) break;
    }
}

// Of the search options only mAvoidCurseItems is watched here. After a change of another option,
// or of the board itself, the caller must invalidate, or it keeps getting the old distances for
// the same start.
void MapHelper::updateTilesDistancesIfNeeded(PointInt start) {
    if (!ensureSize()) return;
    if (mAvoidCurseItems != mLastAvoidCurseItems) {
        mLastAvoidCurseItems = mAvoidCurseItems;
        invalidate();
    }
    if (mDistanceValid && start == mStart) return;
    computeDistances(start);
}

// A start other than the last one costs a full search, so ask for many targets from one start
// rather than the other way round.
int MapHelper::getDistanceToTile(PointInt start, PointInt cell) {
    updateTilesDistancesIfNeeded(start);
    return getDistance(cell);
}

// --- danger and score -------------------------------------------------------------------

int MapHelper::getThisTileScoreForBombing(PointInt p) const {
    // Asks the model cell by cell instead of the shared grid, so it works at any time without a
    // pass having been started.
    const ModelTile* cell = mModel ? mModel->getTileForCoordinatesOrNULL(p.x, p.y) : nullptr;
    if (!cell) return 0;
    int total = 0;
    for (int direction : {JOYSTICK_UP, JOYSTICK_RIGHT, JOYSTICK_DOWN, JOYSTICK_LEFT}) {
        if (cell->getFenceForDirectionOrNull(direction)) continue;
        const PointInt n1 = step(p, direction);
        const ModelTile* a = mModel->getTileForCoordinatesOrNULL(n1.x, n1.y);
        if (!a) continue;
        if (a->isDestroyable()) {
            total += 1;
            continue;
        }
        if (!a->isPassableByWalking(JOYSTICK_NONE)) continue;
        if (isCurse(a->getTileItem())) {
            total += 3;
            continue;
        }
        if (a->getTileItem() != ITEM_EMPTY) {
            total -= 1;
            continue;
        }
        if (a->getFenceForDirectionOrNull(direction)) continue;
        const PointInt n2 = step(n1, direction);
        const ModelTile* b = mModel->getTileForCoordinatesOrNULL(n2.x, n2.y);
        if (!b) continue;
        if (b->isDestroyable()) total += 1;
        else if (isCurse(b->getTileItem())) total += 2;
    }
    return total;
}

// Does nothing until the danger map has been invalidated, so a different itemCount alone doesn't
// change the scores.
void MapHelper::updateBombs(int itemCount) {
    if (mNoBombMaps || mDangerValid || !ensureSize()) return;
    // Puts the wall marks in place. It must not run while the distances are valid, because
    // resetMap would erase them.
    if (!mDistanceValid) resetMap();
    mDangerValid = true;
    CellGrid& grid = passGrid();
    grid.fill(mModel, mWidth, mHeight);
    int* const danger = mDanger.data();
    int* const score = mScore.data();
    // Undestroyable cells keep their marks; everything else starts safe
    // (as a reset since the last invalidation already left it).
    if (!mDangerCleared) {
        for (int y = 0; y < mHeight; ++y) {
            const int row = grid.padded(0, y);
            for (int x = 0; x < mWidth; ++x) {
                const ModelTile* cell = grid.atIndex(row + x);
                if (cell && !cell->isUndestroyable()) danger[y * mWidth + x] = DANGER_SAFE;
            }
        }
    }
    mDangerCleared = false;
    // Items are worth less the higher the count: 3 gives 100, 4 gives 30, 9 gives 20 and 10 gives
    // 15. itemWeight repeats these limits and must change with them.
    const int itemScore = itemCount <= 3 ? 100 : itemCount <= 6 ? 30 : itemCount <= 9 ? 20 : 15;
    for (int y = 0; y < mHeight; ++y) {
        const int row = grid.padded(0, y);
        for (int x = 0; x < mWidth; ++x) {
            const int i = y * mWidth + x;
            const ModelTile* cell = grid.atIndex(row + x);
            if (!cell || cell->isUndestroyable()) continue;
            // A beam pylon is as dangerous as a bomb's own cell, but gets no score of its own.
            if (cell->getTileState() == TILESTATE_BEAM_PYLON && !cell->mBomb) {
                danger[i] = 0;
                continue;
            }
            if (!cell->isEmptyOrCurrentlyDestroying()) continue;
            if (cell->mBomb) {
                score[i] = -100;
                // 0 is the bomb's own cell. Rays of other bombs can't raise it, since their steps
                // start at 1, and a mark they left here earlier is overwritten.
                danger[i] = 0;
                const int range = cell->mBomb->mRange;
                for (int direction : {JOYSTICK_UP, JOYSTICK_RIGHT, JOYSTICK_DOWN, JOYSTICK_LEFT}) {
                    const int gridStep = grid.offset(direction);
                    const PointInt delta = step(PointInt(0, 0), direction);
                    const int mapStep = delta.y * mWidth + delta.x;
                    int g = row + x;
                    int q = i;
                    // The danger value is the number of steps from the bomb. The loop runs to
                    // range + 1, so an mRange of 2 marks up to three cells with 1, 2 and 3.
                    for (int s = 1; s <= range + 1; ++s) {
                        g += gridStep;
                        q += mapStep;
                        // The border is null: a ray stops there at the latest.
                        const ModelTile* t = grid.atIndex(g);
                        // Tested before marking: a cell that stops fire keeps its own value and
                        // shields those behind it.
                        if (!t || !t->isPassableByFire(direction)) break;
                        int& d = danger[q];
                        // Several bombs: the soonest reach counts.
                        if (d < 0 || s < d) d = s;
                        // An item ends the ray, but only after its own cell has been marked.
                        if (t->getTileItem() != ITEM_EMPTY) break;
                    }
                }
                continue;
            }
            const int item = cell->getTileItem();
            // Leans on the item numbering: the useful items run from ITEM_BOMBAMOUNT to
            // ITEM_IMMORTAL, and from ITEM_CURSE_FASTBOMB upwards the cell is to be avoided. What
            // remains, empty cells included, is scored as a place for a bomb.
            if (item >= ITEM_BOMBAMOUNT && item <= ITEM_IMMORTAL) {
                score[i] = item == ITEM_IMMORTAL ? 200 : itemScore;
            } else if (item >= ITEM_CURSE_FASTBOMB) {
                score[i] = -100;
            } else {
                score[i] = bombingScore(grid, cell, row + x);
            }
        }
    }
}

// --- kept results ----------------------------------------------------------------------

namespace {

enum CellKeyFlag : unsigned {
    KEY_CELL = 1u << 0,
    // Multiplying the fence sides by this moves them to bits 4 to 7: sides 5 become 80, which is
    // bits 4 and 6. The next flag therefore starts at bit 8.
    KEY_FENCES = 1u << 4,  // four bits: top, right, bottom, left
    KEY_BEAM_ON = 1u << 8,
    KEY_LINKED = 1u << 9,
    KEY_BOMB = 1u << 10,
};

// Cell keys are four plain ints each, compared as bytes.
template <typename Key>
bool sameCells(const std::vector<Key>& a, const std::vector<Key>& b) {
    // Comparing bytes is right only without padding, whose content would be arbitrary. A field
    // added to the key has to change this check as well.
    static_assert(sizeof(Key) == 4 * sizeof(int), "cell keys have no padding");
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Key)) == 0);
}

// The item weight of updateBombs, as an index.
int itemWeight(int itemCount) { return itemCount <= 3 ? 0 : itemCount <= 6 ? 1 : itemCount <= 9 ? 2 : 3; }

}  // namespace

// Collects what a search and a danger pass depend on, so that equal readings mean equal results.
// An option newly read by acceptsNeighbour or searchFrom must be added to this list, or stale
// results would be reused. On false the cells are only partly filled and must not be compared.
bool MapHelper::readBoard(std::vector<CellKey>& cells, std::vector<int>& options) const {
    options = {mFlying,     mSpikesAndTrapdoors, mBombsBlock,    mDangerousAsWalls, mSkipDestroyables,
               mAvoidCurseItems, mRecordSorted,  mBeamTiming,    mBeamAvoidance,    mBeamIgnore,
               mPoweredPylonCells, mCellCap,     mMaxDistance};
    cells.assign(static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight), CellKey{});
    const SapperMap* map = mModel ? mModel->getMap_DontAssertIfNull() : nullptr;
    if (!map) return true;
    const int mw = std::min(mWidth, static_cast<int>(map->getWidth()));
    const int mh = std::min(mHeight, static_cast<int>(map->getHeight()));
    ModelTile* const* const* rows = map->getGameArenaHAX();
    for (int y = 0; y < mh; ++y) {
        CellKey* out = cells.data() + static_cast<size_t>(y) * static_cast<size_t>(mWidth);
        for (int x = 0; x < mw; ++x) {
            const ModelTile* cell = rows[y][x];
            if (!cell) continue;
            // A beam's cells are judged by how long ago it changed.
            if (cell->getBeamPylonOrNull_Hax()) return false;
            CellKey& key = out[x];
            key.state = cell->getTileState();
            key.item = cell->getTileItem();
            // The range belongs to the key because the danger rays depend on it; -1 stands for no
            // bomb.
            key.bombRange = cell->mBomb ? cell->mBomb->mRange : -1;
            // Passability by walking, fire and flying follows from the state.
            unsigned flags = KEY_CELL;
            if (cell->mBomb) flags |= KEY_BOMB;
            // Top, right, bottom, left: the four fence bits in that order.
            flags |= cell->fenceSides() * KEY_FENCES;
            if (cell->isBeamOn()) flags |= KEY_BEAM_ON;
            if (cell->hasSourceLinkedModelTiles()) flags |= KEY_LINKED;
            key.flags = flags;
        }
    }
    return true;
}

// Two boards are kept, so two alternating readings both stay available; a third replaces the one
// used longest ago. The reading is swapped in, not copied, so mReadCells and mReadOptions hold the
// replaced board's old content afterwards.
MapHelper::KeptBoard& MapHelper::keptBoardFor() {
    ++mUses;
    for (KeptBoard& board : mKept) {
        if (board.valid && board.options == mReadOptions && sameCells(board.cells, mReadCells)) {
            board.lastUse = mUses;
            return board;
        }
    }
    KeptBoard& board = mKept[0].lastUse <= mKept[1].lastUse ? mKept[0] : mKept[1];
    board.cells.swap(mReadCells);
    board.options.swap(mReadOptions);
    board.valid = true;
    board.lastUse = mUses;
    // Together with the flags below this drops all that was computed for the replaced board; its
    // vectors keep their memory for reuse.
    board.fresh = false;
    for (auto& search : board.searches) search.valid = false;
    for (auto& danger : board.dangers) danger.valid = false;
    return board;
}

void MapHelper::refreshAll(PointInt start, int itemCount) {
    // Results can't be kept for these cases, above all for a board with beam pylons, which changes
    // with time alone. The ordinary path then computes everything anew.
    if (mNoBombMaps || !ensureSize() || !isTileValid(start) || !readBoard(mReadCells, mReadOptions)) {
        invalidate();
        updateTilesDistancesIfNeeded(start);
        updateBombs(itemCount);
        return;
    }
    // Otherwise a later updateTilesDistancesIfNeeded would take the option as just changed and
    // throw this result away.
    mLastAvoidCurseItems = mAvoidCurseItems;
    KeptBoard& board = keptBoardFor();
    // The one draw of the search, whether or not it runs.
    const int order = RandomEngine::randomInt(0, 3);
    // There is a slot per neighbour order because mSorted differs between them. Each slot
    // remembers one start; another start overwrites it.
    KeptBoard::Search& search = board.searches[order];
    KeptBoard::Danger& danger = board.dangers[itemWeight(itemCount)];
    const bool searchKept = search.valid && search.start == start;
    // A board just taken in has no valid search or danger either, so both run below on what
    // resetMap leaves.
    if (!board.fresh) {
        resetMap();
        board.fresh = true;
        board.freshDistance.assign(mDistance.begin(), mDistance.end());
        board.freshDanger.assign(mDanger.begin(), mDanger.end());
        board.freshScore.assign(mScore.begin(), mScore.end());
    } else if (!searchKept || !danger.valid) {
        // What resetMap would leave, from the board's own copy.
        if (!searchKept) {
            // searchFrom reads the cells from the shared grid, which another pass may have filled
            // since. The danger pass needs no such step, as updateBombs fills the grid itself.
            passGrid().fill(mModel, mWidth, mHeight);
            std::copy(board.freshDistance.begin(), board.freshDistance.end(), mDistance.begin());
            mSorted.clear();
        }
        if (!danger.valid) {
            std::copy(board.freshDanger.begin(), board.freshDanger.end(), mDanger.begin());
            std::copy(board.freshScore.begin(), board.freshScore.end(), mScore.begin());
            mDangerCleared = true;
        }
    }
    if (searchKept) {
        std::copy(search.distance.begin(), search.distance.end(), mDistance.begin());
        mSorted.assign(search.sorted.begin(), search.sorted.end());
    } else {
        searchFrom(start, order);
        search.valid = true;
        search.start = start;
        search.distance.assign(mDistance.begin(), mDistance.end());
        search.sorted.assign(mSorted.begin(), mSorted.end());
    }
    mStart = start;
    // Must be set before updateBombs below, which would otherwise call resetMap and wipe the
    // distances just found.
    mDistanceValid = true;
    if (danger.valid) {
        std::copy(danger.danger.begin(), danger.danger.end(), mDanger.begin());
        std::copy(danger.score.begin(), danger.score.end(), mScore.begin());
        mDangerValid = true;
        // The map now holds real marks, so a later updateBombs has to clear it first.
        mDangerCleared = false;
    } else {
        // updateBombs returns at once while this flag is set.
        mDangerValid = false;
        updateBombs(itemCount);
        danger.valid = true;
        danger.danger.assign(mDanger.begin(), mDanger.end());
        danger.score.assign(mScore.begin(), mScore.end());
    }
}

// --- routes -------------------------------------------------------------------------------

bool MapHelper::getRouteToTile(PointInt target, std::vector<PointInt>& route, bool keepRouteOnFailure) {
    // Reads the distances of the last search and does not start one. Where it fails,
    // keepRouteOnFailure leaves the caller's old route as it was.
    if (!isTileValid(target)) {
        engine::log("MapHelper::getRouteToTile, targetPos not inside tile!");
        if (!keepRouteOnFailure) route.clear();
        return false;
    }
    if (getDistance(target) < 0) {
        if (!keepRouteOnFailure) route.clear();
        return false;
    }
    // The route always ends at the target: a user standing on it gets the
    // one-cell route of its own cell, and arrives at once.
    std::vector<PointInt>& built = mRouteBackwards;
    built.assign(1, target);
    PointInt current = target;
    int guard = 0;
    // Steps downhill from the target and stops at distance 1, so the start is not part of the
    // route. A target at distance 3 collects the cells at 3, 2 and 1, and the reversal at the end
    // puts them in walking order.
    while (getDistance(current) > 1) {
        bool found = false;
        for (int direction : {JOYSTICK_LEFT, JOYSTICK_RIGHT, JOYSTICK_UP, JOYSTICK_DOWN}) {
            const PointInt n = step(current, direction);
            const int d = getDistance(n);
            // Leaves out blocked and unreached cells and those not nearer to the start. The
            // distance falls with each step, so the walk can't circle.
            if (d < 0 || d >= getDistance(current)) continue;
            // The move n -> current enters current from the opposite side.
            const ModelTile* cell = mModel->getTileForCoordinatesOrNULL(current.x, current.y);
            // A much nearer neighbour may lie just behind a fence, as at distances 1 and 4, so a
            // smaller number alone doesn't prove a way through.
            if (cell && !cell->isPassableByFence(getOppositeDirection(direction))) continue;
            current = n;
            built.push_back(current);
            found = true;
            break;
        }
        if (!found || ++guard > 300) {
            engine::log("WOT. Could not find route.");
            if (!keepRouteOnFailure) route.clear();
            return false;
        }
    }
    route.assign(built.rbegin(), built.rend());
    return true;
}

bool MapHelper::getRouteToTileCOMPLETE_FOR_MONSTERS(PointInt start, PointInt target, std::vector<PointInt>& route,
                                                     bool forceRecompute) {
    // Only the distances are dropped; a valid danger map survives the new search.
    if (forceRecompute) mDistanceValid = false;
    updateTilesDistancesIfNeeded(start);
    return getRouteToTile(target, route, false);
}

bool MapHelper::getAlternativeRouteToTileImpl(PointInt start, PointInt target, std::vector<PointInt>& route,
                                              std::vector<PointInt>& alternative) {
    // Cleared before route is read, so the two must be different vectors.
    alternative.clear();
    if (route.size() < 4) return false;
    // The cell just before the target: in a route of five cells the one at index 3. Walling it off
    // forces the search to come at the target from another side.
    const PointInt blocked = route[route.size() - 2];
    ModelTile* cell = mModel ? mModel->getTileForCoordinatesOrNULL(blocked.x, blocked.y) : nullptr;
    if (!cell) return false;
    const int state = cell->getTileState();
    // The wall is real in the model while the search runs, so no return may come before the state
    // is put back.
    cell->setState(TILESTATE_WALL);
    resetMap();
    mDistanceValid = false;
    computeDistances(start);
    const bool found = getRouteToTile(target, alternative, false);
    cell->setState(state);
    // The distances were found with the extra wall and the danger and score maps may have been
    // reset, so nothing of them may be reused. The caller has to compute again before asking for
    // distances.
    invalidate();
    return found;
}
