// The merchant (kind 13). In the campaign it stands by its chest,
// advertises its three goods in speech bubbles and sells them in the
// level's shop while the hero stands on its cell; when its chest is blown up
// it turns hostile and hunts the hero for good. On a level whose objective
// is to save it (or on level 270) it is escorted: it waits for the exit door
// to open, heads for halfway cells meanwhile, and leaves the level through
// the open door. In the robot world it follows the hero, kills the small
// monsters it meets on its cell and is pushed back by the big ones; in the
// robot quest it walks a script with its own lines.
//
// The door counter counts updates (frames), not seconds.
#pragma once

#include <string>
#include <vector>

#include "monsters/SimpleFollowerAI.h"

class MerchantAI : public SimpleFollowerAI {
public:
    // How a door route treats spikes and trapdoors.
    enum SkipSpikesEnum : int {
        SKIP_SPIKES_FROM_STATE = 0,  // decided from the merchant's state
        SKIP_SPIKES_PASSABLE = 1,
        SKIP_SPIKES_NOT_PASSABLE = 2,
    };

    explicit MerchantAI(MonsterChar* monster);

    // --- overrides -------------------------------------------------------------
    void updateMonsterAI(float dt) override;
    bool checkIfMonsterCanBeHitWithBomb(ModelTile* cell) override;
    bool checkIfMonsterCanBeHitWithBeam(ModelTile* cell) override;
    // It has goods and is not hostile.
    bool isFriendlyMerchantWithItems() const override;
    // In quests and the robot world only its first hostile line; elsewhere
    // it turns hostile (its first hostile line next frame).
    void setHostileTowardsPlayer(bool hostile) override;
    // Stands while shouldWeWaitForPlayer, else the base step.
    void keepMovingToNextTile(float dt) override;
    // Outside quests the base random move, keeping off dangerous cells; in
    // the robot quest a route to the level's scripted point.
    void findMoveAction(float dt) override;
    // Raised spikes or an open trapdoor closed its way: it plans again, at
    // most every 0.5 s.
    void monsterWasBlockedByTileWhenGoingToTarget(ModelTile* cell, int routeLength) override;

    // --- the merchant's own operations ---------------------------------------------
    // True when it stands still this frame: the hero is on its cell (to
    // shop), or it holds a pressure plate (at least 2 s, longer while the
    // hero crosses the trap the plate holds open).
    virtual bool shouldWeWaitForPlayer(float dt);
    // The escort's step; true when it moved the merchant this frame.
    bool checkIfShouldGoToDoor(float dt, ModelTile* blocked);
    // Plans a route to the door or the target cell; a blocked cell counts as
    // a wall while planning.
    bool tryToGoToDoor(ModelTile* blocked, ModelTile* target, SkipSpikesEnum skipSpikes);
    // A route toward the door, or to a halfway cell on a fixed row when the
    // door cannot be reached.
    bool tryToFindTempTileToGoTo();
    // The robot world: a monster on its cell is killed or pushes it back;
    // true when that happened.
    bool checkIfCanAttackMonster();
    // The robot world: now and then it looks for a monster nearby to chase.
    void checkIfCanChaseMonster();
    void addWorldMerchantSpeeches(int level);
    void addQuestLevelSpeeches(int level, int questType);
    void handleRobotQuestNormalSpeechStuff(float dt);
    void showNextRobotQuestSpeech(float dt);

    // --- the shop ------------------------------------------------------------------
    // How many of the good (1 to 3) were bought; read and raised by the shop.
    int getBought(int good) const;
    void raiseBought(int good);

    // --- state -------------------------------------------------------------------------
    bool hasNoGoods() const { return mNoGoods; }
    bool isEscort() const { return mEscort; }
    bool isWalking() const { return mWalking; }
    ModelTile* getDoorTile() const { return mDoorTile; }
    int getDoorCounter() const { return mDoorCounter; }
    int getDoorAttempts() const { return mDoorAttempts; }
    bool isWalkingOverTraps() const { return mWalkOverTraps; }
    float getSpeechTimer() const { return mSpeechTimer; }
    MonsterChar* getTargetMonster() const { return mTargetMonster; }
    const std::vector<std::string>& getOfferLines() const { return mOfferLines; }
    const std::vector<std::string>& getHostileLines() const { return mHostileLines; }

    // The index into the lines, shared by every merchant; each construction
    // sets it to 0.
    static int sSpeechIndex;
    // The scripted points of the robot quest (column, row) on levels 1, 20
    // and 30.
    static const PointInt ROBOT_QUEST_POINT_LEVEL1;
    static const PointInt ROBOT_QUEST_POINT_LEVEL20;
    static const PointInt ROBOT_QUEST_POINT_LEVEL30;
    static void resetSharedStateForTests();

private:
    bool inRobotWorld() const;
    void showOfferLine();
    void escape();
    bool planRouteTo(PointInt target);

    int mBought[3] = {0, 0, 0};
    int mDoorCounter = 0;
    float mSpeechTimer;
    std::vector<std::string> mOfferLines;
    std::vector<std::string> mHostileLines;
    bool mWalking = false;
    bool mEscort = false;
    ModelTile* mDoorTile = nullptr;  // not owned
    bool mReroute = false;
    float mNextRerouteTime = -1.f;
    int mRouteLimit = 0;
    MonsterChar* mTargetMonster = nullptr;  // not owned; a live monster of the level
    float mPlateTimer = 0.f;
    ModelTile* mPlateTile = nullptr;  // not owned
    bool mFreshRoute = true;
    bool mNoGoods = false;
    int mMonsterSearchCounter = 60;
    int mDoorAttempts = 5;
    bool mWalkOverTraps = false;
    // The match's own level number (the follower base counts quests as 50).
    int mMatchLevel;
    int mQuest;
    bool mDoorMissingLogged = false;
};
