// The costume animator's own rules: collapsed bone scales, hat placement,
// skeletons without the slots it looks for.
#include <gtest/gtest.h>

#include "engine/FileUtils.h"
#include "framework/SpineCache.h"
#include "wardrobe/VortHackMarrowkin.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::RefPtr;
using engine::SkeletonNode;

// Resource names in these tests are relative, so "res" is added to the search path after the base
// set-up and cleared again before the base tear-down. Without the reset the path would carry over
// to later tests in the same process.
class CostumeAnimatorTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        testsupport::EngineTest::SetUp();
        engine::FileUtils::getInstance()->addSearchPath("res");
    }
    void TearDown() override {
        engine::FileUtils::getInstance()->reset();
        testsupport::EngineTest::TearDown();
    }
    // Takes the skeleton first and the atlas second, while the cache call wants the atlas before
    // the skeleton. Callers hold the returned node in a RefPtr.
    static SkeletonNode* character(const char* skeleton, const char* atlas) {
        return CACHENS::SpineCache::createSkeletonFromCachedData(1.f, atlas, skeleton);
    }
};

TEST_F(CostumeAnimatorTest, ABoneScaleOutsideTheSaneRangeCountsAsTheBaseSize) {
    RefPtr<SkeletonNode> s(character("characters/Hahmo.json", "characters/hahmo_orange.atlas"));
    engine::SkeletonSlot* slot = VortHackMarrowkin::HideHeads(s.get());
    ASSERT_NE(slot, nullptr);
    engine::Sprite* heads[4] = {};
    engine::Sprite* hairs[4] = {};
    engine::Sprite* accessories[4][3] = {};
    engine::Size base;
    float scale = 0.f;
    // Fills the sprite arrays and also writes `base` and `scale`, which every later updateHeads
    // call needs: `base` is the bone size that counts as normal, `scale` the sprite size at that
    // bone size.
    VortHackMarrowkin::initHeadsAndHair(heads, hairs, accessories, CostumeIDs(), slot, base, scale);
    EXPECT_FLOAT_EQ(scale, 0.66f);
    EXPECT_FLOAT_EQ(heads[1]->getScaleX(), 0.66f * 3.9f);
    EXPECT_EQ(base, engine::Size(0.93f, 0.93f));
    // The arrays hold bare pointers, so these references keep the sprites alive for the rest of
    // the test.
    RefPtr<engine::Sprite> keep[4] = {heads[0], heads[1], heads[2], heads[3]};
    RefPtr<engine::Sprite> keepHair[4] = {hairs[0], hairs[1], hairs[2], hairs[3]};
    engine::SkeletonBone* bone = slot->getBone();
    // The figure's own size (its root's scale) is taken out: the cases are
    // the bone's world scale.
    s->findBone("root")->setScaleX(1.f);
    s->findBone("root")->setScaleY(1.f);
    // The sprite scale is 0.66 * 3.9 times the bone scale over the base 0.93. So 1.86 gives a
    // factor of 2, while 0 and 5 are treated as 0.93 and give a factor of 1.
    const float cases[][2] = {{0.f, 0.66f * 3.9f}, {5.f, 0.66f * 3.9f}, {0.93f, 0.66f * 3.9f}, {1.86f, 0.66f * 3.9f * 2.f}};
    for (const auto& c : cases) {
        // The bone's own scale over a parent at scale 1.
        bone->setScaleX(c[0]);
        bone->setScaleY(c[0]);
        // updateHeads works from the world scale, so the transform has to be recomputed after the
        // bone changes or the old size would be used.
        s->updateWorldTransform();
        VortHackMarrowkin::updateHeads(heads, hairs, slot, base, scale, false);
        EXPECT_NEAR(heads[2]->getScaleX(), c[1], 1e-3f) << c[0];
        EXPECT_NEAR(hairs[2]->getScaleY(), heads[2]->getScaleY(), 1e-6f);
    }
    // The inverse flag divides instead.
    bone->setScaleX(1.86f);
    s->updateWorldTransform();
    VortHackMarrowkin::updateHeads(heads, hairs, slot, base, scale, true);
    // 0.93 / 1.86 gives half the normal size, where the same bone doubled it above.
    EXPECT_NEAR(heads[0]->getScaleX(), 0.66f * 3.9f / 2.f, 1e-3f);
}

TEST_F(CostumeAnimatorTest, HatsSitLowerForHat43AndNoHatMakesNothing) {
    RefPtr<SkeletonNode> s(character("characters/Hahmo.json", "characters/hahmo_orange.atlas"));
    engine::SkeletonSlot* slot = VortHackMarrowkin::HideHats(s.get());
    ASSERT_NE(slot, nullptr);
    engine::Sprite* none[4] = {};
    engine::Size base(1.f, 1.f);
    float scale = 1.f;
    // Hat id 0 means no hat: the array stays null, and updateHats has to accept such an array.
    VortHackMarrowkin::initHats(none, 0, slot, base, scale, true);
    for (engine::Sprite* h : none) EXPECT_EQ(h, nullptr);
    VortHackMarrowkin::updateHats(0, none, slot, base, scale, false, false);  // nothing to move

    const float y = slot->getBone()->getWorldY();
    // The factor multiplies the bone's world height. Hat 2 sits slightly above the bone at 1.03,
    // hat 43 slightly below it at 0.94.
    const std::pair<int, float> hats[] = {{2, 1.03f}, {43, 0.94f}};
    for (const auto& [id, factor] : hats) {
        engine::Sprite* pieces[4] = {};
        VortHackMarrowkin::initHats(pieces, id, slot, base, scale, true);
        RefPtr<engine::Sprite> keep(pieces[0]);
        // Ids from 34 on use a smaller scale, 0.72 times that of the lower ids.
        EXPECT_FLOAT_EQ(scale, id < 34 ? 0.9768f : 0.703296f);
        VortHackMarrowkin::updateHats(id, pieces, slot, base, scale, false, false);
        EXPECT_NEAR(pieces[1]->getPositionY(), y * factor, 1e-3f) << id;
    }
    // Lowered by the hair: the same drop.
    engine::Sprite* pieces[4] = {};
    VortHackMarrowkin::initHats(pieces, 2, slot, base, scale, false);
    // With the hair flag set, hat 2 gets the factor 0.94 in place of its usual 1.03.
    VortHackMarrowkin::updateHats(2, pieces, slot, base, scale, true, false);
    EXPECT_NEAR(pieces[3]->getPositionY(), y * 0.94f, 1e-3f);
}

TEST_F(CostumeAnimatorTest, SkeletonsWithoutTheSlotsAreLeftAlone) {
    RefPtr<SkeletonNode> ghost(character("characters/ghost.json", "characters/ghost.atlas"));
    std::vector<float> alphas;
    // Recorded before any call, so that the comparison below catches a change to any slot and not
    // only to those the animator looks for.
    for (auto& slot : ghost->getSlots()) alphas.push_back(slot.getColor().a);
    EXPECT_EQ(VortHackMarrowkin::HideHats(ghost.get()), nullptr);
    EXPECT_EQ(VortHackMarrowkin::HideHeads(ghost.get()), nullptr);
    VortHackMarrowkin::ShowOriginalHat(ghost.get());
    for (size_t i = 0; i < alphas.size(); ++i) EXPECT_FLOAT_EQ(ghost->getSlots()[i].getColor().a, alphas[i]);
    engine::Sprite* heads[4] = {};
    VortHackMarrowkin::updateHeads(heads, heads, nullptr, engine::Size(), 1.f, false);  // no slot: no work

    RefPtr<SkeletonNode> body(character("characters/Hahmo.json", "characters/hahmo_orange.atlas"));
    VortHackMarrowkin::HideHats(body.get());
    // Hiding first makes this a real restore: the hat slot has to come back to full opacity.
    VortHackMarrowkin::ShowOriginalHat(body.get());
    EXPECT_FLOAT_EQ(body->findSlot("hat")->getColor().a, 1.f);
}

TEST_F(CostumeAnimatorTest, TheMoveInsteadCallbackFallsByGravityAndStopsAtTheFloor) {
    RefPtr<SkeletonNode> s(character("characters/Hahmo.json", "characters/hahmo_orange.atlas"));
    // The skeleton is held by `s`, declared earlier, so it outlives the mover that works on it.
    VortHackMarrowkin mover(s.get(), true, true, 0);
    ASSERT_NE(mover.getRootBone(), nullptr);
    mover.setCurrentAnimation("dash", 0.f);
    ASSERT_NE(mover.getCurrentRunningAnimation(), nullptr);
    EXPECT_TRUE(mover.getCurrentRunningAnimation()->marked);
    mover.moveY(10.f);
    mover.moveX(2.f);
    mover.update(1.f / 60.f);
    EXPECT_FLOAT_EQ(mover.getY(), 10.f);
    EXPECT_FLOAT_EQ(mover.getX(), 2.f);
    // After one frame the height is the full 10 while the speed has already lost 2.4 times
    // gravity. The frame's gravity therefore affects only the next frame's position.
    EXPECT_NEAR(mover.getSpeedY(), 10.f - mover.getGravity() * 2.4f, 1e-4f);
    for (int i = 0; i < 400; ++i) mover.update(1.f / 60.f);
    EXPECT_FLOAT_EQ(mover.getY(), 0.f);  // it lands and stays on the floor
    // Falling speed is limited to twice gravity, even after hundreds of frames; the small margin
    // allows for rounding.
    EXPECT_GE(mover.getSpeedY(), -mover.getGravity() * 2.f - 1e-4f);
    mover.stopXMovementForCurrentAnimation();
    // Taken after the stop, so the next update would reveal any sideways speed that was left.
    const float x = mover.getX();
    mover.update(1.f / 60.f);
    EXPECT_FLOAT_EQ(mover.getX(), x);
}

}  // namespace
