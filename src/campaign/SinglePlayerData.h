// Campaign progress and currency store. It holds the gem counts that the
// theme-pack unlocks add to.
#pragma once

#include <string>

// One gem kind: colour 0 red, 1 green, 2 blue (5 no gem); level 0 to 4 (-1 no gem).
struct Gem {
    int colour = 5;
    int level = -1;
};

class SinglePlayerData {
public:
    static SinglePlayerData* getInstance();
    // Test support: drops the instance.
    static void destroyInstance();

    // Key of the owned count of one gem kind: "gemi_" + (colour x 5) + "_" + level.
    static std::string getKeyForGem(const Gem& gem);
    // The owned count of one gem kind, 0 when never stored.
    int getAmountOfGems(const Gem& gem) const;
    // Stores the owned count of one gem kind.
    void setAmountOfGems(const Gem& gem, int count, bool recount);

    // The last completed campaign level ("lastlevelcompleted" in the
    // key-value store), 0 when none; a negative stored value reads 0.
    int getAmountOfLevelsCompleted() const;

    // The campaign world 1 to 6 of a level number: bonus levels 10001 to
    // 10006 give 1 to 6, challenge stages (20000 on) 1; levels up to 300 by
    // the cumulative level counts 30, 60, 110, 160, 220, 300.
    static int getWorldNo(int level);
    // The boss levels of the campaign, or of the robot quest (quest type 1).
    static bool isBossLevel(int level, int questType);
    // "lvl_" and the level number with at least three digits.
    static std::string createLevelStringForAnalytics(int level);
};
