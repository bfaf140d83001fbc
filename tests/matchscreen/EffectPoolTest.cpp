// The particle effect pool: which system a request gets, what is set again
// on reuse, how a new match frees what the old board still holds, and the
// bound on each list.
#include "tests/matchscreen/BoardFixture.h"

namespace boardtest {
namespace {

using engine::Color4F;
using engine::ParticleSystem;
using engine::Vec2;

// Checks channel by channel, so a failure names the one that differs. The pool's colours mix
// scales: red, green and blue here go up to 250, alpha only to 1.
void expectColour(const Color4F& c, float r, float g, float b, float a) {
    EXPECT_FLOAT_EQ(c.r, r);
    EXPECT_FLOAT_EQ(c.g, g);
    EXPECT_FLOAT_EQ(c.b, b);
    EXPECT_FLOAT_EQ(c.a, a);
}

class EffectPoolTest : public BoardTest {
protected:
    // Steps the whole director, so systems on the scene play and can leave it. run(1.f) is about
    // 20 frames of 0.05 s; the rounding of t can add one, so the tests don't rely on an exact
    // frame count.
    void run(float seconds) {
        for (float t = 0.f; t < seconds; t += 0.05f) engine::Director::getInstance()->mainLoop(0.05f);
    }
    EffectPool* pool() { return EffectPool::getInstance(); }
    // Counts busy and free systems alike: a system stays in its list while it plays on the board.
    size_t listSize(EffectPool::PoolKind kind) { return pool()->getPooledSystems(kind).size(); }
};

TEST_F(EffectPoolTest, ABlastThatPlayedOutIsReusedOldestFirstWithTheNewColours) {
    ParticleSystem* first = pool()->initExplosionEffect(Vec2(0, 0), 1.f, 0);
    // Having a parent is what marks a system as busy. Without this line the next request would get
    // the same system back.
    scene->addChild(first);
    // The first still plays on the board: the second blast of the frame
    // gets a system of its own.
    ParticleSystem* second = pool()->initExplosionEffect(Vec2(0, 0), 1.f, 0);
    scene->addChild(second);
    EXPECT_NE(first, second);
    EXPECT_EQ(listSize(EffectPool::POOL_EXPLOSION), 2u);
    EXPECT_FLOAT_EQ(first->getScaleX(), 1.5f * 0.75f);

    run(1.f);  // both burst and leave the board
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(second->getParent(), nullptr);

    ParticleSystem* blue = pool()->initExplosionEffect(Vec2(0, 0), 1.f, 1);
    // The list was first, second, so the front one is reused and moves to the back, which the
    // check on back() below confirms.
    EXPECT_EQ(blue, first);
    EXPECT_TRUE(blue->isActive());
    // A reused system has to start over: active, with its short duration and none of the old
    // burst's particles.
    EXPECT_EQ(blue->getParticleCount(), 0);
    EXPECT_FLOAT_EQ(blue->getDuration(), 0.1f);
    expectColour(blue->getStartColor(), 0, 0, 250, 1);
    expectColour(blue->getEndColor(), 0, 0, 250, 1);
    EXPECT_EQ(pool()->getPooledSystems(EffectPool::POOL_EXPLOSION).back().get(), first);
    // Puts the blue blast on the scene so that it counts as busy and the next request has to take
    // the second system.
    scene->addChild(blue);

    ParticleSystem* violet = pool()->initExplosionEffect(Vec2(0, 0), 1.f, 4);
    EXPECT_EQ(violet, second);
    expectColour(violet->getStartColor(), 148, 0, 211, 1);
    // Scheme 4 fades to alpha 0 where scheme 1 ends at 1, so the end colour has to be set on its
    // own and not copied from the start colour.
    expectColour(violet->getEndColor(), 148, 0, 211, 0);
    EXPECT_EQ(listSize(EffectPool::POOL_EXPLOSION), 2u);

    // A scheme the pool does not know leaves the colours as they were.
    ParticleSystem* unknown = pool()->initExplosionEffect(Vec2(0, 0), 1.f, 9);
    // The violet blast was not put on a parent, so it is still free and is handed out again, with
    // scheme 4's colours on it.
    EXPECT_EQ(unknown, second);
    expectColour(unknown->getStartColor(), 148, 0, 211, 1);
}

TEST_F(EffectPoolTest, LasersKeepOneListPerSchemeAndUnknownSchemesAreBlue) {
    ParticleSystem* odd = pool()->initLaserEffect(Vec2(0, 0), 0.95f, 7);
    // Scheme 7 has no list of its own: its system is filed under scheme 1 and takes that scheme's
    // blue.
    EXPECT_EQ(listSize(EffectPool::POOL_LASER_1), 1u);
    expectColour(odd->getStartColor(), 0, 0, 250, 1);
    expectColour(odd->getEndColor(), 0, 0, 250, 0.2f);
    ParticleSystem* green = pool()->initLaserEffect(Vec2(0, 0), 0.95f, 2);
    // The first laser is free at this point, yet it is not taken for scheme 2, because a request
    // looks only in its own scheme's list.
    EXPECT_NE(green, odd);
    EXPECT_EQ(listSize(EffectPool::POOL_LASER_2), 1u);
    expectColour(green->getStartColor(), 0, 250, 0, 0.4f);
    // Not on a parent, so free at once: scheme 1 gets the same system back.
    EXPECT_EQ(pool()->initLaserEffect(Vec2(0, 0), 0.95f, 1), odd);
    EXPECT_EQ(listSize(EffectPool::POOL_LASER_1), 1u);
}

TEST_F(EffectPoolTest, ANewMatchFreesTheSystemsLeftOnTheOldBoard) {
    engine::RefPtr<engine::Node> oldBoard = engine::Node::create();
    scene->addChild(oldBoard);
    ParticleSystem* smoke = pool()->initSmokeEffect(Vec2(0, 0), 1.f);
    oldBoard->addChild(smoke);
    run(0.5f);
    // Makes sure there are live particles to clear; otherwise the count of 0 after the reuse would
    // prove nothing.
    ASSERT_GT(smoke->getParticleCount(), 0);
    smoke->setAutoRemoveOnFinish(false);  // a user switched it off

    pool()->resetAllParticles();
    // The old board still exists and is still on the scene here, so it is the reset that takes the
    // smoke off it, not the end of the board.
    EXPECT_EQ(smoke->getParent(), nullptr);
    EXPECT_EQ(oldBoard->getChildrenCount(), 0u);
    ParticleSystem* again = pool()->initSmokeEffect(Vec2(0, 0), 1.f);
    EXPECT_EQ(again, smoke);
    EXPECT_EQ(again->getParticleCount(), 0);
    EXPECT_TRUE(again->isAutoRemoveOnFinish()) << "the reuse switches auto-remove on";
    // It can go on the new board.
    engine::RefPtr<engine::Node> newBoard = engine::Node::create();
    scene->addChild(newBoard);
    newBoard->addChild(again);
    EXPECT_EQ(again->getParent(), newBoard.get());
    run(0.2f);
    // Shows that the reused system emits again and was not merely emptied.
    EXPECT_GT(again->getParticleCount(), 0);
}

TEST_F(EffectPoolTest, WhenEverySystemOfAKindIsBusyTheOldestIsTakenBack) {
    engine::RefPtr<engine::Node> holder = engine::Node::create();
    scene->addChild(holder);
    std::vector<ParticleSystem*> flames;
    // Each flame goes on the holder at once, so the list grows by one per call up to its bound and
    // no free system is left.
    for (size_t i = 0; i < EffectPool::kMaxSystemsPerList; ++i) {
        flames.push_back(pool()->initFireEffect(Vec2(0, 0)));
        holder->addChild(flames.back());
    }
    EXPECT_EQ(listSize(EffectPool::POOL_FUSE_FLAME), EffectPool::kMaxSystemsPerList);
    ParticleSystem* next = pool()->initFireEffect(Vec2(0, 0));
    // With the list full, the front system is taken off its parent in mid-play and handed out
    // again. A caller that kept the pointer to its flame must expect to lose it this way.
    EXPECT_EQ(next, flames.front());
    EXPECT_EQ(next->getParent(), nullptr);
    EXPECT_EQ(holder->getChildrenCount(), EffectPool::kMaxSystemsPerList - 1);
    EXPECT_EQ(listSize(EffectPool::POOL_FUSE_FLAME), EffectPool::kMaxSystemsPerList);
}

TEST_F(EffectPoolTest, AShortPuffTakesItsFactorsOnEveryCall) {
    ParticleSystem* puff = pool()->initSmokeEffectShort(Vec2(0, 0), 1.f, 0.6f, 8.f, 2.5f);
    // The factors scale speed, duration and life in that order: 25 * 0.6 = 15, 0.05 * 8 = 0.4 and
    // 1.2 * 2.5 = 3. The emission rate follows from the life: 25 / 3 * 12 = 100.
    EXPECT_FLOAT_EQ(puff->getSpeed(), 15.f);
    EXPECT_FLOAT_EQ(puff->getSpeedVar(), 3.f);
    EXPECT_FLOAT_EQ(puff->getLife(), 3.f);
    EXPECT_FLOAT_EQ(puff->getLifeVar(), 0.75f);
    EXPECT_FLOAT_EQ(puff->getDuration(), 0.4f);
    EXPECT_FLOAT_EQ(puff->getEmissionRate(), 25.f / 3.f * 12.f);
    EXPECT_EQ(puff->getGravity(), Vec2(0, 120));

    ParticleSystem* small = pool()->initSmokeEffectShort(Vec2(0, 0), 1.f, 1.f, 1.f, 1.f);
    EXPECT_EQ(small, puff);
    // The same system comes back with factors of 1, so the values must be worked out from the base
    // figures. Scaling what the last call left would keep the speed at 15 instead of 25.
    EXPECT_FLOAT_EQ(small->getSpeed(), 25.f);
    EXPECT_FLOAT_EQ(small->getLife(), 1.2f);
    EXPECT_FLOAT_EQ(small->getDuration(), 0.05f);
    EXPECT_FLOAT_EQ(small->getEmissionRate(), 25.f / 1.2f * 12.f);
}

TEST_F(EffectPoolTest, MenuEffectsAreBuiltFreshAndNotKept) {
    ParticleSystem* snow = pool()->initSnowEffect();
    ParticleSystem* moreSnow = pool()->initSnowEffect();
    // Neither snow has a parent, so a pooled kind would have returned the same system twice.
    EXPECT_NE(snow, moreSnow);
    EXPECT_FLOAT_EQ(snow->getScaleX(), 2.f * 1.6f);
    ParticleSystem* box = pool()->initBoxEffect(Vec2(10, 20), 1.f);
    EXPECT_FALSE(box->isAutoRemoveOnFinish());
    EXPECT_EQ(box->getPosition(), Vec2(10, 20));
    pool()->createJackpotEffect(1.f);
    pool()->initValentineEffect();
    // The form without a position is a different effect from the fuse flame above, which is kept
    // in a list.
    pool()->initFireEffect();
    pool()->initFogEffect(1.f, 2.f);
    for (int kind = 0; kind < EffectPool::POOL_KIND_COUNT; ++kind)
        EXPECT_TRUE(pool()->getPooledSystems(static_cast<EffectPool::PoolKind>(kind)).empty());
}

}  // namespace
}  // namespace boardtest
