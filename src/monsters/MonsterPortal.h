// A monster portal: a cell (state 18) that spawns monsters of one kind at
// random intervals until the power source with its link tag is destroyed.
// The first spawn time depends on the world and the level (and on world 6
// on the portal's column); portals started one after another never spawn
// within half a second of each other for the first time.
#pragma once

#include "monsters/ItemController.h"

class MonsterPortal : public ItemController {
public:
    explicit MonsterPortal(int monsterKind);

    // Preloads the kind's look and sets the first spawn time.
    void init(GameModel* model, ModelTile* cell) override;
    // Spawns when the next spawn time has come, unless the level holds too
    // many monsters, and draws the next spawn time.
    void update_OverrideThis(float dt) override;
    // Once only: the portal stops for good and its cell greys out.
    void powerOff(ModelTile* powerSource) override;

    int getMonsterKind() const { return mMonsterKind; }
    // Match seconds.
    float getNextSpawnTime() const { return mNextSpawnTime; }
    float getSpawnMultiplier() const { return mSpawnMultiplier; }

    // The first spawn time of the previously started portal (shared by the
    // whole process; -999 before any).
    static float sPreviousFirstSpawnTime;

private:
    float mNextSpawnTime;
    int mMonsterKind;
    float mSpawnMultiplier = 1.f;
};
