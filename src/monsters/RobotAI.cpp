/*
 * Gives five monster controllers their own behaviour on top of a shared chasing AI: dropping bombs
 * on sight, summoning children, counting down to an explosion, resisting most bombs with extra
 * steps for a boss, and flying about throwing volleys. Constructors tune the chase and the route
 * planner, and updateMonsterAI runs the special timers around the base update, sometimes in place
 * of it. The checkIf hit methods decide whether a hit counts and may stun or hurt the monster
 * themselves. The pause timers run while they are at least -10; -100 marks them idle.
 */
#include "monsters/RobotAI.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "framework/Audio.h"
#include "framework/Localization.h"
#include "framework/RandomEngine.h"
#include "match/BombHelper.h"
#include "match/GameDefinitions.h"
#include "match/GameModel.h"
#include "match/MapHelper.h"
#include "match/ModelCharacter.h"
#include "match/ModelTile.h"
#include "monsters/AIHelper.h"
#include "monsters/MonsterChar.h"
#include "wardrobe/Catalogue.h"

namespace {

constexpr int ROBOT_BOMB_TYPE = 28;
constexpr int GHOST_BOSS_BOMB_TYPE = BOMBS::BOMB_FLYING_TNT;

// A harmless blast on a shielded monster: the shield sounds when more than
// a second passed since the last such hit; every hit is noted.
void shieldHit(float& lastHit, float now) {
    // Silent hits also move the time on, so a steady series stays quiet: after a long gap, hits at
    // 10.0, 10.6 and 11.2 give one sound, at 10.0.
    if (now - lastHit > 1.0f) Audio::playSoundS(SOUND_SHIELD, 0.5f);
    lastHit = now;
}

// The cell in the middle of a node position in board points, as the
// summoners tag their children.
int childTagOf(const MonsterChar* monster) {
    if (!monster) return 0;
    const engine::Vec2 start = monster->getPosition();
    // Both parts are cut to whole numbers, so (340.7, 120.2) gives 34120. RobotTV keeps the result
    // from its construction, so the tag stays the same while the monster walks.
    return static_cast<int>(start.x) * 100 + static_cast<int>(start.y);
}

}  // namespace

// --- RobotRed ---------------------------------------------------------------------------

RobotRed::RobotRed(MonsterChar* monster)
    : SimpleFollowerAI(monster, true, false, true), mBombTimer(RandomEngine::randomFloat(2.f, 4.f)) {
    mChaseScaleFactor = 1.1f;
    mChaseSpeedFactor = 1.2f;
    mSamePlaneWhenLost = true;
    if (!(mModel && mModel->isQuest())) mRoutePlanner->mBeamTiming = true;
}

void RobotRed::updateMonsterAI(float dt) {
    // Once the timer is below zero each update looks for a hero. A try without a bomb waits half a
    // second; a dropped bomb sets a longer wait in tryToDropBomb. The look comes before the base
    // update, so a chase it starts takes effect in the same update.
    if (mBombTimer >= 0.f) mBombTimer -= dt;
    else if (!checkIfWeCanBOMB()) mBombTimer = 0.5f;
    SimpleFollowerAI::updateMonsterAI(dt);
}

// Runs two sight checks with different flags: the first decides about the bomb, the second about a
// line to walk. The result speaks of the bomb only, so a chase may have begun even when it is
// false.
bool RobotRed::checkIfWeCanBOMB() {
    if (!mMonster || !mModel) return false;
    mSightRoute.clear();
    if (!AIHelper::checkIfAnyHeroIsInDirectSight(mMonster, mSightRoute, false, true, nullptr) || mSightRoute.empty())
        return false;
    bool dropped = false;
    const ModelCharacter* hero = mModel->getOurPlayer();
    const engine::Vec2 own = mMonster->getTilePosExact();
    if (hero) {
        // The larger of the two axis gaps: a hero 3 cells across and 7 down is at distance 7 and
        // still within the limit of 8.
        const float d = std::max(std::fabs(hero->mX - own.x), std::fabs(hero->mY - own.y));
        const PointInt first = mSightRoute.front();
        // One axis is enough: at x 5.3 with the first route cell at x 5, the gap of 0.3 passes
        // whatever y is.
        const bool lined = std::fabs(static_cast<float>(first.x) - own.x) < 0.45f ||
                           std::fabs(static_cast<float>(first.y) - own.y) < 0.45f;
        if (d <= 8.f && lined) dropped = tryToDropBomb();
    }
    // A running chase keeps its route; only a monster that is not chasing takes the new line.
    if (!mChasing) {
        std::vector<PointInt> walkLine;
        if (AIHelper::checkIfAnyHeroIsInDirectSight(mMonster, walkLine, false, false, nullptr)) {
            mRoute = walkLine;
            startChasing(1.2f, 1.2f);
            mWander = false;
        }
    }
    return dropped;
}

bool RobotRed::tryToDropBomb() {
    ModelTile* cell = mMonster ? mMonster->getTile() : nullptr;
    if (!cell || !mModel || cell->mBomb || !cell->isEmptyOrCurrentlyDestroying() || cell->getTileItem() != ITEM_EMPTY)
        return false;
    // The time passed is a point on the match clock, now plus the bomb's duration, not a length.
    // When the bomb is refused mBombTimer is left alone, and updateMonsterAI sets its short retry.
    if (!mModel->addBombToTile(nullptr, cell->getColumn(), cell->getRow(), ROBOT_BOMB_TYPE, 10,
                               mModel->getTimeElapsed() + BOMBS::getBombDuration(ROBOT_BOMB_TYPE), false))
        return false;
    const int level = mModel->getSinglePlayerLevel();
    // Waits get shorter as levels rise: level 10 draws 8 to 12 seconds, level 11 draws 6 to 11,
    // level 19 draws 5 to 10.
    mBombTimer = level <= 10   ? RandomEngine::randomFloat(8.f, 12.f)
                 : level <= 18 ? RandomEngine::randomFloat(6.f, 11.f)
                               : RandomEngine::randomFloat(5.f, 10.f);
    return true;
}

// --- RobotTV --------------------------------------------------------------------------------

float RobotTV::sSummonGate = 1.0f;

RobotTV::RobotTV(MonsterChar* monster) : SimpleFollowerAI(monster, true, false, false), mChildTag(childTagOf(monster)) {
    mChaseScaleFactor = 1.0f;
    mChaseSpeedFactor = 1.0f;
    const bool quest = mModel && mModel->isQuest();
    if (!quest) mRoutePlanner->mBeamTiming = true;
    if (mModel && mModel->getQuest() == 2 && mModel->getSinglePlayerLevel() == 25) {
        mAvoidDanger = true;
        mRoutePlanner->mDangerousAsWalls = true;
    }
    // The gate outlives a match, so a late time left from an earlier one would block summoning.
    // Creating another RobotTV during a match reopens the gate for all of them.
    sSummonGate = 1.0f;
}

void RobotTV::updateMonsterAI(float dt) {
    // A true result means that the update was spent on summoning or standing, and the chase must
    // not move the monster as well.
    if (!summonMonsterIfNeeded(dt)) SimpleFollowerAI::updateMonsterAI(dt);
}

// Calls the MonsterAI version directly, passing over the one SimpleFollowerAI would supply.
void RobotTV::findMoveAction(float dt) { MonsterAI::findMoveAction(dt); }

bool RobotTV::summonMonsterIfNeeded(float dt) {
    // The pause after a summon: the monster stands until the time is used up, then -100 marks the
    // timer idle so that this branch is skipped.
    if (mSummonPause >= -10.f) {
        mSummonPause -= dt;
        if (mSummonPause <= 0.f) mSummonPause = -100.f;
        stand();
        return true;
    }
    const float t = matchTime();
    if (t <= sSummonGate) return false;
    const int children = calculateChildrenAmount(mChildTag);
    if (children >= 3) {
        // With three children it stands still, and each such update has an even chance of closing
        // the gate for 5 seconds. Until the toss succeeds it keeps standing; afterwards it can
        // chase again.
        if (RandomEngine::randomBool(0.5f)) sSummonGate = t + 5.f;
        stand();
        return true;
    }
    // Each living child adds a second: with 2 children the next summon is at least 12 seconds
    // away. The count was taken before the new child is created.
    sSummonGate = t + 10.f + static_cast<float>(children);
    // The king shares this controller; it summons knights instead of small robots and pauses
    // longer, 2 seconds against 0.3.
    const bool king = mMonster && mMonster->getMonsterType() == MONSTERTYPE_KING;
    if (mMonster) mMonster->startTauntManually(king ? 8 : 5, true);
    summonChildMonster(king ? MONSTERTYPE_KNIGHT : MONSTERTYPE_ROBOTMINI, mChildTag);
    mSummonPause = king ? 2.0f : 0.3f;
    return true;
}

// --- RobotMini ------------------------------------------------------------------------------

RobotMini::RobotMini(MonsterChar* monster) : SimpleFollowerAI(monster, true, false, true) {
    mShowExclamationMark = false;
    if (!(mModel && mModel->isQuest())) mRoutePlanner->mBeamTiming = true;
}

// Refuses the ordinary attack in every case; updateMonsterAI drops a bomb instead.
bool RobotMini::checkIsAttackOk_BeforeMonsterAttacksPlayer() { return false; }

void RobotMini::updateMonsterAI(float dt) {
    if (!mMonster) return;
    const float t = matchTime();
    // Runs first, so a chase begun in this update starts the countdown at once.
    SimpleFollowerAI::updateMonsterAI(dt);
    const bool counting = mExplodeTime >= -10.f;
    // A point on the match clock, set once: the countdown goes on even if the chase ends.
    if (mChasing && !counting) mExplodeTime = t + 8.5f;
    if (mExplodeTime >= -10.f && mExplodeTime > 0.f) {
        // Cut to whole seconds: the countdown opens at 8 and changes to 7 after about half a
        // second.
        const int n = static_cast<int>(mExplodeTime - t);
        // Without this test the sound and the number would repeat on every update instead of once
        // per change. The sound's second argument grows from 0.5 at 8 to 1.0 at 0.
        if (n != mLastShownNumber) {
            mLastShownNumber = n;
            Audio::playSoundS(SOUND_PIIP, static_cast<float>(16 - n) / 16.f);
            mMonster->addNumberOnTop(n);
            // Beeps crowd together towards the end: counting the one above, two at 2, four at 1
            // and five at 0.
            if (n == 2) {
                Audio::playSoundWithDelay(SOUND_PIIP, 0.5f);
            } else if (n == 1) {
                for (float delay : {0.25f, 0.5f, 0.75f}) Audio::playSoundWithDelay(SOUND_PIIP, delay);
            } else if (n == 0) {
                for (float delay : {0.15f, 0.3f, 0.45f, 0.6f}) Audio::playSoundWithDelay(SOUND_PIIP, delay);
            }
        }
    }
    const float length = mMonster->getLengthToPlayer();
    // Coming within 0.8 of the player sets it off at once, even if no countdown was running.
    if ((mExplodeTime > 0.f && t > mExplodeTime) || length < 0.8f) {
        engine::log("BLOWING BOMB, LENGTH TO PLAYER: %f", static_cast<double>(length));
        // -1 is still above -10, so it counts as a started countdown and chasing cannot start a
        // new one, while the test for a positive time stops the timed blast.
        mExplodeTime = -1.f;
        AIHelper::dropBombIfPossible(mModel, mMonster->getTile(), BOMBS::BOMB_STUN, 5, 0.001f);
        mMonster->die(-1, false);
        mMonster->setOpacity(150);
    }
}

// --- Cyborg -----------------------------------------------------------------------------------

Cyborg::Cyborg(MonsterChar* monster) : BombDestroyerFollower(monster) {
    mRoutePlanner->mCellCap = 500;
    mRoutePlanner->mBeamAvoidance = true;
    // The boss branch below turns this on again, so level 230 affects only the ordinary kind.
    mRoutePlanner->mBeamTiming = !(mModel && mModel->getSinglePlayerLevel() == 230);
    mRoutePlanner->mBeamIgnore = true;
    mRoutePlanner->mPoweredPylonCells = false;
    // Works in the constructor because the base constructor has already set mMonster.
    if (!isCyborgBoss()) {
        mChaseScaleFactor = 1.1f;
        mChaseSpeedFactor = 1.2f;
        return;
    }
    mChaseScaleFactor = 1.0f;
    mChaseSpeedFactor = 1.0f;
    mWaitForFire = false;
    mRoutePlanner->mBeamTiming = true;
    if (mModel && mModel->getSinglePlayerLevel() == 300 && monster) {
        mSpeechTime = 13.0f;
        monster->setCurseHax(9999999.f);
        monster->showImmortalEffect(3.0f, true, false);
        monster->showPowerupEffect("levels/skull.png", 300.f, 0.8f, 1.5f, 50, 200);
    }
}

bool Cyborg::isCyborgBoss() const { return mMonster && mMonster->getMonsterType() == MONSTERTYPE_CYBORGBOSS; }

void Cyborg::updateMonsterAI(float dt) {
    // Order gives priority: destroying a bomb comes first, then the boss extras, and either can
    // use up the whole update.
    if (handleBombDestroyIfNeeded(dt)) return;
    if (isCyborgBoss() && updateCyborgBossAI_extras(dt)) return;
    if (mStuck) mRoutePlanner->mSkipDestroyables = MapHelper::SKIP_SLIME;
    SimpleFollowerAI::updateMonsterAI(dt);
}

// Searches alternate while nobody is found. A plain search that fails sets mStuck, the next update
// switches the planner to SKIP_SLIME, and if that search starts no chase either, both go back to
// plain. If it does start one, the wider setting stays.
bool Cyborg::tryToFindHero() {
    --mSearchCounter;
    bool poweredPylons = false;
    // Powered pylon cells are allowed in a wider search only, and then at most once in 30 calls;
    // the flag is written on each call, so the permission lasts for a single search.
    if (mSearchCounter <= 0 && mRoutePlanner->mSkipDestroyables != MapHelper::SKIP_NONE) {
        mSearchCounter = 30;
        poweredPylons = true;
    }
    mRoutePlanner->mPoweredPylonCells = poweredPylons;
    const bool found = SimpleFollowerAI::tryToFindHero();
    if (mStuck && !mChasing) {
        mStuck = false;
        mRoutePlanner->mSkipDestroyables = MapHelper::SKIP_NONE;
    } else if (mRoutePlanner->mSkipDestroyables == MapHelper::SKIP_NONE && !mChasing && !found) {
        mStuck = true;
    }
    return found;
}

bool Cyborg::checkIfMonsterCanBeHitWithBomb(ModelTile* cell) {
    if (!cell || !mMonster) return false;
    const int type = cell->mFireBombType;
    // Only these two bomb types get through; others just sound the shield.
    if (type != BOMBS::BOMB_TNT && type != BOMBS::BOMB_FLYING_TNT) {
        shieldHit(mLastShieldHit, matchTime());
        return false;
    }
    if (!isCyborgBoss()) {
        stopChasing();
        mMonster->setAsStunned(2.0f);
        return true;
    }
    // A boss that is still stunned ignores the blast, so one explosion cannot count again during
    // the stun.
    if (mMonster->isStunned()) return false;
    stopChasing();
    // At 1.1 health or less the boss gets neither the stun nor the short immunity, but the hit
    // still counts.
    if (mMonster->getHealth() > 1.1f) {
        mMonster->setAsStunned(1.0f);
        mMonster->setImmortalHax(1.0f);
    }
    return true;
}

bool Cyborg::checkIfMonsterCanBeHitWithLavaOrSlime(ModelTile*) { return !isCyborgBoss(); }

bool Cyborg::checkIfMonsterCanBeHitWithBeam(ModelTile*) {
    const bool quest = mModel && mModel->isQuest();
    const int level = mModel ? mModel->getSinglePlayerLevel() : 0;
    // Outside quests a beam counts as a hit except on level 293. Otherwise it only stuns for 0.2
    // seconds, renewed once the last stun is over, so a beam can hold the monster without hurting
    // it.
    if (!quest && level != 293) return true;
    if (mMonster && !mMonster->isStunned()) mMonster->setAsStunned(0.2f);
    return false;
}

// True only when a helper was summoned, which uses up the update; speaking leaves the boss free to
// move.
bool Cyborg::updateCyborgBossAI_extras(float) {
    if (!mModel || !mMonster || mModel->getSinglePlayerLevel() != 300) return false;
    const float t = matchTime();
    if (mSpeechStage < 2 && t > mSpeechTime) {
        const char* key = mSpeechStage == 0 ? "boss_300_1" : "boss_300_2";
        // Moves the second speech ten seconds on: with the start value of 13 the texts come after
        // 13 and 23 seconds. At stage 2 there are no more.
        if (mSpeechStage == 0) mSpeechTime += 10.f;
        ++mSpeechStage;
        mMonster->showSpeechTextOnChar(Localization::getStr(key), 5.f, -10.f, 0.65f);
    }
    if (t > mSummonTime) {
        const int helpers = calculateChildrenAmount(HELPER_TAG);
        // With three helpers it looks again in 5 seconds and returns false, so the boss goes on
        // chasing.
        if (helpers >= 3) {
            mSummonTime = t + 5.f;
            return false;
        }
        mSummonTime = t + 10.f + static_cast<float>(helpers);
        mWaitTimer = 0.5f;
        stand();
        mMonster->startTauntManually(5, true);
        int kind = MONSTERTYPE_AMPPARI;
        if (t >= 40.f) {
            // After 40 seconds the draw decides: 0 to 4 gives ROBOTTV, 5 to 19 ROBOTRED, 20 to 39
            // AMPPARI, and the rest ROBOTMINI.
            const int r = RandomEngine::randomInt(0, 100);
            kind = r <= 4 ? MONSTERTYPE_ROBOTTV : r <= 19 ? MONSTERTYPE_ROBOTRED : r <= 39 ? MONSTERTYPE_AMPPARI
                                                                                              : MONSTERTYPE_ROBOTMINI;
        }
        summonChildMonster(kind, HELPER_TAG);
        return true;
    }
    return false;
}

// --- GhostMonsterBoss ---------------------------------------------------------------------------

GhostMonsterBoss::GhostMonsterBoss(MonsterChar* monster)
    : SimpleFollowerAI(monster, true, false, false), mNextVolleyTime(matchTime() + 10.f) {
    // The initialiser above can call matchTime because the base part is already built; it puts the
    // first volley ten seconds after creation.
    MapHelper& planner = *mRoutePlanner;
    planner.mFlying = true;
    planner.mSpikesAndTrapdoors = true;
    planner.mBombsBlock = false;
    planner.mCellCap = 1000;
    planner.mMaxDistance = 2000;
    planner.mBeamAvoidance = true;
    planner.mBeamTiming = true;
    planner.mBeamIgnore = true;
    planner.mSkipDestroyables = MapHelper::SKIP_NONE;
    mWaitForFire = false;
    mChaseScaleFactor = 1.1f;
    mChaseSpeedFactor = 1.1f;
    mSightRange = 10000;
}

void GhostMonsterBoss::updateMonsterAI(float dt) {
    if (!mMonster || !mModel) return;
    const ModelTile* cell = mMonster->getTile();
    const bool onBeam = cell && cell->isBeam();
    // Bombs do not hold it back while it gets off a beam.
    mMonster->setPassesBombs(onBeam);
    if (onBeam) {
        mMonster->setSpeed(1.0f);
        // Getting off the beam comes before everything else: no throwing, chasing or speaking
        // until it stands on a cell without one.
        if (gotoFirstNonBeamTile(dt)) return;
        ENGINE_ASSERT(false, "gotoFirstNonBeamTile should always succeed!");
    }
    mMonster->setSpeed(mMonster->getNormalSpeed());
    if (mThrowPause >= -10.f) {
        // Set by throwBomb. While it runs, the chase, the next volley and the speech all wait.
        mThrowPause -= dt;
        if (mThrowPause <= 0.f) mThrowPause = -100.f;
        return;
    }
    SimpleFollowerAI::updateMonsterAI(dt);
    const float t = matchTime();
    if (t >= mNextVolleyTime) {
        // Volleys grow from one to three bombs. If nothing delays them, they come at 10, 15 and 20
        // seconds after creation, then a ten-second rest and again a single bomb at 30.
        ++mVolleyCount;
        shootBeam(mVolleyCount);
        if (mVolleyCount >= 3) {
            mNextVolleyTime = t + 10.f;
            mVolleyCount = 0;
        } else {
            mNextVolleyTime = t + 5.f;
        }
    }
    // The first text comes with the first update that gets this far; 2.3 seconds of such updates
    // later the second replaces it, and -100 ends the sequence.
    if (mSpeechStage == 0) {
        mMonster->setAsStunned(3.0f);
        mMonster->showSpeechTextOnChar(Localization::getStr("boss_300_end_2"), 5.f, -15.f, 0.65f);
        mSpeechCountdown = 2.3f;
        mSpeechStage = 1;
    } else if (mSpeechStage == 1 && mSpeechCountdown > -10.f) {
        mSpeechCountdown -= dt;
        if (mSpeechCountdown <= 0.f) {
            mMonster->clearSpeechNodeIfExists();
            mMonster->showSpeechTextOnChar(Localization::getStr("boss_300_end"), 5.f, -15.f, 0.65f);
            mSpeechCountdown = -100.f;
        }
    }
}

bool GhostMonsterBoss::gotoFirstNonBeamTile(float) {
    if (!mMonster || !mModel) return false;
    const PointInt start = mMonster->getTilePosInt();
    // Forces the distances to be worked out again from the current cell; kept ones may belong to
    // another start.
    mRoutePlanner->invalidate();
    mRoutePlanner->updateTilesDistancesIfNeeded(start);
    for (const PointInt& p : mRoutePlanner->getSortedList()) {
        const ModelTile* cell = tileAt(p);
        if (!cell || cell->isBeam() || !cell->isPassableByGhost(JOYSTICK_NONE)) continue;
        const engine::Vec2 own = mMonster->getTilePosExact();
        // Steers straight at the cell by the sign of each axis gap, not along a route, and may go
        // diagonally. It only sets the direction, so the update calls it again until the monster
        // is off the beam.
        const int sx = getDirectionOrZero(static_cast<float>(p.x) - own.x, 0.05f);
        const int sy = getDirectionOrZero(static_cast<float>(p.y) - own.y, 0.05f);
        mMonster->setJoystickDirection(getJoystickDirection(sx, sy));
        return true;
    }
    return false;
}

// Throws up to the given number of bombs, not a beam, each in a random direction.
void GhostMonsterBoss::shootBeam(int bombs) {
    if (!mMonster || !mModel) return;
    const PointInt own = mMonster->getTilePosInt();
    PointInt previous(0, 0);
    for (int i = 0; i < bombs; ++i) {
        PointInt direction;
        direction.randomDirection();
        // One redraw makes two bombs in the same direction less likely but does not rule it out.
        if (direction == previous) direction.randomDirection();
        previous = direction;
        // Takes the nearest allowed cell 5 to 9 steps away. Leaving the board ends the line, and a
        // line without such a cell throws nothing, so a volley can be smaller than asked.
        for (int k = 5; k <= 9; ++k) {
            const PointInt target(own.x + direction.x * k, own.y + direction.y * k);
            ModelTile* cell = tileAt(target);
            if (!cell) break;
            if (BombHelper::canThrowBombToTile(mModel, cell)) {
                throwBomb(target);
                break;
            }
        }
    }
}

void GhostMonsterBoss::throwBomb(PointInt target) {
    if (!mMonster || !mModel) return;
    if (BombHelper* flights = mModel->getBombHelpers())
        flights->throwBombImpl(target, mMonster->getTilePosInt(), -1, mModel, GHOST_BOSS_BOMB_TYPE, 3);
    // A chasing boss keeps its route and pauses briefly; otherwise it stops and drops the route.
    // Further throws in a volley set the pause anew rather than adding to it.
    if (mChasing) {
        mThrowPause = 0.3f;
    } else {
        stand();
        mThrowPause = 1.0f;
        mWaitTimer = -1.f;
        mRoute.clear();
    }
    Audio::playSoundS(SOUND_BOSSLAUGHTER);
}

bool GhostMonsterBoss::checkIfMonsterCanBeHitWithBomb(ModelTile*) {
    shieldHit(mLastShieldHit, matchTime());
    return false;
}

bool GhostMonsterBoss::checkIfMonsterCanBeHitWithLavaOrSlime(ModelTile*) { return false; }
bool GhostMonsterBoss::checkIfMonsterDiesFromSpikesOrTrapdoor(ModelTile*) { return false; }

// Returns false even when the beam hurts, because the damage is dealt right here. The 0.3 second
// lock limits it: hits at 0, 0.3, 0.6 and 0.9 make four in a second on a beam, not one per update.
bool GhostMonsterBoss::checkIfMonsterCanBeHitWithBeam(ModelTile*) {
    const float t = matchTime();
    if (!mMonster || t < mNextBeamHurtTime) return false;
    mNextBeamHurtTime = t + 0.3f;
    mMonster->takeDamage(-10.f, -1, 0, false, true, true);
    mMonster->clearSpeechNodeIfExists();
    return false;
}
