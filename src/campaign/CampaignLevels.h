// The level table and its lookups: the built-in campaign levels 1 to 220
// and bonus levels 10001 to 10005, the rule for levels the table lacks, the
// default monster kinds by level, the objectives of levels read from map
// files and of the robot quest's boss levels, and the legend of text-row
// layouts.
#pragma once

#include <vector>

#include "campaign/LevelInfo.h"

class GameModel;

// Fills a level's description for a campaign or bonus board: levels above
// 220 (not bonus) take their file objectives and their map file (on failure
// "COULD NOT READ QUEST MAPFILE" is logged and the description keeps the
// objectives, without rows); others copy their table entry or take the
// default rule, then the level's default monster kinds when none are set.
void populateLevelInfo(int level, LevelInfo& info, GameModel* model);
// Appends the default monster kinds of a level.
void populateMonsterTypes(std::vector<int>& kinds, int level);
// Appends the objectives of a campaign level read from a file (game type 4)
// or of a robot-quest boss level (game type 6).
void populateFileObjectives(int level, LevelInfo& info, int gameType);
void populateQuestBossObjectives(int level, LevelInfo& info);

// The built-in layout of a level, null when it has none.
const MapRows* getBuiltInLayout(int level);
// The levels that have a built-in layout and the width the table gives
// each, in level order.
struct LayoutWidth {
    int level;
    int width;
};
const std::vector<LayoutWidth>& getBuiltInLayoutWidths();

// One byte of a text-row layout: its cell state and item. A ':' is a brick
// with item 28 with probability `walls`, else floor. False (and the log line
// "unknown char in tile in mapgenerator!") for a byte outside the legend,
// which gives floor without item.
bool getTileStateAndItem(unsigned char byte, float walls, int& state, int& item);
// The same without the draw for ':' (brick with item 28) and without the log
// line; for reading layouts rather than building boards.
bool legendEntry(unsigned char byte, int& state, int& item);
