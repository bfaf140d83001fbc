// Readers of the level map files into a LevelInfo:
//  - text maps ("mapfiles/" + level + ".txt", "mapfilesquest/" + level +
//    ".txt"): a JSON header followed by eleven rows of cell bytes, where
//    "\NNN/" stands for the byte with decimal value NNN;
//  - editor maps ("mapfilesjson/" + level + ".json", "mapfilesquest2/" +
//    level + ".json", "mapfilesmultiplayer/" + name + ".json"): a tile-map
//    editor's JSON with tile sets of named pictures, the grid layers "tiles",
//    "fences", "monsters", "extras" (or "extras_and_items") and the object
//    layer "objects" (merchants with their offers "item1".."item3").
//
// Every reader fills the description only when the whole file was read: a
// file that cannot be used leaves the description as it was and the reader
// returns false (with a log line), so a caller never sees a half-built map.
#pragma once

#include <string>

#include <rapidjson/document.h>

class GameModel;
struct LevelInfo;

class MapFileReader {
public:
    // Limits of a map side in cells (a side travels in one byte of the map
    // message).
    static constexpr int MIN_MAP_SIDE = 3;
    static constexpr int MAX_MAP_SIDE = 255;

    // The text reader for the robot quest (quest 1) and for campaign levels
    // (game type 4) up to 300; the editor reader otherwise.
    static bool readFile(GameModel* model, int level, LevelInfo& info, int gameType, int questType);
    // "mapfiles/" + level + ".txt", or "mapfilesquest/" + level + ".txt" for
    // game type 6.
    static bool readFileBasicTxt(int level, LevelInfo& info, int gameType, int questType);
    // "mapfilesjson/" + level + ".json", or "mapfilesquest2/" + level +
    // ".json" for game type 6. The model keeps the merchants' offers.
    static bool readFileFromEditorJson(GameModel* model, int level, LevelInfo& info, int gameType, int questType);
    // "mapfilesmultiplayer/" + name + ".json": no objectives, no tile-layer
    // properties but the walls fraction, no objects.
    static bool readFileFromEditorJsonMultiplayer(const std::string& name, LevelInfo& info);

    // The same readers on a text already in memory.
    static bool readTextMap(const std::string& text, LevelInfo& info);
    static bool readEditorJsonText(const std::string& text, GameModel* model, LevelInfo& info);
    static bool readEditorJsonTextMultiplayer(const std::string& text, LevelInfo& info);

    // One objective text "TYPE,amount[,parameter]" (spaces ignored). A valid
    // one is appended to the description; the first valid one of a file
    // (replaced still false) first clears what the description had and sets
    // replaced. False for a text that gives no objective.
    static bool handleObjectives(const std::string& text, LevelInfo* info, bool& replaced);

    // Reads medieval-quest map 1 into a scratch description.
    static void testi();
};

// The shared JSON reader of the map formats: the whole file, cut after its
// last "}", parsed; false (with an assertion) when the file is missing, has
// no "}" or is not an object.
bool readJsonFromFile(const std::string& path, rapidjson::Document& document, std::string& text);
// The same for a text already in memory.
bool parseJsonText(const std::string& data, rapidjson::Document& document);
