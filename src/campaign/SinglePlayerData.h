// Campaign progress and currency store. This version holds the gem counts
// that the theme-pack unlocks add to.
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
};
