// The level table: its entries, the rule for missing levels, default monster
// kinds, file and quest-boss objectives, the printed layouts and the legend.
#include <cstdlib>
#include <string>
#include <vector>

#include "campaign/CampaignLevels.h"
#include "campaign/CampaignMapGenerator.h"
#include "campaign/MapFileReader.h"
#include "engine/Log.h"
#include "framework/RandomEngine.h"
#include "match/GameModel.h"
#include "tests/campaign/CampaignFixture.h"

namespace campaigntest {
namespace {

using LevelTable = CampaignTest;
using Triple = std::vector<int>;

// Flattens each objective to {type, amount, parameter} so that one comparison covers a whole list,
// its order included. The check on remaining sits here so that a test comparing objectives also
// proves that they start with nothing done yet: {1, 2, 13} has to arrive with remaining 2.
std::vector<Triple> triples(const LevelInfo& info) {
    std::vector<Triple> out;
    for (const GameObjective& o : info.objectives) {
        out.push_back({o.type, o.amount, o.parameter});
        EXPECT_EQ(o.remaining, o.amount);
    }
    return out;
}

// One item of kind 13, the key, and then the door. The order counts when vectors are compared,
// which is why level 35, with the door first, spells its list out.
const std::vector<Triple> KEY_AND_DOOR = {{1, 1, 13}, {2, 1, 0}};

TEST_F(LevelTable, HoldsTheBuiltInLevels) {
    const auto& table = CampaignMapGenerator::getLevelToLImap();
    EXPECT_EQ(table.size(), 219u);
    // Levels 1 to 220 without the six gaps make 214, and 10001 to 10005 bring that to 219. 0, 221
    // and 10006 are the neighbours just outside those two ranges.
    for (int missing : {6, 7, 13, 17, 21, 26, 221, 10006, 0}) EXPECT_EQ(table.count(missing), 0u) << missing;
    int layouts = 0;
    // Table entries hold built-in data only. Their monster kinds stay empty here;
    // populateLevelInfo fills kinds in when a level is asked for, as the bonus level 10003 shows
    // further down.
    for (const auto& [level, info] : table) {
        EXPECT_FALSE(info.readFromFile) << level;
        EXPECT_EQ(info.mapDefinition, nullptr) << level;
        EXPECT_TRUE(info.monsterTypes.empty()) << level;
        if (info.mapRows) ++layouts;
    }
    EXPECT_EQ(layouts, 86);

    // The values are compared as stored, so -1 is an expected value of its own and not a mark for
    // "do not check". The layout flag only tells whether rows are attached; their content is
    // compared in the test of the printed layouts.
    struct Case {
        int level;
        float walls;
        int animals;
        float minKey;
        std::vector<Triple> objectives;
        int lava, slime, undestroyable, monsterBoxes;
        bool layout;
    };
    // The rows cover the different shapes an entry can have: level 25 has a door but no key, level
    // 35 names the door before the keys, and 10001 and 10005 have one kill objective and no door
    // at all.
    const Case cases[] = {
        {1, 0.45f, 2, 0.4f, KEY_AND_DOOR, 0, 0, 0, 0, false},
        {4, 0.45f, 4, 0.4f, KEY_AND_DOOR, 0, 0, 0, 0, true},
        {5, 0.45f, 5, 0.75f, KEY_AND_DOOR, 0, 0, 0, 0, false},
        {10, 0.45f, 0, 0.4f, {{0, 1, 6}, {1, 1, 13}, {2, 1, 0}}, 0, 0, 0, 0, false},
        {23, 0.55f, 7, 0.4f, KEY_AND_DOOR, 0, 1, 0, 0, false},
        {24, 0.55f, 4, 0.4f, {{0, 4, 4}, {2, 1, 0}}, 0, 0, 0, 0, true},
        {25, 0.65f, 4, 0.4f, {{2, 1, 0}}, 0, 0, 0, 0, true},
        {35, 0.5f, 7, 0.3f, {{2, 1, 0}, {1, 2, 13}}, 0, 0, 0, 0, false},
        {38, 0.65f, 7, 0.4f, KEY_AND_DOOR, -1, -1, 0, 0, false},
        {43, 0.05f, 12, 0.4f, {{0, 5, 9}, {2, 1, 0}}, 0, 0, 0, 0, true},
        {52, 0.25f, 7, 0.4f, KEY_AND_DOOR, -1, 2, 0, 0, false},
        {60, 0.65f, 0, 0.4f, {{0, 2, 7}, {1, 2, 13}, {2, 1, 0}}, 0, 0, 0, 0, false},
        {90, 0.65f, 0, 0.4f, {{0, 2, 10}, {1, 6, 13}, {2, 1, 0}}, 0, 0, 0, 0, false},
        {108, 0.35f, 2, 0.4f, {{0, 1, 8}, {1, 1, 13}, {2, 1, 0}}, 0, 0, 0, 0, true},
        {121, 0.45f, 12, 0.4f, KEY_AND_DOOR, 0, 0, -1, 0, false},
        {130, 0.85f, 20, 0.4f, KEY_AND_DOOR, -1, -1, 6, 0, false},
        {144, 0.45f, 12, 0.4f, KEY_AND_DOOR, 15, 0, 0, 0, false},
        {174, 0.45f, 12, 0.4f, KEY_AND_DOOR, 0, 0, 0, 0, true},
        {185, 0.7f, 14, 0.4f, KEY_AND_DOOR, 0, -1, -1, -1, false},
        {210, 0.45f, 12, 0.4f, {{1, 3, 13}, {2, 1, 0}}, 0, 0, 0, 0, true},
        {218, 0.85f, 18, 0.4f, {{1, 2, 13}, {2, 1, 0}}, 0, 0, 0, 0, true},
        {219, 0.45f, 16, 0.4f, KEY_AND_DOOR, -1, 0, 0, -1, false},
        {220, 0.75f, 12, 0.4f, {{0, 2, 14}, {1, 10, 13}, {2, 1, 0}}, 0, 0, 0, 0, true},
        {10001, 0.75f, 0, 0.4f, {{0, 8, 5}}, 0, 0, 0, 0, true},
        {10005, 0.45f, 0, 0.4f, {{0, 25, 5}}, 0, 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        // at() throws for a level that is not in the table, so a lost entry ends the test here
        // instead of being compared with a default one.
        const LevelInfo& info = table.at(c.level);
        EXPECT_FLOAT_EQ(info.walls, c.walls) << c.level;
        EXPECT_EQ(info.animals, c.animals) << c.level;
        EXPECT_FLOAT_EQ(info.minKeyPosition, c.minKey) << c.level;
        EXPECT_EQ(triples(info), c.objectives) << c.level;
        EXPECT_EQ(info.lava, c.lava) << c.level;
        EXPECT_EQ(info.slime, c.slime) << c.level;
        EXPECT_EQ(info.undestroyableBoxes, c.undestroyable) << c.level;
        EXPECT_EQ(info.monsterBoxes, c.monsterBoxes) << c.level;
        // Compares presence only: a level listed without a layout must have a null pointer, not an
        // empty set of rows.
        EXPECT_EQ(info.mapRows != nullptr, c.layout) << c.level;
    }
}

TEST_F(LevelTable, MissingLevelsTakeTheDefaultRule) {
    // The two arrays run in parallel: levels[i] must get animals[i], so level 13 at index 2
    // expects 5. The loop bound has to follow when an entry is added or removed.
    const int levels[] = {6, 7, 13, 17, 21, 26};
    const int animals[] = {3, 4, 5, 7, 7, 8};
    for (int i = 0; i < 6; ++i) {
        LevelInfo info;
        populateLevelInfo(levels[i], info, nullptr);
        EXPECT_EQ(info.animals, animals[i]) << levels[i];
        EXPECT_FLOAT_EQ(info.walls, 0.45f);
        // 0.45 shows that the missing-level rule was applied: a LevelInfo nobody has changed holds
        // 0.4 here, while its walls are 0.45 either way.
        EXPECT_FLOAT_EQ(info.minKeyPosition, 0.45f);
        EXPECT_EQ(info.mapRows, nullptr);
        EXPECT_EQ(triples(info), KEY_AND_DOOR);
    }
    LevelInfo six;
    populateLevelInfo(6, six, nullptr);
    EXPECT_EQ(six.monsterTypes, (std::vector<int>{1, 2}));
    LevelInfo challenge;
    populateLevelInfo(20003, challenge, nullptr);  // a number above the table
    // The number of animals does not keep growing with the level number: level 26 gets 8, and
    // 20003 gets only 10.
    EXPECT_EQ(challenge.animals, 10);
    EXPECT_EQ(challenge.monsterTypes, (std::vector<int>{4, 5, 2}));

    // This level is in the table, so its objective and its rows come from there, and only the
    // empty monster list is filled by the default rule. The row check compares pointers: the
    // built-in layout is handed on, not copied.
    LevelInfo bonus;
    populateLevelInfo(10003, bonus, nullptr);
    EXPECT_EQ(triples(bonus), (std::vector<Triple>{{0, 15, 5}}));
    EXPECT_EQ(bonus.monsterTypes, (std::vector<int>{4, 5, 2}));
    EXPECT_EQ(bonus.mapRows, getBuiltInLayout(10003));
}

TEST_F(LevelTable, DefaultMonsterKinds) {
    struct Case {
        int level;
        std::vector<int> kinds;
    };
    // Order and repeats are part of the result. Level 172 lists sixteen entries, eight of them
    // kind 4, so comparing the distinct kinds alone would miss a change in the mix. Neighbours
    // such as 171 and 172, 175 and 176, or 180 and 181 pin the places where the list changes, and
    // -1 must give a list too.
    const Case cases[] = {
        {-1, {1}},           {1, {1, 4}},          {5, {2, 2, 4, 5}},        {12, {1, 4, 2}},
        {20, {1, 4, 5, 2}},  {24, {4}},            {34, {8, 1, 4}},          {43, {9}},
        {58, {1, 8, 4, 2, 5, 8}}, {64, {11, 11, 5}}, {68, {11}},             {72, {5, 11}},
        {73, {4, 3}},        {95, {11}},           {110, {4, 5}},            {112, {4, 9}},
        {125, {3, 1, 4}},    {140, {4, 9}},        {155, {12, 12, 12, 5}},  {157, {2, 8}},
        {160, {4, 4, 3}},    {172, {4, 2, 4, 1, 4, 4, 2, 8, 4, 4, 2, 8, 4, 4, 2, 6}},
        {171, {5, 2, 3}},    {175, {5, 2, 9}},    {176, {5, 3, 1}},         {180, {4, 2, 3}},
        {181, {4, 2, 9}},
        {185, {4, 1, 4}},    {214, {4, 5}},       {221, {16, 17}},          {280, {16, 17}},
        {10002, {4, 5, 2}},
    };
    for (const Case& c : cases) {
        std::vector<int> kinds;
        populateMonsterTypes(kinds, c.level);
        EXPECT_EQ(kinds, c.kinds) << c.level;
    }
    // The capture starts after the loop, so the message checked below belongs to the call for
    // level 290.
    engine::LogCapture log;
    // The 7 put in beforehand proves that kinds are appended and the list is not cleared first:
    // {7} becomes {7, 4, 5}.
    std::vector<int> unknown{7};
    populateMonsterTypes(unknown, 290);
    EXPECT_EQ(unknown, (std::vector<int>{7, 4, 5}));
    EXPECT_TRUE(log.contains("UNKNOWN MAP NUMBER, TODO ADD MONSTERS TO THIS!"));
}

TEST_F(LevelTable, ObjectivesOfFileLevelsAndQuestBosses) {
    struct Case {
        int level;
        int gameType;
        std::vector<Triple> objectives;
    };
    // The result depends on the level and the game type together. Level 10 with type 6 asks for a
    // kill of kind 20, while the table's own level 10 asks for kind 6. Level 220 with type 4, 11
    // with type 6 and 230 with type 5 add nothing and log no expectation here.
    const Case cases[] = {
        {221, 4, {{3, 1, 13}, {1, 1, 13}, {2, 1, 0}}},  {253, 4, {{3, 1, 13}, {1, 1, 13}, {2, 1, 0}}},
        {232, 4, KEY_AND_DOOR},                         {234, 4, {{1, 2, 13}, {2, 1, 0}}},
        {239, 4, {{3, 1, 13}, {2, 1, 0}}},              {250, 4, {{3, 10, 13}, {1, 3, 13}, {2, 1, 0}}},
        {249, 4, {{0, 4, 20}, {1, 4, 13}, {2, 1, 0}}},  {270, 4, {{4, 16, 18}, {2, 1, 0}}},
        {282, 4, {{1, 1, 13}, {4, 4, 18}, {2, 1, 0}}},  {295, 4, {{2, 1, 0}}},
        {300, 4, {{0, 1, 22}, {1, 3, 13}, {2, 1, 0}}},  {220, 4, {}},
        {10, 6, {{0, 1, 20}, {1, 1, 13}, {2, 1, 0}}},   {25, 6, {{2, 1, 0}}},
        {30, 6, {{0, 1, 21}, {1, 1, 13}, {2, 1, 0}}},   {11, 6, {}},
        {230, 5, {}},
    };
    for (const Case& c : cases) {
        // A fresh LevelInfo for each row keeps the objectives of one case out of the next.
        LevelInfo info;
        populateFileObjectives(c.level, info, c.gameType);
        EXPECT_EQ(triples(info), c.objectives) << c.level << " type " << c.gameType;
    }
    engine::LogCapture log;
    // 300 is the last level with a list of its own in the cases above. One step further the
    // fallback gives the key alone, without a door, and says so in the log.
    LevelInfo beyond;
    populateFileObjectives(301, beyond, 4);
    EXPECT_EQ(triples(beyond), (std::vector<Triple>{{1, 1, 13}}));
    EXPECT_TRUE(log.contains("Objectives not defined for level loaded from file!"));
}

TEST_F(LevelTable, WorldSixLevelsReadTheirFileAfterTheFileObjectives) {
    GameModel model(GAMEMODE_SINGLEPLAYER, GAMETYPE_CAMPAIGN, 0, 0, 221);
    LevelInfo info;
    // The order of steps matters. The text reader adds key and door when it finds an empty
    // objective list, so the objectives that belong to the level number have to be in place before
    // the file is read. Done the other way round, the reader would put its own pair in first.
    populateLevelInfo(221, info, &model);
    ASSERT_TRUE(info.readFromFile);
    ASSERT_NE(info.mapRows, nullptr);
    EXPECT_EQ(triples(info), (std::vector<Triple>{{3, 1, 13}, {1, 1, 13}, {2, 1, 0}}));
    // Needed next to the loop below, which would pass without checking anything if the list were
    // empty.
    EXPECT_FALSE(info.monsterTypes.empty());
    for (int kind : info.monsterTypes) EXPECT_TRUE(kind == 16 || kind == 17) << kind;  // the file's own list

    // A file level without a file keeps its objectives and has no rows.
    engine::LogCapture log;
    // Level 305 lies beyond the defined objectives and has no map file, so both fallbacks are met
    // at once. The failed read adds no door, which leaves the single key objective.
    LevelInfo missing;
    populateLevelInfo(305, missing, &model);
    EXPECT_TRUE(log.contains("COULD NOT READ QUEST MAPFILE"));
    EXPECT_EQ(triples(missing), (std::vector<Triple>{{1, 1, 13}}));
    EXPECT_FALSE(missing.hasLayout());
}

// A layout in the printed notation: {hh} is the byte with that hexadecimal value.
MapRows decode(const std::vector<std::string>& printed) {
    // Rows are filled through their index and not appended, so a printed layout must not have more
    // rows than MapRows holds. The layouts in this test have eleven.
    MapRows rows;
    for (size_t r = 0; r < printed.size(); ++r) {
        const std::string& line = printed[r];
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '{') {
                // The cast keeps the bit pattern for values above 127: {C4} is 196 and is stored
                // as the byte 0xC4, even where char is signed and the value reads as -60.
                rows[r].push_back(static_cast<char>(std::strtol(line.substr(i + 1, 2).c_str(), nullptr, 16)));
                // An escape takes four characters. Three are skipped here and the loop's own step
                // takes the fourth, so reading goes on right after the closing brace.
                i += 3;
            } else {
                rows[r].push_back(line[i]);
            }
        }
    }
    return rows;
}

TEST_F(LevelTable, ThePrintedLayoutsAreUsedAsPrinted) {
    const MapRows level4 = decode({
        "###################", "#................D#", "#.##.#.#.#.#.#.##.#", "#.#......#......#.#",
        "#e..#.##.#.##.#...#", "#1#.#.##...##.#.#.#", "#ee.#.##.#.##.#...#", "#.#......#......#.#",
        "#.##.#.#.#.#.#.##.#", "#.................#", "###################"});
    // Printed rows may differ in length while the decoded ones match: the fourth row takes 20
    // characters in print, but {06} is one byte, which makes it 17 wide like the border.
    const MapRows bonus2 = decode({
        "#################", "#eTeMeePCPeeeeTe#", "#eTeTeTPTPTeTeTe#", "#eTeeeePPPeeeeT{06}#",
        "#eTeTeTeTeTeTeTe#", "#eTeeeee1eeeeeTe#", "#eTeTeTeTeTeTeTe#", "#{06}TeeeepppeeeeTe#",
        "#eTeTeTpTpTeTeTe#", "#eTeeeepcpeeMeTe#", "#################"});
    const MapRows level174 = decode({
        "#######k###############################################",
        "#%#o{C4}{E5}#oo{C4}#ooo#o{04}o-{A4}#.................................#",
        "#{A4}o{C5}#{E4}%z#{C4}oo#oo-#{04}#%#.#.#.#.#.#.#.#.#.#.#.###########.#",
        "##o################{C5}#.....................#D...{08}-{08}..#.#",
        "#{A4}{E4}##.....P{02}{02}{02}o,{E4}{E5}o{C4}#.#.#.#.#.#.#.#.#######.#.#o#o#.#.#",
        "##o#..#.#.###########...............#ooooa#{08}oooooo..#.#",
        "#oo##.#.#.#.#.#.......#.#.#.#.#.#.#.#o#T#T#-#.#o#o#.#.#",
        "##{C4}##.........#{04}#.#.#...............#oT{04}o{04}#{08}oooooo..#.#",
        "#o{E5}o{C5}o#o#.#.#.#o#.#.#.#.#.#.#.#.#.#.#o#o#o#.#.#o#.###.#",
        "#o#%#{A4}o1o.....Po.....................oT{04}ok#....o......#",
        "#######################################################"});
    ASSERT_NE(getBuiltInLayout(4), nullptr);
    EXPECT_EQ(*getBuiltInLayout(4), level4);
    EXPECT_EQ(*getBuiltInLayout(10002), bonus2);
    EXPECT_EQ(*getBuiltInLayout(174), level174);
    // Table and lookup must return the same object, not two equal ones;
    // CopiesNeverShareWhatTheyOwn builds on that.
    EXPECT_EQ(CampaignMapGenerator::getLevelToLImap().at(174).mapRows, getBuiltInLayout(174));
}

TEST_F(LevelTable, CopiesNeverShareWhatTheyOwn) {
    // The address is taken before the copy exists, so the check after the block can tell whether
    // destroying the copy harmed the shared rows.
    const MapRows* shared = CampaignMapGenerator::getLevelToLImap().at(4).mapRows;
    {
        LevelInfo copy;
        populateLevelInfo(4, copy, nullptr);
        EXPECT_EQ(copy.mapRows, shared);  // built-in rows are shared, never freed
    }
    EXPECT_EQ((*CampaignMapGenerator::getLevelToLImap().at(4).mapRows)[5], "#1#.#.##...##.#.#.#");

    LevelInfo fromFile;
    ASSERT_TRUE(MapFileReader::readFileBasicTxt(230, fromFile, 4, 0));
    // Rows read from a file belong to their LevelInfo, so a copy needs rows of its own: equal
    // content at a different address.
    LevelInfo copy = fromFile;
    ASSERT_NE(copy.mapRows, nullptr);
    EXPECT_NE(copy.mapRows, fromFile.mapRows);
    EXPECT_EQ(*copy.mapRows, *fromFile.mapRows);
    EXPECT_TRUE(copy.readFromFile);
    // Assigning an empty LevelInfo releases the source's rows. If the copy had taken over only the
    // pointer, the next line would read freed memory.
    fromFile = LevelInfo();
    EXPECT_EQ((*copy.mapRows)[0][0], '#');
}

TEST_F(LevelTable, LegendOfLayoutBytes) {
    struct Case {
        unsigned char byte;
        int state;
        int item;
    };
    // Several bytes can stand for one tile: 'P' and 0xC5 both give state 15. 1, 28 and 158 are
    // accepted while their neighbours 0, 29 and 159 are in the unknown list below, which pins
    // where the numbered bytes end.
    const Case cases[] = {
        {'#', 3, 0},    {'.', 2, 0},    {',', 2, 17},   {'-', 2, 28},   {'K', 2, 13},   {'k', 1, 13},
        {'e', 1, 0},    {'O', 1, 0},    {'1', 1, 29},   {'2', 1, 30},   {'B', 7, 0},    {'@', 8, 0},
        {'n', 9, 0},    {'y', 10, 0},   {'l', 13, 0},   {'S', 6, 0},    {'G', 5, 0},    {'D', 16, 0},
        {'d', 17, 0},   {'P', 15, 0},   {0xC5, 15, 0},  {'p', 14, 0},   {0xE5, 14, 0},  {'T', 22, 0},
        {0xC4, 22, 0},  {'t', 21, 0},   {0xE4, 21, 0},  {'x', 19, 0},   {'a', 20, 0},   {'%', 25, 0},
        {0xA4, 25, 0},  {'h', 11, 0},   {'R', 11, 0},   {'m', 12, 0},   {'F', 12, 0},   {'M', 18, 0},
        {1, 1, 0},      {28, 1, 0},     {129, 18, 0},   {158, 18, 0},
    };
    for (const Case& c : cases) {
        // No case expects -1, so an output the function forgot to write shows up as a mismatch.
        int state = -1;
        int item = -1;
        engine::LogCapture log;
        EXPECT_TRUE(getTileStateAndItem(c.byte, 0.45f, state, item)) << int(c.byte);
        EXPECT_EQ(state, c.state) << int(c.byte);
        EXPECT_EQ(item, c.item) << int(c.byte);
        EXPECT_FALSE(log.contains("Assert failed")) << int(c.byte);
    }
    // The casts give the braced list one element type; with char and int mixed in it, the loop
    // would not compile.
    for (unsigned char unknown : {static_cast<unsigned char>('g'), static_cast<unsigned char>('I'),
                                  static_cast<unsigned char>(0), static_cast<unsigned char>(29),
                                  static_cast<unsigned char>('3'), static_cast<unsigned char>(159),
                                  static_cast<unsigned char>(0xA5), static_cast<unsigned char>('!')}) {
        int state = -1;
        int item = -1;
        engine::LogCapture log;
        EXPECT_FALSE(getTileStateAndItem(unknown, 0.45f, state, item)) << int(unknown);
        // An unknown byte is reported through the return value and the log, yet both outputs are
        // still set, to state 1 and item 0, so a caller that goes on has defined values.
        EXPECT_EQ(state, 1);
        EXPECT_EQ(item, 0);
        EXPECT_TRUE(log.contains("unknown char in tile in mapgenerator!"));
    }

    // The fixed seed makes the draws repeatable. ':' is decided at random by the wall share passed
    // in: with 0.45 and 4000 draws about 1800 bricks are expected, and the tolerance of 0.03
    // accepts roughly 1680 to 1920.
    RandomEngine::init(7);
    int bricks = 0;
    for (int i = 0; i < 4000; ++i) {
        int state = 0;
        int item = 0;
        getTileStateAndItem(':', 0.45f, state, item);
        if (state == 2) {
            ++bricks;
            // A drawn brick is the same pair that '-' gives in the legend, state 2 with item 28.
            // Otherwise the item has to be 0.
            EXPECT_EQ(item, 28);
        } else {
            EXPECT_EQ(item, 0);
        }
    }
    EXPECT_NEAR(bricks / 4000.0, 0.45, 0.03);
}

}  // namespace
}  // namespace campaigntest
