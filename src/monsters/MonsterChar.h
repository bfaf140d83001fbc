// A monster on the board of a single-player level, and its behaviour, with
// the questions the match core asks of it. It has no movement, looks or
// behaviour of its own.
#pragma once

#include "match/BaseChar.h"
#include "match/GameDefinitions.h"

class ModelTile;

class MonsterAI {
public:
    virtual ~MonsterAI() = default;
    // An AI's veto: false keeps the monster unharmed.
    virtual bool checkIfMonsterCanBeHitWithLavaOrSlime(ModelTile* cell) { return true; }
    virtual bool checkIfMonsterCanBeHitWithBeam(ModelTile* cell) { return true; }
    virtual bool checkIfMonsterDiesFromSpikesOrTrapdoor(ModelTile* cell) { return true; }
};

class MonsterChar : public BaseChar {
public:
    MonsterChar(int monsterType, PointInt cell) : mMonsterType(monsterType), mCell(cell) {}

    virtual bool isTouchingMonster() const { return true; }
    virtual bool isFlyingMonster() const { return false; }
    virtual int getMonsterType() const { return mMonsterType; }
    virtual int getLinkTag() const { return mLinkTag; }
    virtual PointInt getTilePosInt() const { return mCell; }
    virtual MonsterAI* getMonsterAI_HAX() const { return nullptr; }
    virtual void setHostileTowardsPlayer(bool hostile) { mHostile = hostile; }
    virtual void setAsDied(ModelTile* cell, int killer) { mAlive = false; }
    virtual void setAsStunned(float seconds) {}
    virtual bool isAlive() const { return mAlive; }

    int mLinkTag = -1;
    bool mHostile = false;
    bool mAlive = true;

protected:
    int mMonsterType;
    PointInt mCell;
};
