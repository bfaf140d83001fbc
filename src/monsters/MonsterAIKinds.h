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
// The followers, the knight, the executioner and the line walkers have
// headers of their own. The classes declared here keep the construction
// flags of their kind and the settings the monster and the cells read
// (hostility, merchant goods): the cyborg hunts as a bomb-destroying
// follower; the others wander and follow routes as the base class does.
#pragma once

#include "monsters/Executioner.h"
#include "monsters/LineWalkerAI.h"
#include "monsters/MonsterAI.h"
#include "monsters/SimpleFollowerAI.h"

// A bomb-destroying follower that clears its obstacle before anything else.
class Cyborg : public BombDestroyerFollower {
public:
    explicit Cyborg(MonsterChar* monster);
    void updateMonsterAI(float dt) override;
};

// The behaviours below move as the base class does (wandering, routes).
class WanderingFollowerAI : public SimpleFollowerAI {
public:
    WanderingFollowerAI(MonsterChar* monster, bool searchEvenWithRoute, bool alternativeRoutes, bool keepChasingWhenLost);
    void updateMonsterAI(float dt) override;
};

class RobotRed : public WanderingFollowerAI {
public:
    explicit RobotRed(MonsterChar* monster);
};

// The robot TV (17) and the king (26).
class RobotTV : public WanderingFollowerAI {
public:
    explicit RobotTV(MonsterChar* monster);
};

class RobotMini : public WanderingFollowerAI {
public:
    explicit RobotMini(MonsterChar* monster);
};

class GhostMonsterBoss : public WanderingFollowerAI {
public:
    explicit GhostMonsterBoss(MonsterChar* monster);
};

// A merchant is friendly (not hostile) until it is hurt or its chest burns;
// while friendly it offers its goods, and it waits before burning cells.
class MerchantAI : public WanderingFollowerAI {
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
class MerchantBossAI : public WanderingFollowerAI {
public:
    explicit MerchantBossAI(MonsterChar* monster);
};

// The queen; not hostile at first.
class BombKickerToHero : public WanderingFollowerAI {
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
