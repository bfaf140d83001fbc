// The robot world's monsters on small boards: the red robot's bombs, the
// robot TV's and the king's summons, the robot mini's countdown and blast,
// the cyborgs' shield, the level-300 boss's speeches and helpers, and the
// ghost boss's volleys, beam wounds and way off a beam.
#include <algorithm>
#include <cmath>
#include <map>

#include "engine/Label.h"
#include "framework/Localization.h"
#include "match/BombHelper.h"
#include "wardrobe/Catalogue.h"
#include "tests/monsters/MonsterFixture.h"

namespace monstertest {
namespace {

using engine::Vec2;

// The open cells run from x = 1 to 17 on row 1, so a monster and a hero placed there have a clear
// line between them and only their distance matters.
const std::vector<std::string> CORRIDOR = {"###################", "#.................#", "###################"};

// Builds a walled floor without inner obstacles: openRoom(15, 9) is open for x from 1 to 13 and y
// from 1 to 7, with its centre at (7, 4). The width must be at least 2, since width - 2 is cast to
// an unsigned size, and the height at least 1, since the first and last rows are overwritten with
// wall.
std::vector<std::string> openRoom(int width, int height) {
    std::vector<std::string> rows(static_cast<size_t>(height), "#" + std::string(static_cast<size_t>(width - 2), '.') + "#");
    rows.front() = rows.back() = std::string(static_cast<size_t>(width), '#');
    return rows;
}

// Adds lookups over the fixture's live list and the monsters' child nodes, so that the tests can
// read a monster's AI state, its helpers and the number it shows.
class RobotTest : public MonsterTest {
protected:
    // Gives null both for a null monster and for one whose AI is of another class. Tests that use
    // the result without an assertion rely on the kind they spawned having that AI.
    template <typename AI>
    AI* ai(MonsterChar* m) const {
        return m ? dynamic_cast<AI*>(m->getMonsterAI_HAX()) : nullptr;
    }
    // Counts what the rules double still lists, without asking whether a monster is alive. The tag
    // keeps the helpers of one summoner apart from other monsters of the same kind.
    int countKind(int kind, int tag) const {
        int n = 0;
        for (MonsterChar* m : rules.monsters) n += m->getMonsterType() == kind && m->getLinkTag() == tag ? 1 : 0;
        return n;
    }
    static std::string numberOnTop(const MonsterChar* m) {
        auto* label = dynamic_cast<engine::Label*>(m->getChildByTag(MonsterChar::NUMBER_MARK_TAG));
        return label ? label->getString() : "";
    }
};

// Calls the robot's bomb check directly, with no frame run first, so its answer, the bomb on the
// cell and the new timer all belong to one moment of the match clock. With the robot at x = 2, a
// hero at 10 is 8 cells away and in reach, while one at 11 is 9 cells away and out of it.
TEST_F(RobotTest, TheRedRobotDropsABigBombAtAHeroEightCellsAwayOnAClearLine) {
    const struct {
        float heroX;
        bool drops;
    } cases[] = {{10.f, true}, {11.f, false}};
    for (const auto& c : cases) {
        makeLevel(CORRIDOR, GAMETYPE_CAMPAIGN, 5, 0, Vec2(c.heroX, 1.f));
        auto* robot = ai<RobotRed>(spawn(MONSTERTYPE_ROBOTRED, 2, 1));
        ASSERT_NE(robot, nullptr);
        EXPECT_EQ(robot->checkIfWeCanBOMB(), c.drops) << c.heroX;
        const ModelBomb* bomb = cell(2, 1)->mBomb;
        EXPECT_EQ(bomb != nullptr, c.drops) << c.heroX;
        if (!bomb) continue;
        EXPECT_EQ(bomb->mBombType, 28);
        EXPECT_EQ(bomb->mRange, 10);
        EXPECT_EQ(bomb->mOwner, nullptr);
        EXPECT_NEAR(bomb->mExplodeTime, model->getTimeElapsed() + 3.5f, 1e-4f);
        EXPECT_GE(robot->getBombTimer(), 8.f);
        EXPECT_LE(robot->getBombTimer(), 12.f);
    }
    // Without a bomb it looks again after half a second.
    makeLevel({"########", "#...#..#", "########"}, GAMETYPE_CAMPAIGN, 5, 0, Vec2(6.f, 1.f));
    // The hero at x = 6 is only 5 cells away, within the reach shown above, so it is the wall at x
    // = 4 that prevents the bomb.
    auto* robot = ai<RobotRed>(spawn(MONSTERTYPE_ROBOTRED, 1, 1));
    // Runs until the timer has gone below zero; the one frame after the loop is then the one that
    // looks and sets the timer again. A further frame would already have counted down from 0.5.
    for (int i = 0; i < 200 && robot->getBombTimer() >= 0.f; ++i) frame();
    frame();
    EXPECT_FLOAT_EQ(robot->getBombTimer(), 0.5f);
}

// Follows the summons by comparing the number of minis before and after each frame. The hero stays
// at the default (-10, -10), off the board, so the minis have nobody near to run at while the TV
// is being timed.
TEST_F(RobotTest, TheRobotTVSummonsUpToThreeMinisSpacedByTheSharedGate) {
    makeLevel(openRoom(15, 9), GAMETYPE_CAMPAIGN, 260, 0);
    MonsterChar* tv = spawn(MONSTERTYPE_ROBOTTV, 7, 4);
    const int tag = ai<RobotTV>(tv)->getChildTag();
    // The tag is made from the summoner's position, x * 100 + y with both cut to whole numbers, so
    // a TV at (7, 4) has the tag 704.
    EXPECT_EQ(tag, static_cast<int>(tv->getPosition().x) * 100 + static_cast<int>(tv->getPosition().y));
    std::vector<float> summons;
    for (int i = 0; i < 30 * 45; ++i) {
        const int before = countKind(MONSTERTYPE_ROBOTMINI, tag);
        frame();
        if (countKind(MONSTERTYPE_ROBOTMINI, tag) > before) summons.push_back(model->getTimeElapsed());
    }
    ASSERT_EQ(summons.size(), 3u);
    EXPECT_GT(summons[0], 1.f);
    // The wait grows with the minis already there when a summon is made: 10 + 0 s after the first,
    // 10 + 1 s after the second and, further down, 10 + 2 s after the third.
    EXPECT_GE(summons[1] - summons[0], 10.f);
    EXPECT_GE(summons[2] - summons[1], 11.f);
    // With one of them gone the next comes no sooner than 10 s plus one per
    // mini alive at the last summon.
    for (MonsterChar* m : rules.monsters)
        if (m->getMonsterType() == MONSTERTYPE_ROBOTMINI) {
            // The loop is left right after the death, so just one mini goes and the list is not
            // walked on after a call that may have changed it.
            m->die(-1, false);
            break;
        }
    float next = -1.f;
    for (int i = 0; i < 30 * 20 && next < 0.f; ++i) {
        const int before = static_cast<int>(rules.monsters.size());
        frame();
        if (static_cast<int>(rules.monsters.size()) > before) next = model->getTimeElapsed();
    }
    ASSERT_GT(next, 0.f);
    EXPECT_GE(next - summons[2], 12.f);

    // The king summons knights and rests 2 s.
    makeLevel(openRoom(15, 9), GAMETYPE_QUEST, 30, 2);
    MonsterChar* king = spawn(MONSTERTYPE_KING, 7, 4);
    // The king itself is the first entry in the list, so a size of 2 means one summon. The loop
    // stops on that very frame, which is why the pause can still be read as its full 2 s. The king
    // is driven by the same RobotTV class.
    for (int i = 0; i < 60 && rules.monsters.size() < 2; ++i) frame();
    ASSERT_EQ(rules.monsters.size(), 2u);
    EXPECT_EQ(rules.monsters.back()->getMonsterType(), MONSTERTYPE_KNIGHT);
    EXPECT_FLOAT_EQ(ai<RobotTV>(king)->getSummonPause(), 2.f);
}

TEST_F(RobotTest, TheMiniCountsDownFromItsFirstChaseAndBlowsUpAtTheEndOrAtTheHero) {
    makeLevel(CORRIDOR, GAMETYPE_CAMPAIGN, 260, 0, Vec2(6.f, 1.f));
    // Starts the clock away from zero, so the explode time has to be the moment of the first chase
    // plus 8.5 s; a bare 8.5 would fail here.
    setTime(20.f);
    MonsterChar* mini = spawn(MONSTERTYPE_ROBOTMINI, 2, 1);
    auto* robot = ai<RobotMini>(mini);
    // Stops on the first chasing frame, so the clock read just after it is the start of the
    // countdown.
    for (int i = 0; i < 60 && !robot->isChasing(); ++i) frame();
    ASSERT_TRUE(robot->isChasing());
    const float start = model->getTimeElapsed();
    EXPECT_NEAR(robot->getExplodeTime(), start + 8.5f, 1e-3f);
    EXPECT_FALSE(mini->hasExclamationMark());
    // The hero gets away; the countdown goes on.
    moveHero(-10.f, -10.f);
    std::vector<std::string> numbers;
    // Drops the sounds made before the countdown was followed, so that a beep found in the loop
    // belongs to it.
    takeSounds();
    bool beepedLouder = false;
    for (int i = 0; i < 30 * 10 && mini->isAlive(); ++i) {
        frame();
        const std::string n = numberOnTop(mini);
        // A number stays up for many frames and is stored only when it changes. From 8.5 s the
        // list begins with 8 and ends with 0, as whole seconds rounded down would give.
        if (!n.empty() && (numbers.empty() || numbers.back() != n)) numbers.push_back(n);
        for (const engine::AudioCall& call : takeSounds())
            if (call.path.find("piip") != std::string::npos && call.gain > 0.9f) beepedLouder = true;
    }
    EXPECT_EQ(numbers, (std::vector<std::string>{"8", "7", "6", "5", "4", "3", "2", "1", "0"}));
    EXPECT_TRUE(beepedLouder);
    EXPECT_FALSE(mini->isAlive());
    EXPECT_LE(model->getTimeElapsed(), start + 8.5f + 2 * FRAME);
    EXPECT_EQ(mini->getOpacity(), 150);
    ASSERT_NE(mini->getTile(), nullptr);

    // Next to the hero it goes off at once, and it never bites.
    makeLevel(CORRIDOR, GAMETYPE_CAMPAIGN, 260, 0, Vec2(2.5f, 1.f));
    // The capture has to exist before the frame in which the mini goes off, or the log line would
    // be missed. With the hero at 2.5 and the mini at 2, they are half a cell apart and a single
    // frame is enough.
    engine::LogCapture log;
    MonsterChar* close = spawn(MONSTERTYPE_ROBOTMINI, 2, 1);
    frame();
    EXPECT_FALSE(close->isAlive());
    EXPECT_TRUE(log.contains("BLOWING BOMB, LENGTH TO PLAYER"));
    ASSERT_NE(cell(2, 1)->mBomb, nullptr);
    EXPECT_EQ(cell(2, 1)->mBomb->mBombType, 11);
    EXPECT_EQ(cell(2, 1)->mBomb->mRange, 5);
    // The mini leaves a bomb on its cell instead of striking the hero itself, so no damage has
    // been recorded at this point.
    EXPECT_TRUE(hero.damage.empty());
}

TEST_F(RobotTest, OnlyTNTAndFlyingTNTHurtACyborgAndOtherBlastsClankOncePerSecond) {
    makeLevel(CORRIDOR, GAMETYPE_CAMPAIGN, 260, 0);
    MonsterChar* cyborg = spawn(MONSTERTYPE_CYBORG, 3, 1);
    // The wait is far longer than the test. Each burn is set on cell (3, 1), so the cyborg must
    // still be standing there when it comes.
    cyborg->getMonsterAI_HAX()->setWaitTimer(1000.f);
    const float health = cyborg->getHealth();
    takeSounds();
    // Counted from this burn, the second comes after 18 frames (0.6 s) and is silent, the third
    // after 66 frames (2.2 s) and clanks again.
    burn(3, 1, 0);
    frames(3);
    EXPECT_FLOAT_EQ(cyborg->getHealth(), health);
    EXPECT_TRUE(played(takeSounds(), "shield", 0.5f));
    // Another blast half a second later: silent; one more after a further
    // 1.5 s: the clank again.
    frames(15);
    burn(3, 1, 0);
    frames(3);
    EXPECT_FALSE(played(takeSounds(), "shield"));
    frames(45);
    burn(3, 1, 0);
    frame();
    EXPECT_TRUE(played(takeSounds(), "shield"));
    frames(30);

    burn(3, 1, BOMBS::BOMB_TNT);
    frame();
    EXPECT_LT(cyborg->getHealth(), health);
    EXPECT_TRUE(cyborg->isStunned());
    EXPECT_NEAR(cyborg->getStunEnd(), model->getTimeElapsed() + 2.f, 0.05f);
    EXPECT_FALSE(ai<Cyborg>(cyborg)->isChasing());

    // The boss shields itself for a second after a hit, and a stunned boss
    // is not hit at all.
    makeLevel(CORRIDOR, GAMETYPE_CAMPAIGN, 299, 0);
    MonsterChar* boss = spawn(MONSTERTYPE_CYBORGBOSS, 3, 1);
    auto* bossAI = ai<Cyborg>(boss);
    ASSERT_TRUE(bossAI->isCyborgBoss());
    const float bossHealth = boss->getHealth();
    // The boss must have health left after one hit, since the checks below go on using it.
    ASSERT_GT(bossHealth, 1.1f);
    burn(3, 1, BOMBS::BOMB_FLYING_TNT);
    // This call is more than a question: it applies the hit, stuns the boss and raises the shield.
    // The same call repeated at the same clock time therefore answers false, and so does the one
    // for lava and slime.
    EXPECT_TRUE(bossAI->checkIfMonsterCanBeHitWithBomb(cell(3, 1)));
    EXPECT_TRUE(boss->isStunned());
    EXPECT_TRUE(boss->isImmortal());
    EXPECT_FALSE(bossAI->checkIfMonsterCanBeHitWithBomb(cell(3, 1)));
    EXPECT_FALSE(bossAI->checkIfMonsterCanBeHitWithLavaOrSlime(cell(3, 1)));
}

// The level decides as well as the game type: a beam hits the cyborg on campaign level 260, but on
// campaign level 293 and in the quest it is refused and stuns the cyborg instead. Each case builds
// its own level, so no stun carries over.
TEST_F(RobotTest, CyborgsDieInBeamsOutsideQuestsAndAreOnlyStunnedByThemInQuests) {
    const struct {
        int gameType, level, quest;
        bool hit;
    } cases[] = {{GAMETYPE_CAMPAIGN, 260, 0, true}, {GAMETYPE_CAMPAIGN, 293, 0, false}, {GAMETYPE_QUEST, 20, 1, false}};
    for (const auto& c : cases) {
        makeLevel(CORRIDOR, c.gameType, c.level, c.quest);
        MonsterChar* cyborg = spawn(MONSTERTYPE_CYBORG, 3, 1);
        EXPECT_EQ(ai<Cyborg>(cyborg)->checkIfMonsterCanBeHitWithBeam(cell(3, 1)), c.hit) << c.level;
        EXPECT_EQ(cyborg->isStunned(), !c.hit) << c.level;
    }
}

// Runs 60 s of match time and notes when each line is first seen and when the monster list grows.
// The limit of three helpers is checked on every frame, over the four kinds together.
TEST_F(RobotTest, TheLevel300BossSpeaksAndSummonsUpToThreeHelpers) {
    makeLevel(openRoom(19, 11), GAMETYPE_CAMPAIGN, 300, 0);
    MonsterChar* boss = spawn(MONSTERTYPE_CYBORGBOSS, 9, 5);
    std::map<std::string, float> said;
    std::vector<std::pair<float, int>> helpers;
    for (int i = 0; i < 30 * 60; ++i) {
        const size_t before = rules.monsters.size();
        frame();
        const std::string line = speech(boss);
        // A bubble stays up for many frames; only the first sighting is kept, as that is the time
        // compared below.
        if (!line.empty() && !said.count(line)) said[line] = model->getTimeElapsed();
        // The rules double appends new monsters, so the last entry is the one just summoned.
        if (rules.monsters.size() > before) helpers.push_back({model->getTimeElapsed(), rules.monsters.back()->getMonsterType()});
        EXPECT_LE(countKind(MONSTERTYPE_AMPPARI, Cyborg::HELPER_TAG) + countKind(MONSTERTYPE_ROBOTRED, Cyborg::HELPER_TAG) +
                      countKind(MONSTERTYPE_ROBOTTV, Cyborg::HELPER_TAG) +
                      countKind(MONSTERTYPE_ROBOTMINI, Cyborg::HELPER_TAG),
                  3);
    }
    // These must come before the lookups with brackets, which would add a missing line with time
    // 0.
    ASSERT_TRUE(said.count(Localization::getStr("boss_300_1")));
    ASSERT_TRUE(said.count(Localization::getStr("boss_300_2")));
    EXPECT_NEAR(said[Localization::getStr("boss_300_1")], 13.f, 0.1f);
    EXPECT_NEAR(said[Localization::getStr("boss_300_2")], 23.f, 0.1f);
    ASSERT_GE(helpers.size(), 3u);
    EXPECT_NEAR(helpers[0].first, 10.f, 0.1f);
    for (size_t i = 0; i < helpers.size(); ++i) {
        if (helpers[i].first < 40.f) {
            EXPECT_EQ(helpers[i].second, MONSTERTYPE_AMPPARI) << i;
        }
        if (i > 0) {
            EXPECT_GE(helpers[i].first - helpers[i - 1].first, 10.f) << i;
        }
    }
    // The boss is cursed for good and wears the skull orbit.
    EXPECT_EQ(boss->getEffect(), ITEM_CURSE_FASTBOMB);
}

// From the centre of a 25 by 25 room there are 11 open cells in each direction, so a throw of 9
// cells fits whichever way it goes. The volleys are expected at about 10, 15, 20 and 30 s, with 1,
// 2, 3 and again 1 bomb: the size starts over after three, following a longer rest.
TEST_F(RobotTest, TheGhostBossThrowsVolleysOfOneTwoAndThreeBombsFiveToNineCellsAway) {
    makeLevel(openRoom(25, 25), GAMETYPE_CAMPAIGN, 300, 0);
    MonsterChar* ghost = spawn(MONSTERTYPE_GHOSTMONSTERBOSS, 12, 12);
    auto* boss = ai<GhostMonsterBoss>(ghost);
    frame();
    EXPECT_TRUE(ghost->isStunned());
    EXPECT_EQ(speech(ghost), Localization::getStr("boss_300_end_2"));
    std::vector<std::pair<float, int>> volleys;
    for (int i = 0; i < 30 * 32; ++i) {
        frame();
        const std::vector<CurrentlyMovingBomb>& flights = model->getBombHelpers()->getFlights();
        size_t fresh = 0;
        // A flight can stay in the list for more than one frame, so only those whose start time
        // equals the current clock are counted as thrown in this frame.
        for (const CurrentlyMovingBomb& f : flights)
            if (std::fabs(f.startTime - model->getTimeElapsed()) < 1e-4f) {
                ++fresh;
                const int dx = std::abs(f.targetColumn - f.originColumn);
                const int dy = std::abs(f.targetRow - f.originRow);
                // One of the two distances has to be zero, so the bombs fly along a row or a
                // column and never diagonally.
                EXPECT_TRUE((dx == 0 && dy >= 5 && dy <= 9) || (dy == 0 && dx >= 5 && dx <= 9)) << dx << " " << dy;
                EXPECT_EQ(f.bombType, 29);
                EXPECT_EQ(f.range, 3);
            }
        if (fresh) volleys.push_back({model->getTimeElapsed(), static_cast<int>(fresh)});
    }
    ASSERT_GE(volleys.size(), 4u);
    EXPECT_NEAR(volleys[0].first, 10.f, 0.1f);
    EXPECT_EQ(volleys[0].second, 1);
    EXPECT_EQ(volleys[1].second, 2);
    EXPECT_EQ(volleys[2].second, 3);
    EXPECT_EQ(volleys[3].second, 1);
    EXPECT_NEAR(volleys[1].first - volleys[0].first, 5.f, 0.1f);
    EXPECT_NEAR(volleys[2].first - volleys[1].first, 5.f, 0.1f);
    EXPECT_NEAR(volleys[3].first - volleys[2].first, 10.f, 0.1f);
    EXPECT_EQ(speech(ghost), "");
    EXPECT_EQ(boss->getSpeechStage(), 1);
}

// No frames are run here: the checks are called directly and the clock is moved by hand, so the
// ghost stays on its cell and each loss of health comes from the call just made.
TEST_F(RobotTest, OnlyBeamsHurtTheGhostBossTenAtMostEveryThirdOfASecond) {
    makeLevel(openRoom(9, 7), GAMETYPE_CAMPAIGN, 300, 0);
    MonsterChar* ghost = spawn(MONSTERTYPE_GHOSTMONSTERBOSS, 4, 3);
    auto* boss = ai<GhostMonsterBoss>(ghost);
    const float health = ghost->getHealth();
    ghost->showSpeechTextOnChar("hi", 3.f, 0.f, 1.f);
    // The answer is false even though the beam takes 10 health, so the return value does not tell
    // whether the ghost was hurt. The hit also removes the speech bubble.
    EXPECT_FALSE(boss->checkIfMonsterCanBeHitWithBeam(cell(4, 3)));
    EXPECT_FLOAT_EQ(ghost->getHealth(), health - 10.f);
    EXPECT_EQ(ghost->getSpeechNodeIfExists(), nullptr);
    // The clock has not moved since the last hit, so this one takes nothing; after 0.31 s the next
    // one counts again.
    EXPECT_FALSE(boss->checkIfMonsterCanBeHitWithBeam(cell(4, 3)));
    EXPECT_FLOAT_EQ(ghost->getHealth(), health - 10.f);
    setTime(model->getTimeElapsed() + 0.31f);
    boss->checkIfMonsterCanBeHitWithBeam(cell(4, 3));
    EXPECT_FLOAT_EQ(ghost->getHealth(), health - 20.f);
    EXPECT_FALSE(boss->checkIfMonsterCanBeHitWithBomb(cell(4, 3)));
    EXPECT_FALSE(boss->checkIfMonsterCanBeHitWithLavaOrSlime(cell(4, 3)));
    EXPECT_FALSE(boss->checkIfMonsterDiesFromSpikesOrTrapdoor(cell(4, 3)));

    // On a beam it heads for the nearest cell without one.
    for (int x = 1; x <= 7; ++x) cell(x, 3)->setBeamStatus(true);
    EXPECT_TRUE(boss->gotoFirstNonBeamTile(FRAME));
    const int direction = ghost->getCurrentJoystickDirection();
    EXPECT_TRUE(direction == JOYSTICK_UP || direction == JOYSTICK_DOWN) << direction;
}

}  // namespace
}  // namespace monstertest
