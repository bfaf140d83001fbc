/*
 * Checks the match's lookup functions, which turn names, item numbers, directions and objectives
 * into values or picture paths, and then the grid that holds the arena's cells. Unknown names and
 * out-of-range cells are expected to give a fallback value and, in most of these cases, a log
 * line, so a LogCapture is opened before the calls whose messages matter. The grid tests use a
 * plain int grid for bounds and layout, and a SapperMap for start positions and ownership of
 * cells.
 */
#include <string>

#include "engine/Log.h"
#include "match/GameDefinitions.h"
#include "match/SapperMap.h"
#include "tests/match/MatchFixture.h"

namespace matchtest {
namespace {

using DefinitionsTest = MatchTest;

TEST_F(DefinitionsTest, ItemNamesInAnyCaseAndUnknownNames) {
    // Letter case does not matter and the prefix may be left out: "bombamount" and
    // "POWERUP_BOMBAMOUNT" both give 1.
    const std::pair<std::string, int> cases[] = {
        {"bombamount", 1}, {"BombAmount", 1}, {"POWERUP_BOMBAMOUNT", 1}, {"curse", 38}, {"ITEM_KEY_YELLOW", 13},
        {"immortal_temporary", 19}, {"CURSE_NOPOWERBOMBS", 27}, {"special_item_flyingtnt", 12}, {"EMPTY", 0},
    };
    for (const auto& [name, item] : cases) EXPECT_EQ(Items::getItemEnumFromString(name), item) << name;

    engine::LogCapture log;
    const std::string caller = "foo";
    EXPECT_EQ(Items::getItemEnumFromString(caller), ITEM_INVALID);
    EXPECT_EQ(Items::getItemEnumFromString(""), ITEM_INVALID);
    // One message for "foo" and one for the empty name.
    EXPECT_EQ(log.count("Assert failed: UNKNOWN ITEM"), 2u);
    EXPECT_EQ(caller, "foo");  // the caller's text is left as it was
}

TEST_F(DefinitionsTest, ItemClasses) {
    // Walks every number up to ITEM_LAST, so an item added at the end is checked as an ordinary
    // one. The groups overlap: 29 to 32 can be destroyed but not collected, 33 to 36 neither.
    for (int item = 0; item <= ITEM_LAST; ++item) {
        const bool undestroyable = item == 13 || item == 18 || (item >= 33 && item <= 36);
        EXPECT_EQ(Items::IsDestroyableItem(item), !undestroyable) << item;
        EXPECT_EQ(Items::IsNonCollectibleItem(item), item >= 29 && item <= 36) << item;
        EXPECT_EQ(Items::IsSpecialItem(item), item >= 7 && item <= 12) << item;
    }
}

TEST_F(DefinitionsTest, DirectionSteps) {
    EXPECT_EQ(getDeltaIntFromDir(JOYSTICK_RIGHT), PointInt(1, 0));
    // Rows are counted downwards, so up is y - 1. Diagonals give no step at all.
    EXPECT_EQ(getDeltaIntFromDir(JOYSTICK_UP), PointInt(0, -1));
    EXPECT_EQ(getDeltaIntFromDir(JOYSTICK_UP_RIGHT), PointInt(0, 0));
    EXPECT_EQ(getNextTileFromDir(JOYSTICK_NONE, engine::Vec2(2.5f, 3.f)), engine::Vec2(2.5f, 3.f));
    EXPECT_EQ(getNextTileFromDir(JOYSTICK_DOWN, engine::Vec2(2.5f, 3.f)), engine::Vec2(2.5f, 4.f));
}

TEST_F(DefinitionsTest, ObjectivesAndTheirIcons) {
    EXPECT_EQ(getObjectiveEnumFromString("goto_door"), GOTO_DOOR);
    {
        engine::LogCapture log;
        EXPECT_EQ(getObjectiveEnumFromString("fly"), INVALID_OBJECTIVE);
        EXPECT_TRUE(log.contains("INVALID_OBJECTIVE_TYPE"));
    }
    // The arguments are the objective, the amount and the target's id. No monster has an icon
    // under 99, so the lookup logs that and returns a general picture.
    const GameObjective kill = go(KILL_MONSTERS, 3, 99);
    EXPECT_EQ(kill.remaining, 3);
    engine::LogCapture log;
    EXPECT_EQ(getSpriteNameForObjective(kill), "singleplay/monsu.png");
    EXPECT_TRUE(log.contains("UNKNOWN MONSTER ICON."));
    EXPECT_EQ(getSpriteNameForObjective(go(SAVE_PERSON, 1, 13)), "monsters/ikonit/merchant.png");
    EXPECT_EQ(getSpriteNameForObjective(go(DESTROY, 1, 10)), "singleplay/merchantchest_gold.png");
    EXPECT_EQ(getSpriteNameForObjective(go(INVALID_OBJECTIVE, 1, 0)), "ERROR - INVALID OBJECTIVE");
}

TEST_F(DefinitionsTest, PresidentHeadsCycleAfterTheFirst) {
    const auto heads = getRandomPresidentHeadsInRandomOrderIncludeDrumvell(7);
    ASSERT_EQ(heads.size(), 7u);
    EXPECT_EQ(heads[0], "characters/heads/pressa_president1_etu_256.png");
    // The first head is fixed and the rest repeat every four: index 5 is index 1 again.
    EXPECT_EQ(heads[5], heads[1]);
    // Asking for none still returns the fixed first head.
    EXPECT_EQ(getRandomPresidentHeadsInRandomOrderIncludeDrumvell(0).size(), 1u);
}

TEST_F(DefinitionsTest, EventItemPictureOnlyFromAPlainFileName) {
    OmbraActivityData* event = PlayerData::getInstance()->getActivityData();
    EXPECT_EQ(getSpriteForTileItem(ITEM_EVENT), "");
    event->mShardIconFile = "shard_1.png";
    const std::string picture = getSpriteForTileItem(ITEM_EVENT);
    EXPECT_EQ(picture, engine::FileUtils::getInstance()->getWritablePath() + "shard_1.png");
    // The file name is appended to the writable path, so a name with a directory part or a
    // character such as ';' yields no picture.
    for (const char* bad : {"../../etc/passwd", "dir/shard.png", "shard.png;rm"}) {
        event->mShardIconFile = bad;
        EXPECT_EQ(getSpriteForTileItem(ITEM_EVENT), "") << bad;
    }
    EXPECT_EQ(getSpriteForTileItem(ITEM_CURSE_SLOWWALK), "levels/items/curse.png");
    EXPECT_EQ(getSpriteForTileItem(ITEM_RANDOM_PLACEHOLDER), "");
}

using GridTest = MatchTest;

TEST_F(GridTest, BoundsOnATinyGrid) {
    SapperMapTemplate<int> grid(1, 1);
    EXPECT_TRUE(grid.isInsideMap(0, 0));
    EXPECT_FALSE(grid.isInsideMap(1, 0));
    EXPECT_FALSE(grid.isInsideMap(0, 1));
    EXPECT_FALSE(grid.isInsideMap(-1, 0));
    // Converted to unsigned, -1 becomes the largest value, and the unsigned overload must refuse
    // it too.
    EXPECT_FALSE(grid.isInsideMap(static_cast<unsigned>(-1), 0u));

    engine::LogCapture log;
    // This lookup is silent outside the map and returns the empty value. The two messages counted
    // below come from the refused setTile and from getTile(5, 5).
    EXPECT_EQ(grid.getTileOrNULL(1, 0), 0);
    EXPECT_TRUE(log.lines().empty());
    grid.setTile(0, 0, 7);
    grid.setTile(-1, 0, 9);  // refused
    EXPECT_EQ(grid.getTile(PointInt(0, 0)), 7);
    EXPECT_EQ(grid.getTile(5, 5), 0);
    EXPECT_EQ(log.count("Trying to fetch a tile with and invalid x,y pos!"), 2u);
}

TEST_F(GridTest, RowMajorRowTable) {
    SapperMapTemplate<int> grid(3, 2);
    grid.setTile(2, 1, 5);
    // The row comes first: the cell set at x = 2, y = 1 is found at [1][2].
    EXPECT_EQ(grid.getGameArenaHAX()[1][2], 5);
    EXPECT_EQ(grid.getSize().x, 3u);
    EXPECT_EQ(grid.getSize().y, 2u);
}

TEST_F(GridTest, StartSlotsAndOwnedCells) {
    auto* map = new SapperMap(3, 3);
    EXPECT_EQ(map->getTileOrNULL(1, 1), nullptr);
    map->setStartPosition(3, {1, 1});
    // A second call for the same slot replaces the position; a slot never set returns an empty
    // optional.
    map->setStartPosition(3, {2, 1});
    EXPECT_EQ(*map->getStartPosition(3), PointInt(2, 1));
    EXPECT_FALSE(map->getStartPosition(4).has_value());
    map->setTile(1, 1, ModelTile::createModelTile(TILESTATE_FLOOR, 1, 1, nullptr));
    // The bomb is handed over as a bare pointer: the cell owns it from here, and the map owns the
    // cell.
    map->getTile(1, 1)->mBomb = new ModelBomb();
    delete map;  // deletes the cell and its bomb (the sanitizer checks)
}

}  // namespace
}  // namespace matchtest
