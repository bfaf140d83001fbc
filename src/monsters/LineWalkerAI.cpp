/*
 * Moves monsters along rows and columns and lets them react to a hero or a bomb on a clear line.
 * heroOnClearLine is the sight test of the zombie and the follower spider, while CrossroadsWalker
 * plans and follows routes for both spider classes. A sighting copies the seen line into mRoute,
 * so the ordinary route following carries out the charge. The wait timer separates standing from
 * walking, and a sighting makes it negative so that the monster sets off without delay.
 */
#include "monsters/LineWalkerAI.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "framework/RandomEngine.h"
#include "match/GameDefinitions.h"
#include "match/GameModel.h"
#include "match/ModelCharacter.h"
#include "match/ModelTile.h"
#include "monsters/AIHelper.h"
#include "monsters/MonsterChar.h"

namespace {

// Null also stands for a cell off the map, which ends the line scans in this file.
ModelTile* cellAt(const MonsterChar* monster, PointInt p) {
    const GameModel* model = monster ? monster->getGameModel() : nullptr;
    return model ? model->getTileForCoordinatesOrNULL(p.x, p.y) : nullptr;
}

PointInt plus(PointInt a, PointInt b) { return PointInt(a.x + b.x, a.y + b.y); }

// A charge along a clear line: the hero is seen on the line within `range`
// cells on both axes, and the monster stands within 0.15 of the line's first
// cell on one axis.
bool heroOnClearLine(MonsterChar* monster, std::vector<PointInt>& sightRoute, int range,
                     const engine::Vec2* requiredDirection) {
    GameModel* model = monster ? monster->getGameModel() : nullptr;
    const ModelCharacter* hero = model ? model->getOurPlayer() : nullptr;
    if (!hero) return false;
    // The route is filled before the range and alignment tests, so after a false result it may
    // hold a rejected line. Callers copy it only after true.
    sightRoute.clear();
    if (!AIHelper::checkIfAnyHeroIsInDirectSight(monster, sightRoute, true, true, requiredDirection)) return false;
    if (sightRoute.empty()) return false;
    const engine::Vec2 own = monster->getTilePosExact();
    const float dx = hero->mX - own.x;
    const float dy = hero->mY - own.y;
    if (std::max(std::fabs(dx), std::fabs(dy)) > static_cast<float>(range)) return false;
    const PointInt first = sightRoute.front();
    // Being close on one axis is enough: at (2.6, 7.1) with first cell (3, 7) the row is off by
    // 0.1 and the test passes, though the column is off by 0.4.
    return std::fabs(static_cast<float>(first.x) - own.x) < 0.15f || std::fabs(static_cast<float>(first.y) - own.y) < 0.15f;
}

}  // namespace

// --- CrossroadsWalker ----------------------------------------------------------------

CrossroadsWalker::CrossroadsWalker(float crossingWait, bool hazardCheck, bool hazardCheckOnRoute)
    : mCrossingWait(crossingWait), mHazardCheck(hazardCheck), mHazardCheckOnRoute(hazardCheckOnRoute) {}

bool CrossroadsWalker::isCrossroads(const MonsterChar* monster, PointInt cell) const {
    if (!monster) return false;
    int open = 0;
    for (const PointInt& step : mSteps)
        if (AIHelper::isValidToMove(getJoystickDirection(step), cellAt(monster, plus(cell, step)),
                                    monster->getMoveType(), mHazardCheck, true))
            ++open;
    // A straight corridor and a corner both have two open sides, so the count must reach three, as
    // at a T-junction.
    return open > 2;
}

void CrossroadsWalker::appendCrossroadsToSet(const MonsterChar* monster, PointInt start, PointInt step,
                                             CellSet& out) const {
    if (!monster) return;
    const int direction = getJoystickDirection(step);
    PointInt current = start;
    // Ends at the first closed cell or at the map edge. From (2, 5) to the right, with cells open
    // up to (6, 5) and a side passage at (4, 5), the set receives (4, 5) and (6, 5). A line end
    // that is also a crossing is stored once, and a start with no open cell ahead is stored
    // itself.
    for (;;) {
        const PointInt next = plus(current, step);
        const ModelTile* cell = cellAt(monster, next);
        if (!cell || !cell->isPassableByPlayer(monster->getMoveType(), direction)) {
            out.insert(current);
            return;
        }
        if (isCrossroads(monster, next)) out.insert(next);
        current = next;
    }
}

bool CrossroadsWalker::planRoute(const MonsterChar* monster, std::vector<PointInt>& route) {
    route.clear();
    if (!monster) return false;
    // Shuffling the order makes the first open direction a random one; the loop below stops there,
    // so the targets come from a single line.
    RandomEngine::randomizeIntVector(mOrder);
    const PointInt own = monster->getTilePosInt();
    const int moveType = monster->getMoveType();
    CellSet targets;
    for (int index : mOrder) {
        const PointInt step = mSteps[static_cast<size_t>(index)];
        if (!AIHelper::isValidToMove(getJoystickDirection(step), cellAt(monster, plus(own, step)), moveType,
                                     mHazardCheck, true))
            continue;
        appendCrossroadsToSet(monster, own, step, targets);
        break;
    }
    if (targets.empty()) return false;
    auto it = targets.begin();
    std::advance(it, RandomEngine::randomInt(0, static_cast<int>(targets.size()) - 1));
    const PointInt chosen = *it;
    // The target shares a row or column with the monster, so clamping the difference gives a unit
    // step. From (2, 5) to (6, 5) the difference (4, 0) becomes (1, 0), and with a free way the
    // route is (3, 5), (4, 5), (5, 5), (6, 5).
    const PointInt step(std::clamp(chosen.x - own.x, -1, 1), std::clamp(chosen.y - own.y, -1, 1));
    const int direction = getJoystickDirection(step);
    for (PointInt p = plus(own, step); p != chosen && (step.x != 0 || step.y != 0); p = plus(p, step)) {
        if (!AIHelper::isValidToMove(direction, cellAt(monster, p), moveType, mHazardCheckOnRoute, true)) break;
        route.push_back(p);
    }
    route.push_back(chosen);
    return true;
}

void CrossroadsWalker::findMoveAction(MonsterChar* monster, std::vector<PointInt>& route, float& waitTimer, float dt) {
    if (waitTimer > 0.f) {
        waitTimer -= dt;
        return;
    }
    // A new route ends the stun look of the wait at the crossing. Without a route, the 1 s wait
    // keeps the search from running again on each frame.
    if (planRoute(monster, route)) monster->setNormalAnimation();
    else waitTimer = 1.0f;
}

void CrossroadsWalker::keepMovingToNextTile(MonsterChar* monster, std::vector<PointInt>& route, float& waitTimer,
                                            float dt) {
    if (!monster) return;
    if (route.empty()) {
        findMoveAction(monster, route, waitTimer, dt);
        // Still empty means that the wait is running or no direction was open.
        if (route.empty()) return;
    }
    const PointInt front = route.front();
    const engine::Vec2 exact = monster->getTilePosExact();
    const float dx = static_cast<float>(front.x) - exact.x;
    const float dy = static_cast<float>(front.y) - exact.y;
    // Cells on the way count as reached early, while the last one must be met closely so that the
    // spider rests near its middle. At 0.15 from the front cell it moves on to the next one, but
    // keeps walking if this is the last.
    const float threshold = route.size() == 1 ? 0.05f : 0.2f;
    if (std::fabs(dx) < threshold && std::fabs(dy) < threshold) {
        route.erase(route.begin());
        if (route.empty()) setWaitingForNextRoute(monster, waitTimer);
        return;
    }
    const int direction = getMoveDirectionTowards(dx, dy);
    const ModelTile* cell = cellAt(monster, front);
    // The cell is tested again on each frame, because a bomb may have been laid there since the
    // route was planned.
    if (cell && !cell->mBomb && cell->isPassableByPlayer(monster->getMoveType(), direction)) {
        monster->setJoystickDirection(direction);
        return;
    }
    // The rest of the route is given up; after the wait a new one is planned from the cell where
    // the spider stands.
    route.clear();
    setWaitingForNextRoute(monster, waitTimer);
}

void CrossroadsWalker::setWaitingForNextRoute(MonsterChar* monster, float& waitTimer) const {
    waitTimer = mCrossingWait;
    if (monster) monster->setStunAnimation();
}

void CrossroadsWalker::setNextTargetTile(ModelTile* cell, std::vector<PointInt>& route, ModelTile*& lastReached,
                                         ModelTile*& next) {
    route.clear();
    if (cell) route.push_back(cell->getTileCoords());
    // The old next cell must be saved before it is overwritten. A null cell leaves an empty route
    // and no next cell.
    lastReached = next;
    next = cell;
}

// --- ZombieAI ---------------------------------------------------------------------------

ZombieAI::ZombieAI(MonsterChar* monster, bool first, bool second) : MonsterAI(monster), mFirst(first), mSecond(second) {}

bool ZombieAI::tryToFindHero() {
    if (!mMonster) return false;
    // The heading becomes a unit vector that limits the sight test to the way the zombie is
    // facing.
    const PointInt heading = getDeltaIntFromDir(mMonster->getCurrentJoystickDirection());
    const engine::Vec2 direction(static_cast<float>(heading.x), static_cast<float>(heading.y));
    if (!heroOnClearLine(mMonster, mSightRoute, mSightRange, &direction)) return false;
    startChasing(1.2f, 1.1f);
    mRoute = mSightRoute;
    mWaitTimer = -5.f;
    // Looking again pauses for 1.5 s, after which a hero still in view gives the charge a fresh
    // line.
    mSearchTimer = 1.5f;
    return true;
}

void ZombieAI::updateMonsterAI(float dt) {
    mSearchTimer -= dt;
    // Read once before the base update, so the checks at the end of the charge use the same
    // answer.
    const bool canAttack = mMonster && mMonster->canAttack();
    if (!canAttack && mWaitTimer <= 0.f) {
        stopChasing();
        mWaitTimer = 0.5f;
        mSearchTimer = -1.f;
    }
    if (mSearchTimer <= 0.f) tryToFindHero();
    MonsterAI::updateMonsterAI(dt);
    // The base update works on the route, so an empty route during a chase means that the charge
    // has ended. Level 7 then passes 0.5 to waitAndTaunt and level 2 passes 1.0; level 12 has no
    // taunt and looks for the hero again on the next update.
    if (!mChasing || !mRoute.empty()) return;
    stopChasing();
    if (canAttack && mLevel >= 1 && mLevel <= 3) waitAndTaunt(1.0f);
    else if (canAttack && mLevel >= 4 && mLevel <= 10) waitAndTaunt(0.5f);
    else mSearchTimer = -1.f;
}

// --- SpiderAI ---------------------------------------------------------------------------

SpiderAI::SpiderAI(MonsterChar* monster) : MonsterAI(monster), mWalker(3.0f, true, true) {}

bool SpiderAI::isCrossroads(PointInt cell) const { return mWalker.isCrossroads(mMonster, cell); }

void SpiderAI::appendCrossroadsToSet(PointInt start, PointInt step, CrossroadsWalker::CellSet& out) const {
    mWalker.appendCrossroadsToSet(mMonster, start, step, out);
}

void SpiderAI::setWaitingForNextRoute() { mWalker.setWaitingForNextRoute(mMonster, mWaitTimer); }

// The walker keeps no route or timer of its own: it changes the monster's fields through
// references.
void SpiderAI::findMoveAction(float dt) { mWalker.findMoveAction(mMonster, mRoute, mWaitTimer, dt); }

void SpiderAI::keepMovingToNextTile(float dt) { mWalker.keepMovingToNextTile(mMonster, mRoute, mWaitTimer, dt); }

void SpiderAI::setNextTargetTile(ModelTile* cell) {
    CrossroadsWalker::setNextTargetTile(cell, mRoute, mLastTileReached, mNextTile);
}

// --- SpiderFollowerAI -------------------------------------------------------------------------

namespace {

// The quest test comes first and overrides the level. Each level bound belongs to the next step:
// level 30 gives 12 and level 31 gives 15. Without a model only the level counts.
int spiderSightRange(const GameModel* model, int level) {
    if (model && model->getQuest() >= 2) return 20;
    if (level < 31) return 12;
    if (level < 41) return 15;
    if (level < 51) return 18;
    if (level < 61) return 20;
    return 50;
}

}  // namespace

// The base class is constructed first, so mModel and mLevel are ready when the sight range is
// worked out. It is not worked out again later.
SpiderFollowerAI::SpiderFollowerAI(MonsterChar* monster)
    : MonsterAI(monster), mWalker(2.0f, true, false), mSightRange(spiderSightRange(mModel, mLevel)) {}

bool SpiderFollowerAI::isCrossroads(engine::Vec2 cell) const {
    // The casts cut off the fraction, so (4.9, 3.2) is tested as cell (4, 3).
    return mWalker.isCrossroads(mMonster, PointInt(static_cast<int>(cell.x), static_cast<int>(cell.y)));
}

void SpiderFollowerAI::appendCrossroadsToSet(PointInt start, PointInt step, CrossroadsWalker::CellSet& out) const {
    mWalker.appendCrossroadsToSet(mMonster, start, step, out);
}

void SpiderFollowerAI::setWaitingForNextRoute() { mWalker.setWaitingForNextRoute(mMonster, mWaitTimer); }

bool SpiderFollowerAI::tryToFindHero() {
    // No direction is required, so unlike the zombie it also notices a hero behind it.
    if (!heroOnClearLine(mMonster, mSightRoute, mSightRange, nullptr)) return false;
    startChasing(1.2f, 1.2f);
    mRoute = mSightRoute;
    mWaitTimer = -5.f;
    mSearchTimer = 0.5f;
    return true;
}

void SpiderFollowerAI::updateMonsterAI(float dt) {
    // The walker sets a positive wait at the end of a route or before an obstacle, and this
    // switches the update from walking to standing. The search for the hero runs only while
    // standing.
    if (mWaitTimer <= 0.f) {
        keepMovingToNextTile(dt);
        return;
    }
    if (mSearchTimer > 0.f) {
        // The search timer doesn't run while walking, so after a charge the 0.5 s from
        // tryToFindHero is still there and is raised to 1 s. The test must come before
        // stopChasing, while the chase still shows.
        if (mChasing) mSearchTimer = 1.0f;
        stopChasing();
        mSearchTimer -= dt;
    } else {
        if (tryToFindHero()) {
            // Ends the standing branch, so the next update starts along the new route.
            mWaitTimer = -1.f;
            return;
        }
        mSearchTimer = 0.3f;
    }
    mWaitTimer -= dt;
    if (mMonster) mMonster->setJoystickDirection(JOYSTICK_NONE);
}

void SpiderFollowerAI::findMoveAction(float dt) { mWalker.findMoveAction(mMonster, mRoute, mWaitTimer, dt); }

void SpiderFollowerAI::keepMovingToNextTile(float dt) {
    mWalker.keepMovingToNextTile(mMonster, mRoute, mWaitTimer, dt);
}

void SpiderFollowerAI::setNextTargetTile(ModelTile* cell) {
    CrossroadsWalker::setNextTargetTile(cell, mRoute, mLastTileReached, mNextTile);
}

// --- BombKicker -------------------------------------------------------------------------------------

BombKicker::BombKicker(MonsterChar* monster) : MonsterAI(monster) {}

void BombKicker::updateMonsterAI(float dt) { MonsterAI::updateMonsterAI(dt); }

bool BombKicker::findKickAction(float) {
    if (!mMonster || !mModel) return false;
    // Checked before the shuffle and the scans, so a jester that kicked a moment ago does no
    // search.
    if (mModel->getTimeElapsed() < mNextKickTime) return false;
    RandomEngine::randomizeIntVector(mOrder);
    const PointInt own = mMonster->getTilePosInt();
    for (int index : mOrder) {
        const PointInt step = mSteps[static_cast<size_t>(index)];
        // The scan passes over cells without a bomb, walls included, and ends at the map edge.
        // Only the first bomb in each direction is tested for a clear way: with bombs 3 and 5
        // cells to the right and the nearer one out of reach, the farther one is not tried.
        for (PointInt p = plus(own, step);; p = plus(p, step)) {
            ModelTile* cell = tileAt(p);
            if (!cell) break;
            if (!cell->mBomb) continue;
            std::vector<PointInt> line;
            if (AIHelper::checkIfMonsuCanReachPosition_StraightLineOnly(mMonster, p, line, false, false, nullptr, false)) {
                mRoute = line;
                startChasing(2.0f, 1.0f);
                // Remembered so that keepMovingToNextTile can call off the run when the bomb
                // disappears from this cell.
                mTargetBombTile = cell;
                return true;
            }
            break;
        }
    }
    return false;
}

void BombKicker::findMoveAction(float dt) {
    if (mWaitTimer > 0.f) {
        mWaitTimer -= dt;
        return;
    }
    // A bomb takes priority; the base random move is used only when no run was started.
    if (!findKickAction(dt)) MonsterAI::findMoveAction(dt);
}

void BombKicker::keepMovingToNextTile(float dt) {
    if (!mMonster) return;
    // The bomb may explode or be moved before the jester arrives, and then there is nothing left
    // to chase.
    if (mChasing && (!mTargetBombTile || !mTargetBombTile->mBomb)) {
        stopChasing();
        mTargetBombTile = nullptr;
    }
    if (!mRoute.empty()) {
        ModelTile* front = tileAt(mRoute.front());
        const PointInt own = mMonster->getTilePosInt();
        // Only the sign on each axis matters: from (4, 5) to a front cell (5, 5) the delta is (1,
        // 0), a kick to the right. When the jester already stands on the front cell the delta is
        // (0, 0), which the direction test below is there to reject.
        const PointInt delta(std::clamp(mRoute.front().x - own.x, -1, 1), std::clamp(mRoute.front().y - own.y, -1, 1));
        const int direction = getJoystickDirection(delta);
        if (front && front->mBomb && direction != JOYSTICK_NONE &&
            AIHelper::isValidToMove(direction, front, mMonster->getMoveType(), false, false)) {
            front->kickBombToDirection(direction);
            // findKickAction compares the match time with this value: after a kick at 40 s it
            // starts no new run before 43 s.
            mNextKickTime = (mModel ? mModel->getTimeElapsed() : 0.f) + 3.0f;
            stopChasing();
            mTargetBombTile = nullptr;
            mMonster->showKickAnimation(direction);
            // The base movement is skipped in the frame of the kick.
            return;
        }
    }
    MonsterAI::keepMovingToNextTile(dt);
}
