// The behaviours that move and see along straight lines instead of planning
// routes: the zombie sees the hero only straight ahead and charges along the
// line; the spiders walk from crossing to crossing (the follower kind also
// charges along any clear line to the hero); the jester runs at a bomb on a
// clear line and kicks it away.
#pragma once

#include <set>
#include <vector>

#include "monsters/MonsterAI.h"

// The walk from crossing to crossing that both spider kinds share: the four
// unit steps, their shuffled order, the cells that count as crossings and
// the route to a randomly chosen one.
class CrossroadsWalker {
public:
    // Cells ordered by row, then column, so that a seeded generator picks
    // the same one on every run.
    using CellSet = std::set<PointInt>;

    CrossroadsWalker(float crossingWait, bool hazardCheck, bool hazardCheckOnRoute);

    // More than two of the cell's four neighbours may be entered.
    bool isCrossroads(const MonsterChar* monster, PointInt cell) const;
    // From the start along the step: every crossing, and the last open cell
    // before the line is closed.
    void appendCrossroadsToSet(const MonsterChar* monster, PointInt start, PointInt step, CellSet& out) const;
    // A route to a random crossing or line end along the first open step of
    // a shuffled order; false when no step is open.
    bool planRoute(const MonsterChar* monster, std::vector<PointInt>& route);

    // The spiders' random move: while waiting the wait counts down; then a
    // route to a crossing (normal animation), or a wait of 1 s when there
    // is none.
    void findMoveAction(MonsterChar* monster, std::vector<PointInt>& route, float& waitTimer, float dt);
    // One step along the route (a new route first when it is empty):
    // arrival at the front cell (0.05 for the last cell, else 0.2) or
    // steering toward it. At the end of the route, or before a bomb or a
    // closed cell, the spider waits for its next route.
    void keepMovingToNextTile(MonsterChar* monster, std::vector<PointInt>& route, float& waitTimer, float dt);
    // Waits the crossing wait, in the stun animation.
    void setWaitingForNextRoute(MonsterChar* monster, float& waitTimer) const;
    // The route becomes the cell; the next cell before it becomes the last
    // one reached.
    static void setNextTargetTile(ModelTile* cell, std::vector<PointInt>& route, ModelTile*& lastReached,
                                  ModelTile*& next);

    float getCrossingWait() const { return mCrossingWait; }
    bool hasHazardCheck() const { return mHazardCheck; }

private:
    std::vector<PointInt> mSteps{{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    std::vector<int> mOrder{0, 1, 2, 3};
    float mCrossingWait;
    bool mHazardCheck;
    bool mHazardCheckOnRoute;
};

class ZombieAI : public MonsterAI {
public:
    // The flags change nothing in the behaviour.
    ZombieAI(MonsterChar* monster, bool first, bool second);

    void updateMonsterAI(float dt) override;
    // The hero straight ahead in the heading direction, within 10 cells on a
    // clear line: the zombie charges along the line.
    virtual bool tryToFindHero();

    bool getFirstFlag() const { return mFirst; }
    bool getSecondFlag() const { return mSecond; }
    int getSightRange() const { return mSightRange; }

private:
    std::vector<PointInt> mSightRoute;
    int mSightRange = 10;
    bool mFirst;
    bool mSecond;
};

class SpiderAI : public MonsterAI {
public:
    explicit SpiderAI(MonsterChar* monster);

    void keepMovingToNextTile(float dt) override;
    void findMoveAction(float dt) override;
    void setNextTargetTile(ModelTile* cell) override;

    bool isCrossroads(PointInt cell) const;
    void appendCrossroadsToSet(PointInt start, PointInt step, CrossroadsWalker::CellSet& out) const;
    // Stands (stunned look) for the crossing wait: 3 s.
    void setWaitingForNextRoute();

private:
    CrossroadsWalker mWalker;
};

// The amppari of later levels, the tumbleweeds and the robot spider.
class SpiderFollowerAI : public MonsterAI {
public:
    explicit SpiderFollowerAI(MonsterChar* monster);

    // Standing at a crossing it looks for the hero every 0.3 s; otherwise it
    // walks its route.
    void updateMonsterAI(float dt) override;
    void keepMovingToNextTile(float dt) override;
    void findMoveAction(float dt) override;
    void setNextTargetTile(ModelTile* cell) override;
    // The hero on a clear line in any direction within the sight range.
    virtual bool tryToFindHero();

    bool isCrossroads(engine::Vec2 cell) const;
    void appendCrossroadsToSet(PointInt start, PointInt step, CrossroadsWalker::CellSet& out) const;
    // Stands (stunned look) for the crossing wait: 2 s.
    void setWaitingForNextRoute();
    // Cells: 20 in quests 2 and above; else 12 below level 31, 15 below 41,
    // 18 below 51, 20 below 61, 50 from level 61 on.
    int getSightRange() const { return mSightRange; }

private:
    CrossroadsWalker mWalker;
    std::vector<PointInt> mSightRoute;
    int mSightRange;
};

// The jester: wanders, runs at a bomb that lies on a clear line and kicks it
// in that direction, at most once every 3 s.
class BombKicker : public MonsterAI {
public:
    explicit BombKicker(MonsterChar* monster);

    void updateMonsterAI(float dt) override;
    void keepMovingToNextTile(float dt) override;
    void findMoveAction(float dt) override;
    // Looks along the four lines for the nearest bomb it can reach in a
    // straight line; true when it starts running at one.
    virtual bool findKickAction(float dt);

    ModelTile* getTargetBombTile() const { return mTargetBombTile; }
    float getNextKickTime() const { return mNextKickTime; }

private:
    ModelTile* mTargetBombTile = nullptr;  // not owned
    float mNextKickTime = 0.f;
    std::vector<PointInt> mSteps{{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    std::vector<int> mOrder{0, 1, 2, 3};
};
