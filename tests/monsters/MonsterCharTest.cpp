// The monster character on small boards: creation of every kind, the touch
// attack and its pauses, bomb damage and its exceptions, death with drops,
// splits and bombs left behind, escape, and the marks over its head.
#include <cmath>
#include <functional>
#include <typeinfo>

#include "engine/Label.h"
#include "tests/monsters/MonsterFixture.h"

namespace monstertest {
namespace {

using engine::Vec2;

// The free cells are columns 1 to 5 and rows 1 to 3. Monsters in the middle row have a free
// neighbour on each side, which the drop and split tests need.
const std::vector<std::string> ROOM = {
    "#######",
    "#.....#",
    "#.....#",
    "#.....#",
    "#######",
};

class MonsterCharTest : public MonsterTest {
protected:
    // A monster that stands still: its wait timer runs for a long time.
    MonsterChar* still(int kind, int x, int y) {
        // The timer holds back the monster's own moves, but touch attacks, damage and stuns go on
        // working, and this is why the tests can check them one at a time.
        MonsterChar* m = spawn(kind, x, y);
        if (m) m->getMonsterAI_HAX()->setWaitTimer(1000.f);
        return m;
    }
};

// A character the tests can turn into a ghost.
class GhostableChar : public matchtest::TestChar {
public:
    // The flag cannot be set from outside the character, so this subclass opens it for the tests.
    void setGhost(bool ghost) { mGhost = ghost; }
};

// Comparing the typeid accepts exactly this class, whereas a dynamic_cast would also accept
// classes derived from it. The null check comes first, because typeid on a dereferenced null
// pointer throws.
template <class T>
bool exactly(const MonsterAI* ai) {
    return ai && typeid(*ai) == typeid(T);
}

TEST_F(MonsterCharTest, EveryKindIsCreatedWithItsLookScaleMovementAndBehaviour) {
    struct Case {
        int kind;
        float scale;
        bool directional, costume;
        int moveType;
        std::function<bool(const MonsterAI*)> behaviour;
    };
    // The kinds are written as plain numbers on purpose of this check: a kind whose number or
    // behaviour class has shifted shows up as a wrong row.
    const Case cases[] = {
        {1, 0.12f, true, false, MOVETYPE_WALKING, exactly<MonsterAI>},
        {2, 0.1f, true, false, MOVETYPE_WALKING, exactly<SpiderAI>},
        {3, 0.14f, true, false, MOVETYPE_FLYING, exactly<MonsterAI>},
        {4, 0.13f, false, true, MOVETYPE_WALKING, exactly<SimpleFollowerAI>},
        {5, 0.13f, false, true, MOVETYPE_WALKING, exactly<SimpleFollowerAI>},
        {6, 0.22f, false, true, MOVETYPE_WALKING, exactly<SkeletonBossAI>},
        {7, 0.12f, true, false, MOVETYPE_WALKING, exactly<SpiderFollowerAI>},
        {8, 0.095f, true, false, MOVETYPE_WALKING, exactly<SpiderFollowerAI>},
        {9, 0.07f, true, false, MOVETYPE_WALKING, exactly<SpiderFollowerAI>},
        {10, 0.1f, true, false, MOVETYPE_FLYING, exactly<LohariAI>},
        {11, 0.13f, false, false, MOVETYPE_GHOST, exactly<MonsterAI>},
        {12, 0.13f, false, true, MOVETYPE_WALKING, exactly<ZombieAI>},
        {13, 0.13f, true, true, MOVETYPE_WALKING, exactly<MerchantAI>},
        {14, 0.16f, true, true, MOVETYPE_WALKING, exactly<MerchantBossAI>},
        {15, 0.13f, false, true, MOVETYPE_WALKING, exactly<MerchantBossAI>},
        {16, 0.18f, true, true, MOVETYPE_WALKING, exactly<RobotRed>},
        {17, 0.18f, true, true, MOVETYPE_WALKING, exactly<RobotTV>},
        {18, 0.1f, true, true, MOVETYPE_WALKING, exactly<RobotMini>},
        {19, 0.14f, true, true, MOVETYPE_WALKING, exactly<SpiderFollowerAI>},
        {20, 0.18f, true, true, MOVETYPE_WALKING, exactly<Cyborg>},
        {21, 0.25f, true, true, MOVETYPE_WALKING, exactly<Cyborg>},
        {22, 0.22f, false, false, MOVETYPE_GHOST, exactly<GhostMonsterBoss>},
        {23, 0.13f, false, true, MOVETYPE_WALKING, exactly<Executioner>},
        {24, 0.13f, false, true, MOVETYPE_WALKING, exactly<BombKicker>},
        {25, 0.13f, false, true, MOVETYPE_WALKING, exactly<Knight>},
        {26, 0.13f, false, true, MOVETYPE_WALKING, exactly<RobotTV>},
        {27, 0.13f, false, true, MOVETYPE_WALKING, exactly<BombKickerToHero>},
        {28, 0.13f, false, true, MOVETYPE_WALKING, exactly<Knight>},
    };
    makeLevel(ROOM, GAMETYPE_CAMPAIGN, 20);
    for (const Case& c : cases) {
        // The 28 monsters are made on the same cell one after another. No frame runs in between,
        // so they cannot move, fight or be removed before they are looked at.
        MonsterChar* m = spawn(c.kind, 2, 2, 77);
        ASSERT_NE(m, nullptr) << c.kind;
        EXPECT_EQ(m->getMonsterType(), c.kind);
        EXPECT_EQ(m->getLinkTag(), 77);
        EXPECT_NEAR(m->getScaleX(), RATEY * c.scale, 1e-5f) << c.kind;
        // The normal scale must equal the scale at creation, because growing during a chase and
        // shrinking back are both measured from it.
        EXPECT_FLOAT_EQ(m->getNormalScale(), m->getScaleX());
        EXPECT_EQ(m->hasDirectionalSkeleton(), c.directional) << c.kind;
        EXPECT_EQ(m->getCostumeOrNull() != nullptr, c.costume) << c.kind;
        EXPECT_EQ(m->getMoveType(), c.moveType) << c.kind;
        EXPECT_TRUE(c.behaviour(m->getMonsterAI_HAX())) << c.kind;
        EXPECT_EQ(m->getTilePosInt(), PointInt(2, 2));
        EXPECT_EQ(m->getTile(), cell(2, 2));
        EXPECT_EQ(m->getParent(), board->getMapRootNode());
        EXPECT_EQ(m->getLocalZOrder(), 100);
        // Kinds 11 and 22 are the ghosts. They differ from the rest in two ways: they start with
        // the animation "front", and they do not count as touching.
        const bool ghost = c.kind == 11 || c.kind == 22;
        EXPECT_EQ(m->getCurrentAnimationName(0), ghost ? "front" : "idlefront") << c.kind;
        EXPECT_EQ(m->isTouchingMonster(), !ghost);
    }
    EXPECT_EQ(rules.monsters.size(), 28u);

    engine::LogCapture log;
    // 0 and 29 lie just outside the valid kinds 1 to 28. Each gives null and one log entry, and
    // the list of monsters must not gain an empty slot.
    EXPECT_EQ(spawn(0, 2, 2), nullptr);
    EXPECT_EQ(spawn(29, 2, 2), nullptr);
    EXPECT_EQ(log.count("UNKNOWN MONSTERTYPE"), 2u);
    EXPECT_EQ(rules.monsters.size(), 28u);
}

TEST_F(MonsterCharTest, FlyingInsectsFollowLinesPastLevelSixtyAndInTheMedievalQuest) {
    const struct {
        int gameType, level, quest;
        bool follower;
    } cases[] = {{GAMETYPE_CAMPAIGN, 60, 0, false}, {GAMETYPE_CAMPAIGN, 61, 0, true},
                 {GAMETYPE_QUEST, 5, 1, false},     {GAMETYPE_QUEST, 5, 2, true}};
    // The change of behaviour lies between campaign levels 60 and 61. In quests the level does not
    // decide: level 5 gives a plain insect in quest 1 and a follower in quest 2.
    for (const auto& c : cases) {
        makeLevel(ROOM, c.gameType, c.level, c.quest);
        MonsterChar* m = spawn(MONSTERTYPE_AMPPARI, 1, 1);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(exactly<SpiderFollowerAI>(m->getMonsterAI_HAX()), c.follower) << c.level << " " << c.quest;
    }
}

TEST_F(MonsterCharTest, HazardsAreAvoidedOnLateLevelsAndInQuests) {
    const struct {
        int gameType, level, quest, kind;
        bool avoids;
    } cases[] = {
        {GAMETYPE_CAMPAIGN, 142, 0, 5, true},  {GAMETYPE_CAMPAIGN, 111, 0, 4, true},
        {GAMETYPE_CAMPAIGN, 111, 0, 5, false}, {GAMETYPE_CAMPAIGN, 221, 0, 5, true},
        {GAMETYPE_QUEST, 4, 1, 5, true},       {GAMETYPE_CAMPAIGN, 50, 0, 4, false},
    };
    // The limit depends on the kind: on level 111 kind 4 already avoids hazards while kind 5 does
    // not, though it does on level 142. In the quest row level 4 is enough.
    for (const auto& c : cases) {
        makeLevel(ROOM, c.gameType, c.level, c.quest);
        MonsterChar* m = spawn(c.kind, 1, 1);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->isAvoidingHazards(), c.avoids) << c.level << " " << c.kind;
    }
}

TEST_F(MonsterCharTest, AHostileTouchHurtsTheHeroThenPausesTwoSeconds) {
    // The hero stands 0.5 cells from the orc, which is just within reach; the end of the test uses
    // 0.6, which is not.
    makeLevel(ROOM, GAMETYPE_CAMPAIGN, 20, 0, Vec2(3.5f, 2.f));
    MonsterChar* orc = still(MONSTERTYPE_ORC, 3, 2);
    const float wait = orc->getMonsterAI_HAX()->getWaitTimer();
    takeSounds();
    frame();
    ASSERT_EQ(hero.damage.size(), 1u);
    // Damage reaches the hero as a negative change of health, so the sign is turned round here.
    EXPECT_FLOAT_EQ(hero.damage[0], -static_cast<float>(orc->getDamage()));
    EXPECT_TRUE(played(takeSounds(), "rouskis"));
    EXPECT_EQ(orc->getCurrentAnimationName(0), "attack");
    EXPECT_NEAR(orc->getNextAttackTime(), model->getTimeElapsed() + 2.f, 1e-4f);

    // Until then the monster neither attacks nor thinks.
    frames(55);
    EXPECT_EQ(hero.damage.size(), 1u);
    // The timer has lost a single frame after 56 of them. That frame is the one in which the
    // attack was made; during the pause the behaviour does not run, so its timer stands still.
    EXPECT_NEAR(orc->getMonsterAI_HAX()->getWaitTimer(), wait - FRAME, 1e-3f);
    // 55 + 8 = 63 frames are 2.1 s, just past the pause, so there is time for one second hit but
    // not for a third.
    frames(8);
    EXPECT_EQ(hero.damage.size(), 2u);

    // 0.6 cells away is out of reach.
    moveHero(3.6f, 2.f);
    // 70 frames are longer than the two-second pause, so it is the distance and not the pause that
    // prevents a third hit.
    frames(70);
    EXPECT_EQ(hero.damage.size(), 2u);
}

TEST_F(MonsterCharTest, NoTouchOnImmortalOrGhostHeroesNorFromFriendlyMonsters) {
    GhostableChar ghostly;
    makeLevel(ROOM, GAMETYPE_CAMPAIGN, 20, 0, Vec2(3.f, 2.f));
    // The hero's record is pointed at the other character after the level has been made, so that
    // the monsters find this one when they look for the hero.
    heroRecord()->mCharacter = &ghostly;
    still(MONSTERTYPE_ORC, 3, 2);
    ghostly.immortal = true;
    frames(3);
    ghostly.immortal = false;
    ghostly.setGhost(true);
    frames(3);
    EXPECT_TRUE(ghostly.damage.empty());
    ghostly.setGhost(false);
    // With both protections off a single frame is enough for a hit. This proves that the orc was
    // in reach all along and that the protections were what held it back.
    frame();
    EXPECT_EQ(ghostly.damage.size(), 1u);

    makeLevel(ROOM, GAMETYPE_CAMPAIGN, 20, 0, Vec2(3.f, 2.f));
    MonsterChar* merchant = still(MONSTERTYPE_MERCHANT, 3, 2);
    frames(3);
    EXPECT_TRUE(hero.damage.empty());
    EXPECT_TRUE(merchant->isFriendlyMerchantWithItems());
    // The hero stands on the merchant's cell, so the true distance is 0. A friendly merchant
    // reports 999 instead, which keeps it out of reach for a touch.
    EXPECT_FLOAT_EQ(merchant->getLengthToPlayer(), 999.f);
}

TEST_F(MonsterCharTest, LohariAttacksAgainAfterOneSecondAndDistanceIsMeasuredToTheHero) {
    makeLevel(ROOM, GAMETYPE_CAMPAIGN, 20, 0, Vec2(3.f, 1.f));
    MonsterChar* lohari = still(MONSTERTYPE_LOHARI, 3, 1);
    frame();
    // This monster pauses for one second after an attack, half as long as the orc.
    EXPECT_NEAR(lohari->getNextAttackTime(), model->getTimeElapsed() + 1.f, 1e-4f);
    // The hero moves from row 1 to row 3 in the same column, so the distance in cells is exactly
    // 2.
    moveHero(3.f, 3.f);
    EXPECT_FLOAT_EQ(lohari->getLengthToPlayer(), 2.f);
}

TEST_F(MonsterCharTest, StunnedMonstersStandStillButRobotsCannotBeStunned) {
    makeLevel(ROOM);
    MonsterChar* orc = still(MONSTERTYPE_ORC, 2, 2);
    MonsterChar* robot = still(MONSTERTYPE_ROBOTRED, 4, 2);
    orc->setAsStunned(1.0f);
    // The call on the robot is allowed and simply has no effect, so callers need not check the
    // kind first.
    robot->setAsStunned();
    EXPECT_TRUE(orc->isStunned());
    EXPECT_FALSE(orc->canAttack());
    EXPECT_EQ(orc->getCurrentAnimationName(0), "taunt4");
    EXPECT_FALSE(robot->isStunned());
    // While the stun lasts the behaviour's timer must not move at all. After 20 frames the value
    // is still the same, and after 35, about 1.17 s, the stun of 1 s is over and the timer runs
    // again.
    const float wait = orc->getMonsterAI_HAX()->getWaitTimer();
    frames(20);
    EXPECT_FLOAT_EQ(orc->getMonsterAI_HAX()->getWaitTimer(), wait);
    frames(15);
    EXPECT_FALSE(orc->isStunned());
    EXPECT_EQ(orc->getCurrentAnimationName(0), "idlefront");
    EXPECT_LT(orc->getMonsterAI_HAX()->getWaitTimer(), wait);
}

TEST_F(MonsterCharTest, RisingUpHoldsTheMonsterForOnePointEightSeconds) {
    makeLevel(ROOM);
    MonsterChar* skeleton = still(MONSTERTYPE_SKELETON, 2, 2);
    // Rising is built on the stun: the monster can neither attack nor act until it is up. One
    // animation is queued behind the rise, so the monster does not freeze in its last pose.
    skeleton->startRiseUp(0.f);
    EXPECT_EQ(skeleton->getCurrentAnimationName(0), "riseup2");
    EXPECT_EQ(skeleton->getQueuedCount(0), 1u);
    EXPECT_FALSE(skeleton->canAttack());
    // 1.8 s are 54 frames, so the monster is still held after 50 and free after 56.
    frames(50);
    EXPECT_TRUE(skeleton->isStunned());
    frames(6);
    EXPECT_FALSE(skeleton->isStunned());
}

TEST_F(MonsterCharTest, BombsHurtMonstersExceptWhereTheirKindIsSpared) {
    struct Case {
        const char* what;
        int kind, gameType, quest, bombType;
        bool hurt;
        const char* sound;
        float gain;
    };
    const Case cases[] = {
        {"orc", MONSTERTYPE_ORC, GAMETYPE_CAMPAIGN, 0, 0, true, "orchit", 1.f},
        {"spider", MONSTERTYPE_SPIDER, GAMETYPE_CAMPAIGN, 0, 0, true, "animalhit", 0.95f},
        {"skeleton", MONSTERTYPE_SKELETON, GAMETYPE_CAMPAIGN, 0, 0, true, "orchit", 1.f},
        {"tuliotus by fire", MONSTERTYPE_TULIOTUS, GAMETYPE_CAMPAIGN, 0, 15, false, nullptr, 0},
        {"lohari by fire", MONSTERTYPE_LOHARI, GAMETYPE_CAMPAIGN, 0, 15, false, nullptr, 0},
        {"lohari by a bomb", MONSTERTYPE_LOHARI, GAMETYPE_CAMPAIGN, 0, 0, true, "dragonhit", 1.f},
        {"robot by its own blast", MONSTERTYPE_ROBOTMINI, GAMETYPE_CAMPAIGN, 0, 28, false, nullptr, 0},
        {"robot by a bomb", MONSTERTYPE_ROBOTSPIDER, GAMETYPE_CAMPAIGN, 0, 0, true, "piip", 1.f},
        {"robot TV in a quest", MONSTERTYPE_ROBOTTV, GAMETYPE_QUEST, 1, 0, false, nullptr, 0},
        {"ghost monster by a plain bomb", MONSTERTYPE_GHOSTMONSTER, GAMETYPE_CAMPAIGN, 0, 0, true, "ghosthit", 1.f},
    };
    // Being spared depends on kind, bomb type and game type together. Type 15 does nothing to
    // Lohari while type 0 hurts it, and the robot TV is spared here because the level belongs to a
    // quest.
    for (const Case& c : cases) {
        makeLevel(ROOM, c.gameType, 20, c.quest);
        MonsterChar* m = still(c.kind, 2, 2);
        const float before = m->getHealth();
        takeSounds();
        // Burning the cell does no harm by itself; the monster takes the damage in the next frame,
        // when it looks at the cell it stands on.
        burn(2, 2, c.bombType);
        frame();
        EXPECT_EQ(m->getHealth() < before, c.hurt) << c.what;
        const auto sounds = takeSounds();
        // The sound is checked where the table names one. For spared monsters silence is not
        // asserted.
        if (c.sound) {
            EXPECT_TRUE(played(sounds, c.sound, c.gain)) << c.what;
        }
        if (c.kind == MONSTERTYPE_ROBOTTV) {
            // In the quest the robot TV is stunned for 3.5 s in place of the damage. The tolerance
            // covers the one frame that has passed.
            EXPECT_TRUE(m->isStunned()) << c.what;
            EXPECT_NEAR(m->getStunEnd(), model->getTimeElapsed() + 3.5f, 0.05f);
        }
    }
}

TEST_F(MonsterCharTest, SurvivingLohariIsSparedForOneSecondAndHurtMerchantsTurnOnTheHero) {
    makeLevel(ROOM, GAMETYPE_CAMPAIGN, 20);
    MonsterChar* lohari = still(MONSTERTYPE_LOHARI, 2, 2);
    MonsterChar* merchant = still(MONSTERTYPE_MERCHANT, 4, 2);
    const float merchantSpeed = merchant->getSpeed();
    burn(2, 2);
    burn(4, 2);
    frame();
    const float afterFirst = lohari->getHealth();
    // A hit that Lohari survives makes it immortal for a second, so that a fire burning over
    // several frames counts as one hit.
    EXPECT_TRUE(lohari->isImmortal());
    EXPECT_TRUE(merchant->isHostileTowardsPlayer());
    EXPECT_FALSE(merchant->isFriendlyMerchantWithItems());
    EXPECT_TRUE(merchant->getMonsterAI_HAX()->isChasing());
    EXPECT_TRUE(merchant->hasExclamationMark());
    EXPECT_NEAR(merchant->getSpeed(), merchantSpeed * 1.2f, 1e-4f);

    // Half a second later both cells burn again. Lohari must lose nothing, and the merchant's
    // speed must stay at 1.2 times the normal one; a chase started twice would give 1.2 x 1.2 =
    // 1.44.
    frames(15);
    burn(2, 2);
    burn(4, 2);
    frame();
    EXPECT_FLOAT_EQ(lohari->getHealth(), afterFirst);  // within its second
    EXPECT_NEAR(merchant->getSpeed(), merchantSpeed * 1.2f, 1e-4f);  // the chase is not started again
    // With these 20 frames about 1.2 s have passed since the first hit, so the protection is over
    // and the same fire hurts again.
    frames(20);
    burn(2, 2);
    frame();
    EXPECT_LT(lohari->getHealth(), afterFirst);
}

TEST_F(MonsterCharTest, ADyingMonsterDropsItsKeysIsCountedOnceAndLeavesAfterItsFade) {
    makeLevel(ROOM, GAMETYPE_CAMPAIGN, 20);
    MonsterChar* boss = still(MONSTERTYPE_SKELETONBOSS, 3, 2);
    const int killed = heroRecord()->mAmountOfEnemiesDestroyedInCampaignMode;
    boss->addExclamationMark();
    boss->setAsDied(cell(3, 2), -1);
    // The second call is deliberate: a monster may be killed twice in one frame, for instance by
    // two blasts. The death, the kill count and the drop must each happen once.
    boss->setAsDied(cell(3, 2), -1);
    EXPECT_EQ(rules.died.size(), 1u);
    EXPECT_EQ(heroRecord()->mAmountOfEnemiesDestroyedInCampaignMode, killed + 1);
    EXPECT_EQ(cell(3, 2)->getTileItem(), ITEM_KEY);
    EXPECT_FALSE(boss->isAlive());
    EXPECT_FALSE(boss->hasExclamationMark());
    EXPECT_EQ(boss->getCurrentAnimationName(0), "die");
    EXPECT_FLOAT_EQ(boss->getTimeScale(), 0.9f);

    // After 27 frames, 0.9 s, the body is still fading and keeps its place in the list, so code
    // that walks the list has to expect dead monsters. After 32 frames it is gone from the list
    // and from the map node.
    frames(27);
    EXPECT_FALSE(boss->canBeRemoved());
    EXPECT_EQ(rules.monsters.size(), 1u);
    frames(5);
    EXPECT_TRUE(rules.monsters.empty());
    EXPECT_EQ(board->getMapRootNode()->getChildren().size(), 0u);
}

TEST_F(MonsterCharTest, LohariFadesForFiveSecondsAndItsFiveKeysFillTheRingAroundIt) {
    makeLevel(ROOM, GAMETYPE_CAMPAIGN, 20);
    MonsterChar* lohari = still(MONSTERTYPE_LOHARI, 3, 2);
    lohari->setAsDied(cell(3, 2), -1);
    // The first key goes on the cell of the death, and the other four on the cells directly beside
    // it. Diagonal cells are not needed as long as those are free.
    const PointInt keys[5] = {{3, 2}, {4, 2}, {2, 2}, {3, 3}, {3, 1}};
    for (const PointInt& p : keys) EXPECT_EQ(cell(p.x, p.y)->getTileItem(), ITEM_KEY) << p.x << "," << p.y;
    // The fade is run with engine time and not with frames, because a frame may take a finished
    // monster out of the level and the pointer is still needed. After 5.3 s it is not finished,
    // after 5.6 s it is.
    engineTime(5.3f);
    EXPECT_FALSE(lohari->canBeRemoved());
    engineTime(0.3f);
    EXPECT_TRUE(lohari->canBeRemoved());
}

TEST_F(MonsterCharTest, ADropWithNoRoomLeftIsLoggedAndSkipped) {
    makeLevel({"###", "#.#", "###"}, GAMETYPE_CAMPAIGN, 20);
    // The single free cell already holds an item. The drop must not replace it, and the failed
    // drop must not stop the death from being reported.
    cell(1, 1)->setTileItem(ITEM_BOMBPOWER);
    MonsterChar* boss = still(MONSTERTYPE_SKELETONBOSS, 1, 1);
    engine::LogCapture log;
    boss->setAsDied(cell(1, 1), -1);
    EXPECT_TRUE(log.contains("DROPPING ITEM FAILED, NO EMPTY SPACE FOUND!"));
    EXPECT_EQ(cell(1, 1)->getTileItem(), ITEM_BOMBPOWER);
    EXPECT_EQ(rules.died.size(), 1u);
}

TEST_F(MonsterCharTest, TumbleweedsSplitIntoTwoSmallerOnesThatFadeInBeforeTheyCanBeHurtOrAttack) {
    // The hero stands in the corner, out of reach of the pieces, so the checks on their attack
    // time are not disturbed by a touch.
    makeLevel(ROOM, GAMETYPE_CAMPAIGN, 20, 0, Vec2(5.f, 3.f));
    MonsterChar* big = still(MONSTERTYPE_TUMBLEWEEDBIG, 3, 2);
    big->setAsDied(cell(3, 2), -1);
    // The count is three because the big one is still in the list while it fades. New monsters are
    // added at the end, so the two pieces are the second and third entries.
    ASSERT_EQ(rules.monsters.size(), 3u);
    auto it = std::next(rules.monsters.begin());
    MonsterChar* first = *it++;
    MonsterChar* second = *it;
    for (MonsterChar* child : {first, second}) {
        EXPECT_EQ(child->getMonsterType(), MONSTERTYPE_TUMBLEWEEDMEDIUM);
        EXPECT_EQ(child->getLinkTag(), 0);
        EXPECT_EQ(child->getOpacity(), 0);
        EXPECT_FALSE(child->canAttack());
        // The pieces may not attack for one second, which is longer than their fade-in.
        EXPECT_NEAR(child->getNextAttackTime(), model->getTimeElapsed() + 1.f, 1e-4f);
    }
    // The pieces start at opposite offsets from the cell's centre at (3, 2): 0.2 to the left with
    // 0.15 more in y, and 0.2 to the right with 0.15 less. This keeps them from covering each
    // other while both still belong to the same cell.
    EXPECT_NEAR(first->getTilePosExact().x, 2.8f, 1e-4f);
    EXPECT_NEAR(first->getTilePosExact().y, 2.15f, 1e-4f);
    EXPECT_NEAR(second->getTilePosExact().x, 3.2f, 1e-4f);
    EXPECT_NEAR(second->getTilePosExact().y, 1.85f, 1e-4f);

    first->getMonsterAI_HAX()->setWaitTimer(1000.f);
    const float health = first->getHealth();
    // The fire is on the cell while the piece is still invisible. Without this protection the
    // blast that killed the big one would kill its pieces too.
    burn(3, 2);
    frame();
    EXPECT_FLOAT_EQ(first->getHealth(), health);  // still fading in
    frames(16);
    EXPECT_EQ(first->getOpacity(), 255);
    burn(3, 2);
    frame();
    EXPECT_LT(first->getHealth(), health);

    // A medium one splits into two small ones.
    second->setAsDied(cell(3, 2), -1);
    // Living monsters of the kind are counted instead of the whole list, which also holds the
    // bodies that are still fading.
    EXPECT_EQ(rules.getAmountOfMonstersAlive(MONSTERTYPE_TUMBLEWEEDSMALL), 2);
}

TEST_F(MonsterCharTest, RobotsLeaveBombsAndTheLastBossLeavesItsGhost) {
    makeLevel(ROOM, GAMETYPE_CAMPAIGN, 250);
    still(MONSTERTYPE_ROBOTRED, 2, 2)->setAsDied(cell(2, 2), -1);
    still(MONSTERTYPE_ROBOTTV, 4, 2)->setAsDied(cell(4, 2), -1);
    // No frame has run since the deaths, so this is also the time at which the bombs were laid,
    // and their delays can be compared exactly.
    const float now = model->getTimeElapsed();
    ASSERT_NE(cell(2, 2)->mBomb, nullptr);
    EXPECT_EQ(cell(2, 2)->mBomb->mBombType, 26);
    EXPECT_EQ(cell(2, 2)->mBomb->mRange, 5);
    // The red robot leaves a bomb with three seconds to run, time enough to get away, whereas the
    // one of the robot TV goes off after 0.01 s, practically at once.
    EXPECT_NEAR(cell(2, 2)->mBomb->mExplodeTime, now + 3.f, 1e-4f);
    ASSERT_NE(cell(4, 2)->mBomb, nullptr);
    EXPECT_EQ(cell(4, 2)->mBomb->mBombType, 11);
    EXPECT_NEAR(cell(4, 2)->mBomb->mExplodeTime, now + 0.01f, 1e-4f);

    makeLevel(ROOM, GAMETYPE_CAMPAIGN, 300);
    MonsterChar* boss = still(MONSTERTYPE_CYBORGBOSS, 3, 2);
    // The boss's tint is checked before its death, because the ghost made below has to carry the
    // same colour.
    EXPECT_EQ(boss->getColor(), engine::Color3B(100, 50, 50));
    boss->setAsDied(cell(3, 2), -1);
    ASSERT_EQ(rules.monsters.size(), 2u);
    // The ghost is the newest entry and so the last one; the boss is still in the list before it.
    // It appears 0.2 to the left of the cell's centre and invisible, like the first piece of a
    // tumbleweed.
    MonsterChar* ghost = rules.monsters.back();
    EXPECT_EQ(ghost->getMonsterType(), MONSTERTYPE_GHOSTMONSTERBOSS);
    EXPECT_NEAR(ghost->getTilePosExact().x, 2.8f, 1e-4f);
    EXPECT_EQ(ghost->getOpacity(), 0);
    EXPECT_EQ(ghost->getColor(), engine::Color3B(100, 50, 50));
    EXPECT_EQ(cell(3, 2)->getTileItem(), 25);  // the boss's drop on level 300
}

TEST_F(MonsterCharTest, AnEscapingMonsterTellsTheRulesAndLeavesAfterItsFade) {
    makeLevel(ROOM);
    MonsterChar* merchant = still(MONSTERTYPE_MERCHANT, 2, 2);
    // A line is put up first, so that the check for a missing speech node shows it being taken
    // down by the escape.
    merchant->showSpeechTextOnChar("bye", 3.f, 0.f, 1.f);
    merchant->monsterEscaped();
    EXPECT_EQ(rules.escaped.size(), 1u);
    // An escape ends the monster's life without counting as a death. Rules that react to killed
    // monsters must not hear of it, although isAlive() is false in both cases.
    EXPECT_TRUE(rules.died.empty());
    EXPECT_FALSE(merchant->isAlive());
    EXPECT_EQ(merchant->getSpeechNodeIfExists(), nullptr);
    frames(32);
    EXPECT_TRUE(rules.monsters.empty());
}

TEST_F(MonsterCharTest, MarksAreSingleAndTheNumberIsRewrittenInPlace) {
    makeLevel(ROOM);
    MonsterChar* orc = still(MONSTERTYPE_ORC, 2, 2);
    orc->addExclamationMark();
    engine::LogCapture log;
    // A second mark is refused with a log entry. Two nodes with the same tag would be a problem,
    // since removal by tag finds one of them and leaves the other over the monster's head.
    orc->addExclamationMark();
    EXPECT_TRUE(log.contains("should not yet have exclamation mark."));
    int marks = 0;
    // The comparison gives 0 or 1, so the sum is the number of children that carry the tag.
    for (engine::Node* child : orc->getChildren()) marks += child->getTag() == MonsterChar::EXCLAMATION_MARK_TAG;
    EXPECT_EQ(marks, 1);
    engine::Node* mark = orc->getChildByTag(MonsterChar::EXCLAMATION_MARK_TAG);
    EXPECT_EQ(mark->getLocalZOrder(), 200);
    orc->removeExclamationMark();
    EXPECT_FALSE(orc->hasExclamationMark());

    orc->addNumberOnTop(3);
    engine::Node* number = orc->getChildByTag(MonsterChar::NUMBER_MARK_TAG);
    // The second call must find the existing label and change its text. The unchanged pointer
    // shows that no new node was made.
    orc->addNumberOnTop(2);
    ASSERT_EQ(orc->getChildByTag(MonsterChar::NUMBER_MARK_TAG), number);
    auto* label = dynamic_cast<engine::Label*>(number);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "2");
    EXPECT_EQ(label->getColor(), engine::Color3B(255, 0, 0));
    orc->removeNumberOnTop();
    EXPECT_EQ(orc->getChildByTag(MonsterChar::NUMBER_MARK_TAG), nullptr);
}

TEST(MonsterDrops, TheDropTableByQuestLevelAndKind) {
    // The rows come in pairs around the limits: kind 6 drops a key up to level 60, kind 7 up to
    // 109, and kind 8 from 108 on. Kind 14 drops its five keys from level 101. Quest 0 is the
    // campaign, and a quest can change the answer for the same kind.
    const struct {
        int quest, level, kind, item, count;
    } cases[] = {
        {2, 5, 28, ITEM_KEY, 1},   {2, 5, 6, 0, 0},           {0, 60, 6, ITEM_KEY, 1},   {0, 61, 6, 0, 0},
        {0, 109, 7, ITEM_KEY, 1},  {0, 110, 7, 0, 0},         {0, 10001, 7, 0, 0},       {0, 108, 8, ITEM_KEY, 1},
        {0, 107, 8, 0, 0},         {0, 50, 10, ITEM_KEY, 5},  {0, 10001, 10, 0, 0},      {0, 100, 14, 0, 0},
        {0, 101, 14, ITEM_KEY, 5}, {1, 30, 20, ITEM_IMMORTAL, 1}, {0, 290, 20, ITEM_HEALTH, 1},
        {0, 250, 20, ITEM_KEY, 10}, {0, 300, 21, 25, 1},      {0, 250, 21, ITEM_KEY, 5}, {0, 250, 22, ITEM_KEY, 3},
        {0, 20, 4, 0, 0},
    };
    for (const auto& c : cases) {
        // The function is static and needs no monster or level, which is why this test runs
        // without the fixture. It returns the item first and the count second.
        const std::pair<int, int> drop = MonsterChar::getItemsToDropWhenDeadStatic(c.quest, c.level, c.kind);
        EXPECT_EQ(drop.second, c.count) << c.quest << " " << c.level << " " << c.kind;
        // When nothing is dropped, the count of 0 is what matters, and the item is not compared.
        if (c.count) {
            EXPECT_EQ(drop.first, c.item) << c.quest << " " << c.level << " " << c.kind;
        }
    }
}

}  // namespace
}  // namespace monstertest
