// The monster stats tables: damage, speed, health, hit pause and animation
// speed by kind, world, level number, game type and quest.
#include <initializer_list>

#include "engine/Log.h"
#include "framework/RandomEngine.h"
#include "match/GameModel.h"
#include "monsters/SeasonalController.h"
#include "monsters/MonsterChar.h"

namespace {

// A value by level band: the first band whose upper bound is at least the
// level gives its value; past the last band the `above` value.
struct Band {
    // The bound is inclusive: with a band {14, 2} level 14 still gets 2, and level 15 goes on to
    // the next band.
    int upTo;
    float value;
};
// Scans in list order and stops at the first match, so bands must be written in ascending order; a
// lower bound placed after a higher one is never reached. Levels below the first bound, zero
// included, get the first value. An empty list gives `above`.
float byLevel(int level, std::initializer_list<Band> bands, float above) {
    for (const Band& b : bands)
        if (level <= b.upTo) return b.value;
    return above;
}

// The tables draw from here while they are evaluated, so for the kinds that use it the same
// context can give different stats on the next call. Keep a result instead of computing it again
// to look it up.
int randomInt(int low, int high) { return RandomEngine::randomInt(low, high); }
float randomFloat(float low, float high) { return RandomEngine::randomFloat(low, high); }

// Speed of a challenge wave monster by stage: the table for stages 1 to 10,
// then stage / divisor.
float challengeSpeed(int stage, const float (&table)[10], float divisor) {
    // Stage 1 reads index 0 and stage 10 index 9; the test keeps the index inside the array.
    if (stage >= 1 && stage <= 10) return table[stage - 1];
    // The speed goes on growing without a cap. With divisor 3, stage 11 gives 3.67 and stage 12
    // gives 4.
    if (stage > 10) return static_cast<float>(stage) / divisor;
    // Stage 0 or below, such as the context's default stage, moves at the stage 1 speed.
    return table[0];
}

// The challenge rules shared by the zombie (12) and the president (15).
void challengeWave(MonsterStats& s, const MonsterStatsContext& c, const float (&speeds)[10], float divisor) {
    s.health = static_cast<float>(c.challengeMonsterHealth);
    // Stages up to 2 deal 1; after that damage rises by one per stage, so stage 3 deals 2 and
    // stage 10 deals 9, with no upper limit.
    s.damage = c.challengeStage <= 2 ? 1 : c.challengeStage - 1;
    s.speed = challengeSpeed(c.challengeStage, speeds, divisor);
}

enum class StatsTable { Campaign, RobotWorld, RobotQuest, MedievalQuest };

// Single place that maps a match to a table. The game type is tested before the world, so in a
// quest the world number plays no part. A challenge is not a quest here and goes by its world like
// a campaign level.
StatsTable chooseTable(const MonsterStatsContext& c) {
    if (c.gameType == GAMETYPE_QUEST) {
        if (c.questType == 2) return StatsTable::MedievalQuest;
        if (c.questType != 1) ENGINE_ASSERT(false, "TODO NEW QUEST! UNSUPPORTED QUEST IN INITHEALTH!");
        return StatsTable::RobotQuest;
    }
    // Every world number below 6 lands here, including 0 and negative ones.
    if (c.world < 6) return StatsTable::Campaign;
    if (c.world == 6) return StatsTable::RobotWorld;
    ENGINE_ASSERT(false, "todo world 7");
    return StatsTable::Campaign;
}

// The starting values of both quest tables.
MonsterStats questStart() {
    // Animation speed 1 and no beam immunity come from the struct's own defaults; a quest case
    // that wants something else must set it.
    MonsterStats s;
    s.damage = 1;
    s.speed = 1.5f;
    s.health = 2;
    s.hitPause = 1.0f;
    return s;
}

}  // namespace

// Works from the context alone and applies nothing, so stats can be computed without a monster.
// initStats makes the same choice but through the virtual methods, so a new table has to be added
// to both switches.
MonsterStats MonsterChar::computeStats(const MonsterStatsContext& context) {
    switch (chooseTable(context)) {
        case StatsTable::MedievalQuest: return medievalQuestStats(context);
        case StatsTable::RobotQuest: return robotQuestStats(context);
        case StatsTable::RobotWorld: return robotWorldStats(context);
        default: return campaignStats(context);
    }
}

// Gathers everything the tables read, so that they need neither the model nor the monster. Without
// a model only the kind is filled in and the rest keeps its defaults: world 1, level 1, campaign.
MonsterStatsContext MonsterChar::getStatsContext() const {
    MonsterStatsContext c;
    c.kind = getMonsterType();
    if (const GameModel* model = getGameModel()) {
        c.world = model->getWorldNo();
        c.level = model->getSinglePlayerLevel();
        c.gameType = model->getGameType();
        c.questType = model->getQuest();
        c.defaultDamage = model->getDefaultDamageAmountForThisWorld();
        // Outside a challenge the stage stays 0 and the monster health 1.
        if (model->isChallenge()) {
            c.challengeStage = SeasonalController::sCurrentLevel;
            c.challengeMonsterHealth = SeasonalController::getZombieHealth();
        }
    }
    return c;
}

// This and the three methods below each build a new context and apply their own table, whatever
// the match is; choosing the right one is left to initStats.
void MonsterChar::initHealthEtc() { applyStats(campaignStats(getStatsContext())); }
void MonsterChar::initHealthEtc_RobotQuest() { applyStats(robotQuestStats(getStatsContext())); }
void MonsterChar::initHealthEtc_MedievalQuest() { applyStats(medievalQuestStats(getStatsContext())); }
void MonsterChar::initHealthEtc_RoboWorld() { applyStats(robotWorldStats(getStatsContext())); }

// The context built here only serves the choice; the method called builds its own. Going through
// the virtual methods lets a subclass replace the stats of one table.
void MonsterChar::initStats() {
    const MonsterStatsContext context = getStatsContext();
    switch (chooseTable(context)) {
        case StatsTable::MedievalQuest: initHealthEtc_MedievalQuest(); break;
        case StatsTable::RobotQuest: initHealthEtc_RobotQuest(); break;
        case StatsTable::RobotWorld: initHealthEtc_RoboWorld(); break;
        default: initHealthEtc(); break;
    }
}

MonsterStats MonsterChar::campaignStats(const MonsterStatsContext& c) {
    MonsterStats s;
    const int w = c.world;
    // These four values depend on the world only and stand for whatever the kind's case leaves
    // unset. Health jumps from 3 in world 3 to 10 in world 4.
    s.damage = c.defaultDamage;
    s.speed = w <= 1 ? 1.5f : (w == 2 ? 2.0f : 2.2f);
    s.health = w <= 3 ? static_cast<float>(w) : (w == 4 ? 10.f : (w == 5 ? 15.f : 20.f));
    s.hitPause = 1.0f;

    int level = c.level;
    // A level number above 9999 fits no band, so it is swapped for an ordinary one before the
    // switch: in world 2 it becomes 60, and kind 3 then gets health 4. The health of world + 1 set
    // here lasts only for kinds whose case sets none.
    if (level > 9999) {
        s.health = static_cast<float>(w + 1);
        static const int BONUS_LEVEL[7] = {30, 60, 90, 140, 200, 260, 330};
        // The range test guards the array index; world 1 reads the first entry.
        if (w >= 1 && w <= 7) level = BONUS_LEVEL[w - 1];
        else ENGINE_ASSERT(false, "invalid world in initHealthEtc! TODO initHealthEtc for world4+ PUT IT SEPARATELY!!");
    }

    switch (c.kind) {
        case 1: {
            // World 1 gives 0.75, world 3 gives 1.75. Up to level 9 the health stays at the
            // world's starting value, because the bands apply only from level 10.
            s.speed = 0.5f * static_cast<float>(w) + 0.25f;
            if (level > 9)
                s.health = byLevel(level, {{14, 2}, {29, 3}, {44, 4}, {60, 5}, {90, 6}, {110, 7}, {130, 8}, {160, 9}}, 10);
            // Must come after the bands, since it replaces their result for single levels: level
            // 120 would have 8 and gets 15, level 121 is back at 8. Swapped level numbers match
            // too, so 140 in world 4 gives 20.
            if (level == 120 || level == 180 || level == 200 || level == 220) s.health = 15;
            else if (level == 140) s.health = 20;
            else if (level == 160) s.health = 30;
            break;
        }
        case 2: {
            s.hitPause = 0.5f;
            s.animationSpeed = 1.5f;
            struct SpeedHealth {
                int upTo;
                float speed, health;
            };
            static const SpeedHealth TABLE[] = {{10, 3, 1},    {15, 3.5f, 2}, {20, 4, 3},    {40, 4, 4},   {50, 4.5f, 5},
                                                {60, 5, 6},    {80, 5, 7},    {100, 5.5f, 8}, {110, 6, 9},  {140, 5.5f, 10},
                                                {160, 6, 11},  {200, 6, 12},  {220, 6, 14}};
            // Values for levels above 220, kept only if no row matches. Rows are searched like
            // bands and must ascend by bound; level 45 takes the row ending at 50, so speed 4.5
            // and health 5.
            s.speed = 6;
            s.health = 12;
            for (const SpeedHealth& row : TABLE)
                if (level <= row.upTo) {
                    s.speed = row.speed;
                    s.health = row.health;
                    break;
                }
            break;
        }
        case 3:
            s.damage = w >= 4 ? 3 : 1;
            s.health = byLevel(level, {{6, 1}, {19, 2}, {39, 3}, {60, 4}, {80, 5}, {100, 6}, {120, 7}, {150, 8}, {190, 9}}, 10);
            break;
        case 4:
        case 5:
            s.health = byLevel(level,
                               {{6, 1}, {15, 2}, {20, 3}, {30, 4}, {44, 5}, {60, 6}, {79, 7}, {94, 8}, {129, 9}, {179, 10},
                                {189, 11}, {199, 12}, {209, 13}},
                               14);
            if (level == 1) s.speed = 1.0f;
            // Odd levels from 181 to 219 get a faster, tougher monster. The bonus is added to the
            // band's health, so this has to follow the bands: level 185 has 11 + 2 = 13, level 186
            // has 11.
            if (level % 2 != 0 && level >= 181 && level <= 219) {
                s.speed = 2.5f;
                s.damage = 7;
                s.health += 2;
            }
            if (w == 4 || w == 5) s.damage = 6;
            break;
        case 6:
            s.hitPause = 0.3f;
            s.speed = level == 155 ? 2.0f : 1.5f;
            s.damage = (w == 4 || w == 5) ? 6 : w + 1;
            // Levels 10 and 98 bypass the bands, which would give 10 and 40 instead of 5 and 30.
            if (level == 10) s.health = 5;
            else if (level == 98) s.health = 30;
            else s.health = byLevel(level, {{30, 10}, {60, 15}, {90, 30}, {110, 40}}, 50);
            break;
        case 7:
            s.hitPause = 0.8f;
            s.speed = 3.5f;
            s.damage = w == 4 ? 7 : (w == 5 ? 10 : w + 1);
            s.health = byLevel(level, {{39, 10}, {49, 20}, {60, 40}, {110, 50}}, 60);
            break;
        case 8:
            s.hitPause = 0.5f;
            s.speed = 4.0f;
            s.damage = w == 4 ? 5 : w;
            s.health = byLevel(level, {{29, 3.5f}, {39, 4}, {49, 5}, {60, 6}, {90, 7}, {110, 8}, {135, 9}, {170, 10}}, 11);
            break;
        case 9:
            s.hitPause = 0.3f;
            s.speed = 4.5f;
            s.damage = w == 4 ? 3 : (w == 5 ? 4 : 1);
            s.health = byLevel(level, {{29, 1}, {39, 2}, {54, 3}, {69, 4}, {94, 5}, {194, 6}}, 7);
            break;
        case 10:
            s.hitPause = 0.3f;
            s.speed = 1.5f;
            // Here the level alone decides, not the world. The two range tests come first, then
            // the single levels 110, 120, 140 and 160; the last branch takes the other levels
            // above 110, with speed still 1.5.
            if (level < 90) {
                s.damage = 3;
                s.health = 50;
            } else if (level < 110) {
                s.damage = 4;
                s.health = 50;
            } else if (level == 110) {
                s.damage = 5;
                s.health = 150;
            } else if (level == 120 || level == 140) {
                s.damage = 4;
                s.speed = 2.5f;
                s.health = 100;
            } else if (level == 160) {
                s.damage = 6;
                s.speed = 2.5f;
                s.health = 300;
            } else {
                s.damage = 4;
                s.health = 200;
            }
            break;
        case 11:
            s.speed = byLevel(level, {{69, 1.3f}, {84, 1.7f}}, 2.0f);
            s.health = byLevel(level, {{79, 7}, {179, 8}, {209, 9}}, 10);
            break;
        case 12:
            // In a challenge the stage sets health, damage and speed, and neither world nor level
            // changes them.
            if (c.gameType == GAMETYPE_CHALLENGE) {
                static const float SPEEDS[10] = {0.6f, 0.8f, 1.1f, 1.4f, 1.9f, 2.3f, 2.6f, 2.9f, 3.2f, 3.5f};
                challengeWave(s, c, SPEEDS, 3.f);
            } else if (w == 4) {
                s.health = static_cast<float>(randomInt(20, 30));
                s.damage = 5;
                s.speed = randomFloat(0.5f, 1.5f);
            } else {
                ENGINE_ASSERT(false, "ADD MONSTER STATS TO ZOMBIES IN CAMPAIGN! to initHealthEtc.");
            }
            break;
        case 13:
            s.damage = randomInt(4, 6);
            s.speed = randomFloat(3.f, 4.f);
            s.health = static_cast<float>(randomInt(50, 80));
            break;
        case 14:
            s.damage = level == 180 ? 5 : (level == 200 ? 8 : 10);
            s.speed = 2.5f;
            s.health = 200;
            break;
        case 15:
            if (c.gameType == GAMETYPE_CHALLENGE) {
                // Slower than kind 12 from stage 2 on. The divisor 3.9 carries on smoothly from
                // the last entry: 2.7 at stage 10, then 11 / 3.9 = 2.82.
                static const float SPEEDS[10] = {0.6f, 0.7f, 0.9f, 1.1f, 1.4f, 1.9f, 2.1f, 2.3f, 2.5f, 2.7f};
                challengeWave(s, c, SPEEDS, 3.9f);
            } else {
                ENGINE_ASSERT(false, "are these used?");
                s.health = static_cast<float>(randomInt(20, 30));
                s.damage = 5;
                s.speed = randomFloat(0.5f, 1.5f);
            }
            break;
        case 16:
        case 20:
            s.damage = 10;
            s.speed = randomFloat(2.5f, 3.5f);
            s.health = 40;
            break;
        case 17:
            s.damage = 20;
            s.speed = randomFloat(1.0f, 1.5f);
            s.health = 20;
            break;
        case 18:
            s.damage = 1;
            s.speed = 5.5f;
            s.health = 5;
            break;
        case 19:
            s.damage = 5;
            s.speed = 5.0f;
            s.health = 15;
            break;
        default: break;  // 0, 21 to 28: the starting values
    }
    return s;
}

MonsterStats MonsterChar::robotWorldStats(const MonsterStatsContext& c) {
    MonsterStats s;
    // Each kind listed below sets its own damage, speed and health, so of these starting values
    // mainly the hit pause of 1 carries through.
    s.damage = c.defaultDamage;
    s.speed = 3.0f;
    s.health = 20;
    s.hitPause = 1.0f;
    const int level = c.level;
    // Health by the bands below 240, 240-259, 260-279, 280-300, above 300.
    auto robotBands = [level](float a, float b, float d, float e, float above) {
        // The last argument counts only from level 301. It need not continue the series: kind 17
        // has 65 at level 300 and 20 at level 301.
        return byLevel(level, {{239, a}, {259, b}, {279, d}, {300, e}}, above);
    };
    switch (c.kind) {
        case 3: s.damage = 5; s.speed = 2.3f; s.health = 20; break;
        case 4: s.damage = 10; s.speed = 2.0f; s.health = level <= 260 ? 10.f : 20.f; break;
        case 5: s.damage = 10; s.speed = 1.5f; s.health = level <= 260 ? 10.f : 20.f; break;
        // The only entry in the four tables that turns on beam immunity.
        case 11: s.damage = 10; s.speed = 2.0f; s.health = 20; s.beamImmune = true; break;
        case 13: s.damage = 1; s.speed = 2.0f; s.health = 50; break;
        case 16: s.damage = 8; s.speed = 2.5f; s.health = robotBands(15, 18, 21, 25, 15); break;
        case 17: s.damage = 5; s.speed = 1.5f; s.health = robotBands(50, 55, 60, 65, 20); break;
        case 18: s.damage = 1; s.speed = 7.0f; s.health = robotBands(1, 4, 8, 12, 20); break;
        case 19:
            s.damage = 6;
            s.speed = 5.5f;
            s.health = robotBands(12, 13, 14, 15, 20);
            s.hitPause = 0.5f;
            break;
        case 20:
            // Level 290 is handled apart from the bands, which would give health 3 there.
            if (level == 290) {
                s.damage = 5;
                s.speed = 2.5f;
                s.health = 1;
            } else {
                s.damage = 10;
                s.speed = 3.0f;
                // Health does not rise steadily: 3 up to level 239, 4 from 240 to 279, and 3 again
                // from 280 to 300.
                s.health = byLevel(level, {{239, 3}, {279, 4}, {300, 3}}, 20);
            }
            break;
        case 21:
            s.damage = 10;
            s.speed = level == 300 ? 1.6f : 3.0f;
            s.health = level <= 260 ? 10.f : 20.f;
            s.hitPause = 0.3f;
            break;
        case 22: s.damage = 5; s.speed = 4.0f; s.health = 170; s.hitPause = 0.1f; break;
        default: ENGINE_ASSERT(false, "UNDEFINED MONSTER FOR ROBOTWORLD!"); break;
    }
    return s;
}

MonsterStats MonsterChar::robotQuestStats(const MonsterStatsContext& c) {
    MonsterStats s = questStart();
    const int level = c.level;
    // Level 9 gives 1, level 10 gives 2, level 20 and above give 3.
    auto damageByLevel = [level]() { return level <= 9 ? 1 : (level <= 19 ? 2 : 3); };
    switch (c.kind) {
        case 13: s.damage = 1; s.speed = level == 30 ? 4.0f : 1.0f; s.health = 5; break;
        case 16:
            s.speed = randomFloat(1.5f, 2.5f);
            s.health = byLevel(level, {{7, 1}, {14, 2}, {21, 3}}, 4);
            s.damage = damageByLevel();
            break;
        case 17: s.damage = 2; s.speed = randomFloat(0.8f, 1.2f); s.health = 5; break;
        case 18: s.damage = 1; s.speed = 4.0f; s.health = 1; break;
        case 19: s.speed = 3.0f; s.health = 1; s.damage = damageByLevel(); break;
        case 20:
            s.speed = 2.0f;
            s.health = 2;
            s.damage = 2;
            // Only the exact levels 10, 20 and 30 differ; levels between them keep damage 2, so
            // level 21 hits less hard than level 20.
            if (level == 10) s.damage = 1;
            else if (level == 20) s.damage = 3;
            else if (level == 30) {
                s.damage = 3;
                s.speed = 2.7f;
            }
            break;
        case 21: s.damage = 3; s.speed = 3.5f; s.health = 20; break;
        default: ENGINE_ASSERT(false, "UNDEFINED MONSTER FOR QUEST!"); break;
    }
    return s;
}

MonsterStats MonsterChar::medievalQuestStats(const MonsterStatsContext& c) {
    MonsterStats s = questStart();
    const int level = c.level;
    // Many cases set only what differs from the quest start. Kind 10, for example, keeps damage 1
    // and speed 1.5.
    switch (c.kind) {
        case 1: s.health = 1; s.hitPause = 0.3f; break;
        case 2: s.speed = 4.0f; s.health = 1; s.hitPause = 0.3f; s.animationSpeed = 1.5f; break;
        case 3: s.speed = 2.3f; s.health = 1; s.hitPause = 0.3f; break;
        case 10: s.health = 20; s.hitPause = 0.3f; break;
        case 11: s.health = level < 25 ? 2.f : 3.f; break;
        case 13: s.speed = 1.0f; s.health = 5; break;
        case 23: s.damage = 2; s.speed = 1.8f; s.health = 1; break;
        case 24:
            s.speed = randomFloat(1.2f, 1.6f);
            s.health = byLevel(level, {{7, 2}, {14, 3}}, 4);
            s.damage = level <= 9 ? 1 : (level <= 19 ? 2 : 3);
            break;
        case 25:
            s.speed = randomFloat(1.8f, 2.2f);
            s.damage = level <= 9 ? 1 : (level <= 19 ? 2 : 3);
            // Health copies the damage, so the damage must be set first; level 12 gives 2 for
            // both.
            s.health = static_cast<float>(s.damage);
            break;
        case 26:
            s.speed = 2.0f;
            // From level 30 the bands are skipped and the speed set above is raised; the bands'
            // last value, 7, therefore covers levels 25 to 29.
            if (level >= 30) {
                s.health = 10;
                s.speed = 2.5f;
            } else {
                s.health = byLevel(level, {{9, 2}, {14, 4}, {19, 5}, {24, 6}}, 7);
            }
            break;
        case 27: s.speed = 2.0f; s.health = byLevel(level, {{12, 2}, {19, 3}, {24, 4}}, 5); break;
        case 28: s.damage = 2; s.speed = randomFloat(1.8f, 2.2f); s.health = 60; break;
        default: ENGINE_ASSERT(false, "UNDEFINED MONSTER FOR QUEST!"); break;
    }
    return s;
}
