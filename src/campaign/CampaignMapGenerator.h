// The level generator of campaign, bonus, quest and challenge games: turns
// the level number of the match model into the board of one single-player
// match. It creates the grid, lays out the cells (from the level's text
// rows, its editor map definition, or procedurally), hides monsters in
// bricks, clears bricks until the level's walls fraction is reached, places
// bosses, hides keys, carves lava, slime, barrels, undestructible boxes,
// slime sources and monster boxes out of bricks, puts random items into the
// remaining bricks, links switches to what they switch, registers the
// objectives and start monsters with the level's rules object and picks the
// tile set.
//
// A generator object lives only inside one entry point; the board, its cells
// and the devices belong to the match model and the rules object afterwards.
// Random placement goes through registries keyed by distinct random integers
// (walking an ordered map visits the cells in a random order), so a seeded
// random generator gives the same board every time.
//
// The files: CampaignMapGenerator.cpp (entry points, arena, procedural
// layout, monsters, bosses, keys), CampaignMapGeneratorRows.cpp (text-row
// layouts, portal and power-source tags, switch linking),
// CampaignMapGeneratorItems.cpp (what the remaining bricks become).
#pragma once

#include <map>
#include <set>
#include <vector>

#include "campaign/LevelInfo.h"
#include "match/GameDefinitions.h"

class GameModel;
class ModelTile;
class SapperMap;
class SingleplayController;

class CampaignMapGenerator {
public:
    // Campaign, bonus and tutorial boards (game type 4).
    static void initMap(GameModel* model, SingleplayController* rules);
    // Quest boards (game type 6) from the quest's map files.
    static void initMapQuest(GameModel* model, SingleplayController* rules);
    // Challenge stages (game type 5): a fixed 20 x 11 recipe.
    static void initMapChallenge(GameModel* model, SingleplayController* rules);

    // The level table: level number to description, the campaign levels 1 to
    // 220 (less 6, 7, 13, 17, 21 and 26) and bonus levels 10001 to 10005.
    static std::map<int, LevelInfo>& getLevelToLImap();

    // A random element of the level's monster kinds (0 when there are none);
    // the kind a monster box releases. The cell is not used.
    int getMonsterTypeForTileOrRandom(int column, int row) const;

    // Debug switch of the campaign pause dialog: the next boards keep almost
    // no bricks and hide no monsters.
    static bool HAX_REMOVE_WALLS_AND_MONSTERS;
    // Test support: the scratch lists of the brick-clearing step (kept for
    // the whole run) start fresh, so a seed gives the same board again.
    static void resetSharedStateForTests();

    // Width of a procedural board of the level (height 11).
    static int getArenaWidthForLevel(int level);
    // Hidden monsters go only to columns above this one (campaign).
    static int getMinAnimalColumnForLevel(int level);
    // The link tag a portal byte (129 to 158) or a power source 'm' gets on
    // the level at that cell; `tag` is the tag it had before.
    static int getMonsterPortalLinkedTag(int level, int column, int row, int tag);
    static int getMonsterPortalPowerSourceLinkedTag(int level, int column, int row, int tag);
    // The item of one quest brick (0 for none).
    static int pickQuestBrickItem(int questLevel);

    // --- the board being built (read and written by the editor-map reader) --
    LevelInfo info;
    int level = 0;
    SapperMap* map = nullptr;  // owned by the model once handed over
    unsigned int width = 0;
    unsigned int height = 0;
    SingleplayController* controller = nullptr;
    GameModel* model = nullptr;
    std::map<int, ModelTile*> emptyTiles;  // floor when laid out, under random keys
    std::map<int, ModelTile*> brickTiles;  // bricks that may change, under distinct random keys
    std::set<ModelTile*> fixedBricks;      // registered bricks carrying a generation marker
    int minAnimalColumn = 0;
    int tilesToClear = 0;
    int minKeyColumn = -1;
    bool hasLayout = false;
    int tunnelOffsets[3] = {0, 0, 0};
    bool tunnelOffsetsDrawn = false;
    int keysInLayout = 0;
    std::map<int, std::vector<ModelTile*>> leverGroups;   // levers and plates by group
    std::map<int, std::vector<ModelTile*>> toggleGroups;  // spikes and trapdoors by group
    int startColumn = -1;
    int startRow = -1;

    // --- steps (public so the editor-map reader and the tests reach them) ---
    // Enters a brick under a new random key; a brick with item 28 or 37 also
    // into fixedBricks. After 50 redraws of taken keys the brick is left out.
    void addToBrickTiles(ModelTile* cell);
    // Creates a cell of the match map (tied to the model) and stores it.
    ModelTile* createCell(int state, int column, int row);
    ModelTile* cellAt(int column, int row) const;
    // A beam pylon device of the type on the cell, handed to the rules
    // object.
    void createPylonDevice(ModelTile* cell, int beamType);

private:
    CampaignMapGenerator(GameModel* model, SingleplayController* rules);

    int gameType() const;
    int questType() const;
    bool isBossLevel() const;
    void createMap(unsigned int w, unsigned int h);
    void registerObjectives(bool bonusRule);
    void registerMonster(int column, int row, int kind, int linkTag);
    void initCommon();
    void initMapMainProcedure();
    void initTutorial();
    void buildQuestFallback();
    void createGameArena();
    void populateMap();
    void applyKeyColumn(bool withMessage);
    void populateMapOriginal();
    int populateTileOriginal(int column, int row) const;
    int populateTileTunnel(int column, int row);
    void addAnimalsAndClearEnoughTiles();
    bool checkIsValidTileForAnimals(ModelTile* cell) const;
    int clearRandomSurroundingTiles(ModelTile* cell, int amount);
    void clearPlus(int column, int row, int length);
    void addBossIfNeeded();
    void addGuards(const std::vector<PointInt>& cells, int first, int second);
    void putKeyToRandomPlaceOnMap();
    void clearTemporaryStatusesFromTilesEtc();
    void chooseTileSet();

    // Text rows (CampaignMapGeneratorRows.cpp).
    void populateMapSpecial();
    bool handleTileIfMonsterOrItemController(ModelTile* cell, unsigned char byte);
    int tagLayerValue(int column, int row) const;
    void linkToggleTilesTogether();

    // Brick contents (CampaignMapGeneratorItems.cpp).
    void addItemsToBricks();
    int pickCampaignBrickItem() const;
    static int pickChallengeBrickItem();
    static int randomCurse();
};
