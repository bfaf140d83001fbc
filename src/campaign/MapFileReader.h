// Reader of the editor maps (JSON from a tile-map editor) in the form the
// multiplayer arenas use: "width", "height", "tilesets" of named pictures
// and the grid layers "tiles", "fences", "monsters" and "extras". Objectives,
// tile-layer properties other than the walls fraction and the object layer
// are not read.
#pragma once

#include <string>

#include <rapidjson/document.h>

struct LevelInfo;

class MapFileReader {
public:
    // Reads "mapfilesmultiplayer/" + name + ".json" into the level's map
    // definition. False for a missing or unparsable file, a document that
    // is not an object, a size outside 3 to 255 or a missing tile layer.
    static bool readFileFromEditorJsonMultiplayer(const std::string& name, LevelInfo& info);
    // Parses a JSON text read by the editor reader, the same way the file
    // reader does.
    static bool readEditorJsonTextMultiplayer(const std::string& text, LevelInfo& info);
};

// The shared JSON reader of the map formats: the whole file, cut after its
// last "}", parsed; false (with an assertion) when the file is missing, has
// no "}" or is not an object.
bool readJsonFromFile(const std::string& path, rapidjson::Document& document, std::string& text);
// The same for a text already in memory.
bool parseJsonText(const std::string& data, rapidjson::Document& document);
