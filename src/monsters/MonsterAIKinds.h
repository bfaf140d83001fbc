// The behaviour classes of the monster kinds, as MonsterAI::create builds
// them:
//
//   MonsterAI
//   |- SimpleFollowerAI (route-planning follower)
//   |  |- BombDestroyerFollower
//   |  |  |- Cyborg, Knight
//   |  |- Executioner, RobotRed, RobotTV, RobotMini, GhostMonsterBoss,
//   |     MerchantAI, MerchantBossAI, BombKickerToHero
//   |- LohariAI, SkeletonBossAI, SpiderAI, SpiderFollowerAI, ZombieAI, BombKicker
//
// Each class keeps the construction flags of its kind and the settings the
// monster and the cells read (hostility, merchant goods); the movement of
// each of them is the base class's wandering and route following.
#pragma once

#include "monsters/MonsterAI.h"

class SimpleFollowerAI : public MonsterAI {
public:
    // The flags: search for the hero even while walking a route, try
    // alternative routes, keep chasing a hero that went out of sight. The
    // first is off on levels up to 3 outside quests.
    SimpleFollowerAI(MonsterChar* monster, bool searchEvenWithRoute, bool alternativeRoutes, bool keepChasingWhenLost);
    bool isSearchingEvenWithRoute() const { return mSearchEvenWithRoute; }
    bool isTryingAlternativeRoutes() const { return mAlternativeRoutes; }
    bool isKeepingChaseWhenLost() const { return mKeepChasingWhenLost; }
    // Squared distance in cells within which the hero is seen: 64; 100 for
    // kind 14; 100000 for kinds 20 and 21.
    int getSightRange() const { return mSightRange; }

private:
    bool mSearchEvenWithRoute;
    bool mAlternativeRoutes;
    bool mKeepChasingWhenLost;
    int mSightRange;
};

// A follower that searches even while walking and keeps chasing a hero out
// of sight.
class BombDestroyerFollower : public SimpleFollowerAI {
public:
    explicit BombDestroyerFollower(MonsterChar* monster);
};

class Cyborg : public BombDestroyerFollower {
public:
    explicit Cyborg(MonsterChar* monster);
};

// The knight (25) and the medieval king's secret boss (28).
class Knight : public BombDestroyerFollower {
public:
    explicit Knight(MonsterChar* monster);
    bool isSecretBoss() const { return mSecretBoss; }

private:
    bool mSecretBoss;
};

// Not hostile until it is made so.
class Executioner : public SimpleFollowerAI {
public:
    explicit Executioner(MonsterChar* monster);
};

class RobotRed : public SimpleFollowerAI {
public:
    explicit RobotRed(MonsterChar* monster);
};

// The robot TV (17) and the king (26).
class RobotTV : public SimpleFollowerAI {
public:
    explicit RobotTV(MonsterChar* monster);
};

class RobotMini : public SimpleFollowerAI {
public:
    explicit RobotMini(MonsterChar* monster);
};

class GhostMonsterBoss : public SimpleFollowerAI {
public:
    explicit GhostMonsterBoss(MonsterChar* monster);
};

// A merchant is friendly (not hostile) until it is hurt or its chest burns;
// while friendly it offers its goods, and it waits before burning cells.
class MerchantAI : public SimpleFollowerAI {
public:
    explicit MerchantAI(MonsterChar* monster);
    bool isFriendlyMerchantWithItems() const override;
    // The three goods' bought counts (index 1 to 3), read and raised by the
    // level's shop.
    int getBought(int good) const;
    void raiseBought(int good);
    void setHasNoGoods(bool none) { mNoGoods = none; }

private:
    int mBought[3] = {0, 0, 0};
    bool mNoGoods = false;
};

// The merchant boss (14) and the president (15); not hostile at first.
class MerchantBossAI : public SimpleFollowerAI {
public:
    explicit MerchantBossAI(MonsterChar* monster);
};

// The queen; not hostile at first.
class BombKickerToHero : public SimpleFollowerAI {
public:
    explicit BombKickerToHero(MonsterChar* monster);
};

class LohariAI : public MonsterAI {
public:
    explicit LohariAI(MonsterChar* monster);
};

class SkeletonBossAI : public MonsterAI {
public:
    explicit SkeletonBossAI(MonsterChar* monster);
};

class SpiderAI : public MonsterAI {
public:
    explicit SpiderAI(MonsterChar* monster);
};

class SpiderFollowerAI : public MonsterAI {
public:
    explicit SpiderFollowerAI(MonsterChar* monster);
};

class ZombieAI : public MonsterAI {
public:
    ZombieAI(MonsterChar* monster, bool first, bool second);
    bool getFirstFlag() const { return mFirst; }
    bool getSecondFlag() const { return mSecond; }

private:
    bool mFirst;
    bool mSecond;
};

class BombKicker : public MonsterAI {
public:
    explicit BombKicker(MonsterChar* monster);
};
