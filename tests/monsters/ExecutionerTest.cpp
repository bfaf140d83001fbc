// The executioner on small boards: the lever next to it, the trap it
// switches under the hero, the reset when the hero gets away, the walk to a
// lever on its row, and the hunt once it is hostile.
#include "engine/Label.h"
#include "engine/Log.h"
#include "framework/Localization.h"
#include "tests/monsters/MonsterFixture.h"

namespace monstertest {
namespace {

using engine::Vec2;

// Steps the executioner frame by frame on tiny quest boards and compares the tiles, its state,
// animation, speech and log with where the hero stands. With a lever beside it, it measures the
// hero's distance to the linked trap, then arms or pulls at once, and sets the trap again if the
// hero gets away. setUpTrap builds that board and hands out the monster's AI object; the tests
// then move the hero between frames. Tests of the walk and of the hunt cover what it does away
// from the trap.
class ExecutionerTest : public MonsterTest {
protected:
    // The executioner at (2, 2) next to the lever at (1, 2), which switches
    // the spikes at (4, 2).
    Executioner* setUpTrap(Vec2 hero) {
        makeLevel({"#######", "#.....#", "#L..^.#", "#.....#", "#######"}, GAMETYPE_QUEST, 10, 2, hero);
        // Linked before the first frame, because that is when the executioner takes its lever and
        // looks at the trap behind it.
        cell(1, 2)->addLinkedModelTile(cell(4, 2));
        MonsterChar* m = spawn(MONSTERTYPE_EXECUTIONER, 2, 2);
        // Null when nothing was spawned or the monster runs another kind of AI.
        return m ? dynamic_cast<Executioner*>(m->getMonsterAI_HAX()) : nullptr;
    }
    static bool laughs(const std::string& text) {
        // Any of the three lines will do; comparing with the localized text keeps the check
        // independent of the language.
        for (const char* key : {"executionerlaugh1", "executionerlaugh2", "executionerlaugh3"})
            if (text == Localization::getC(key)) return true;
        return false;
    }
    bool spikesUp() const { return cell(4, 2)->getTileState() == TILESTATE_SPIKES_UP; }
};

TEST_F(ExecutionerTest, AHeroAlmostOnTheTrapWhenFirstSeenIsCaughtAtOnce) {
    // 0.2 from the trap's centre at x = 4, close enough to pull in the very first frame. From 4.4,
    // as in the next test, it only arms.
    Executioner* executioner = setUpTrap(Vec2(4.2f, 2.f));
    ASSERT_NE(executioner, nullptr);
    EXPECT_FALSE(executioner->isCurrentlyHostileTowardsPlayer());
    engine::LogCapture log;
    frame();
    EXPECT_EQ(executioner->getLever(), cell(1, 2));
    EXPECT_TRUE(log.contains("CHARACTER GOES TOO FAST, ITS ALREADY ALMOST INSIDE TILE! PULL LEVER!"));
    EXPECT_TRUE(spikesUp());
    // OFF is the pulled state: the lever goes back to ON when the trap is set again.
    EXPECT_EQ(cell(1, 2)->getTileState(), TILESTATE_LEVER_OFF);
    EXPECT_TRUE(executioner->isTrapSprung());
    EXPECT_NEAR(executioner->getPullTime(), model->getTimeElapsed(), 1e-4f);
    EXPECT_EQ(executioner->getMonster()->getCurrentAnimationName(0), "leverpull");
    EXPECT_TRUE(laughs(speech(executioner->getMonster())));
}

TEST_F(ExecutionerTest, NearTheTrapItArmsAndPullsWhenTheHeroIsOnItOrHasCrossedIt) {
    // All cases arm with the hero 0.4 from the centre. The runner then jumps from 4.4 to 3.65
    // between two frames, so no frame sees it on the centre and only the change of side can cause
    // the pull. The one who turns away ends 1.2 off, and the executioner disarms.
    const struct {
        const char* what;
        Vec2 then;     // where the hero goes after the executioner armed
        int frames;    // how long it is watched there
        bool pulled;
        const char* line;
    } cases[] = {
        {"steps onto the centre", {4.05f, 2.f}, 1, true, nullptr},
        {"waits at the edge past the deadline", {4.4f, 2.f}, 8, true, nullptr},
        {"runs across the centre", {3.65f, 2.f}, 1, true, "ITS ALREADY ALMOST THROUGH TILE! PULL LEVER!"},
        {"turns away", {5.2f, 2.f}, 8, false, nullptr},
    };
    for (const auto& c : cases) {
        // A new board for each case, so raised spikes or an armed executioner do not carry over.
        Executioner* executioner = setUpTrap(Vec2(4.4f, 2.f));
        engine::LogCapture log;
        frame();
        ASSERT_TRUE(executioner->isArmed()) << c.what;
        EXPECT_FALSE(spikesUp());
        EXPECT_EQ(executioner->getMonster()->getCurrentAnimationName(0), "leverpull");
        moveHero(c.then.x, c.then.y);
        // Stops at the pull, so the checks see the trap just sprung. Eight frames are about 0.27
        // s.
        for (int i = 0; i < c.frames && !executioner->isTrapSprung(); ++i) frame();
        EXPECT_EQ(spikesUp(), c.pulled) << c.what;
        EXPECT_EQ(executioner->isTrapSprung(), c.pulled) << c.what;
        EXPECT_FALSE(executioner->isArmed()) << c.what;
        if (c.line) {
            EXPECT_TRUE(log.contains(c.line)) << c.what;
        }
        // That message belongs to a hero caught at first sight, never to one the executioner had
        // armed for.
        EXPECT_FALSE(log.contains("ALMOST INSIDE TILE"));
    }
}

TEST_F(ExecutionerTest, AHeroWhoSurvivesTheTrapHalfASecondGetsItSetAgain) {
    Executioner* executioner = setUpTrap(Vec2(4.1f, 2.f));
    MonsterChar* m = executioner->getMonster();
    frame();
    ASSERT_TRUE(spikesUp());
    // Kept here because the executioner's own pull time goes back to -100 later in the test.
    const float pulledAt = executioner->getPullTime();
    moveHero(6.f, 3.f);  // off the trap in time
    while (model->getTimeElapsed() <= pulledAt + 0.45f) frame();
    // The loop ends at most one frame past 0.45 s, about 0.48 s after the pull, still short of the
    // half second. Three more frames make at least 0.55 s, which is past it.
    EXPECT_TRUE(spikesUp());
    frames(3);
    EXPECT_FALSE(spikesUp());
    EXPECT_EQ(cell(1, 2)->getTileState(), TILESTATE_LEVER_ON);
    EXPECT_FALSE(executioner->isTrapSprung());
    EXPECT_EQ(speech(m), Localization::getC("executionerfail1"));
    EXPECT_TRUE(m->isTaunting());
    // Four seconds after the pull it stands normally again.
    while (model->getTimeElapsed() < pulledAt + 4.1f) frame();
    EXPECT_FALSE(m->isTaunting());
    EXPECT_FLOAT_EQ(executioner->getPullTime(), -100.f);
}

TEST_F(ExecutionerTest, WithoutALiveHeroItNeverPulls) {
    Executioner* executioner = setUpTrap(Vec2(4.f, 2.f));
    // Done before the first frame: the hero stands on the trap's centre, so a living one would be
    // caught at once.
    heroRecord()->mAlive = false;
    frames(10);
    EXPECT_FALSE(spikesUp());
    // Starts at a real cell to show that the call itself writes null when there is no hero to
    // measure.
    ModelTile* nearest = cell(1, 1);
    EXPECT_FLOAT_EQ(executioner->getHeroDistToNearestTrapTile(&nearest), 9999999.f);
    EXPECT_EQ(nearest, nullptr);
}

TEST_F(ExecutionerTest, ItWalksLeftAlongItsRowToALeverAndStopsBesideIt) {
    makeLevel({"########", "#L.....#", "########"}, GAMETYPE_QUEST, 10, 2);
    MonsterChar* m = spawn(MONSTERTYPE_EXECUTIONER, 5, 1);
    auto* executioner = dynamic_cast<Executioner*>(m->getMonsterAI_HAX());
    frame();
    // The lever is four cells away, so it is only a target to walk to; getLever() stays null until
    // the executioner is beside it.
    EXPECT_EQ(executioner->getLever(), nullptr);
    EXPECT_EQ(executioner->getLeverToWalkTo(), cell(1, 1));
    // Bounded at 300 frames, ten seconds, so a walk that never arrives fails instead of hanging.
    for (int i = 0; i < 30 * 10 && !executioner->getLever(); ++i) frame();
    EXPECT_EQ(executioner->getLever(), cell(1, 1));
    EXPECT_NEAR(m->getTilePosExact().x, 2.f, 0.3f);
}

TEST_F(ExecutionerTest, MadeHostileItSaysOuchOnceAndHuntsTheHero) {
    Executioner* executioner = setUpTrap(Vec2(5.f, 1.f));
    MonsterChar* m = executioner->getMonster();
    frame();
    m->setHostileTowardsPlayer(true);
    EXPECT_TRUE(executioner->isCurrentlyHostileTowardsPlayer());
    EXPECT_EQ(speech(m), Localization::getC("ouch"));
    // With the first bubble removed, a null node after the second call proves that nothing was
    // said again.
    m->clearSpeechNodeIfExists();
    m->setHostileTowardsPlayer(true);
    EXPECT_EQ(m->getSpeechNodeIfExists(), nullptr);
    for (int i = 0; i < 30 && !executioner->isChasing(); ++i) frame();
    EXPECT_TRUE(executioner->isChasing());
    EXPECT_FLOAT_EQ(executioner->getChaseSpeedFactor(), 1.2f);
    EXPECT_FLOAT_EQ(executioner->getChaseScaleFactor(), 1.05f);
    // The route ends on the hero's own cell.
    EXPECT_EQ(executioner->getRoute().back(), PointInt(5, 1));
}

}  // namespace
}  // namespace monstertest
