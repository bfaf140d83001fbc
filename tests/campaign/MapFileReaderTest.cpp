// The map readers: text maps with their header and escapes, editor maps
// with tile sets, layers, objects and merchant offers, objective texts, the
// arena list, and what a malformed file gives.
#include <string>
#include <vector>

#include "campaign/LevelInfo.h"
#include "campaign/MapEditorHelper.h"
#include "campaign/MapFileReader.h"
#include "engine/Log.h"
#include "match/GameModel.h"
#include "tests/campaign/CampaignFixture.h"

namespace campaigntest {
namespace {

using MapFiles = CampaignTest;

// Lines end in a carriage return and a line feed, the last one too. The reader has to drop both:
// the row expected back from "#########" is nine characters long, and a carriage return left over
// would make it ten.
std::string rowsOf(const std::vector<std::string>& rows) {
    std::string text;
    for (const std::string& row : rows) text += row + "\r\n";
    return text;
}

// Eleven rows, nine cells wide once the escapes are read. An escape is a backslash, a decimal
// number and a slash, and it stands for one byte, so "#1.\1/....#" has eleven characters in the
// text but nine cells.
const std::vector<std::string> ROWS = {
    "#########", "#1.\\1/....#", "#.......#", "#..\\129/....#", "#.......#", "#.......#",
    "#.......#", "#.......#", "#.......#", "#......D#", "#########"};

TEST_F(MapFiles, TextMapHeaderRowsAndEscapes) {
    // The header runs over two lines, so a reader that took only the first line as JSON would fail
    // on it.
    const std::string text =
        R"({"lava": 2, "walls": 0.3, "minkeyposition": 0.6, "animals": 4, "undestroyableboxes": -1,
            "monstertypes": ["zombie", "Orc", "nobody"]})" "\n" + rowsOf(ROWS);
    LevelInfo info;
    engine::LogCapture log;
    ASSERT_TRUE(MapFileReader::readTextMap(text, info));
    EXPECT_TRUE(info.readFromFile);
    EXPECT_EQ(info.lava, 2);
    EXPECT_EQ(info.undestroyableBoxes, -1);
    EXPECT_EQ(info.animals, 4);
    EXPECT_FLOAT_EQ(info.walls, 0.3f);
    EXPECT_FLOAT_EQ(info.minKeyPosition, 0.6f);
    // Names are matched without regard to case, so "Orc" gives 4. The unknown "nobody" is logged
    // and left out and does not make the file fail.
    EXPECT_EQ(info.monsterTypes, (std::vector<int>{12, 4}));
    EXPECT_TRUE(log.contains("COULDNT READ MONSTER BY NAME!"));
    ASSERT_NE(info.mapRows, nullptr);
    // The dot after \x01 ends the hexadecimal escape in this literal. A digit or a letter from a
    // to f in that place would be taken into the number.
    EXPECT_EQ((*info.mapRows)[1], std::string("#1.\x01....#"));
    // Without the cast, byte 129 would compare as -127 where char is signed.
    EXPECT_EQ(static_cast<unsigned char>((*info.mapRows)[3][3]), 129);
    EXPECT_EQ((*info.mapRows)[10], "#########");
    ASSERT_EQ(info.objectives.size(), 2u);  // none given: collect the key, go to the door
    EXPECT_EQ(info.objectives[0].type, COLLECT_ITEMS);
    EXPECT_EQ(info.objectives[0].parameter, 13);
    EXPECT_EQ(info.objectives[1].type, GOTO_DOOR);

    // Objectives already there are kept; a single kind name works too.
    LevelInfo withObjectives;
    withObjectives.addObjective(SAVE_PERSON, 1, 13);
    ASSERT_TRUE(MapFileReader::readTextMap(R"({"monstertypes": "spider"})" "\n" + rowsOf(ROWS), withObjectives));
    ASSERT_EQ(withObjectives.objectives.size(), 1u);
    EXPECT_EQ(withObjectives.monsterTypes, (std::vector<int>{2}));
    // The header names neither value, so both keep what a new LevelInfo starts with.
    EXPECT_FLOAT_EQ(withObjectives.walls, 0.45f);
    EXPECT_FLOAT_EQ(withObjectives.minKeyPosition, 0.4f);
}

TEST_F(MapFiles, HeaderValuesOutOfRangeAreIgnored) {
    // Each value is wrong in its own way: lava is below -1, which is still a legal amount, animals
    // is far too large, walls is a share above 1, slime is text, and monstertypes is neither a
    // name nor a list. A bad header value costs only that value; the map itself is still read.
    const std::string text = R"({"lava": -4, "animals": 100000, "walls": 1.5, "slime": "many", "monstertypes": 3})"
                             "\n" + rowsOf(ROWS);
    LevelInfo info;
    engine::LogCapture log;
    ASSERT_TRUE(MapFileReader::readTextMap(text, info));
    EXPECT_EQ(info.lava, 0);
    EXPECT_EQ(info.slime, 0);
    EXPECT_EQ(info.animals, 0);
    EXPECT_FLOAT_EQ(info.walls, 0.45f);
    EXPECT_TRUE(info.monsterTypes.empty());
    // The log names the field in quotes, so whoever wrote the map can find it.
    EXPECT_TRUE(log.contains("\"lava\""));
    EXPECT_TRUE(log.contains("\"walls\""));
}

TEST_F(MapFiles, MalformedTextMapsLeaveTheDescriptionAlone) {
    // Each variant changes the valid rows in one place, so only one rule can refuse it. This row
    // loses a cell and is 8 wide; the log counts rows from 0 and therefore calls it row 4.
    std::vector<std::string> shortRow = ROWS;
    shortRow[4] = "#......#";
    std::vector<std::string> tenRows(ROWS.begin(), ROWS.end() - 1);
    // Here the escape has no closing slash, so the number has no end.
    std::vector<std::string> openEscape = ROWS;
    openEscape[2] = "#..\\12...#";
    // 300 is well formed but does not fit into one byte.
    std::vector<std::string> bigEscape = ROWS;
    bigEscape[2] = "#..\\300/....#";
    std::vector<std::string> wordEscape = ROWS;
    wordEscape[2] = "#..\\ab/....#";
    // One width on each side of the accepted range of 3 to 255; the number of rows is right in
    // both.
    std::vector<std::string> narrow(11, "##");
    std::vector<std::string> wide(11, std::string(300, '#'));
    struct Case {
        std::string text;
        const char* log;
    };
    // The cases go from the header to the rows: no text, no usable JSON, no rows, then rows of the
    // wrong number, width or content. An empty object is a valid header that sets nothing, so the
    // cases that begin with "{}" can fail on their rows alone.
    const Case cases[] = {
        {"", "ERROR READING FILE"},
        {"no braces at all\n" + rowsOf(ROWS), "ERROR READING FILE, INVALID JSON"},
        {"[1, 2] }\n", "ERROR READING FILE, INVALID JSON OBJECT"},
        {R"({"walls": )" "\n" + rowsOf(ROWS), "INVALID FILE OR JSON OBJECT"},
        {"{}\n", "no rows"},
        {"{}\n" + rowsOf(shortRow), "WIDTH of all maplines doenst match! FIRST WIDTH: 9, width in 4 = 8"},
        {"{}\n" + rowsOf(tenRows), "has 10 rows"},
        {"{}\n" + rowsOf(openEscape), "INVALID MAP."},
        {"{}\n" + rowsOf(bigEscape), "INVALID MAP."},
        {"{}\n" + rowsOf(wordEscape), "INVALID MAP."},
        {"{}\n" + rowsOf(narrow), "outside 3 to 255"},
        {"{}\n" + rowsOf(wide), "outside 3 to 255"},
    };
    for (const Case& c : cases) {
        LevelInfo info;
        // The description is given values beforehand so that a half-finished read would show. A
        // refused map has to leave the animals at 9 and the one objective in place, which means
        // that nothing may be stored until header and rows have both passed.
        info.addObjective(KILL_MONSTERS, 2, 5);
        info.animals = 9;
        engine::LogCapture log;
        EXPECT_FALSE(MapFileReader::readTextMap(c.text, info)) << c.log;
        EXPECT_TRUE(log.contains(c.log)) << c.log;
        EXPECT_FALSE(info.readFromFile) << c.log;
        EXPECT_EQ(info.mapRows, nullptr) << c.log;
        EXPECT_EQ(info.animals, 9) << c.log;
        EXPECT_EQ(info.objectives.size(), 1u) << c.log;
    }
    // Text after the header's last brace is ignored by the JSON part.
    LevelInfo tail;
    EXPECT_TRUE(MapFileReader::readTextMap(R"({"animals": 2} trailing words)" "\n" + rowsOf(ROWS), tail));
    EXPECT_EQ(tail.animals, 2);
}

TEST_F(MapFiles, ObjectiveTexts) {
    struct Case {
        const char* text;
        bool valid;
        int type, amount, parameter;
    };
    // A text is type, amount and parameter, with case and spaces around the parts ignored. The
    // type decides how a name is looked up: merchant is 13 as a person to save, and key is 13 as
    // an item to collect. A missing parameter becomes 0. An unknown name is refused for
    // COLLECT_ITEMS but taken as 0 for DESTROY. The amount must be a number above 0.
    const Case cases[] = {
        {"COLLECT_ITEMS,1,13", true, COLLECT_ITEMS, 1, 13},
        {"collect_items, 2, key", true, COLLECT_ITEMS, 2, 13},
        {"KILL_MONSTERS,3,zombie", true, KILL_MONSTERS, 3, 12},
        {"kill_monsters,1,Knight", true, KILL_MONSTERS, 1, 25},
        {"KILL_MONSTERS,2", true, KILL_MONSTERS, 2, 0},
        {"SAVE_PERSON,10,merchant", true, SAVE_PERSON, 10, 13},
        {"DESTROY,2,merchants_chest", true, DESTROY, 2, 10},
        {"destroy,4,MonsterPortal", true, DESTROY, 4, 18},
        {"DESTROY,1,x", true, DESTROY, 1, 0},
        {"GOTO_DOOR,1", true, GOTO_DOOR, 1, 0},
        {"KILL_MONSTERS,1,20", true, KILL_MONSTERS, 1, 20},
        {"WIN_EVERYTHING,1,0", false, 0, 0, 0},
        {"GO,1", false, 0, 0, 0},
        {"COLLECT_ITEMS", false, 0, 0, 0},
        {"COLLECT_ITEMS,lots,13", false, 0, 0, 0},
        {"COLLECT_ITEMS,0,13", false, 0, 0, 0},
        {"COLLECT_ITEMS,1,nothing", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        LevelInfo info;
        // Set anew for each text, so that no case depends on what an earlier call left in the
        // flag.
        bool replaced = false;
        engine::LogCapture log;
        EXPECT_EQ(MapFileReader::handleObjectives(c.text, &info, replaced), c.valid) << c.text;
        if (!c.valid) {
            // A refused text must add nothing. The loop moves on here because there is no first
            // objective to look at.
            EXPECT_TRUE(info.objectives.empty()) << c.text;
            continue;
        }
        // Stops the test before the lines below index into an empty list.
        ASSERT_EQ(info.objectives.size(), 1u) << c.text;
        EXPECT_EQ(info.objectives[0].type, c.type) << c.text;
        EXPECT_EQ(info.objectives[0].amount, c.amount) << c.text;
        EXPECT_EQ(info.objectives[0].remaining, c.amount) << c.text;
        EXPECT_EQ(info.objectives[0].parameter, c.parameter) << c.text;
    }
    engine::LogCapture log;
    bool replaced = false;
    // A null description is answered with a log line and is not dereferenced, even for a text that
    // is valid otherwise.
    MapFileReader::handleObjectives("DESTROY,1,x", nullptr, replaced);
    EXPECT_TRUE(log.contains("Cant read objectives, levelinfo is null!"));
}

// An editor map with three tile sets, every layer and two objects.
const char* const EDITOR_MAP = R"({
  "width": 6, "height": 5,
  "tilesets": [
    {"firstgid": 1, "name": "tiles", "tiles": {
      "0": {"image": "tiles/stone.png"}, "1": {"image": "tiles/brickmaybe.png"},
      "2": {"image": "tiles/playerstart1.png"}, "3": {"image": "tiles/tornimatala.png"},
      "4": {"image": "tiles/fence_both.png"}, "5": {"image": "tiles/doorclosed.png"},
      "6": {"image": "tiles/merchantchest.png"}, "7": {"image": "tiles/keybrick.png"}}},
    {"firstgid": 20, "name": "powerups", "tiles": {"0": {"image": "powerups/bombpower.png"},
      "1": {"image": "powerups/key.png"}}},
    {"firstgid": 30, "name": "monsters", "tiles": {"0": {"image": "monsters/knight.png"},
      "1": {"image": "monsters/merchant.png"}, "2": {"image": "monsters/Jester.png"}}},
    {"firstgid": 40, "name": "tags", "tiles": {"0": {"image": "tag5.png"}}}
  ],
  "layers": [
    {"name": "ground", "data": [1, 1]},
    {"name": "tiles", "properties": {"objective1": "KILL_MONSTERS,2,knight", "objective2": "GOTO_DOOR,1",
       "objective3": "", "lavaAmount": -1, "slimeAmount": 3, "undestroyableBoxesAmount": 2,
       "monsterBoxesAmount": 1, "animals": 5, "monstertypes": "knight, zombie", "wallsAmountPercentage": 0.6},
     "data": [1, 2, 1, 1, 1, 1,
              1, 3, 0, 5, 0, 1,
              1, 0, 0, 0, 0, 1,
              1, 2, 20, 4, 0, 1,
              1, 1, 1, 1, 1, 1]},
    {"name": "fences", "data": [0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 5]},
    {"name": "monsters", "data": [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 30, 32, 0, 0]},
    {"name": "extras_and_items", "data": [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 21]},
    {"name": "objects", "objects": [
      {"gid": 31, "name": "7", "x": 96, "y": 128, "visible": true,
       "properties": {"item1": "key, 1, 50", "item2": "health,0,-5", "item3": "bogus"}},
      {"gid": 7, "name": "7", "x": 256, "y": 128, "visible": true},
      {"gid": 21, "name": "1", "x": 64, "y": 256, "visible": false},
      {"gid": 20, "name": "1", "x": -100, "y": 128, "visible": true},
      {"gid": 20, "name": "1", "x": -200, "y": 128, "visible": true}
    ]}
  ]
})";

TEST_F(MapFiles, EditorMapLayersObjectsAndOffers) {
    // The reader needs a model for the objects layer, because merchant offers are stored in the
    // model and not in the description.
    GameModel model(GAMEMODE_SINGLEPLAYER, GAMETYPE_QUEST, 0, 2, 3);
    LevelInfo info;
    info.addObjective(COLLECT_ITEMS, 1, 13);  // the quest's own, replaced by the file's
    engine::LogCapture log;
    // A cell holds a gid, which is the first gid of its set plus the tile's number in that set: 20
    // is the bomb power, 21 the key, 30 the knight, 31 the merchant, and 7 the merchant chest,
    // tile 6 of the set that starts at 1.
    ASSERT_TRUE(MapFileReader::readEditorJsonText(EDITOR_MAP, &model, info));
    // Borrowed from info, which keeps ownership, so it is valid only as long as info keeps this
    // definition.
    const MapDefinition* def = info.mapDefinition.get();
    ASSERT_NE(def, nullptr);
    EXPECT_TRUE(info.readFromFile);
    // An editor map fills mapDefinition and leaves mapRows null; a text map does the opposite.
    EXPECT_EQ(info.mapRows, nullptr);
    EXPECT_FLOAT_EQ(info.walls, 0.6f);
    EXPECT_EQ(info.lava, -1);
    EXPECT_EQ(info.slime, 3);
    EXPECT_EQ(info.undestroyableBoxes, 2);
    EXPECT_EQ(info.monsterBoxes, 1);
    EXPECT_EQ(info.animals, 5);
    // Here the kinds come as one text with commas, while the text map's header uses a list or a
    // single name. The order is kept.
    EXPECT_EQ(info.monsterTypes, (std::vector<int>{25, 12}));
    // The empty objective3 adds nothing, and the collect objective set before the call is gone.
    ASSERT_EQ(info.objectives.size(), 2u);
    EXPECT_EQ(info.objectives[0].type, KILL_MONSTERS);
    EXPECT_EQ(info.objectives[0].parameter, 25);
    EXPECT_EQ(info.objectives[1].type, GOTO_DOOR);

    // Layer data runs row by row, so cell (x, y) is entry y * 6 + x on this map. Entry 7 of the
    // tiles layer is (1, 1) and holds gid 3, the player start, which becomes 35.
    EXPECT_EQ(def->tiles->getTile(0, 0), TILESTATE_WALL);
    EXPECT_EQ(def->tiles->getTile(1, 0), 28);
    EXPECT_EQ(def->tiles->getTile(1, 1), 35);
    EXPECT_EQ(def->tiles->getTile(3, 3), TILESTATE_WALL);  // low tower
    // The tile alone says only that there is a wall; what makes it a tower is kept in the extras
    // at the same cell.
    EXPECT_EQ(def->extras->getTile(3, 3), 80002);
    EXPECT_EQ(def->fences->getTile(3, 1), 31);               // a fence in the tiles layer goes to the fences
    // Entry 13 is 0, and an empty cell in the tiles layer is read as floor.
    EXPECT_EQ(def->tiles->getTile(1, 2), TILESTATE_FLOOR);
    // An item drawn in the tiles layer is moved to the items, just as the fence above is moved to
    // the fences.
    EXPECT_EQ(def->items->getTile(2, 3), ITEM_BOMBPOWER);
    EXPECT_TRUE(log.contains("only fences to fence layer!!!"));
    // Entry 7 of the fences layer is gid 2, a brick. It is refused with a log line, and the cell
    // keeps 1, the value for no fence.
    EXPECT_EQ(def->fences->getTile(1, 1), 1);
    EXPECT_EQ(def->fences->getTile(2, 2), 31);
    EXPECT_EQ(def->monsters->getTile(2, 2), 25);
    EXPECT_EQ(def->monsters->getTile(3, 2), 0);               // "Jester" is no exact monster name
    EXPECT_EQ(def->items->getTile(3, 2), ITEM_KEY);

    // The merchant object at x 96, y 128 stands on (2, 1) with tag 7; the chest at (4, 1).
    EXPECT_EQ(def->monsters->getTile(2, 1), 13);
    EXPECT_EQ(def->extras->getTile(2, 1), 7);
    EXPECT_EQ(def->tiles->getTile(4, 1), TILESTATE_MERCHANT_CHEST);
    EXPECT_EQ(def->extras->getTile(4, 1), 7);
    EXPECT_EQ(def->items->getTile(1, 3), ITEM_EMPTY);  // an invisible object
    // The two objects with a negative x fall outside the map. They are logged and skipped, and the
    // rest of the layer is still read.
    EXPECT_TRUE(log.contains("OBJECT IN INVALID POSITION!"));
    // The tag is the link between the map and the offers: the 7 stored in the extras is what the
    // model is asked for.
    MerchantItemsInMap* offers = model.getMerchantItemsFromMapLoader(7);
    ASSERT_NE(offers, nullptr);
    // An offer is written as item, limit and price, so "key, 1, 50" sells one key for 50.
    EXPECT_EQ(offers->items[0].item, ITEM_KEY);
    EXPECT_EQ(offers->items[0].price, 50);
    EXPECT_EQ(offers->items[0].limit, 1);
    EXPECT_EQ(offers->items[1].item, ITEM_HEALTH);  // kept although invalid
    EXPECT_EQ(offers->items[1].price, -5);
    EXPECT_TRUE(log.contains("INVALID AMOUNT OR PRICE!"));
    // An unreadable offer still takes its place in the list, marked as invalid.
    EXPECT_EQ(offers->items[2].item, ITEM_INVALID);
    EXPECT_EQ(offers->items[2].limit, 1);
    EXPECT_TRUE(log.contains("INVALID ITEM STRING."));
    EXPECT_EQ(def->keyCount, 2);  // the key in the items layer and the one the merchant sells
}

TEST_F(MapFiles, EditorMapFailuresAndGaps) {
    // Each document breaks one condition for having a map at all: a width of 0, a width that is
    // too large, no tiles layer, a width given as text, a list in place of an object, and no text.
    const char* const documents[] = {
        R"({"width": 0, "height": 5, "layers": []})",
        R"({"width": 300, "height": 5, "layers": [{"name": "tiles", "data": []}]})",
        R"({"width": 5, "height": 5, "layers": [{"name": "fences", "data": []}]})",
        R"({"width": "5", "height": 5, "layers": []})",
        R"([1, 2, 3])",
        "",
    };
    for (const char* text : documents) {
        LevelInfo info;
        // The 3 reveals a read that changes the description before it fails.
        info.animals = 3;
        engine::LogCapture log;
        EXPECT_FALSE(MapFileReader::readEditorJsonText(text, nullptr, info)) << text;
        EXPECT_EQ(info.mapDefinition, nullptr);
        EXPECT_EQ(info.animals, 3);
        EXPECT_FALSE(info.readFromFile);
    }
    // Without a model the objects are not read; without properties the
    // campaign form adds the default objectives.
    const char* const bare = R"({"width": 3, "height": 3, "tilesets": [
        {"firstgid": 1, "name": "tiles", "tiles": {"0": {"image": "stone.png"}, "0x": {"image": "x.png"}}},
        {"firstgid": 1, "name": "again", "tiles": {"0": {"image": "dooropen.png"}}}],
      "layers": [{"name": "tiles", "data": [1, 1, 1, 1, 9, 1, 1, 1, 1]},
                 {"name": "objects", "objects": []}, {"name": "extras"}]})";
    LevelInfo info;
    engine::LogCapture log;
    // Each gap here is logged, but the map is still accepted. Gid 1 is claimed by two sets, the 9
    // in the middle cell belongs to none, the tiles layer has no properties, and the extras layer
    // has no data.
    ASSERT_TRUE(MapFileReader::readEditorJsonText(bare, nullptr, info));
    EXPECT_TRUE(log.contains("GID ALREDY EXISTS, ERROR."));
    EXPECT_TRUE(log.contains("UNKNOWN GID IN TILELAYER!"));
    EXPECT_TRUE(log.contains("NO PROPERTIES FOUND ON TILES LAYER!"));
    EXPECT_TRUE(log.contains("ReADING ITEMS FROM JSON FILE NEEDS GAMEMODEL!"));
    EXPECT_TRUE(log.contains("A VALID LAYER DOESNT HAVE A DATA MEMBER! FAILED TO LOAD LEVEL!"));
    ASSERT_EQ(info.objectives.size(), 2u);
    EXPECT_EQ(info.objectives[0].parameter, 13);
    // The unknown gid 9 is entry 4 of a map three cells wide, so it is cell (1, 1), which is left
    // as floor.
    EXPECT_EQ(info.mapDefinition->tiles->getTile(1, 1), TILESTATE_FLOOR);
}

// Layers cut off before the last cell: the map is read, the short layer is
// named in the log, and the cells it misses are safe: walls where the tile
// layer ends early, no fence, monster or item from the other layers.
TEST_F(MapFiles, EditorMapLayersShorterThanTheMapAreLoggedAndLeaveSafeCells) {
    // Ends inside the open layers list. The cases add their layers and the closing brackets, so
    // only the layers differ between them.
    const std::string head = R"({"width": 4, "height": 4, "tilesets": [
        {"firstgid": 1, "name": "tiles", "tiles": {"0": {"image": "stone.png"}, "1": {"image": "fence_both.png"}}},
        {"firstgid": 10, "name": "monsters", "tiles": {"0": {"image": "monsters/knight.png"}}},
        {"firstgid": 20, "name": "powerups", "tiles": {"0": {"image": "powerups/key.png"}}}],
      "layers": [)";
    // A closed wall around four floor cells, (1, 1) to (2, 2). The cases for the other layers look
    // at one of these, so that a short layer cannot be blamed for a wall.
    const std::string fullTiles = R"({"name": "tiles", "data": [1,1,1,1, 1,0,0,1, 1,0,0,1, 1,1,1,1]})";
    // The missing cell must lie at or beyond the number of entries given, with y * 4 + x as its
    // place. In the items case (2, 1) is entry 6, the first one that six entries do not reach.
    const struct {
        const char* name;
        std::string layers;
        const char* logged;
        PointInt missing;  // a cell the short layer does not reach
        int tile;          // what that cell holds afterwards
    } cases[] = {
        {"tiles", R"({"name": "tiles", "data": [1,1,1,1, 1,0,0]})", "\"tiles\" has 7 entries for 16 cells",
         PointInt(2, 2), TILESTATE_WALL},
        {"empty tiles", R"({"name": "tiles", "data": []})", "\"tiles\" has 0 entries for 16 cells", PointInt(1, 1),
         TILESTATE_WALL},
        {"fences", fullTiles + R"(, {"name": "fences", "data": [0, 2]})", "\"fences\" has 2 entries for 16 cells",
         PointInt(1, 2), TILESTATE_FLOOR},
        {"monsters", fullTiles + R"(, {"name": "monsters", "data": [0, 0, 0, 0, 0, 10]})",
         "\"monsters\" has 6 entries for 16 cells", PointInt(2, 2), TILESTATE_FLOOR},
        {"items", fullTiles + R"(, {"name": "extras_and_items", "data": [0, 0, 0, 0, 0, 20]})",
         "\"extras_and_items\" has 6 entries for 16 cells", PointInt(2, 1), TILESTATE_FLOOR},
    };
    for (const auto& c : cases) {
        // Puts the name of the case into failure messages, since the checks below mostly carry no
        // text of their own.
        SCOPED_TRACE(c.name);
        LevelInfo info;
        engine::LogCapture log;
        ASSERT_TRUE(MapFileReader::readEditorJsonText(head + c.layers + "]}", nullptr, info));
        EXPECT_TRUE(log.contains(c.logged));
        const MapDefinition* def = info.mapDefinition.get();
        ASSERT_NE(def, nullptr);
        EXPECT_EQ(def->tiles->getTile(c.missing.x, c.missing.y), c.tile);
        // No fence is 1 in this layer, not 0, so cells that a short layer misses have to be filled
        // with 1 and cannot simply be left at zero.
        EXPECT_EQ(def->fences->getTile(c.missing.x, c.missing.y), 1) << "no fence";
        EXPECT_EQ(def->monsters->getTile(c.missing.x, c.missing.y), 0);
        EXPECT_EQ(def->items->getTile(c.missing.x, c.missing.y), ITEM_EMPTY);
    }
    // What the short layers did give is kept.
    LevelInfo info;
    ASSERT_TRUE(MapFileReader::readEditorJsonText(
        head + fullTiles + R"(, {"name": "monsters", "data": [0, 0, 0, 0, 0, 10]}]})", nullptr, info));
    // The last of the six entries is number 5, which is cell (1, 1), and its gid 10 is the knight.
    EXPECT_EQ(info.mapDefinition->monsters->getTile(1, 1), MONSTERTYPE_KNIGHT);
    EXPECT_EQ(info.mapDefinition->tiles->getTile(1, 1), TILESTATE_FLOOR);
}

TEST_F(MapFiles, ReadersFindTheirFilesByLevelNumber) {
    GameModel model(GAMEMODE_SINGLEPLAYER, GAMETYPE_QUEST, 0, 2, 1);
    LevelInfo campaign;
    EXPECT_TRUE(MapFileReader::readFile(&model, 240, campaign, GAMETYPE_CAMPAIGN, 0));
    EXPECT_NE(campaign.mapRows, nullptr);
    LevelInfo robot;
    EXPECT_TRUE(MapFileReader::readFile(&model, 12, robot, GAMETYPE_QUEST, 1));
    EXPECT_NE(robot.mapRows, nullptr);
    LevelInfo medieval;
    // The level and game type are the same as for the call before; only the last argument differs,
    // and it decides between a text map with rows and an editor map with a definition.
    EXPECT_TRUE(MapFileReader::readFile(&model, 12, medieval, GAMETYPE_QUEST, 2));
    EXPECT_NE(medieval.mapDefinition, nullptr);
    LevelInfo none;
    engine::LogCapture log;
    // With no file for the number the answer is false, for the campaign and the quest alike.
    EXPECT_FALSE(MapFileReader::readFile(&model, 400, none, GAMETYPE_CAMPAIGN, 0));
    EXPECT_FALSE(MapFileReader::readFile(&model, 31, none, GAMETYPE_QUEST, 1));
}

TEST_F(MapFiles, ArenaList) {
    engine::LogCapture log;
    // Unusable entries are dropped one by one and do not fail the list: an id of 0, 0 players, and
    // an id given as text. Ids 3, 200 and 5 remain.
    ASSERT_TRUE(MapEditorHelper::loadMapsFromText(R"({"maps": [
        {"id": 3, "name": "no_such_key", "players": 4},
        {"id": 0, "name": "ok", "players": 4},
        {"id": 9, "name": "ok", "players": 0},
        {"id": "7", "name": "ok", "players": 4},
        {"id": 200, "name": "ok", "players": 8},
        {"id": 5, "name": "yes", "players": 4}]})"));
    const std::vector<MapData> four = MapEditorHelper::getMapsForPlayerAmount(4);
    ASSERT_EQ(four.size(), 2u);
    EXPECT_EQ(four[0].id, 3);
    EXPECT_EQ(four[0].name, "no_such_key");
    EXPECT_EQ(four[1].id, 5);
    ASSERT_EQ(MapEditorHelper::getMapsForPlayerAmount(8).size(), 1u);
    // The list has entries, only none for six players, so the answer is empty.
    EXPECT_TRUE(MapEditorHelper::getMapsForPlayerAmount(6).empty());

    // Both documents are valid JSON, but one has no "maps" and the other holds an object where a
    // list is needed. Either way the load fails.
    EXPECT_FALSE(MapEditorHelper::loadMapsFromText(R"({"arenas": []})"));
    EXPECT_TRUE(log.contains("maps puuttuu!!"));
    EXPECT_FALSE(MapEditorHelper::loadMapsFromText(R"({"maps": {"id": 1}})"));
    EXPECT_TRUE(log.contains("maps ei oo array!"));
    // The three arenas loaded above must be gone as well, so a failed load does not leave the old
    // list in use. The list is static and outlives this test.
    EXPECT_TRUE(MapEditorHelper::allMapsSTATIC.empty());
    // An empty list is read again from the file on the next call.
    EXPECT_FALSE(MapEditorHelper::getMapsForPlayerAmount(8).empty());
}

}  // namespace
}  // namespace campaigntest
