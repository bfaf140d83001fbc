// The merchant boss and the queen on small boards: when the boss throws
// (range, line, distance), where the bomb lands, the cool-down by distance,
// its lines and its hostility; the queen's kick along her column, her
// cool-down, the faster one of the medieval quest's level 29, and her side
// kicks.
#include <cmath>

#include "framework/Localization.h"
#include "match/BombHelper.h"
#include "tests/monsters/MonsterFixture.h"

namespace monstertest {
namespace {

using engine::Vec2;

const std::vector<std::string> CORRIDOR = {"#################", "#...............#", "#...............#",
                                           "#################"};

class BombThrowerTest : public MonsterTest {
protected:
    template <typename AI>
    AI* still(int kind, int x, int y) {
        MonsterChar* m = spawn(kind, x, y);
        auto* ai = m ? dynamic_cast<AI*>(m->getMonsterAI_HAX()) : nullptr;
        // It stays where it is: its follower step only waits.
        if (ai) ai->setWaitTimer(1000.f);
        return ai;
    }
    const std::vector<CurrentlyMovingBomb>& flights() const { return model->getBombHelpers()->getFlights(); }
    // Frames until a bomb flies (true) or the seconds are over.
    bool runUntilThrow(float seconds) {
        for (float t = 0.f; t < seconds; t += FRAME) {
            frame();
            if (!flights().empty()) return true;
        }
        return false;
    }
};

TEST_F(BombThrowerTest, TheMerchantBossThrowsOnlyAtAHeroOnItsLineWithinItsRange) {
    const struct {
        const char* what;
        int gameType, level;
        Vec2 hero;
        bool throws;
    } cases[] = {
        {"next to it", GAMETYPE_CAMPAIGN, 190, {3.f, 1.f}, false},
        {"six cells along its row", GAMETYPE_CAMPAIGN, 190, {8.f, 1.f}, true},
        {"off its row", GAMETYPE_CAMPAIGN, 190, {8.f, 2.f}, false},
        {"challenge stage 1, three cells", GAMETYPE_CHALLENGE, 20001, {5.f, 1.f}, true},
        {"challenge stage 1, four cells", GAMETYPE_CHALLENGE, 20001, {6.f, 1.f}, false},
    };
    for (const auto& c : cases) {
        makeLevel(CORRIDOR, c.gameType, c.level, 0, c.hero);
        auto* boss = still<MerchantBossAI>(MONSTERTYPE_MERCHANTBOSS, 2, 1);
        ASSERT_NE(boss, nullptr) << c.what;
        EXPECT_EQ(runUntilThrow(3.f), c.throws) << c.what;
        if (!c.throws) continue;
        // At the hero or, as it chases, up to four cells past.
        EXPECT_EQ(flights().front().targetRow, 1) << c.what;
        EXPECT_GE(flights().front().targetColumn, static_cast<int>(c.hero.x)) << c.what;
        EXPECT_LE(flights().front().targetColumn, static_cast<int>(c.hero.x) + 4) << c.what;
        EXPECT_EQ(flights().front().bombType, 24);
        EXPECT_EQ(flights().front().throwerId, -1);
    }
    // The stage's ranges.
    makeLevel(CORRIDOR, GAMETYPE_CHALLENGE, 20006, 0);
    auto* boss = still<MerchantBossAI>(MONSTERTYPE_MERCHANTBOSS, 2, 1);
    EXPECT_FLOAT_EQ(boss->getThrowRange(), 12.f);
    EXPECT_EQ(boss->getBombRange(), 4);
    EXPECT_TRUE(boss->isCurrentlyHostileTowardsPlayer());
}

TEST_F(BombThrowerTest, AfterAThrowTheBossPausesThenWaitsItsCooldownAndAboutOneSecond) {
    makeLevel(CORRIDOR, GAMETYPE_CAMPAIGN, 190, 0, Vec2(14.f, 1.f));
    auto* boss = still<MerchantBossAI>(MONSTERTYPE_MERCHANTBOSS, 2, 1);
    ASSERT_TRUE(runUntilThrow(3.f));
    const float first = model->getTimeElapsed();
    EXPECT_FLOAT_EQ(boss->getThrowCooldown(), 3.f);  // 12 cells
    EXPECT_FLOAT_EQ(boss->getThrowPause(), 1.f);     // not chasing: it stands
    EXPECT_TRUE(boss->getRoute().empty());
    EXPECT_TRUE(played(takeSounds(), "bosslaughter"));
    // The next throw (at a hero 11 cells away, off the first bomb) comes
    // after the pause, the 3 s and the idle second.
    moveHero(13.f, 1.f);
    model->getBombHelpers()->clearBombHelper();
    ASSERT_TRUE(runUntilThrow(8.f));
    EXPECT_NEAR(model->getTimeElapsed() - first, 1.f + 3.f + 1.f, 0.15f);
}

TEST_F(BombThrowerTest, AChasingBossThrowsPastTheHeroUpToTheLastCellABombCanTake) {
    makeLevel({"##########", "#......#.#", "##########"}, GAMETYPE_CAMPAIGN, 190, 0, Vec2(5.f, 1.f));
    auto* boss = still<MerchantBossAI>(MONSTERTYPE_MERCHANTBOSS, 1, 1);
    boss->startChasing(1.2f, 1.2f);
    ASSERT_TRUE(runUntilThrow(3.f));
    // One cell past the hero; the wall stops it there.
    EXPECT_EQ(flights().front().targetColumn, 6);
    EXPECT_FLOAT_EQ(boss->getThrowPause(), 0.3f);
    EXPECT_FLOAT_EQ(boss->getThrowCooldown(), 2.f);
}

TEST_F(BombThrowerTest, TheBossAdvertisesUntilHostileThenTauntsFasterAndFaster) {
    makeLevel(CORRIDOR, GAMETYPE_CAMPAIGN, 190, 0);
    auto* boss = still<MerchantBossAI>(MONSTERTYPE_MERCHANTBOSS, 2, 1);
    MonsterChar* m = boss->getMonster();
    EXPECT_EQ(MerchantBossAI::sOfferLines[0], Localization::getStr("merchantBoss1"));
    std::vector<std::string> lines;
    for (int i = 0; i < 30 * 25 && lines.size() < 4; ++i) {
        frame();
        const std::string line = speech(m);
        if (!line.empty() && (lines.empty() || lines.back() != line)) lines.push_back(line);
    }
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], Localization::getStr("merchantBoss1"));
    EXPECT_EQ(lines[1], Localization::getStr("merchantBoss2"));
    EXPECT_EQ(lines[2], Localization::getStr("merchantBoss3"));

    const float speed = m->getNormalSpeed();
    m->setHostileTowardsPlayer(true);
    EXPECT_FLOAT_EQ(m->getNormalSpeed(), speed + 1.f);
    EXPECT_FLOAT_EQ(m->getSpeed(), speed + 1.f);
    frame();
    EXPECT_TRUE(speech(m) == Localization::getStr("merchantBossHostile1") ||
                speech(m) == Localization::getStr("merchantBossHostile2") ||
                speech(m) == Localization::getStr("merchantBossHostile3"));
}

TEST_F(BombThrowerTest, TheQueenKicksABombDownHerColumnAndWaitsHerCooldown) {
    const std::vector<std::string> shaft = {"###", "#.#", "#.#", "#.#", "#.#", "#.#", "#.#",
                                            "#.#", "#.#", "#.#", "#.#", "#.#", "#.#", "###"};
    const struct {
        int level, quest;
        float cooldown;
    } cases[] = {{5, 2, 5.f}, {29, 2, 1.5f}};
    for (const auto& c : cases) {
        makeLevel(shaft, GAMETYPE_QUEST, c.level, c.quest, Vec2(1.f, 11.f));
        auto* queen = still<BombKickerToHero>(MONSTERTYPE_QUEEN, 1, 1);
        ASSERT_NE(queen, nullptr);
        EXPECT_FLOAT_EQ(queen->getCooldownFactor(), c.level == 29 ? 0.3f : 1.f);
        ModelTile* own = cell(1, 1);
        for (int i = 0; i < 60 && !own->mBomb; ++i) frame();
        ASSERT_NE(own->mBomb, nullptr) << c.level;
        EXPECT_EQ(own->mBomb->mBombType, 31);
        EXPECT_EQ(own->mBomb->mRange, 2);
        EXPECT_EQ(queen->getKickDirection(), JOYSTICK_DOWN);
        EXPECT_FLOAT_EQ(queen->getKickCooldown(), c.cooldown);
        EXPECT_TRUE(played(takeSounds(), "queenlaugh"));
        // The prepared kick sends the bomb down the shaft.
        for (int i = 0; i < 30 && queen->getKickTile(); ++i) frame();
        EXPECT_EQ(queen->getKickTile(), nullptr);
        const ModelTile* bombCell = nullptr;
        for (int y = 1; y <= 12; ++y)
            if (cell(1, y)->mBomb) bombCell = cell(1, y);
        ASSERT_NE(bombCell, nullptr);
        EXPECT_TRUE(bombCell->mBomb->mSliding);
        EXPECT_EQ(bombCell->mBomb->mDirection, JOYSTICK_DOWN);
    }
}

TEST_F(BombThrowerTest, NowAndThenTheQueenKicksAlongHerColumnPastAHeroBesideIt) {
    // Her shaft and the hero's, two columns apart.
    const std::vector<std::string> shafts = {"#####", "#.#.#", "#.#.#", "#.#.#", "#.#.#", "#.#.#", "#.#.#", "#.#.#",
                                             "#.#.#", "#.#.#", "#.#.#", "#.#.#", "#.#.#", "#.#.#", "#####"};
    makeLevel(shafts, GAMETYPE_QUEST, 5, 2, Vec2(3.f, 13.f));
    auto* queen = still<BombKickerToHero>(MONSTERTYPE_QUEEN, 1, 1);
    EXPECT_FLOAT_EQ(queen->getSideKickChance(), 0.01f);
    int frames = 0;
    while (!queen->getKickTile() && frames < 30 * 120) {
        frame();
        ++frames;
    }
    ASSERT_NE(queen->getKickTile(), nullptr);
    EXPECT_EQ(queen->getKickDirection(), JOYSTICK_DOWN);
    // Rare: about one frame in a hundred once she may kick.
    EXPECT_GT(frames, 35);
}

}  // namespace
}  // namespace monstertest
