/*
 * Helpers without state of their own that let monsters judge cells, look along rows and columns,
 * and put items and bombs on the map. isValidToMove is the common rule behind the neighbour
 * search, the item drop and the line walk without blast rules; fire, slime and bomb placing use
 * other tests. The sight test turns each player's position into a cell and walks the straight line
 * to it. The neighbour functions append to the caller's vector, whereas the line walk empties the
 * route before filling it.
 */
#include "monsters/AIHelper.h"

#include <algorithm>

#include "engine/Log.h"
#include "match/GameDefinitions.h"
#include "match/GameModel.h"
#include "match/ModelCharacter.h"
#include "match/ModelTile.h"
#include "monsters/MonsterAI.h"
#include "monsters/MonsterChar.h"

namespace {

constexpr float BEAM_MEMORY_SECONDS = 4.5f;

// The neighbours in the order right, left, down, up, with the direction of
// travel into each.
struct Step {
    int dx, dy, direction;
};
// The results keep this order: from (3, 3) the candidates are (4, 3), (2, 3), (3, 4), (3, 2), as y
// grows downwards. A caller that takes the first entry depends on it.
constexpr Step MOVE_ORDER[4] = {{1, 0, JOYSTICK_RIGHT}, {-1, 0, JOYSTICK_LEFT}, {0, 1, JOYSTICK_DOWN}, {0, -1, JOYSTICK_UP}};
// Tries up before down, unlike MOVE_ORDER, so merging the two tables would reorder the results.
constexpr Step SLIME_ORDER[4] = {{1, 0, JOYSTICK_RIGHT}, {-1, 0, JOYSTICK_LEFT}, {0, -1, JOYSTICK_UP}, {0, 1, JOYSTICK_DOWN}};

// A player record's cell: its exact position plus 0.5, truncated.
PointInt cellOf(const ModelCharacter* record) {
    // For positions from 0 up the cell changes halfway between two centres: 2.4 gives 2 and 2.5
    // gives 3.
    return PointInt(static_cast<int>(record->mX + 0.5f), static_cast<int>(record->mY + 0.5f));
}

// How many of the model's records the sight tests look at: the players of
// the match, at most the records there are.
size_t playersToLookAt(const GameModel* model) {
    // The inner max must come before the cast: a count of -1 turned into size_t would be huge, and
    // the min would then let every record through.
    return std::min(model->getModelCharacters().size(), static_cast<size_t>(std::max(0, model->getNumberOfPlayers())));
}

}  // namespace

bool AIHelper::isValidToMove(int direction, const ModelTile* cell, int moveType, bool hazards, bool bombsBlock) {
    // One hazards flag stands for both lava and beams, and the danger test is off.
    return isValidToMove(direction, cell, moveType, hazards, bombsBlock, hazards, false);
}

bool AIHelper::isValidToMove(int direction, const ModelTile* cell, int moveType, bool lava, bool bombsBlock, bool beams,
                             bool danger) {
    // Null is refused first, so failed map lookups can be passed in unchecked. The flags only add
    // refusals: with all of them false, passability alone decides.
    if (!cell) return false;
    if (!cell->isPassableByPlayer(moveType, direction)) return false;
    if (bombsBlock && cell->mBomb) return false;
    if (lava && cell->isLava()) return false;
    if (beams && cell->isBeamOrIsBeamOffTemporarily(BEAM_MEMORY_SECONDS)) return false;
    if (danger && cell->isPotentiallyDangerousTile(moveType)) return false;
    return true;
}

bool AIHelper::isPassableByFire(int direction, const ModelTile* cell) {
    return cell && cell->isPassableByFire(direction) && !cell->mBomb;
}

void AIHelper::getValidToMoveAdjacentTiles(GameModel* model, PointInt cell, std::vector<ModelTile*>& out, int moveType) {
    // In this short form bombs block, but lava, beams and dangerous cells are accepted.
    getValidToMoveAdjacentTiles(model, cell, out, moveType, false, true, false, false);
}

void AIHelper::getValidToMoveAdjacentTiles(GameModel* model, PointInt cell, std::vector<ModelTile*>& out, int moveType,
                                           bool hazards, bool bombsBlock) {
    getValidToMoveAdjacentTiles(model, cell, out, moveType, hazards, bombsBlock, hazards, false);
}

// Adds up to four cells and leaves what out already holds, so a caller that reuses a vector has to
// clear it.
void AIHelper::getValidToMoveAdjacentTiles(GameModel* model, PointInt cell, std::vector<ModelTile*>& out, int moveType,
                                           bool lava, bool bombsBlock, bool beams, bool danger) {
    if (!model) return;
    for (const Step& s : MOVE_ORDER)
        ifValidToMovePushToVector(s.direction, model->getTileForCoordinatesOrNULL(cell.x + s.dx, cell.y + s.dy), out,
                                  moveType, lava, bombsBlock, beams, danger);
}

void AIHelper::ifValidToMovePushToVector(int direction, ModelTile* cell, std::vector<ModelTile*>& out, int moveType,
                                         bool lava, bool bombsBlock, bool beams, bool danger) {
    if (isValidToMove(direction, cell, moveType, lava, bombsBlock, beams, danger)) out.push_back(cell);
}

void AIHelper::getActualStateEquals_AdjacentTiles_ForSlime(GameModel* model, PointInt cell, int state,
                                                          std::vector<ModelTile*>& out) {
    if (!model) return;
    for (const Step& s : SLIME_ORDER)
        ifActualStateEqualsPushToVector(s.direction, model->getTileForCoordinatesOrNULL(cell.x + s.dx, cell.y + s.dy),
                                        state, out);
}

void AIHelper::ifActualStateEqualsPushToVector(int direction, ModelTile* cell, int state, std::vector<ModelTile*>& out) {
    // Passability is asked as for a fence, not for a walking monster, so no move type is needed.
    if (cell && cell->getTileState() == state && !cell->mBomb && cell->isPassableByFence(direction)) out.push_back(cell);
}

void AIHelper::ifBrickWallPushToVector(ModelTile* cell, std::vector<ModelTile*>& out) {
    if (cell && cell->getTileState() == TILESTATE_BRICK) out.push_back(cell);
}

// Returns the first match in list order, not the nearest, and ignores walls and bombs in between.
// The monster's own cell matches too.
ModelCharacter* AIHelper::checkIfAnyHeroIsInSameRowOrColumn(MonsterChar* monster) {
    GameModel* model = monster ? monster->getGameModel() : nullptr;
    if (!model) return nullptr;
    const PointInt own = monster->getTilePosInt();
    const std::vector<ModelCharacter*>& records = model->getModelCharacters();
    for (size_t i = 0; i < playersToLookAt(model); ++i) {
        ModelCharacter* record = records[i];
        if (!record) continue;
        const PointInt p = cellOf(record);
        if (p.x == own.x || p.y == own.y) return record;
    }
    return nullptr;
}

// Tries the players in list order and stops at the first with an open line. After false, route may
// hold cells of a line that was blocked, so it must not be read as a path.
bool AIHelper::checkIfAnyHeroIsInDirectSight(MonsterChar* monster, std::vector<PointInt>& route, bool extendPastHero,
                                             bool blastLineRules, const engine::Vec2* requiredDirection) {
    GameModel* model = monster ? monster->getGameModel() : nullptr;
    if (!model) return false;
    const PointInt own = monster->getTilePosInt();
    const std::vector<ModelCharacter*>& records = model->getModelCharacters();
    for (size_t i = 0; i < playersToLookAt(model); ++i) {
        const ModelCharacter* record = records[i];
        if (!record) continue;
        const PointInt target = cellOf(record);
        // A hero on the same cell counts as seen whatever the required direction and line rules.
        // This also keeps the line walk from being called with no direction to walk.
        if (target == own) {
            route.push_back(target);
            return true;
        }
        if (target.x != own.x && target.y != own.y) continue;
        if (checkIfMonsuCanReachPosition_StraightLineOnly(monster, target, route, extendPastHero, blastLineRules,
                                                          requiredDirection, true))
            return true;
    }
    return false;
}

// Walks cell by cell and leaves the monster's own cell out of the route. From (2, 5) to (4, 5)
// over free cells it gives (3, 5), (4, 5); with extendPast and a wall at (7, 5) it adds (5, 5) and
// (6, 5). A wall at (4, 5) gives false.
bool AIHelper::checkIfMonsuCanReachPosition_StraightLineOnly(MonsterChar* monster, PointInt target,
                                                            std::vector<PointInt>& route, bool extendPast,
                                                            bool blastLineRules, const engine::Vec2* requiredDirection,
                                                            bool checkBombs) {
    GameModel* model = monster ? monster->getGameModel() : nullptr;
    if (!model) return false;
    const PointInt from = monster->getTilePosInt();
    if (from.x != target.x && from.y != target.y) return false;
    const PointInt step(std::clamp(target.x - from.x, -1, 1), std::clamp(target.y - from.y, -1, 1));
    if (requiredDirection && (getDirectionOrZero(requiredDirection->x, 0.1f) != step.x ||
                              getDirectionOrZero(requiredDirection->y, 0.1f) != step.y))
        return false;
    const int direction = getJoystickDirection(step);
    // Emptied only now, so the refusals above leave the caller's route untouched.
    route.clear();
    if (direction == JOYSTICK_NONE) {
        // The target is the monster's own cell: there is no line to walk.
        ENGINE_ASSERT(false, "INVALID JOYSTICK DIR!");
        route.push_back(target);
        return true;
    }
    const int moveType = monster->getMoveType();
    // Without blast rules, a target right next to the monster is judged more strictly: bombs block
    // it in any case, and checkBombs also turns on the refusal of lava and beams, which the other
    // cells of a line ignore.
    const bool adjacent = from.x + step.x == target.x && from.y + step.y == target.y;
    bool pastTarget = false;
    PointInt p = from;
    // Ends at the target or, with extendPast, at the first cell beyond it that refuses. A null
    // cell refuses as well, which stops the walk at the edge of the map.
    for (;;) {
        p = PointInt(p.x + step.x, p.y + step.y);
        const ModelTile* cell = model->getTileForCoordinatesOrNULL(p);
        bool passes;
        if (blastLineRules) passes = isPassableByFire(direction, cell);
        else if (adjacent && p == target) passes = isValidToMove(direction, cell, moveType, checkBombs, true);
        else passes = isValidToMove(direction, cell, moveType, false, checkBombs);
        if (!passes) {
            if (!pastTarget) return false;
            break;
        }
        route.push_back(p);
        if (p == target) {
            if (!extendPast) break;
            pastTarget = true;
        }
    }
    if (route.empty()) route.push_back(target);
    return true;
}

bool AIHelper::dropItemToFreeTileIfPossible(ModelTile* cell, int item) {
    // Nothing walks in, so there is no direction. The flags keep items off lava, beams and bombs,
    // and the null check inside covers the reads below.
    if (!isValidToMove(JOYSTICK_NONE, cell, MOVETYPE_WALKING, true, true)) return false;
    if (cell->getTileItem() != ITEM_EMPTY) return false;
    cell->setTileItem(item);
    return true;
}

ModelTile* AIHelper::dropItemToNearestFreeTileOrReturnNull(GameModel* model, ModelTile* cell, int item, bool searchFar) {
    if (!model || !cell) return nullptr;
    // The cell itself comes first, then its four sides, then the corners; the first free one wins.
    static const PointInt RING[9] = {{0, 0},  {1, 0},  {-1, 0}, {0, 1}, {0, -1},
                                     {1, 1},  {-1, -1}, {-1, 1}, {1, -1}};
    // Centres for further rounds of nine. From (5, 5) the first is (7, 5), which covers columns 6
    // to 8; cells met again simply fail again. The farthest tries lie five cells out, and no path
    // to them is checked.
    static const PointInt FAR[12] = {{2, 0}, {0, 2},  {-2, 0}, {0, -2}, {2, 2},  {2, -2},
                                     {-2, 2}, {-2, -2}, {-4, 0}, {4, 0}, {0, -4}, {0, 4}};
    auto searchAround = [&](PointInt centre) -> ModelTile* {
        for (const PointInt& d : RING) {
            // A centre off the map gives null and is skipped, but its neighbours are still tried.
            ModelTile* candidate = model->getTileForCoordinatesOrNULL(centre.x + d.x, centre.y + d.y);
            if (candidate && dropItemToFreeTileIfPossible(candidate, item)) return candidate;
        }
        return nullptr;
    };
    const PointInt origin = cell->getTileCoords();
    if (ModelTile* found = searchAround(origin)) return found;
    if (!searchFar) return nullptr;
    for (const PointInt& d : FAR)
        if (ModelTile* found = searchAround(PointInt(origin.x + d.x, origin.y + d.y))) return found;
    return nullptr;
}

bool AIHelper::dropBombIfPossible(GameModel* model, ModelTile* cell, int bombType, int range, float delay) {
    if (!cell) {
        ENGINE_ASSERT(false, "tile is NULL in AIHelper::dropBombIfPossible!");
        return false;
    }
    if (!model || !cell->isEmptyOrCurrentlyDestroying()) return false;
    // The model gets a point in time, not a duration: a delay of 2.5 at 12 seconds elapsed gives
    // 14.5. The result is the model's own answer, so false can come from there too.
    return model->addBombToTile(nullptr, cell->getColumn(), cell->getRow(), bombType, range,
                                model->getTimeElapsed() + delay, false);
}
