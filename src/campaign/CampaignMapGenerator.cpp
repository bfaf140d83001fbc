/*
 * Builds a single-player board and hands it to the game model, for the tutorial, campaign and
 * bonus levels, quests and the challenge. A level description decides the size and whether cells
 * come from a layout or from the procedural pillar pattern. Bricks are collected in a map under
 * random keys, so walking it gives a shuffled order: monsters and keys are taken from its front,
 * random clearing from its back. Later steps depend on earlier ones, from cells through monsters,
 * clearing, keys and items to the removal of leftover placeholders. Objectives and monsters go to
 * the controller, if there is one.
 */
#include "campaign/CampaignMapGenerator.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "campaign/CampaignLevels.h"
#include "campaign/MapEditorHelper.h"
#include "campaign/MapFileReader.h"
#include "progress/SinglePlayerData.h"
#include "campaign/SingleplayController.h"
#include "engine/Log.h"
#include "framework/RandomEngine.h"
#include "match/GameModel.h"
#include "match/MapGenerator.h"
#include "match/ModelTile.h"
#include "match/SapperMap.h"
#include "monsters/AIHelper.h"

bool CampaignMapGenerator::HAX_REMOVE_WALLS_AND_MONSTERS = false;

namespace {

// Scratch lists of the brick-clearing step, kept for the whole run.
std::vector<ModelTile*> tmpTilesToClear;
// The order left by the last shuffle is the input of the next one, so with the same random draws a
// board can still differ depending on the boards built before it.
std::vector<int> mDirectionsIndexes;

// Placeholder bricks are reserved: clearing and monster placement skip them because they are not
// empty, a key may replace one, and clearTemporaryStatusesFromTilesEtc turns the rest into empty
// bricks.
bool isMarker(int item) { return item == ITEM_RANDOM_PLACEHOLDER || item == ITEM_RANDOM_PLACEHOLDER2; }

}  // namespace

// Emptying the order makes the next clearRandomSurroundingTiles start again from 0, 1, 2, 3, so a
// seeded build no longer depends on earlier ones.
void CampaignMapGenerator::resetSharedStateForTests() {
    tmpTilesToClear.clear();
    mDirectionsIndexes.clear();
}

// Without a model the level is 0 and gameType() answers campaign; the static entry points return
// before that can happen.
CampaignMapGenerator::CampaignMapGenerator(GameModel* m, SingleplayController* rules)
    : level(m ? m->getSinglePlayerLevel() : 0), controller(rules), model(m) {}

int CampaignMapGenerator::gameType() const { return model ? model->getGameType() : GAMETYPE_CAMPAIGN; }
int CampaignMapGenerator::questType() const { return model ? model->getQuest() : 0; }
bool CampaignMapGenerator::isBossLevel() const { return SinglePlayerData::isBossLevel(level, questType()); }

// --- entry points ----------------------------------------------------------------------

void CampaignMapGenerator::initMap(GameModel* model, SingleplayController* rules) {
    if (!model) return;
    CampaignMapGenerator generator(model, rules);
    // Level -1 is the tutorial. It skips the level description, the random monsters and the tile
    // set choice, and brings its own objective.
    if (generator.level == -1) {
        generator.initTutorial();
        return;
    }
    generator.initCommon();
    generator.initMapMainProcedure();
    generator.linkToggleTilesTogether();
    generator.chooseTileSet();
}

// The objectives are put into info before the file is read and reach the controller only
// afterwards, in registerObjectives. A failed read can therefore still swap them for those of the
// fallback without the controller seeing both sets.
void CampaignMapGenerator::initMapQuest(GameModel* model, SingleplayController* rules) {
    if (!model) return;
    CampaignMapGenerator g(model, rules);
    const int quest = g.questType();
    if (quest == 1) {
        populateFileObjectives(g.level, g.info, GAMETYPE_QUEST);
    } else {
        g.info.addObjective(COLLECT_ITEMS, 1, ITEM_KEY);
        g.info.addObjective(GOTO_DOOR, 1, 0);
    }
    if (!MapFileReader::readFile(model, g.level, g.info, GAMETYPE_QUEST, quest)) {
        ENGINE_ASSERT(false, "COULD NOT READ QUEST MAPFILE");
        g.buildQuestFallback();
        return;
    }
    g.createGameArena();
    g.tilesToClear = 0;
    // Monsters need a column greater than this value, so quest levels up to 10 get them from
    // column 7 on and later ones from column 5.
    g.minAnimalColumn = g.level <= 10 ? 6 : 4;
    g.registerObjectives(false);
    if (g.info.mapDefinition) {
        std::unique_ptr<MapEditorHelper> helper = MapEditorHelper::populateMapFromMapEditorFile(&g);
        if (helper)
            for (ModelTile* box : helper->mBoxes) g.addToBrickTiles(box);
    } else if (g.info.mapRows) {
        g.populateMapSpecial();
    }
    g.applyKeyColumn(false);
    g.addAnimalsAndClearEnoughTiles();
    g.putKeyToRandomPlaceOnMap();
    g.addItemsToBricks();
    g.clearTemporaryStatusesFromTilesEtc();
    g.linkToggleTilesTogether();
    // These three pickups are set after all the random steps, so nothing placed earlier can
    // replace them. Only the item changes here, not the state of the cell.
    if (quest == 1 && g.level == 30) {
        if (ModelTile* cell = g.cellAt(2, 5)) cell->setTileItem(ITEM_BOMBAMOUNT);
        if (ModelTile* cell = g.cellAt(1, 4)) cell->setTileItem(ITEM_HEALTH);
        if (ModelTile* cell = g.cellAt(1, 6)) cell->setTileItem(ITEM_SPEEDUP);
    }
    model->setTileType(quest == 1 ? 13 : quest == 2 ? 15 : 1);
}

// The challenge has no key: info keeps no objectives, the door objective goes straight to the
// controller, and populateMapOriginal creates the door already open for this game type.
void CampaignMapGenerator::initMapChallenge(GameModel* model, SingleplayController* rules) {
    if (!model) return;
    CampaignMapGenerator g(model, rules);
    g.info = LevelInfo();
    g.info.walls = 0.45f;
    g.info.minKeyPosition = 0.45f;
    g.info.animals = 5;
    g.info.monsterTypes = {MONSTERTYPE_PRESIDENT};
    g.createMap(20, 11);
    g.tilesToClear = 0;
    if (rules) rules->addGameObjective(GOTO_DOOR, 1, 0);
    g.minAnimalColumn = 4;
    g.populateMapOriginal();
    g.addAnimalsAndClearEnoughTiles();
    const int mid = static_cast<int>(g.height) / 2;
    // With 11 rows mid is 5, and the two crosses overlap so that together they cover columns 1 to
    // 4 of row 5. They come after the random clearing, which might have left bricks there.
    g.clearPlus(1, mid, 2);
    g.clearPlus(3, mid, 1);
    g.addItemsToBricks();
    g.clearTemporaryStatusesFromTilesEtc();
    g.linkToggleTilesTogether();
    model->setTileType(14);
}

// --- set-up ------------------------------------------------------------------------------

void CampaignMapGenerator::initTutorial() {
    createMap(13, 11);
    MapGenerator::initMapTutorial(1, map, 0);
    // These cells were made by MapGenerator and not by createCell, which would have given them the
    // model, so it is set on each of them here.
    for (unsigned int y = 0; y < height; ++y)
        for (unsigned int x = 0; x < width; ++x)
            if (ModelTile* cell = map->getTileOrNULL(x, y)) cell->setGameModel_HaxForArcade(model);
    if (controller) controller->addGameObjective(KILL_MONSTERS, 1, MONSTERTYPE_ORC);
}

void CampaignMapGenerator::initCommon() {
    populateLevelInfo(level, info, model);
    if (level > 220 && !SinglePlayerData::isBonusLevel(level) && !info.hasLayout()) {
        // Without its map file the level is a procedural board; the file
        // objectives (persons to save, portals to destroy, bosses) could never
        // be met on it, so it asks for the key and the door.
        engine::log("Level %d has no map file: a procedural board with a key and the door", level);
        info.objectives.clear();
        info.addObjective(COLLECT_ITEMS, 1, ITEM_KEY);
        info.addObjective(GOTO_DOOR, 1, 0);
        info.walls = 0.45f;
        info.minKeyPosition = 0.45f;
        info.animals = 10;
        // populateMonsterTypes appends, so without this clear the kinds already chosen would stay
        // in the rotation beside the default ones.
        info.monsterTypes.clear();
        populateMonsterTypes(info.monsterTypes, level);
    }
    createGameArena();
    tilesToClear = 0;
}

// Starts from a fresh LevelInfo, which drops the quest's objectives and whatever the failed read
// left behind. It sets the size itself instead of calling createGameArena, whose widths follow
// campaign level numbers.
void CampaignMapGenerator::buildQuestFallback() {
    // The quest level's map file is missing: a procedural board with the key
    // and the door, so the level can be played rather than left without a
    // board.
    info = LevelInfo();
    info.walls = 0.45f;
    info.minKeyPosition = 0.45f;
    info.animals = 5;
    info.monsterTypes = {MONSTERTYPE_ORC, MONSTERTYPE_SKELETON};
    info.addObjective(COLLECT_ITEMS, 1, ITEM_KEY);
    info.addObjective(GOTO_DOOR, 1, 0);
    createMap(25, 11);
    tilesToClear = 0;
    minAnimalColumn = 4;
    registerObjectives(false);
    populateMapOriginal();
    applyKeyColumn(false);
    addAnimalsAndClearEnoughTiles();
    putKeyToRandomPlaceOnMap();
    addItemsToBricks();
    clearTemporaryStatusesFromTilesEtc();
    if (model) model->setTileType(questType() == 2 ? 15 : 13);
}

// The model receives the board while it is still empty; the cells are added afterwards through the
// same pointer.
void CampaignMapGenerator::createMap(unsigned int w, unsigned int h) {
    map = new SapperMap(w, h);
    width = w;
    height = h;
    if (model) model->setMap(map);
}

// Column and row are cast to unsigned without a check, so callers must pass coordinates inside the
// board.
ModelTile* CampaignMapGenerator::createCell(int state, int column, int row) {
    ModelTile* cell = ModelTile::createModelTile(state, column, row, this);
    cell->setGameModel_HaxForArcade(model);
    map->setTile(static_cast<unsigned int>(column), static_cast<unsigned int>(row), cell);
    return cell;
}

ModelTile* CampaignMapGenerator::cellAt(int column, int row) const {
    // Negative coordinates are refused before the cast, which would turn -1 into a huge unsigned
    // number. Callers probe neighbours freely and test the result for null.
    if (!map || column < 0 || row < 0) return nullptr;
    return map->getTileOrNULL(static_cast<unsigned int>(column), static_cast<unsigned int>(row));
}

// Only kill objectives grow on replayed bonus levels, and only with bonusRule set. A level passed
// 3 times has factor 4, so 5 kills become 20; from 9 passes on the factor stays at 10.
void CampaignMapGenerator::registerObjectives(bool bonusRule) {
    if (!controller) return;
    int factor = 1;
    if (bonusRule && SinglePlayerData::isBonusLevel(level))
        factor = std::min(SinglePlayerData::getInstance()->getAmountOfTimesPassedBonusLevel(level) + 1, 10);
    for (const GameObjective& o : info.objectives)
        controller->addGameObjective(o.type, o.type == KILL_MONSTERS ? o.amount * factor : o.amount, o.parameter);
}

// Only records the monster with the controller; the cell is left as it is. Callers open the cell
// themselves, before or right next to this call.
void CampaignMapGenerator::registerMonster(int column, int row, int kind, int linkTag) {
    if (controller) controller->createMonsterToStartOfGame(PointInt(column, row), kind, linkTag);
}

// The order matters. Populating the map turns the key limit into a column, monsters are registered
// before the key step asks the controller how many keys they carry, and keys come after all
// clearing so that no brick holding one is opened by it.
void CampaignMapGenerator::initMapMainProcedure() {
    registerObjectives(true);
    populateMap();
    addAnimalsAndClearEnoughTiles();
    addBossIfNeeded();
    putKeyToRandomPlaceOnMap();
    addItemsToBricks();
    clearTemporaryStatusesFromTilesEtc();
}

// Used only for boards without a layout. Bonus levels and those above 220 fall through to 35.
int CampaignMapGenerator::getArenaWidthForLevel(int level) {
    if (level <= 1) return 17;
    if (level == 2) return 15;
    if (level == 3 || level == 4) return 19;
    if (level == 5) return 27;
    if (level == 6 || level == 10) return 21;
    if (level == 7) return 23;
    if (level <= 110) return 25;
    static const int WIDTHS[] = {35, 37, 41, 43, 45, 51, 53, 55, 59, 61, 65};  // 111-120, 121-130, ...
    // Each entry serves ten levels: 135 gives (135 - 111) / 10 = 2 and so 41, and 220 gives index
    // 10, the last entry, 65.
    if (level <= 220) return WIDTHS[(level - 111) / 10];
    return 35;
}

// The result is exclusive, so 7 means monsters start at column 8. The single levels are tested
// first because the ranges below would catch them: level 24 would otherwise get 5.
int CampaignMapGenerator::getMinAnimalColumnForLevel(int level) {
    if (level == 24 || level == 132) return 9;
    if (level == 63) return 7;
    if (level <= 1) return 10;
    if (level <= 4) return 8;
    if (level <= 19) return 7;
    if (level <= 60) return 5;
    return 4;
}

void CampaignMapGenerator::createGameArena() {
    unsigned int w = 0;
    unsigned int h = 0;
    if (info.mapRows) {
        // The width is taken from the first row alone, so the rows of a layout must be equally
        // long.
        w = static_cast<unsigned int>((*info.mapRows)[0].size());
        h = MAP_ROW_COUNT;
    } else if (info.mapDefinition) {
        w = info.mapDefinition->tiles->getWidth();
        h = info.mapDefinition->tiles->getHeight();
    }
    hasLayout = info.hasLayout();
    if (hasLayout && (w < static_cast<unsigned int>(MapFileReader::MIN_MAP_SIDE) ||
                      w > static_cast<unsigned int>(MapFileReader::MAX_MAP_SIDE) ||
                      h < static_cast<unsigned int>(MapFileReader::MIN_MAP_SIDE) ||
                      h > static_cast<unsigned int>(MapFileReader::MAX_MAP_SIDE))) {
        engine::log("Level %d: a layout of %u x %u cells cannot be built; a procedural board instead", level, w, h);
        hasLayout = false;
        // populateMap chooses its source by these two fields, not by hasLayout, so both must be
        // emptied or it would still try to fill the board from the rejected layout.
        info.mapRows = nullptr;
        info.mapDefinition.reset();
    }
    if (!hasLayout) {
        w = static_cast<unsigned int>(getArenaWidthForLevel(level));
        h = 11;
    }
    createMap(w, h);
}

// Boxes returned by the map editor helper join the brick list, which makes them available to
// monsters, clearing and keys like procedural bricks.
void CampaignMapGenerator::populateMap() {
    minAnimalColumn = getMinAnimalColumnForLevel(level);
    if (info.mapDefinition) {
        std::unique_ptr<MapEditorHelper> helper = MapEditorHelper::populateMapFromMapEditorFile(this);
        if (helper)
            for (ModelTile* box : helper->mBoxes) addToBrickTiles(box);
    } else if (info.mapRows) {
        populateMapSpecial();
    } else {
        populateMapOriginal();
    }
    applyKeyColumn(true);
}

// Turns minKeyPosition from a fraction of the width into a column, unless the layout gave a
// column. With 0.45 and width 25 it becomes 11.25, so keys start at column 12. Call it once per
// board: a second call would multiply again.
void CampaignMapGenerator::applyKeyColumn(bool withMessage) {
    if (minKeyColumn >= 0) info.minKeyPosition = static_cast<float>(minKeyColumn);
    else info.minKeyPosition *= static_cast<float>(width);
    if (withMessage && info.minKeyPosition < 1.f) ENGINE_ASSERT(false, "INVALID MIN KEY POSITION.");
}

// --- procedural boards -----------------------------------------------------------------

void CampaignMapGenerator::populateMapOriginal() {
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    const int mid = h / 2;
    int doorColumn = w - 2;
    int doorRow = mid;
    if (level == 5) {
        doorColumn = 1;
        // Level 1 and boss levels keep the door in the middle row; the others draw any row inside
        // the outer wall, 1 to 9 on a board of 11 rows.
        doorRow = 1;
    } else if (level != 1 && !isBossLevel()) {
        doorRow = RandomEngine::randomInt(1, h - 2);
    }
    const bool tunnel = level == 5 || level == 35 || level == 20004 || level == 20007 || level == 20010;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) createCell(tunnel ? populateTileTunnel(c, r) : populateTileOriginal(c, r), c, r);

    // Opens the start cell, the cells above and below it and the one to its right, so the player
    // has room to step aside from a bomb. The door is set afterwards and wins if both fall on one
    // cell.
    for (const PointInt& p : {PointInt(1, mid - 1), PointInt(1, mid), PointInt(1, mid + 1), PointInt(2, mid)})
        if (ModelTile* cell = cellAt(p.x, p.y)) cell->setState(TILESTATE_FLOOR);
    if (ModelTile* start = cellAt(1, mid)) start->setTileItem(ITEM_START_PLAYER1);
    if (ModelTile* door = cellAt(doorColumn, doorRow))
        door->setState(gameType() == GAMETYPE_CHALLENGE ? TILESTATE_DOOR_OPEN : TILESTATE_DOOR_CLOSED);

    // A second pass is needed because the start area and door have just changed some states. The
    // door enters neither list, and the start cell is listed as empty floor.
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            ModelTile* cell = cellAt(c, r);
            if (cell->getTileState() == TILESTATE_BRICK) addToBrickTiles(cell);
            else if (cell->getTileState() == TILESTATE_FLOOR) emptyTiles[RandomEngine::randomInt()] = cell;
        }
}

// The outer ring and every cell with even column and even row are walls. On a 25 by 11 board the
// inside has 23 * 9 = 207 cells, 11 * 4 = 44 of them pillars, which leaves 163 bricks before the
// start and door are set.
int CampaignMapGenerator::populateTileOriginal(int column, int row) const {
    const bool ring = column == 0 || row == 0 || column == static_cast<int>(width) - 1 || row == static_cast<int>(height) - 1;
    if (ring || (column % 2 == 0 && row % 2 == 0)) return TILESTATE_WALL;
    return TILESTATE_BRICK;
}

int CampaignMapGenerator::populateTileTunnel(int column, int row) {
    // Drawn once per generator, since this method runs for each cell and a new draw would break
    // the segments apart.
    if (!tunnelOffsetsDrawn) {
        for (int& offset : tunnelOffsets) offset = RandomEngine::randomInt(4, 10);
        tunnelOffsetsDrawn = true;
    }
    const int state = populateTileOriginal(column, row);
    if (state == TILESTATE_WALL) return state;
    const int h = static_cast<int>(height);
    auto inSegment = [column](int start) { return column >= start && column < start + 6; };
    // Adds a six-cell wall to three rows, which are 2, 5 and 8 on a board of 11. An offset of 4
    // covers columns 4 to 9; in rows 2 and 8 the even columns are pillars already, so the segment
    // closes the gaps between them.
    if ((row == 2 && inSegment(tunnelOffsets[0])) || (row == h - 3 && inSegment(tunnelOffsets[1])) ||
        (row == h / 2 && inSegment(tunnelOffsets[2])))
        return TILESTATE_WALL;
    return TILESTATE_BRICK;
}

// The random key is what shuffles the bricks. A taken key is redrawn, since storing under it would
// lose the earlier brick; after 50 redraws the method gives up, and that brick stays on the board
// but out of reach of the later steps.
void CampaignMapGenerator::addToBrickTiles(ModelTile* cell) {
    if (!cell) return;
    int key = RandomEngine::randomInt();
    int redraws = 0;
    while (brickTiles.count(key)) {
        if (++redraws >= 40) ENGINE_ASSERT(false, "random is broken?");
        if (redraws > 50) return;
        key = RandomEngine::randomInt();
    }
    brickTiles[key] = cell;
    if (isMarker(cell->getTileItem())) fixedBricks.insert(cell);
}

// --- monsters and clearing --------------------------------------------------------------

void CampaignMapGenerator::addAnimalsAndClearEnoughTiles() {
    // The share of bricks to keep varies by 0.05 around info.walls. With 101 free bricks and f =
    // 0.5, 50 are kept and 51 go into tilesToClear. The min matters when walls is below 0.05: a
    // negative f would ask for more bricks than are free.
    const float f = RandomEngine::randomFloat(info.walls - 0.05f, info.walls + 0.05f);
    const int free = static_cast<int>(brickTiles.size()) - static_cast<int>(fixedBricks.size());
    tilesToClear = std::min(free, free - static_cast<int>(static_cast<float>(free) * f));

    const bool campaign = gameType() == GAMETYPE_CAMPAIGN;
    int placed = 0;
    int upperBound = -1;
    if (campaign && level == 1) {
        if (ModelTile* first = cellAt(static_cast<int>(width) - 4, 1)) {
            first->setState(TILESTATE_FLOOR);
            registerMonster(first->getColumn(), 1, MONSTERTYPE_ORC, -1);
            // The extra 1 is the monster's own cell. These openings count against the total, so
            // more monsters mean fewer random gaps later; the total may drop below zero, which
            // just skips the final clearing.
            tilesToClear -= clearRandomSurroundingTiles(first, 3) + 1;
            placed = 1;
        }
    } else if (campaign && level == 160) {
        upperBound = 22;
    }

    size_t kindIndex = 0;
    // The kind index is used and wrapped by the size of the list, so an empty list must skip the
    // loop. Kinds are dealt in turn: two kinds and five monsters give three of the first and two
    // of the second. If suitable bricks run out, fewer monsters are placed.
    if (!info.monsterTypes.empty())
        for (auto it = brickTiles.begin(); it != brickTiles.end() && placed < info.animals; ++it) {
            ModelTile* cell = it->second;
            const int column = cell->getColumn();
            if (cell->getTileState() != TILESTATE_BRICK || cell->getTileItem() != ITEM_EMPTY) continue;
            if (column <= minAnimalColumn || (upperBound >= 0 && column >= upperBound)) continue;
            if (!checkIsValidTileForAnimals(cell)) continue;
            cell->setState(TILESTATE_FLOOR);
            registerMonster(column, cell->getRow(), info.monsterTypes[kindIndex], -1);
            kindIndex = (kindIndex + 1) % info.monsterTypes.size();
            ++placed;
            const int n = RandomEngine::randomInt(2, 3);
            tilesToClear -= clearRandomSurroundingTiles(cell, n) + 1;
        }

    // Walks from the opposite end to the monster loop. Opened bricks stay in brickTiles as floor,
    // which is why this loop and the key step check the state again.
    for (auto it = brickTiles.rbegin(); it != brickTiles.rend() && tilesToClear > 0; ++it) {
        ModelTile* cell = it->second;
        if (cell->getTileState() != TILESTATE_BRICK || cell->getTileItem() != ITEM_EMPTY) continue;
        cell->setState(TILESTATE_FLOOR);
        cell->setTileItem(ITEM_EMPTY);
        --tilesToClear;
    }
    if (tilesToClear > 0 && !SinglePlayerData::isBonusLevel(level))
        ENGINE_ASSERT(false, "somehow we couldnt empty enough tiles? how is this possible?");
}

bool CampaignMapGenerator::checkIsValidTileForAnimals(ModelTile* cell) const {
    const int c = cell->getColumn();
    const int r = cell->getRow();
    const struct {
        int dx, dy, direction;
    } sides[4] = {{1, 0, JOYSTICK_RIGHT}, {-1, 0, JOYSTICK_LEFT}, {0, 1, JOYSTICK_DOWN}, {0, -1, JOYSTICK_UP}};
    for (const auto& side : sides) {
        const ModelTile* next = cellAt(c + side.dx, r + side.dy);
        if (next && next->isPassableByWalking(side.direction)) return false;
    }
    const float dx = static_cast<float>(c - startColumn);
    const float dy = static_cast<float>(r - startRow);
    return std::sqrt(dx * dx + dy * dy) >= (level == 75 ? 3.7f : 3.55f);
}

// Opens up to amount neighbours and returns how many it really opened, which the caller subtracts
// from its total. Fewer are opened when there are not enough candidates or when they hold items.
int CampaignMapGenerator::clearRandomSurroundingTiles(ModelTile* cell, int amount) {
    tmpTilesToClear.clear();
    if (mDirectionsIndexes.empty()) mDirectionsIndexes = {0, 1, 2, 3};
    const int c = cell->getColumn();
    const int r = cell->getRow();
    AIHelper::ifBrickWallPushToVector(cellAt(c + 1, r), tmpTilesToClear);
    AIHelper::ifBrickWallPushToVector(cellAt(c - 1, r), tmpTilesToClear);
    AIHelper::ifBrickWallPushToVector(cellAt(c, r + 1), tmpTilesToClear);
    AIHelper::ifBrickWallPushToVector(cellAt(c, r - 1), tmpTilesToClear);
    RandomEngine::randomizeIntVector(mDirectionsIndexes);
    int cleared = 0;
    for (int i : mDirectionsIndexes) {
        if (cleared >= amount) break;
        // The shuffled order always has four indexes but the list may be shorter. With two
        // candidates and the order 3, 0, 2, 1, the entries 3 and 2 are skipped and both candidates
        // are still tried.
        if (i >= static_cast<int>(tmpTilesToClear.size())) continue;
        ModelTile* brick = tmpTilesToClear[static_cast<size_t>(i)];
        if (brick->getTileItem() != ITEM_EMPTY) continue;
        brick->setState(TILESTATE_FLOOR);
        brick->setTileItem(ITEM_EMPTY);
        ++cleared;
    }
    return cleared;
}

void CampaignMapGenerator::clearPlus(int column, int row, int length) {
    MapGenerator::clearTile(map, column, row);
    for (int d = 1; d <= length; ++d) {
        MapGenerator::clearTile(map, column + d, row);
        MapGenerator::clearTile(map, column - d, row);
        MapGenerator::clearTile(map, column, row + d);
        MapGenerator::clearTile(map, column, row - d);
    }
}

// --- bosses and keys -----------------------------------------------------------------------

void CampaignMapGenerator::addGuards(const std::vector<PointInt>& cells, int first, int second) {
    for (const PointInt& p : cells) {
        clearPlus(p.x, p.y, 1);
        // A second kind of 0 means there is no choice: the first kind is used and no random value
        // is drawn.
        const int kind = second == 0 || RandomEngine::randomBool() ? first : second;
        registerMonster(p.x, p.y, kind, -1);
    }
}

// Runs after the random monsters and clearing, and opens the ground under each boss and guard
// itself. Positions count from the right edge and the middle row: width 21 puts the boss of level
// 10 at column 13, row 5, with guards at (9, 3) and (17, 7). Boss levels absent from the switch
// get nothing here.
void CampaignMapGenerator::addBossIfNeeded() {
    if (!SinglePlayerData::isBossLevel(level, 0) || SinglePlayerData::isBonusLevel(level)) return;
    const int w = static_cast<int>(width);
    const int mid = static_cast<int>(height) / 2;
    const int C = w - 8;
    const std::vector<PointInt> listA = {{w - 12, mid - 2}, {w - 4, mid + 2}};
    // The offsets of 4 rows need a board at least 11 high, where they reach rows 1 and 9, the last
    // ones inside the outer wall.
    const std::vector<PointInt> listB = {{w - 12, mid - 2}, {w - 12, mid + 2}, {w - 4, mid + 2}, {w - 4, mid - 2},
                                         {w - 16, mid + 4}, {w - 16, mid - 4}, {w - 16, mid + 1}, {w - 16, mid - 1}};
    // The last four entries of listB, all in column w - 16, so reordering listB changes the guards
    // of level 110.
    const std::vector<PointInt> listC(listB.end() - 4, listB.end());
    constexpr int ORC = MONSTERTYPE_ORC;
    constexpr int SKELETON = MONSTERTYPE_SKELETON;
    constexpr int SPIDER = MONSTERTYPE_SPIDER;
    constexpr int BIG_TUMBLEWEED = MONSTERTYPE_TUMBLEWEEDBIG;
    constexpr int DRAGON = MONSTERTYPE_LOHARI;
    switch (level) {
        case 10:
            clearPlus(C, mid, 2);
            registerMonster(C, mid, MONSTERTYPE_SKELETONBOSS, -1);
            addGuards(listA, ORC, 0);
            break;
        case 30:
            clearPlus(C, mid, 2);
            registerMonster(C, mid, MONSTERTYPE_SKELETONBOSS, -1);
            addGuards(listB, SKELETON, SPIDER);
            break;
        case 40:
            clearPlus(C, mid, 2);
            registerMonster(C, mid, BIG_TUMBLEWEED, -1);
            addGuards(listB, ORC, MONSTERTYPE_TUMBLEWEEDSMALL);
            break;
        case 60:
            clearPlus(C, mid, 2);
            registerMonster(C, mid, BIG_TUMBLEWEED, -1);
            registerMonster(C + 1, mid, BIG_TUMBLEWEED, -1);
            addGuards(listB, ORC, SPIDER);
            break;
        case 70:
            clearPlus(C, mid, 3);
            registerMonster(C, mid, DRAGON, -1);
            addGuards(listB, SKELETON, MONSTERTYPE_TUMBLEWEEDSMALL);
            break;
        case 90:
        case 140:
            clearPlus(C, mid, 3);
            clearPlus(C + 2, mid, 3);
            clearPlus(C, mid - 2, 2);
            clearPlus(C, mid + 2, 2);
            registerMonster(C, mid, DRAGON, -1);
            registerMonster(C + 2, mid, DRAGON, -1);
            addGuards(listB, level == 90 ? SKELETON : ORC, SPIDER);
            break;
        case 110:
            clearPlus(C, mid, 2);
            registerMonster(C, mid, DRAGON, -1);
            // Both stand on the tips of the cross cleared above, so its arm length of 2 must not
            // shrink below their distance from the middle.
            registerMonster(C, mid - 2, BIG_TUMBLEWEED, -1);
            registerMonster(C, mid + 2, BIG_TUMBLEWEED, -1);
            addGuards(listC, SKELETON, SPIDER);
            break;
        case 120:
            clearPlus(C, mid, 3);
            registerMonster(C, mid, DRAGON, -1);
            addGuards(listB, ORC, MONSTERTYPE_TUMBLEWEEDMEDIUM);
            break;
        case 160:
            clearPlus(C, mid, 2);
            registerMonster(C, mid, DRAGON, -1);
            break;
        default: break;
    }
}

void CampaignMapGenerator::putKeyToRandomPlaceOnMap() {
    int keys = 0;
    for (const GameObjective& o : info.objectives)
        if (o.type == COLLECT_ITEMS && o.parameter == ITEM_KEY) keys = o.amount;
    // Keys already in the layout count towards the objective: 3 wanted with 1 in the layout leaves
    // 2 to place.
    int n = keys - keysInLayout - (info.mapDefinition ? info.mapDefinition->keyCount : 0);
    if (n < 0 && keys > 0)
        ENGINE_ASSERT(false, "MORE KEYS ALREADY PLACED TO MAP THAN THERE ARE OBJECTIVES! IS THIS LEGAL IN THIS MAP? "
                             "might be in some maps, if yes, then add to exceptions in here!");
    if (isBossLevel() || SinglePlayerData::isBonusLevel(level) || n < 1) return;
    // In world 6, apart from the listed levels, keys that monsters carry are subtracted as well: 2
    // missing and 1 carried leave 1 to hide in a brick.
    if (SinglePlayerData::getWorldNo(level) == 6 && level != 242 && level != 245 && level != 246 && level != 284 &&
        level != 293) {
        const int dropped = controller ? controller->getAmountKeysInMonsterDefinitions() : 0;
        if (dropped >= 1) {
            n -= dropped;
            if (n < 1) return;
        }
    }
    int placed = 0;
    for (auto it = brickTiles.begin(); it != brickTiles.end() && placed < n; ++it) {
        ModelTile* cell = it->second;
        const int item = cell->getTileItem();
        if (static_cast<float>(cell->getColumn()) < info.minKeyPosition) continue;
        // Bricks opened for monsters or by clearing are still in the list but are floor now, so
        // the state check keeps the key hidden under a brick.
        if (cell->getTileState() != TILESTATE_BRICK || !(item == ITEM_EMPTY || isMarker(item))) continue;
        if (level == 1 && cell->getRow() > static_cast<int>(height) / 2) continue;
        cell->setTileItem(ITEM_KEY);
        ++placed;
    }
    if (placed >= n) return;
    ENGINE_ASSERT(false, "could not place keytile, no proper tiles found.");
    if (!brickTiles.empty()) {
        brickTiles.begin()->second->setTileItem(ITEM_KEY);
        return;
    }
    // The hero's start stays where it is: the key goes to another free cell.
    for (const auto& [key, cell] : emptyTiles)
        if (!Items::IsNonCollectibleItem(cell->getTileItem())) {
            cell->setTileItem(ITEM_KEY);
            return;
        }
    ENGINE_ASSERT(false, "could not place keytile, NO EMPTY OR BRICKTILES, WHAT??");
}

void CampaignMapGenerator::clearTemporaryStatusesFromTilesEtc() {
    // Skips the outer ring. Adding 1 on the left avoids height - 1, which would wrap around for an
    // unsigned height of 0.
    for (unsigned int y = 1; y + 1 < height; ++y)
        for (unsigned int x = 1; x + 1 < width; ++x) {
            ModelTile* cell = map->getTileOrNULL(x, y);
            if (cell && isMarker(cell->getTileItem())) cell->setTileItem(ITEM_EMPTY);
        }
}

void CampaignMapGenerator::chooseTileSet() {
    if (!model) return;
    static const int BOSS[7] = {1, 9, 9, 11, 3, 12, 13};
    static const int OTHER[7] = {1, 1, 2, 10, 3, 12, 13};
    // The clamp keeps the index within both tables, so entry 0 is never read and a world above 6
    // uses the last entry.
    const int world = std::clamp(SinglePlayerData::getWorldNo(level), 1, 6);
    model->setTileType(SinglePlayerData::isCastleLevel(level, 0) ? BOSS[world] : OTHER[world]);
}

// The position is ignored; the kind is drawn evenly from the level's list, and 0 is returned when
// the list is empty.
int CampaignMapGenerator::getMonsterTypeForTileOrRandom(int, int) const {
    if (info.monsterTypes.empty()) return 0;
    return info.monsterTypes[static_cast<size_t>(RandomEngine::randomInt(0, static_cast<int>(info.monsterTypes.size()) - 1))];
}
