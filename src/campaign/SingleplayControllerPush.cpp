// The single-player rules object: what moves things on the board. The hero
// kicks bombs and pushes blocks, the walls of world 3 shake and move by
// themselves, and slime that grows into a cell shoves what stands there.
#include <cmath>
#include <cstdlib>

#include "campaign/SingleplayController.h"
#include "campaign/SingleplayControllerVariables.h"
#include "framework/Audio.h"
#include "framework/RandomEngine.h"
#include "match/GameChar.h"
#include "match/GameDefinitions.h"
#include "match/GameLayer.h"
#include "match/GameModel.h"
#include "match/ModelBomb.h"
#include "match/ModelCharacter.h"
#include "match/ModelTile.h"
#include "match/SapperMap.h"
#include "monsters/AIHelper.h"
#include "monsters/MonsterChar.h"

namespace {

constexpr float PUSH_SOUND_VOLUME = 1.0f;
constexpr float PUSH_SOUND_PITCH = 0.8f;
constexpr float MOVED_BLOCK_SHAKE_SECONDS = 0.5f;
// While a block is only being pressed, pushRumbleTime is -1, which is under this limit, so its
// shake ends as soon as the press does. A block that has just moved starts at 0.5 and shakes on
// for about 0.4 s before it drops below.
constexpr float SETTLE_BELOW = 0.1f;

// A diagonal counts for both of its sides: JOYSTICK_UP_LEFT satisfies pressesLeft and pressesUp,
// so one press can act on either neighbour.
bool pressesLeft(int d) { return d == JOYSTICK_LEFT || d == JOYSTICK_DOWN_LEFT || d == JOYSTICK_UP_LEFT; }
bool pressesRight(int d) { return d == JOYSTICK_RIGHT || d == JOYSTICK_UP_RIGHT || d == JOYSTICK_DOWN_RIGHT; }
bool pressesUp(int d) { return d == JOYSTICK_UP || d == JOYSTICK_UP_RIGHT || d == JOYSTICK_UP_LEFT; }
bool pressesDown(int d) { return d == JOYSTICK_DOWN || d == JOYSTICK_DOWN_RIGHT || d == JOYSTICK_DOWN_LEFT; }

// The straight directions a pressed direction counts for, in the order the
// neighbours are tried: left, right, up, down.
struct Side {
    int direction;
    bool (*pressed)(int);
};
constexpr Side SIDES[4] = {
    {JOYSTICK_LEFT, pressesLeft}, {JOYSTICK_RIGHT, pressesRight}, {JOYSTICK_UP, pressesUp}, {JOYSTICK_DOWN, pressesDown}};

GameLayer* boardOf(GameModel* model) { return model ? model->getGameLayer() : nullptr; }

void rumble(GameModel* model, ModelTile* cell) {
    if (GameLayer* board = boardOf(model)) board->showRumbleEffectOnTile(cell, false);
}

// Counterpart of rumble for a cell that is to stop shaking; only the flag differs. Without a board
// both do nothing.
void settle(GameModel* model, ModelTile* cell) {
    if (GameLayer* board = boardOf(model)) board->showRumbleEffectOnTile(cell, true);
}

}  // namespace

// With no hero the answer is (-1, -1), a cell off the board, so the callers test v->hero before
// they use it.
PointInt SingleplayController::heroCell() const { return v->hero ? v->hero->getPosInt() : PointInt(-1, -1); }

// --- kicking ------------------------------------------------------------------------------------------

ModelTile* SingleplayController::checkIfThereAreKickableNearbyBombsThatPlayerTriesToKick(PointInt cell, int direction,
                                                                                        int& kickDirection) {
    if (!v->model) return nullptr;
    for (const Side& side : SIDES) {
        if (!side.pressed(direction)) continue;
        const PointInt d = getDeltaIntFromDir(side.direction);
        ModelTile* neighbour = v->model->getTileForCoordinatesOrNULL(cell.x + d.x, cell.y + d.y);
        // A bomb already sliding is passed over rather than ending the search, so the other side
        // of a diagonal still gets its chance.
        if (!neighbour || !neighbour->mBomb || neighbour->mBomb->mSliding) continue;
        kickDirection = side.direction;
        return neighbour;
    }
    return nullptr;
}

// A kick needs a living hero with the kick ability who has walked against the bomb for
// KICK_PRESS_TIME. The direction is the one left after curses, whereas pushing reads the plain
// joystick direction.
void SingleplayController::checkIfPlayerTriesToKickBombs(float) {
    GameChar* character = v->hero ? v->hero->mCharacter : nullptr;
    if (!v->model || !v->hero || !v->hero->mAlive || !character || !character->hasKickBomb()) return;
    const int direction = character->getCurrentRealDirectionAfterCurses();
    const float walked = character->getAmountOfTimePlayerHasWalkedToCurrentDirectionInThisTile();
    if (direction != JOYSTICK_NONE) {
        int kickDirection = JOYSTICK_NONE;
        ModelTile* bomb = checkIfThereAreKickableNearbyBombsThatPlayerTriesToKick(heroCell(), direction, kickDirection);
        if (bomb && walked >= KICK_PRESS_TIME) {
            const PointInt d = getDeltaIntFromDir(kickDirection);
            // The bomb must have somewhere to go: at the edge of the board this cell is null and
            // no kick happens.
            ModelTile* beyond = v->model->getTileForCoordinatesOrNULL(bomb->getColumn() + d.x, bomb->getRow() + d.y);
            if (beyond && !beyond->shouldKickBombCollideWithThisTile(kickDirection)) {
                Audio::playSoundS(SOUND_HEITTOPOMMI_HEITTO);
                character->showKickAnimation(kickDirection);
                bomb->kickBombToDirection(kickDirection);
            }
            // The press starts over whether or not the bomb was kicked, so holding against a
            // blocked bomb tries again once per KICK_PRESS_TIME and not on each frame.
            character->resetAmountOfTimePlayerHasWalkedToCurrentDirection();
        }
    }
    v->lastWalkTime = walked;
}

// --- pushing ------------------------------------------------------------------------------------------

bool SingleplayController::checkIfTileIsEmptyForPushingIntoThisTile(ModelTile* tile) {
    return tile && v->model && tile->getTileState() == TILESTATE_FLOOR && tile->getTileItem() == ITEM_EMPTY &&
           !tile->mBomb && !v->model->checkIfTileHasPlayersOnIt_SinglePlayer(tile);
}

// The answer has three useful forms: a block with target set can move, a block with target null is
// pushable but stuck, and null with water set means the hero walks straight at water. Both outputs
// are cleared first, so old values in the caller's pointers do no harm.
ModelTile* SingleplayController::checkIfThereArePushableNearbyTilesThatPlayerTriesToPush(PointInt cell, int direction,
                                                                                        ModelTile*& target,
                                                                                        ModelTile*& water) {
    target = nullptr;
    water = nullptr;
    GameModel* model = v->model;
    if (!model) return nullptr;
    const int width = model->getMapWidth();
    const int height = model->getMapHeight();
    auto at = [&](int x, int y) { return model->getTileForCoordinatesOrNULL(x, y); };
    // The neighbour and the cell beyond it, per side (left, right, up, down).
    ModelTile* near[4] = {at(cell.x - 1, cell.y), at(cell.x + 1, cell.y), at(cell.x, cell.y - 1), at(cell.x, cell.y + 1)};
    // The cell two steps away exists only this far from the edge: with a width of 10, x = 7 looks
    // at column 9, while x = 8 gets null.
    ModelTile* far[4] = {cell.x >= 2 ? at(cell.x - 2, cell.y) : nullptr,
                         cell.x < width - 2 ? at(cell.x + 2, cell.y) : nullptr,
                         cell.y >= 2 ? at(cell.x, cell.y - 2) : nullptr,
                         cell.y < height - 2 ? at(cell.x, cell.y + 2) : nullptr};
    auto pushable = [&](const ModelTile* t) { return t && t->isTilePushable(model); };
    // A fence on either end of the block's push axis holds it; fences on the other two sides do
    // not matter.
    auto unfenced = [](const ModelTile* t, int i) {
        const bool horizontal = i < 2;
        if (horizontal) return !t->getFenceForDirectionOrNull(JOYSTICK_LEFT) && !t->getFenceForDirectionOrNull(JOYSTICK_RIGHT);
        return !t->getFenceForDirectionOrNull(JOYSTICK_DOWN) && !t->getFenceForDirectionOrNull(JOYSTICK_UP);
    };
    // Blocks that can really move come first and accept diagonals. With JOYSTICK_UP_LEFT, a stuck
    // block on the left does not hide a movable one above.
    for (int i = 0; i < 4; ++i) {
        if (!SIDES[i].pressed(direction)) continue;
        if (pushable(near[i]) && checkIfTileIsEmptyForPushingIntoThisTile(far[i]) && unfenced(near[i], i)) {
            target = far[i];
            return near[i];
        }
    }
    // A stuck block is reported only for an exactly straight press, so brushing past it diagonally
    // neither shakes it nor plays the drag sound.
    for (int i = 0; i < 4; ++i)
        if (direction == SIDES[i].direction && pushable(near[i])) return near[i];
    for (int i = 0; i < 4; ++i)
        if (direction == SIDES[i].direction && near[i] && near[i]->getTileState() == TILESTATE_WATER) {
            water = near[i];
            return nullptr;
        }
    return nullptr;
}

// Works in three stages: run down the shake of a block that has moved, handle the current press,
// then settle whatever no longer has a reason to shake. pushRumbleTile holds the one block
// concerned, and pushRumbleTime is negative unless that block has just moved.
void SingleplayController::checkIfPlayerTriesToPushWalls(float dt) {
    GameModel* model = v->model;
    if (!model || !(model->getWorldNo() >= 4 || model->isQuest())) return;
    // A block that just moved shakes for a moment.
    if (v->pushRumbleTime >= 0.f && v->pushRumbleTile) {
        v->pushRumbleTime -= dt;
        if (v->pushRumbleTime < 0.f) {
            settle(model, v->pushRumbleTile);
            v->pushRumbleTile = nullptr;
            v->pushRumbleTime = -1.f;
        } else {
            rumble(model, v->pushRumbleTile);
        }
    }
    GameChar* character = v->hero ? v->hero->mCharacter : nullptr;
    if (v->hero && v->hero->mAlive && character) {
        const int direction = character->getCurrentJoystickDirection();
        const float walked = character->getAmountOfTimePlayerHasWalkedToCurrentDirectionInThisTile();
        ModelTile* target = nullptr;
        ModelTile* water = nullptr;
        ModelTile* block = direction == JOYSTICK_NONE
                               ? nullptr
                               : checkIfThereArePushableNearbyTilesThatPlayerTriesToPush(heroCell(), direction, target,
                                                                                          water);
        if (block) {
            if (walked >= PUSH_SHAKE_TIME) {
                // The sound starts only on the frame where the walking time crosses the limit: the
                // previous value was below it and the present one is not. Without this test it
                // would restart on each frame of the press.
                if (v->lastWalkTime < PUSH_SHAKE_TIME)
                    Audio::playSoundS(SOUND_DRAGSTART, PUSH_SOUND_VOLUME, PUSH_SOUND_PITCH);
                rumble(model, block);
                v->pushRumbleTile = block;
            }
            if (walked >= PUSH_MOVE_TIME) {
                if (target) {
                    Audio::playSoundS(SOUND_DRAG, PUSH_SOUND_VOLUME, PUSH_SOUND_PITCH);
                    if (GameLayer* board = boardOf(model)) board->moveWallFromTileIfPossible(this, block, target);
                    // The shake follows the block to its new cell and now runs on the timer, so it
                    // goes on even if the hero lets go.
                    rumble(model, target);
                    v->pushRumbleTime = MOVED_BLOCK_SHAKE_SECONDS;
                    v->pushRumbleTile = target;
                } else {
                    // A stuck block cuts the sound and the press starts from zero, so the hero
                    // must push for the full time before the next attempt.
                    Audio::stopSound(SOUND_DRAGSTART);
                    character->resetAmountOfTimePlayerHasWalkedToCurrentDirection();
                }
            }
            v->lastWalkTime = walked;
            // Leaving here keeps the pressed block shaking: its timer is still -1, and the check
            // at the end would settle it in the same frame.
            if (walked >= PUSH_SHAKE_TIME) return;
        } else {
            if (water && walked > WATER_WARNING_TIME) character->showDontGoToWaterAnimation();
            v->lastWalkTime = walked;
        }
    }
    // Reached when the press has ended, is still too short, or there is no living hero, so a block
    // is not left shaking after the hero lets go or dies.
    if (v->pushRumbleTile && v->pushRumbleTime < SETTLE_BELOW) {
        settle(model, v->pushRumbleTile);
        v->pushRumbleTile = nullptr;
    }
}

// --- moving walls of world 3 ----------------------------------------------------------------------------

int SingleplayController::getPercentageOfTheMapToMoveForThisLevelReturnZeroForOff() {
    switch (v->model ? v->model->getSinglePlayerLevel() : 0) {
        case 70: return 0;
        case 95: return 5;
        case 98: return 8;
        default: return 15;
    }
}

// Sets how long the current state lasts, so movingState must be changed before the call. A full
// round takes 5 + 1.5 + 0.5 = 7 seconds. In any other state the countdown is left alone; at its
// initial -1 it does not run.
void SingleplayController::initMovingTilesCountdown() {
    switch (v->movingState) {
        case MOVING_WAITING: v->movingCountdown = 5.0f; break;
        case MOVING_RUMBLING: v->movingCountdown = 1.5f; break;
        case MOVING_MOVED: v->movingCountdown = 0.5f; break;
        default: break;
    }
}

void SingleplayController::updateMovingTiles(float dt) {
    if (v->movingCountdown > 0.f) {
        v->movingCountdown -= dt;
        // A countdown that lands on 0 exactly is over too (it would never
        // run again).
        if (v->movingCountdown <= 0.f) movingTilesEventCallback();
    }
    // The effect is asked for again on each update for as long as a cell stays in the list.
    for (ModelTile* cell : v->rumblingTiles) rumble(v->model, cell);
}

// Steps the cycle on: waiting ends with a draw of boxes, rumbling with their move, and moved with
// settling them and emptying the list, so that each round starts with no cells from the last.
void SingleplayController::movingTilesEventCallback() {
    switch (v->movingState) {
        case MOVING_WAITING:
            v->movingState = MOVING_RUMBLING;
            startRumblingRandomTiles();
            break;
        case MOVING_RUMBLING:
            v->movingState = MOVING_MOVED;
            moveRumblingTilesIfPossible();
            break;
        case MOVING_MOVED:
            v->movingState = MOVING_WAITING;
            for (ModelTile* cell : v->rumblingTiles) settle(v->model, cell);
            v->rumblingTiles.clear();
            break;
        default: break;
    }
    initMovingTilesCountdown();
}

void SingleplayController::startRumblingRandomTiles() {
    SapperMap* map = v->model ? v->model->getMap_DontAssertIfNull() : nullptr;
    if (!map) return;
    std::vector<ModelTile*> boxes;
    // The signed height keeps height - 2 from wrapping round on a map of fewer than two rows; the
    // loop then does not run. The top and bottom rows are left out.
    const int height = static_cast<int>(map->getHeight());
    for (int y = 1; y <= height - 2; ++y)
        for (unsigned x = 0; x < map->getWidth(); ++x) {
            ModelTile* cell = map->getTileOrNULL(x, static_cast<unsigned>(y));
            if (cell && cell->getTileState() == TILESTATE_BRICK) boxes.push_back(cell);
        }
    // Single precision on purpose: 100 boxes at 15 % give 16.
    const float fraction = static_cast<float>(v->movePercentage) / 100.f;
    const float wanted = static_cast<float>(boxes.size()) * fraction;
    // Rounding up means that a single box at 15 % still gives one draw, and 30 boxes at 5 % give
    // 2.
    const int n = static_cast<int>(std::ceil(wanted));
    const int draws = std::min(static_cast<int>(boxes.size()), n);
    for (int i = 0; i < draws; ++i) {
        const size_t index = static_cast<size_t>(lrand48()) % boxes.size();
        v->rumblingTiles.push_back(boxes[index]);
        // A drawn box leaves the pool, so it cannot be picked twice. As draws is at most the
        // number of boxes, the modulo above does not meet an empty pool.
        boxes.erase(boxes.begin() + static_cast<long>(index));
    }
}

void SingleplayController::moveRumblingTilesIfPossible() {
    GameLayer* board = boardOf(v->model);
    if (!board) return;
    // The entry is taken by reference because it is replaced with the wall's new cell; the later
    // rumbling and settling then follow the wall. One that could not move keeps its old cell.
    for (ModelTile*& cell : v->rumblingTiles) {
        ModelTile* moved = board->moveWallFromTileIfPossible(this, cell, nullptr);
        if (moved) cell = moved;
    }
}

// --- slime ------------------------------------------------------------------------------------------------

bool SingleplayController::tryToPushSlimeToTile(ModelTile* target, ModelTile* source) {
    GameModel* model = v->model;
    if (!model || !target || !source) return false;
    // Slime growing from (4, 3) into (5, 3) gives the step (1, 0), and the cell beyond is (6, 3).
    const PointInt step(target->getColumn() - source->getColumn(), target->getRow() - source->getRow());
    const int direction = getJoystickDirection(step);
    ModelTile* beyond = model->getTileForCoordinatesOrNULL(target->getColumn() + step.x, target->getRow() + step.y);
    const bool straightOn = AIHelper::isValidToMove(direction, beyond, MOVETYPE_WALKING, false, true);
    std::vector<ModelTile*> escapes;
    AIHelper::getValidToMoveAdjacentTiles(model, target->getTileCoords(), escapes, MOVETYPE_WALKING);
    const engine::Vec2 delta(static_cast<float>(step.x), static_cast<float>(step.y));
    bool nobodyHurt = true;
    // Moves a character out of the target, on or aside; hurts it in place
    // when there is nowhere to go. Gives whether it moved.
    auto shove = [&](BaseChar* character, engine::Vec2 exact) {
        if (straightOn) {
            // Adding the whole step keeps the position within the cell: 5.25 becomes 6.25. The
            // sideways escape below uses the escape cell's whole coordinates instead.
            character->setNewTilePos(exact + delta);
            return true;
        }
        if (!escapes.empty()) {
            // Each occupant draws its own escape, so two characters in one cell may part ways.
            const int pick = RandomEngine::randomInt(0, static_cast<int>(escapes.size()) - 1);
            const ModelTile* escape = escapes[static_cast<size_t>(pick)];
            character->setNewTilePos(engine::Vec2(static_cast<float>(escape->getColumn()), static_cast<float>(escape->getRow())));
            return true;
        }
        character->takeDamage(-1.f, -1, 0, true, true, true);
        nobodyHurt = false;
        return false;
    };
    for (ModelCharacter* record : model->getModelCharacters()) {
        if (!record || !record->mCharacter || record->getPosInt() != target->getTileCoords()) continue;
        shove(record->mCharacter, record->getPosition());
    }
    for (MonsterChar* monster : v->monsters) {
        if (!monster || monster->getTilePosInt() != target->getTileCoords()) continue;
        if (shove(monster, monster->getTilePosExact())) monster->updateTempPositions();
    }
    // Done last, once the occupants have been moved or damaged.
    updateLaserBeamsThatPointToTile(target);
    return nobodyHurt;
}
