// The stats tables by kind, world, level, game type and quest, and the
// values a created monster takes from them.
#include <cmath>

#include "tests/monsters/MonsterFixture.h"

namespace monstertest {
namespace {

// The world comes from the level through getWorldNo, and defaultDamage repeats that world. A row
// whose kind has no entry for its world therefore falls back on the world number: the level 221
// spider is expected to do 6 damage.
MonsterStatsContext campaign(int kind, int level) {
    MonsterStatsContext c;
    c.kind = kind;
    c.level = level;
    c.gameType = GAMETYPE_CAMPAIGN;
    c.world = SinglePlayerData::getWorldNo(level);
    c.defaultDamage = c.world;
    return c;
}

// Leaves the world at the struct's own default, since the quest cases are chosen by quest type and
// level. Without a table entry the damage is the 1 set here.
MonsterStatsContext quest(int kind, int level, int questType) {
    MonsterStatsContext c;
    c.kind = kind;
    c.level = level;
    c.gameType = GAMETYPE_QUEST;
    c.questType = questType;
    c.defaultDamage = 1;
    return c;
}

// Starts from campaign() so that world and defaultDamage are filled from level 20000 + stage, then
// replaces the game type. The health is passed in by the caller and is expected back unchanged, as
// in the rows with 9 and 3.
MonsterStatsContext challenge(int kind, int stage, int health) {
    MonsterStatsContext c = campaign(kind, 20000 + stage);
    c.gameType = GAMETYPE_CHALLENGE;
    c.challengeStage = stage;
    c.challengeMonsterHealth = health;
    return c;
}

// A negative speed means that the row does not check the speed; the other fields are compared in
// every row.
struct Expect {
    const char* what;
    MonsterStatsContext context;
    int damage;
    float speed, health, hitPause;
};

TEST(MonsterStats, TablesByKindWorldLevelAndQuest) {
    // Neighbouring levels pin the places where a table changes: the orc drops from speed 2.5 and
    // health 13 at level 183 to 2.2 and 11 at level 184, and the skeleton boss halves its health
    // from level 9 to 10. In the challenge rows the damage is the stage less one, so stage 12
    // gives 11.
    const Expect cases[] = {
        {"orc level 1", campaign(4, 1), 1, 1.0f, 1, 1.0f},
        {"orc level 2", campaign(4, 2), 1, 1.5f, 1, 1.0f},
        {"orc level 183", campaign(4, 183), 6, 2.5f, 13, 1.0f},
        {"orc level 184", campaign(4, 184), 6, 2.2f, 11, 1.0f},
        {"orc level 221 (robot world)", campaign(4, 221), 10, 2.0f, 10, 1.0f},
        {"skeleton boss level 9", campaign(6, 9), 2, 1.5f, 10, 0.3f},
        {"skeleton boss level 10", campaign(6, 10), 2, 1.5f, 5, 0.3f},
        {"skeleton boss level 155", campaign(6, 155), 6, 2.0f, 50, 0.3f},
        {"lohari bonus level 10004", campaign(10, 10004), 4, 2.5f, 100, 0.3f},
        {"lohari level 160", campaign(10, 160), 6, 2.5f, 300, 0.3f},
        {"tuliotus level 160", campaign(1, 160), 4, 2.25f, 30, 1.0f},
        {"tuliotus level 9", campaign(1, 9), 1, 0.75f, 1, 1.0f},
        {"spider level 15", campaign(2, 15), 1, 3.5f, 2, 0.5f},
        {"spider level 221", campaign(2, 221), 6, 3.0f, 20, 1.0f},  // world 6 has no spider row
        {"big tumbleweed world 5", campaign(7, 200), 10, 3.5f, 60, 0.8f},
        {"small tumbleweed level 100", campaign(9, 100), 1, 4.5f, 6, 0.3f},
        {"ghost level 85", campaign(11, 85), 3, 2.0f, 8, 1.0f},
        {"merchant boss level 180", campaign(14, 180), 5, 2.5f, 200, 1.0f},
        {"cyborg level 290", campaign(20, 290), 5, 2.5f, 1, 1.0f},
        {"cyborg boss level 300", campaign(21, 300), 10, 1.6f, 20, 0.3f},
        {"ghost boss world 6", campaign(22, 300), 5, 4.0f, 170, 0.1f},
        {"robot spider level 265", campaign(19, 265), 6, 5.5f, 14, 0.5f},
        {"zombie challenge stage 12", challenge(12, 12, 9), 11, 4.0f, 9, 1.0f},
        {"zombie challenge stage 2", challenge(12, 2, 3), 1, 0.8f, 3, 1.0f},
        {"president challenge stage 13", challenge(15, 13, 9), 12, 13.f / 3.9f, 9, 1.0f},
        {"robot quest cyborg level 30", quest(20, 30, 1), 3, 2.7f, 2, 1.0f},
        {"robot quest red robot level 15", quest(16, 15, 1), 2, -1.f, 3, 1.0f},
        {"medieval knight level 12", quest(25, 12, 2), 2, -1.f, 2, 1.0f},
        {"medieval king level 30", quest(26, 30, 2), 1, 2.5f, 10, 1.0f},
        {"medieval spider", quest(2, 3, 2), 1, 4.0f, 1, 0.3f},
    };
    for (const Expect& e : cases) {
        const MonsterStats s = MonsterChar::computeStats(e.context);
        EXPECT_EQ(s.damage, e.damage) << e.what;
        if (e.speed >= 0.f) {
            // A small tolerance, because some speeds are results of a division, such as 13 / 3.9.
            EXPECT_NEAR(s.speed, e.speed, 1e-4f) << e.what;
        }
        EXPECT_FLOAT_EQ(s.health, e.health) << e.what;
        EXPECT_FLOAT_EQ(s.hitPause, e.hitPause) << e.what;
    }
    EXPECT_FLOAT_EQ(MonsterChar::computeStats(campaign(2, 5)).animationSpeed, 1.5f);
    // The same ghost kind is immune at level 250 and not at level 150, so the flag depends on the
    // level and not on the kind alone.
    EXPECT_TRUE(MonsterChar::computeStats(campaign(11, 250)).beamImmune);
    EXPECT_FALSE(MonsterChar::computeStats(campaign(11, 150)).beamImmune);
}

TEST(MonsterStats, RandomValuesStayInTheirRanges) {
    // A fixed seed for the drand48 family keeps its sequence the same from run to run.
    srand48(99);
    // Fifty draws can catch a value outside its range, but they do not prove that both ends are
    // reached.
    for (int i = 0; i < 50; ++i) {
        const MonsterStats merchant = MonsterChar::computeStats(campaign(13, 50));
        EXPECT_GE(merchant.damage, 4);
        EXPECT_LE(merchant.damage, 6);
        EXPECT_GE(merchant.speed, 3.f);
        // The speed range is half open, from 3 up to but not including 4, while damage and health
        // may equal their upper bounds.
        EXPECT_LT(merchant.speed, 4.f);
        EXPECT_GE(merchant.health, 50.f);
        EXPECT_LE(merchant.health, 80.f);
        const MonsterStats zombie = MonsterChar::computeStats(campaign(12, 130));
        EXPECT_GE(zombie.health, 20.f);
        EXPECT_LE(zombie.health, 30.f);
        EXPECT_EQ(zombie.damage, 5);
    }
}

TEST(MonsterStats, UnlistedCombinationsLogAndKeepTheStartingValues) {
    struct Case {
        MonsterStatsContext context;
        const char* line;
        int damage;
        float health;
    };
    // Only the world is overwritten. defaultDamage was already taken from level 20 and stays,
    // which is why this case expects damage 1 and not 7.
    MonsterStatsContext worldSeven = campaign(4, 20);
    worldSeven.world = 7;
    const Case cases[] = {
        {campaign(1, 250), "UNDEFINED MONSTER FOR ROBOTWORLD!", 6, 20},
        {quest(5, 10, 1), "UNDEFINED MONSTER FOR QUEST!", 1, 2},
        {quest(5, 10, 2), "UNDEFINED MONSTER FOR QUEST!", 1, 2},
        {quest(21, 10, 3), "TODO NEW QUEST! UNSUPPORTED QUEST IN INITHEALTH!", 3, 20},  // robot quest table
        {campaign(12, 20), "ADD MONSTER STATS TO ZOMBIES IN CAMPAIGN!", 1, 1},
        {worldSeven, "todo world 7", 1, 3},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so a line logged by an earlier one cannot satisfy this
        // check; the two quest rows look for the same text.
        engine::LogCapture log;
        const MonsterStats s = MonsterChar::computeStats(c.context);
        EXPECT_TRUE(log.contains(c.line)) << c.line;
        // An unlisted combination still returns usable stats: the level 250 tuliotus keeps its
        // world, 6, as damage and a health of 20.
        EXPECT_EQ(s.damage, c.damage) << c.line;
        EXPECT_FLOAT_EQ(s.health, c.health) << c.line;
    }
}

class CreatedStatsTest : public MonsterTest {};

TEST_F(CreatedStatsTest, AMonsterTakesItsTableValuesWhenItIsMade) {
    makeLevel({"#####", "#...#", "#####"}, GAMETYPE_CAMPAIGN, 45);
    MonsterChar* spider = spawn(MONSTERTYPE_SPIDER, 1, 1);
    ASSERT_NE(spider, nullptr);
    EXPECT_FLOAT_EQ(spider->getSpeed(), 4.5f);
    // Current and normal speed both start at the table value, so a new monster is neither slowed
    // nor hurried.
    EXPECT_FLOAT_EQ(spider->getNormalSpeed(), 4.5f);
    EXPECT_FLOAT_EQ(spider->getHealth(), 5.f);
    EXPECT_FLOAT_EQ(spider->getHitPause(), 0.5f);
    EXPECT_FLOAT_EQ(spider->getTimeScale(), 1.5f);
    EXPECT_EQ(spider->getDamage(), 2);

    // A challenge zombie's health comes from the wave spawner.
    SeasonalController::sCurrentLevel = 3;
    // Both statics have to be set before the spawn, because the zombie takes its health while it
    // is being made.
    SeasonalController::sTotalTimeElapsed = 150.f;
    makeLevel({"#####", "#...#", "#####"}, GAMETYPE_CHALLENGE, 20003);
    MonsterChar* zombie = spawn(MONSTERTYPE_ZOMBIE, 2, 1);
    ASSERT_NE(zombie, nullptr);
    // Compares the zombie with the spawner's own function; the next check pins that function to 4,
    // so the two cannot drift together unnoticed.
    EXPECT_FLOAT_EQ(zombie->getHealth(), static_cast<float>(SeasonalController::getZombieHealth()));
    EXPECT_EQ(SeasonalController::getZombieHealth(), 4);  // (3 + 1.1) x 0.7 + 2, truncated
    // Level 20003 is stage 3, and the damage is again the stage less one.
    EXPECT_EQ(zombie->getDamage(), 2);
    EXPECT_NEAR(zombie->getSpeed(), 1.1f, 1e-5f);
}

}  // namespace
}  // namespace monstertest
