// Builds the board of every online and training match and of the tutorial:
// the twelve fixed arena layouts with randomly filled blocks, the tutorial
// layout, the player-made arenas of editor map files, the seeding of items
// into blocks, the players' start cells and the schedule by which the arena
// closes in at the end of an online match.
//
// Layout numbers: 1 to 12 the fixed layouts, -1 the tutorial, 200 and up
// the editor arenas "multiplayer" + number.
#pragma once

#include <string>

#include "match/GameDefinitions.h"

class GameModel;
class SapperMap;

class MapGenerator {
public:
    static constexpr int FIRST_EDITOR_ARENA = 200;
    static constexpr int LAST_EDITOR_ARENA = 202;

    // Whether a layout number builds cells here: 1 to 12, -1 and 200 to 202.
    static bool isKnownLayout(int mapNumber);
    // Builds the arena into the model and post-processes it. Gives the
    // layout actually built: an unknown number or an unreadable editor
    // arena falls back to layout 1 (logged).
    static int initMap(GameModel* model, int players, int mapNumber, int gameMode, int gameType);
    // False when the file is missing or malformed (the caller falls back).
    static bool initMapFileMultiplayer(GameModel* model, int players, int mapNumber, int gameType);
    static void randomizeTileItemToTile(int& item, bool withSpecials);
    static void clearTile(SapperMap* map, int column, int row);
    static void calculateAndSetIndestructibleTilesToBeUsedWhenTimeIsAboutToEnd(SapperMap* map, int mapNumber = 0);
    static void saveStartingPositionsFromItemsToMap(SapperMap* map);
    static void randomizePlayerPositions(SapperMap* map, int count, PointInt p1, PointInt p2, PointInt p3, PointInt p4);

    // One fixed layout into a 13 x 11 map (the player count is not used).
    static void initMapOriginal(int players, SapperMap* map, int unused);
    static void initMapNew1(int players, SapperMap* map, int unused);
    static void initMapNew2(int players, SapperMap* map, int unused);
    static void initMapBlocked(int players, SapperMap* map, int unused);
    static void initMapNew3(int players, SapperMap* map, int unused);
    static void initMapTunnel(int players, SapperMap* map, int unused);
    static void initMapOuto(int players, SapperMap* map, int unused);
    static void initMapHeittoalku(int players, SapperMap* map, int unused);
    static void initMapAreena(int players, SapperMap* map, int unused);
    static void initMapRobo1(int players, SapperMap* map, int unused);
    static void initMapRobo2(int players, SapperMap* map, int unused);
    static void initMapRobo3(int players, SapperMap* map, int unused);
    static void initMapTutorial(int players, SapperMap* map, int unused);
};
