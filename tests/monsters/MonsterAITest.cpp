// The behaviour base on small boards: wandering, route following with its
// arrivals and stops, the early-level taunts, chasing, and summoning.
#include <set>

#include "tests/monsters/MonsterFixture.h"

namespace monstertest {
namespace {

using engine::Vec2;

class MonsterAITest : public MonsterTest {
protected:
    // A wait timer of zero lets the monster choose its first move on the very next frame, with no
    // starting pause in the counts below.
    MonsterChar* ready(int kind, int x, int y) {
        MonsterChar* m = spawn(kind, x, y);
        if (m) m->getMonsterAI_HAX()->setWaitTimer(0.f);
        return m;
    }
};

TEST_F(MonsterAITest, AWandererInACorridorNeverTurnsBackUntilTheDeadEnd) {
    makeLevel({"###########", "#.........#", "###########"}, GAMETYPE_CAMPAIGN, 20);
    MonsterChar* skeleton = ready(MONSTERTYPE_SKELETON, 5, 1);
    // The list holds the columns in the order they were entered, beginning with the start. A
    // column is added when the cell changes, so standing still or moving within a cell adds
    // nothing.
    std::vector<int> columns{5};
    for (int i = 0; i < 30 * 20 && columns.size() < 12; ++i) {
        frame();
        if (skeleton->getTilePosInt().x != columns.back()) columns.push_back(skeleton->getTilePosInt().x);
    }
    // Walking from column 5 to either wall gives five entries, for example 5, 4, 3, 2, 1. With
    // eight, at least one turn at a dead end has been seen.
    ASSERT_GE(columns.size(), 8u);
    // From the second step on each step keeps the direction until a wall
    // leaves one way out.
    for (size_t i = 2; i < columns.size(); ++i) {
        // For 5, 4, 3, 2, 1, 2 the last step is +1 after a step of -1. That is allowed because the
        // turn was made at column 1, whereas the same change at column 3 would fail.
        const int step = columns[i] - columns[i - 1];
        const int before = columns[i - 1] - columns[i - 2];
        const bool deadEnd = columns[i - 1] == 1 || columns[i - 1] == 9;
        EXPECT_TRUE(step == before || deadEnd) << "step " << i << " at column " << columns[i - 1];
    }
}

TEST_F(MonsterAITest, AMonsterWithNoWayOutWaitsHalfASecondAndTriesAgain) {
    makeLevel({"###", "#.#", "###"});
    MonsterChar* orc = ready(MONSTERTYPE_ORC, 1, 1);
    MonsterAI* ai = orc->getMonsterAI_HAX();
    frame();
    // Finding no way out sets the timer in the same frame and leaves the route empty, so the
    // monster does not search again on each frame.
    EXPECT_FLOAT_EQ(ai->getWaitTimer(), 0.5f);
    EXPECT_TRUE(ai->getRoute().empty());
    // Half a second is 15 frames. The timer reads exactly 0.5 again only on the frame that sets
    // it, so the new try has to fall on the last of these 17; one frame later the value would
    // already be lower.
    frames(17);
    EXPECT_FLOAT_EQ(ai->getWaitTimer(), 0.5f);  // it came round and found nothing again
}

TEST_F(MonsterAITest, ARouteCellIsReachedByArrivalOrByOvershooting) {
    makeLevel({"#######", "#.....#", "#######"});
    MonsterChar* m = ready(MONSTERTYPE_SKELETON, 2, 1);
    MonsterAI* ai = m->getMonsterAI_HAX();
    // With wandering off, the monster does not pick a new target when its route ends, so an empty
    // route stays empty and can be checked.
    ai->setWander(false);
    ai->setNextTargetTile(cell(3, 1));
    ASSERT_EQ(ai->getRoute().size(), 1u);
    // The monster is 0.1 short of the centre, outside the arrival distance of 0.05, so it keeps
    // walking right. The next call measures 0.15 on the far side; the cell counts as reached
    // because the distance has grown since this call, so both calls are needed, in this order.
    m->setNewTilePos(Vec2(2.9f, 1.f));
    ai->keepMovingToNextTile(FRAME);
    EXPECT_EQ(m->getCurrentJoystickDirection(), JOYSTICK_RIGHT);
    EXPECT_EQ(ai->getTileBeingEntered(), cell(3, 1));
    m->setNewTilePos(Vec2(3.15f, 1.f));  // past the centre and further away than before
    ai->keepMovingToNextTile(FRAME);
    EXPECT_TRUE(ai->getRoute().empty());
    EXPECT_EQ(ai->getLastTileReached(), cell(3, 1));
    // Reaching the last cell clears the next tile as well, so callers must expect null here.
    EXPECT_EQ(ai->getNextTile(), nullptr);

    // Walking there: arrival within 0.05 of the last cell's centre.
    ai->setNextTargetTile(cell(5, 1));
    for (int i = 0; i < 60 && !ai->getRoute().empty(); ++i) frame();
    EXPECT_TRUE(ai->getRoute().empty());
    EXPECT_NEAR(m->getTilePosExact().x, 5.f, 0.05f);
    EXPECT_EQ(ai->getLastTileReached(), cell(5, 1));
}

TEST_F(MonsterAITest, ABombOnTheRouteSendsTheMonsterBackOrMakesItTauntOnEarlyLevels) {
    makeLevel({"#######", "#.....#", "#######"}, GAMETYPE_CAMPAIGN, 20);
    MonsterChar* m = ready(MONSTERTYPE_SKELETON, 2, 1);
    MonsterAI* ai = m->getMonsterAI_HAX();
    ai->setWander(false);
    // The route is written directly with two cells, and the walk stops when one is left. By then
    // (3, 1) is the last cell reached, which is the cell to fall back on when the next one is
    // blocked.
    ai->getRoute() = {PointInt(3, 1), PointInt(4, 1)};
    for (int i = 0; i < 60 && ai->getRoute().size() > 1; ++i) frame();
    ASSERT_EQ(ai->getLastTileReached(), cell(3, 1));
    model->addBombToTile(nullptr, 4, 1, 0, 2, 50.f, false);
    m->setNewTilePos(Vec2(2.4f, 1.f));  // pushed back into cell 2
    ai->keepMovingToNextTile(FRAME);
    // The blocked route is thrown away and replaced by a single step to the last cell reached; it
    // is not just shortened.
    ASSERT_EQ(ai->getRoute().size(), 1u);
    EXPECT_EQ(ai->getRoute().front(), PointInt(3, 1));  // back to the cell it reached last
    // Standing on the cell it reached last, it just stops.
    m->setNewTilePos(Vec2(3.f, 1.f));
    // The same bomb is ahead, but the monster is already at the centre of the cell it would go
    // back to. A return step would lead nowhere, so the route is simply emptied.
    ai->getRoute() = {PointInt(4, 1)};
    ai->keepMovingToNextTile(FRAME);
    EXPECT_TRUE(ai->getRoute().empty());

    makeLevel({"#######", "#.....#", "#######"}, GAMETYPE_CAMPAIGN, 2);
    m = ready(MONSTERTYPE_SKELETON, 2, 1);
    ai = m->getMonsterAI_HAX();
    ai->setWander(false);
    // On level 2 the same obstacle leads to a taunt. The bomb is there before the target is set,
    // and a single frame is run so that the wait still reads its full 1.0.
    model->addBombToTile(nullptr, 3, 1, 0, 2, 50.f, false);
    ai->setNextTargetTile(cell(3, 1));
    frame();
    EXPECT_TRUE(ai->getRoute().empty());
    EXPECT_FLOAT_EQ(ai->getWaitTimer(), 1.0f);
    EXPECT_TRUE(m->isTaunting());
}

TEST_F(MonsterAITest, EarlyLevelMonstersTauntOnceAtABombTheyPickAndThenAvoidIt) {
    makeLevel({"####", "#..#", "####"}, GAMETYPE_CAMPAIGN, 3);
    MonsterChar* m = ready(MONSTERTYPE_SKELETON, 1, 1);
    MonsterAI* ai = m->getMonsterAI_HAX();
    model->addBombToTile(nullptr, 2, 1, 0, 2, 50.f, false);
    // The choice is called directly, without a frame, so the timer can be read before anything
    // counts it down. The first time, the bomb cell may still be picked, and the pick turns into a
    // taunt instead of a route.
    ai->findMoveAction(FRAME);
    EXPECT_TRUE(ai->hasTauntedAtDanger());
    EXPECT_FLOAT_EQ(ai->getWaitTimer(), 1.4f);
    EXPECT_TRUE(ai->getRoute().empty());
    // The taunt's 1.4 s are cleared, so that the 0.5 read below must come from the second choice.
    // The flag from the first taunt is still set, and it is what makes the bomb count as a wall
    // now.
    ai->setWaitTimer(0.f);
    ai->findMoveAction(FRAME);  // the bomb now blocks: nowhere to go
    EXPECT_TRUE(ai->getRoute().empty());
    EXPECT_FLOAT_EQ(ai->getWaitTimer(), 0.5f);

    // Later levels: a bomb is never a candidate.
    makeLevel({"####", "#..#", "####"}, GAMETYPE_CAMPAIGN, 4);
    m = ready(MONSTERTYPE_SKELETON, 1, 1);
    model->addBombToTile(nullptr, 2, 1, 0, 2, 50.f, false);
    // Levels 3 and 4 stand on the two sides of the limit: here the first choice already treats the
    // bomb as a wall, with the same half-second wait as in a dead end.
    m->getMonsterAI_HAX()->findMoveAction(FRAME);
    EXPECT_FALSE(m->getMonsterAI_HAX()->hasTauntedAtDanger());
    EXPECT_FLOAT_EQ(m->getMonsterAI_HAX()->getWaitTimer(), 0.5f);
}

TEST_F(MonsterAITest, SwitchingBeamsAheadStopTheMonsterUntilTheyHaveBeenOffForFiveSeconds) {
    // A beam that is off still stops the monster 2 s after the change, but not after 0.3 s or 5.5
    // s. A beam that is on stops it, unless it stands on a beam cell itself and the beam came on
    // just 0.3 s ago. Being on a beam cell also lets it leave through a beam that has gone off.
    const struct {
        const char* what;
        bool on;
        float changedAgo;
        bool standsOnBeam;
        bool stops;
    } cases[] = {
        {"off 2 s ago", false, 2.f, false, true},
        {"off 2 s ago, from a beam cell", false, 2.f, true, false},
        {"off 5.5 s ago", false, 5.5f, false, false},
        {"off 0.3 s ago", false, 0.3f, false, false},
        {"on for 1 s", true, 1.f, true, true},
        {"on for 0.3 s, from a beam cell", true, 0.3f, true, false},
        {"on for 0.3 s", true, 0.3f, false, true},
    };
    for (const auto& c : cases) {
        makeLevel({"#####", "#...#", "#####"});
        // The clock starts at 10 s so that the change times in the table stay positive: 5.5 s ago
        // is 4.5.
        setTime(10.f);
        MonsterChar* m = ready(MONSTERTYPE_SKELETON, 1, 1);
        MonsterAI* ai = m->getMonsterAI_HAX();
        ModelTile* beam = cell(2, 1);
        beam->setBeamTimeManually(10.f - c.changedAgo);
        beam->setBeamStatus(c.on);
        // Giving the monster's own cell a beam time is what makes it count as a beam cell; no beam
        // has to be on there.
        if (c.standsOnBeam) cell(1, 1)->setBeamTimeManually(1.f);
        // The joystick starts in a direction that the call would not choose. Both results, none
        // and right, must therefore have been written by keepMovingToNextTile().
        m->setJoystickDirection(JOYSTICK_UP);
        ai->setNextTargetTile(beam);
        ai->keepMovingToNextTile(FRAME);
        EXPECT_EQ(m->getCurrentJoystickDirection(), c.stops ? JOYSTICK_NONE : JOYSTICK_RIGHT) << c.what;
    }
}

TEST_F(MonsterAITest, MerchantsWaitBeforeBurningCells) {
    makeLevel({"#####", "#...#", "#####"});
    MonsterChar* merchant = ready(MONSTERTYPE_MERCHANT, 1, 1);
    // The orc is there for comparison. It has the same cell, target and fire, and it walks on, so
    // the waiting belongs to the merchant and not to the route following in general.
    MonsterChar* orc = ready(MONSTERTYPE_ORC, 1, 1);
    burn(2, 1);
    for (MonsterChar* m : {merchant, orc}) {
        m->setJoystickDirection(JOYSTICK_UP);
        m->getMonsterAI_HAX()->setNextTargetTile(cell(2, 1));
        m->getMonsterAI_HAX()->keepMovingToNextTile(FRAME);
    }
    EXPECT_EQ(merchant->getCurrentJoystickDirection(), JOYSTICK_NONE);
    EXPECT_EQ(orc->getCurrentJoystickDirection(), JOYSTICK_RIGHT);
}

TEST_F(MonsterAITest, ChasesSpeedUpGrowAndMarkTheMonsterWithASoundAtMostEveryThreeSeconds) {
    makeLevel({"#####", "#...#", "#####"}, GAMETYPE_CAMPAIGN, 20);
    MonsterChar* orc = ready(MONSTERTYPE_ORC, 1, 1);
    MonsterAI* ai = orc->getMonsterAI_HAX();
    // The speed before the chase is kept, because stopping has to bring back exactly this value,
    // not one worked out by dividing.
    const float speed = orc->getSpeed();
    takeSounds();
    ai->startChasingPlayer();
    EXPECT_TRUE(ai->isChasing());
    EXPECT_NEAR(orc->getSpeed(), speed * 1.2f, 1e-4f);
    EXPECT_TRUE(orc->hasExclamationMark());
    EXPECT_TRUE(played(takeSounds(), "orcfoundplayer"));
    // The growth is an engine action and takes time, unlike the speed and the mark, which change
    // at once. The same holds for shrinking back after the chase.
    engineTime(0.3f);
    EXPECT_NEAR(orc->getScaleX(), orc->getNormalScale() * 1.2f, 1e-4f);

    ai->stopChasing();
    EXPECT_FALSE(ai->isChasing());
    EXPECT_FLOAT_EQ(orc->getSpeed(), speed);
    EXPECT_FALSE(orc->hasExclamationMark());
    engineTime(0.3f);
    EXPECT_NEAR(orc->getScaleX(), orc->getNormalScale(), 1e-4f);

    // Two seconds after the first sound a new chase is silent, and 1.5 s later it is heard again.
    // The silent chase must not restart the three seconds, or the last one would be silent too.
    setTime(model->getTimeElapsed() + 2.f);
    ai->startChasing(1.2f, 1.2f);
    EXPECT_TRUE(takeSounds().empty());
    ai->stopChasing();
    setTime(model->getTimeElapsed() + 1.5f);
    ai->startChasing(1.2f, 1.2f);
    EXPECT_FALSE(takeSounds().empty());

    // Other kinds, other calls.
    MonsterChar* spider = ready(MONSTERTYPE_SPIDER, 2, 1);
    // The spider uses another sound at half gain. It is heard right after the orc's, so the three
    // seconds are counted for each monster separately.
    spider->getMonsterAI_HAX()->startChasingPlayer();
    EXPECT_TRUE(played(takeSounds(), "animalfoundplayer", 0.5f));
    EXPECT_NEAR(spider->getScaleX(), spider->getNormalScale(), 1e-5f);  // no costume: no growth
}

TEST_F(MonsterAITest, SummonedChildrenRiseFromTheCellWithAPuffAndTheSummonersTag) {
    makeLevel({"#####", "#...#", "#####"}, GAMETYPE_CAMPAIGN, 20);
    MonsterChar* king = ready(MONSTERTYPE_KING, 1, 1);
    MonsterAI* ai = king->getMonsterAI_HAX();
    takeSounds();
    // The tag passed in becomes the child's link tag, and it is the one thing that ties children
    // to their summoner when they are counted later.
    MonsterChar* child = ai->summonChildMonster(cell(3, 1), MONSTERTYPE_SKELETON, 4242);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->getLinkTag(), 4242);
    EXPECT_TRUE(child->isStunned());
    EXPECT_EQ(child->getCurrentAnimationName(0), "riseup2");
    EXPECT_EQ(board->puffs.size(), 1u);
    EXPECT_EQ(board->puffs[0].cell, PointInt(3, 1));
    EXPECT_TRUE(board->puffs[0].longPuff);
    EXPECT_TRUE(played(takeSounds(), "portalactivated"));
    // The child fades in, so its full opacity is checked after the engine has run for 0.4 s.
    engineTime(0.4f);
    EXPECT_EQ(child->getOpacity(), 255);

    // Without a cell, the child rises on the summoner's own cell, here (1, 1), and with another
    // sound.
    MonsterChar* knight = ai->summonChildMonster(MONSTERTYPE_KNIGHT, 4242);
    ASSERT_NE(knight, nullptr);
    EXPECT_EQ(knight->getTilePosInt(), PointInt(1, 1));
    EXPECT_TRUE(played(takeSounds(), "heittopommi_stunnaa"));
    // Children are found by tag alone: the skeleton and the knight share 4242 although their kinds
    // differ. Two summoners with the same tag would count each other's children.
    EXPECT_EQ(ai->calculateChildrenAmount(4242), 2);
    EXPECT_EQ(ai->calculateChildrenAmount(7), 0);
    // A null cell is refused with a null result, so callers have to check what they get back.
    EXPECT_EQ(ai->summonChildMonster(nullptr, MONSTERTYPE_SKELETON, 1), nullptr);
}

TEST_F(MonsterAITest, BehaviourDefaultsAndTheRouteLog) {
    makeLevel({"#####", "#...#", "#####"}, GAMETYPE_CAMPAIGN, 300);
    MonsterChar* boss = ready(MONSTERTYPE_CYBORGBOSS, 1, 1);
    MonsterChar* ghost = ready(MONSTERTYPE_GHOSTMONSTER, 2, 1);
    // Spikes and trapdoors spare the cyborg boss but kill the ghost, and with beams on this level
    // it is the other way round.
    EXPECT_FALSE(boss->getMonsterAI_HAX()->checkIfMonsterDiesFromSpikesOrTrapdoor(cell(1, 1)));
    EXPECT_TRUE(ghost->getMonsterAI_HAX()->checkIfMonsterDiesFromSpikesOrTrapdoor(cell(1, 1)));
    EXPECT_FALSE(ghost->getMonsterAI_HAX()->checkIfMonsterCanBeHitWithBeam(cell(2, 1)));  // world 6 ghosts
    EXPECT_TRUE(boss->getMonsterAI_HAX()->checkIfMonsterCanBeHitWithBeam(cell(1, 1)));
    EXPECT_TRUE(boss->getMonsterAI_HAX()->isCurrentlyHostileTowardsPlayer());

    engine::LogCapture log;
    // Each cell is written as "x, y # ", so the text also ends with a separator and a space.
    MonsterAI::printRoute({{1, 2}, {3, 4}});
    EXPECT_TRUE(log.contains("###route: \t1, 2 # 3, 4 # "));
}

}  // namespace
}  // namespace monstertest
