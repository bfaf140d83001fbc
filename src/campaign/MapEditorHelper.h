// Turns the map definition of an editor map into the cells of the match map:
// cells, items, link tags, fences and the boxes that still need an item. The
// campaign and medieval-quest form also registers the monsters, portals,
// slime sources, pylon devices, keys, switch groups and the hero's start
// with the level generator and its rules object; the multiplayer form
// collects the player starts instead.
//
// It also serves the list of multiplayer arenas, "mapfilesmultiplayer/maps.json":
// {"maps": [{"id": 200, "name": "<localisation key>", "players": 8}, ...]}.
#pragma once

#include <memory>
#include <string>
#include <vector>

class CampaignMapGenerator;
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

    // Creates every cell of the generator's map from its level's map
    // definition. Null (with "NO MAP DEFINITION FOR THIS LEVEL, ERROR.")
    // without a definition or map.
    static std::unique_ptr<MapEditorHelper> populateMapFromMapEditorFile(CampaignMapGenerator* generator);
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
    MapEditorHelper(GameModel* model, MapDefinition* definition, CampaignMapGenerator* generator)
        : mGenerator(generator), mDef(definition), mModel(model) {}
    void populateAllTiles(unsigned int width, unsigned int height);
    void populateTileFromMapEditorFile(unsigned int column, unsigned int row);
    void populateFenceFromMapEditorFile(unsigned int column, unsigned int row);
    void handleSpikesEtc(ModelTile* cell, int code, unsigned int column, unsigned int row);
    void handleLever(ModelTile* cell, int code);
    void createPylon(ModelTile* cell, int code, unsigned int column, unsigned int row);
    // Start monsters and devices of the campaign form; true when a monster
    // or a portal was made.
    bool handleMonsterIfNeeded(ModelTile* cell, unsigned int column, unsigned int row);
    bool handleItemControllerIfNeeded(ModelTile* cell, unsigned int column, unsigned int row);
    int tag(unsigned int column, unsigned int row) const;

    CampaignMapGenerator* mGenerator;  // null for multiplayer arenas
    MapDefinition* mDef;
    GameModel* mModel;
};
