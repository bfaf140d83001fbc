// The particle emitter: emission, lifetime, position types, pooled reuse,
// determinism and drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/ParticleSystem.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/Texture2D.h"
#include "tests/support/EngineTest.h"

using namespace engine;

namespace {

class ParticleSystemTest : public testsupport::EngineTest {
protected:
    // A running scene with one plain parent node.
    Node* stage() {
        Scene* scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        Node* parent = Node::create();
        scene->addChild(parent);
        return parent;
    }
    static void frames(int n, float dt) {
        for (int i = 0; i < n; ++i) Director::getInstance()->mainLoop(dt);
    }
    // Particles that differ in every way a draw can make them differ.
    static ParticleDescription lively() {
        ParticleDescription d;
        d.totalParticles = 50;
        d.emissionRate = 200.f;
        d.life = 2.f;
        d.lifeVar = 0.5f;
        d.speed = 60.f;
        d.speedVar = 30.f;
        d.angleVar = 180.f;
        d.posVar = Vec2(10.f, 5.f);
        d.gravity = Vec2(0.f, -40.f);
        d.radialAccelVar = 10.f;
        d.tangentialAccelVar = 10.f;
        d.startSizeVar = 4.f;
        d.startColorVar = Color4F(0.2f, 0.2f, 0.2f, 0.f);
        return d;
    }
    // Particles that live long and stand still unless a test says otherwise.
    static ParticleDescription still() {
        ParticleDescription d;
        d.life = 100.f;
        d.totalParticles = 1000;
        d.emissionRate = 10.f;
        d.speed = 0.f;
        return d;
    }
};

TEST_F(ParticleSystemTest, SameSeedGivesTheSameParticles) {
    const ParticleDescription d = lively();

    auto run = [&](long seed) {
        srand48(seed);
        RefPtr<ParticleSystem> p = ParticleSystem::createWithDescription(d);
        for (int i = 0; i < 20; ++i) p->update(1.f / 30.f);
        std::vector<float> out;
        for (const auto& q : p->getParticles()) {
            out.push_back(q.pos.x);
            out.push_back(q.pos.y);
            out.push_back(q.size);
            out.push_back(q.color.r);
        }
        return out;
    };
    std::vector<float> first = run(1234);
    ASSERT_EQ(first.size(), 50u * 4u);
    EXPECT_EQ(run(1234), first);
    EXPECT_NE(run(99), first);
}

TEST_F(ParticleSystemTest, EmitsRateTimesTimeCappedAtTheTotal) {
    struct Case {
        float rate;
        int total;
        int steps;
        float dt;
        int expected;
    };
    const Case cases[] = {
        {10.f, 1000, 10, 0.1f, 10},    // one per 1/10 s
        {10.f, 5, 10, 0.1f, 5},        // capped
        {2000.f, 30, 1, 1.f / 60.f, 30},  // a burst fills at once
        {0.f, 100, 10, 0.1f, 0},       // no rate: nothing
        {100.f, 0, 10, 0.1f, 0},       // no room: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rate " << c.rate << " total " << c.total);
        ParticleDescription d = still();
        d.emissionRate = c.rate;
        d.totalParticles = c.total;
        RefPtr<ParticleSystem> p = ParticleSystem::createWithDescription(d);
        for (int i = 0; i < c.steps; ++i) p->update(c.dt);
        EXPECT_EQ(p->getParticleCount(), c.expected);
    }
}

TEST_F(ParticleSystemTest, ALongStepLeavesNoBacklogOfEmissions) {
    // 10 per second, room for 5, each living 1 s. A 10 s step fills the
    // system and lets every particle die; the 95 emissions it could not make
    // are not made up later in one go.
    ParticleDescription d = still();
    d.totalParticles = 5;
    d.life = 1.f;
    RefPtr<ParticleSystem> p = ParticleSystem::createWithDescription(d);
    p->update(10.f);
    EXPECT_EQ(p->getParticleCount(), 0);
    p->update(0.1f);
    EXPECT_LE(p->getParticleCount(), 2);
    EXPECT_GE(p->getParticleCount(), 1);

    // Bad steps change nothing.
    int before = p->getParticleCount();
    float elapsed = p->getElapsed();
    p->update(-1.f);
    p->update(0.f);
    p->update(std::numeric_limits<float>::quiet_NaN());
    p->update(std::numeric_limits<float>::infinity());
    EXPECT_EQ(p->getParticleCount(), before);
    EXPECT_EQ(p->getElapsed(), elapsed);
}

TEST_F(ParticleSystemTest, StopsAfterItsDurationAndRemovesItselfWhenDone) {
    Node* parent = stage();
    for (bool autoRemove : {true, false}) {
        SCOPED_TRACE(autoRemove ? "auto-remove" : "kept");
        ParticleDescription d = still();
        d.duration = 0.5f;
        d.life = 0.3f;
        d.autoRemoveOnFinish = autoRemove;
        ParticleSystem* p = ParticleSystem::createWithDescription(d);
        RefPtr<ParticleSystem> watch = p;
        parent->addChild(p);
        EXPECT_TRUE(p->isUpdateScheduled()) << "a system on the stage steps itself";

        frames(4, 0.1f);  // 0.4 s: still emitting
        EXPECT_TRUE(p->isActive());
        frames(2, 0.1f);
        EXPECT_FALSE(p->isActive());
        EXPECT_GT(p->getParticleCount(), 0) << "living particles play out";
        frames(4, 0.1f);
        EXPECT_EQ(p->getParticleCount(), 0);
        EXPECT_EQ(p->getParent() == nullptr, autoRemove);
        EXPECT_EQ(p->isUpdateScheduled(), !autoRemove);
        p->removeFromParent();
    }
}

TEST_F(ParticleSystemTest, GroupedParticlesFollowTheEmitterFreeOnesStay) {
    Node* parent = stage();
    for (auto type : {ParticlePositionType::Grouped, ParticlePositionType::Free}) {
        SCOPED_TRACE(type == ParticlePositionType::Grouped ? "grouped" : "free");
        ParticleDescription d = still();
        d.positionType = type;
        d.totalParticles = 1;
        d.sourcePosition = Vec2(5.f, 0.f);
        ParticleSystem* p = ParticleSystem::createWithDescription(d);
        p->setPosition(100.f, 50.f);
        p->setScale(2.f);
        parent->addChild(p);
        frames(1, 0.1f);
        ASSERT_EQ(p->getParticleCount(), 1);
        const auto& q = p->getParticles()[0];
        EXPECT_EQ(p->getParticleWorldPosition(q), Vec2(110.f, 50.f));

        p->setPosition(300.f, 50.f);
        parent->setPosition(0.f, 20.f);
        Vec2 expected = type == ParticlePositionType::Grouped ? Vec2(310.f, 70.f) : Vec2(110.f, 50.f);
        EXPECT_EQ(p->getParticleWorldPosition(q), expected);
        parent->setPosition(0.f, 0.f);
        p->removeFromParent();
    }
}

TEST_F(ParticleSystemTest, FastForwardThenResetLeavesAnActiveEmptySystemOnItsParent) {
    // What a pool does with a busy endless system before reusing it.
    Node* parent = stage();
    ParticleDescription d = still();
    d.duration = ParticleSystem::DURATION_INFINITY;
    d.life = 0.7f;
    d.lifeVar = 0.25f;
    d.emissionRate = 30.f / 0.7f;
    d.totalParticles = 30;
    d.autoRemoveOnFinish = true;
    ParticleSystem* p = ParticleSystem::createWithDescription(d);
    parent->addChild(p);
    frames(10, 0.1f);
    ASSERT_GT(p->getParticleCount(), 0);

    p->setAutoRemoveOnFinish(false);
    p->update(10.f);
    EXPECT_TRUE(p->isActive());
    p->update(10.f);
    EXPECT_EQ(p->getParticleCount(), 0) << "every particle outlived";
    p->setAutoRemoveOnFinish(true);
    p->resetSystem();
    EXPECT_TRUE(p->isActive());
    EXPECT_EQ(p->getParticleCount(), 0);
    EXPECT_EQ(p->getElapsed(), 0.f);
    EXPECT_EQ(p->getParent(), parent);

    frames(1, 0.1f);
    EXPECT_EQ(p->getParticleCount(), 4) << "emits at its rate again, with no backlog";
}

TEST_F(ParticleSystemTest, SurvivesRemovalAndWorksUnderAnotherParent) {
    Node* first = stage();
    Node* second = Node::create();
    second->setPosition(400.f, 0.f);
    Director::getInstance()->getRunningScene()->addChild(second);

    ParticleDescription d = still();
    d.duration = 0.2f;
    d.life = 0.15f;
    d.autoRemoveOnFinish = true;
    d.positionType = ParticlePositionType::Free;
    RefPtr<ParticleSystem> pooled = ParticleSystem::createWithDescription(d);
    first->addChild(pooled);
    frames(6, 0.1f);
    ASSERT_EQ(pooled->getParent(), nullptr) << "finished and removed itself";
    EXPECT_FALSE(pooled->isUpdateScheduled());

    pooled->resetSystem();
    pooled->scheduleUpdateWithPriority(ParticleSystem::UPDATE_PRIORITY);
    second->addChild(pooled);
    frames(1, 0.1f);
    ASSERT_EQ(pooled->getParticleCount(), 1);
    EXPECT_EQ(pooled->getParticleWorldPosition(pooled->getParticles()[0]), Vec2(400.f, 0.f));
    frames(6, 0.1f);
    EXPECT_EQ(pooled->getParent(), nullptr) << "and again under the new parent";

    // Taken off its parent by hand without clean-up: no longer stepped.
    pooled->resetSystem();
    first->addChild(pooled);
    pooled->removeFromParentAndCleanup(false);
    frames(3, 0.1f);
    EXPECT_EQ(pooled->getParticleCount(), 0);
}

TEST_F(ParticleSystemTest, RawColoursAreKeptAndClampedWhenDrawn) {
    Director::getInstance()->setWinSize(Size(40, 40));
    Scene* scene = Scene::create();
    ParticleDescription d = still();
    d.totalParticles = 1;
    d.startSize = 10.f;
    d.startColor = Color4F(250.f, 0.f, 0.f, 1.f);
    d.endColor = Color4F(250.f, 0.f, 0.f, 1.f);
    ParticleSystem* p = ParticleSystem::createWithDescription(d);
    p->setPosition(20.f, 20.f);
    scene->addChild(p);
    p->update(0.1f);
    ASSERT_EQ(p->getParticleCount(), 1);
    EXPECT_FLOAT_EQ(p->getStartColor().r, 250.f);

    Renderer r(40, 40);
    r.render(scene);
    // The built-in dot, red in its middle, nothing outside its square.
    Color4B centre = r.target().pixel(20, 20);
    EXPECT_GT(centre.r, 230);
    EXPECT_EQ(centre.g, 0);
    EXPECT_EQ(r.target().pixel(14, 14), Color4B(0, 0, 0, 255));
    EXPECT_EQ(r.target().pixel(5, 5), Color4B(0, 0, 0, 255)) << "nothing outside the particle";
    EXPECT_EQ(r.drawCalls(), 1);
}

TEST_F(ParticleSystemTest, AdditiveParticlesAddLightAndSpinTurnsTheSquare) {
    Director::getInstance()->setWinSize(Size(40, 40));
    Scene* scene = Scene::create();
    ParticleDescription d = still();
    d.totalParticles = 2;
    d.emissionRate = 1000.f;
    d.startSize = 20.f;
    d.startColor = Color4F(0.5f, 0.f, 0.f, 1.f);
    d.endColor = d.startColor;
    d.startSpin = d.endSpin = 45.f;
    d.blend = ParticleBlend::Additive;
    ParticleSystem* p = ParticleSystem::createWithDescription(d);
    p->setTexture(Texture2D::createWithImage(Image(4, 4, Color4B(255, 255, 255, 255))));
    p->setPosition(20.f, 20.f);
    scene->addChild(p);
    p->update(0.01f);
    ASSERT_EQ(p->getParticleCount(), 2);

    Renderer r(40, 40);
    r.render(scene);
    EXPECT_NEAR(r.target().pixel(20, 20).r, 255, 1) << "two half-red particles add up";
    // A square of side 20 turned 45 degrees reaches 14 points from its centre
    // along the axes but only 10 along the diagonals.
    EXPECT_GT(r.target().pixel(20 + 12, 20).r, 0);
    EXPECT_EQ(r.target().pixel(20 + 9, 20 - 9).r, 0);
}

// Particles move by the steps they aged by only when looked at: what a late
// look sees is what looking after every step sees, bit for bit, through
// deaths, a change of gravity, a reset, more waiting steps than are kept,
// and drawing; the random draws stay in the same order.
TEST_F(ParticleSystemTest, ParticlesLookedAtLateEqualParticlesLookedAtEveryStep) {
    ParticleDescription d = lively();
    d.totalParticles = 40;
    d.emissionRate = 60.f;
    d.life = 1.5f;
    d.lifeVar = 1.f;
    d.endSize = 1.f;
    d.startSpinVar = 90.f;
    d.endColor = Color4F(0.f, 0.5f, 1.f, 0.f);

    {
        // A particle moves by the step it was emitted in, then by each step.
        ParticleDescription one = still();
        one.totalParticles = 1;
        one.emissionRate = 100.f;
        one.speed = 10.f;
        RefPtr<ParticleSystem> p = ParticleSystem::createWithDescription(one);
        p->update(0.1f);
        EXPECT_FLOAT_EQ(p->getParticles()[0].pos.y, 1.f);  // straight up
        for (int i = 0; i < 3; ++i) p->update(0.1f);
        EXPECT_FLOAT_EQ(p->getParticles()[0].pos.y, 4.f);
    }

    using Snapshot = std::vector<float>;
    auto snapshot = [](const ParticleSystem& p) {
        Snapshot out;
        for (const auto& q : p.getParticles())
            out.insert(out.end(), {q.pos.x, q.pos.y, q.velocity.x, q.velocity.y, q.color.r, q.color.a, q.size,
                                   q.rotation, q.timeToLive});
        return out;
    };
    // Steps of varied length; the system is looked at after every step or
    // only at the marked ones.
    auto run = [&](bool everyStep) {
        srand48(77);
        RefPtr<ParticleSystem> p = ParticleSystem::createWithDescription(d);
        std::vector<Snapshot> looks;
        auto step = [&](float dt, bool marked) {
            p->update(dt);
            if (everyStep) snapshot(*p);
            if (marked) looks.push_back(snapshot(*p));
        };
        for (int i = 0; i < 7; ++i) step(1.f / 30.f + 0.003f * static_cast<float>(i % 3), i == 6);
        for (int i = 0; i < 40; ++i) {
            if (i == 20) p->setGravity(Vec2(20.f, 10.f));
            step(1.f / 60.f, i == 39);
        }
        step(1.2f, true);  // most particles die in one step
        for (int i = 0; i < 700; ++i) step(1.f / 30.f, i == 699);
        p->setLife(200.f);  // particles outliving every kept step
        for (int i = 0; i < 1300; ++i) step(1.f / 30.f, i == 1299);
        Renderer r(16, 16);
        p->draw(r, AffineTransform());
        looks.push_back(snapshot(*p));
        p->resetSystem();
        for (int i = 0; i < 5; ++i) step(1.f / 30.f, i == 4);
        looks.push_back({static_cast<float>(lrand48())});
        return looks;
    };
    const std::vector<Snapshot> eager = run(true);
    const std::vector<Snapshot> late = run(false);
    ASSERT_EQ(eager.size(), late.size());
    for (size_t i = 0; i < eager.size(); ++i) {
        EXPECT_FALSE(eager[i].empty()) << "look " << i;
        EXPECT_EQ(late[i], eager[i]) << "look " << i;
    }
}

}  // namespace
