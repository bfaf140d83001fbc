// Match model: bombs on cells, blasts along rows and columns, chain
// reactions, fire and effect timers.
//
// Every device runs the same rules on the same match clock: a blast takes
// its bomb's explode time as its time, so every device burns the same cells
// with the same times.
#include <algorithm>

#include "campaign/SingleplayController.h"
#include "engine/Log.h"
#include "match/GameModel.h"
#include "match/GameModelVariables.h"
#include "framework/RandomEngine.h"
#include "match/ModelBomb.h"
#include "match/ModelCharacter.h"
#include "match/ModelTile.h"
#include "match/GameLayer.h"
#include "monsters/FenceModel.h"
#include "monsters/SeasonalController.h"
#include "monsters/MonsterChar.h"
#include "match/MultiplayController.h"
#include "wardrobe/Catalogue.h"

namespace {
// Seconds a cell stays on fire after a blast reaches it. Bomb types 10, 11 and 29 also use it as
// the length of their cell effect.
constexpr float BURN_TIME = 0.25f;
// A bomb caught in a blast is not set off on the spot. Its explode time moves this far past the
// match clock, so a chain runs from bomb to bomb over later steps instead of inside one call.
constexpr float CHAIN_REACTION_DELAY = 0.13f;
constexpr float SMOKE_TIME = 6.0f;

// Cell states no bomb may rest in: updateBombs sets off a bomb as soon as its cell has one of
// them, however much time the bomb has left.
bool isWallForBombs(int state) {
    return state == TILESTATE_WALL || state == TILESTATE_SLIME_SOURCE || state == TILESTATE_UNDESTRUCTIBLE_BOX ||
           state == TILESTATE_BEAM_PYLON;
}

// Starts the fire countdown that updateBombExplosions runs down. Calling it on a cell that already
// burns restarts the fire and hands it to the new owner.
void burnCell(ModelTile* cell, ModelCharacter* owner, float time, int bombType, float burnTime) {
    cell->mFireBombType = bombType;
    cell->mFireTimeLeft = burnTime;
    cell->mFireStartTime = time;
    cell->mBurner = owner;
    cell->mRedrawExplosion = true;
}
}  // namespace

// Returns true when the bomb now lies on the cell, either new or written over the one there. It
// returns false without a map, outside the map, or when the existing bomb has precedence.
bool GameModel::addBombToTile(ModelCharacter* owner, int column, int row, int bombType, int range, float explodeTime,
                              bool send) {
    if (!v->map) {
        engine::log("ERROR GameModel::addBombToTile, but map is null.");
        return false;
    }
    ModelTile* cell = getTileForCoordinatesOrNULL(column, row);
    if (!cell) {
        engine::log("ERROR GameModel::addBombToTile, but getTileForCoordinatesOrNULL is null, x,y: %d,%d", column, row);
        return false;
    }
    if (!cell->mBomb) {
        cell->mBomb = new ModelBomb();
        setBombStatsToBomb(cell->mBomb, owner, column, row, bombType, range, explodeTime, send, nullptr);
        return true;
    }
    if (!checkIfExistingBombNeedsToBeOverwritten(cell, owner, range, explodeTime, v->matchTime, bombType)) return false;
    // The replacement reuses the same bomb object, so the old values are copied first. Without the
    // copy, the former owner and the counted flag would be lost before that owner's count is given
    // back.
    ModelBomb previous = *cell->mBomb;
    setBombStatsToBomb(cell->mBomb, owner, column, row, bombType, range, explodeTime, send, &previous);
    if (v->gameLayer) v->gameLayer->recreateBombSpriteForTile(column, row);
    return true;
}

void GameModel::setBombStatsToBomb(ModelBomb* bomb, ModelCharacter* owner, int column, int row, int bombType, int range,
                                   float explodeTime, bool send, ModelBomb* previous) {
    if (!bomb) return;
    // The replaced bomb is given back before the new one is counted. An owner who overwrites their
    // own single bomb goes 1, 0, 1 and ends with the right count.
    if (previous && previous->mCountedForOwner && previous->mOwner)
        previous->mOwner->mActiveBombs = std::max(0, previous->mOwner->mActiveBombs - 1);
    bomb->mExplodeTime = explodeTime;
    bomb->mRange = range;
    bomb->mOwner = owner;
    bomb->mBombType = bombType;
    // The flag remembers whether this bomb was added to its owner's active bombs. Special bombs
    // are not counted, and the explosion later subtracts only what was added here.
    bomb->mCountedForOwner = false;
    if (owner && !BOMBS::PROPERTIES::isSpecialBomb(bombType)) {
        increaseOwnersBombs(owner);
        bomb->mCountedForOwner = true;
    }
    // Sent last, when every field of the bomb holds its final value.
    if (send && v->controller) v->controller->sendBombDataToOthers(column, row, bomb, -1);
}

// A special bomb replaces an ordinary one and is never replaced by one. Between two of the same
// kind the earlier explode time wins, provided it is still ahead of the clock. At match time 10
// with a bomb due at 12, a new one due at 11 replaces it, while one due at 13 or 9.5 is refused.
bool GameModel::checkIfExistingBombNeedsToBeOverwritten(ModelTile* cell, ModelCharacter* owner, int range,
                                                       float explodeTime, float matchTime, int bombType) const {
    if (!cell || !cell->mBomb) return true;
    const bool newSpecial = BOMBS::PROPERTIES::isSpecialBomb(bombType);
    const bool oldSpecial = BOMBS::PROPERTIES::isSpecialBomb(cell->mBomb->mBombType);
    if (newSpecial && !oldSpecial) return true;
    if (!newSpecial && oldSpecial) return false;
    return explodeTime < cell->mBomb->mExplodeTime && explodeTime > matchTime;
}

void GameModel::increaseOwnersBombs(ModelCharacter* owner) {
    if (owner) ++owner->mActiveBombs;
}

void GameModel::explodeAndRemoveBombFromTile(ModelTile* cell) {
    if (!cell || !cell->mBomb) return;
    ModelBomb* bomb = cell->mBomb;
    // Detached before the blast starts, because the blast also visits this cell and would
    // otherwise find the bomb there and treat it as one caught in a chain.
    cell->mBomb = nullptr;
    if (bomb->mCountedForOwner && bomb->mOwner) bomb->mOwner->mActiveBombs = std::max(0, bomb->mOwner->mActiveBombs - 1);
    const int range = bomb->mRange;
    ModelCharacter* owner = bomb->mOwner;
    const int type = bomb->mBombType;
    // The values are copied out because the bomb is deleted before the blast uses them.
    const float time = bomb->mExplodeTime;
    delete bomb;
    if (v->gameLayer) v->gameLayer->setShouldRecreateExplosionForTile(cell);
    explosionStartingFromTile(cell->getColumn(), cell->getRow(), range, owner, time, type);
}

void GameModel::updateBombs(float dt) {
    // Runs before the scan, so the scan below sees whatever bombs the helper leaves on the cells.
    v->bombHelper->updateBombHelper(this, v->matchTime);
    if (!v->map) return;
    auto rows = v->map->getGameArenaHAX();
    const unsigned width = v->map->getWidth();
    const unsigned height = v->map->getHeight();
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            ModelTile* cell = rows[y][x];
            if (!cell || !cell->mBomb) continue;
            // A bomb goes off once the clock reaches its time, or at once when its cell has become
            // wall-like.
            if (cell->mBomb->mExplodeTime <= v->matchTime || isWallForBombs(cell->getTileState()))
                explodeAndRemoveBombFromTile(cell);
        }
    }
}

// Types 10, 29, 11 and 12 have fixed shapes that ignore the range and the handler's result, so a
// wall does not shield the cells behind it. Every other type sends four arms, each of which stops
// at what blocks it.
void GameModel::explosionStartingFromTile(int column, int row, int range, ModelCharacter* owner, float time, int bombType) {
    if (!v->map) return;
    const int width = getMapWidth();
    const int height = getMapHeight();
    auto handle = [&](int x, int y, int direction) {
        return handleExplosionToTileReturnTrueIfContinues(getTileForCoordinatesOrNULL(x, y), owner, time, bombType,
                                                          BURN_TIME, direction);
    };

    // A square of 5 by 5 cells centred on the start, cut off at the map edge.
    if (bombType == 10 || bombType == 29) {
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy)
                if (v->map->isInsideMap(column + dx, row + dy)) handle(column + dx, row + dy, JOYSTICK_LEFT);
        return;
    }
    if (bombType == 11) {
        for (int dy = -3; dy <= 3; ++dy) {
            // Gives a diamond: at dy 0 the row spans 7 cells, at dy 2 or -2 it spans 3, and at dy
            // 3 or -3 a single cell.
            const int reach = 3 - std::abs(dy);
            for (int dx = -reach; dx <= reach; ++dx)
                if (v->map->isInsideMap(column + dx, row + dy)) handle(column + dx, row + dy, JOYSTICK_LEFT);
        }
        return;
    }
    if (bombType == 12) {
        handle(column, row, JOYSTICK_LEFT);
        return;
    }

    // The centre has no direction, so no fence is tested for it. Its result is ignored: the arms
    // start whatever stands there.
    handle(column, row, JOYSTICK_NONE);
    // Piercing comes from the local player's items and stays 0 outside campaign, challenge and
    // quest matches.
    int piercing = 0;
    if (isCampaignOrChallengeOrQuest()) {
        if (const ModelCharacter* ours = getOurPlayer()) piercing = ours->getItemCount(ITEM_BOMBPIERCING);
    }
    struct Arm {
        int dx, dy, last, direction;
    };
    // The last field is the final cell an arm may reach, inclusive and clamped to the map. From
    // column 2 with range 3 on a map 13 wide, the left arm ends at column 0 and the right arm at
    // column 5.
    const Arm arms[4] = {
        {-1, 0, std::max(column - range, 0), JOYSTICK_LEFT},
        {1, 0, std::min(column + range, width - 1), JOYSTICK_RIGHT},
        {0, 1, std::min(row + range, height - 1), JOYSTICK_DOWN},
        {0, -1, std::max(row - range, 0), JOYSTICK_UP},
    };
    for (const Arm& arm : arms) {
        // Each arm starts with the full piercing count, so what one arm spends does not shorten
        // another.
        int left = piercing;
        bool pierced = false;
        for (int step = 1;; ++step) {
            const int x = column + arm.dx * step;
            const int y = row + arm.dy * step;
            const int along = arm.dx != 0 ? x : y;
            // The comparison flips with the arm's sign. With range 0 the first step is already
            // past the end, so only the centre is hit.
            if ((arm.dx + arm.dy > 0) ? along > arm.last : along < arm.last) break;
            const bool goesOn = handle(x, y, arm.direction);
            ModelTile* cell = getTileForCoordinatesOrNULL(x, y);
            // Up to the first obstacle open cells cost nothing. With piercing 2, a brick spends
            // one, the next cell spends the other, and the cell after that is still hit before the
            // arm ends: two cells beyond the brick.
            if (!pierced) {
                if (goesOn) continue;
                if (left > 0 && canContinueWithPiercingAfterTile(cell)) {
                    --left;
                    pierced = true;
                    continue;
                }
                break;
            }
            // Once an arm has pierced, every further cell spends a piercing.
            if (!goesOn && !canContinueWithPiercingAfterTile(cell)) break;
            if (left > 0) {
                --left;
                continue;
            }
            break;
        }
    }
}

// Looked at after the blast has handled the cell, so a brick just destroyed counts in its new
// state. Another bomb or an undestroyable cell stops even a piercing arm.
bool GameModel::canContinueWithPiercingAfterTile(ModelTile* cell) const {
    return cell && !cell->mBomb && !cell->isUndestroyable();
}

// Applies the blast to one cell and tells an arm whether it may go on. True is returned only for a
// cell fire can pass that holds no bomb and whose item, if any, was left in place.
bool GameModel::handleExplosionToTileReturnTrueIfContinues(ModelTile* cell, ModelCharacter* owner, float time, int bombType,
                                                           float burnTime, int direction) {
    if (!cell) return false;
    // This type leaves only a lasting effect, with no fire or damage to walls. An effect already
    // running is not restarted or extended.
    if (bombType == 12) {
        if (cell->mEffectTimeLeft <= 0.f) {
            cell->mEffectKind = 12;
            cell->mEffectStartTime = time;
            cell->mEffectTimeLeft = SMOKE_TIME;
        }
        return false;
    }

    if (direction != JOYSTICK_NONE) {
        // The fence between this cell and the one the blast comes from, as
        // either cell holds it.
        const int towardsSource = getOppositeDirection(direction);
        FenceModel* own = cell->getFenceForDirectionOrNull(towardsSource);
        ModelTile* source = cell->getNeighbourOrNull(towardsSource, this);
        FenceModel* theirs = source ? source->getFenceForDirectionOrNull(direction) : nullptr;
        // Fence type 2 stops the blast and stays; type 0 stops it too but is removed, which opens
        // the way for a later blast. In both cases this cell is left untouched.
        if ((own && own->getFenceType() == 2) || (theirs && theirs->getFenceType() == 2)) return false;
        if (own && own->getFenceType() == 0) {
            cell->removeFenceFromTile(towardsSource);
            return false;
        }
        if (theirs && theirs->getFenceType() == 0) {
            source->removeFenceFromTile(direction);
            return false;
        }
    }

    if ((bombType == 10 || bombType == 11 || bombType == 29) && cell->mEffectTimeLeft <= 0.f) {
        cell->mEffectKind = bombType;
        cell->mEffectStartTime = time;
        cell->mEffectTimeLeft = burnTime;
    }

    // Type 11 burns cells in a territory battle without changing who owns them.
    const bool territory = isReversiBattle() && bombType != 11;
    if (cell->isPassableByFire(JOYSTICK_NONE)) {
        burnCell(cell, owner, time, bombType, burnTime);
        if (territory) setTileOwner(cell, owner);
        // A bomb ends the arm even when this bomb type does not set other bombs off.
        if (cell->mBomb) {
            if (BOMBS::PROPERTIES::shouldBombDestroyOtherBombs(bombType))
                cell->mBomb->mExplodeTime = v->matchTime + CHAIN_REACTION_DELAY;
            return false;
        }
        if (cell->getTileItem() != ITEM_EMPTY) {
            // An item that gets destroyed uses up the blast. One that survives lets the arm pass
            // over it.
            if (BOMBS::PROPERTIES::shouldBombDestroyItems(bombType) && Items::IsDestroyableItem(cell->getTileItem())) {
                cell->setTileItem(ITEM_EMPTY);
                return false;
            }
            return true;
        }
        return true;
    }

    if (cell->isDestroyable()) {
        bool destroyed = false;
        if (BOMBS::PROPERTIES::shouldBombDestroyWalls(bombType)) {
            // Kept because the state is overwritten two lines down, while the reactions below
            // depend on what the cell used to be.
            const int former = cell->getTileState();
            cell->destroyingTile(this, time);
            // Set before the switch so that a nested blast no longer finds a barrel or power
            // source here. Two neighbouring barrels therefore set each other off at most once, and
            // the recursion ends.
            cell->setState(TILESTATE_DESTROYING);
            destroyed = true;
            const bool singlePlayerModes = v->gameMode == GAMEMODE_SINGLEPLAYER && isCampaignOrChallengeOrQuest();
            switch (former) {
                case TILESTATE_BARREL:
                    explosionStartingFromTile(cell->getColumn(), cell->getRow(), 2, owner, v->matchTime, 10);
                    break;
                case TILESTATE_POWER_SOURCE:
                    explosionStartingFromTile(cell->getColumn(), cell->getRow(), 2, owner, v->matchTime, 29);
                    break;
                case TILESTATE_BRICK:
                    // Of the bricks destroyed in such levels, 8 in 100 burst into slime. The
                    // chance passed on is 0.4, except in levels 290 and 300, where it is 0.4 or
                    // 0.2 for a quarter of the bursts each and 0 for the other half.
                    if (levelHasRandomSlimeExplosions() && RandomEngine::randomBool(0.08f)) {
                        float chance = 0.4f;
                        if (v->level == 290 || v->level == 300) {
                            const float r = RandomEngine::randomFloat(0.f, 1.f);
                            chance = r < 0.25f ? 0.4f : (r < 0.5f ? 0.2f : 0.f);
                        }
                        doSlimeExplosion(cell, 1, chance);
                    }
                    break;
                case TILESTATE_MONSTER_BOX:
                    if (singlePlayerModes && cell->getMonsterTypeIfAny() != 0 && getSingleplayRules()) {
                        if (MonsterChar* monster = getSingleplayRules()->createMonsterToTileImpl(v->gameLayer, cell,
                                                                                     cell->getMonsterTypeIfAny(), 0)) {
                            // Both last longer than the 0.25 seconds of fire about to start in
                            // this cell, so the monster outlives the blast that freed it.
                            monster->setImmortalHax(0.65f);
                            monster->setAsStunned(0.65f);
                        }
                    }
                    break;
                case TILESTATE_MERCHANT_CHEST:
                    if (isCampaignOrChallengeOrQuest()) {
                        // The chest's linked tag selects the merchant's stock, and all three goods
                        // are thrown onto cells nearby.
                        const MerchantItemsInMap stock = getMerchantItemsForLevel(this, cell->getLinkedTag());
                        std::vector<int> goods;
                        for (const MerchantSellableItem& good : stock.items) goods.push_back(good.item);
                        v->reverseBattle.throwSpecificItemsToNearbyTiles_CAMPAIGNONLY(this, cell->getTileCoords(), goods);
                        setMerchantsHostileInMapForChest(cell);
                    }
                    break;
                default: break;
            }
        }
        if (territory) setTileOwner(cell, owner);
        burnCell(cell, owner, time, bombType, burnTime);
        // The burner tested here was set by the burnCell call just above, so the order matters. A
        // blast without an owner adds to no one's count.
        if (destroyed && isCampaignOrChallengeOrQuest() && cell->mBurner) {
            ++cell->mBurner->mAmountOfWallsDestroyed;
            if (isChallenge()) SeasonalController::wallDestroyed();
        }
        return false;
    }

    // Purely for show. Unlike other cells, one that is already burning keeps its running fire.
    if (cell->isUndestroyable() && cell->mFireTimeLeft <= 0.f &&
        BOMBS::PROPERTIES::shouldBombShowEffectOnUndestroyableWalls(bombType))
        burnCell(cell, owner, time, bombType, burnTime);
    return false;
}

// Runs down the fire and effect timers. A resting timer holds -1, below the -0.05 threshold, so
// idle cells are skipped. A fire of 0.25 with steps of 0.1 goes to 0.15, then 0.05, and ends on
// the third step.
void GameModel::updateBombExplosions(float dt) {
    if (v->map) {
        auto rows = v->map->getGameArenaHAX();
        const unsigned width = v->map->getWidth();
        const unsigned height = v->map->getHeight();
        for (unsigned y = 0; y < height; ++y) {
            for (unsigned x = 0; x < width; ++x) {
                ModelTile* cell = rows[y][x];
                if (!cell) continue;
                if (cell->mFireTimeLeft >= -0.05f) {
                    cell->mFireTimeLeft -= dt;
                    if (cell->mFireTimeLeft <= 0.f) {
                        // A destroyed wall becomes floor only when its fire ends; until then it
                        // stays in the destroying state.
                        if (cell->getTileState() == TILESTATE_DESTROYING) cell->setState(TILESTATE_FLOOR);
                        cell->mFireTimeLeft = -1.f;
                        cell->mBurner = nullptr;
                    }
                }
                if (cell->mEffectTimeLeft >= -0.05f) {
                    cell->mEffectTimeLeft -= dt;
                    if (cell->mEffectTimeLeft <= 0.f) cell->mEffectTimeLeft = -1.f;
                }
            }
        }
    }
    v->reverseBattle.updateReverseBattleDelayedTileAndItemModificationsIfAny(this, v->matchTime);
    if (isReversiBattle()) {
        // Recounts the territory about once a second, whatever single ownership changes have done
        // to the counters.
        v->territoryRecountTimer -= dt;
        if (v->territoryRecountTimer < 0.f) {
            refreshReverseBattleTileCounters();
            v->territoryRecountTimer = 1.0f;
        }
    }
}

// Bombs due by the end of the round get the current time, so the next updateBombs sets them off.
// With a total of 120 and the clock at 119.5, a bomb due at 119.8 moves to 119.5, while one due at
// 120.4 keeps its time.
void GameModel::explodeBombsThatShouldExplodeBeforeTimeEnds() {
    if (!v->map) return;
    const float total = getTotalGameTime();
    for (unsigned y = 0; y < v->map->getHeight(); ++y)
        for (unsigned x = 0; x < v->map->getWidth(); ++x) {
            ModelTile* cell = v->map->getTileOrNULL(x, y);
            if (cell && cell->mBomb && cell->mBomb->mExplodeTime <= total) cell->mBomb->mExplodeTime = v->matchTime;
        }
}
