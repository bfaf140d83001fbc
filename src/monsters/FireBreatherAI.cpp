/*
 * Runs a burst of fire as a small state machine over a phase, a clock and a list of cells. During
 * a burst updateMonsterAI only burns cells and counts down; otherwise it tests the sight line and
 * either starts a burst or hands the frame to MonsterAI. The subclasses supply the numbers through
 * breathing() and the walk through findMoveAction, which collects cells with addStep and lets
 * chooseStep pick one.
 */
#include "monsters/FireBreatherAI.h"

#include <algorithm>
#include <cmath>

#include "framework/Audio.h"
#include "framework/RandomEngine.h"
#include "match/GameLayer.h"
#include "match/GameModel.h"
#include "match/ModelCharacter.h"
#include "match/ModelTile.h"
#include "monsters/AIHelper.h"
#include "monsters/MonsterChar.h"
#include "monsters/SingleplayRules.h"

// --- both breathers --------------------------------------------------------------------

FireBreatherAI::FireBreatherAI(MonsterChar* monster, float firePhase) : MonsterAI(monster), mFirePhase(firePhase) {}

void FireBreatherAI::updateMonsterAI(float dt) {
    if (!mMonster || !mModel) return;
    if (mFirePhase > -10.f) {
        // shootFire adds the cell pace back to the clock, so a long frame burns several cells.
        // With a pace of 0.06 and the clock at 0.01, a frame of 0.1 s gives -0.09, then -0.03,
        // then 0.03: two cells.
        mFireClock -= dt;
        while (!mFireLine.empty() && mFireClock < 0.f) shootFire();
        if (mFireLine.empty()) {
            // The phase stands still until the line is empty, so a long line doesn't shorten the
            // time after its last cell.
            mFirePhase -= dt;
            if (mFirePhase <= 0.f) {
                mFirePhase = -100.f;
                mBurstSoundPlayed = false;
                mMonster->setNormalAnimation();
            }
        }
        return;
    }
    if (mayAim(dt)) {
        const FireBreathing b = breathing();
        mFireLine.clear();
        const ModelCharacter* hero = mModel->getOurPlayer();
        if (hero && AIHelper::checkIfAnyHeroIsInDirectSight(mMonster, mFireLine, true, true, nullptr) &&
            !mFireLine.empty()) {
            const engine::Vec2 own = mMonster->getTilePosExact();
            // The larger of the two axis distances counts, so a hero 7 cells to the right is just
            // within a range of 7.
            const float d = std::max(std::fabs(hero->mX - own.x), std::fabs(hero->mY - own.y));
            const PointInt first = mFireLine.front();
            // The monster must be nearly centred on the row or column of the first cell. At (4.1,
            // 5.4) with first cell (4, 6) the column is off by 0.1, which passes.
            const bool lined = std::fabs(static_cast<float>(first.x) - own.x) < 0.15f ||
                               std::fabs(static_cast<float>(first.y) - own.y) < 0.15f;
            if (d <= static_cast<float>(b.range) && lined) {
                Audio::playSoundS(b.sound);
                mMonster->startTauntManually(b.taunt, true);
                mFirePhase = b.burst;
                mFireClock = b.aimDelay;
                stand();
                // The step patterns refuse to choose while the wait is positive, so no old wait
                // may outlast the burst.
                mWaitTimer = -1.f;
                mRoute.clear();
                return;
            }
        }
        // A line that was found but rejected is dropped, so the list holds cells only while a
        // burst runs.
        mFireLine.clear();
    }
    MonsterAI::updateMonsterAI(dt);
}

void FireBreatherAI::shootFire() {
    if (!mBurstSoundPlayed) {
        Audio::playSoundS(SOUND_FLAMETHROWER);
        mBurstSoundPlayed = true;
    }
    if (mFireLine.empty() || !mMonster) return;
    // Copied before the line is shortened, because the list is already empty when fireLineEnded
    // needs the cell.
    const PointInt last = mFireLine.back();
    // A bomb in the line goes off and the fire goes no further.
    if (mMonster->putFireToTile(mFireLine.front())) mFireLine.clear();
    else mFireLine.erase(mFireLine.begin());
    // Adding instead of assigning keeps the overshoot of the frame, so the pace doesn't drift with
    // the frame rate.
    mFireClock += breathing().cellPace;
    if (mFireLine.empty()) fireLineEnded(last);
}

void FireBreatherAI::addStep(std::vector<ModelTile*>& candidates, int dx, int dy) {
    if (!mMonster) return;
    const PointInt own = mMonster->getTilePosInt();
    // Rows grow downward, so a positive dy means down.
    const int direction = dx > 0 ? JOYSTICK_RIGHT : dx < 0 ? JOYSTICK_LEFT : dy > 0 ? JOYSTICK_DOWN : JOYSTICK_UP;
    const bool hazards = mMonster->isAvoidingHazards();
    AIHelper::ifValidToMovePushToVector(direction, tileAt(PointInt(own.x + dx, own.y + dy)), candidates,
                                        mMonster->getMoveType(), hazards, true, hazards, mAvoidDanger);
}

void FireBreatherAI::chooseStep(std::vector<ModelTile*>& candidates) {
    // A single candidate is kept even when it is the cell it came from; otherwise the monster
    // could never leave a dead end.
    if (candidates.size() >= 2) removeTileFromVec(mTileBeforeLast, candidates);
    if (candidates.empty()) {
        mWaitTimer = 0.5f;
        return;
    }
    ModelTile* chosen = candidates.size() == 1
                            ? candidates.front()
                            : candidates[static_cast<size_t>(RandomEngine::randomInt(0, static_cast<int>(candidates.size()) - 1))];
    setNextTargetTile(chosen);
}

// --- LohariAI -----------------------------------------------------------------------------

LohariAI::LohariAI(MonsterChar* monster) : FireBreatherAI(monster, -100.f), mFourWay(mLevel != 220) {
    if ((mModel && mModel->isQuest()) || mLevel > 300) mAvoidDanger = true;
}

FireBreathing LohariAI::breathing() const {
    // With five cells in the line, the first burns after 0.5 s and the fifth at about 0.74 s; the
    // burst then lasts another 1.0 s, or 1.5 s on level 160.
    return {15, SOUND_DRAGONROAR, 1, 0.5f, mLevel == 160 ? 1.5f : 1.0f, 0.06f};
}

bool LohariAI::mayAim(float dt) { return passIdleCooldownGate(mFirePhase, dt); }

void LohariAI::fireLineEnded(PointInt last) {
    ModelTile* cell = tileAt(last);
    if (!cell || !cell->isPassableByFlying(JOYSTICK_NONE) || !mMonster) return;
    SingleplayRules* rules = mMonster->getRules();
    GameLayer* board = mMonster->getMaster();
    // With a count of zero, or without rules, no creature is made, but the puff below still shows.
    const int creatures = mModel && mModel->getQuest() == 2 ? 0 : mLevel == 160 ? 2 : 1;
    for (int i = 0; i < creatures && rules; ++i) rules->createMonsterToTileImpl(board, cell, MONSTERTYPE_TULIOTUS, 0);
    if (board) board->createPuffEffect(cell, false);
}

void LohariAI::findMoveAction(float) {
    if (mWaitTimer > 0.f || !mMonster || !mModel) return;
    std::vector<ModelTile*> candidates;
    if (mLevel == 220) {
        addStep(candidates, -1, 0);
        addStep(candidates, 0, 1);
        addStep(candidates, 0, -1);
    } else {
        const PointInt own = mMonster->getTilePosInt();
        addStep(candidates, 1, 0);
        if (mFourWay) {
            // The margins hold it back from the left, upper and lower edges. On a map 13 rows high
            // it steps up only from row 4 on and down only from rows 0 to 8.
            if (own.x > 6) addStep(candidates, -1, 0);
            if (own.y > 3) addStep(candidates, 0, -1);
            if (own.y < mModel->getMapHeight() - 4) addStep(candidates, 0, 1);
            // When the margins and a blocked right side leave nothing, they are ignored so that it
            // can still get away from an edge.
            if (candidates.empty()) {
                addStep(candidates, -1, 0);
                addStep(candidates, 0, -1);
                addStep(candidates, 0, 1);
            }
        }
    }
    chooseStep(candidates);
}

// --- SkeletonBossAI ---------------------------------------------------------------------------

SkeletonBossAI::SkeletonBossAI(MonsterChar* monster) : FireBreatherAI(monster, -10.f) {}

FireBreathing SkeletonBossAI::breathing() const { return {7, SOUND_BOSSLAUGHTER, 4, 2.5f, 1.5f, 0.07f}; }

void SkeletonBossAI::findMoveAction(float dt) {
    if (mLevel >= 61) {
        MonsterAI::findMoveAction(dt);
        return;
    }
    if (mWaitTimer > 0.f || !mMonster || !mModel) return;
    const PointInt own = mMonster->getTilePosInt();
    std::vector<ModelTile*> candidates;
    addStep(candidates, 1, 0);
    // There is no second try without the margins here: when nothing qualifies, chooseStep makes
    // the boss wait half a second and the pattern is tried again later.
    if (own.x > 6) addStep(candidates, -1, 0);
    if (own.y > 3) addStep(candidates, 0, -1);
    if (own.y < mModel->getMapHeight() - 4) addStep(candidates, 0, 1);
    chooseStep(candidates);
}
