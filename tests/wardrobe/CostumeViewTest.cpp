// The costume view: pieces on the skeleton in four views, following the head
// and hat slots (placed when drawn, as the update would have placed them),
// rebuilt on request, fading out with the character.
#include <gtest/gtest.h>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "tests/support/EngineTest.h"
#include "wardrobe/PlayerCostume.h"

namespace {

using engine::RefPtr;
using engine::SkeletonNode;

class CostumeViewTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        testsupport::EngineTest::SetUp();
        engine::FileUtils::getInstance()->addSearchPath("res");
    }
    void TearDown() override {
        engine::FileUtils::getInstance()->reset();
        testsupport::EngineTest::TearDown();
    }
    static CostumeIDs look(int hat, int face, int hair) {
        CostumeIDs c;
        c.hat = hat;
        c.head = face;
        c.hair = hair;
        c.hairColor = engine::Color3B(200, 100, 50);
        return c;
    }
    static void runActions(float seconds) {
        for (float t = 0.f; t < seconds; t += 0.05f) engine::Director::getInstance()->getActionManager()->update(0.05f);
    }
};

TEST_F(CostumeViewTest, HeadPiecesFollowTheHeadBoneThroughPoseChanges) {
    PlayerCostume costume;
    RefPtr<SkeletonNode> skeleton(costume.initAndDontAdd(look(2, 10, 5), engine::Vec2(0.f, 0.f), 1.f));
    ASSERT_TRUE(skeleton);
    ASSERT_NE(costume.getHeadSlot(), nullptr);
    EXPECT_FLOAT_EQ(costume.getHeadSlot()->getColor().a, 0.f);  // the skeleton's own head is hidden
    EXPECT_FLOAT_EQ(costume.getHatSlot()->getColor().a, 0.f);
    engine::SkeletonBone* head = costume.getHeadSlot()->getBone();

    auto expectOnBone = [&](const char* when) {
        costume.update(0.f);
        for (int view = 0; view < PlayerCostume::VIEWS; ++view) {
            engine::Sprite* face = costume.getFaceSprite(view);
            ASSERT_NE(face, nullptr);
            EXPECT_NEAR(face->getPositionX(), head->getWorldX(), 1e-3f) << when;
            EXPECT_NEAR(face->getPositionY(), head->getWorldY() * 1.03f, 1e-3f) << when;
            EXPECT_NEAR(face->getRotation(), 90.f - head->getWorldRotation(), 1e-3f) << when;
            EXPECT_EQ(costume.getHairSprite(view)->getPosition(), face->getPosition()) << when;
            EXPECT_NEAR(costume.getHatSprite(view)->getPositionY(), head->getWorldY() * 1.03f, 1e-3f) << when;
        }
    };
    expectOnBone("setup pose");
    const engine::Vec2 before = costume.getFaceSprite(1)->getPosition();
    // A pose change of the bone: the pieces go along.
    head->setRotation(head->getRotation() + 25.f);
    head->setX(head->getX() + 40.f);
    skeleton->updateWorldTransform();
    expectOnBone("turned head");
    EXPECT_NE(costume.getFaceSprite(1)->getPosition(), before);
    // And through an animation step.
    skeleton->setAnimation(0, "taunt1", true);
    skeleton->updateAnimation(0.3f);
    expectOnBone("animated");
    // The view shown is the owner's choice.
    costume.setVisibleSprite(2);
    for (int view = 0; view < PlayerCostume::VIEWS; ++view) {
        EXPECT_EQ(costume.getFaceSprite(view)->isVisible(), view == 2);
        EXPECT_EQ(costume.getHatSprite(view)->isVisible(), view == 2);
    }
}

// Two figures of one costume, stepped as the match steps them (the costume's
// update, then the skeleton's step): `eager` has its pieces placed at each
// update (asking for a piece places them), `lazy` only when it is drawn.
// Both draw the same pictures at every moment, and their pieces agree.
TEST_F(CostumeViewTest, PiecesPlacedWhenDrawnAreWhereTheUpdateWouldHavePutThem) {
    PlayerCostume eagerCostume, lazyCostume;
    RefPtr<SkeletonNode> eager(eagerCostume.initAndDontAdd(look(2, 10, 5), engine::Vec2(100.f, 20.f), 0.3f));
    RefPtr<SkeletonNode> lazy(lazyCostume.initAndDontAdd(look(2, 10, 5), engine::Vec2(100.f, 20.f), 0.3f));
    auto picture = [](SkeletonNode* figure) {
        engine::Renderer r(200, 200);
        r.clear(engine::Color4B(0, 0, 0, 255));
        figure->visit(r, engine::AffineTransform::identity());
        return r.target();
    };
    struct Moment {
        const char* what;
        const char* animation;  // set before the frames, or null
        int frames;
        int view;  // shown after the frames, before the draw; -1 keeps it
        bool askPieces;  // then every piece is asked for (that places them all)
    } moments[] = {
        {"the first frame", "front", 1, -1, false},
        {"frames not drawn", nullptr, 6, -1, false},
        {"a view change before the draw", nullptr, 1, 2, false},
        {"a view change with no update since the draw", nullptr, 0, 1, false},
        {"an animation change, frames not drawn", "taunt1", 4, -1, true},
        {"a view change after frames not drawn", nullptr, 3, 3, false},
        {"the back view, its face behind the body", "back", 2, 0, true},
    };
    const float dt = 1.f / 30.f;
    for (const Moment& m : moments) {
        for (SkeletonNode* s : {eager.get(), lazy.get()})
            if (m.animation) s->setAnimation(0, m.animation, true);
        for (int f = 0; f < m.frames; ++f) {
            eagerCostume.update(dt);
            eagerCostume.getFaceSprite(0);
            eager->updateAnimation(dt);
            lazyCostume.update(dt);
            lazy->updateAnimation(dt);
        }
        if (m.view >= 0) {
            eagerCostume.setVisibleSprite(m.view);
            lazyCostume.setVisibleSprite(m.view);
        }
        const engine::Image drawn = picture(lazy.get());
        EXPECT_TRUE(drawn.pixels() == picture(eager.get()).pixels()) << m.what;
        if (!m.askPieces) continue;
        for (int view = 0; view < PlayerCostume::VIEWS; ++view)
            for (auto piece : {&PlayerCostume::getFaceSprite, &PlayerCostume::getHairSprite, &PlayerCostume::getHatSprite}) {
                const engine::Sprite* a = (lazyCostume.*piece)(view);
                const engine::Sprite* b = (eagerCostume.*piece)(view);
                ASSERT_TRUE(a && b) << m.what;
                EXPECT_EQ(a->getPosition(), b->getPosition()) << m.what << " view " << view;
                EXPECT_EQ(a->getRotation(), b->getRotation()) << m.what << " view " << view;
                EXPECT_EQ(a->getScaleX(), b->getScaleX()) << m.what << " view " << view;
                EXPECT_EQ(a->getScaleY(), b->getScaleY()) << m.what << " view " << view;
            }
    }
}

// The scene may drop the skeleton before the costume's owner drops the
// costume: the costume lets go of it and places nothing more.
TEST_F(CostumeViewTest, ACostumeOutlivingItsSkeletonLetsGoOfIt) {
    PlayerCostume costume;
    {
        RefPtr<SkeletonNode> skeleton(costume.initAndDontAdd(look(2, 10, 5), engine::Vec2(), 1.f));
        costume.update(0.f);  // a placing left for the next draw
        skeleton->updateAnimation(0.1f);
    }
    engine::AutoreleasePool::getInstance().clear();
    EXPECT_EQ(costume.getSkeleton(), nullptr);
    EXPECT_EQ(costume.getHeadSlot(), nullptr);
    costume.update(0.f);
}

TEST_F(CostumeViewTest, DrawOrderOfThePiecesAndTheHatOnlyInFront) {
    struct Case {
        int face;
        int backZ;
    } cases[] = {{95, -5}, {92, 5}, {10, -5}, {101, 5}};
    for (const Case& c : cases) {
        PlayerCostume costume;
        RefPtr<engine::Node> parent(engine::make<engine::Node>());
        SkeletonNode* skeleton = costume.init(parent.get(), look(4, c.face, 3), engine::Vec2(5.f, 6.f), 0.5f);
        ASSERT_EQ(skeleton->getParent(), parent.get());
        EXPECT_EQ(skeleton->getLocalZOrder(), PlayerCostume::SKELETON_Z);
        EXPECT_FLOAT_EQ(skeleton->getScaleX(), 0.5f);
        EXPECT_EQ(costume.getFaceSprite(0)->getLocalZOrder(), c.backZ) << c.face;
        EXPECT_EQ(costume.getFaceSprite(1)->getLocalZOrder(), 5);
        EXPECT_EQ(costume.getHairSprite(0)->getLocalZOrder(), 6);
        EXPECT_EQ(costume.getHatSprite(1)->getLocalZOrder(), 10);
        EXPECT_TRUE(costume.getHatSprite(1)->isVisible());
        EXPECT_FALSE(costume.getHatSprite(0)->isVisible());
        EXPECT_TRUE(costume.getFaceSprite(1)->isVisible());
        EXPECT_FALSE(costume.getFaceSprite(3)->isVisible());
        // Accessories hang on their face; behind it in the back view.
        ASSERT_NE(costume.getAccessorySprite(0, 1), nullptr);
        EXPECT_EQ(costume.getAccessorySprite(0, 1)->getParent(), costume.getFaceSprite(0));
        EXPECT_EQ(costume.getAccessorySprite(0, 1)->getLocalZOrder(), -10);
        EXPECT_EQ(costume.getAccessorySprite(1, 2)->getLocalZOrder(), 5);
        EXPECT_EQ(costume.getHairSprite(1)->getColor(), engine::Color3B(200, 100, 50));
    }
    PlayerCostume bare;
    RefPtr<SkeletonNode> skeleton(bare.initAndDontAdd(look(0, 0, 0), engine::Vec2(), 1.f));
    for (int view = 0; view < PlayerCostume::VIEWS; ++view) EXPECT_EQ(bare.getHatSprite(view), nullptr);
    bare.update(0.f);  // no hat: nothing to place, nothing breaks
}

TEST_F(CostumeViewTest, HairsThatPushTheHatUp) {
    const int cases[][3] = {{24, 10, 1}, {24, 91, 0}, {23, 0, 1}, {25, 94, 0}, {26, 10, 0}, {22, 10, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(PlayerCostume::shouldLowerHatPositionCauseOfHair(c[0], c[1]), c[2] == 1) << c[0] << "/" << c[1];
}

TEST_F(CostumeViewTest, ANewCostumeShowsOnlyAfterTheNextUpdate) {
    PlayerCostume costume;
    RefPtr<SkeletonNode> skeleton(costume.initAndDontAdd(look(0, 3, 2), engine::Vec2(), 1.f));
    engine::Sprite* oldFace = costume.getFaceSprite(1);
    CostumeIDs next = look(6, 12, 7);
    next.body = 65;  // the skirt skeleton
    costume.resetHatAndHeadAndHairAndAccessoryIDs(next);
    EXPECT_TRUE(costume.isRebuildRequested());
    EXPECT_EQ(costume.getFaceSprite(1), oldFace);
    EXPECT_EQ(costume.getHatSprite(1), nullptr);
    costume.update(0.f);
    EXPECT_FALSE(costume.isRebuildRequested());
    EXPECT_NE(costume.getFaceSprite(1), oldFace);
    EXPECT_EQ(oldFace->getParent(), nullptr);
    EXPECT_NE(costume.getHatSprite(1), nullptr);
    EXPECT_NE(skeleton->findSlot("skirt"), nullptr);
    EXPECT_EQ(costume.getCostume(), next);
}

TEST_F(CostumeViewTest, DeathFadesTheHatAtOnceAndTheRestAfterTheDelay) {
    PlayerCostume costume;
    RefPtr<SkeletonNode> skeleton(costume.initAndDontAdd(look(2, 10, 5), engine::Vec2(), 1.f));
    skeleton->onEnter();  // on a running board, so its actions run
    costume.setVisibleSprite(3);
    costume.fadeOutOnDeath(1.f, 0.5f);
    EXPECT_TRUE(costume.getFaceSprite(1)->isVisible());  // the front is shown
    runActions(0.6f);
    EXPECT_EQ(costume.getHatSprite(1)->getOpacity(), 0);
    EXPECT_EQ(costume.getFaceSprite(1)->getOpacity(), 255);
    runActions(1.0f);
    EXPECT_EQ(costume.getFaceSprite(1)->getOpacity(), 0);
    EXPECT_EQ(costume.getHairSprite(1)->getOpacity(), 0);
    skeleton->onExit();
}

}  // namespace
