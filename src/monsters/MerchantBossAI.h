// The bomb throwers and the queen: followers that attack the hero along rows
// and columns.
//
// The merchant boss (kind 14) and the president (15) throw bombs over the
// board at a hero on their row or column, with rotating offer and hostile
// lines; in challenge games they are hostile from the start and their throw
// range grows with the stage. The queen (27) drops a bomb at her feet and
// kicks it along the line toward the hero. Both walk a random move that
// prefers a step toward the hero's row or column while they may attack, and
// after each attack wait a cool-down by distance plus about one second.
//
// Timers parked at -100 are idle; a timer above -10 runs.
#pragma once

#include <string>
#include <vector>

#include "monsters/SimpleFollowerAI.h"

class MerchantBossAI : public SimpleFollowerAI {
public:
    explicit MerchantBossAI(MonsterChar* monster);

    // Speeches; while the throw pause runs it stands; while the cool-down
    // runs it follows; then it throws at a hero on its row or column within
    // the throw range (above 1.5 cells), else it follows.
    void updateMonsterAI(float dt) override;
    // Turning hostile: 1 cell per second faster and the first hostile line
    // at once.
    void setHostileTowardsPlayer(bool hostile) override;
    // The random move, preferring a step toward the hero while the throw
    // cool-down is idle.
    void findMoveAction(float dt) override;
    // The next line (or in challenge games a text taunt) when the speech
    // timer runs out; true when one was shown.
    virtual bool updateSpeeches(float dt);
    // A bomb of type 24 flies to the cell; the cool-down follows the
    // distance.
    void throwBomb(PointInt target);

    float getThrowCooldown() const { return mThrowCooldown; }
    float getThrowPause() const { return mThrowPause; }
    float getThrowRange() const { return mThrowRange; }
    int getBombRange() const { return mBombRange; }
    int getVariant() const { return mVariant; }
    float getSpeechTimer() const { return mSpeechTimer; }

    // The lines of every merchant boss, refilled from the language file by
    // each construction, and the index into them they share.
    static std::string sOfferLines[3];
    static std::string sHostileLines[3];
    static int sSpeechIndex;
    // Test support: the English defaults and index 0.
    static void resetSharedStateForTests();

private:
    float mSpeechTimer;
    float mThrowCooldown = -100.f;
    float mThrowPause = -100.f;
    float mThrowRange = 999.f;
    int mBombRange = 5;
    std::vector<PointInt> mUnusedCells;
    int mVariant = 0;
};

// The queen: drops a bomb (type 31) at her feet and kicks it toward a hero
// on her row or column, now and then also along her line toward a hero just
// beside it.
class BombKickerToHero : public SimpleFollowerAI {
public:
    explicit BombKickerToHero(MonsterChar* monster);

    void updateMonsterAI(float dt) override;
    void findMoveAction(float dt) override;
    void setHostileTowardsPlayer(bool hostile) override;
    // Drops a bomb on her cell and prepares the kick toward the target;
    // false when no bomb lies there.
    virtual bool createAndKickBomb(ModelTile* target);
    // The cell must be reachable in a straight line by fire; then the bomb
    // and the kick, and the cool-down by the distance d.
    virtual bool checkIfCanCreateAndKickBomb(PointInt cell, float distance);
    virtual void updateSpeeches(float dt);
    // A bomb on her cell when the cell is empty and holds no bomb nor item.
    bool tryToDropBomb();
    // Level 29 of the medieval quest: from (3, 8) she kicks toward (5, 8).
    bool doLevelSpecificThrow();

    float getKickCooldown() const { return mKickCooldown; }
    float getKickPause() const { return mKickPause; }
    float getCooldownFactor() const { return mCooldownFactor; }
    float getSideKickChance() const { return mSideKickChance; }
    ModelTile* getKickTile() const { return mKickTile; }
    int getKickDirection() const { return mKickDirection; }

    static int sSpeechIndex;
    static void resetSharedStateForTests() { sSpeechIndex = 0; }

private:
    float mSpeechTimer;
    float mKickPause = -100.f;
    float mCooldownFactor = 1.0f;
    float mSideKickChance = 0.01f;
    float mKickRange = 30.f;
    int mBombRange = 2;
    float mKickCooldown = -100.f;
    std::vector<std::string> mOfferLines;
    std::vector<std::string> mHostileLines;
    float mKickDelay = 0.f;
    ModelTile* mKickTile = nullptr;  // not owned
    int mKickDirection = JOYSTICK_NONE;
};
