// Root of the active map-cell devices of a level (portals, slime sources,
// wave spawners, pylons), with the calls the match core makes.
#pragma once

class GameModel;
class ModelTile;

class ItemController {
public:
    explicit ItemController(ModelTile* tile = nullptr) : mTile(tile) {}
    virtual ~ItemController() = default;
    virtual ModelTile* getModelTile() const { return mTile; }
    // The device loses its power when the power source with its link tag is
    // destroyed.
    virtual void powerOff(ModelTile* powerSource) { mPowered = false; }
    bool isPowered() const { return mPowered; }

protected:
    ModelTile* mTile;
    bool mPowered = true;
};

// The challenge wave spawner (kind 15 in challenges).
class SeasonalController : public ItemController {
public:
    explicit SeasonalController(int monsterKind) : mMonsterKind(monsterKind) {}
    int getMonsterKind() const { return mMonsterKind; }
    // Counts a block destroyed in a challenge.
    static void wallDestroyed() { ++sWallsDestroyed; }
    static int sWallsDestroyed;
    // The current challenge score (the single-player HUD shows it).
    static int sLastScoreAchieved;
    // The stage (level number - 20000) and the seconds the spawner has run
    // over all stages.
    static int sCurrentLevel;
    static float sTotalTimeElapsed;
    // The health of every challenge monster: (stage + 1.1) x 0.7 + total
    // time / 75, truncated.
    static int getZombieHealth();

private:
    int mMonsterKind;
};
