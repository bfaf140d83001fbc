#include "campaign/SinglePlayerData.h"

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
    return "gemi_" + std::to_string(gem.colour * 5) + "_" + std::to_string(gem.level);
}

int SinglePlayerData::getAmountOfGems(const Gem& gem) const {
    return engine::UserDefault::getInstance()->getIntegerForKey(getKeyForGem(gem), 0);
}

void SinglePlayerData::setAmountOfGems(const Gem& gem, int count, bool recount) {
    engine::UserDefault::getInstance()->setIntegerForKey(getKeyForGem(gem), count);
}
