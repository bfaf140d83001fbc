// The behaviour of a monster. The base class walks a route of cells, picks a
// random neighbour whenever the route is empty (wandering), starts and stops
// chases, waits and taunts, and summons child monsters; it answers the
// damage questions of the monster and of the cells it stands on with
// permissive defaults. The behaviour classes of the monster kinds derive
// from it and override its virtual operations; MonsterAI::create picks the
// class from the monster's kind.
//
// Routes are lists of cells (column, row); the front is the cell to enter
// next. Timers are countdowns in seconds reduced by the frame time; chase
// sounds are spaced by match time.
#pragma once

#include <vector>

#include "match/GameDefinitions.h"

class GameModel;
class ModelTile;
class MonsterChar;

class MonsterAI {
public:
    // The behaviour object for the monster's kind (see the class tree in
    // MonsterAIKinds.h).
    static MonsterAI* create(MonsterChar* monster);

    explicit MonsterAI(MonsterChar* monster);
    virtual ~MonsterAI();
    MonsterAI(const MonsterAI&) = delete;
    MonsterAI& operator=(const MonsterAI&) = delete;

    // --- overridable operations -----------------------------------------------
    // While waiting: counts down and stands; else follows the route.
    virtual void updateMonsterAI(float dt);
    // The monster's and the cells' damage questions: false spares it.
    virtual bool checkIfMonsterCanBeHitWithBomb(ModelTile* cell);
    virtual bool checkIfMonsterCanBeHitWithLavaOrSlime(ModelTile* cell);
    // True unless the monster is immune to beams.
    virtual bool checkIfMonsterCanBeHitWithBeam(ModelTile* cell);
    // True but for the level-300 bosses (kinds 21 and 22).
    virtual bool checkIfMonsterDiesFromSpikesOrTrapdoor(ModelTile* cell);
    virtual bool isFriendlyMerchantWithItems() const;
    virtual bool isCurrentlyHostileTowardsPlayer() const;
    virtual void setHostileTowardsPlayer(bool hostile);
    virtual bool checkIsAttackOk_BeforeMonsterAttacksPlayer();
    // startChasing with speed and scale factors 1.2.
    virtual void startChasingPlayer();
    // Route following: arrival, stops before blocked cells and beams.
    virtual void keepMovingToNextTile(float dt);
    // The random move of a monster without route.
    virtual void findMoveAction(float dt);
    // The route becomes the one cell.
    virtual void setNextTargetTile(ModelTile* cell);
    // The route ran into the cell (it had `routeLength` cells); nothing here.
    virtual void monsterWasBlockedByTileWhenGoingToTarget(ModelTile* cell, int routeLength);

    // --- shared operations ---------------------------------------------------------
    // Faster (speed factor) and, with a costume, bigger (scale factor); the
    // exclamation mark and a chase sound at most every 3 s.
    void startChasing(float speedFactor, float scaleFactor);
    void stopChasing();
    // Stands and taunts (taunt 4, looping) for the seconds.
    void waitAndTaunt(float seconds);
    // A monster of the kind rises from the cell (null: nothing), fading in,
    // with a puff and a sound; it gets the link tag. Gives the new monster.
    MonsterChar* summonChildMonster(ModelTile* cell, int kind, int linkTag);
    // The same onto the monster's own cell.
    MonsterChar* summonChildMonster(int kind, int linkTag);
    // The live monsters of the level carrying the link tag.
    int calculateChildrenAmount(int linkTag) const;
    static void removeTileFromVec(ModelTile* cell, std::vector<ModelTile*>& cells);
    static void printRoute(const std::vector<PointInt>& route);

    // --- state -------------------------------------------------------------------
    MonsterChar* getMonster() const { return mMonster; }
    GameModel* getGameModel() const { return mModel; }
    std::vector<PointInt>& getRoute() { return mRoute; }
    const std::vector<PointInt>& getRoute() const { return mRoute; }
    bool isChasing() const { return mChasing; }
    bool isWandering() const { return mWander; }
    void setWander(bool wander) { mWander = wander; }
    float getWaitTimer() const { return mWaitTimer; }
    void setWaitTimer(float seconds) { mWaitTimer = seconds; }
    float getSearchTimer() const { return mSearchTimer; }
    ModelTile* getNextTile() const { return mNextTile; }
    ModelTile* getLastTileReached() const { return mLastTileReached; }
    ModelTile* getTileBeforeLast() const { return mTileBeforeLast; }
    ModelTile* getTileBeingEntered() const { return mTileBeingEntered; }
    bool isAvoidingDanger() const { return mAvoidDanger; }
    void setAvoidDanger(bool avoid) { mAvoidDanger = avoid; }
    void setWaitForFire(bool wait) { mWaitForFire = wait; }
    void setShowExclamationMark(bool show) { mShowExclamationMark = show; }
    bool hasTauntedAtDanger() const { return mTauntedAtDanger; }

    // Test support: the scratch list of findMoveAction starts empty.
    static void resetSharedStateForTests();

protected:
    ModelTile* tileAt(const PointInt& p) const;
    // The match time (0 without a model).
    float matchTime() const;
    // The monster stands this frame.
    void stand();
    // The random move of the bomb throwers and kickers: a neighbour that
    // passes the move test (the monster's move type, its bombs rule and
    // hazard check); the cell it came from is dropped from two candidates,
    // and from more with probability 0.6. With `towardHero` a neighbour one
    // step toward the hero's column (hero 1 to 3 columns away), else toward
    // the hero's row (1 to 3 rows away), is taken when it is a candidate.
    // Nothing while waiting; a wait of 0.5 s without candidates.
    void findMoveActionTowardHero(bool towardHero);

    bool mShowExclamationMark = true;
    bool mWaitForFire = false;
    std::vector<PointInt> mScratchRoute;
    std::vector<PointInt> mRoute;
    ModelTile* mNextTile = nullptr;
    ModelTile* mLastTileReached = nullptr;
    ModelTile* mTileBeforeLast = nullptr;
    ModelTile* mTileBeingEntered = nullptr;
    MonsterChar* mMonster;  // not owned
    GameModel* mModel;      // not owned
    bool mWander = true;
    float mWaitTimer;
    bool mChasing = false;
    float mSearchTimer = 0.5f;
    float mLastChaseSoundTime = -999.f;
    int mLevel;
    bool mTauntedAtDanger = false;
    bool mHostile = true;
    bool mAvoidDanger = false;
    float mProgressCheck = -999.f;

    // findMoveAction's scratch list of candidate cells, shared by every
    // monster.
    static std::vector<ModelTile*> tmpValidTiles;
};

// Sign of the value, 0 when its size is below the threshold.
int getDirectionOrZero(float value, float threshold);
// The direction of travel toward a cell lying (dx, dy) away: along the
// larger gap (right or left when |dx| > |dy|, else up or down).
int getMoveDirectionTowards(float dx, float dy);
// The gate of an idle attack timer (the throwers' cool-downs, the lohari's
// fire phase): a timer above -100 is set to -100, and from there it counts
// down by the frame time; the attack is allowed once it is below -101
// (about one second later). True when allowed.
bool passIdleCooldownGate(float& timer, float dt);
