// One level's description as far as the map readers fill it: the map
// definition of an editor map and the level's defaults; it has no fields
// of the level table.
#pragma once

#include <memory>
#include <vector>

#include "match/GameDefinitions.h"
#include "match/SapperMap.h"

// The five layers of an editor map.
struct MapDefinition {
    MapDefinition(unsigned int width, unsigned int height);

    std::unique_ptr<SapperMapDef> tiles;   // cell codes; 1 everywhere at first
    std::unique_ptr<SapperMapDef> fences;  // fence codes 29, 30, 31; 1 everywhere at first
    std::unique_ptr<SapperMapMonsters> monsters;
    std::unique_ptr<SapperMapItems> items;
    std::unique_ptr<SapperMapTemplate<int>> extras;  // link tags and tower marks
    int keyCount = 0;
};

struct LevelInfo {
    bool readFromFile = false;
    float walls = 0.45f;
    float minKeyPosition = 0.4f;
    int animals = 0;
    std::vector<GameObjective> objectives;
    std::vector<int> monsterTypes;
    std::unique_ptr<MapDefinition> mapDefinition;  // owned once handed over
};
