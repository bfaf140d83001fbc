/*
 * Creates and copies the level descriptions that boards are built from. A description may carry
 * text rows or an editor map of five layers beside its counts and objectives. Copies are deep
 * where the data is owned, so the generator can change its own copy without touching the source
 * level, while rows owned elsewhere stay shared.
 */
#include "campaign/LevelInfo.h"

MapDefinition::MapDefinition(unsigned int width, unsigned int height)
    : tiles(std::make_unique<SapperMapDef>(width, height)),
      fences(std::make_unique<SapperMapDef>(width, height)),
      monsters(std::make_unique<SapperMapMonsters>(width, height)),
      items(std::make_unique<SapperMapItems>(width, height)),
      extras(std::make_unique<SapperMapTemplate<int>>(width, height)) {
    for (unsigned int y = 0; y < height; ++y) {
        for (unsigned int x = 0; x < width; ++x) {
            tiles->setTile(x, y, TILESTATE_FLOOR);
            fences->setTile(x, y, TILESTATE_FLOOR);
        }
    }
}

namespace {
template <class T>
void copyLayer(const SapperMapTemplate<T>& from, SapperMapTemplate<T>& to) {
    for (unsigned int y = 0; y < from.getHeight(); ++y)
        for (unsigned int x = 0; x < from.getWidth(); ++x) to.setTile(x, y, from.getTile(x, y));
}
}  // namespace

std::unique_ptr<MapDefinition> MapDefinition::clone() const {
    // The constructor gives all five layers one size, so the size of tiles fits each copy.
    auto copy = std::make_unique<MapDefinition>(tiles->getWidth(), tiles->getHeight());
    copyLayer(*tiles, *copy->tiles);
    copyLayer(*fences, *copy->fences);
    copyLayer(*monsters, *copy->monsters);
    copyLayer(*items, *copy->items);
    copyLayer(*extras, *copy->extras);
    copy->keyCount = keyCount;
    return copy;
}

LevelInfo::LevelInfo(const LevelInfo& other) { *this = other; }

LevelInfo& LevelInfo::operator=(const LevelInfo& other) {
    if (this == &other) return *this;
    walls = other.walls;
    animals = other.animals;
    minKeyPosition = other.minKeyPosition;
    objectives = other.objectives;
    monsterTypes = other.monsterTypes;
    lava = other.lava;
    slime = other.slime;
    undestroyableBoxes = other.undestroyableBoxes;
    monsterBoxes = other.monsterBoxes;
    readFromFile = other.readFromFile;
    // Owned rows are duplicated and mapRows is pointed at the duplicate; copying the pointer alone
    // would leave it dangling once the other object is gone.
    if (other.mOwnedRows && other.mapRows == other.mOwnedRows.get()) {
        mOwnedRows = std::make_unique<MapRows>(*other.mOwnedRows);
        mapRows = mOwnedRows.get();
    } else {
        mOwnedRows.reset();
        mapRows = other.mapRows;
    }
    mapDefinition = other.mapDefinition ? other.mapDefinition->clone() : nullptr;
    return *this;
}

void LevelInfo::addObjective(GameObjectiveType type, int amount, int parameter) {
    GameObjective objective;
    objective.type = type;
    objective.amount = amount;
    objective.parameter = parameter;
    // Progress starts at the full amount.
    objective.remaining = amount;
    objectives.push_back(objective);
}

void LevelInfo::takeRows(std::unique_ptr<MapRows> rows) {
    // Frees rows owned before, so mapRows must be set again right after the move.
    mOwnedRows = std::move(rows);
    mapRows = mOwnedRows.get();
    readFromFile = true;
}
