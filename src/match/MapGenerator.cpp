/*
 * Builds the board of a match: picks a layout by number, fills a SapperMap with cells and hands it
 * to the GameModel. initMap is the entry. Built-in layouts are drawn cell by cell with random
 * blocks, editor arenas come from a map file, and both end in one shared pass that adds loot
 * crates, event items, closing times and start positions where the mode asks for them. Many cells
 * depend on lrand48, so the order and number of draws are part of the result. Start positions are
 * either set directly or left as marker items that the last step converts.
 */
#include "match/MapGenerator.h"

#include <cstdlib>

#include "campaign/LevelInfo.h"
#include "campaign/MapEditorHelper.h"
#include "campaign/MapFileReader.h"
#include "engine/Log.h"
#include "match/GameModel.h"
#include "framework/RandomEngine.h"
#include "match/ModelTile.h"
#include "match/SapperMap.h"
#include "wardrobe/OmbraActivityData.h"
#include "wardrobe/PlayerData.h"

namespace {

// Both sizes include the border walls, so the playable inside is 11 by 9 cells and its centre is
// (6, 5).
constexpr int W = 13;
constexpr int H = 11;

// Legend: '#' wall, '.' floor, 'b' block, 'I' block with a fixed item,
// '+' random (a block with a seeded item 5 times in 6, else floor), 'X'
// state 11, 'S' state 22, 'i' floor with a fixed item, '1'-'4' start cells,
// '~' random (cleared by the random directions of layout 3).
struct FixedItem {
    // Column and row count from 0 at the top left corner; the cell is rows[y][x].
    int x, y, item;
};

// Each row needs W characters, because buildRows reads that many without checking. The starts are
// in player order and are what counts: the digits in the rows only produce floor, so moving a
// start means changing both. An 'i' likewise gets its item only from an entry in items.
struct Layout {
    const char* rows[H];
    PointInt starts[4];
    std::vector<FixedItem> items;
};

// The cells beside each corner start are '.', for example (2, 1) and (1, 2) for player 1, so
// random blocks never shut a player in at the start.
const Layout LAYOUT_ORIGINAL = {{"#############", "#1.+++++++.4#", "#.#+#+#+#+#.#", "#+++++++++++#", "#+#+#+#+#+#+#",
                                 "#+++++++++++#", "#+#+#+#+#+#+#", "#+++++++++++#", "#.#+#+#+#+#.#", "#3.+++++++.2#",
                                 "#############"},
                                {{1, 1}, {11, 9}, {1, 9}, {11, 1}},
                                {}};

const Layout LAYOUT_NEW1 = {{"#############", "#++1.+++.4++#", "#+#.#+#+#.#+#", "#+++++++++++#", "#+#+#+#+#+#+#",
                             "#+++++++++++#", "#+#+#+#+#+#+#", "#+++++++++++#", "#+#.#+#+#.#+#", "#++3.+++.2++#",
                             "#############"},
                            {{3, 1}, {9, 9}, {3, 9}, {9, 1}},
                            {}};

const Layout LAYOUT_BLOCKED = {{"#############", "#1.+++#+++.4#", "#.#+#+#+#+#.#", "#+++++++++++#", "###+#+#+#+###",
                                "#+++++i+++++#", "###+#+#+#+###", "#+++++++++++#", "#.#+#+#+#+#.#", "#3.+++#+++.2#",
                                "#############"},
                               {{1, 1}, {11, 9}, {1, 9}, {11, 1}},
                               {{6, 5, ITEM_IMMORTAL}}};

const Layout LAYOUT_NEW3 = {{"#############", "##+1.+++.4+##", "###.#+#+#.###", "##+++++++++##", "###+#+#+#+###",
                             "##++++i++++##", "###+#+#+#+###", "##+++++++++##", "###.#+#+#.###", "##+3.+++.2+##",
                             "#############"},
                            {{3, 1}, {9, 9}, {3, 9}, {9, 1}},
                            {{6, 5, ITEM_COINS30}}};

const Layout LAYOUT_TUNNEL = {{"#############", "#+++++1.++++#", "#+##+#.#+##+#", "#++++S+S++++#", "#.#+##+##+#+#",
                               "#3.+++++++.4#", "#+#+##+##+#.#", "#++++S+S++++#", "#+##+#.#+##+#", "#++++.2+++++#",
                               "#############"},
                              {{6, 1}, {6, 9}, {1, 5}, {11, 5}},
                              {}};

// The four starts surround the centre, parted by a cross of walls. Each flying TNT lies in a
// pocket open on one side: (2, 1) has walls left, right and above, and is entered from (2, 2).
const Layout LAYOUT_OUTO = {{"#############", "##i#+#+#+#i##", "#+++++++++++#", "#+#+#.#.#+#+#", "#+++.1#4.+++#",
                             "#+#+#####+#+#", "#+++.3#2.+++#", "#+#+#.#.#+#+#", "#+++++++++++#", "##i#+#+#+#i##",
                             "#############"},
                            {{5, 4}, {7, 6}, {5, 6}, {7, 4}},
                            {{2, 1, ITEM_SPECIAL_FLYINGTNT},
                             {10, 1, ITEM_SPECIAL_FLYINGTNT},
                             {2, 9, ITEM_SPECIAL_FLYINGTNT},
                             {10, 9, ITEM_SPECIAL_FLYINGTNT}}};

// Players 3 and 4 have the opposite corners from LAYOUT_ORIGINAL: 3 starts at (11, 1) and 4 at (1,
// 9). A throw item lies right beside each start.
const Layout LAYOUT_HEITTOALKU = {{"#############", "#1i.#+.+#.i3#", "#.#+#+#+#+#.#", "#.#+++++++#.#", "#+++#+#+#+++#",
                                   "###+++++++###", "#+++#+#+#+++#", "#.#+++++++#.#", "#.#+#+#+#+#.#", "#4i.#+.+#.i2#",
                                   "#############"},
                                  {{1, 1}, {11, 9}, {11, 1}, {1, 9}},
                                  {{2, 1, ITEM_SPECIAL_THROW},
                                   {10, 1, ITEM_SPECIAL_THROW},
                                   {2, 9, ITEM_SPECIAL_THROW},
                                   {10, 9, ITEM_SPECIAL_THROW}}};

const Layout LAYOUT_AREENA = {{"#############", "#++++.1.++++#", "#+#+##.##+#+#", "#+++++++++++#", "#.#+#+#+#+#.#",
                               "#3.+++++++.4#", "#.#+#+#+#+#.#", "#+++++++++++#", "#+#+##.##+#+#", "#++++.2.++++#",
                               "#############"},
                              {{6, 1}, {6, 9}, {1, 5}, {11, 5}},
                              {}};

// The four 'X' cells, at (6, 3), (2, 5), (10, 5) and (6, 7), become beam pylons. The 'S' cells are
// laid as open trapdoors, which initMap turns into water.
const Layout LAYOUT_ROBO1 = {{"#############", "#1.+++#+++.4#", "#.#+#+++#+#.#", "#+#+++X+++#+#", "#+++S+.+S+++#",
                              "#+X...S...X+#", "#+++S+.+S+++#", "#+#+++X+++#+#", "#.#+#+++#+#.#", "#3.+++#+++.2#",
                              "#############"},
                             {{1, 1}, {11, 9}, {1, 9}, {11, 1}},
                             {}};

const Layout LAYOUT_ROBO2 = {{"#############", "#1.+++++++.4#", "#.#+#+S+#+#.#", "#+++++++++++#", "#+X+S+S+S+X+#",
                              "#+.+++++++.+#", "#+X+S+S+S+X+#", "#+++++++++++#", "#.#+#+S+#+#.#", "#3.+++++++.2#",
                              "#############"},
                             {{1, 1}, {11, 9}, {1, 9}, {11, 1}},
                             {}};

const Layout LAYOUT_ROBO3 = {{"#############", "#1.+++#+++.4#", "#.#+S+++S+#.#", "#+++++S+++++#", "#+S+#+++#+S+#",
                              "##++++S++++##", "#+S+#+++#+S+#", "#+++++S+++++#", "#.#+S+++S+#.#", "#3.+++#+++.2#",
                              "#############"},
                             {{1, 1}, {11, 9}, {1, 9}, {11, 1}},
                             {}};

// Unlike the layouts above, this has no list of starts: '1' and '2' give plain floor, and
// initMapTutorial puts the marker items and the fixed item of the 'I' block on top.
const char* const TUTORIAL_ROWS[H] = {"#############", "#1..bI.b...2#", "#.#+#+#+#+#.#", "#.+++++++++.#",
                                      "#+#+#+#+#+#.#", "#++++++++++.#", "#+#+#+#+#+#+#", "#+++++++++++#",
                                      "#+#+#+#+#+#+#", "#+++++++++++#", "#############"};

// The tutorial's block items: e = lrand48 % 12.
int tutorialItem() {
    // lrand48 is never negative, so e runs from 0 to 11. Empty comes from 0, 1 and 11, which is 3
    // in 12, as likely as a bomb amount or a bomb power.
    const long e = lrand48() % 12;
    if (e <= 1) return ITEM_EMPTY;
    if (e <= 4) return ITEM_BOMBAMOUNT;
    if (e <= 7) return ITEM_BOMBPOWER;
    if (e <= 9) return ITEM_SPEEDUP;
    if (e == 10) return ITEM_IMMORTAL;
    return ITEM_EMPTY;
}

// The cell is created without a model (null); initMap gives it one in its final pass over the
// board.
void putCell(SapperMap* map, int x, int y, int state, int item = ITEM_EMPTY) {
    ModelTile* cell = ModelTile::createModelTile(state, x, y, nullptr);
    cell->setTileItem(item);
    map->setTile(x, y, cell);
}

// A '+' cell: a block 5 times in 6, with an item from the given rule.
void putRandomCell(SapperMap* map, int x, int y, bool tutorial) {
    // A floor cell uses one draw and a block at least two, so changing one '+' in a layout shifts
    // the random result of the cells after it, even with the same seed.
    if (lrand48() % 6 == 0) {
        putCell(map, x, y, TILESTATE_FLOOR);
        return;
    }
    int item = ITEM_EMPTY;
    if (tutorial) item = tutorialItem();
    else MapGenerator::randomizeTileItemToTile(item, true);
    putCell(map, x, y, TILESTATE_BRICK, item);
}

// Cells are laid row by row from the top left, which fixes the order of the random draws. With
// tutorial set, '+' blocks take their items from tutorialItem instead of the match table.
void buildRows(SapperMap* map, const char* const* rows, bool tutorial) {
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            switch (rows[y][x]) {
                case '#': putCell(map, x, y, TILESTATE_WALL); break;
                case 'b': case 'I': putCell(map, x, y, TILESTATE_BRICK); break;
                case '+': case '~': putRandomCell(map, x, y, tutorial); break;
                case 'X': putCell(map, x, y, TILESTATE_BEAM_PYLON); break;
                case 'S': putCell(map, x, y, TILESTATE_TRAPDOOR_OPEN); break;
                default: putCell(map, x, y, TILESTATE_FLOOR); break;  // '.', 'i', start cells
            }
        }
    }
}

void buildLayout(SapperMap* map, const Layout& layout) {
    buildRows(map, layout.rows, false);
    // Has to follow buildRows, which creates the cells. The cell stays floor, so the item lies
    // open from the start.
    for (const FixedItem& fixed : layout.items) map->getTile(fixed.x, fixed.y)->setTileItem(fixed.item);
    // All four starts are set whatever the number of players. Since the map then has start
    // positions, saveStartingPositionsFromItemsToMap is meant to leave it alone.
    MapGenerator::randomizePlayerPositions(map, 4, layout.starts[0], layout.starts[1], layout.starts[2], layout.starts[3]);
}

// Two spirals walking inwards from opposite corners, both at the same times.
struct Spiral {
    // k counts how far the spiral has moved inwards. It grows after a rightward and after a
    // leftward leg, and the turning limits are measured from it.
    int x, y, heading, k;
};

// Changes the heading when the current leg has reached its limit; the caller moves afterwards. On
// a 13 by 11 board the first spiral turns down at x = 11 (k + 1 = 2, 13 - 11 = 2) and k becomes 2.
// It then turns left at y = 8, since 3 >= 11 - 8, which leaves row 9 to the other spiral.
void turnIfNeeded(Spiral& s, int width, int height) {
    switch (s.heading) {
        case JOYSTICK_RIGHT:
            if (s.k + 1 >= width - s.x) {
                s.heading = JOYSTICK_DOWN;
                ++s.k;
            }
            break;
        case JOYSTICK_DOWN:
            // k stays the same here and on the upward leg, because it has already grown at the
            // turn before.
            if (s.k + 1 >= height - s.y) s.heading = JOYSTICK_LEFT;
            break;
        case JOYSTICK_LEFT:
            if (s.k >= s.x) {
                s.heading = JOYSTICK_UP;
                ++s.k;
            }
            break;
        default:
            if (s.k >= s.y) s.heading = JOYSTICK_RIGHT;
            break;
    }
}

}  // namespace

// The number -1 is the tutorial, 1 to 12 are the built-in boards and the last range is read from
// map files. 0 is not known, so initMap replaces it by layout 1.
bool MapGenerator::isKnownLayout(int mapNumber) {
    return mapNumber == -1 || (mapNumber >= 1 && mapNumber <= 12) ||
           (mapNumber >= FIRST_EDITOR_ARENA && mapNumber <= LAST_EDITOR_ARENA);
}

// Overwrites item with a weighted draw. Out of 134 the shares are 20 empty, 30 bomb amount, 30
// bomb power, 20 speed-up, 10 immortal, 10 curse and 14 special; r = 95, for example, gives a
// speed-up. Without specials r stays below 120 and the last branch cannot be reached. That branch
// adds 0 to 3 to ITEM_SPECIAL_TNT, so it relies on those four item values being consecutive.
void MapGenerator::randomizeTileItemToTile(int& item, bool withSpecials) {
    const long r = lrand48() % (withSpecials ? 134 : 120);
    if (r < 20) item = ITEM_EMPTY;
    else if (r < 50) item = ITEM_BOMBAMOUNT;
    else if (r < 80) item = ITEM_BOMBPOWER;
    else if (r < 100) item = ITEM_SPEEDUP;
    else if (r < 110) item = ITEM_IMMORTAL;
    else if (r < 120) item = MapEditorHelper::getRandomCurse();
    else item = ITEM_SPECIAL_TNT + static_cast<int>(lrand48() & 3);
}

// Turns a destructible cell into floor and drops its item, but keeps a non-collectible one, since
// start markers are stored that way. A null map, a missing cell or an undestroyable cell is left
// as it is.
void MapGenerator::clearTile(SapperMap* map, int column, int row) {
    if (!map) return;
    ModelTile* cell = map->getTileOrNULL(static_cast<unsigned>(column), static_cast<unsigned>(row));
    if (!cell || cell->isUndestroyable()) return;
    if (!Items::IsNonCollectibleItem(cell->getTileItem())) cell->setTileItem(ITEM_EMPTY);
    cell->setState(TILESTATE_FLOOR);
}

// Draws nothing at random: it stores the four given cells as the starts of players 1 to 4 and
// ignores the player count.
void MapGenerator::randomizePlayerPositions(SapperMap* map, int, PointInt p1, PointInt p2, PointInt p3, PointInt p4) {
    if (!map) return;
    map->setStartPosition(1, p1);
    map->setStartPosition(2, p2);
    map->setStartPosition(3, p3);
    map->setStartPosition(4, p4);
}

// Converts marker items into start positions. ITEM_START_PLAYER1 gives player 1 and the next value
// player 2, since ITEM_START_PLAYER1 - 1 is subtracted. The marker is then removed from the cell.
// A map that already has starts is not touched; this is asked once, before the scan, so the first
// marker found doesn't end it.
void MapGenerator::saveStartingPositionsFromItemsToMap(SapperMap* map) {
    if (!map || map->hasStartPositions()) return;
    for (unsigned y = 0; y < map->getHeight(); ++y)
        for (unsigned x = 0; x < map->getWidth(); ++x) {
            ModelTile* cell = map->getTileOrNULL(x, y);
            if (!cell || !Items::IsNonCollectibleItem(cell->getTileItem())) continue;
            map->setStartPosition(cell->getTileItem() - (ITEM_START_PLAYER1 - 1), PointInt(static_cast<int>(x), static_cast<int>(y)));
            cell->setTileItem(ITEM_EMPTY);
        }
}

void MapGenerator::initMapOriginal(int, SapperMap* map, int) { buildLayout(map, LAYOUT_ORIGINAL); }
void MapGenerator::initMapNew1(int, SapperMap* map, int) { buildLayout(map, LAYOUT_NEW1); }
void MapGenerator::initMapBlocked(int, SapperMap* map, int) { buildLayout(map, LAYOUT_BLOCKED); }
void MapGenerator::initMapNew3(int, SapperMap* map, int) { buildLayout(map, LAYOUT_NEW3); }
void MapGenerator::initMapTunnel(int, SapperMap* map, int) { buildLayout(map, LAYOUT_TUNNEL); }
void MapGenerator::initMapOuto(int, SapperMap* map, int) { buildLayout(map, LAYOUT_OUTO); }
void MapGenerator::initMapHeittoalku(int, SapperMap* map, int) { buildLayout(map, LAYOUT_HEITTOALKU); }
void MapGenerator::initMapAreena(int, SapperMap* map, int) { buildLayout(map, LAYOUT_AREENA); }
void MapGenerator::initMapRobo1(int, SapperMap* map, int) { buildLayout(map, LAYOUT_ROBO1); }
void MapGenerator::initMapRobo2(int, SapperMap* map, int) { buildLayout(map, LAYOUT_ROBO2); }
void MapGenerator::initMapRobo3(int, SapperMap* map, int) { buildLayout(map, LAYOUT_ROBO3); }

void MapGenerator::initMapNew2(int, SapperMap* map, int) {
    // Every inner cell is random except the pillars at even column and row.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const bool border = x == 0 || y == 0 || x == W - 1 || y == H - 1;
            if (border || (x % 2 == 0 && y % 2 == 0)) putCell(map, x, y, TILESTATE_WALL);
            else putRandomCell(map, x, y, false);
        }
    // Each start gets two more free cells, so its player has somewhere to go. For the player at
    // (6, 3), d3 = 1 and d4 = -1 clear (6, 3), (7, 3) and (7, 2), an L-shaped way out. With
    // directions of 1 or -1 every cleared cell has an odd column or row, so none of them is a
    // pillar.
    const int d1 = RandomEngine::randomDirection();
    const int d2 = RandomEngine::randomDirection();
    const int d3 = RandomEngine::randomDirection();
    const int d4 = RandomEngine::randomDirection();
    const int d5 = RandomEngine::randomDirection();
    const int d6 = RandomEngine::randomDirection();
    const PointInt cleared[] = {{3, 5}, {4, 5}, {3, 5 + d1},           {9, 5}, {8, 5}, {9, 5 + d2},
                                {6, 3}, {6 + d3, 3}, {6 + d3, 3 + d4}, {6, 7}, {6 + d5, 7}, {6 + d5, 7 + d6}};
    // Runs after the board is filled, because it removes blocks and items that the random pass may
    // have put there.
    for (const PointInt& p : cleared) clearTile(map, p.x, p.y);
    randomizePlayerPositions(map, 4, {3, 5}, {9, 5}, {6, 3}, {6, 7});
}

// The two starts are left as marker items, which saveStartingPositionsFromItemsToMap picks up at
// the end of initMap. The fixed items are written after buildRows, since it creates the cells.
void MapGenerator::initMapTutorial(int, SapperMap* map, int) {
    buildRows(map, TUTORIAL_ROWS, true);
    map->getTile(5, 1)->setTileItem(ITEM_BOMBAMOUNT);
    map->getTile(1, 1)->setTileItem(ITEM_START_PLAYER1);
    map->getTile(11, 1)->setTileItem(ITEM_START_PLAYER1 + 1);
}

// Returns false if the file can't be read or filled into the map, and initMap then builds layout
// 1. The second failure comes after the model has received a new map, which the fallback replaces
// with its own.
bool MapGenerator::initMapFileMultiplayer(GameModel* model, int players, int mapNumber, int gameType) {
    const std::string name = "multiplayer" + std::to_string(mapNumber);
    LevelInfo info;
    bool read = false;
    for (int attempt = 0; attempt < 10 && !read; ++attempt) {
        read = MapFileReader::readFileFromEditorJsonMultiplayer(name, info);
        if (!read) engine::log("READING MAP FILE FAILED, WOT??? %s", name.c_str());
    }
    if (!read || !info.mapDefinition) return false;
    // def points into info and is valid only as long as info lives, that is until this method
    // returns.
    MapDefinition* def = info.mapDefinition.get();
    model->setMap(new SapperMap(def->tiles->getWidth(), def->tiles->getHeight()));
    std::unique_ptr<MapEditorHelper> helper = MapEditorHelper::populateMapFromMapEditorFileMultiplayer(model, def);
    if (!helper) return false;
    if (helper->mStartCount < players) ENGINE_ASSERT(false, "INVALID AMOUNT OF PLAYERS FOR THIS MAP!");
    const int count = static_cast<int>(helper->mStarts.size());
    for (int i = 0; i < count; ++i) {
        // A shuffle of the start items: each cell swaps with itself or a later one. With 4 starts
        // and i = 1, j is 1, 2 or 3. The divisor is at least 1 inside the loop, and an empty list
        // skips it. Only the items move, so the start cells stay where the arena has them while
        // the players on them change.
        const int j = i + static_cast<int>(lrand48() % (count - i));
        ModelTile* a = helper->mStarts[static_cast<size_t>(i)];
        ModelTile* b = helper->mStarts[static_cast<size_t>(j)];
        const int item = a->getTileItem();
        a->setTileItem(b->getTileItem());
        b->setTileItem(item);
    }
    const SapperMap* map = model->getMap_DontAssertIfNull();
    for (ModelTile* box : helper->mBoxes) {
        const int x = box->getColumn();
        const int y = box->getRow();
        // Boxes on the outer edge keep both their state and their item.
        if (x == 0 || y == 0 || x + 1 == static_cast<int>(map->getWidth()) || y + 1 == static_cast<int>(map->getHeight()))
            continue;
        const int item = box->getTileItem();
        // A placeholder ends as a box without an item, while a box that was empty is treated like
        // a '+' cell: 5 times in 6 it gets a drawn item, which may again be empty, else it becomes
        // floor. Other items stay as the arena set them.
        if (item == ITEM_RANDOM_PLACEHOLDER || item == ITEM_RANDOM_PLACEHOLDER2) {
            box->setTileItem(ITEM_EMPTY);
        } else if (item == ITEM_EMPTY) {
            if (lrand48() % 6 != 0) {
                int seeded = ITEM_EMPTY;
                randomizeTileItemToTile(seeded, true);
                box->setTileItem(seeded);
            } else {
                box->setState(TILESTATE_FLOOR);
            }
        }
    }
    return true;
}

// Returns the layout that was really built, which differs from mapNumber after a fallback; without
// a model nothing is built and mapNumber comes back. The steps after building depend on their
// order: crates are chosen before event items, and the start markers are converted last.
int MapGenerator::initMap(GameModel* model, int players, int mapNumber, int gameMode, int gameType) {
    if (!model) return mapNumber;
    int built = mapNumber;
    if (!isKnownLayout(mapNumber)) {
        engine::log("Layout %d builds no arena; layout 1 is used", mapNumber);
        built = 1;
    }
    bool fromFile = false;
    if (built >= FIRST_EDITOR_ARENA) {
        fromFile = initMapFileMultiplayer(model, players, built, gameType);
        if (!fromFile) {
            engine::log("Editor arena %d could not be read; layout 1 is used", built);
            built = 1;
        }
    }
    if (!fromFile) {
        auto* map = new SapperMap(W, H);
        model->setMap(map);
        switch (built) {
            case 1: initMapOriginal(players, map, 0); break;
            case 2: initMapNew1(players, map, 0); break;
            case 3: initMapNew2(players, map, 0); break;
            case 4: initMapBlocked(players, map, 0); break;
            case 5: initMapNew3(players, map, 0); break;
            case 6: initMapTunnel(players, map, 0); break;
            case 7: initMapOuto(players, map, 0); break;
            case 8: initMapHeittoalku(players, map, 0); break;
            case 9: initMapAreena(players, map, 0); break;
            case 10: initMapRobo1(players, map, 0); break;
            case 11: initMapRobo2(players, map, 0); break;
            case 12: initMapRobo3(players, map, 0); break;
            // Of the known numbers, the tutorial's -1 is the one that ends up here.
            default: initMapTutorial(players, map, 0); break;
        }
    }
    // The layout the crate seeds and the map message use is the one built.
    model->setMapType_FOR_DEBUG(built);

    // Read back from the model because an editor arena creates its map inside
    // initMapFileMultiplayer.
    SapperMap* map = model->getMap_DontAssertIfNull();
    // Removing it would shift the later lrand48 results, and with them the crates chosen below,
    // for the same seed.
    lrand48();  // one draw is made and discarded
    for (unsigned y = 0; y < map->getHeight(); ++y)
        for (unsigned x = 0; x < map->getWidth(); ++x) {
            ModelTile* cell = map->getTileOrNULL(x, y);
            if (!cell) continue;
            cell->setGameModel_HaxForArcade(model);
            if (cell->getTileState() == TILESTATE_TRAPDOOR_OPEN) cell->setState(TILESTATE_WATER);
            // The draw stands last in the condition, so only blocks in an arcade match use one.
            // One block in 8 becomes a crate and loses its seeded item.
            if (model->isArcade() && cell->getTileState() == TILESTATE_BRICK && (lrand48() & 7) == 0) {
                cell->setState(TILESTATE_LOOT_CRATE);
                cell->setTileItem(ITEM_EMPTY);
            }
        }

    const OmbraActivityData* event = PlayerData::getInstance()->getActivityData();
    const bool offlineTraining = gameMode == GAMEMODE_SINGLEPLAYER && gameType == GAMETYPE_TRAINING;
    if (event && event->mActivityPresent && !model->isPrematchWarmupRound() && !offlineTraining) {
        // The division drops the remainder: a board 13 wide wants 2 event items, one 25 wide wants
        // 3.
        const int wanted = static_cast<int>(map->getWidth()) / 10 + 1;
        int placed = 0;
        // Rows from the top, wrapping; a map with too few blocks gets fewer
        // event items rather than an endless search.
        constexpr unsigned MAX_PASSES = 10;
        for (unsigned pass = 0; pass < MAX_PASSES && placed < wanted; ++pass)
            for (unsigned y = 0; y < map->getHeight() && placed < wanted; ++y)
                for (unsigned x = 0; x < map->getWidth(); ++x) {
                    ModelTile* cell = map->getTileOrNULL(x, y);
                    // Only empty blocks qualify, so no seeded item is lost, and loot crates made
                    // above are passed over because they are no longer blocks.
                    if (!cell || cell->getTileState() != TILESTATE_BRICK || cell->getTileItem() != ITEM_EMPTY) continue;
                    if (!RandomEngine::randomBool(0.1f)) continue;
                    cell->setState(TILESTATE_FLOOR);
                    cell->setTileItem(ITEM_EVENT);
                    ++placed;
                    // Leaves the row after one item, so a single pass puts at most one in each
                    // row.
                    break;
                }
    }

    // Closing times are set only for online battles in which the dead stay out.
    if (gameMode == GAMEMODE_MULTIPLAYER && !model->doPlayersRespawnInThisBattleType())
        calculateAndSetIndestructibleTilesToBeUsedWhenTimeIsAboutToEnd(map, built);
    saveStartingPositionsFromItemsToMap(map);
    return built;
}

// Stamps each cell on two inward spirals with the time its closing wall is due; cells at the same
// step share a time, so the board shrinks from two opposite corners at once. On a 13 by 11 board
// each spiral stamps 49 cells, from 60 to 108, before both reach (6, 5).
void MapGenerator::calculateAndSetIndestructibleTilesToBeUsedWhenTimeIsAboutToEnd(SapperMap* map, int) {
    if (!map) return;
    const int width = static_cast<int>(map->getWidth());
    const int height = static_cast<int>(map->getHeight());
    float interval;
    // One small side is enough for the slow interval: 20 by 11 uses 1.0, and 14 by 12 is the
    // smallest board with 0.43. The shorter step keeps the longer spirals of a big board from
    // stretching the closing.
    if (width < 14 || height < 12) {
        engine::log("calculateAndSetIndestructibleTiles USING SMALL MAP INTERVAL");
        interval = 1.0f;
    } else {
        engine::log("calculateAndSetIndestructibleTiles USING BIG MAP INTERVAL");
        interval = 0.43f;
    }
    Spiral spirals[2] = {{1, 1, JOYSTICK_RIGHT, 1}, {width - 2, height - 2, JOYSTICK_LEFT, 1}};
    bool done[2] = {false, false};
    const PointInt centre(width / 2, height / 2);
    float time = 60.0f;
    // Every step visits a new cell, so the walk ends within the map's size.
    for (int step = 0; step < width * height && !(done[0] && done[1]); ++step) {
        for (int i = 0; i < 2; ++i) {
            if (done[i]) continue;
            Spiral& s = spirals[i];
            // Tested before stamping, so the centre cell gets no time from this walk. A spiral
            // that leaves the map also ends here.
            if (PointInt(s.x, s.y) == centre || !map->isInsideMap(s.x, s.y)) {
                done[i] = true;
                continue;
            }
            if (ModelTile* cell = map->getTileOrNULL(static_cast<unsigned>(s.x), static_cast<unsigned>(s.y)))
                cell->mClosingWallTime = time;
            // The turn is decided on the cell just stamped and comes before the move; the other
            // way round, the spiral would overrun its corner by one cell.
            turnIfNeeded(s, width, height);
            const PointInt d = getDeltaIntFromDir(s.heading);
            s.x += d.x;
            s.y += d.y;
        }
        // Advances once for both spirals, which keeps them in step.
        time += interval;
    }
}
