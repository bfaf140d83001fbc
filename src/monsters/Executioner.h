// The executioner (kind 23): it stands next to a lever that switches a trap
// (spikes or trapdoors linked to the lever) and pulls it when the hero steps
// onto the trap; when the hero is still alive half a second later it switches
// the lever back. A lever further left on its row is walked to first. Once
// made hostile it hunts the hero like any follower, for good.
#pragma once

#include "monsters/SimpleFollowerAI.h"

class Executioner : public SimpleFollowerAI {
public:
    explicit Executioner(MonsterChar* monster);

    void updateMonsterAI(float dt) override;
    // Turning hostile, it says "ouch" once.
    void setHostileTowardsPlayer(bool hostile) override;

    // Looks at the left, right, upper and lower neighbour for a lever (the
    // last one found wins).
    void tryToFindLevelTileToPull();
    // Walks left along its row to a lever; true while one is known.
    bool checkIfWeNeedToMoveToLever(float dt);
    // Arms when the hero comes within 0.5 of a trap cell and pulls when the
    // hero is about to be on it; true while it deals with the hero.
    bool checkIfWeCanTurnLever();
    // The hero's distance to the nearest trap cell (out: that cell);
    // 9999999 and null without a live hero.
    float getHeroDistToNearestTrapTile(ModelTile** nearest) const;
    void pullLever();

    ModelTile* getLever() const { return mLever; }
    ModelTile* getLeverToWalkTo() const { return mLeverToWalkTo; }
    bool isArmed() const { return mPullDeadline > 0.f; }
    bool isTrapSprung() const { return mTrapSprung; }
    float getPullTime() const { return mPullTime; }

private:
    float mPullDeadline = -100.f;
    engine::Vec2 mArmedOffset{0.f, 0.f};
    ModelTile* mLever = nullptr;          // not owned
    ModelTile* mLeverToWalkTo = nullptr;  // not owned
    bool mLeverSearched = false;
    bool mTrapSprung = false;
    float mPullTime = -999.f;
};
