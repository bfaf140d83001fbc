// Stateless grid questions of the monster behaviours, the monsters, the level
// devices and the level generator: which neighbours a monster may enter,
// whether a hero stands in a straight, clear line, and where an item or a
// bomb can be dropped. Directions are those of travel into a cell (1 up,
// 2 right, 4 down, 8 left; 13 ignores fences).
#pragma once

#include <vector>

#include "engine/Types.h"
#include "match/GameDefinitions.h"

class GameModel;
class ModelCharacter;
class ModelTile;
class MonsterChar;

class AIHelper {
public:
    // The cell can be entered in the direction by the move type; with
    // bombsBlock a bomb stops it; with hazards lava and a beam that is on or
    // went off less than 4.5 s ago stop it too.
    static bool isValidToMove(int direction, const ModelTile* cell, int moveType, bool hazards, bool bombsBlock);
    // The same with the hazards apart: lava, beams, and (danger) cells that
    // may hurt the move type (spikes, closed trapdoors).
    static bool isValidToMove(int direction, const ModelTile* cell, int moveType, bool lava, bool bombsBlock,
                              bool beams, bool danger);
    // Fire may pass the cell in the direction and it holds no bomb.
    static bool isPassableByFire(int direction, const ModelTile* cell);

    // The enterable neighbours of the cell, appended in the order right,
    // left, down, up. Without flags: hazards off, bombs block.
    static void getValidToMoveAdjacentTiles(GameModel* model, PointInt cell, std::vector<ModelTile*>& out, int moveType);
    static void getValidToMoveAdjacentTiles(GameModel* model, PointInt cell, std::vector<ModelTile*>& out, int moveType,
                                            bool hazards, bool bombsBlock);
    static void getValidToMoveAdjacentTiles(GameModel* model, PointInt cell, std::vector<ModelTile*>& out, int moveType,
                                            bool lava, bool bombsBlock, bool beams, bool danger);
    static void ifValidToMovePushToVector(int direction, ModelTile* cell, std::vector<ModelTile*>& out, int moveType,
                                          bool lava, bool bombsBlock, bool beams, bool danger);
    // The neighbours in the state without a bomb and without a fence closed
    // against entry, in the order right, left, up, down.
    static void getActualStateEquals_AdjacentTiles_ForSlime(GameModel* model, PointInt cell, int state,
                                                           std::vector<ModelTile*>& out);
    static void ifActualStateEqualsPushToVector(int direction, ModelTile* cell, int state, std::vector<ModelTile*>& out);
    // Appends the cell when it is a destructible box.
    static void ifBrickWallPushToVector(ModelTile* cell, std::vector<ModelTile*>& out);

    // The first player record whose cell shares the monster's column or row;
    // null when none.
    static ModelCharacter* checkIfAnyHeroIsInSameRowOrColumn(MonsterChar* monster);
    // A player stands on the monster's cell, or in its row or column with a
    // clear straight line between (see the next operation); `route` gets
    // the cells of that line.
    static bool checkIfAnyHeroIsInDirectSight(MonsterChar* monster, std::vector<PointInt>& route, bool extendPastHero,
                                              bool blastLineRules, const engine::Vec2* requiredDirection);
    // A clear straight line from the monster's cell to the target along a
    // row or column: every cell on the way passes the cell test (fire's with
    // blastLineRules; else walking with bombs blocking when checkBombs is
    // set; a target next to the monster always counts bombs, and hazards
    // with checkBombs). `route` gets the cells from the first step to the
    // target, or with extendPast on to the last clear cell beyond it. A
    // required direction must agree with the line's.
    static bool checkIfMonsuCanReachPosition_StraightLineOnly(MonsterChar* monster, PointInt target,
                                                             std::vector<PointInt>& route, bool extendPast,
                                                             bool blastLineRules, const engine::Vec2* requiredDirection,
                                                             bool checkBombs);

    // Puts the item on the cell when a walker could enter it (hazards and
    // bombs count) and it holds no item.
    static bool dropItemToFreeTileIfPossible(ModelTile* cell, int item);
    // The cell, then its eight neighbours; with searchFar the same nine-cell
    // search around twelve cells further out. Gives the cell the item went
    // to, or null.
    static ModelTile* dropItemToNearestFreeTileOrReturnNull(GameModel* model, ModelTile* cell, int item, bool searchFar);
    // A bomb without owner going off `delay` seconds from now, on a cell that
    // is empty or burning away.
    static bool dropBombIfPossible(GameModel* model, ModelTile* cell, int bombType, int range, float delay);
};
