// The key-value store's file (UserDefault.json in the writable folder), as
// the game finds it at start: the store reads it, then the profile and the
// campaign store take their values from it and the costume in use is
// looked up. A change is written back, and the file written reads back as
// the same values.
#include <cstdlib>

#include "progress/SinglePlayerData.h"
#include "engine/UserDefault.h"
#include "fuzz/FuzzSupport.h"
#include "wardrobe/Catalogue.h"
#include "wardrobe/PlayerData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    PlayerData::destroyInstance();
    SinglePlayerData::destroyInstance();
    engine::UserDefault::destroyInstance();
    fuzz::writeFile("UserDefault.json", data, size);
    std::filesystem::remove(engine::FileUtils::getInstance()->getWritablePath() + "UserDefault.json.corrupt");
    PlayerData* profile = PlayerData::getInstance();
    profile->getCoins();
    profile->getCurrentRank();
    profile->getPlayerName();
    ITEMS::getActiveCostume();
    FLAGS::getActiveFlag();
    for (int i = 0; i < 60; ++i) profile->getProperty(i);
    SinglePlayerData::getInstance()->getAmountOfLevelsCompleted();
    profile->getUseDefaultJoystick();
    profile->getJoystickFollowsFinger();
    profile->getShouldFlipJoysticks();
    profile->modifyCoins(10, true);
    const auto written = engine::UserDefault::getInstance()->values();
    PlayerData::destroyInstance();
    SinglePlayerData::destroyInstance();
    engine::UserDefault::destroyInstance();
    if (engine::UserDefault::getInstance()->values() != written) std::abort();
    engine::UserDefault::destroyInstance();
    return 0;
}
