/*
 * Makes a bot's decisions and turns them into joystick directions and bomb presses. A decision
 * picks a target cell and a state, a route to it is laid in mRoute, and later frames walk that
 * route cell by cell, checking it against bombs, fire and enemies. Reaching the end leads to a
 * bomb, a wait or a new decision. Choices rest on the MapHelper's distances, scores and bomb
 * values, where a negative bomb value is taken as out of danger; the maps must be invalidated
 * whenever the grid or the curse setting changes. State, target and timers live in the
 * BotVariables shared with Bot.
 */
#include "match/BotHelper.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/Log.h"
#include "framework/RandomEngine.h"
#include "match/Bot.h"
#include "match/GameChar.h"
#include "match/GameModel.h"
#include "match/ModelCharacter.h"
#include "match/ModelTile.h"

using engine::Vec2;

namespace {

// Steps between two cells with nothing in the way, so a walked path can be longer but not shorter.
int manhattan(PointInt a, PointInt b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

}  // namespace

// Class 0 does not steer clear of curses. For the others the setting can be cleared later, when no
// other escape is left, and no method below sets it again.
BotHelper::BotHelper(GameModel* model, Bot* bot, BotVariables* vars)
    : mModel(model), mBot(bot), v(vars), mMap(std::make_unique<MapHelper>(model, false)) {
    mMap->mAvoidCurseItems = v->skillClass >= 1;
    mMap->mBeamTiming = true;
    mMap->mBeamAvoidance = true;
    mPretendBomb.mExplodeTime = 3.0f;
}

BotHelper::~BotHelper() = default;

// --- small helpers ------------------------------------------------------------------

PointInt BotHelper::ownCell() const {
    // The character on the board comes first; the model record stands in for it until it is bound.
    if (v->gameChar) return v->gameChar->getWholeTilePosition();
    return v->modelChar ? v->modelChar->getPosInt() : PointInt();
}

Vec2 BotHelper::ownExact() const {
    if (v->gameChar) return v->gameChar->getExactTilePosition();
    return v->modelChar ? v->modelChar->getPosition() : Vec2();
}

int BotHelper::itemCountForMaps() const {
    if (!v->modelChar) return 0;
    return v->modelChar->getItemCount(ITEM_BOMBAMOUNT) + v->modelChar->getItemCount(ITEM_BOMBPOWER);
}

bool BotHelper::hasBombToDrop() const { return v->gameChar && v->gameChar->hasNormalBombsRemaining(); }

int BotHelper::activeBombs() const { return v->modelChar ? v->modelChar->mActiveBombs : 0; }

void BotHelper::steer(int direction, bool drop) {
    if (v->gameChar) v->gameChar->handleBotInput(direction, drop);
}

void BotHelper::stand() { steer(JOYSTICK_NONE, false); }

void BotHelper::invalidateMaps() { mMap->invalidate(); }

void BotHelper::updateTilesDistancesIfNeeded() { mMap->updateTilesDistancesIfNeeded(ownCell()); }

void BotHelper::updateBombsIfNeeded() {
    updateTilesDistancesIfNeeded();
    mMap->updateBombs(itemCountForMaps());
}

// A second call with the same state overwrites previousState too, so the state before it is lost.
void BotHelper::setState(int state) {
    v->previousState = v->state;
    v->state = state;
}

// Positive y points down. Equal distances go to the vertical axis: (0.5, 0.5) gives down. Only an
// exact (0, 0) gives no direction.
int BotHelper::getDirFromDelta_4dirs(float dx, float dy) {
    if (dx == 0.f && dy == 0.f) return JOYSTICK_NONE;
    if (std::fabs(dx) > std::fabs(dy)) return dx > 0.f ? JOYSTICK_RIGHT : JOYSTICK_LEFT;
    return dy > 0.f ? JOYSTICK_DOWN : JOYSTICK_UP;
}

// --- deciding ---------------------------------------------------------------------------

void BotHelper::checkForNewPlaceToBe_Tutorial() {
    updateTilesDistancesIfNeeded();
    const auto& sorted = mMap->getSortedList();
    if (sorted.empty()) return;
    // The last entry is the opposite end of the list from where the other searches start, which
    // keeps the tutorial bot wandering.
    moveToTile(sorted.back(), BOTSTATE_GO_TO_TILE);
}

// The number from getSomeSafeTileWithBestScore serves directly as the new state, with 0 meaning
// that no cell out of danger was found.
void BotHelper::findMoveAction() {
    if (v->skillClass == 3) {
        // The pause is served in keepMovinToNextTile before the first step. If the last cell is
        // already the target, the state stays as it is and the next frame decides again.
        v->pauseTimer = RandomEngine::randomFloat(2.f, 5.1f);
        updateTilesDistancesIfNeeded();
        const auto& sorted = mMap->getSortedList();
        if (!sorted.empty() && sorted.back() != v->targetCell) checkForNewPlaceToBe_Tutorial();
        return;
    }
    updateTilesDistancesIfNeeded();
    PointInt out;
    const int result = getSomeSafeTileWithBestScore(out, true);
    if (result != 0) {
        moveToTile(out, result);
        return;
    }
    // With no safe cell the old target is kept and routed to again. A bomb just dropped, or one
    // still ticking, rules out walking there to place another.
    if (!mMap->getSortedList().empty()) {
        setState((v->previousState == BOTSTATE_GO_TO_BOMBING_SPOT || activeBombs() > 0) ? BOTSTATE_GO_TO_TILE
                                                                                        : BOTSTATE_GO_TO_BOMBING_SPOT);
        findRouteToNextTile();
    }
}

// Preference runs from a safe cell scoring above 9, through a spot worth bombing, to the first
// safe cell in the list. If all fail, out is the bot's own cell and the result 0.
int BotHelper::getSomeSafeTileWithBestScore(PointInt& out, bool allowBombing) {
    updateBombsIfNeeded();
    const auto& sorted = mMap->getSortedList();
    for (const PointInt& p : sorted)
        if (mMap->getBombValueForPos(p) < 0 && mMap->getScoreForPos(p) > 9) {
            out = p;
            return BOTSTATE_FETCH_ITEM;
        }
    if (allowBombing && hasBombToDrop() && v->skillClass != 3) {
        PointInt spot;
        if (getBestTileToDropBombNearest(spot, 99) > 0) {
            out = spot;
            // Half the time class 0 walks to the good spot but arrives there as at a plain cell,
            // without trying to drop a bomb.
            if (v->skillClass == 0 && RandomEngine::randomBool()) return BOTSTATE_GO_TO_TILE;
            return BOTSTATE_GO_TO_BOMBING_SPOT;
        }
    }
    for (const PointInt& p : sorted)
        if (mMap->getBombValueForPos(p) < 0) {
            out = p;
            return BOTSTATE_GO_TO_TILE;
        }
    out = ownCell();
    return 0;
}

// Walks the list from its start and keeps the best spot so far, narrowing or widening the search
// with each find. With no spot worth anything it returns 0 and the bot's own cell.
int BotHelper::getBestTileToDropBombNearest(PointInt& out, int maxDistance) {
    updateBombsIfNeeded();
    const PointInt own = ownCell();
    const auto& sorted = mMap->getSortedList();
    int best = 0;
    PointInt bestCell = own;
    int limit = maxDistance;
    for (const PointInt& p : sorted) {
        if (mMap->getBombValueForPos(p) >= 0) continue;
        // Stopping here, not skipping, counts on the list being ordered from near to far.
        if (manhattan(p, own) > limit) break;
        const int score = mMap->getThisTileScoreForBombing(p);
        if (score <= best) continue;
        // A short dead end in one line leaves no way out of the blast.
        if (sorted.size() <= 7 &&
            std::all_of(sorted.begin(), sorted.end(), [&](const PointInt& q) { return q.x == p.x || q.y == p.y; }))
            continue;
        // A score of 3 ends the search at once; class 0 settles for the first spot that scores at
        // all.
        if (score >= 3 || v->skillClass == 0) {
            out = p;
            return score;
        }
        best = score;
        bestCell = p;
        // How much further a better spot may lie. After a score of 2 at distance 4, class 1 looks
        // up to 5 and class 2 up to 7; after a score of 1 they look up to 7 and 10. This replaces
        // maxDistance, so the search can go beyond it.
        const int extra = score == 2 ? (v->skillClass == 1 ? 1 : 3) : (v->skillClass == 1 ? 3 : 6);
        limit = mMap->getDistance(p) + extra;
    }
    out = bestCell;
    return best;
}

// Takes the first listed cell out of danger and leaves out untouched on failure. With noRetry the
// curse setting stays as it is, so a mere test has no lasting effect.
bool BotHelper::tryGetNearestTileFromSortedMapWithNoBomb(PointInt& out, bool noRetry) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        updateBombsIfNeeded();
        for (const PointInt& p : mMap->getSortedList()) {
            if (mMap->getBombValueForPos(p) >= 0) continue;
            if (mMap->getScoreForPos(p) == -2)
                engine::log("ERROR BOTHELPER: UNKNOWN SCOREVALUE IN TILE: %d,%d, bombvalue %d", p.x, p.y,
                            mMap->getBombValueForPos(p));
            out = p;
            return true;
        }
        if (noRetry || !mMap->mAvoidCurseItems) return false;
        // Nothing safe without stepping on a curse: curses are no longer avoided.
        mMap->mAvoidCurseItems = false;
        // The maps were built with curses avoided, so the second attempt needs new ones.
        invalidateMaps();
    }
    return false;
}

// Tries the drop out on the maps: a pretend bomb goes on the bot's cell, and the answer is whether
// a cell out of danger can still be found. A cell that already holds a bomb fails and also sends
// the bot back to deciding.
bool BotHelper::checkIfCanDropBombHere() {
    const PointInt own = ownCell();
    ModelTile* cell = mModel ? mModel->getTileForCoordinatesOrNULL(own.x, own.y) : nullptr;
    if (!cell) return false;
    if (cell->mBomb) {
        setState(BOTSTATE_DECIDE);
        return false;
    }
    // Bomb power 3 gives range 5, the same sum that checkIfEnemyNear uses as its reach.
    mPretendBomb.mRange = (v->modelChar ? v->modelChar->getItemCount(ITEM_BOMBPOWER) : 0) + 2;
    mPretendBomb.mOwner = v->modelChar;
    mPretendBomb.mExplodeTime = 3.0f;
    cell->mBomb = &mPretendBomb;
    invalidateMaps();
    PointInt safe;
    const bool ok = tryGetNearestTileFromSortedMapWithNoBomb(safe, true);
    // The pretend bomb belongs to this helper and must not stay on the grid, so no return may come
    // between placing and removing it. The maps are then rebuilt because callers read bomb values
    // right afterwards.
    cell->mBomb = nullptr;
    invalidateMaps();
    updateBombsIfNeeded();
    return ok;
}

// True means that the button was pressed. The escape itself is planned by the next update, from
// BOTSTATE_DECIDE. skipTest is for a caller that has just run the test itself.
bool BotHelper::dropBombAndGoToSafety(bool skipTest) {
    if (!skipTest && !checkIfCanDropBombHere()) return false;
    steer(JOYSTICK_NONE, true);
    mWaitCounter = 0;
    setState(BOTSTATE_DECIDE);
    // Set after setState, which would overwrite it. findMoveAction reads it to tell that a bomb
    // was just placed.
    v->previousState = BOTSTATE_GO_TO_BOMBING_SPOT;
    return true;
}

// --- routes ---------------------------------------------------------------------------------

void BotHelper::moveToTile(PointInt cell, int state) {
    // Target and state come before the route, since findRouteToNextTile reads both.
    v->targetCell = cell;
    setState(state);
    findRouteToNextTile();
}

void BotHelper::findRouteToNextTile() {
    updateTilesDistancesIfNeeded();
    mMap->getRouteToTile(v->targetCell, mRoute, false);
    if (mRoute.empty()) return;
    float chance = v->makeMistakes ? 0.015f : 0.f;
    // Under this curse the chance replaces the usual 0.015 and applies even with makeMistakes off.
    if (v->curse == ITEM_CURSE_FASTWALK) chance = v->skillClass == 0 ? 0.5f : (v->skillClass == 1 ? 0.2f : 0.1f);
    modifyCurrentRouteToMistakeIfPossible(chance);
    // A flight may have to cross threatened cells. Checking it would plan another flight, which
    // comes back through here, and the two could call each other without end.
    if (v->state != BOTSTATE_FLEE) checkCurrentRouteForBombs();
}

// Looks for danger along the whole route. ROUTE_REPLANNED means that route, target and state now
// describe a flight, and that route may be empty; ROUTE_NO_WAY leaves the old route in place, so
// the caller has to stop the bot.
BotHelper::RouteCheck BotHelper::checkCurrentRouteForBombs() {
    updateBombsIfNeeded();
    const PointInt own = ownCell();
    const bool targetSafe = mMap->getBombValueForPos(v->targetCell) < 0;
    // A long enough shield, or a safe target within two steps while fewer than two own bombs tick,
    // lets the bot cross threatened cells. Then only a bomb standing on the route, or a curse,
    // forces a new plan. Class 0 gets no such leave from its shield.
    const bool relaxed = (v->skillClass == 1 && v->shieldTimeLeft > 4.f) ||
                         (v->skillClass == 2 && v->shieldTimeLeft > 3.f) ||
                         (targetSafe && manhattan(own, v->targetCell) <= 2 && activeBombs() < 2);
    bool replan = false;
    for (const PointInt& p : mRoute) {
        const ModelTile* cell = mModel->getTileForCoordinatesOrNULL(p.x, p.y);
        const bool curseAhead = mMap->mAvoidCurseItems && mMap->getScoreForPos(p) < -10;
        if (relaxed ? ((cell && cell->mBomb) || curseAhead) : (mMap->getBombValueForPos(p) >= 0 || curseAhead)) {
            replan = true;
            break;
        }
    }
    if (!replan) return ROUTE_OK;
    PointInt safe;
    if (tryGetNearestTileFromSortedMapWithNoBomb(safe, false)) {
        moveToTile(safe, BOTSTATE_FLEE);
        return ROUTE_REPLANNED;
    }
    if (relaxed) engine::log("ERROR BOTHELPER: \t\t** WAY NOT FOUND! OH NOES? WHAT TO DO?");
    return ROUTE_NO_WAY;
}

bool BotHelper::nextTileHasRemainingFire(bool checkBeams) {
    if (mRoute.empty()) return false;
    const PointInt p = mRoute.front();
    const ModelTile* cell = mModel->getTileForCoordinatesOrNULL(p.x, p.y);
    if (!cell) return false;
    // Beams are tested before the shield, so a shielded bot still waits for them while it walks on
    // through fire.
    if (checkBeams && (cell->isBeamOn() || cell->isBeamOrIsBeamJustShootingAgain(mModel, 0.5f))) return true;
    if (v->shieldTimeLeft > 0.f) return false;
    return cell->mFireTimeLeft > 0.f;
}

bool BotHelper::tryToFailToDir(int direction) {
    const Vec2 exact = ownExact();
    const PointInt d = getDeltaIntFromDir(direction);
    // Moves one cell sideways and rounds to the nearest cell: from x 3.4 going right, 4.4 gives 4;
    // from 3.6, 4.6 gives 5.
    const PointInt side(static_cast<int>(std::floor(exact.x + static_cast<float>(d.x) + 0.5f)),
                        static_cast<int>(std::floor(exact.y + static_cast<float>(d.y) + 0.5f)));
    const ModelTile* cell = mModel->getTileForCoordinatesOrNULL(side.x, side.y);
    if (!cell || cell->mBomb || !cell->isPassableByWalking(direction)) return false;
    // The rest of the route is thrown away, so reaching this cell counts as arriving and the
    // current state acts there.
    mRoute.assign(1, side);
    return true;
}

// Now and then swaps the route for a single step to one side of the heading. Rolls without a
// mistake raise the factor, so mistakes grow likelier the longer none has happened.
bool BotHelper::modifyCurrentRouteToMistakeIfPossible(float chance) {
    if (mRoute.empty() || !v->gameChar) return false;
    const Vec2 exact = ownExact();
    const PointInt first = mRoute.front();
    const int toFirst = getDirFromDelta_4dirs(static_cast<float>(first.x) - exact.x, static_cast<float>(first.y) - exact.y);
    const int joystick = v->gameChar->getCurrentJoystickDirection();
    // With factor 1 and chance 0.015 the threshold is 1.5% going straight on, 2.25% from standing
    // and 4.5% on a turn. After 100 rolls without a mistake class 0 has factor 2.5, which makes
    // 3.75% going straight on.
    float threshold = v->mistakeChanceFactor * chance;
    if (joystick == JOYSTICK_NONE) threshold *= 1.5f;
    else if (joystick != toFirst) threshold *= 3.f;
    if (RandomEngine::randomFloat(0.f, 1.f) > threshold) {
        v->mistakeChanceFactor += v->mistakeGrowth;
        return false;
    }
    const float r = RandomEngine::randomFloat(0.f, 1.f);
    const bool vertical = toFirst == JOYSTICK_UP || toFirst == JOYSTICK_DOWN;
    int side = JOYSTICK_NONE;
    if (r < 0.5f) side = vertical ? JOYSTICK_LEFT : JOYSTICK_UP;
    else if (r > 0.5f) side = vertical ? JOYSTICK_RIGHT : JOYSTICK_DOWN;
    if (side == JOYSTICK_NONE || !tryToFailToDir(side)) return false;
    // Reset only once the bot really veers off; a blocked side leaves the raised factor in place.
    v->mistakeChanceFactor = 1.0f;
    return true;
}

void BotHelper::checkForNewPlaceToBe() {
    PointInt out;
    const int result = getSomeSafeTileWithBestScore(out, true);
    const bool better = out != v->targetCell && mMap->getScoreForPos(out) > mMap->getScoreForPos(v->targetCell);
    // A trip to a bombing spot is kept only when the new pick is a plain cell with no better
    // score. Anything else replaces the target.
    if (better || result != BOTSTATE_GO_TO_TILE || v->state != BOTSTATE_GO_TO_BOMBING_SPOT) moveToTile(out, result);
}

// --- walking -------------------------------------------------------------------------------------

void BotHelper::keepMovinToNextTile(float dt) {
    // The two large branches below are arriving at the next cell, where plans may change, and
    // being between cells, where the route changes only if the way is blocked. An empty route
    // costs one frame and leads back to deciding.
    if (mRoute.empty()) {
        setState(BOTSTATE_DECIDE);
        return;
    }
    if (v->skillClass == 0 || v->skillClass == 3) v->pauseInterval -= dt;
    const Vec2 exact = ownExact();
    PointInt next = mRoute.front();
    float dx = static_cast<float>(next.x) - exact.x;
    float dy = static_cast<float>(next.y) - exact.y;
    // The last cell of a plain walk is approached closely, so the bot stops near its centre;
    // elsewhere 0.2 lets it turn without lingering.
    const float tolerance = (mRoute.size() == 1 && v->state == BOTSTATE_GO_TO_TILE) ? 0.05f : 0.2f;
    // The tutorial bot pauses wherever it is, while class 0 pauses only on reaching a cell and
    // never while fleeing.
    if (v->skillClass == 3 && v->pauseTimer >= 0.f) {
        v->pauseTimer -= dt;
        stand();
        return;
    }
    if (std::fabs(dx) <= tolerance && std::fabs(dy) <= tolerance) {
        if (v->skillClass == 0 && v->state != BOTSTATE_FLEE) {
            if (v->pauseTimer >= 0.f) {
                v->pauseTimer -= dt;
                stand();
                return;
            }
            // The timer set here is served at the next cell reached, because the test for a
            // running pause lies above.
            if (v->pauseInterval <= 0.f) {
                v->pauseInterval = RandomEngine::randomFloat(4.f, 8.f);
                v->pauseTimer = RandomEngine::randomFloat(1.f, 1.1f);
            }
        }
        v->previousCell = v->currentCell;
        v->currentCell = next;
        mRoute.erase(mRoute.begin());
        // True means that a bomb was pressed and the state is back to deciding, so the remaining
        // route no longer counts.
        if (v->skillClass != 3 && checkIfEnemyNear()) return;
        if (mRoute.empty()) {
            switch (v->state) {
                case BOTSTATE_GO_TO_BOMBING_SPOT: {
                    // A class 0 bot with a live bomb waits 8 times in 10. With the 1 in 10 below,
                    // it tries another bomb on about 2% of such arrivals.
                    if (v->skillClass == 0 && activeBombs() > 0 && RandomEngine::randomFloat(0.f, 1.f) < 0.8f) {
                        stand();
                        setState(BOTSTATE_WAIT);
                        return;
                    }
                    if (v->skillClass == 3) {
                        checkForNewPlaceToBe_Tutorial();
                        return;
                    }
                    const bool tries = v->skillClass != 0 || RandomEngine::randomFloat(0.f, 1.f) < 0.1f;
                    if (tries && dropBombAndGoToSafety(false)) return;
                    // Reached when no bomb was dropped. The new plan may lead to the cell the bot
                    // stands on, which is why the route is tested for being empty again below.
                    checkForNewPlaceToBe();
                    break;
                }
                case BOTSTATE_GO_TO_TILE:
                case BOTSTATE_FLEE:
                case BOTSTATE_FETCH_ITEM:
                    stand();
                    setState(BOTSTATE_WAIT);
                    return;
                default: setState(BOTSTATE_DECIDE); return;
            }
            if (mRoute.empty()) {
                if (v->state != BOTSTATE_DECIDE) setState(BOTSTATE_DECIDE);
                stand();
                return;
            }
        } else if (v->skillClass == 3) {
            // The next cell is the one just left, so the tutorial bot hesitates before turning
            // back.
            if (mRoute.front() == v->previousCell) v->pauseTimer = RandomEngine::randomFloat(0.5f, 2.f);
        } else {
            if (nextTileHasRemainingFire(true)) {
                stand();
                return;
            }
            const RouteCheck check = checkCurrentRouteForBombs();
            if (check == ROUTE_NO_WAY) {
                stand();
                return;
            }
            // A re-planned escape already had its one chance of a mistake
            // when it was built; it is neither replaced nor veered off here.
            if (check == ROUTE_OK) {
                checkForNewPlaceToBe();
                float chance = v->makeMistakes ? 0.007f : 0.f;
                if (v->curse == ITEM_CURSE_FASTWALK) chance = v->skillClass == 0 ? 0.15f : 0.05f;
                modifyCurrentRouteToMistakeIfPossible(chance);
            }
        }
        if (mRoute.empty()) {
            stand();
            return;
        }
        // The heading has to come from the new front cell, as the old one has been reached and the
        // route may have been replaced.
        next = mRoute.front();
        dx = static_cast<float>(next.x) - exact.x;
        dy = static_cast<float>(next.y) - exact.y;
    } else {
        const ModelTile* cell = mModel->getTileForCoordinatesOrNULL(next.x, next.y);
        const int heading = getDirFromDelta_4dirs(dx, dy);
        // A bomb may have been placed, or the cell closed, since the route was laid.
        if (cell && (cell->mBomb || !cell->isPassableByWalking(heading))) {
            if (checkCurrentRouteForBombs() == ROUTE_NO_WAY) {
                stand();
                return;
            }
            if (mRoute.empty()) {
                stand();
                return;
            }
            next = mRoute.front();
            dx = static_cast<float>(next.x) - exact.x;
            dy = static_cast<float>(next.y) - exact.y;
        }
        const ModelTile* ahead = mModel->getTileForCoordinatesOrNULL(next.x, next.y);
        // Unless shielded, the bot waits outside a burning cell and keeps its route.
        if (ahead && ahead->mFireTimeLeft > 0.f && v->shieldTimeLeft <= 0.f) {
            stand();
            return;
        }
    }
    const int direction = getDirFromDelta_4dirs(dx, dy);
    if (direction == JOYSTICK_NONE) engine::log("COULD NOT GET JOYSTICK DIRECTION!");
    steer(direction, false);
}

// Presses the bomb button when an opponent stands in a straight line within reach and nothing
// blocks the view. True only if the bomb was pressed.
bool BotHelper::checkIfEnemyNear() {
    if (!hasBombToDrop() || !v->modelChar) return false;
    if (v->enemyCheckCooldown > 0) {
        --v->enemyCheckCooldown;
        return false;
    }
    // Counted in cells reached with a bomb to spare, not in time: class 0 skips 1 to 5 of them,
    // while class 2 looks every time.
    if (v->skillClass == 0) v->enemyCheckCooldown = RandomEngine::randomInt(1, 5);
    else if (v->skillClass == 1) v->enemyCheckCooldown = static_cast<int>(RandomEngine::randomFloat(0.f, 2.f));
    const PointInt own = ownCell();
    const int reach = v->modelChar->getItemCount(ITEM_BOMBPOWER) + 2;
    const bool teams = mModel->isTeamBattle();
    const int width = mModel->getMapWidth();
    const int height = mModel->getMapHeight();
    for (ModelCharacter* other : mModel->getModelCharacters()) {
        if (!other || other == v->modelChar || !other->mAlive) continue;
        if (teams && other->mTeam == v->modelChar->mTeam) continue;
        const PointInt target = other->getPosInt();
        if (target.x != own.x && target.y != own.y) continue;
        if (manhattan(target, own) > reach) continue;
        // One step towards the target: from (2, 5) to (6, 5) it is (1, 0). It is (0, 0) when both
        // share a cell, and then the first comparison below already matches.
        const PointInt d((target.x > own.x) - (target.x < own.x), (target.y > own.y) - (target.y < own.y));
        PointInt cur = own;
        for (int guard = 0; guard <= reach + 1; ++guard) {
            if (cur.x < 0 || cur.y < 0 || cur.x >= width || cur.y >= height) {
                engine::log("ERROR BOTHELPER: ERROR IN BOTHELPER, checkIfEnemyNear");
                return false;
            }
            if (cur == target) {
                if (dropBombAndGoToSafety(false)) return true;
                break;
            }
            const ModelTile* cell = mModel->getTileForCoordinatesOrNULL(cur.x, cur.y);
            if (!cell || cell->isUndestroyable() || cell->isDestroyable()) break;
            // A bomb in between stops the search 7 times in 10; otherwise the bot looks past it.
            if (cell->mBomb && RandomEngine::randomFloat(0.f, 1.f) < 0.7f) break;
            if (cell->getTileItem() != ITEM_EMPTY) break;
            cur = PointInt(cur.x + d.x, cur.y + d.y);
        }
    }
    return false;
}

// --- waiting, wandering, chasing ------------------------------------------------------------------

void BotHelper::waitUntilBombExplodes() {
    if (v->skillClass == 3) {
        setState(BOTSTATE_DECIDE);
        return;
    }
    // The wait counter runs in calls, not seconds. The player id stretches it differently for each
    // bot, so bots of one class do not all think on the same frame. For player 2 with a bomb to
    // drop, class 1 waits 2 * 17 = 34 calls and class 2 waits 17.
    const int reaction = v->skillClass == 0 ? 3 : (v->skillClass == 1 ? 2 : 1);
    const PointInt own = ownCell();
    const bool canDrop = hasBombToDrop();
    // Class 0 considers a second bomb only when none of its own is ticking; until then it takes
    // the waiting branch at the end.
    if (canDrop && (v->skillClass == 1 || v->skillClass == 2 || activeBombs() == 0)) {
        if (mWaitCounter > 0) {
            --mWaitCounter;
            return;
        }
        mWaitCounter = reaction * (v->playerId + 15) + (v->skillClass == 0 ? RandomEngine::randomInt(15, 50) : 0);
        updateBombsIfNeeded();
        const int e = mMap->getThisTileScoreForBombing(own);
        PointInt spot;
        int f = getBestTileToDropBombNearest(spot, 2);
        if (e == 0 && f == 0) f = getBestTileToDropBombNearest(spot, 6);
        // Moves only for a gain: a nearby spot of 2 or more beats an own cell of 0 or 1, and a
        // spot of 1 beats only 0.
        if (e < 2 && (f > 1 || (f == 1 && e == 0))) {
            if (v->skillClass == 0 && RandomEngine::randomFloat(0.f, 1.f) < 0.7f) moveToTile(spot, BOTSTATE_GO_TO_TILE);
            else moveToTile(spot, BOTSTATE_GO_TO_BOMBING_SPOT);
            return;
        }
        // Run before the values below are read, because it rebuilds the maps without the pretend
        // bomb.
        const bool ok = checkIfCanDropBombHere();
        const bool ownSafe = mMap->getBombValueForPos(own) < 0;
        const auto& sorted = mMap->getSortedList();
        if (e > 0 && ok) {
            // The test has just passed, so it is not repeated. Half the time class 0 walks off to
            // the last listed cell instead.
            if (v->skillClass != 0 || RandomEngine::randomBool()) dropBombAndGoToSafety(true);
            else if (!sorted.empty()) moveToTile(sorted.back(), BOTSTATE_GO_TO_BOMBING_SPOT);
            return;
        }
        // Another bomb here would leave no escape, but this cell is out of danger, so the bot
        // stays until its own bomb has gone off.
        if (!ok && activeBombs() > 0 && ownSafe) {
            stand();
            return;
        }
        if (e == 0 && f == 0 && ok && ownSafe && !sorted.empty()) {
            moveToTile(sorted.back(), BOTSTATE_GO_TO_BOMBING_SPOT);
            return;
        }
        setState(BOTSTATE_DECIDE);
        return;
    }
    --mWaitCounter;
    if (mWaitCounter <= 0) {
        mWaitCounter = reaction * (v->playerId + 25) + (v->skillClass == 0 ? RandomEngine::randomInt(5, 50) : 0);
        PointInt out;
        // Bombing is ruled out, so only an item is worth leaving for; a plain safe cell is
        // ignored.
        if (getSomeSafeTileWithBestScore(out, false) == BOTSTATE_FETCH_ITEM) {
            moveToTile(out, BOTSTATE_FETCH_ITEM);
            return;
        }
        if (mMap->getBombValueForPos(own) >= 0) {
            setState(BOTSTATE_DECIDE);
            return;
        }
    }
    // Looked at on each frame that gets here, not just when the counter runs out, since a bomb on
    // the own cell cannot wait.
    const ModelTile* cell = mModel->getTileForCoordinatesOrNULL(own.x, own.y);
    if (cell && cell->mBomb) setState(BOTSTATE_DECIDE);
    else stand();
}

void BotHelper::updateWhenSick() {
    // A drawn direction is held for 10 to 50 calls and a stop for 10 to 30. Two stops never follow
    // each other, as a stop needs a direction before it.
    if (mSickCounter <= 0) {
        if (RandomEngine::randomFloat(0.f, 1.f) < 0.1f && mSickDirection != JOYSTICK_NONE) {
            mSickDirection = JOYSTICK_NONE;
            mSickCounter = RandomEngine::randomInt(10, 30);
        } else {
            static const int DIRECTIONS[4] = {JOYSTICK_UP, JOYSTICK_RIGHT, JOYSTICK_DOWN, JOYSTICK_LEFT};
            mSickDirection = DIRECTIONS[RandomEngine::randomInt(0, 3)];
            mSickCounter = RandomEngine::randomInt(10, 50);
        }
        // The old plan no longer fits where the bot has drifted to, so it decides anew once the
        // curse ends.
        setState(BOTSTATE_DECIDE);
        mRoute.clear();
    }
    --mSickCounter;
    steer(mSickDirection, false);
}

// Steers a ghost towards the nearest living opponent. One timer renews the direction about once a
// second and the other the target about every three; between renewals the last direction is simply
// repeated.
void BotHelper::moveToNearestAlivePlayer(float dt) {
    GameChar* ghost = v->gameChar;
    if (!ghost || !v->modelChar) return;
    if (v->chaseTargetId >= 0) {
        const ModelCharacter* target = mModel->getModelCharacterForPlayerIdOrNULL(v->chaseTargetId);
        if (!target || !target->mAlive) {
            v->chaseTargetId = -1;
            // Expires the target timer, so a new target is picked in this same call.
            v->chaseTargetTimer = 0.f;
        }
    }
    v->chaseStepTimer -= dt;
    v->chaseTargetTimer -= dt;
    if (v->chaseTargetTimer > 0.f && v->chaseStepTimer > 0.f) {
        steer(v->chaseDirection, false);
        return;
    }
    if (v->chaseTargetTimer <= 0.f) {
        v->chaseTargetId = -1;
        v->chaseTargetTimer = RandomEngine::randomFloat(2.5f, 3.5f);
    }
    v->chaseStepTimer = RandomEngine::randomFloat(0.9f, 1.1f);
    const Vec2 me = ghost->getExactTilePosition();
    if (v->chaseTargetId < 0) {
        float bestDistance = 0.f;
        const bool teams = mModel->isTeamBattle();
        for (const ModelCharacter* other : mModel->getModelCharacters()) {
            if (!other || other == v->modelChar || !other->mAlive) continue;
            if (teams && other->mTeam == v->modelChar->mTeam) continue;
            const float dx = other->mX - me.x;
            const float dy = other->mY - me.y;
            // The squared distance is enough for comparing, so no root is taken.
            const float d = dx * dx + dy * dy;
            if (v->chaseTargetId < 0 || d < bestDistance) {
                v->chaseTargetId = other->mPlayerId;
                bestDistance = d;
            }
        }
    }
    const ModelCharacter* target =
        v->chaseTargetId >= 0 ? mModel->getModelCharacterForPlayerIdOrNULL(v->chaseTargetId) : nullptr;
    if (!target) {
        steer(v->chaseDirection, false);
        return;
    }
    const float dx = target->mX - me.x;
    const float dy = target->mY - me.y;
    // The longer axis goes first: with the target 3 right and 1 up the ghost heads right, and if
    // that cell is closed it turns up, a detour it holds until a timer next runs out.
    const bool horizontal = std::fabs(dx) > std::fabs(dy);
    const int primary = horizontal ? (dx > 0.f ? JOYSTICK_RIGHT : JOYSTICK_LEFT) : (dy > 0.f ? JOYSTICK_DOWN : JOYSTICK_UP);
    const PointInt here = ghost->getWholeTilePosition();
    const PointInt d = getDeltaIntFromDir(primary);
    if (ghost->ableToWalkThroughTile(Vec2(static_cast<float>(here.x + d.x), static_cast<float>(here.y + d.y)), primary)) {
        v->chaseDirection = primary;
        steer(v->chaseDirection, false);
        return;
    }
    // Round the obstacle on the other axis, from the next frame on.
    const float other = horizontal ? dy : dx;
    // With no offset on the other axis there is no side to choose, and the direction stays as it
    // was.
    if (other != 0.f)
        v->chaseDirection = horizontal ? (dy > 0.f ? JOYSTICK_DOWN : JOYSTICK_UP) : (dx > 0.f ? JOYSTICK_RIGHT : JOYSTICK_LEFT);
    steer(ghost->getCurrentJoystickDirection(), false);
}
