// The colour picker: part toggles, preset chips, the darkness bar by touch
// and by gamepad, randomising, and what OK and close leave on the screen.
#include <gtest/gtest.h>

#include "tests/wardrobe/WardrobeScreenFixture.h"
#include "wardrobe/Catalogue.h"
#include "wardrobe/HairColorDialog.h"

namespace wardrobetest {
namespace {

using engine::Color3B;

constexpr int kRed = 2;
constexpr int kBlue = 11;

class HairColorDialogTest : public WardrobeScreenTest {
protected:
    HairColorDialog* openPicker(CustomizeDialog* screen) {
        tap(screen->getButton(CustomizeDialog::BUTTON_COLOURS));
        driver.step(20);
        return childOf<HairColorDialog>(screen);
    }
    // A finger down and up at a point of the window.
    void touchAt(float x, float y) {
        driver.touchBegan(1, x, y);
        driver.touchEnded(1, x, y);
        driver.step();
    }
    // A touch on the bar at darkness d (its own rectangle, vertically centred).
    void touchBar(HairColorDialog* picker, float darkness) {
        const engine::Rect r = picker->getBarTouchRect();
        const float winHeight = 720.f;
        const float barBottom = r.getMinY() + 0.02f * winHeight;
        const float barTop = r.getMaxY() - 0.04f * winHeight;
        touchAt(r.getMinX() + darkness * r.size.width, (barBottom + barTop) / 2.f);
    }
    static bool isPreset(const Color3B& c) {
        for (const Color3B& p : HairColorDialog::INITIAL_COLORS)
            if (p == c) return true;
        return false;
    }
};

TEST_F(HairColorDialogTest, ThePartThatIsOnStaysOnWhenPressedAgain) {
    HairColorDialog* picker = openPicker(openWardrobe());
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->getToggle(HairColorDialog::PART_HAIR)->getToggleState());
    tap(picker->getToggle(HairColorDialog::PART_HAIR));
    EXPECT_TRUE(picker->getToggle(HairColorDialog::PART_HAIR)->getToggleState());
    for (int part = 1; part < HairColorDialog::PARTS; ++part)
        EXPECT_FALSE(picker->getToggle(part)->getToggleState()) << part;
}

TEST_F(HairColorDialogTest, SwitchingPartsKeepsEachPartsColourAndDarkness) {
    HairColorDialog* picker = openPicker(openWardrobe());
    ASSERT_NE(picker, nullptr);
    tap(picker->getChip(kRed));
    touchBar(picker, 0.3f);
    EXPECT_NEAR(picker->getCurrentDarkness(), 0.3f, 0.01f);
    EXPECT_EQ(picker->getPreviewSprite(HairColorDialog::PART_HAIR)->getColor(),
              HEADS::getRealColorUsingDarknessValue(HairColorDialog::INITIAL_COLORS[kRed], picker->getCurrentDarkness()));

    tap(picker->getToggle(HairColorDialog::PART_GLASSES));
    tap(picker->getChip(kBlue));
    touchBar(picker, 0.8f);
    EXPECT_EQ(picker->getActivePart(), HairColorDialog::PART_GLASSES);
    EXPECT_FALSE(picker->getToggle(HairColorDialog::PART_HAIR)->getToggleState());

    tap(picker->getToggle(HairColorDialog::PART_HAIR));
    EXPECT_EQ(picker->getCurrentColor(), HairColorDialog::INITIAL_COLORS[kRed]);
    EXPECT_NEAR(picker->getCurrentDarkness(), 0.3f, 0.01f);
    EXPECT_EQ(picker->getPartColor(HairColorDialog::PART_GLASSES), HairColorDialog::INITIAL_COLORS[kBlue]);
    EXPECT_NEAR(picker->getPartDarkness(HairColorDialog::PART_GLASSES), 0.8f, 0.01f);
    // The arrow stands at the hair's darkness again.
    const engine::Vec2 arrow = picker->getArrow()->getPosition();
    EXPECT_NEAR(arrow.x / picker->getGradientBar()->getContentSize().width, 0.3f, 0.01f);
}

TEST_F(HairColorDialogTest, BarTouchesCountInABandAroundTheBar) {
    HairColorDialog* picker = openPicker(openWardrobe());
    ASSERT_NE(picker, nullptr);
    const engine::Rect r = picker->getBarTouchRect();
    const float barBottom = r.getMinY() + 0.02f * 720.f;
    const float barTop = r.getMaxY() - 0.04f * 720.f;
    const float x = r.getMinX() + 0.25f * r.size.width;
    struct Case {
        const char* where;
        float y;
        bool taken;
    } cases[] = {
        {"just below the bar, inside 2 %", barBottom - 0.015f * 720.f, true},
        {"further below", barBottom - 0.03f * 720.f, false},
        {"above the bar, inside 4 %", barTop + 0.035f * 720.f, true},
        {"further above", barTop + 0.05f * 720.f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        picker->vortButtonPressed(HairColorDialog::BUTTON_FIRST_CHIP);  // darkness of the part again
        const float before = picker->getCurrentDarkness();
        touchAt(x, c.y);
        if (c.taken) EXPECT_NEAR(picker->getCurrentDarkness(), 0.25f, 0.01f);
        else EXPECT_FLOAT_EQ(picker->getCurrentDarkness(), before);
        touchAt(r.getMinX() + 0.9f * r.size.width, (barBottom + barTop) / 2.f);  // away from 0.25 again
    }
    // Left of the bar nothing changes.
    const float before = picker->getCurrentDarkness();
    touchAt(r.getMinX() - 5.f, (barBottom + barTop) / 2.f);
    EXPECT_FLOAT_EQ(picker->getCurrentDarkness(), before);
}

TEST_F(HairColorDialogTest, GamepadStepsMoveTheDarknessAndStopAtTheEnds) {
    connectGamepad();
    HairColorDialog* picker = openPicker(openWardrobe());
    ASSERT_NE(picker, nullptr);
    // Not while another button is selected, nor for up and down.
    EXPECT_FALSE(picker->handleMogaMovementManuallyIfNeeded(VortScreenBase::UIDIRECTION_NEXT,
                                                            VortScreenBase::UIDIRECTIONTYPE_HORIZONTAL));
    picker->setActiveMogaButton(picker->getBarButton(), true);
    ASSERT_EQ(picker->getCurrentMogaSelectedButton(), picker->getBarButton());
    EXPECT_FALSE(picker->handleMogaMovementManuallyIfNeeded(VortScreenBase::UIDIRECTION_NEXT,
                                                            VortScreenBase::UIDIRECTIONTYPE_VERTICAL));
    const float start = picker->getCurrentDarkness();
    EXPECT_TRUE(picker->handleMogaMovementManuallyIfNeeded(VortScreenBase::UIDIRECTION_NEXT,
                                                           VortScreenBase::UIDIRECTIONTYPE_HORIZONTAL));
    EXPECT_NEAR(picker->getCurrentDarkness(), start + HairColorDialog::GAMEPAD_STEP, 1e-6f);
    for (int i = 0; i < 200; ++i)
        picker->handleMogaMovementManuallyIfNeeded(VortScreenBase::UIDIRECTION_NEXT,
                                                   VortScreenBase::UIDIRECTIONTYPE_HORIZONTAL);
    EXPECT_FLOAT_EQ(picker->getCurrentDarkness(), 1.f);
    for (int i = 0; i < 200; ++i)
        picker->handleMogaMovementManuallyIfNeeded(VortScreenBase::UIDIRECTION_PREVIOUS,
                                                   VortScreenBase::UIDIRECTIONTYPE_HORIZONTAL);
    EXPECT_FLOAT_EQ(picker->getCurrentDarkness(), 0.f);
    EXPECT_FLOAT_EQ(picker->getPartDarkness(HairColorDialog::PART_HAIR), 0.f);
}

TEST_F(HairColorDialogTest, RandomiseGivesPresetColoursAndMiddleDarknesses) {
    HairColorDialog* picker = openPicker(openWardrobe());
    ASSERT_NE(picker, nullptr);
    for (long seed = 1; seed <= 10; ++seed) {
        srand48(seed);
        picker->vortButtonPressed(HairColorDialog::BUTTON_RANDOMIZE);
        for (int part = 0; part < HairColorDialog::PARTS; ++part) {
            EXPECT_TRUE(isPreset(picker->getPartColor(part)));
            EXPECT_GE(picker->getPartDarkness(part), 0.4f);
            EXPECT_LE(picker->getPartDarkness(part), 0.7f);
        }
        EXPECT_EQ(picker->getCurrentColor(), picker->getPartColor(HairColorDialog::PART_HAIR));
        EXPECT_EQ(childOf<HairColorDialog>(picker->getParentScreen()), picker);  // stays open
    }
}

TEST_F(HairColorDialogTest, APartWithoutAnAccessoryOnlyKeepsTheColour) {
    HairColorDialog* picker = openPicker(openWardrobe());
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->getPreviewSprite(HairColorDialog::PART_GLASSES), nullptr);  // no glasses worn
    tap(picker->getToggle(HairColorDialog::PART_GLASSES));
    tap(picker->getChip(kBlue));
    EXPECT_EQ(picker->getPartColor(HairColorDialog::PART_GLASSES), HairColorDialog::INITIAL_COLORS[kBlue]);
    EXPECT_EQ(picker->getCurrentlyActiveSpriteOrNull(), nullptr);
}

TEST_F(HairColorDialogTest, OkWritesTheColoursAndCloseLeavesThemAlone) {
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "close");
        CustomizeDialog* screen = openWardrobe();
        CustomizeDialogVariables* s = screen->getVariables();
        const Color3B hairBefore = s->hairColor;
        HairColorDialog* picker = openPicker(screen);
        ASSERT_NE(picker, nullptr);
        tap(picker->getChip(kRed));
        touchBar(picker, 0.2f);
        tap(picker->getToggle(HairColorDialog::PART_EYES));
        tap(picker->getChip(kBlue));
        picker->vortButtonPressed(ok ? HairColorDialog::BUTTON_OK : HairColorDialog::BUTTON_CLOSE);
        driver.step(20);
        EXPECT_EQ(screen->getChildScreen(), nullptr);
        if (ok) {
            EXPECT_EQ(s->hairColor, HairColorDialog::INITIAL_COLORS[kRed]);
            EXPECT_NEAR(s->hairDarkness, 0.2f, 0.01f);
            EXPECT_EQ(s->accessoryColors[0], HairColorDialog::INITIAL_COLORS[kBlue]);
            EXPECT_TRUE(s->colourChanged);
            // The preview's hair takes the colour when the picker closes.
            EXPECT_EQ(s->hairs[1]->getColor(), HEADS::getRealColorUsingDarknessValue(s->hairColor, s->hairDarkness));
        } else {
            EXPECT_EQ(s->hairColor, hairBefore);
            EXPECT_FALSE(s->colourChanged);
        }
        screen->closeScreen();
        driver.step(20);
    }
}

TEST_F(HairColorDialogTest, RandomColoursAreThePresets) {
    srand48(7);
    for (int i = 0; i < 200; ++i) EXPECT_TRUE(isPreset(HairColorDialog::getRandomColor()));
}

}  // namespace
}  // namespace wardrobetest
