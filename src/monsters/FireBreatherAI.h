// The fire breathers: the lohari (kind 10, a dragon) and the skeleton boss
// (6). Both walk a fixed step pattern and, seeing the hero on a clear line
// in any direction (15 cells for the lohari, 7 for the skeleton boss), stand
// and breathe a line of fire that burns cell by cell up to the first wall.
// At the end of the lohari's fire line a small fire creature may appear.
//
// The fire phase is above -10 while a burst runs; the fire clock counts down
// to the next burning cell.
#pragma once

#include <vector>

#include "monsters/MonsterAI.h"

// What differs between the two breathers.
struct FireBreathing {
    int range;            // cells
    int sound;            // played when it sees the hero
    int taunt;            // looped while it breathes
    float burst;          // seconds the phase lasts after the last cell
    float aimDelay;       // seconds before the first cell burns
    float cellPace;       // seconds between two cells
};

class FireBreatherAI : public MonsterAI {
public:
    FireBreatherAI(MonsterChar* monster, float firePhase);

    // A running burst burns its line; otherwise a hero in sight starts one;
    // otherwise the base update (the step pattern).
    void updateMonsterAI(float dt) override;
    // Burns the front cell of the fire line (a bomb there goes off and ends
    // the line); the next cell burns after the pace.
    virtual void shootFire();

    float getFirePhase() const { return mFirePhase; }
    float getFireClock() const { return mFireClock; }
    const std::vector<PointInt>& getFireLine() const { return mFireLine; }

protected:
    virtual FireBreathing breathing() const = 0;
    // True when it may look for the hero this frame.
    virtual bool mayAim(float dt) { return true; }
    // The fire line burnt out; `last` was its last cell.
    virtual void fireLineEnded(PointInt last) {}
    // Chooses among the candidates as both step patterns do: the cell it
    // came from is dropped from two or more; a wait of 0.5 s without any.
    void chooseStep(std::vector<ModelTile*>& candidates);
    // Appends the neighbour in the direction when the monster may enter it.
    void addStep(std::vector<ModelTile*>& candidates, int dx, int dy);

    float mFirePhase;
    float mFireClock = 0.f;
    std::vector<PointInt> mFireLine;
    bool mBurstSoundPlayed = false;
};

class LohariAI : public FireBreatherAI {
public:
    explicit LohariAI(MonsterChar* monster);
    // Right, then left, up and down away from the edges (left, down and up
    // on level 220).
    void findMoveAction(float dt) override;
    bool isFourWay() const { return mFourWay; }

protected:
    FireBreathing breathing() const override;
    // About one second after each burst (and at the start) before it aims.
    bool mayAim(float dt) override;
    // A fire creature (two on level 160, none in the medieval quest) and a
    // puff on the last cell when flyers may enter it.
    void fireLineEnded(PointInt last) override;

private:
    bool mFourWay;
};

class SkeletonBossAI : public FireBreatherAI {
public:
    explicit SkeletonBossAI(MonsterChar* monster);
    // Below level 61 right, left, up and down away from the edges; from
    // level 61 on the base random move.
    void findMoveAction(float dt) override;

protected:
    FireBreathing breathing() const override;
};
