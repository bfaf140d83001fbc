// The route-planning followers on small boards: sight, the shared search
// intervals, alternative routes, the route planner's settings, the step to
// the hero's row or column, the bomb destroyers' obstacles, and the knight's
// helmet and the secret boss's summons.
#include <algorithm>
#include <cmath>

#include "engine/Label.h"
#include "framework/Localization.h"
#include "match/MapHelper.h"
#include "wardrobe/PlayerCostume.h"
#include "tests/monsters/MonsterFixture.h"

namespace monstertest {
namespace {

using engine::Vec2;

// The tests draw a board as rows of characters, place one or more monsters on it through ready(),
// and then either call a single AI method or step whole frames before they check route, timers,
// speed and sounds. The followers share static state, namely the position in the table of search
// intervals and Knight::sSummonGate, so an expected interval depends on how many searches ran
// before it.
class FollowerTest : public MonsterTest {
protected:
    // The zeroed wait timer lets the monster act in the very next frame. The result is null when
    // the spawn fails or the AI is not an AI of the requested class, so the cast also pins the
    // class behind a kind. A base class works too: the cyborg is fetched both as SimpleFollowerAI
    // and as BombDestroyerFollower.
    template <typename AI>
    AI* ready(int kind, int x, int y, AI** out = nullptr) {
        MonsterChar* m = spawn(kind, x, y);
        if (!m) return nullptr;
        auto* ai = dynamic_cast<AI*>(m->getMonsterAI_HAX());
        if (ai) ai->setWaitTimer(0.f);
        return ai;
    }
};

// Open from column 1 to column 14 in row 1. With a single way between two cells, no search here
// can come back with an alternative route.
const std::vector<std::string> CORRIDOR = {"################", "#..............#", "################"};

// Walks one skeleton through a failed look, a successful one and the loss of the hero, so each
// part starts from the state the part before it left behind.
TEST_F(FollowerTest, ASkeletonChasesAHeroWithinItsSightRangeOnly) {
    makeLevel(CORRIDOR, GAMETYPE_CAMPAIGN, 20, 0, Vec2(11.f, 1.f));
    auto* skeleton = ready<SimpleFollowerAI>(MONSTERTYPE_SKELETON, 2, 1);
    ASSERT_NE(skeleton, nullptr);
    MonsterChar* m = skeleton->getMonster();
    // The range is a squared distance: 64 stands for 8 cells.
    EXPECT_EQ(skeleton->getSightRange(), 64);
    // 9 cells: a squared distance of 81.
    EXPECT_FALSE(skeleton->tryToFindHero());
    EXPECT_FALSE(skeleton->isChasing());
    EXPECT_TRUE(skeleton->isWandering());

    // 7 cells: 49.
    moveHero(9.f, 1.f);
    EXPECT_TRUE(skeleton->tryToFindHero());
    EXPECT_TRUE(skeleton->isChasing());
    EXPECT_FALSE(skeleton->isWandering());
    ASSERT_FALSE(skeleton->getRoute().empty());
    // The route leaves out the cell the monster stands on and includes the hero's own cell: from
    // column 2 to column 9 it runs from 3 to 9.
    EXPECT_EQ(skeleton->getRoute().front(), PointInt(3, 1));
    EXPECT_EQ(skeleton->getRoute().back(), PointInt(9, 1));
    // The chase speed is derived from the normal speed, which itself stays unchanged, so that the
    // loss of the hero can restore it below.
    EXPECT_FLOAT_EQ(m->getSpeed(), m->getNormalSpeed() * 1.2f);

    // It walks the route toward the hero.
    frames(15);
    // Half a second of walking from column 2. The bound is loose on purpose of direction: it shows
    // progress to the right, not an exact speed.
    EXPECT_GT(m->getTilePosExact().x, 2.3f);

    // Lost from sight while chasing: a one second pause, then wandering.
    moveHero(14.f, 1.f);
    // Moved back to column 3, which makes the gap 11 cells or 121, well over the 64 it can see.
    m->setNewTilePos(Vec2(3.f, 1.f));
    EXPECT_FALSE(skeleton->tryToFindHero());
    EXPECT_FALSE(skeleton->isChasing());
    EXPECT_FLOAT_EQ(skeleton->getWaitTimer(), 1.0f);
    EXPECT_FLOAT_EQ(m->getSpeed(), m->getNormalSpeed());
}

// The position in the interval table belongs to the class, not to the monster. A change that gives
// each follower its own position would make the second monster start at 1.51 again.
TEST_F(FollowerTest, AllFollowersShareOneRotationOfSearchIntervals) {
    makeLevel(CORRIDOR, GAMETYPE_CAMPAIGN, 20, 0, Vec2(14.f, 1.f));
    auto* a = ready<SimpleFollowerAI>(MONSTERTYPE_SKELETON, 2, 1);
    auto* b = ready<SimpleFollowerAI>(MONSTERTYPE_ORC, 3, 1);
    // Five intervals and then the first two again, to show that the position wraps.
    const float expected[] = {1.51f, 0.813f, 0.63f, 0.464f, 1.34f, 1.51f, 0.813f};
    for (int i = 0; i < 7; ++i) {
        // Skeleton and orc take turns, so the skeleton reads entries 0, 2, 4 and then 1 of the
        // table. Its hero is 12 cells away and out of sight, which shows that a failed search
        // moves the position on as well.
        SimpleFollowerAI* ai = i % 2 ? b : a;
        ai->tryToFindHero();
        EXPECT_FLOAT_EQ(ai->getSearchTimer(), expected[i]) << "search " << i;
    }
    // The cyborg has a table of its own, read at the shared position.
    auto* cyborg = ready<SimpleFollowerAI>(MONSTERTYPE_CYBORG, 4, 1);
    // Seven searches have left the position at entry 2. The cyborg reads that entry in its own
    // table and still moves the shared position on, so the skeleton's next search gets entry 3,
    // 0.464.
    cyborg->tryToFindHero();
    EXPECT_FLOAT_EQ(cyborg->getSearchTimer(), 0.33f);
    a->tryToFindHero();
    EXPECT_FLOAT_EQ(a->getSearchTimer(), 0.464f);
}

// Both boards are a ring around a block, with the orc and the hero at the two ends of the top row.
// That leaves exactly one short way and one detour.
TEST_F(FollowerTest, AnOrcTakesAnAlternativeRouteAndSearchesLaterAfterIt) {
    struct Case {
        std::vector<std::string> rows;
        PointInt hero;
        // Cells on the detour: two down, along the bottom row, two up. That is 2 + 6 + 2 = 10 on
        // the wide board and 2 + 4 + 2 = 8 on the narrow one, against 6 and 4 along the top.
        size_t alternativeLength;
        // Seconds added to the table's interval after a detour. The wide board gives 1.51 + 3.8 =
        // 5.31 s until the next search.
        float extra;
    };
    const Case cases[] = {
        {{"#########", "#.......#", "#.#####.#", "#.......#", "#########"}, {7, 1}, 10u, 3.8f},
        {{"#######", "#.....#", "#.###.#", "#.....#", "#######"}, {5, 1}, 8u, 2.3f},
    };
    for (const Case& c : cases) {
        makeLevel(c.rows, GAMETYPE_CAMPAIGN, 20, 0, Vec2(static_cast<float>(c.hero.x), static_cast<float>(c.hero.y)));
        auto* orc = ready<SimpleFollowerAI>(MONSTERTYPE_ORC, 1, 1);
        ASSERT_TRUE(orc->isTryingAlternativeRoutes());
        ASSERT_TRUE(orc->tryToFindHero());
        EXPECT_TRUE(orc->isLastRouteAlternative());
        EXPECT_EQ(orc->getRoute().size(), c.alternativeLength);
        EXPECT_EQ(orc->getRoute().front(), PointInt(1, 2));  // around the block, not along the top row
        EXPECT_EQ(orc->getRoute().back(), c.hero);
        EXPECT_FLOAT_EQ(orc->getAlternativeCooldown(), 8.f);
        EXPECT_FLOAT_EQ(orc->getSearchTimer(), 1.51f + c.extra);

        // While the cool-down runs the plain route is taken.
        ASSERT_TRUE(orc->tryToFindHero());
        // The second search starts from the same cell with the same hero, so the running cool-down
        // is what makes the difference.
        EXPECT_FALSE(orc->isLastRouteAlternative());
        EXPECT_EQ(orc->getRoute().front(), PointInt(2, 1));
        // It runs down with the frames; then another alternative is possible.
        orc->setSearchTimer(1.0e6f);
        // 245 frames are about 8.17 s, just over the cool-down of 8 s.
        for (int i = 0; i < 8 * 30 + 5; ++i) orc->updateMonsterAI(FRAME);
        EXPECT_LE(orc->getAlternativeCooldown(), 0.f);
        // Back to the starting conditions, since the updates above may have left a route or moved
        // the monster.
        orc->getRoute().clear();
        orc->getMonster()->setNewTilePos(Vec2(1.f, 1.f));
        ASSERT_TRUE(orc->tryToFindHero());
        EXPECT_TRUE(orc->isLastRouteAlternative());
        // Puts the interval table back to its first entry. Without it the second board would begin
        // after three searches, at 0.464 instead of the expected 1.51.
        SimpleFollowerAI::resetSharedStateForTests();
    }
}

// The switch lies between levels 3 and 4 of the campaign. Quest level 2 searches with a route as
// well, because a quest does not go by its own level number here.
TEST_F(FollowerTest, EarlyLevelsSearchOnlyWithoutARouteAndQuestsPlayAsLevelFifty) {
    struct Case {
        int gameType, level, quest;
        bool searchEvenWithRoute;
        // What getLevel() must return: the level itself in the campaign, 50 in a quest, so quest
        // level 2 and quest level 12 both give 50.
        int level50;
    };
    const Case cases[] = {
        {GAMETYPE_CAMPAIGN, 2, 0, false, 2},
        {GAMETYPE_CAMPAIGN, 3, 0, false, 3},
        {GAMETYPE_CAMPAIGN, 4, 0, true, 4},
        {GAMETYPE_QUEST, 2, 1, true, 50},
        {GAMETYPE_QUEST, 12, 2, true, 50},
    };
    for (const Case& c : cases) {
        makeLevel(CORRIDOR, c.gameType, c.level, c.quest);
        auto* skeleton = ready<SimpleFollowerAI>(MONSTERTYPE_SKELETON, 2, 1);
        ASSERT_NE(skeleton, nullptr);
        EXPECT_EQ(skeleton->isSearchingEvenWithRoute(), c.searchEvenWithRoute) << "level " << c.level;
        EXPECT_EQ(skeleton->getLevel(), c.level50) << "level " << c.level;
    }
}

// One row for each step of the skeleton's cell cap, then the kinds with settings of their own.
TEST_F(FollowerTest, TheRoutePlannerIsSetByLevelWorldAndKind) {
    struct Case {
        int kind, gameType, level, quest;
        int cap, maxDistance;
        bool bombsBlock, avoidsPylons;
    };
    // The skeleton's cap rises with the level from 25 to 100. In the quest it is 45, the same as
    // on campaign level 14, yet beams are avoided there as on level 230. Cyborg and knight plan
    // straight through bombs, which they clear on the way as bomb destroyers.
    const Case cases[] = {
        {MONSTERTYPE_SKELETON, GAMETYPE_CAMPAIGN, 1, 0, 25, 999, true, false},
        {MONSTERTYPE_SKELETON, GAMETYPE_CAMPAIGN, 3, 0, 35, 999, true, false},
        {MONSTERTYPE_SKELETON, GAMETYPE_CAMPAIGN, 14, 0, 45, 999, true, false},
        {MONSTERTYPE_SKELETON, GAMETYPE_CAMPAIGN, 220, 0, 50, 999, true, false},
        {MONSTERTYPE_SKELETON, GAMETYPE_CAMPAIGN, 230, 0, 100, 999, true, true},
        {MONSTERTYPE_SKELETON, GAMETYPE_QUEST, 5, 1, 45, 999, true, true},
        {MONSTERTYPE_ROBOTMINI, GAMETYPE_CAMPAIGN, 20, 0, 400, 30, true, false},
        {MONSTERTYPE_CYBORG, GAMETYPE_CAMPAIGN, 20, 0, 500, 999, false, true},
        {MONSTERTYPE_KNIGHT, GAMETYPE_QUEST, 20, 2, 100, 999, false, true},
    };
    for (const Case& c : cases) {
        makeLevel(CORRIDOR, c.gameType, c.level, c.quest);
        auto* ai = ready<SimpleFollowerAI>(c.kind, 2, 1);
        ASSERT_NE(ai, nullptr) << c.kind;
        const MapHelper* planner = ai->getRoutePlanner();
        EXPECT_EQ(planner->mCellCap, c.cap) << "kind " << c.kind << " level " << c.level;
        EXPECT_EQ(planner->mMaxDistance, c.maxDistance) << "kind " << c.kind;
        EXPECT_EQ(planner->mBombsBlock, c.bombsBlock) << "kind " << c.kind;
        EXPECT_EQ(planner->mBeamAvoidance, c.avoidsPylons) << "kind " << c.kind << " level " << c.level;
        EXPECT_FALSE(planner->mAvoidCurseItems);
    }
    // The cap ends a search: on level 1 a hero 30 open cells away is out of
    // reach although in sight.
    makeLevel({"#########", "#.......#", "#.......#", "#.......#", "#.......#", "#.......#", "#########"},
              GAMETYPE_CAMPAIGN, 1, 0, Vec2(7.f, 5.f));
    auto* skeleton = ready<SimpleFollowerAI>(MONSTERTYPE_SKELETON, 1, 1);
    // The two calls differ in the target alone. The room has 35 open cells against a cap of 25:
    // the far corner is 10 steps away and is not reached, while (3, 2) is 3 steps away and is.
    EXPECT_FALSE(skeleton->tryToFindTargetImpl(Vec2(7.f, 5.f), 1000.f));
    EXPECT_TRUE(skeleton->tryToFindTargetImpl(Vec2(3.f, 2.f), 1000.f));
}

// The monster stands at (2, 2) in every case, and the routes follow from its gaps to the hero in
// columns and rows.
TEST_F(FollowerTest, WhenTheHeroIsLostItStepsTowardTheHerosRowOrColumn) {
    struct Case {
        const char* what;
        Vec2 hero;
        PointInt wall;  // (0, 0): none
        std::vector<PointInt> route;
    };
    // For the hero at (5, 6) the gaps are 3 columns and 4 rows, so it goes along its row to column
    // 5. With (3, 2) walled it goes down column 2 instead. For the hero at (1, 7) one step closes
    // the column gap. In the hero's own row there is no gap and no route.
    const Case cases[] = {
        {"the smaller gap first", {5.f, 6.f}, {0, 0}, {{3, 2}, {4, 2}, {5, 2}}},
        {"the other axis when blocked", {5.f, 6.f}, {3, 2}, {{2, 3}, {2, 4}, {2, 5}}},
        {"up to the first closed cell", {1.f, 7.f}, {0, 0}, {{1, 2}}},
        {"already in its row", {6.f, 2.f}, {0, 0}, {}},
    };
    for (const Case& c : cases) {
        makeLevel({"#########", "#.......#", "#.......#", "#.......#", "#.......#", "#.......#", "#.......#",
                   "#.......#", "#########"},
                  GAMETYPE_CAMPAIGN, 20, 0, c.hero);
        // Column 0 is the border of the board, so a wall at x = 0 can stand for no wall.
        if (c.wall.x) cell(c.wall.x, c.wall.y)->setState(TILESTATE_WALL);
        auto* ai = ready<SimpleFollowerAI>(MONSTERTYPE_SKELETON, 2, 2);
        // The method expects an empty route; the last part of this test shows what it does
        // otherwise.
        ai->getRoute().clear();
        ai->tryToMoveToSamePlaneAsHero();
        EXPECT_EQ(ai->getRoute(), c.route) << c.what;
    }
    makeLevel({"######", "#....#", "#....#", "######"}, GAMETYPE_CAMPAIGN, 20, 0, Vec2(4.f, 2.f));
    auto* ai = ready<SimpleFollowerAI>(MONSTERTYPE_SKELETON, 1, 1);
    ai->getRoute() = {PointInt(1, 2)};
    // Has to exist before the call, or the message would not be captured.
    engine::LogCapture log;
    ai->tryToMoveToSamePlaneAsHero();
    EXPECT_TRUE(log.contains("route should be empty when tryToMoveToSamePlaneAsHero"));
    // A route that is already there is kept as it is, not replaced or extended.
    EXPECT_EQ(ai->getRoute(), (std::vector<PointInt>{{1, 2}}));
}

// Runs the same scene with two obstacles: the monster stops in front, waits, clears the cell, then
// waits once more before it walks on.
TEST_F(FollowerTest, ABombDestroyerStopsAtABombOrSlimeAndClearsItHalfASecondLater) {
    struct Case {
        const char* what;
        bool bomb;
        float gain;
        // The wait after the clearing, not the half second before it.
        float wait;
    };
    for (const Case& c : {Case{"bomb", true, 1.f, 0.25f}, Case{"slime", false, 0.5f, 0.5f}}) {
        makeLevel({"#########", c.bomb ? "#.......#" : "#...S...#", "#########"}, GAMETYPE_CAMPAIGN, 20);
        if (c.bomb) model->addBombToTile(nullptr, 4, 1, 0, 1, 100.f, false);
        auto* cyborg = ready<BombDestroyerFollower>(MONSTERTYPE_CYBORG, 2, 1);
        ASSERT_NE(cyborg, nullptr);
        // Without wandering and without a search for a thousand seconds, nothing but the obstacle
        // can interfere with the route set by hand.
        cyborg->setWander(false);
        cyborg->setSearchTimer(1000.f);
        // The route leads past the obstacle to column 5, so a stop at column 3 cannot be the end
        // of the route.
        cyborg->getRoute() = {PointInt(3, 1), PointInt(4, 1), PointInt(5, 1)};
        takeSounds();
        // Gives it three seconds to arrive; the assertion after the loop catches a monster that
        // never noticed the obstacle.
        for (int i = 0; i < 90 && !cyborg->getObstacleTile(); ++i) frame();
        ASSERT_EQ(cyborg->getObstacleTile(), cell(4, 1)) << c.what;
        EXPECT_TRUE(played(takeSounds(), "cyborg_thud", c.gain)) << c.what;
        EXPECT_NEAR(cyborg->getMonster()->getTilePosExact().x, 3.f, 0.25f);
        frames(12);  // 0.4 s: still waiting
        EXPECT_EQ(cyborg->getObstacleTile(), cell(4, 1));
        EXPECT_EQ(cyborg->getMonster()->getCurrentJoystickDirection(), JOYSTICK_NONE);
        if (c.bomb) EXPECT_NE(cell(4, 1)->mBomb, nullptr);
        else EXPECT_TRUE(cell(4, 1)->isSlime());
        // 16 frames since the stop, about 0.53 s. Together with the check at 0.4 s this brackets
        // the half second.
        frames(4);
        EXPECT_EQ(cyborg->getObstacleTile(), nullptr) << c.what;
        // A value of -1 means that no obstacle is being waited for.
        EXPECT_FLOAT_EQ(cyborg->getObstacleTimer(), -1.f);
        // The wait has been running down since the clearing, which happened somewhere in the last
        // four frames, hence the tolerance.
        EXPECT_NEAR(cyborg->getWaitTimer(), c.wait, 2 * FRAME) << c.what;
        if (c.bomb) {
            // Blown up where it lay: the blast burns the cell.
            EXPECT_EQ(cell(4, 1)->mBomb, nullptr);
            EXPECT_GT(cell(4, 1)->mFireTimeLeft, 0.f);
        } else {
            // Burnt away: a block being destroyed, then floor.
            EXPECT_TRUE(cell(4, 1)->isTileStateAnyOf(TILESTATE_DESTROYING, TILESTATE_FLOOR));
        }
    }
}

// Calls keepMovingToNextTile once per case and reads the joystick: steering right means go, no
// direction means wait.
TEST_F(FollowerTest, ABombDestroyerWaitsAtABeamUntilItHasJustGoneOffOrIsLongOff) {
    const struct {
        const char* what;
        bool on;
        float changedAgo;  // negative: never
        // A beam that has been off for 2 s holds the knight back, but not when its own cell has
        // had a beam too.
        bool standsOnBeam;
        bool steers;
    } cases[] = {
        {"beam on", true, 1.f, false, false},     {"off 0.2 s ago", false, 0.2f, false, true},
        {"off 2 s ago", false, 2.f, false, false}, {"off 2 s ago, from a beam cell", false, 2.f, true, true},
        {"off 5 s ago", false, 5.f, false, true},  {"never a beam", false, -1.f, false, true},
    };
    for (const auto& c : cases) {
        makeLevel({"######", "#....#", "######"}, GAMETYPE_CAMPAIGN, 20);
        // Late enough that a change 5 s ago still has a positive match time.
        setTime(10.f);
        auto* knight = ready<BombDestroyerFollower>(MONSTERTYPE_KNIGHT, 2, 1);
        ModelTile* ahead = cell(3, 1);
        ahead->setBeamStatus(c.on);
        // In the case of no beam ever, the tile keeps the beam time it was created with.
        if (c.changedAgo >= 0.f) ahead->setBeamTimeManually(model->getTimeElapsed() - c.changedAgo);
        if (c.standsOnBeam) cell(2, 1)->setBeamTimeManually(model->getTimeElapsed() - 3.f);
        knight->getRoute() = {PointInt(3, 1)};
        // Clears any earlier direction, so that the one read below comes from this call.
        knight->getMonster()->setJoystickDirection(JOYSTICK_NONE);
        knight->keepMovingToNextTile(FRAME);
        EXPECT_EQ(knight->getMonster()->getCurrentJoystickDirection(), c.steers ? JOYSTICK_RIGHT : JOYSTICK_NONE)
            << c.what;
        // Steering does not use up the route; the next cell stays in it.
        EXPECT_EQ(knight->getRoute().size(), 1u) << c.what;
    }
}

// A blast burns for several frames. The test separates one long blast, which costs the helmet,
// from a second one, which costs health.
TEST_F(FollowerTest, AKnightsHelmetTakesTheFirstBlastAndTheNextBlastHurts) {
    makeLevel({"#######", "#.....#", "#######"}, GAMETYPE_QUEST, 20, 2);
    auto* knight = ready<Knight>(MONSTERTYPE_KNIGHT, 3, 1);
    ASSERT_NE(knight, nullptr);
    MonsterChar* m = knight->getMonster();
    ASSERT_NE(m->getCostumeOrNull(), nullptr);
    const float health = m->getHealth();
    takeSounds();
    burn(3, 1);
    frames(6);  // the blast burns on over these frames: it counts once
    EXPECT_FALSE(knight->hasHelmet());
    EXPECT_FLOAT_EQ(m->getHealth(), health);
    EXPECT_TRUE(played(takeSounds(), "shield", 0.5f));
    const CostumeIDs& ids = m->getCostumeOrNull()->getCostume();
    // The costume without the helmet: a head from 0 to 30 and hair up to 13.
    EXPECT_GE(ids.head, 0);
    EXPECT_LE(ids.head, 30);
    EXPECT_LE(ids.hair, 13);
    // The change of costume has already been carried out in these frames; no rebuild is left
    // waiting.
    EXPECT_FALSE(m->getCostumeOrNull()->isRebuildRequested());

    // Three seconds on, the fire counts as a new blast. Right after the first one it would still
    // be part of it, as the six frames above show.
    setTime(model->getTimeElapsed() + 3.f);
    burn(3, 1);
    frame();
    EXPECT_LT(m->getHealth(), health);
}

// Unlike the knight, the boss loses health together with its helmet, and the same hit starts its
// summoning.
TEST_F(FollowerTest, TheSecretBossIsHurtByItsFirstBlastGrowsSlowsAndSummonsKnights) {
    // The hero stands outside the board, so no chase gets mixed up with speed, scale and summons.
    makeLevel({"#######", "#.....#", "#.....#", "#.....#", "#######"}, GAMETYPE_QUEST, 20, 2, Vec2(-10.f, -10.f));
    auto* boss = ready<Knight>(MONSTERTYPE_MEDIEVALKINGSECRETBOSS, 3, 2);
    ASSERT_NE(boss, nullptr);
    ASSERT_TRUE(boss->isSecretBoss());
    EXPECT_TRUE(boss->isAvoidingDanger());
    EXPECT_TRUE(boss->getRoutePlanner()->mDangerousAsWalls);
    MonsterChar* m = boss->getMonster();
    const float health = m->getHealth();
    const float normalSpeed = m->getNormalSpeed();
    const float normalScale = m->getNormalScale();
    takeSounds();
    burn(3, 2);
    frame();
    // The match time of the hit; the first summons is measured from it.
    const float hitAt = model->getTimeElapsed();
    EXPECT_LT(m->getHealth(), health);
    EXPECT_FALSE(boss->hasHelmet());
    EXPECT_FLOAT_EQ(m->getNormalSpeed(), normalSpeed * 0.7f);
    EXPECT_FLOAT_EQ(m->getNormalScale(), normalScale * 1.5f);
    EXPECT_FLOAT_EQ(boss->getChaseScaleFactor(), 1.0f);
    EXPECT_EQ(boss->getRoutePlanner()->mCellCap, 1000);
    // The gate is a match time, not a countdown, and it is static, so it is read from the class.
    EXPECT_NEAR(Knight::sSummonGate, hitAt + 1.f, FRAME);
    // Taken once into a variable, because taking the sounds also empties the record and two checks
    // need them.
    const std::vector<engine::AudioCall> sounds = takeSounds();
    EXPECT_TRUE(played(sounds, "bosslaughter"));
    EXPECT_TRUE(played(sounds, "shield", 0.5f));
    EXPECT_EQ(speech(m), Localization::getC("surprisespeech"));
    const CostumeIDs& ids = m->getCostumeOrNull()->getCostume();
    EXPECT_EQ(ids.head, 100);
    EXPECT_EQ(ids.hair, 44);
    EXPECT_EQ(ids.hat, 45);

    // One second later: a knight on its own cell and two on neighbours.
    for (const float gate = Knight::sSummonGate; model->getTimeElapsed() <= gate + FRAME;) frame();
    int children = 0;
    std::vector<float> speeds;
    for (MonsterChar* other : rules.monsters) {
        if (other == m) continue;
        EXPECT_EQ(other->getMonsterType(), MONSTERTYPE_KNIGHT);
        EXPECT_EQ(other->getLinkTag(), boss->getChildTag());
        // The knight on the boss's own cell is left out; the speed ranges below are for the two on
        // neighbouring cells.
        if (other->getTilePosInt() != PointInt(3, 2)) speeds.push_back(other->getNormalSpeed());
        ++children;
    }
    EXPECT_EQ(children, 3);
    ASSERT_EQ(speeds.size(), 2u);
    // Sorted, so the slow knight comes first whichever of the two was spawned first.
    std::sort(speeds.begin(), speeds.end());
    EXPECT_GE(speeds[0], 1.2f);
    EXPECT_LE(speeds[0], 1.4f);
    EXPECT_GE(speeds[1], 2.2f);
    EXPECT_LE(speeds[1], 2.6f);
    EXPECT_NEAR(Knight::sSummonGate, model->getTimeElapsed() + 10.f, 2 * FRAME);
    EXPECT_GT(boss->getSummonPause(), 1.8f);

    // With nine children it summons nothing and looks again 5 s later.
    for (int i = 0; i < 6; ++i) spawn(MONSTERTYPE_KNIGHT, 1 + i % 5, 1)->setLinkTag(boss->getChildTag());
    // Makes a summons due at once.
    Knight::sSummonGate = model->getTimeElapsed();
    frames(70);
    EXPECT_EQ(static_cast<int>(rules.monsters.size()), 1 + 9);
    // 70 frames are about 2.33 s. After a look in the first of them, about 2.67 s of the 5 s
    // remain; a later look leaves more, but not over 5 s.
    EXPECT_GT(Knight::sSummonGate, model->getTimeElapsed() + 2.5f);
    EXPECT_LE(Knight::sSummonGate, model->getTimeElapsed() + 5.f);
}

}  // namespace
}  // namespace monstertest
