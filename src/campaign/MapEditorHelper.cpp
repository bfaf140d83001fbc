/*
 * Builds the cells of a match map from a map definition that has already been read, and keeps the
 * list of multiplayer arenas. Two static entry points check their input, create the helper and run
 * populateAllTiles, which makes two passes: the first creates each cell and sets its state, item,
 * monster and tag from the grids of the definition, the second adds fences between finished cells.
 * A set mGenerator selects the campaign behaviour, a null one the multiplayer behaviour. The arena
 * list is separate static state, filled by the first query and shared by later ones.
 */
#include "campaign/MapEditorHelper.h"

#include <cstdlib>

#include "campaign/CampaignMapGenerator.h"
#include "campaign/LevelInfo.h"
#include "campaign/MapFileReader.h"
#include "campaign/SingleplayController.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "framework/Localization.h"
#include "match/GameModel.h"
#include "match/ModelTile.h"

std::vector<MapData> MapEditorHelper::allMapsSTATIC;

bool MapEditorHelper::loadMapsFromText(const std::string& text) {
    // Cleared before parsing, so a text that fails leaves an empty list and getMapsForPlayerAmount
    // reads the file again on its next call.
    allMapsSTATIC.clear();
    rapidjson::Document document;
    if (!parseJsonText(text, document)) return false;
    auto maps = document.FindMember("maps");
    if (maps == document.MemberEnd()) {
        ENGINE_ASSERT(false, "maps puuttuu!!");
        return false;
    }
    if (!maps->value.IsArray()) {
        ENGINE_ASSERT(false, "maps ei oo array!");
        return false;
    }
    for (const auto& entry : maps->value.GetArray()) {
        if (!entry.IsObject()) continue;
        auto id = entry.FindMember("id");
        auto name = entry.FindMember("name");
        auto players = entry.FindMember("players");
        if (id == entry.MemberEnd() || name == entry.MemberEnd() || players == entry.MemberEnd() ||
            !id->value.IsInt() || !name->value.IsString() || !players->value.IsInt()) {
            engine::log("Arena list: an entry without a whole id, a name and a whole player count; dropped");
            continue;
        }
        MapData map;
        map.id = id->value.GetInt();
        map.name = Localization::getC(name->value.GetString());
        map.players = players->value.GetInt();
        if (map.id > 0 && !map.name.empty() && map.players > 0) allMapsSTATIC.push_back(map);
    }
    return true;
}

void MapEditorHelper::loadMapsFromFile() {
    for (int attempt = 0; attempt < 10; ++attempt) {
        auto data = engine::FileUtils::getInstance()->getStringFromFile("mapfilesmultiplayer/maps.json");
        rapidjson::Document document;
        // The text is parsed here only to decide about another attempt; loadMapsFromText parses it
        // again for its content. A file that parses but has no "maps" array also ends the loop,
        // with an empty list.
        if (data && parseJsonText(*data, document)) {
            loadMapsFromText(*data);
            return;
        }
        engine::log("READING MAP FILE FAILED, WOT???");
    }
    allMapsSTATIC.clear();
}

std::vector<MapData> MapEditorHelper::getMapsForPlayerAmount(int players) {
    if (allMapsSTATIC.empty()) loadMapsFromFile();
    std::vector<MapData> result;
    for (const MapData& map : allMapsSTATIC)
        if (map.players == players) result.push_back(map);
    return result;
}

int MapEditorHelper::getRandomCurse() {
    static const int CURSES[13] = {21, 21, 25, 25, 24, 24, 27, 27, 22, 22, 26, 26, 23};
    // lrand48 never returns a negative number, so the index lies in 0 to 12. Code 23 stands in the
    // table once and the others twice, which makes it half as likely.
    return CURSES[lrand48() % 13];
}

std::unique_ptr<MapEditorHelper> MapEditorHelper::populateMapFromMapEditorFile(CampaignMapGenerator* generator) {
    if (!generator || !generator->info.mapDefinition || !generator->map) {
        ENGINE_ASSERT(false, "NO MAP DEFINITION FOR THIS LEVEL, ERROR.");
        return nullptr;
    }
    if (CampaignMapGenerator::HAX_REMOVE_WALLS_AND_MONSTERS) {
        generator->info.walls = 0.005f;
        generator->info.animals = 0;
    }
    // The constructor is private, so std::make_unique could not call it. The helper borrows model,
    // definition and generator through plain pointers and frees none of them.
    std::unique_ptr<MapEditorHelper> helper(
        new MapEditorHelper(generator->model, generator->info.mapDefinition.get(), generator));
    helper->populateAllTiles(generator->width, generator->height);
    return helper;
}

std::unique_ptr<MapEditorHelper> MapEditorHelper::populateMapFromMapEditorFileMultiplayer(GameModel* model,
                                                                                          MapDefinition* definition) {
    if (!model || !definition || !model->getMap_DontAssertIfNull()) {
        ENGINE_ASSERT(false, "NO MAP DEFINITION FOR THIS LEVEL, ERROR.");
        return nullptr;
    }
    std::unique_ptr<MapEditorHelper> helper(new MapEditorHelper(model, definition, nullptr));
    const SapperMap* map = model->getMap_DontAssertIfNull();
    helper->populateAllTiles(map->getWidth(), map->getHeight());
    return helper;
}

int MapEditorHelper::tag(unsigned int column, unsigned int row) const { return mDef->extras->getTileOrNULL(column, row); }

void MapEditorHelper::populateAllTiles(unsigned int width, unsigned int height) {
    if (width != mDef->tiles->getWidth()) ENGINE_ASSERT(false, "ERROR IN MAP, LENGTH DOESNT MATCH");
    if (height != mDef->tiles->getHeight()) ENGINE_ASSERT(false, "ERROR IN MAP, HEIGHT DOESNT MATCH");
    for (unsigned int y = 0; y < height; ++y)
        for (unsigned int x = 0; x < width; ++x) populateTileFromMapEditorFile(x, y);
    // Fences need a pass of their own because the neighbour on the right or below holds the fence
    // too, and row order creates that neighbour later: a fence on the right of (3, 2) needs cell
    // (4, 2).
    for (unsigned int y = 0; y < height; ++y)
        for (unsigned int x = 0; x < width; ++x) populateFenceFromMapEditorFile(x, y);
}

void MapEditorHelper::populateTileFromMapEditorFile(unsigned int column, unsigned int row) {
    SapperMap* map = mModel->getMap_DontAssertIfNull();
    const int c = static_cast<int>(column);
    const int r = static_cast<int>(row);
    ModelTile* cell = nullptr;
    if (mGenerator) {
        cell = mGenerator->createCell(TILESTATE_FLOOR, c, r);
    } else {
        cell = ModelTile::createModelTile(TILESTATE_FLOOR, c, r, nullptr);
        map->setTile(column, row, cell);
    }
    const int code = mDef->tiles->getTileOrNULL(column, row);
    const bool border = row == 0 || column == 0 || row + 1 == map->getHeight() || column + 1 == map->getWidth();
    if (border) {
        // Code 34 is a wall that also marks its column, which a campaign level takes as
        // minKeyColumn.
        if (code == 34) {
            cell->setState(TILESTATE_WALL);
            if (mGenerator) mGenerator->minKeyColumn = c;
        } else if (code >= 49 && code <= 51) {
            createPylon(cell, code, column, row);
        } else if (code >= TILESTATE_FIRST && code <= TILESTATE_LAST) {
            cell->setState(code);
        } else {
            // A start, a box or an unknown code on the border would open the
            // outer ring: the border stays closed.
            engine::log("MapEditorHelper: border cell (%d, %d) has code %d, which is no cell state; it is a wall", c, r,
                        code);
            cell->setState(TILESTATE_WALL);
        }
    } else if (code >= TILESTATE_FIRST && code <= TILESTATE_LAST) {
        // Plain states are tested first, so the codes below are reached only when they lie outside
        // TILESTATE_FIRST to TILESTATE_LAST.
        cell->setState(code);
        // The placeholder still lets the brick into mBoxes at the end, like a brick of code 28,
        // for which no item is set here. The item keeps the two kinds apart.
        if (code == TILESTATE_BRICK) cell->setTileItem(ITEM_RANDOM_PLACEHOLDER);
        if (code == 14 || code == 15 || code == 21 || code == 22) handleSpikesEtc(cell, code, column, row);
    } else if (code == 28) {
        cell->setState(TILESTATE_BRICK);
    } else if (code == 32 || code == 33) {
        // Codes 32 and 33 both put the key on a floor cell; the keys are counted only for a
        // generator.
        cell->setTileItem(ITEM_KEY);
        if (mGenerator) ++mGenerator->keysInLayout;
    } else if (code == 35) {
        if (mGenerator) {
            mGenerator->startColumn = c;
            mGenerator->startRow = r;
            if (c >= 4 && r > 0) mGenerator->minAnimalColumn = 1;
            cell->setTileItem(ITEM_START_PLAYER1);
        } else {
            // Starts are numbered in scan order, top row first: the third one found has n = 2 and
            // gets ITEM_START_PLAYER1 + 2. mStartCount also counts starts after the eighth, which
            // mStarts does not take.
            const int n = mStartCount++;
            if (n < 8) {
                cell->setTileItem(ITEM_START_PLAYER1 + n);
                mStarts.push_back(cell);
            } else {
                ENGINE_ASSERT(false, "INVALID AMOUNT OF STARTING POSITIONS IN THIS MAP!");
                cell->setTileItem(ITEM_START_PLAYER1);
            }
        }
    } else if (code >= 36 && code <= 39) {
        handleSpikesEtc(cell, code, column, row);
    } else if (code >= 40 && code <= 48) {
        handleLever(cell, code);
    } else if (code >= 49 && code <= 51) {
        createPylon(cell, code, column, row);
    } else if (code == 52) {
        cell->setState(TILESTATE_POWER_SOURCE);
        // An extras value of 3 gives 18, the same number createPylon gives a campaign pylon of
        // code 51 with that value, so the two match.
        cell->setLinkedTag(tag(column, row) + 15);
    }

    bool made = false;
    if (mGenerator) {
        made = handleMonsterIfNeeded(cell, column, row);
        // The handler is called before its result is joined with made. With made in front, a
        // monster would stop the portal or slime source of the same cell from being registered.
        made = handleItemControllerIfNeeded(cell, column, row) || made;
    }

    // The item grid is read after the cell code and wins over an item the code has set. A random
    // curse is drawn here, so the cell holds a concrete one.
    const int item = mDef->items->getTileOrNULL(column, row);
    if (item != ITEM_EMPTY && item != ITEM_INVALID && item >= 0 && item <= ITEM_LAST) {
        if (cell->getTileItem() != ITEM_EMPTY && cell->getTileItem() != ITEM_RANDOM_PLACEHOLDER)
            ENGINE_ASSERT(false, "TRYING TO SET 2 ITEMS TO A TILE!!");
        cell->setTileItem(item == ITEM_CURSE_RANDOM ? getRandomCurse() : item);
    }
    // Power sources (and a level's pylons) keep the tags of their own rule.
    const int extras = tag(column, row);
    const int state = cell->getTileState();
    const bool ownTag = code == 52 || (mGenerator && (state == TILESTATE_POWER_SOURCE || state == TILESTATE_BEAM_PYLON));
    // An extras value replaces the tag that came with the code: a lever of code 43 has tag 4, but
    // 9 when the extras grid says 9. A multiplayer pylon gets no tag from createPylon and takes
    // the extras value without the offset of 15.
    if (!made && extras != 0 && extras != -1 && !ownTag) cell->setLinkedTag(extras);
    // Tested last, when code and item grid have both been applied, so a brick with a definite item
    // stays out.
    if (state == TILESTATE_BRICK && (cell->getTileItem() == ITEM_EMPTY || cell->getTileItem() == ITEM_RANDOM_PLACEHOLDER))
        mBoxes.push_back(cell);
}

// Needs a generator. The extras tag goes to the monster, and the true result keeps it off the
// cell.
bool MapEditorHelper::handleMonsterIfNeeded(ModelTile* cell, unsigned int column, unsigned int row) {
    const int kind = mDef->monsters->getTileOrNULL(column, row);
    if (kind == MONSTERTYPE_NONE || !mGenerator->controller) return false;
    mGenerator->controller->createMonsterToStartOfGame(cell->getTileCoords(), kind, tag(column, row));
    return true;
}

bool MapEditorHelper::handleItemControllerIfNeeded(ModelTile* cell, unsigned int column, unsigned int row) {
    SingleplayController* rules = mGenerator->controller;
    // Goes by the state of the cell, not by the editor code, so border cells with such a state are
    // covered too.
    switch (cell->getTileState()) {
        case TILESTATE_MONSTER_PORTAL:
            if (rules) rules->createMonsterPortal(cell, MONSTERTYPE_ROBOTRED);
            return true;
        case TILESTATE_SLIME_SOURCE:
            if (rules) rules->createSlimeSource(cell);
            return false;
        case TILESTATE_POWER_SOURCE:
            cell->setLinkedTag(tag(column, row) + 15);
            return false;
        default: return false;
    }
}

// Code 49 gives beam type 2 and the fixed tag 10, code 50 type 1 and tag 11, code 51 type 0 and
// the extras tag plus 15. Without a generator only the state is set.
void MapEditorHelper::createPylon(ModelTile* cell, int code, unsigned int column, unsigned int row) {
    cell->setState(TILESTATE_BEAM_PYLON);
    if (!mGenerator) return;
    int beamType = 0;
    if (code == 49) {
        beamType = 2;
        cell->setLinkedTag(10);
    } else if (code == 50) {
        beamType = 1;
        cell->setLinkedTag(11);
    } else {
        cell->setLinkedTag(tag(column, row) + 15);
    }
    mGenerator->createPylonDevice(cell, beamType);
}

void MapEditorHelper::handleSpikesEtc(ModelTile* cell, int code, unsigned int column, unsigned int row) {
    switch (code) {
        // Tags 7 and 6 in these four cases are the ones handleLever gives the pressure plates of
        // codes 48 and 47, which links them.
        case 36: cell->setState(TILESTATE_TRAPDOOR_OPEN); cell->setLinkedTag(7); break;
        case 37: cell->setState(TILESTATE_TRAPDOOR_CLOSED); cell->setLinkedTag(7); break;
        case 38: cell->setState(TILESTATE_SPIKES_DOWN); cell->setLinkedTag(6); break;
        case 39: cell->setState(TILESTATE_SPIKES_UP); cell->setLinkedTag(6); break;
        default: {
            cell->setState(code);
            const int extras = tag(column, row);
            // Without an extras value the cell gets tag 1, the tag of the lever with code 40.
            cell->setLinkedTag(extras == 0 ? 1 : extras);
            if (mGenerator) {
                const bool spikes = code == TILESTATE_SPIKES_DOWN || code == TILESTATE_SPIKES_UP;
                static const int SPIKE_GROUPS[3] = {1, 2, 4};
                static const int TRAPDOOR_GROUPS[3] = {1, 3, 5};
                // The cell joins three groups whatever its tag is. Group 1 holds spikes and
                // trapdoors alike, 2 and 4 take spikes, 3 and 5 trapdoors.
                for (int group : spikes ? SPIKE_GROUPS : TRAPDOOR_GROUPS) mGenerator->toggleGroups[group].push_back(cell);
            }
            break;
        }
    }
}

// Codes 40 to 46 become tags 1 to 7 by subtracting 39, so 43 gives 4. Codes 47 and 48 are plates
// with tags 6 and 7.
void MapEditorHelper::handleLever(ModelTile* cell, int code) {
    if (code <= 46) {
        cell->setState(TILESTATE_LEVER_ON);
        cell->setLinkedTag(code - 39);
    } else {
        cell->setState(TILESTATE_PLATE_RELEASED);
        cell->setLinkedTag(code == 47 ? 6 : 7);
    }
}

void MapEditorHelper::populateFenceFromMapEditorFile(unsigned int column, unsigned int row) {
    SapperMap* map = mModel->getMap_DontAssertIfNull();
    // Fences entered for the outer ring are dropped. A cell that passes therefore has a neighbour
    // on the right and below: in a map 15 wide, the last column to pass is 13.
    if (row == 0 || column == 0 || row + 1 == map->getHeight() || column + 1 == map->getWidth()) return;
    ModelTile* cell = map->getTileOrNULL(column, row);
    if (!cell) return;
    const int code = mDef->fences->getTileOrNULL(column, row);
    // One fence per side, held by both cells it separates.
    if (code == 29 || code == 31) cell->createFence(JOYSTICK_DOWN, 2, mModel);
    // A separate test, not an else: code 31 meets both conditions and gets a fence below and one
    // on the right.
    if (code == 30 || code == 31) cell->createFence(JOYSTICK_RIGHT, 2, mModel);
}
