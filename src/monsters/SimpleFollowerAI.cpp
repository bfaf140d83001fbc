/*
 * Drives monsters that walk toward the hero along planned routes of cells. The follower update
 * counts down a search timer, refills the shared route when a search is due and then hands over to
 * the base AI; a lost hero normally ends the chase and starts wandering. The bomb destroyer
 * replaces the step along the route, so that slime, bombs and beams become an obstacle to stand
 * before, and its obstacle handler has to run ahead of the follower update. The knight builds on
 * that with a helmet it loses to the first blast, after which the secret boss form starts to
 * summon.
 */
#include "monsters/SimpleFollowerAI.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/Actions.h"
#include "engine/Log.h"
#include "framework/Audio.h"
#include "framework/Localization.h"
#include "framework/RandomEngine.h"
#include "match/GameDefinitions.h"
#include "match/GameLayer.h"
#include "match/GameModel.h"
#include "match/MapHelper.h"
#include "match/ModelCharacter.h"
#include "match/ModelTile.h"
#include "monsters/AIHelper.h"
#include "monsters/MonsterChar.h"
#include "wardrobe/Catalogue.h"
#include "wardrobe/PlayerCostume.h"

int SimpleFollowerAI::sSearchIntervalIndex = 0;
// The match time that must pass before a secret boss summons. It is one value for all knights, so
// a summon by one boss also delays another.
float Knight::sSummonGate = 1.0f;

namespace {

constexpr float SEARCH_INTERVALS[5] = {1.51f, 0.813f, 0.63f, 0.464f, 1.34f};
constexpr float CYBORG_SEARCH_INTERVALS[5] = {0.51f, 0.15f, 0.33f, 0.464f, 0.14f};
constexpr float ALTERNATIVE_ROUTE_COOLDOWN = 8.f;

int signOf(float value) { return value > 0.f ? 1 : (value < 0.f ? -1 : 0); }

// The number of cells a follower's search may reach, by the match's level.
int cellCapForLevel(int level) {
    if (level <= 1) return 25;
    if (level <= 4) return 35;
    if (level <= 14) return 45;
    if (level <= 220) return 50;
    return 100;
}

}  // namespace

// --- SimpleFollowerAI ---------------------------------------------------------------

SimpleFollowerAI::SimpleFollowerAI(MonsterChar* monster, bool searchEvenWithRoute, bool alternativeRoutes,
                                   bool keepChasingWhenLost)
    : MonsterAI(monster),
      mRoutePlanner(std::make_unique<MapHelper>(mModel, true)),
      mSearchEvenWithRoute(searchEvenWithRoute),
      mAlternativeRoutes(alternativeRoutes),
      mKeepChasingWhenLost(keepChasingWhenLost) {
    const int kind = monster ? monster->getMonsterType() : 0;
    const bool quest = mModel && mModel->isQuest();
    const int modelLevel = mModel ? mModel->getSinglePlayerLevel() : 0;
    if (quest) mLevel = 50;
    // On these levels a follower walks its route to the end before it searches again, so it reacts
    // late when the hero moves away.
    if (mLevel <= 3 && !quest) mSearchEvenWithRoute = false;
    // Squared distances, compared without a root in tryToFindTargetImpl: 64 reaches just under 8
    // cells and 100 just under 10.
    mSightRange = kind == MONSTERTYPE_MERCHANTBOSS                                 ? 100
                  : (kind == MONSTERTYPE_CYBORG || kind == MONSTERTYPE_CYBORGBOSS) ? 100000
                                                                                   : 64;
    mRoutePlanner->mAvoidCurseItems = false;
    mRoutePlanner->mCellCap = cellCapForLevel(modelLevel);
    // Has to follow the cap by level, which it replaces.
    if (kind == MONSTERTYPE_ROBOTMINI) {
        mRoutePlanner->mCellCap = 400;
        mRoutePlanner->mMaxDistance = 30;
    }
    if (quest || (mModel && mModel->getWorldNo() > 5)) mRoutePlanner->mBeamAvoidance = true;
}

SimpleFollowerAI::~SimpleFollowerAI() = default;

void SimpleFollowerAI::resetSharedStateForTests() { sSearchIntervalIndex = 0; }

bool SimpleFollowerAI::tryToFindTargetImpl(engine::Vec2 target, float range) {
    if (!mMonster) return false;
    const PointInt targetCell(static_cast<int>(target.x + 0.5f), static_cast<int>(target.y + 0.5f));
    // Cleared before the early returns, so that a failed search does not inherit the longer search
    // delay of an earlier alternative route.
    mLastRouteAlternative = false;
    const engine::Vec2 own = mMonster->getTilePosExact();
    const float dx = target.x - own.x;
    const float dy = target.y - own.y;
    if (dx * dx + dy * dy >= range) return false;
    const PointInt start = mMonster->getTilePosInt();
    if (!mRoutePlanner->getRouteToTileCOMPLETE_FOR_MONSTERS(start, targetCell, mRoute, true)) return false;
    // The direct route is needed first, as input for the alternative, and it stays in use when
    // none is found. The cool-down starts only on success, so a failed try may be repeated at the
    // next search.
    if (mAlternativeRoutes && mAlternativeCooldown <= 0.f) {
        std::vector<PointInt> alternative;
        if (mRoutePlanner->getAlternativeRouteToTileImpl(start, targetCell, mRoute, alternative)) {
            mRoute = alternative;
            mLastRouteAlternative = true;
            mAlternativeCooldown = ALTERNATIVE_ROUTE_COOLDOWN;
        }
    }
    return true;
}

bool SimpleFollowerAI::tryToFindHero() {
    const ModelCharacter* hero = mModel ? mModel->getOurPlayer() : nullptr;
    const bool found = hero && tryToFindTargetImpl(hero->getPosition(), static_cast<float>(mSightRange));
    if (found && !mChasing) {
        // In this planner mode the chase flag is set directly, without startChasing and its speed
        // and scale factors.
        if (mRoutePlanner->mSkipDestroyables == MapHelper::SKIP_DESTROYABLE_BLOCKS) mChasing = true;
        else startChasing(mChaseSpeedFactor, mChaseScaleFactor);
        mWander = false;
    } else if (!found && !(mKeepChasingWhenLost && mChasing)) {
        if (mChasing) {
            mWaitTimer = 1.0f;
            mSearchTimer = 1.0f;
        }
        mWander = true;
        stopChasing();
    }
    const bool cyborg = mMonster && mMonster->getMonsterType() == MONSTERTYPE_CYBORG;
    mSearchTimer = (cyborg ? CYBORG_SEARCH_INTERVALS : SEARCH_INTERVALS)[sSearchIntervalIndex];
    // The index is shared by all followers, so two that search one after the other get different
    // delays, such as 1.51 s and 0.813 s, and do not keep searching in the same frame.
    sSearchIntervalIndex = (sSearchIntervalIndex + 1) % 5;
    // Gives the detour time to be walked before the next search replaces it: an interval of 0.63 s
    // with 9 cells left becomes 4.43 s.
    if (mLastRouteAlternative) mSearchTimer += mRoute.size() > 8 ? 3.8f : 2.3f;
    return found;
}

// Fills the empty route with up to three straight steps that bring the monster toward the hero's
// row or column. The caller clears the route first, since steps added to an old one would not
// connect.
void SimpleFollowerAI::tryToMoveToSamePlaneAsHero() {
    if (!mRoute.empty()) {
        ENGINE_ASSERT(false, "route should be empty when tryToMoveToSamePlaneAsHero");
        mRoute.clear();
    }
    const ModelCharacter* hero = mModel ? mModel->getOurPlayer() : nullptr;
    if (!hero || !mMonster) return;
    const engine::Vec2 own = mMonster->getTilePosExact();
    const float dx = hero->mX - own.x;
    const float dy = hero->mY - own.y;
    const PointInt s(signOf(dx), signOf(dy));
    if (s.x == 0 || s.y == 0) return;
    const int moveType = mMonster->getMoveType();
    const PointInt start = mMonster->getTilePosInt();
    // Adds neighbouring cells until the first one that cannot be entered, so what it leaves in the
    // route is connected and starts next to the monster.
    auto walk = [&](PointInt step, bool lavaBlocks) {
        const int direction = getJoystickDirection(step);
        PointInt p = start;
        for (int i = 0; i < 3; ++i) {
            p = PointInt(p.x + step.x, p.y + step.y);
            const ModelTile* cell = tileAt(p);
            if (!cell || !cell->isEmptyOrCurrentlyDestroying() || cell->isBeam() || (lavaBlocks && cell->isLava()) ||
                !cell->isPassableByPlayer(moveType, direction))
                break;
            mRoute.push_back(p);
        }
    };
    // The shorter distance is closed first, as that lines the two up sooner: dx = 2 and dy = 5
    // steps along x. Equal distances step along y.
    const bool xFirst = std::abs(static_cast<int>(dx)) < std::abs(static_cast<int>(dy));
    const PointInt firstStep = xFirst ? PointInt(s.x, 0) : PointInt(0, s.y);
    const PointInt otherStep = xFirst ? PointInt(0, s.y) : PointInt(s.x, 0);
    walk(firstStep, true);
    // The other axis is tried only if the first gave no step at all, and this time lava does not
    // stop the walk.
    if (mRoute.empty()) walk(otherStep, false);
}

void SimpleFollowerAI::updateMonsterAI(float dt) {
    mSearchTimer -= dt;
    // An alternative route may be tried again once its cool-down ran out.
    if (mAlternativeCooldown > 0.f) mAlternativeCooldown -= dt;
    // The wait timer set here keeps this branch from running again until it has run out, and the
    // negative search timer makes the search below due at once.
    if (mMonster && !mMonster->canAttack() && mWaitTimer <= 0.f) {
        stopChasing();
        mWaitTimer = 0.5f;
        mSearchTimer = -1.f;
    }
    if (mSearchTimer <= 0.f && (mSearchEvenWithRoute || mRoute.empty())) {
        if (!tryToFindHero() && mSamePlaneWhenLost) {
            // The helper asserts an empty route. The 1.5 s then leave time to walk the few steps
            // before the next search.
            mRoute.clear();
            tryToMoveToSamePlaneAsHero();
            if (!mRoute.empty()) mSearchTimer = 1.5f;
        }
    }
    if (!mChasing) {
        MonsterAI::updateMonsterAI(dt);
        return;
    }
    MonsterAI::updateMonsterAI(dt);
    if (!mRoute.empty()) return;
    // The base update can use up the last cell of the route. Searching again in the same update
    // lets the chase go on without a frame of standing still.
    tryToFindHero();
    if (!mRoute.empty()) return;
    stopChasing();
    // The hero is lost: levels 1 to 3 pause for 1 s and levels 4 to 10 for 0.5 s, while other
    // levels, and quests with their level of 50, search again on the next update.
    if (mMonster && mMonster->canAttack() && mLevel >= 1 && mLevel <= 3) waitAndTaunt(1.0f);
    else if (mMonster && mMonster->canAttack() && mLevel >= 4 && mLevel <= 10) waitAndTaunt(0.5f);
    else mSearchTimer = -1.f;
}

// --- BombDestroyerFollower -----------------------------------------------------------------

BombDestroyerFollower::BombDestroyerFollower(MonsterChar* monster) : SimpleFollowerAI(monster, true, false, true) {
    // Routes may lead through bombs, because keepMovingToNextTile stops before them and
    // handleBombDestroyIfNeeded blows them up. The cap replaces the one by level from the base
    // constructor.
    mRoutePlanner->mBombsBlock = false;
    mRoutePlanner->mCellCap = 100;
}

// Only records the obstacle and stops the monster; the clearing happens in later calls of
// handleBombDestroyIfNeeded. The caller must have checked mMonster, which is used here without a
// test.
void BombDestroyerFollower::standBeforeObstacle(ModelTile* cell, float seconds) {
    mObstacleTile = cell;
    mMonster->setJoystickDirection(JOYSTICK_NONE);
    mMonster->startTauntManually(5, false);
    mObstacleTimer = seconds;
}

// Takes at most one decision a call, and the order counts: arrival at the cell, then slime, bomb
// and beam, and only then a normal step. A bomb tested after the step would not get its obstacle
// pause.
void BombDestroyerFollower::keepMovingToNextTile(float dt) {
    if (!mMonster) return;
    if (mRoute.empty()) {
        if (mWander) findMoveAction(dt);
        if (mModel && mModel->getWorldNo() > 5 && mRoute.empty()) mStuck = true;
        return;
    }
    const PointInt front = mRoute.front();
    const engine::Vec2 exact = mMonster->getTilePosExact();
    const float dx = static_cast<float>(front.x) - exact.x;
    const float dy = static_cast<float>(front.y) - exact.y;
    // Cells on the way count as reached from 0.2 away, so turns start a little early, while the
    // last cell needs 0.05 so that the monster stops near its centre. At 0.15 away only a cell on
    // the way is reached.
    const float threshold = mRoute.size() == 1 ? 0.05f : 0.2f;
    if (std::fabs(dx) < threshold && std::fabs(dy) < threshold) {
        mRoute.erase(mRoute.begin());
        mLastTileReached = tileAt(front);
        mNextTile = mRoute.empty() ? nullptr : tileAt(mRoute.front());
        return;
    }
    ModelTile* cell = tileAt(front);
    if (!cell) {
        mRoute.clear();
        return;
    }
    if (cell->isSlime()) {
        Audio::playSoundS(SOUND_CYBORG_THUD, 0.5f);
        standBeforeObstacle(cell, 0.5f);
        return;
    }
    if (cell->mBomb) {
        Audio::playSoundS(SOUND_CYBORG_THUD);
        standBeforeObstacle(cell, 0.5f);
        return;
    }
    const ModelTile* own = mMonster->getTile();
    // Waits before the beam with the route kept. If the beam ahead is not on and the monster
    // itself stands on a temporary beam cell, it moves on rather than stopping there.
    if (cell->isBeamOrIsBeamOffTemporarily(4.5f) && !cell->isBeamJustShutOffOrNotBeamEver(0.5f) &&
        (cell->isBeamOn() || !own || !own->isTemporaryBeam())) {
        mMonster->setJoystickDirection(JOYSTICK_NONE);
        return;
    }
    const int direction = getMoveDirectionTowards(dx, dy);
    if (!cell->mBomb && cell->isPassableByPlayer(mMonster->getMoveType(), direction) && !cell->isBeam()) {
        mMonster->setJoystickDirection(direction);
        return;
    }
    // A beam that is still in the way becomes an obstacle for up to 1.2 s. During a taunt this is
    // skipped and the route is given up below.
    if (cell->isBeam() && !mMonster->isTaunting()) {
        mObstacleTile = cell;
        mObstacleTimer = 1.2f;
        mMonster->setJoystickDirection(JOYSTICK_NONE);
        mMonster->startTauntManually(8, true);
        return;
    }
    // The way is blocked, so it heads back to the last cell it reached, which gets it out of a
    // position between two cells. With no such cell the route stays empty.
    mRoute.clear();
    if (mLastTileReached) mRoute.push_back(mLastTileReached->getTileCoords());
}

// True means the obstacle has used up this update and the caller should do nothing else. That
// includes the update in which the obstacle is released.
bool BombDestroyerFollower::handleBombDestroyIfNeeded(float dt) {
    if (!mObstacleTile) return false;
    mObstacleTimer -= dt;
    ModelTile* cell = mObstacleTile;
    const bool clear = !cell->mBomb && !cell->isSlime() && !cell->isPermanentBeam();
    // Waiting ends early when the cell clears by itself, for example when the bomb goes off on its
    // own; then nothing is destroyed and no wait is added.
    if (mObstacleTimer > 0.f && !clear) return true;
    if (cell->mBomb && mModel) {
        mModel->explodeAndRemoveBombFromTile(cell);
        mWaitTimer = 0.25f;
    }
    if (cell->isSlime()) {
        cell->setState(TILESTATE_DESTROYING);
        cell->mFireTimeLeft = 0.001f;
        mWaitTimer = 0.5f;
    }
    // A permanent beam is not removed: once its time is up the obstacle is simply forgotten.
    mObstacleTile = nullptr;
    mObstacleTimer = -1.f;
    return true;
}

// --- Knight ------------------------------------------------------------------------------------

Knight::Knight(MonsterChar* monster)
    : BombDestroyerFollower(monster),
      mSecretBoss(monster && monster->getMonsterType() == MONSTERTYPE_MEDIEVALKINGSECRETBOSS),
      mChildTag(0) {
    if (monster) {
        const engine::Vec2 start = monster->getPosition();
        // Ties the summoned knights to this one by its start position: (7.5, 4.5) gives 704.
        // Knights starting at the same whole numbers share a tag, and so a child count.
        mChildTag = static_cast<int>(start.x) * 100 + static_cast<int>(start.y);
    }
    if (mSecretBoss) {
        mStuck = false;
        mAvoidDanger = true;
        mRoutePlanner->mDangerousAsWalls = true;
    }
}

void Knight::resetSharedStateForTests() { sSummonGate = 1.0f; }

void Knight::updateMonsterAI(float dt) {
    // Each step that returns true ends the update, so the knight does not walk while it clears an
    // obstacle or pauses after a summon.
    if (handleBombDestroyIfNeeded(dt)) return;
    if (mSecretBoss && !mHelmet && summonMonsterIfNeeded(dt)) return;
    SimpleFollowerAI::updateMonsterAI(dt);
}

// Returns whether the blast hurts. The first one takes the helmet and costs an ordinary knight
// nothing more; from then on the test above the throw lets blasts through.
bool Knight::checkIfMonsterCanBeHitWithBomb(ModelTile* cell) {
    if (!mHelmet) return true;
    throwHelmetOff(cell);
    if (mSecretBoss && mMonster) {
        sSummonGate = (mModel ? mModel->getTimeElapsed() : 0.f) + 1.0f;
        Audio::playSoundS(SOUND_BOSSLAUGHTER);
        mMonster->showSpeechTextOnChar(Localization::getC("surprisespeech"), 3.0f, 0.f, 1.f);
        // Read before the next call, which sets the current speed as well and would lose the chase
        // speed. With 2 normal and 3 chasing the results are 1.4 and 2.1.
        const float chaseSpeed = mMonster->getSpeed() * 0.7f;
        mMonster->setSpeedAndOriginalSpeed(mMonster->getNormalSpeed() * 0.7f);
        mMonster->setSpeed(chaseSpeed);
        mMonster->setScale(mMonster->getScale() * 1.5f);
        mMonster->setNormalScale(mMonster->getNormalScale() * 1.5f);
        // Keeps a later chase start from scaling the boss again on top of the 1.5.
        mChaseScaleFactor = 1.0f;
        mRoutePlanner->mCellCap = 1000;
    }
    return mSecretBoss;
}

void Knight::throwHelmetOff(ModelTile* cell) {
    // Set before the early returns, so the helmet is gone even when there is no monster or costume
    // to show it.
    mHelmet = false;
    Audio::playSoundS(SOUND_SHIELD, 0.5f);
    if (!mMonster) return;
    // The same blast does not count again for the knight; the secret boss
    // takes it (it is hurt by the blast that throws its helmet off).
    if (cell && !mSecretBoss) mMonster->setExplosionStartingTimeOnLastBombThatDamagedThis_HAX_FOR_AIs(cell->mFireStartTime);
    PlayerCostume* costume = mMonster->getCostumeOrNull();
    if (!costume) return;
    CostumeIDs ids = costume->getCostume();
    if (mSecretBoss) {
        ids.head = 100;
        ids.hair = 44;
        ids.hat = 45;
        ids.hairColor = engine::Color3B(255, 255, 255);
    } else {
        ids.head = RandomEngine::randomInt(0, 30);
        ids.hair = RandomEngine::randomInt(0, 13);
        // A colour of the hair picker's range, darkened or lightened.
        const engine::Color3B picked(static_cast<uint8_t>(RandomEngine::randomInt(0, 255)),
                                     static_cast<uint8_t>(RandomEngine::randomInt(0, 255)),
                                     static_cast<uint8_t>(RandomEngine::randomInt(0, 255)));
        ids.hairColor = HEADS::getRealColorUsingDarknessValue(picked, RandomEngine::randomFloat(0.f, 1.f));
    }
    // The hat that shows flies off the board; the costume builds the new
    // head without it.
    GameLayer* board = mMonster->getMaster();
    engine::Node* root = board ? board->getMapRootNode() : nullptr;
    for (int view = 0; view < PlayerCostume::VIEWS; ++view) {
        engine::Sprite* hat = costume->getHatSprite(view);
        if (!hat || !hat->isVisible() || !root) continue;
        // A copy flies, since the hat itself belongs to the costume that is reset below. Its
        // position goes through world space, and its scale takes in the monster's, because the
        // copy hangs under the map root instead.
        engine::Sprite* flying = engine::Sprite::createWithTexture(hat->getTexture(), hat->getTextureRect());
        const engine::Size size = hat->getContentSize();
        flying->setPosition(root->convertToNodeSpace(hat->convertToWorldSpace(engine::Vec2(size.width / 2.f, size.height / 2.f))));
        flying->setScale(hat->getScale() * mMonster->getScale());
        flying->setRotation(hat->getRotation());
        root->addChild(flying, 100000);
        hat->setVisible(false);
        const float side = RandomEngine::randomBool() ? 1.f : -1.f;
        const engine::Vec2 away(side * RandomEngine::randomFloat(800.f, 1000.f), 3000.f);
        // The copy is removed after 1 s, while the turn and the fade are set for 3 s: it leaves
        // after 1000 degrees and a third of the fade.
        flying->runAction(engine::Spawn::create(
            engine::Sequence::create(engine::MoveBy::create(1.f, away), engine::RemoveSelf::create()),
            engine::RotateBy::create(3.f, 3000.f), engine::FadeOut::create(3.f)));
    }
    costume->resetHatAndHeadAndHairAndAccessoryIDs(ids);
    costume->update(0.001f);
}

bool Knight::summonMonsterIfNeeded(float dt) {
    // Values from -10 up mean a pause is running. At its end the timer jumps to -100, as a value
    // just below zero would still count as a pause.
    if (mSummonPause >= -10.f) {
        mSummonPause -= dt;
        if (mSummonPause <= 0.f) mSummonPause = -100.f;
        return true;
    }
    const float t = mModel ? mModel->getTimeElapsed() : 0.f;
    if (t <= sSummonGate) return false;
    const int children = calculateChildrenAmount(mChildTag);
    // With nine children alive it looks again after 5 s. The limit is tested before a group of up
    // to three, so eight can grow to eleven.
    if (children >= 9) {
        sSummonGate = t + 5.f;
        return true;
    }
    // More living children mean a longer gap: four make it 14 s.
    sSummonGate = t + 10.f + static_cast<float>(children);
    if (mMonster) mMonster->startTauntManually(8, true);
    summonChildMonster(MONSTERTYPE_KNIGHT, mChildTag);
    std::vector<ModelTile*> around;
    if (mMonster)
        AIHelper::getValidToMoveAdjacentTiles(mModel, mMonster->getTilePosInt(), around, mMonster->getMoveType());
    for (int i = 0; i < 2 && !around.empty(); ++i) {
        // Each chosen cell is taken out of the list, so the two knights never get the same one.
        // The first is fast and the second slow, which spreads them out.
        const size_t pick = static_cast<size_t>(RandomEngine::randomInt(0, static_cast<int>(around.size()) - 1));
        ModelTile* cell = around[pick];
        around.erase(around.begin() + static_cast<long>(pick));
        if (MonsterChar* knight = summonChildMonster(cell, MONSTERTYPE_KNIGHT, mChildTag))
            knight->setSpeedAndOriginalSpeed(i == 0 ? RandomEngine::randomFloat(2.2f, 2.6f)
                                                    : RandomEngine::randomFloat(1.2f, 1.4f));
    }
    mSummonPause = 2.0f;
    return true;
}
