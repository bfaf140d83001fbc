// The behaviours of the robot world and its final fight:
//   RobotRed (16)       a follower that drops a big bomb under itself when the
//                       hero is on a clear line within 8 cells;
//   RobotTV (17, 26)    a follower that summons robot minis (the king:
//                       knights), up to three living at a time;
//   RobotMini (18)      a chaser that starts an 8.5 s countdown when it first
//                       chases and blows itself up at the end or at the hero;
//   Cyborg (20, 21)     a bomb-proof follower hurt only by TNT and flying TNT
//                       that clears bombs and slime in its way; the boss of
//                       level 300 also speaks, summons helpers and shields
//                       itself when hit;
//   GhostMonsterBoss (22) the flying boss that rises where the cyborg boss
//                       died; it throws volleys of bombs and only beams hurt
//                       it.
#pragma once

#include <vector>

#include "monsters/SimpleFollowerAI.h"

class RobotRed : public SimpleFollowerAI {
public:
    explicit RobotRed(MonsterChar* monster);
    // The bomb timer, then the follower update.
    void updateMonsterAI(float dt) override;
    // A hero on a clear blast line within 8 cells, the robot lined up with
    // it: a bomb. A hero on a clear walking line starts the chase.
    bool checkIfWeCanBOMB();
    // A bomb of type 28 (range 10) on its cell when the cell is empty and
    // holds no bomb nor item; the next bomb comes 5 to 12 s later by level.
    bool tryToDropBomb();

    float getBombTimer() const { return mBombTimer; }

private:
    std::vector<PointInt> mSightRoute;
    float mBombTimer;
};

// The robot TV and the king.
class RobotTV : public SimpleFollowerAI {
public:
    explicit RobotTV(MonsterChar* monster);
    // The follower update when it is not busy summoning.
    void updateMonsterAI(float dt) override;
    // The base random move.
    void findMoveAction(float dt) override;
    // True while it pauses after a summon, holds back with three children
    // alive, or summons (once the shared gate has passed).
    virtual bool summonMonsterIfNeeded(float dt);

    float getSummonPause() const { return mSummonPause; }
    int getChildTag() const { return mChildTag; }

    // The match time before which no robot TV or king summons; set to 1.0
    // by every construction.
    static float sSummonGate;
    static void resetSharedStateForTests() { sSummonGate = 1.0f; }

private:
    float mSummonPause = -999.f;
    int mChildTag = 0;
};

class RobotMini : public SimpleFollowerAI {
public:
    explicit RobotMini(MonsterChar* monster);
    // The follower update, the countdown with its numbers and beeps, and
    // the explosion.
    void updateMonsterAI(float dt) override;
    // It never hurts by touch: it explodes instead.
    bool checkIsAttackOk_BeforeMonsterAttacksPlayer() override;

    float getExplodeTime() const { return mExplodeTime; }
    int getLastShownNumber() const { return mLastShownNumber; }

private:
    float mExplodeTime = -100.f;
    int mLastShownNumber = 100;
};

class Cyborg : public BombDestroyerFollower {
public:
    explicit Cyborg(MonsterChar* monster);
    void updateMonsterAI(float dt) override;
    // The follower search; a stuck cyborg routes through slime, and every
    // 30th search of one lets powered pylon cells in.
    bool tryToFindHero() override;
    // Only TNT (10) and flying TNT (29) hurt it; other blasts clank.
    bool checkIfMonsterCanBeHitWithBomb(ModelTile* cell) override;
    bool checkIfMonsterCanBeHitWithLavaOrSlime(ModelTile* cell) override;
    bool checkIfMonsterCanBeHitWithBeam(ModelTile* cell) override;
    // Level 300: the boss's speeches and summons; true when it summoned.
    virtual bool updateCyborgBossAI_extras(float dt);
    bool isCyborgBoss() const;

    float getSummonTime() const { return mSummonTime; }
    int getSpeechStage() const { return mSpeechStage; }
    float getLastShieldHit() const { return mLastShieldHit; }
    int getSearchCounter() const { return mSearchCounter; }

    // The link tag of the boss's helpers.
    static constexpr int HELPER_TAG = 5555;

private:
    float mLastShieldHit = -999.f;
    float mSummonTime = 10.0f;
    int mSpeechStage = 0;
    float mSpeechTime = -999.f;
    int mSearchCounter = 20;
};

class GhostMonsterBoss : public SimpleFollowerAI {
public:
    explicit GhostMonsterBoss(MonsterChar* monster);
    // Out of beams first; the throw pause; the follower update and the
    // volleys; its two speeches.
    void updateMonsterAI(float dt) override;
    bool checkIfMonsterCanBeHitWithBomb(ModelTile* cell) override;
    bool checkIfMonsterCanBeHitWithLavaOrSlime(ModelTile* cell) override;
    // 10 damage at most every 0.3 s, never a normal hit.
    bool checkIfMonsterCanBeHitWithBeam(ModelTile* cell) override;
    bool checkIfMonsterDiesFromSpikesOrTrapdoor(ModelTile* cell) override;
    // Steers toward the nearest reachable cell without beam; false when
    // there is none.
    virtual bool gotoFirstNonBeamTile(float dt);
    // Throws that many bombs, each 5 to 9 cells away in a random direction.
    void shootBeam(int bombs);
    void throwBomb(PointInt target);

    float getNextVolleyTime() const { return mNextVolleyTime; }
    int getVolleyCount() const { return mVolleyCount; }
    int getSpeechStage() const { return mSpeechStage; }
    float getThrowPause() const { return mThrowPause; }

private:
    float mSpeechCountdown = -100.f;
    int mSpeechStage = 0;
    float mNextVolleyTime;
    int mVolleyCount = 0;
    float mThrowPause = -100.f;
    float mNextBeamHurtTime = -1.f;
    float mLastShieldHit = 0.f;
};
