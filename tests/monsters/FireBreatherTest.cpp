// The fire breathers on small boards: the lohari's sight along any line, the
// aim delay and the pace of the burning cells, the end of the line at a wall
// with the fire creatures it leaves, a bomb that ends the line, the second
// before it aims again, and the step patterns.
#include <cmath>

#include "tests/monsters/MonsterFixture.h"

namespace monstertest {
namespace {

using engine::Vec2;

// 35 columns: a lohari in the middle sees 16 cells each way.
const std::vector<std::string> LONG_ROW = {std::string(35, '#'), "#" + std::string(33, '.') + "#", std::string(35, '#')};

class FireBreatherTest : public MonsterTest {
protected:
    template <typename AI>
    AI* still(int kind, int x, int y) {
        MonsterChar* m = spawn(kind, x, y);
        auto* ai = m ? dynamic_cast<AI*>(m->getMonsterAI_HAX()) : nullptr;
        if (ai) ai->setWaitTimer(1000.f);
        return ai;
    }
    // Frames until the cell burns; the match time then, or -1.
    float runUntilBurning(int x, int y, float seconds) {
        for (float t = 0.f; t < seconds; t += FRAME) {
            frame();
            if (cell(x, y)->mFireTimeLeft > 0.f) return cell(x, y)->mFireStartTime;
        }
        return -1.f;
    }
};

TEST_F(FireBreatherTest, TheLohariBurnsAHeroFifteenCellsAwayInEitherDirectionAfterItsAim) {
    const struct {
        float heroX;
        bool sees;
        int firstCellX, secondCellX;
    } cases[] = {{2.f, true, 16, 15}, {32.f, true, 18, 19}, {1.f, false, 16, 15}, {33.f, false, 18, 19}};
    for (const auto& c : cases) {
        makeLevel(LONG_ROW, GAMETYPE_CAMPAIGN, 150, 0, Vec2(c.heroX, 1.f));
        auto* lohari = still<LohariAI>(MONSTERTYPE_LOHARI, 17, 1);
        ASSERT_NE(lohari, nullptr);
        takeSounds();
        float aimed = -1.f;
        for (int i = 0; i < 60 && aimed < 0.f; ++i) {
            frame();
            if (lohari->getFirePhase() > -10.f) aimed = model->getTimeElapsed();
        }
        EXPECT_EQ(aimed > 0.f, c.sees) << c.heroX;
        if (!c.sees) continue;
        EXPECT_TRUE(played(takeSounds(), "dragonroar"));
        EXPECT_TRUE(lohari->getMonster()->isTaunting());
        const float first = runUntilBurning(c.firstCellX, 1, 2.f);
        EXPECT_NEAR(first - aimed, 1.0f, 0.05f) << c.heroX;
        const float second = runUntilBurning(c.secondCellX, 1, 1.f);
        EXPECT_NEAR(second - first, 0.06f, FRAME + 0.01f) << c.heroX;
        EXPECT_TRUE(played(takeSounds(), "flamethrower"));
    }
}

TEST_F(FireBreatherTest, AtTheWallTheFireLineLeavesFireCreaturesByLevelAndQuest) {
    const struct {
        int gameType, level, quest;
        size_t creatures;
    } cases[] = {{GAMETYPE_CAMPAIGN, 160, 0, 2}, {GAMETYPE_CAMPAIGN, 150, 0, 1}, {GAMETYPE_QUEST, 10, 2, 0}};
    for (const auto& c : cases) {
        makeLevel({"##########", "#........#", "##########"}, c.gameType, c.level, c.quest, Vec2(5.f, 1.f));
        still<LohariAI>(MONSTERTYPE_LOHARI, 1, 1);
        frames(30 * 4);
        // Everything up to the wall burnt, the last cell too.
        size_t creatures = 0;
        for (MonsterChar* m : rules.monsters) creatures += m->getMonsterType() == MONSTERTYPE_TULIOTUS ? 1 : 0;
        EXPECT_EQ(creatures, c.creatures) << c.level;
        ASSERT_FALSE(board->puffs.empty()) << c.level;
        EXPECT_EQ(board->puffs.front().cell, PointInt(8, 1)) << c.level;
        for (MonsterChar* m : rules.monsters)
            if (m->getMonsterType() == MONSTERTYPE_TULIOTUS) {
                EXPECT_EQ(m->getLinkTag(), 0);
            }
    }
}

TEST_F(FireBreatherTest, ABombInTheLineGoesOffAndTheFireGoesNoFurther) {
    makeLevel({"##########", "#........#", "##########"}, GAMETYPE_CAMPAIGN, 150, 0, Vec2(7.f, 1.f));
    auto* lohari = still<LohariAI>(MONSTERTYPE_LOHARI, 1, 1);
    for (int i = 0; i < 60 && lohari->getFirePhase() <= -10.f; ++i) frame();
    ASSERT_GT(lohari->getFirePhase(), -10.f);
    // A bomb is dropped into the line while the lohari aims.
    AIHelper::dropBombIfPossible(model.get(), cell(4, 1), 0, 1, 100.f);
    bool heroCellBurnt = false;
    for (int i = 0; i < 30 * 2; ++i) {
        frame();
        heroCellBurnt = heroCellBurnt || cell(7, 1)->mFireTimeLeft > 0.f;
    }
    EXPECT_EQ(cell(4, 1)->mBomb, nullptr);  // it went off
    EXPECT_TRUE(lohari->getFireLine().empty());
    EXPECT_FALSE(heroCellBurnt);
}

TEST_F(FireBreatherTest, AfterABurstTheLohariWaitsAboutASecondBeforeItAimsAgain) {
    makeLevel(LONG_ROW, GAMETYPE_CAMPAIGN, 150, 0, Vec2(10.f, 1.f));
    auto* lohari = still<LohariAI>(MONSTERTYPE_LOHARI, 17, 1);
    float burstEnd = -1.f, nextAim = -1.f;
    bool burning = false;
    for (int i = 0; i < 30 * 8 && nextAim < 0.f; ++i) {
        frame();
        const bool now = lohari->getFirePhase() > -10.f;
        if (burning && !now) burstEnd = model->getTimeElapsed();
        if (!burning && now && burstEnd > 0.f) nextAim = model->getTimeElapsed();
        burning = now;
    }
    ASSERT_GT(nextAim, 0.f);
    EXPECT_NEAR(nextAim - burstEnd, 1.0f, 0.1f);
}

TEST_F(FireBreatherTest, TheStepPatternsKeepTheirDistanceFromTheEdges) {
    const std::vector<std::string> room = {"###########", "#.........#", "#.........#", "#.........#", "#.........#",
                                           "#.........#", "#.........#", "#.........#", "###########"};
    const struct {
        int kind, level;
        PointInt at;
        std::vector<PointInt> allowed;
    } cases[] = {
        // Skeleton boss below level 61 at column 5: never left; row 3 is not
        // above 3, so never up either.
        {MONSTERTYPE_SKELETONBOSS, 40, {5, 3}, {{6, 3}, {5, 4}}},
        // Lohari on level 220: left, down or up, whatever the position.
        {MONSTERTYPE_LOHARI, 220, {5, 3}, {{4, 3}, {5, 4}, {5, 2}}},
        // Lohari elsewhere at column 5, row 6 of 9: right or up.
        {MONSTERTYPE_LOHARI, 150, {5, 6}, {{6, 6}, {5, 5}}},
    };
    for (const auto& c : cases) {
        makeLevel(room, GAMETYPE_CAMPAIGN, c.level, 0);
        MonsterChar* m = spawn(c.kind, c.at.x, c.at.y);
        MonsterAI* ai = m->getMonsterAI_HAX();
        std::vector<PointInt> seen;
        for (int i = 0; i < 40; ++i) {
            ai->setWaitTimer(0.f);
            ai->getRoute().clear();
            ai->findMoveAction(FRAME);
            ASSERT_EQ(ai->getRoute().size(), 1u) << c.level;
            const PointInt step = ai->getRoute().front();
            EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), step), c.allowed.end())
                << c.kind << " level " << c.level << " stepped to " << step.x << "," << step.y;
            if (std::find(seen.begin(), seen.end(), step) == seen.end()) seen.push_back(step);
        }
        EXPECT_EQ(seen.size(), c.allowed.size()) << c.kind << " level " << c.level;
    }
}

}  // namespace
}  // namespace monstertest
