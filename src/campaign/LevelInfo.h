// One single-player level's description: how many bricks stay, how many
// monsters hide in them, where keys may lie, the objectives, the monster
// kinds, the hand-made layout (eleven text rows or an editor map
// definition) and the special-cell counts carved out of the bricks.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "match/GameDefinitions.h"
#include "match/SapperMap.h"

// Rows of a text-row layout: always eleven, row 0 the top row, one byte per
// cell, every row as long as the board is wide.
constexpr int MAP_ROW_COUNT = 11;
using MapRows = std::array<std::string, MAP_ROW_COUNT>;

// The five layers of an editor map.
struct MapDefinition {
    MapDefinition(unsigned int width, unsigned int height);
    // A deep copy of every layer and the key count.
    std::unique_ptr<MapDefinition> clone() const;

    std::unique_ptr<SapperMapDef> tiles;   // cell codes; 1 everywhere at first
    std::unique_ptr<SapperMapDef> fences;  // fence codes 29, 30, 31; 1 everywhere at first
    std::unique_ptr<SapperMapMonsters> monsters;
    std::unique_ptr<SapperMapItems> items;
    std::unique_ptr<SapperMapTemplate<int>> extras;  // link tags and tower marks
    int keyCount = 0;
};

struct LevelInfo {
    LevelInfo() = default;
    // Copies every field. Rows and a map definition read from a file are
    // copied too (the copy owns its own), so two records never share what
    // one of them frees; a built-in layout is shared, it lives as long as the
    // process.
    LevelInfo(const LevelInfo& other);
    LevelInfo& operator=(const LevelInfo& other);
    LevelInfo(LevelInfo&&) noexcept = default;
    LevelInfo& operator=(LevelInfo&&) noexcept = default;
    ~LevelInfo() = default;

    // Appends {type, amount, parameter, remaining = amount}.
    void addObjective(GameObjectiveType type, int amount, int parameter);
    // Rows read from a map file: the record owns them from now on
    // (readFromFile is set, mapRows points at them).
    void takeRows(std::unique_ptr<MapRows> rows);
    // A hand-made board: rows or a map definition.
    bool hasLayout() const { return mapRows != nullptr || mapDefinition != nullptr; }

    float walls = 0.45f;         // fraction of the free bricks that stay; the chance of a ':' brick
    int animals = 0;             // monsters hidden in enclosed bricks
    float minKeyPosition = 0.4f;  // leftmost key column as a fraction of the width
    std::vector<GameObjective> objectives;
    std::vector<int> monsterTypes;            // kinds used in turn for hidden monsters
    const MapRows* mapRows = nullptr;         // a built-in layout, or the rows this record owns
    std::unique_ptr<MapDefinition> mapDefinition;
    int lava = 0;                // 0 none, -1 a random count, n > 0 exactly n
    int slime = 0;
    int undestroyableBoxes = 0;
    int monsterBoxes = 0;
    bool readFromFile = false;   // the record owns its rows or its map definition

private:
    std::unique_ptr<MapRows> mOwnedRows;
};
