// Turns the map definition of an editor map into the cells of the match map.
// This is the multiplayer form: cells, items, link tags, fences, the player
// starts and the boxes that still need an item. Monsters, portals, slime
// sources, pylon devices, keys and switch groups belong to campaign levels.
//
// It also serves the list of multiplayer arenas, "mapfilesmultiplayer/maps.json":
// {"maps": [{"id": 200, "name": "<localisation key>", "players": 8}, ...]}.
#pragma once

#include <memory>
#include <string>
#include <vector>

class GameModel;
class ModelTile;
struct MapDefinition;

// One multiplayer arena of the list.
struct MapData {
    int id = 0;
    std::string name;  // already translated
    int players = 0;
};

class MapEditorHelper {
public:
    virtual ~MapEditorHelper() = default;

    // The arenas for that player count, in file order. The list is read once
    // and kept; while it is empty every call tries to read it again.
    static std::vector<MapData> getMapsForPlayerAmount(int players);
    // Reads the list file (up to 10 attempts) into allMapsSTATIC.
    static void loadMapsFromFile();
    // Replaces allMapsSTATIC by the entries of a list text: an entry is kept
    // when its id and player count are above 0 and its translated name is not
    // empty. False when the text is no list at all.
    static bool loadMapsFromText(const std::string& text);
    static std::vector<MapData> allMapsSTATIC;

    // Creates every cell of the model's map (which must have the
    // definition's size) and fills it. Null without a definition or map.
    static std::unique_ptr<MapEditorHelper> populateMapFromMapEditorFileMultiplayer(GameModel* model,
                                                                                    MapDefinition* definition);
    // A curse from 13 equally likely draws of lrand48: 0-1 21, 2-3 25, 4-5 24,
    // 6-7 27, 8-9 22, 10-11 26, 12 23.
    static int getRandomCurse();

    int mStartCount = 0;
    std::vector<ModelTile*> mBoxes;   // bricks without item or with the placeholder 28
    std::vector<ModelTile*> mStarts;  // player starts in the order found, at most 8

private:
    MapEditorHelper(GameModel* model, MapDefinition* definition) : mModel(model), mDef(definition) {}
    void populateAllTiles(unsigned int width, unsigned int height);
    void populateTileFromMapEditorFile(unsigned int column, unsigned int row);
    void populateFenceFromMapEditorFile(unsigned int column, unsigned int row);
    void handleSpikesEtc(ModelTile* cell, int code, unsigned int column, unsigned int row);
    void handleLever(ModelTile* cell, int code);
    int tag(unsigned int column, unsigned int row) const;

    GameModel* mModel;
    MapDefinition* mDef;
};
