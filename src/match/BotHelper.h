// The decisions of one bot: a small state machine that chooses where to go
// (items, bombing spots, safety), walks a route cell by cell, drops bombs,
// waits for them and flees from blasts. Per-frame logic counts frames, so it
// speeds up with the engine's tick multiplier like everything else.
#pragma once

#include <memory>
#include <vector>

#include "match/GameDefinitions.h"
#include "match/MapHelper.h"
#include "match/ModelBomb.h"

class Bot;
class GameModel;
struct BotVariables;

class BotHelper {
public:
    enum RouteCheck { ROUTE_OK, ROUTE_REPLANNED, ROUTE_NO_WAY };

    BotHelper(GameModel* model, Bot* bot, BotVariables* vars);
    ~BotHelper();

    void findMoveAction();
    void moveToTile(PointInt cell, int state);
    void findRouteToNextTile();
    void keepMovinToNextTile(float dt);
    void waitUntilBombExplodes();
    void checkForNewPlaceToBe();
    void checkForNewPlaceToBe_Tutorial();
    // 5 valuable item, 1 bombing spot, 2 a safe cell, 0 nothing safe.
    int getSomeSafeTileWithBestScore(PointInt& out, bool allowBombing);
    int getBestTileToDropBombNearest(PointInt& out, int maxDistance);
    bool tryGetNearestTileFromSortedMapWithNoBomb(PointInt& out, bool noRetry);
    bool checkIfCanDropBombHere();
    bool dropBombAndGoToSafety(bool skipTest);
    RouteCheck checkCurrentRouteForBombs();
    bool checkIfEnemyNear();
    bool modifyCurrentRouteToMistakeIfPossible(float chance);
    bool tryToFailToDir(int direction);
    bool nextTileHasRemainingFire(bool checkBeams);
    void updateWhenSick();
    void resetSickCounter() { mSickCounter = -1; }
    void moveToNearestAlivePlayer(float dt);
    void setState(int state);
    static int getDirFromDelta_4dirs(float dx, float dy);
    void updateTilesDistancesIfNeeded();
    void updateBombsIfNeeded();
    // Bombs may have changed: both maps are rebuilt on their next use.
    void invalidateMaps();
    // The bot stops where it is.
    void stand();
    void clearRoute() { mRoute.clear(); }

    const std::vector<PointInt>& getRoute() const { return mRoute; }
    std::vector<PointInt>& getRouteForTests() { return mRoute; }
    MapHelper* getMapHelper() const { return mMap.get(); }
    int getWaitCounter() const { return mWaitCounter; }
    void setWaitCounter(int frames) { mWaitCounter = frames; }
    int getSickDirection() const { return mSickDirection; }

private:
    PointInt ownCell() const;
    engine::Vec2 ownExact() const;
    int itemCountForMaps() const;
    bool hasBombToDrop() const;
    int activeBombs() const;
    void steer(int direction, bool drop);

    GameModel* mModel;
    [[maybe_unused]] Bot* mBot;
    BotVariables* v;
    std::vector<PointInt> mRoute;
    ModelBomb mPretendBomb;
    int mWaitCounter = 0;
    int mSickCounter = -1;
    int mSickDirection = JOYSTICK_NONE;
    std::unique_ptr<MapHelper> mMap;
};
