// The catalogue: names both ways, the looks by world, game type, level and
// quest with their rotations, the folder rule, and that every skeleton and
// atlas a look names is there with the animations the monsters play.
#include <array>
#include <cctype>
#include <set>
#include <string>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/SkeletonData.h"
#include "framework/SpineCache.h"
#include "match/GameDefinitions.h"
#include "monsters/MonsterChar.h"
#include "monsters/MonsterTypes.h"
#include "tests/support/EngineTest.h"

namespace monstertest {
namespace {

// Holds the monster catalogue to values written out by hand: kinds to names and back, the look
// given for a world, kind, game type, level and quest, and the file paths built from it. Nearly
// every test asks through look(), which goes straight to getMonsterDataForWorld. Some looks
// rotate, and the counters behind them live outside the fixture, so SetUp sets them back and the
// order of the look() calls within a test is part of what it expects. The last test loads the real
// files, so "res" must be reachable from the working directory.
class CatalogueTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        testsupport::EngineTest::SetUp();
        engine::FileUtils::getInstance()->reset();
        engine::FileUtils::getInstance()->addSearchPath("res");
        resetMonsterLookRotationsForTests();
    }
    // Not a plain query: a call for a rotating look also moves its counter on, so asking twice can
    // give two answers. World 1 presidents, for example, give head 32 and then 90.
    static MonsterData look(int world, int kind, int gameType = GAMETYPE_CAMPAIGN, int level = 20, int quest = 0) {
        return getMonsterDataForWorld(world, kind, gameType, level, quest);
    }
};

TEST_F(CatalogueTest, NamesReadInAnyCaseByOneLookupAndExactlyByTheOther) {
    // Starts at 0, unlike the loops further down: kind 0 has no look, but its name must still read
    // back.
    for (int kind = 0; kind < MONSTERTYPE_AMOUNT; ++kind) {
        const std::string name = getMonsterName(kind);
        std::string shouted = name;
        // The cast to unsigned char is needed because toupper is undefined for negative char
        // values.
        for (char& c : shouted) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(getMonsterByName(shouted), kind) << name;
        // Preset to a real kind, so a lookup that returns true without writing its result is
        // noticed for every kind but the knight.
        MonsterType out = MONSTERTYPE_KNIGHT;
        EXPECT_TRUE(tryToGetMonsterByName(name, out));
        EXPECT_EQ(out, kind);
    }
    const std::string capital = "Skeleton";
    EXPECT_EQ(getMonsterByName(capital), MONSTERTYPE_SKELETON);
    EXPECT_EQ(capital, "Skeleton");  // the caller's text is left alone
    MonsterType out = MONSTERTYPE_KNIGHT;
    EXPECT_FALSE(tryToGetMonsterByName(capital, out));
    // A failed exact lookup overwrites the caller's variable: it went in as the knight and comes
    // out as none.
    EXPECT_EQ(out, MONSTERTYPE_NONE);

    engine::LogCapture log;
    EXPECT_EQ(getMonsterByName("dragonfly"), MONSTERTYPE_NONE);
    EXPECT_TRUE(log.contains("COULDNT READ MONSTER BY NAME!"));
}

TEST_F(CatalogueTest, WorldOnePresidentsRotateFromTheDefaultLookThroughFiveHoods) {
    // E (94) comes before D (93), and the seventh call wraps to A (90), not to 32: the default
    // look is given once and is not part of the wheel.
    const int expectedHeads[7] = {32, 90, 91, 92, 94, 93, 90};  // default, A, B, C, E, D, A
    for (int i = 0; i < 7; ++i) EXPECT_EQ(look(1, MONSTERTYPE_PRESIDENT).costume.head, expectedHeads[i]) << i;
    // Other worlds do not turn the wheel.
    EXPECT_EQ(look(2, MONSTERTYPE_PRESIDENT).costume.head, 32);
    // The seven calls above ended on A (90), so B (91) is next. Had the world 2 call turned the
    // wheel, this would be 92.
    EXPECT_EQ(look(1, MONSTERTYPE_PRESIDENT).costume.head, 91);
}

TEST_F(CatalogueTest, SnowWorldOrcsAlternateTheirHairWithACounterPerWorld) {
    EXPECT_EQ(look(4, MONSTERTYPE_ORC).costume.hair, 38);
    EXPECT_EQ(look(4, MONSTERTYPE_ORC).costume.hair, 39);
    EXPECT_EQ(look(5, MONSTERTYPE_ORC).costume.hair, 38);
    // The call that tells the counters apart: it is the third for world 4 but the fourth overall.
    // One shared counter would give 39 here.
    EXPECT_EQ(look(4, MONSTERTYPE_ORC).costume.hair, 38);
    const MonsterData orc = look(5, MONSTERTYPE_ORC);
    EXPECT_EQ(orc.costume.head, 85);
    EXPECT_EQ(orc.costume.body, 50);
    EXPECT_EQ(orc.costume.hat, 0);
}

TEST_F(CatalogueTest, LooksFollowTheWorldOutsideQuestsAndIgnoreItInQuests) {
    struct Case {
        int world, kind, gameType, level, quest;
        const char* atlas;
        const char* skeleton;
    };
    // The campaign rows come first, then three quest rows in worlds whose campaign look differs.
    // The spider in world 3 is "spidey_ruskea" in the campaign but "spidey2" in quest type 2.
    const Case cases[] = {
        {1, MONSTERTYPE_SPIDER, GAMETYPE_CAMPAIGN, 5, 0, "spidey/spidey.atlas", "spidey.json"},
        {2, MONSTERTYPE_TULIOTUS, GAMETYPE_CAMPAIGN, 40, 0, "flaym2/flaym.atlas", "flaym.json"},
        {3, MONSTERTYPE_SPIDER, GAMETYPE_CAMPAIGN, 70, 0, "spidey_ruskea/spidey.atlas", "spidey.json"},
        {3, MONSTERTYPE_TUMBLEWEEDSMALL, GAMETYPE_CAMPAIGN, 70, 0, "tumbla2/tumbla.atlas", "tumbla.json"},
        {4, MONSTERTYPE_LOHARI, GAMETYPE_CAMPAIGN, 150, 0, "lohari_sininen/lohari.atlas", "lohari.json"},
        {5, MONSTERTYPE_SPIDER, GAMETYPE_CAMPAIGN, 170, 0, "spidey2_snow/spidey.atlas", "spidey.json"},
        {6, MONSTERTYPE_AMPPARI, GAMETYPE_CAMPAIGN, 230, 0, "amppari_robot/amppari.atlas", "amppari.json"},
        {6, MONSTERTYPE_GHOSTMONSTERBOSS, GAMETYPE_CAMPAIGN, 300, 0, "ghost_robot.atlas", "ghost.json"},
        {3, MONSTERTYPE_SPIDER, GAMETYPE_QUEST, 5, 2, "spidey2/spidey.atlas", "spidey.json"},
        {6, MONSTERTYPE_AMPPARI, GAMETYPE_QUEST, 5, 1, "amppari2/amppari.atlas", "amppari.json"},
        {6, MONSTERTYPE_LOHARI, GAMETYPE_QUEST, 5, 2, "lohari/lohari.atlas", "lohari.json"},
    };
    for (const Case& c : cases) {
        const MonsterData l = look(c.world, c.kind, c.gameType, c.level, c.quest);
        EXPECT_EQ(l.atlasFile, c.atlas) << c.world << " " << c.kind;
        EXPECT_EQ(l.skeletonFile, c.skeleton) << c.world << " " << c.kind;
        // These kinds get their look from the atlas alone, so the costume has to be switched off.
        EXPECT_FALSE(l.hasCostume);
    }
    // Merchants: by quest type in quests, the red robot on level 270.
    EXPECT_EQ(look(1, MONSTERTYPE_MERCHANT, GAMETYPE_QUEST, 3, 1).costume.head, 88);
    EXPECT_EQ(look(1, MONSTERTYPE_MERCHANT, GAMETYPE_QUEST, 3, 2).costume.body, 61);
    const MonsterData robot = look(6, MONSTERTYPE_MERCHANT, GAMETYPE_CAMPAIGN, 270);
    EXPECT_EQ(robot.costume.head, 89);
    EXPECT_EQ(robot.costume.hair, 43);
    EXPECT_EQ(robot.costume.body, 54);
    // One level on, the merchant is back to head 88, so the robot belongs to level 270 itself and
    // not to everything from 270 up.
    EXPECT_EQ(look(6, MONSTERTYPE_MERCHANT, GAMETYPE_CAMPAIGN, 271).costume.head, 88);
    // The red-haired zombie of world 1.
    const MonsterData zombie = look(1, MONSTERTYPE_ZOMBIE);
    EXPECT_EQ(zombie.costume.hat, 32);
    EXPECT_EQ(zombie.costume.hairColor, engine::Color3B(255, 50, 50));
    EXPECT_EQ(look(2, MONSTERTYPE_ZOMBIE).costume.hairColor, engine::Color3B(100, 110, 100));
}

TEST_F(CatalogueTest, FolderRuleAndLooksOutsideTheTable) {
    // The kind is given twice, once to pick the look and once to pick the folder: the orc and the
    // ghost come from "characters/", the tuliotus from "monsters/".
    EXPECT_EQ(getDefaultMonsterData(MONSTERTYPE_ORC).getAtlasPath(MONSTERTYPE_ORC), "characters/hahmo_orange.atlas");
    EXPECT_EQ(getDefaultMonsterData(MONSTERTYPE_GHOSTMONSTER).getSkeletonPath(MONSTERTYPE_GHOSTMONSTER),
              "characters/ghost.json");
    EXPECT_EQ(getDefaultMonsterData(MONSTERTYPE_TULIOTUS).getAtlasPath(MONSTERTYPE_TULIOTUS), "monsters/flaym/flaym.atlas");
    // The accessories row: the king wears 0, 0, 38; every other humanoid the
    // empty accessory of each slot.
    for (int kind = 1; kind < MONSTERTYPE_AMOUNT; ++kind) {
        // The reference stays valid even if the data is returned by value, since binding to a
        // member of a temporary keeps the whole temporary alive.
        const CostumeIDs& c = getDefaultMonsterData(kind).costume;
        const std::array<int, 3> expected = kind == MONSTERTYPE_KING ? std::array<int, 3>{0, 0, 38}
                                                                     : std::array<int, 3>{0, 1, 2};
        // The extra parentheses keep the commas inside the braces from being read as separate
        // macro arguments.
        EXPECT_EQ((std::array<int, 3>{c.accessory[0], c.accessory[1], c.accessory[2]}), expected) << kind;
        for (const engine::Color3B& colour : c.accessoryColor) EXPECT_EQ(colour, engine::Color3B(255, 255, 255)) << kind;
    }
    // Kinds on both sides of the table, and 0, must give empty file names instead of reading
    // outside it.
    for (int kind : {-1, 0, 29, 1000}) {
        EXPECT_TRUE(getDefaultMonsterData(kind).atlasFile.empty()) << kind;
        EXPECT_TRUE(look(1, kind).skeletonFile.empty()) << kind;
    }
}

// Every look of every kind, in every world and both quests, names files that
// exist and a skeleton with the animations the monster character asks for.
TEST_F(CatalogueTest, EverySkeletonAndAtlasALookNamesIsThereWithItsAnimations) {
    // Atlas and skeleton pairs already seen. Many looks share files, so each pair is loaded and
    // reported once, under the first kind that names it.
    std::set<std::string> checked;
    // Has to exist before the first load, because the two checks at the end read what all the
    // loads logged.
    engine::LogCapture log;
    auto check = [&](int kind, const MonsterData& l) {
        const std::string atlas = l.getAtlasPath(kind);
        const std::string skeleton = l.getSkeletonPath(kind);
        // insert() gives false in second when the pair was there already.
        if (!checked.insert(atlas + "|" + skeleton).second) return;
        auto* files = engine::FileUtils::getInstance();
        EXPECT_TRUE(files->isFileExist(atlas)) << atlas;
        EXPECT_TRUE(files->isFileExist(skeleton)) << skeleton;
        engine::SkeletonData* data = CACHENS::SpineCache::getSkeletonDataFromCache(1.f, atlas, skeleton);
        // ASSERT leaves only this lambda, so a skeleton that fails to load is not dereferenced
        // below and the loops still go on to the next look.
        ASSERT_NE(data, nullptr);
        const char* names[] = {"back", "front", "left", "right", "idlefront", "idleback", "idleleft", "idleright", "die",
                               "taunt", "taunt1", "taunt2", "taunt4", "attack", "takedamage", "riseup2"};
        for (const char* name : names) EXPECT_NE(data->findAnimation(name), nullptr) << skeleton << " " << name;
    };
    for (int kind = 1; kind < MONSTERTYPE_AMOUNT; ++kind) {
        for (int world = 1; world <= 6; ++world) check(kind, look(world, kind));
        // World 1 is enough for the two quest types, since quest looks do not depend on the world.
        check(kind, look(1, kind, GAMETYPE_QUEST, 5, 1));
        check(kind, look(1, kind, GAMETYPE_QUEST, 5, 2));
    }
    // Catches trouble that was only logged while the files were read and left no null pointer
    // behind.
    EXPECT_FALSE(log.contains("Error reading"));
    EXPECT_FALSE(log.contains("Assert failed"));
}

}  // namespace
}  // namespace monstertest
