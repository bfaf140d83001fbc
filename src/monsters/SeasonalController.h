// The wave spawner of the challenge stages (monster kind 15): it throws a
// monster at the hero every few seconds, more often as the stage rises, the
// time runs and the board empties; every third monster appears near the
// hero. It keeps the challenge score, which runs on over the stages of one
// challenge, as do the stage, the spawner's running time and the hero's
// health.
#pragma once

#include "monsters/ItemController.h"

class SeasonalController : public ItemController {
public:
    // The challenge values, shared by the whole process and kept from one
    // stage to the next; stage 1 (level 20001) starts them again.
    static int sCurrentLevel;          // the stage: level number - 20000
    static float sTotalTimeElapsed;    // seconds the spawner has run over all stages
    static int sMonstersCreated;       // monsters spawned over all stages
    static int sLastScoreAchieved;     // the challenge score (the HUD shows it)
    static float sLastHealth;          // the hero's health at the end of the last stage

    explicit SeasonalController(int monsterKind);

    // Starts a stage: the score and counters (stage 1) or the stage bonus
    // of 50 x (stage + 1) points, and the first spawn time.
    virtual void init(GameModel* model);
    using ItemController::init;
    void update_OverrideThis(float dt) override;

    int getMonsterKind() const { return mMonsterKind; }
    float getNextSpawnTime() const { return mNextSpawnTime; }

    // The health of every challenge monster: (stage + 1.1) x 0.7 + total
    // time / 75, truncated.
    static int getZombieHealth();
    // Score events: a block destroyed gives the stage, a monster killed
    // 30 x stage (from stage 3 on also 3 x stage squared).
    static void wallDestroyed();
    static void monsterDied(MonsterChar* monster);

    // Test support: the challenge values and the near-hero counter start
    // again.
    static void resetSharedStateForTests();

private:
    // Where the spawn goes: near the hero or anywhere inside the outer ring;
    // null when no free cell was found.
    ModelTile* findSpawnCell(bool nearHero) const;

    float mNextSpawnTime;
    int mMonsterKind;

    // Counts up from -3; every third spawn goes near the hero.
    static int sNearHeroCounter;
};
