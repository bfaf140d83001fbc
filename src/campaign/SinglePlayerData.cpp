/*
 * Keeps gem counts and campaign progress in the engine's key-value store and classifies level
 * numbers by fixed tables. The instance caches nothing: each read or write goes straight to
 * UserDefault, so dropping the instance loses no progress. The gem getter and setter meet only in
 * the key that getKeyForGem builds, so changing its format would cut off counts already stored.
 * The level helpers are static and need no instance.
 */
#include "campaign/SinglePlayerData.h"

#include <cstdio>

#include "engine/Log.h"
#include "engine/UserDefault.h"

namespace {
SinglePlayerData* gInstance = nullptr;
}

SinglePlayerData* SinglePlayerData::getInstance() {
    if (!gInstance) gInstance = new SinglePlayerData();
    return gInstance;
}

void SinglePlayerData::destroyInstance() {
    delete gInstance;
    gInstance = nullptr;
}

std::string SinglePlayerData::getKeyForGem(const Gem& gem) {
    // Colour 2 at level 3 gives "gemi_10_3".
    return "gemi_" + std::to_string(gem.colour * 5) + "_" + std::to_string(gem.level);
}

int SinglePlayerData::getAmountOfGems(const Gem& gem) const {
    return engine::UserDefault::getInstance()->getIntegerForKey(getKeyForGem(gem), 0);
}

void SinglePlayerData::setAmountOfGems(const Gem& gem, int count, bool recount) {
    engine::UserDefault::getInstance()->setIntegerForKey(getKeyForGem(gem), count);
}

int SinglePlayerData::getAmountOfLevelsCompleted() const {
    const int completed = engine::UserDefault::getInstance()->getIntegerForKey("lastlevelcompleted", 0);
    if (completed < 0) {
        engine::log("SinglePlayerData: stored completed-level count %d is negative; read as 0", completed);
        return 0;
    }
    return completed;
}

// A campaign level belongs to the first world whose cumulative count is not below it: 61 passes 30
// and 60, stops at 110 and gives world 3. Zero and negative numbers end in world 1, and 301 is
// accepted as world 6 before the assertion.
int SinglePlayerData::getWorldNo(int level) {
    if (level >= 10001 && level <= 10006) return level - 10000;
    if (level > 9999) {
        if (level >= 20000) return 1;
        ENGINE_ASSERT(false, "unknown level?");
        return 2;
    }
    static const int CUMULATIVE[6] = {30, 60, 110, 160, 220, 300};
    for (int world = 0; world < 6; ++world) {
        if (level <= CUMULATIVE[world]) return world + 1;
    }
    if (level == 301) return 6;
    ENGINE_ASSERT(false, "INVALID LEVEL");
    return 6;
}

bool SinglePlayerData::isBossLevel(int level, int questType) {
    if (questType == 1) return level == 10 || level == 15 || level == 20 || level == 25 || level == 30;
    if (level > 10000) return true;  // every bonus level
    static const int BOSSES[] = {10,  30,  40,  60,  70,  90,  110, 120, 140, 160, 180,
                                 200, 220, 230, 240, 250, 260, 270, 280, 290, 300};
    for (int boss : BOSSES) {
        if (level == boss) return true;
    }
    return false;
}

std::string SinglePlayerData::createLevelStringForAnalytics(int level) {
    char text[32];
    std::snprintf(text, sizeof text, "lvl_%03d", level);
    return text;
}
