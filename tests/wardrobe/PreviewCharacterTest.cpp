// The preview character of the customisation screen: its four views, a
// taunt's end, a new body keeping the head, the greeting bubble, the bomb's
// breathing, and the head that follows the skeleton with or without a hat.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Director.h"
#include "engine/Texture2D.h"
#include "framework/SpineCache.h"
#include "tests/wardrobe/WardrobeScreenFixture.h"
#include "wardrobe/Catalogue.h"

namespace wardrobetest {
namespace {

using L = CustomizeSliderListener;

// Both helpers are static and read only the dialog's variables, so a test can call them again
// after each tap or step. They hold nothing between calls.
class PreviewCharacterTest : public WardrobeScreenTest {
protected:
    // The view whose face is the only one shown, or -1.
    static int shownView(const CustomizeDialogVariables* s) {
        int view = -1;
        for (int v = 0; v < CustomizeDialogVariables::VIEWS; ++v) {
            if (!s->faces[v] || !s->faces[v]->isVisible()) continue;
            // A second visible face gives -2, which no test expects, so a view left showing after
            // a turn fails the comparison instead of passing as the first one found.
            if (view >= 0) return -2;
            view = v;
        }
        return view;
    }
    // The animation on track 0. Without a skeleton it is an empty string, so a comparison fails
    // instead of reading through a null pointer.
    static std::string track(const CustomizeDialogVariables* s) {
        return s->previewSkeleton ? s->previewSkeleton->getCurrentAnimationName(0) : std::string();
    }
};

TEST_F(PreviewCharacterTest, TheTurnButtonStepsThroughTheFourViews) {
    CustomizeDialog* screen = openWardrobe();
    const CustomizeDialogVariables* s = screen->getVariables();
    // The rotation is a static of the listener and not part of the dialog's variables, so the
    // starting point is checked before the taps are counted from it.
    ASSERT_EQ(L::mCurrentRotation, 0u);
    EXPECT_EQ(track(s), "idlefront");
    EXPECT_EQ(shownView(s), 1);
    // The view numbers do not follow the order of the turns: front is 1, right 3, back 0 and left
    // 2. The fourth tap has to wrap round to the front and to rotation 0.
    const struct {
        const char* animation;
        int view;
    } steps[] = {{"idleright", 3}, {"idleback", 0}, {"idleleft", 2}, {"idlefront", 1}};
    for (const auto& step : steps) {
        tap(screen->getButton(CustomizeDialog::BUTTON_ROTATE));
        EXPECT_EQ(track(s), step.animation);
        EXPECT_EQ(shownView(s), step.view) << step.animation;
    }
    EXPECT_EQ(L::mCurrentRotation, 0u);
}

TEST_F(PreviewCharacterTest, TauntSevenShowsTheRightViewUntilIdleFrontComesBack) {
    CustomizeDialog* screen = openWardrobe();
    CustomizeDialogVariables* s = screen->getVariables();
    tap(screen->getButton(CustomizeDialog::BUTTON_ROTATE));  // turned away first
    L::setTaunt(7, false, s);
    EXPECT_TRUE(s->tauntPlaying);
    EXPECT_EQ(track(s), TAUNTS::getTauntAnimName(7));
    EXPECT_EQ(shownView(s), 3);
    int frames = 0;
    // The limit of 30 * 60 = 1800 steps turns a taunt that never ends into a failed check below
    // instead of a test that hangs.
    while (s->tauntPlaying && frames < 30 * 60) {
        driver.step();
        ++frames;
        // The step just taken may have ended the taunt and brought the front view back, so view 3
        // is required only while the flag still holds.
        if (s->tauntPlaying) {
            EXPECT_EQ(shownView(s), 3);
        }
    }
    EXPECT_FALSE(s->tauntPlaying);
    EXPECT_EQ(track(s), "idlefront");
    EXPECT_EQ(shownView(s), 1);
    // The tap at the start had moved the rotation off 0, so this shows that the end of the taunt
    // resets it.
    EXPECT_EQ(L::mCurrentRotation, 0u);
}

TEST_F(PreviewCharacterTest, ANewBodyRebuildsTheSkeletonAndKeepsTheHead) {
    CustomizeDialog* screen = openWardrobe();
    CustomizeDialogVariables* s = screen->getVariables();
    L::setHat(2, false, s);
    L::setHead(5, false, s);
    L::setHair(3, false, s);
    engine::SkeletonNode* before = s->previewSkeleton;
    // The extra reference keeps the old skeleton alive after the body change. Its parent can then
    // still be read, and its address cannot be reused by the new skeleton, which would upset the
    // comparison of the two pointers.
    engine::RefPtr<engine::SkeletonNode> keep(before);
    L::setBody(7, false, s);
    ASSERT_NE(s->previewSkeleton, nullptr);
    EXPECT_NE(s->previewSkeleton, before);
    EXPECT_EQ(before->getParent(), nullptr);
    EXPECT_EQ(s->previewSkeleton->getParent(), screen->getPreviewArea());
    EXPECT_EQ(s->previewSkeleton->getSkeletonData(),
              CACHENS::SpineCache::getSkeletonDataFromCache(1.f, "characters/" + BODIES::getBodyAtlasFile(7),
                                                            BODIES::getBodyJsonFileFullPath(7)));
    // Sized to the screen: root height / 480 x 0.34.
    EXPECT_NEAR(s->previewSkeleton->getScaleX(), 720.f / 480.f * 0.34f, 1e-4f);
    // Each view's sprites must hang on the new skeleton. The hats can be followed here only
    // because one was put on above: a fresh profile wears none and its hat sprite is null.
    for (int view = 0; view < CustomizeDialogVariables::VIEWS; ++view) {
        ASSERT_NE(s->faces[view], nullptr);
        EXPECT_EQ(s->faces[view]->getParent(), s->previewSkeleton);
        EXPECT_EQ(s->hairs[view]->getParent(), s->previewSkeleton);
        EXPECT_EQ(s->hats[view]->getParent(), s->previewSkeleton);
    }
    EXPECT_NE(s->faces[1]->getTexture()->getPath().find(HEADS::getHeadSprite(5, 1)), std::string::npos);
    EXPECT_NE(s->hairs[1]->getTexture()->getPath().find(HEADS::getHairSprite(3, 1)), std::string::npos);
    EXPECT_NE(s->hats[1]->getTexture()->getPath().find(HATS::getHatSprite(2, 1, true)), std::string::npos);
}

TEST_F(PreviewCharacterTest, TheGreetingBubbleGrowsStaysAndHides) {
    CustomizeDialog* screen = openWardrobe();
    CustomizeDialogVariables* s = screen->getVariables();
    engine::Sprite* bubble = s->greetingBubble;
    ASSERT_NE(bubble, nullptr);
    EXPECT_FALSE(bubble->isVisible());
    // The bubble's resting scale. The sizes below are fractions of it, so they hold whatever the
    // screen makes of the picture.
    const float home = s->greetingBubbleScale.x;
    L::setGreeting(3, s);
    EXPECT_TRUE(bubble->isVisible());
    EXPECT_NEAR(bubble->getScaleX(), home * 0.01f, 1e-5f);
    EXPECT_NE(bubble->getTexture()->getPath().find(GREETINGS::getGreetingSprite(3)), std::string::npos);
    // The waits add up: the overshoot to 1.1 at 0.5 s, rest at 1.0 s, still fully opaque at 3.3 s
    // and hidden by 3.9 s.
    driver.advance(0.5);
    EXPECT_NEAR(bubble->getScaleX(), home * 1.1f, home * 0.02f);
    driver.advance(0.5);
    EXPECT_NEAR(bubble->getScaleX(), home, home * 0.03f);
    driver.advance(2.3);
    EXPECT_TRUE(bubble->isVisible());
    EXPECT_EQ(bubble->getOpacity(), 255);
    driver.advance(0.6);
    EXPECT_FALSE(bubble->isVisible());
}

TEST_F(PreviewCharacterTest, TheBombBreathesAndAChosenBombPopsFirst) {
    CustomizeDialog* screen = openWardrobe();
    CustomizeDialogVariables* s = screen->getVariables();
    ASSERT_NE(s->bombSprite, nullptr);
    const float home = s->bombScale.x;
    float biggest = 0.f;
    // The largest scale over 30 steps is taken because the peak need not fall on a step known
    // beforehand.
    for (int i = 0; i < 30; ++i) {
        driver.step();
        biggest = std::max(biggest, s->bombSprite->getScaleX());
    }
    EXPECT_NEAR(biggest, home * 1.05f, home * 0.01f);
    L::setBomb(3, s, true);
    biggest = 0.f;
    for (int i = 0; i < 15; ++i) {
        driver.step();
        biggest = std::max(biggest, s->bombSprite->getScaleX());
    }
    // The pop reaches 1.1, well outside the 1.04 to 1.06 accepted for breathing above, so the one
    // cannot pass for the other.
    EXPECT_NEAR(biggest, home * 1.1f, home * 0.01f);
    EXPECT_NE(s->bombSprite->getTexture()->getPath().find(BOMBS::getBombSprite(3)), std::string::npos);
}

TEST_F(PreviewCharacterTest, TheHeadFollowsTheSkeletonWithoutAHat) {
    CustomizeDialog* screen = openWardrobe();
    CustomizeDialogVariables* s = screen->getVariables();
    ASSERT_EQ(s->hats[1], nullptr);  // a fresh profile wears no hat
    ASSERT_NE(s->headSlot, nullptr);
    // Compared after every step, so a head that was placed once and then left behind shows as soon
    // as the bone moves.
    for (int i = 0; i < 10; ++i) {
        driver.step();
        engine::SkeletonBone* bone = s->headSlot->getBone();
        EXPECT_NEAR(s->faces[1]->getPositionX(), bone->getWorldX(), 1e-3f);
        // Only the height is stretched: with the bone at y = 100 the face belongs at 103, while x
        // is taken over unchanged.
        EXPECT_NEAR(s->faces[1]->getPositionY(), bone->getWorldY() * 1.03f, 1e-3f);
    }
}

}  // namespace
}  // namespace wardrobetest
