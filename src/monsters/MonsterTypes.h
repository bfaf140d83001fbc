// The monster catalogue: the name of every kind (as level and map files write
// it) and the look a kind wears in a world, game type, level and quest: its
// skeleton and atlas files and, for humanoid monsters, the costume it wears
// on the player's skeleton.
//
// Stateless but for three process-wide counters that rotate the looks of
// some kinds (kind 15 in world 1, the orcs of worlds 4 and 5); they are never
// reset during a run, so the rotation goes on across levels and matches.
#pragma once

#include <string>

#include "monsters/MonsterType.h"
#include "wardrobe/CostumeIDs.h"

// The look of one kind; a plain value.
struct MonsterData {
    std::string atlasFile;     // relative to the monster's folder
    std::string skeletonFile;  // relative to the same folder
    bool hasCostume = false;   // drawn as a humanoid wearing `costume`
    CostumeIDs costume;        // meaningful only with hasCostume

    MonsterData() = default;
    // A plain look without costume; every caller passes false.
    MonsterData(const std::string& atlas, const std::string& skeleton, bool costumeFlag);
    // A humanoid look wearing the costume.
    MonsterData(const std::string& atlas, const std::string& skeleton, const CostumeIDs& costumeIds);

    // The folder the files are loaded from: "characters/" for costume looks
    // and for the ghost kinds (11, 22), else "monsters/".
    static std::string getFolder(int kind, const MonsterData& look);
    std::string getAtlasPath(int kind) const { return getFolder(kind, *this) + atlasFile; }
    std::string getSkeletonPath(int kind) const { return getFolder(kind, *this) + skeletonFile; }
};

// The lower-case name of a kind; "" outside 0 to 28.
const char* getMonsterName(int kind);
// The kind of a name in any letter case (the caller's text is unchanged); an
// unknown name asserts "COULDNT READ MONSTER BY NAME!" and gives 0.
MonsterType getMonsterByName(std::string name);
// The kind whose name is exactly the text; false (and 0 stored) otherwise.
bool tryToGetMonsterByName(const std::string& name, MonsterType& out);
// The default look of a kind; any kind outside 1 to 28 gets the empty look
// of kind 0.
const MonsterData& getDefaultMonsterData(int kind);
// The look a kind wears: world of the level, kind, game type, single-player
// level number and quest type of the match.
MonsterData getMonsterDataForWorld(int world, int kind, int gameType, int level, int questType);

// Test support: the three look rotations start again as after loading.
void resetMonsterLookRotationsForTests();
