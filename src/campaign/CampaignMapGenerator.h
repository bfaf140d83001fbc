// The level generator of campaign, quest and challenge games, with the calls
// the match model makes. It reads no level table or map file: every level is
// one plain walled arena of 13 x 11 cells with the hero's start at (1, 1).
#pragma once

#include <map>

#include "campaign/LevelInfo.h"

class GameModel;
class SingleplayController;

class CampaignMapGenerator {
public:
    static void initMap(GameModel* model, SingleplayController* rules);
    static void initMapQuest(GameModel* model, SingleplayController* rules);
    static void initMapChallenge(GameModel* model, SingleplayController* rules);

    // The level table: level number to description, the campaign levels 1 to
    // 220 (less 6, 7, 13, 17, 21 and 26) and bonus levels 10001 to 10005.
    static std::map<int, LevelInfo>& getLevelToLImap();

    // The monster kind a monster box at that cell releases.
    int getMonsterTypeForTileOrRandom(int column, int row) const { return 0; }
};
