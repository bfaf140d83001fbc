// The route-planning followers: a monster that plans a route to the hero
// through the grid whenever the hero is within its sight range and chases
// along it (orcs, skeletons and the classes built on it); its variant that
// clears bombs and slime from its way and waits at beams; and the knight,
// which loses its helmet to the first blast, and the secret boss among the
// knights, which then summons knights.
//
// Searches are spaced by one rotating table of five intervals that every
// follower of the process shares.
#pragma once

#include <memory>

#include "monsters/MonsterAI.h"

class MapHelper;

class SimpleFollowerAI : public MonsterAI {
public:
    // The flags: search for the hero even while walking a route (off on
    // levels up to 3 outside quests), try alternative routes, keep chasing
    // a hero that went out of sight.
    SimpleFollowerAI(MonsterChar* monster, bool searchEvenWithRoute, bool alternativeRoutes, bool keepChasingWhenLost);
    ~SimpleFollowerAI() override;

    // Searches when the search timer runs out, then walks; a chase whose
    // route ran out searches once more and otherwise stops.
    void updateMonsterAI(float dt) override;

    // Plans a route to the hero when the hero is in sight; starts or ends
    // the chase and sets the next search interval. True when found.
    virtual bool tryToFindHero();
    // Steps toward the hero's row or column (at most 3 cells); the route
    // must be empty.
    virtual void tryToMoveToSamePlaneAsHero();
    // A route to the cell of the target point when its squared distance is
    // below the range (an alternative route when those are on and due).
    virtual bool tryToFindTargetImpl(engine::Vec2 target, float range);

    MapHelper* getRoutePlanner() const { return mRoutePlanner.get(); }
    bool isSearchingEvenWithRoute() const { return mSearchEvenWithRoute; }
    bool isTryingAlternativeRoutes() const { return mAlternativeRoutes; }
    bool isKeepingChaseWhenLost() const { return mKeepChasingWhenLost; }
    bool isLastRouteAlternative() const { return mLastRouteAlternative; }
    float getAlternativeCooldown() const { return mAlternativeCooldown; }
    void setSamePlaneWhenLost(bool on) { mSamePlaneWhenLost = on; }
    // Squared distance in cells within which the hero is seen: 64; 100 for
    // kind 14; 100000 for kinds 20 and 21.
    int getSightRange() const { return mSightRange; }
    float getChaseScaleFactor() const { return mChaseScaleFactor; }
    float getChaseSpeedFactor() const { return mChaseSpeedFactor; }
    void setSearchTimer(float seconds) { mSearchTimer = seconds; }
    int getLevel() const { return mLevel; }

    // Test support: the shared table of search intervals starts at its
    // first entry.
    static void resetSharedStateForTests();

protected:
    std::unique_ptr<MapHelper> mRoutePlanner;
    bool mSearchEvenWithRoute;
    bool mAlternativeRoutes;
    bool mLastRouteAlternative = false;
    float mAlternativeCooldown = 0.f;
    bool mKeepChasingWhenLost;
    bool mSamePlaneWhenLost = false;
    float mChaseScaleFactor = 1.2f;
    float mChaseSpeedFactor = 1.2f;
    int mSightRange;

    // The position in the table of search intervals.
    static int sSearchIntervalIndex;
};

// A follower that blows up a bomb and dissolves slime standing in its way,
// after half a second, and waits at beams.
class BombDestroyerFollower : public SimpleFollowerAI {
public:
    explicit BombDestroyerFollower(MonsterChar* monster);

    // Route following with the obstacle stops: slime, bombs, beams.
    void keepMovingToNextTile(float dt) override;
    // True while the monster stands before its obstacle; when the wait is
    // over the bomb goes off where it lies or the slime burns away.
    virtual bool handleBombDestroyIfNeeded(float dt);

    ModelTile* getObstacleTile() const { return mObstacleTile; }
    float getObstacleTimer() const { return mObstacleTimer; }
    bool isStuck() const { return mStuck; }

protected:
    // Stands before the cell, taunting once, for the seconds.
    void standBeforeObstacle(ModelTile* cell, float seconds);

    ModelTile* mObstacleTile = nullptr;  // not owned
    float mObstacleTimer = -1.f;
    bool mStuck = false;
};

// The knight (25) and the medieval king's secret boss (28).
class Knight : public BombDestroyerFollower {
public:
    explicit Knight(MonsterChar* monster);

    void updateMonsterAI(float dt) override;
    // The helmet takes the first blast; the secret boss is hurt as well and
    // grows, slows and starts summoning.
    bool checkIfMonsterCanBeHitWithBomb(ModelTile* cell) override;
    // The helmet flies off and the face under it shows.
    virtual void throwHelmetOff(ModelTile* cell);
    // The secret boss summons three knights when the gate allows; true
    // while it is busy summoning.
    virtual bool summonMonsterIfNeeded(float dt);

    bool isSecretBoss() const { return mSecretBoss; }
    bool hasHelmet() const { return mHelmet; }
    float getSummonPause() const { return mSummonPause; }
    // The link tag of the knights it summoned.
    int getChildTag() const { return mChildTag; }

    // The match time before which no knight summons (shared by all knights).
    static float sSummonGate;
    static void resetSharedStateForTests();

private:
    bool mHelmet = true;
    bool mSecretBoss;
    float mSummonPause = -999.f;
    int mChildTag;
};
