/*
 * Decides what a campaign level holds and turns the characters of text-row layouts into tile
 * states and items. populateLevelInfo is the way in for a campaign level: numbers up to 220 and
 * bonus levels are copied from a table built once, or worked out by formula when the table lacks
 * them, and then get monster kinds by number. Higher levels take their objectives from
 * populateFileObjectives and the rest from a map file. The long if chains stop at the first match,
 * so a single level's case has to stand before the range that contains it.
 */
#include "campaign/CampaignLevels.h"

#include <initializer_list>
#include <map>
#include <set>

#include "campaign/CampaignMapGenerator.h"
#include "campaign/MapFileReader.h"
#include "progress/SinglePlayerData.h"
#include "engine/Log.h"
#include "framework/RandomEngine.h"

namespace {

using Triples = std::initializer_list<std::initializer_list<int>>;

// Each inner list is read through a bare pointer as type, then two numbers, with no check of its
// length, so every triple has to hold at least three values. The first must be a valid
// GameObjectiveType, because the cast accepts any int.
void addObjectives(LevelInfo& info, Triples triples) {
    for (const auto& t : triples) {
        const int* v = t.begin();
        info.addObjective(static_cast<GameObjectiveType>(v[0]), v[1], v[2]);
    }
}

// Shared by the table, by the formula levels and by the levels read from files, so a change here
// reaches all three.
void addDefaultObjectives(LevelInfo& info) { addObjectives(info, {{1, 1, 13}, {2, 1, 0}}); }

bool isIn(int level, std::initializer_list<int> levels) {
    for (int l : levels)
        if (l == level) return true;
    return false;
}

void append(std::vector<int>& kinds, std::initializer_list<int> add) { kinds.insert(kinds.end(), add.begin(), add.end()); }

// --- the table's per-level values --------------------------------------------

int tableAnimals(int level) {
    static const std::map<int, int> world1 = {{1, 2},  {2, 3},  {3, 4},  {4, 4},  {5, 5},  {8, 5},  {9, 5},  {10, 0},
                                              {11, 5}, {12, 6}, {14, 6}, {15, 6}, {16, 7}, {18, 7}, {19, 7}, {20, 7},
                                              {22, 6}, {23, 7}, {24, 4}, {25, 4}, {27, 1}, {28, 0}, {29, 7}, {30, 0}};
    // The zeros are needed: a level missing from this map gets the default of its range instead.
    // Level 40 would have 7 animals without its entry, and level 150 would have 12.
    static const std::map<int, int> exceptions = {
        // world 2
        {31, 6}, {33, 6}, {51, 5}, {55, 8}, {58, 8}, {40, 0}, {60, 0}, {32, 5}, {34, 6}, {36, 1}, {43, 12}, {48, 0},
        {53, 1}, {56, 0},
        // world 3
        {70, 0}, {90, 0}, {63, 8}, {65, 0}, {68, 0}, {72, 4}, {75, 12}, {78, 1}, {82, 8}, {85, 4}, {88, 4}, {92, 1},
        {95, 2}, {98, 1}, {102, 1}, {105, 8}, {108, 2}, {110, 0},
        // world 4
        {111, 10}, {113, 11}, {114, 11}, {116, 11}, {117, 11}, {119, 11}, {130, 20}, {156, 13}, {157, 15}, {120, 0},
        {140, 0}, {112, 0}, {115, 12}, {118, 12}, {122, 0}, {125, 12}, {128, 10}, {132, 8}, {135, 10}, {138, 10},
        {142, 18}, {145, 12}, {148, 10}, {150, 0}, {152, 0}, {155, 12}, {158, 12}, {160, 12},
        // world 5
        {161, 12}, {175, 12}, {177, 12}, {195, 16}, {207, 16}, {209, 16}, {211, 16}, {215, 15}, {217, 15}, {219, 16},
        {172, 2}, {198, 0}, {216, 4}, {218, 18}};
    // The first thirty levels have no range default. A number absent from world1 gives 0 rather
    // than falling through to the 7 meant for levels 31 to 60.
    if (level <= 30) {
        auto it = world1.find(level);
        return it == world1.end() ? 0 : it->second;
    }
    auto it = exceptions.find(level);
    if (it != exceptions.end()) return it->second;
    if (level <= 60) return 7;
    if (level <= 110) return 8;
    if (level <= 160) return 12;
    // Even levels get 12 and odd ones 14 unless listed above: 196 gives 12 and 197 gives 14, while
    // 195 has its own 16.
    if (level <= 220) return level % 2 == 0 ? 12 : 14;
    // The table's bonus levels, 10001 to 10005, end up here and have no animals.
    return 0;
}

// A level that is not listed gets 0.45, so 44 has 0.45 between the listed 0.05 of 43 and 0.5 of
// 45. Of the bonus levels just 10001 and 10002 differ from that default.
float tableWalls(int level) {
    static const std::map<int, float> walls = {
        {8, 0.37f},    {9, 0.75f},    {20, 0.65f},   {23, 0.55f},   {24, 0.55f},   {25, 0.65f},   {28, 0.65f},
        {30, 0.65f},   {34, 0.55f},   {35, 0.5f},    {38, 0.65f},   {40, 0.65f},   {42, 0.55f},   {43, 0.05f},
        {45, 0.5f},    {46, 0.35f},   {48, 0.65f},   {51, 0.3f},    {52, 0.25f},   {55, 0.5f},    {60, 0.65f},
        {65, 0.95f},   {70, 0.65f},   {72, 0.5f},    {90, 0.65f},   {95, 0.2f},    {98, 0.35f},   {105, 0.2f},
        {108, 0.35f},  {110, 0.65f},  {112, 0.65f},  {120, 0.65f},  {130, 0.85f},  {140, 0.65f},  {160, 0.75f},
        {165, 0.55f},  {167, 0.65f},  {171, 0.55f},  {173, 0.65f},  {175, 0.75f},  {177, 0.55f},  {179, 0.5f},
        {181, 0.6f},   {185, 0.7f},   {187, 0.55f},  {189, 0.6f},   {193, 0.5f},   {195, 0.7f},   {197, 0.5f},
        {198, 0.55f},  {201, 0.6f},   {203, 0.5f},   {205, 0.7f},   {211, 0.6f},   {213, 0.55f},  {215, 0.7f},
        {217, 0.55f},  {218, 0.85f},  {220, 0.75f},  {10001, 0.75f}, {10002, 0.75f}};
    auto it = walls.find(level);
    return it == walls.end() ? 0.45f : it->second;
}

// The default here is 0.4, whereas populateLevelInfo gives 0.45 to a level that has no table
// entry. The two are separate values, and changing one leaves the other as it is.
float tableMinKeyPosition(int level) {
    static const std::map<int, float> positions = {{5, 0.75f},   {27, 0.8f},  {35, 0.3f},   {45, 0.3f},  {55, 0.3f},
                                                   {117, 0.9f},  {123, 0.5f}, {127, 0.7f},  {133, 0.65f}, {137, 0.55f},
                                                   {146, 0.25f}, {149, 0.6f}, {154, 0.7f},  {157, 0.5f}};
    auto it = positions.find(level);
    return it == positions.end() ? 0.4f : it->second;
}

// The tests are independent, so one level can collect several features: 130 gets -1 for lava, -1
// for slime and 6 undestroyable boxes. No level stands both in a -1 list and in a fixed amount for
// the same field, so the order of the tests does not matter. Fields that no test touches keep what
// LevelInfo starts with.
void tableSpecialCounts(int level, LevelInfo& info) {
    if (isIn(level, {11,  15,  19,  29,  38,  42,  52,  58,  62,  67,  69,  73,  77,  79,  81,  89,
                     93,  100, 101, 104, 109, 113, 117, 119, 123, 127, 129, 130, 133, 137, 139, 147,
                     149, 153, 157, 159, 165, 171, 173, 177, 183, 189, 193, 199, 203, 209, 215, 219}))
        info.lava = -1;
    if (level == 144) info.lava = 15;
    if (isIn(level, {33,  38,  66,  76,  79,  86,  96,  101, 106, 116, 126, 130,
                     136, 146, 156, 167, 171, 179, 185, 195, 203, 209, 217}))
        info.slime = -1;
    if (level == 22 || level == 46) info.slime = 3;
    if (level == 52) info.slime = 2;
    if (level == 23) info.slime = 1;
    if (isIn(level, {117, 121, 124, 127, 133, 136, 141, 147, 151, 156, 159, 169, 185, 193, 199, 209, 213}))
        info.undestroyableBoxes = -1;
    if (level == 130) info.undestroyableBoxes = 6;
    if (isIn(level, {163, 165, 169, 171, 175, 177, 179, 183, 185, 189, 191, 193, 197, 199, 203, 205, 207, 211, 213,
                     215, 219}))
        info.monsterBoxes = -1;
}

// Each return ends the choice, so a level gets one set of objectives and the default set is added
// only when nothing above matched.
void tableObjectives(int level, LevelInfo& info) {
    if (level == 10 || level == 30) return addObjectives(info, {{0, 1, 6}, {1, 1, 13}, {2, 1, 0}});
    if (level == 40) return addObjectives(info, {{0, 1, 7}, {1, 1, 13}, {2, 1, 0}});
    if (level == 60) return addObjectives(info, {{0, 2, 7}, {1, 2, 13}, {2, 1, 0}});
    if (isIn(level, {70, 110, 120, 160})) return addObjectives(info, {{0, 1, 10}, {1, 5, 13}, {2, 1, 0}});
    if (level == 90 || level == 140) return addObjectives(info, {{0, 2, 10}, {1, 6, 13}, {2, 1, 0}});
    if (level == 180 || level == 200) return addObjectives(info, {{0, 1, 14}, {1, 5, 13}, {2, 1, 0}});
    if (level == 220) return addObjectives(info, {{0, 2, 14}, {1, 10, 13}, {2, 1, 0}});
    if (level == 24) return addObjectives(info, {{0, 4, 4}, {2, 1, 0}});
    if (level == 43) return addObjectives(info, {{0, 5, 9}, {2, 1, 0}});
    if (level == 108) return addObjectives(info, {{0, 1, 8}, {1, 1, 13}, {2, 1, 0}});
    if (level == 25 || level == 28) return addObjectives(info, {{2, 1, 0}});
    // These sets put the {2, 1, 0} objective first, while the default set has it last. The triples
    // are added in the order written, so sorting them would change the order in which LevelInfo
    // receives them.
    if (level == 35 || level == 45) return addObjectives(info, {{2, 1, 0}, {1, 2, 13}});
    if (level == 55) return addObjectives(info, {{2, 1, 0}, {1, 3, 13}});
    if (isIn(level, {102, 178, 188})) return addObjectives(info, {{1, 4, 13}, {2, 1, 0}});
    if (level == 150 || level == 218) return addObjectives(info, {{1, 2, 13}, {2, 1, 0}});
    if (level == 210) return addObjectives(info, {{1, 3, 13}, {2, 1, 0}});
    static const int BONUS_KILLS[5] = {8, 10, 15, 20, 25};
    // The range check keeps the index within the five entries. Level 10003 reads index 2 and gets
    // the single objective {0, 15, 5}, without the default pair.
    if (level >= 10001 && level <= 10005) return addObjectives(info, {{0, BONUS_KILLS[level - 10001], 5}});
    addDefaultObjectives(info);
}

// Makes 219 entries: 1 to 220 without the six numbers skipped below, and the five bonus levels.
// The skipped ones are left to the formulas in populateLevelInfo, so adding one here would switch
// it to the table's values. Monster kinds are not set at this stage.
std::map<int, LevelInfo> buildLevelTable() {
    std::map<int, LevelInfo> table;
    std::vector<int> levels;
    for (int level = 1; level <= 220; ++level)
        if (!isIn(level, {6, 7, 13, 17, 21, 26})) levels.push_back(level);
    for (int level = 10001; level <= 10005; ++level) levels.push_back(level);
    for (int level : levels) {
        LevelInfo entry;
        entry.walls = tableWalls(level);
        entry.animals = tableAnimals(level);
        entry.minKeyPosition = tableMinKeyPosition(level);
        entry.mapRows = getBuiltInLayout(level);
        tableObjectives(level, entry);
        tableSpecialCounts(level, entry);
        table[level] = entry;
    }
    return table;
}

}  // namespace

// The table is built on the first call and the same object is returned from then on. The reference
// is not const, so a caller's change lasts for the rest of the run and shows in every level filled
// from that entry later.
std::map<int, LevelInfo>& CampaignMapGenerator::getLevelToLImap() {
    static std::map<int, LevelInfo> table = buildLevelTable();
    return table;
}

// Adds the level's kinds behind whatever the vector already holds; it does not clear it. Repeats
// within a list, such as the two 8s of level 32, are kept as separate entries, so the list must
// not be treated as a set.
void populateMonsterTypes(std::vector<int>& kinds, int level) {
    // In C++ the remainder of a negative number is negative or zero; adding 4 and taking it again
    // keeps m4 within 0 to 3 for any level.
    const int m4 = ((level % 4) + 4) % 4;
    if (level <= 0 || level == 2 || level == 3) return append(kinds, {1});
    if (level == 1) return append(kinds, {1, 4});
    if (level == 4) return append(kinds, {2, 1});
    if (level == 5) return append(kinds, {2, 2, 4, 5});
    if (level == 6 || level == 7) return append(kinds, {1, 2});
    if (level == 8 || level == 9 || (level >= 11 && level <= 14)) return append(kinds, {1, 4, 2});
    if (level == 10 || level == 20) return append(kinds, {1, 4, 5, 2});
    if (level == 15) return append(kinds, {1, 4, 5});
    if (level == 16 || level == 18) return append(kinds, {3, 4});
    if (level == 17 || level == 19) return append(kinds, {2, 4});
    if (isIn(level, {21, 27, 30})) return append(kinds, {1, 3, 4});
    if (isIn(level, {22, 23, 25})) return append(kinds, {1, 4});
    if (level == 24) return append(kinds, {4});
    if (isIn(level, {26, 28, 29})) return append(kinds, {2, 5});
    if (level == 31 || (level >= 33 && level <= 35)) return append(kinds, {8, 1, 4});
    if (level == 32 || level == 51) return append(kinds, {8, 8, 4});
    if (level >= 36 && level <= 40) return append(kinds, {2, 8, 8, 4});
    if (isIn(level, {41, 42, 44, 45})) return append(kinds, {1, 8, 4});
    if (level == 43) return append(kinds, {9});
    if ((level >= 46 && level <= 50) || isIn(level, {56, 57, 59, 60})) return append(kinds, {2, 5, 8});
    if (isIn(level, {52, 54, 55})) return append(kinds, {8, 4});
    if (level == 53) return append(kinds, {1, 3, 5, 8, 4});
    if (level == 58) return append(kinds, {1, 8, 4, 2, 5, 8});
    if ((level >= 61 && level <= 69 && level != 64) || isIn(level, {95, 105, 108})) return append(kinds, {11});
    if (level == 64) return append(kinds, {11, 11, 5});
    // Levels 95, 105 and 108 were answered above. For the others the remainder by 4 decides: 72
    // gives {5, 11}, 73 gives {4, 3}, and 74 and 75 both give {4, 5}.
    if (level >= 70 && level <= 110) {
        if (m4 == 0) return append(kinds, {5, 11});
        if (m4 == 1) return append(kinds, {4, 3});
        return append(kinds, {4, 5});
    }
    if (level >= 111 && level <= 140) {
        if (m4 == 0) return append(kinds, {4, 9});
        if (m4 == 1) return append(kinds, {3, 1, 4});
        return append(kinds, {4, 2});
    }
    // Has to come before the range below, which contains 155 and would give it {4, 3}.
    if (level == 155) return append(kinds, {12, 12, 12, 5});
    if (level >= 141 && level <= 159) {
        if (m4 == 0) return append(kinds, {4, 1});
        if (m4 == 1) return append(kinds, {2, 8});
        return append(kinds, {4, 3});
    }
    if (level == 160) return append(kinds, {4, 4, 3});
    if (level == 164) return append(kinds, {3, 3, 11});
    if (level == 172) return append(kinds, {4, 2, 4, 1, 4, 4, 2, 8, 4, 4, 2, 8, 4, 4, 2, 6});
    if (level == 178) return append(kinds, {3, 11, 5});
    if (level == 184) return append(kinds, {11, 3});
    if (level == 214) return append(kinds, {4, 5});
    // The remainder by 3 picks the pattern and 179 is the last level that leads with 5. So 163
    // gives {5, 2, 9} and 181 gives {4, 2, 9}, while 182, with remainder 2, gives {4, 1, 4}.
    if (level >= 161 && level <= 220) {
        const int first = level <= 179 ? 5 : 4;
        const int m3 = level % 3;
        if (m3 == 0) return append(kinds, {first, 2, 3});
        if (m3 == 1) return append(kinds, {first, 2, 9});
        if (level <= 179) return append(kinds, {5, 3, 1});
        return append(kinds, {4, 1, 4});
    }
    if (level >= 221 && level <= 280) return append(kinds, {16, 17});
    if (level >= 281 && level <= 9999) {
        ENGINE_ASSERT(false, "UNKNOWN MAP NUMBER, TODO ADD MONSTERS TO THIS!");
        return append(kinds, {4, 5});
    }
    // All numbers up to 9999 have returned by now, so this list serves level 10000 and above, the
    // bonus levels 10001 to 10005 among them.
    append(kinds, {4, 5, 2});
}

// A quest level not named here adds nothing, and info keeps the objectives it came with.
void populateQuestBossObjectives(int level, LevelInfo& info) {
    if (level == 10 || level == 15 || level == 20) return addObjectives(info, {{0, 1, 20}, {1, 1, 13}, {2, 1, 0}});
    if (level == 25) return addObjectives(info, {{2, 1, 0}});
    if (level == 30) return addObjectives(info, {{0, 1, 21}, {1, 1, 13}, {2, 1, 0}});
}

// A quest level is handled whatever its number. A campaign level up to 220 returns untouched
// because its objectives come from the table or its fallback, and other game types add nothing.
void populateFileObjectives(int level, LevelInfo& info, int gameType) {
    if (gameType == GAMETYPE_QUEST) return populateQuestBossObjectives(level, info);
    if (gameType != GAMETYPE_CAMPAIGN || level <= 220) return;
    if (level > 300) {
        ENGINE_ASSERT(false, "Objectives not defined for level loaded from file!");
        return addObjectives(info, {{1, 1, 13}});
    }
    if ((level >= 221 && level <= 231) || isIn(level, {246, 253, 296, 297}))
        return addObjectives(info, {{3, 1, 13}, {1, 1, 13}, {2, 1, 0}});
    if (level == 234) return addObjectives(info, {{1, 2, 13}, {2, 1, 0}});
    if (level == 238 || level == 239) return addObjectives(info, {{3, 1, 13}, {2, 1, 0}});
    if (isIn(level, {240, 251, 252})) return addObjectives(info, {{3, 10, 13}, {1, 1, 13}, {2, 1, 0}});
    if (level == 247 || level == 283) return addObjectives(info, {{0, 3, 20}, {1, 3, 13}, {2, 1, 0}});
    if (level == 249) return addObjectives(info, {{0, 4, 20}, {1, 4, 13}, {2, 1, 0}});
    if (level == 250) return addObjectives(info, {{3, 10, 13}, {1, 3, 13}, {2, 1, 0}});
    if (level == 260) return addObjectives(info, {{4, 5, 18}, {1, 1, 13}, {2, 1, 0}});
    if (level == 270 || level == 290) return addObjectives(info, {{4, 16, 18}, {2, 1, 0}});
    if (level == 273) return addObjectives(info, {{1, 10, 13}, {2, 1, 0}});
    if (level == 278) return addObjectives(info, {{1, 5, 13}, {2, 1, 0}});
    if (level == 280) return addObjectives(info, {{4, 5, 18}, {2, 1, 0}});
    if (level == 282) return addObjectives(info, {{1, 1, 13}, {4, 4, 18}, {2, 1, 0}});
    if (level == 284) return addObjectives(info, {{1, 1, 13}, {4, 10, 18}, {2, 1, 0}});
    if (level == 288) return addObjectives(info, {{1, 6, 13}, {2, 1, 0}});
    if (level == 294) return addObjectives(info, {{0, 1, 20}, {1, 1, 13}, {2, 1, 0}});
    if (level == 295) return addObjectives(info, {{2, 1, 0}});
    if (level == 300) return addObjectives(info, {{0, 1, 22}, {1, 3, 13}, {2, 1, 0}});
    addDefaultObjectives(info);
}

void populateLevelInfo(int level, LevelInfo& info, GameModel* model) {
    // Bonus levels are numbered above 220 too, so without the second test 10001 would be looked
    // for in a map file instead of the table.
    if (level > 220 && !SinglePlayerData::isBonusLevel(level)) {
        // This path does not reset info first, unlike the table path, which overwrites it. A
        // caller should pass a fresh LevelInfo, or the new objectives are added to one that is
        // already filled.
        populateFileObjectives(level, info, GAMETYPE_CAMPAIGN);
        if (!MapFileReader::readFile(model, level, info, GAMETYPE_CAMPAIGN, 0))
            ENGINE_ASSERT(false, "COULD NOT READ QUEST MAPFILE");
        return;
    }
    const auto& table = CampaignMapGenerator::getLevelToLImap();
    auto entry = table.find(level);
    if (entry != table.end()) {
        // Replaces everything the caller had in info with a copy, so later changes to info do not
        // reach the shared table.
        info = entry->second;
    } else {
        info = LevelInfo();
        info.walls = 0.45f;
        info.minKeyPosition = 0.45f;
        addDefaultObjectives(info);
        // The cast drops the fraction: level 13 gives 3.9 + 2 = 5.9, so 5 animals, and level 26
        // gives 1.2 + 7 = 8.2, so 8.
        if (level <= 20) info.animals = static_cast<int>(static_cast<float>(level) * 0.3f + 2.0f);
        else if (level <= 110) info.animals = static_cast<int>(static_cast<float>(level - 20) * 0.2f + 7.0f);
        else info.animals = 10;
    }
    // The table is built without monster kinds, so they are normally chosen here by number. A list
    // that someone has put into a table entry is kept instead.
    if (info.monsterTypes.empty()) populateMonsterTypes(info.monsterTypes, level);
}

// --- the legend of text-row layouts --------------------------------------------

bool legendEntry(unsigned char b, int& state, int& item) {
    // Both outputs are set before any test, so a case below names just what differs from empty
    // floor. An unknown byte therefore also leaves floor and no item behind, together with the
    // false answer.
    state = TILESTATE_FLOOR;
    item = ITEM_EMPTY;
    // The kind itself is not handed back: a caller that places the monster has to take it from the
    // byte. These values lie below '#' (35), the lowest character in the switch, so the two cannot
    // clash.
    if (b >= 1 && b <= 28) return true;  // a monster of kind b on floor
    // This range ends at 158, below the high codes in the switch, of which 0xA4 (164) is the
    // lowest. The byte has to be unsigned, since as a negative char it would match neither this
    // range nor those cases.
    if (b >= 129 && b <= 158) {
        state = TILESTATE_MONSTER_PORTAL;
        return true;
    }
    switch (b) {
        case '#': state = TILESTATE_WALL; return true;
        case '.': state = TILESTATE_BRICK; return true;
        case ',': state = TILESTATE_BRICK; item = ITEM_GOLD; return true;
        case '-': state = TILESTATE_BRICK; item = ITEM_RANDOM_PLACEHOLDER; return true;
        // Gives the same result as '-' at this point. The difference is made in
        // getTileStateAndItem, which may turn a ':' back into floor.
        case ':': state = TILESTATE_BRICK; item = ITEM_RANDOM_PLACEHOLDER; return true;
        case 'K': state = TILESTATE_BRICK; item = ITEM_KEY; return true;
        case 'k': item = ITEM_KEY; return true;
        case 'e': case 'E': case 'o': case 'O': return true;
        case '1': item = ITEM_START_PLAYER1; return true;
        case '2': item = ITEM_START_PLAYER1 + 1; return true;
        case 'B': state = TILESTATE_BARREL; return true;
        case '@': state = TILESTATE_UNDESTRUCTIBLE_BOX; return true;
        case 'n': state = TILESTATE_MONSTER_BOX; return true;
        case 'y': state = TILESTATE_MERCHANT_CHEST; return true;
        case 'L': case 'l': state = TILESTATE_LAVA; return true;
        case 'S': case 's': state = TILESTATE_SLIME; return true;
        case 'G': state = TILESTATE_SLIME_SOURCE; return true;
        case 'D': state = TILESTATE_DOOR_CLOSED; return true;
        case 'd': state = TILESTATE_DOOR_OPEN; return true;
        case 'P': case 0xC5: state = TILESTATE_SPIKES_UP; return true;
        case 'p': case 0xE5: state = TILESTATE_SPIKES_DOWN; return true;
        case 'T': case 0xC4: state = TILESTATE_TRAPDOOR_OPEN; return true;
        case 't': case 0xE4: state = TILESTATE_TRAPDOOR_CLOSED; return true;
        case 'c': case 'v': case 'x': state = TILESTATE_LEVER_OFF; return true;
        case 'C': case 'V': case 'X': case 'Z': case 'z': case 'A': case 'a': state = TILESTATE_LEVER_ON; return true;
        case '%': case 0xA4: state = TILESTATE_PLATE_RELEASED; return true;
        case 'b': case 'f': case 'h': case 'Q': case 'q': case 'R': case 'r': state = TILESTATE_BEAM_PYLON; return true;
        case 'U': case 'W': case 'w': case 'F': case 'H': case 'm': state = TILESTATE_POWER_SOURCE; return true;
        case 'M': state = TILESTATE_MONSTER_PORTAL; return true;
        default: return false;
    }
}

// Answers false for a byte the legend lacks, a space or 0 for example, if the assert lets the
// program go on; state and item then hold floor and nothing.
bool getTileStateAndItem(unsigned char byte, float walls, int& state, int& item) {
    if (!legendEntry(byte, state, item)) {
        ENGINE_ASSERT(false, "unknown char in tile in mapgenerator!");
        return false;
    }
    // A ':' stays a brick when the draw with walls comes out true, and otherwise loses both the
    // brick and its item. The byte is compared first, so other characters use up no random number;
    // swapping the two tests would shift the sequence of a seeded match.
    if (byte == ':' && !RandomEngine::randomBool(walls)) {
        state = TILESTATE_FLOOR;
        item = ITEM_EMPTY;
    }
    return true;
}
