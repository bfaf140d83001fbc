// The line walkers on small boards: the zombie's sight straight ahead, the
// spiders' walk from crossing to crossing, the tumbleweeds' sight ranges and
// charges, and the jester's bomb kicks.
#include "match/ModelBomb.h"
#include "tests/monsters/MonsterFixture.h"

namespace monstertest {
namespace {

using engine::Vec2;

// These monsters see and run along straight lines, so the boards are mostly corridors where a
// route can be read off by its last cell. Tests of a single decision call the AI method directly;
// tests of walking, waiting and kicking step frames until the event and measure from its match
// time.
class LineWalkerTest : public MonsterTest {
protected:
    // Null when the spawn fails or the kind has an AI of another class. The wait timer is zeroed
    // so that a monster fresh from the spawn does not sit out a pause first.
    template <typename AI>
    AI* ready(int kind, int x, int y) {
        MonsterChar* m = spawn(kind, x, y);
        auto* ai = m ? dynamic_cast<AI*>(m->getMonsterAI_HAX()) : nullptr;
        if (ai) ai->setWaitTimer(0.f);
        return ai;
    }
};

// The zombie stands at (2, 1) and looks where its joystick points, so the same hero at (2, 2) is
// missed when it heads right and seen when it heads down.
TEST_F(LineWalkerTest, AZombieSeesOnlyStraightAheadUpToTenCells) {
    const struct {
        const char* what;
        int heading;
        Vec2 hero;
        bool seen;
    } cases[] = {
        {"10 cells ahead", JOYSTICK_RIGHT, {12.f, 1.f}, true},
        {"11 cells ahead", JOYSTICK_RIGHT, {13.f, 1.f}, false},
        {"behind", JOYSTICK_RIGHT, {1.f, 1.f}, false},
        {"beside", JOYSTICK_RIGHT, {2.f, 2.f}, false},
        {"standing still", JOYSTICK_NONE, {5.f, 1.f}, false},
        {"below, heading down", JOYSTICK_DOWN, {2.f, 2.f}, true},
    };
    for (const auto& c : cases) {
        makeLevel({"################", "#..............#", "#..............#", "################"}, GAMETYPE_CAMPAIGN,
                  20, 0, c.hero);
        auto* zombie = ready<ZombieAI>(MONSTERTYPE_ZOMBIE, 2, 1);
        ASSERT_NE(zombie, nullptr);
        // Set by hand, because the heading decides what is seen; with no direction nothing is, not
        // even a hero three cells away.
        zombie->getMonster()->setJoystickDirection(c.heading);
        EXPECT_EQ(zombie->tryToFindHero(), c.seen) << c.what;
        EXPECT_EQ(zombie->isChasing(), c.seen) << c.what;
        if (!c.seen) continue;
        MonsterChar* m = zombie->getMonster();
        EXPECT_FLOAT_EQ(m->getSpeed(), m->getNormalSpeed() * 1.2f);
        // Far below zero, so no leftover pause holds up the charge.
        EXPECT_FLOAT_EQ(zombie->getWaitTimer(), -5.f);
        EXPECT_FLOAT_EQ(zombie->getSearchTimer(), 1.5f);
        // The charge runs past the hero to the end of the clear line.
        const PointInt end = c.heading == JOYSTICK_RIGHT ? PointInt(14, 1) : PointInt(2, 2);
        EXPECT_EQ(zombie->getRoute().back(), end) << c.what;
    }
}

// A T-shaped board: the corridor in row 1 and a shaft down from its middle. (3, 1) opens to the
// left, to the right and down; a cell in the corridor or the shaft has two ways and does not
// count.
TEST_F(LineWalkerTest, CrossroadsAreCellsWithMoreThanTwoWaysOut) {
    makeLevel({"#######", "#.....#", "###.###", "###.###", "#######"});
    auto* spider = ready<SpiderAI>(MONSTERTYPE_SPIDER, 1, 1);
    EXPECT_TRUE(spider->isCrossroads(PointInt(3, 1)));
    EXPECT_FALSE(spider->isCrossroads(PointInt(2, 1)));
    EXPECT_FALSE(spider->isCrossroads(PointInt(3, 2)));
    // Along the corridor: the junction and the last open cell.
    CrossroadsWalker::CellSet found;
    // The second argument is the direction as a step in x and y. The end of the corridor is added
    // although it is no crossing, otherwise a dead end would offer nowhere to go.
    spider->appendCrossroadsToSet(PointInt(1, 1), PointInt(1, 0), found);
    EXPECT_EQ(found, (CrossroadsWalker::CellSet{{3, 1}, {5, 1}}));
    // The method adds to the set and does not empty it.
    found.clear();
    // Started on the junction itself, which is not added; the bottom of the shaft is the one cell
    // found.
    spider->appendCrossroadsToSet(PointInt(3, 1), PointInt(0, 1), found);
    EXPECT_EQ(found, (CrossroadsWalker::CellSet{{3, 3}}));
}

// Either end may come first, so the test finds out which one it was and checks the way back from
// there.
TEST_F(LineWalkerTest, ASpiderWalksToTheEndOfADeadEndWaitsThreeSecondsAndTurns) {
    makeLevel({"########", "#......#", "########"}, GAMETYPE_CAMPAIGN, 20);
    auto* spider = ready<SpiderAI>(MONSTERTYPE_SPIDER, 3, 1);
    MonsterChar* m = spider->getMonster();
    // The first route goes to one end of the corridor.
    int end = 0;
    for (int i = 0; i < 30 * 10 && !end; ++i) {
        frame();
        const float x = m->getTilePosExact().x;
        // An empty route alone could also mean that no route has been picked yet. A wait timer
        // above 2.5 shows that the pause of three seconds has just begun.
        if (spider->getRoute().empty() && spider->getWaitTimer() > 2.5f) end = x < 3.5f ? 1 : 6;
    }
    ASSERT_NE(end, 0);
    EXPECT_NEAR(m->getTilePosExact().x, static_cast<float>(end), 0.06f);
    const float arrived = model->getTimeElapsed();
    while (model->getTimeElapsed() < arrived + 2.9f) frame();
    EXPECT_NEAR(m->getTilePosExact().x, static_cast<float>(end), 0.06f);  // still waiting
    // Then it turns toward the other end.
    while (model->getTimeElapsed() < arrived + 4.f) frame();
    ASSERT_FALSE(spider->getRoute().empty());
    // From a dead end the one way left is back, all along the corridor.
    EXPECT_EQ(spider->getRoute().back(), PointInt(end == 1 ? 6 : 1, 1));
    // About one second after the pause it must have left the end; the bound asks for a tenth of a
    // cell.
    EXPECT_GT(std::fabs(m->getTilePosExact().x - static_cast<float>(end)), 0.1f);
}

TEST_F(LineWalkerTest, SpiderFollowersSeeAlongAnyLineAsFarAsTheirLevelAllows) {
    // The range grows at levels 31 and 61 and somewhere between the others. In quests the quest
    // decides: level 5 gives 20 in quest 2 and 12 in quest 1.
    const struct {
        int gameType, level, quest, range;
    } ranges[] = {
        {GAMETYPE_CAMPAIGN, 30, 0, 12}, {GAMETYPE_CAMPAIGN, 31, 0, 15}, {GAMETYPE_CAMPAIGN, 45, 0, 18},
        {GAMETYPE_CAMPAIGN, 60, 0, 20}, {GAMETYPE_CAMPAIGN, 61, 0, 50}, {GAMETYPE_QUEST, 5, 2, 20},
        {GAMETYPE_QUEST, 5, 1, 12},
    };
    for (const auto& r : ranges) {
        makeLevel({"#####", "#...#", "#####"}, r.gameType, r.level, r.quest);
        auto* tumbleweed = ready<SpiderFollowerAI>(MONSTERTYPE_TUMBLEWEEDBIG, 2, 1);
        ASSERT_NE(tumbleweed, nullptr);
        // Counted in cells, unlike the skeleton's squared range. Squared, the 50 of level 61 would
        // reach 7 cells, and the hero 13 cells away at the end of this test would stay unseen.
        EXPECT_EQ(tumbleweed->getSightRange(), r.range) << "level " << r.level << " quest " << r.quest;
    }
    // Kind 3 follows lines only from level 61 on.
    makeLevel({"#####", "#...#", "#####"}, GAMETYPE_CAMPAIGN, 60);
    EXPECT_EQ(dynamic_cast<SpiderFollowerAI*>(spawn(MONSTERTYPE_AMPPARI, 2, 1)->getMonsterAI_HAX()), nullptr);

    // A charge upward at a hero four cells away; a hero 13 cells along a
    // row is too far on level 30 and close enough on level 61.
    makeLevel({"#######", "#.....#", "#.....#", "#.....#", "#.....#", "#.....#", "#######"}, GAMETYPE_CAMPAIGN, 30, 0,
              Vec2(3.f, 1.f));
    // Four cells below the hero. Upward works like any other direction and needs no heading first,
    // in contrast to the zombie.
    auto* tumbleweed = ready<SpiderFollowerAI>(MONSTERTYPE_TUMBLEWEEDBIG, 3, 5);
    EXPECT_TRUE(tumbleweed->tryToFindHero());
    EXPECT_EQ(tumbleweed->getRoute().front(), PointInt(3, 4));
    EXPECT_EQ(tumbleweed->getRoute().back(), PointInt(3, 1));
    EXPECT_FLOAT_EQ(tumbleweed->getSearchTimer(), 0.5f);
    for (int level : {30, 61}) {
        makeLevel({"################", "#..............#", "################"}, GAMETYPE_CAMPAIGN, level, 0,
                  Vec2(14.f, 1.f));
        // From column 1 to column 14 are 13 cells: one more than the 12 of level 30, well within
        // the 50 of level 61.
        auto* far = ready<SpiderFollowerAI>(MONSTERTYPE_TUMBLEWEEDBIG, 1, 1);
        EXPECT_EQ(far->tryToFindHero(), level == 61) << "level " << level;
    }
}

// The hero starts outside the board, so the wait begins undisturbed and is broken off when he
// appears.
TEST_F(LineWalkerTest, ASpiderFollowerAtACrossingLooksForTheHeroAndLeavesTheWaitToCharge) {
    makeLevel({"#########", "#.......#", "#########"}, GAMETYPE_CAMPAIGN, 20, 0, Vec2(-10.f, -10.f));
    auto* tumbleweed = ready<SpiderFollowerAI>(MONSTERTYPE_TUMBLEWEEDBIG, 4, 1);
    tumbleweed->setWaitingForNextRoute();
    EXPECT_FLOAT_EQ(tumbleweed->getWaitTimer(), 2.f);
    // A third of a second into the two seconds: looks without a hero leave the wait alone.
    frames(10);
    EXPECT_TRUE(tumbleweed->getRoute().empty());
    moveHero(7.f, 1.f);
    frames(12);  // the next look comes within 0.3 s
    EXPECT_TRUE(tumbleweed->isChasing());
    // 22 frames, about 0.73 s, have passed since the wait began. It would still have over a second
    // to run, so the charge itself must have ended it.
    EXPECT_LE(tumbleweed->getWaitTimer(), 0.f);
    EXPECT_EQ(tumbleweed->getRoute().back(), PointInt(7, 1));
}

// Follows one jester through run, kick and pause, then checks which bombs it may pick at all.
TEST_F(LineWalkerTest, TheJesterRunsAtABombOnAClearLineAndKicksItAtMostEveryThreeSeconds) {
    makeLevel({"###########", "#.........#", "###########"}, GAMETYPE_QUEST, 20, 2);
    auto* jester = ready<BombKicker>(MONSTERTYPE_JESTER, 1, 1);
    ASSERT_NE(jester, nullptr);
    MonsterChar* m = jester->getMonster();
    model->addBombToTile(nullptr, 5, 1, 0, 1, 50.f, false);
    ASSERT_TRUE(jester->findKickAction(FRAME));
    EXPECT_EQ(jester->getTargetBombTile(), cell(5, 1));
    // The route ends on the bomb's own cell, since the kick comes from running into it.
    EXPECT_EQ(jester->getRoute(), (std::vector<PointInt>{{2, 1}, {3, 1}, {4, 1}, {5, 1}}));
    EXPECT_FLOAT_EQ(m->getSpeed(), m->getNormalSpeed() * 2.f);
    // The bomb is tested for null first, because a sliding bomb can leave its cell. The loop stops
    // in the frame of the kick, so the bomb can still be read from the cell below.
    for (int i = 0; i < 30 * 5 && !(cell(5, 1)->mBomb && cell(5, 1)->mBomb->mSliding); ++i) frame();
    ModelBomb* kicked = cell(5, 1)->mBomb;
    ASSERT_NE(kicked, nullptr);
    EXPECT_TRUE(kicked->mSliding);
    // The bomb slides the way the jester was running.
    EXPECT_EQ(kicked->mDirection, JOYSTICK_RIGHT);
    EXPECT_FALSE(jester->isChasing());
    EXPECT_EQ(jester->getTargetBombTile(), nullptr);
    const float kickedAt = model->getTimeElapsed();
    // A match time, which is why setTime below is enough to get past the pause.
    EXPECT_NEAR(jester->getNextKickTime(), kickedAt + 3.f, FRAME);

    // Another bomb on its line is left alone until the 3 s are over.
    model->addBombToTile(nullptr, 1, 1, 0, 1, 50.f, false);
    // Two cells from the new bomb on an open row, so nothing but the pause can stop the kick.
    m->setNewTilePos(Vec2(3.f, 1.f));
    EXPECT_FALSE(jester->findKickAction(FRAME));
    setTime(kickedAt + 3.1f);
    EXPECT_TRUE(jester->findKickAction(FRAME));
    // Which bomb it takes is left open: the one it kicked may still lie on the same line.
    ASSERT_NE(jester->getTargetBombTile(), nullptr);
    EXPECT_NE(jester->getTargetBombTile()->mBomb, nullptr);

    const struct {
        const char* what;
        std::vector<std::string> rows;
        std::vector<PointInt> bombs;
        // The border corner can hold no bomb, so it is free to mean none.
        PointInt target;  // (0, 0): none
    } ignored[] = {
        {"behind a wall", {"#########", "#..#....#", "#########"}, {{5, 1}}, {0, 0}},
        {"behind another bomb", {"#########", "#.......#", "#########"}, {{4, 1}, {6, 1}}, {4, 1}},
    };
    for (const auto& c : ignored) {
        makeLevel(c.rows, GAMETYPE_QUEST, 20, 2);
        auto* j = ready<BombKicker>(MONSTERTYPE_JESTER, 1, 1);
        for (PointInt b : c.bombs) model->addBombToTile(nullptr, b.x, b.y, 0, 1, 50.f, false);
        // The wall at column 3 hides the bomb at column 5. Of the bombs at 4 and 6 the nearer one
        // is picked, as it closes the line to the other.
        EXPECT_EQ(j->findKickAction(FRAME), c.target.x != 0) << c.what;
        if (c.target.x) {
            EXPECT_EQ(j->getTargetBombTile(), cell(c.target.x, c.target.y)) << c.what;
        }
    }
}

}  // namespace
}  // namespace monstertest
