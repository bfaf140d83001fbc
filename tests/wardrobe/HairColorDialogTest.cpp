// The colour picker: part toggles, preset chips, the darkness bar by touch
// and by gamepad, randomising, and what OK and close leave on the screen.
#include <gtest/gtest.h>

#include "engine/Label.h"
#include "engine/Renderer.h"
#include "framework/Localization.h"
#include "tests/wardrobe/WardrobeScreenFixture.h"
#include "wardrobe/Catalogue.h"
#include "wardrobescreens/HairColorDialog.h"

namespace wardrobetest {
namespace {

using engine::Color3B;

// Chip numbers, used both for getChip() and as the index into INITIAL_COLORS, so a tap on chip
// kRed is expected to give INITIAL_COLORS[kRed].
constexpr int kRed = 2;
constexpr int kBlue = 11;

// Reaches the picker the way a player does, through the wardrobe's colour button, then reads its
// state back through getters. Some buttons are pressed by calling vortButtonPressed() directly,
// where the button's position does not matter to the test.
class HairColorDialogTest : public WardrobeScreenTest {
protected:
    // Gives null when the picker did not open. The helper returns a value and so cannot hold a
    // fatal assertion itself, which is why each caller asserts the result before using it.
    HairColorDialog* openPicker(CustomizeDialog* screen) {
        tap(screen->getButton(CustomizeDialog::BUTTON_COLOURS));
        driver.step(20);
        return childOf<HairColorDialog>(screen);
    }
    // A finger down and up at a point of the window.
    void touchAt(float x, float y) {
        // Down and up are both sent at the same point before the one step, so the touch involves
        // no move that could be taken for a drag.
        driver.touchBegan(1, x, y);
        driver.touchEnded(1, x, y);
        driver.step();
    }
    // A touch on the bar at darkness d (its own rectangle, vertically centred).
    void touchBar(HairColorDialog* picker, float darkness) {
        // The touch rectangle is taller than the bar: 2 % of the window height is added below and
        // 4 % above, 14.4 and 28.8 units at 720. Taking these off again finds the bar itself,
        // whose middle lies 7.2 units below the middle of the rectangle. Across, darkness 0 is the
        // left edge and 1 the right edge.
        const engine::Rect r = picker->getBarTouchRect();
        const float winHeight = 720.f;
        const float barBottom = r.getMinY() + 0.02f * winHeight;
        const float barTop = r.getMaxY() - 0.04f * winHeight;
        touchAt(r.getMinX() + darkness * r.size.width, (barBottom + barTop) / 2.f);
    }
    // The box of the button's look in the space of `ancestor`.
    static engine::Rect lookBox(VortButton* button, const engine::Node* ancestor) {
        // Climbs from the button's background to just below the ancestor and gathers each node's
        // transform to its parent, so scales and offsets on the way count. The ancestor's own
        // transform stays out, which puts the box in the same space as the bounding boxes of the
        // ancestor's direct children.
        const engine::Node* look = button->getBgNode();
        engine::AffineTransform t = engine::AffineTransform::identity();
        for (const engine::Node* n = look; n && n != ancestor; n = n->getParent())
            t = n->getNodeToParentTransform().concat(t);
        const engine::Size size = look->getContentSize();
        return t.applyRect(engine::Rect(0.f, 0.f, size.width, size.height));
    }
    // Compares with the plain presets, before any darkness is mixed in. A colour already run
    // through getRealColorUsingDarknessValue() would generally not be found.
    static bool isPreset(const Color3B& c) {
        for (const Color3B& p : HairColorDialog::INITIAL_COLORS)
            if (p == c) return true;
        return false;
    }
};

// The toggles act as a choice of one: pressing the active one must not leave the picker without a
// part to colour.
TEST_F(HairColorDialogTest, ThePartThatIsOnStaysOnWhenPressedAgain) {
    HairColorDialog* picker = openPicker(openWardrobe());
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->getToggle(HairColorDialog::PART_HAIR)->getToggleState());
    tap(picker->getToggle(HairColorDialog::PART_HAIR));
    EXPECT_TRUE(picker->getToggle(HairColorDialog::PART_HAIR)->getToggleState());
    // Starting at 1 to mean all the other parts relies on PART_HAIR being 0.
    for (int part = 1; part < HairColorDialog::PARTS; ++part)
        EXPECT_FALSE(picker->getToggle(part)->getToggleState()) << part;
}

// Each part's label stands beside its own toggle on the outer side of the
// two columns and covers no toggle.
TEST_F(HairColorDialogTest, EachPartsLabelStandsBesideItsOwnToggle) {
    HairColorDialog* picker = openPicker(openWardrobe());
    ASSERT_NE(picker, nullptr);
    const engine::Node* layer = picker->getContentLayer();
    // In the order of the part numbers, since the same index picks the text and the toggle.
    const char* keys[HairColorDialog::PARTS] = {"hair", "eyes", "glasses", "face"};
    for (int part = 0; part < HairColorDialog::PARTS; ++part) {
        SCOPED_TRACE(keys[part]);
        const engine::Label* label = nullptr;
        // The label is recognised by its translated text among the direct children of the layer. A
        // missing or differently worded label leaves null and fails the assertion below.
        for (const engine::Node* child : layer->getChildren())
            if (auto* l = dynamic_cast<const engine::Label*>(child))
                if (l->getString() == Localization::getStr(keys[part])) label = l;
        ASSERT_NE(label, nullptr);
        const engine::Rect text = label->getBoundingBox();
        const engine::Rect own = lookBox(picker->getToggle(part), layer);
        // Level with the toggle to within a tenth of the toggle's height.
        EXPECT_NEAR(text.getMidY(), own.getMidY(), own.size.height * 0.1f);
        if (part == HairColorDialog::PART_HAIR || part == HairColorDialog::PART_EYES)
            EXPECT_LE(text.getMaxX(), own.getMinX());  // the left column's labels on the left
        else
            EXPECT_GE(text.getMinX(), own.getMaxX());
        // The part's own toggle is included here, so a label may not run into the toggle it
        // belongs to either.
        for (int other = 0; other < HairColorDialog::PARTS; ++other)
            EXPECT_FALSE(text.intersectsRect(lookBox(picker->getToggle(other), layer))) << "toggle " << other;
    }
}

// Sets the hair to red at 0.3 and the glasses to blue at 0.8, then goes back to the hair. Both
// values differ between the parts, so a picker with one shared colour or darkness would be caught.
TEST_F(HairColorDialogTest, SwitchingPartsKeepsEachPartsColourAndDarkness) {
    HairColorDialog* picker = openPicker(openWardrobe());
    ASSERT_NE(picker, nullptr);
    tap(picker->getChip(kRed));
    touchBar(picker, 0.3f);
    EXPECT_NEAR(picker->getCurrentDarkness(), 0.3f, 0.01f);
    // Mixed with the darkness the picker really holds, not with 0.3: the touch is only accurate to
    // about 0.01, which could already shift a colour channel and break the exact comparison.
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
    // The hair is the active part now, so the glasses' values have to be read by part; the current
    // ones belong to the hair.
    EXPECT_EQ(picker->getPartColor(HairColorDialog::PART_GLASSES), HairColorDialog::INITIAL_COLORS[kBlue]);
    EXPECT_NEAR(picker->getPartDarkness(HairColorDialog::PART_GLASSES), 0.8f, 0.01f);
    // The arrow stands at the hair's darkness again.
    const engine::Vec2 arrow = picker->getArrow()->getPosition();
    // The arrow's x is measured along the bar, so dividing by the bar's width gives a darkness.
    EXPECT_NEAR(arrow.x / picker->getGradientBar()->getContentSize().width, 0.3f, 0.01f);
}

// Each limit is tried from both sides. Below the bar 10.8 units count and 21.6 do not, the limit
// being 14.4; above it 25.2 count and 36 do not, the limit being 28.8.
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
    // Each round ends with a touch at 0.9. A touch that counts therefore has to bring the darkness
    // to 0.25 itself and cannot pass on a value left by the round before.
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
    // At the bar's own height, so only the x can rule the touch out. The darkness is still near
    // 0.9 from the last round, so a picker that clamped this touch to the left end would show a
    // clear jump to 0.
    touchAt(r.getMinX() - 5.f, (barBottom + barTop) / 2.f);
    EXPECT_FLOAT_EQ(picker->getCurrentDarkness(), before);
}

// The bar shows what its darkness gives: from black at the left through the
// chosen colour in the middle to white at the right, drawn from the two
// gradient pictures tinted with the colour.
TEST_F(HairColorDialogTest, TheBarShowsTheChosenColourFromBlackToWhite) {
    // Compares drawn pixels with the colour formula, so the picture of the bar and the darkness it
    // hands out cannot drift apart.
    HairColorDialog* picker = openPicker(openWardrobe());
    ASSERT_NE(picker, nullptr);
    for (int chip : {kRed, kBlue, 7}) {
        SCOPED_TRACE("chip " + std::to_string(chip));
        tap(picker->getChip(chip));
        // The samples go up to 0.9, so an arrow at 0.98 does not cover the pixels that are read.
        touchBar(picker, 0.98f);  // the arrow out of the way
        driver.step(30);
        engine::Renderer renderer(1280, 720);
        renderer.clear(engine::Color4B(0, 0, 0, 255));
        renderer.render(scene);
        engine::Node* bar = picker->getGradientBar();
        for (float d : {0.03f, 0.2f, 0.4f, 0.5f, 0.6f, 0.8f, 0.9f}) {
            const engine::Vec2 at = bar->convertToWorldSpace(
                engine::Vec2(d * bar->getContentSize().width, bar->getContentSize().height * 0.5f));
            // Scene heights count from the bottom and picture rows from the top, hence the flip: a
            // point at height 100 is read from row 620.
            const engine::Color4B shown =
                renderer.target().pixel(static_cast<int>(at.x), static_cast<int>(720.f - at.y));
            const Color3B wanted = HEADS::getRealColorUsingDarknessValue(HairColorDialog::INITIAL_COLORS[chip], d);
            // Fourteen of 255 levels are allowed per channel, since stretched gradient pictures do
            // not match the formula exactly.
            EXPECT_NEAR(shown.r, wanted.r, 14) << "darkness " << d;
            EXPECT_NEAR(shown.g, wanted.g, 14) << "darkness " << d;
            EXPECT_NEAR(shown.b, wanted.b, 14) << "darkness " << d;
        }
    }
}

// The return value tells whether the picker used the movement itself. It does so only for
// horizontal steps while the bar is the selected button.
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
    // Expects one whole step, so the starting darkness must lie at least GAMEPAD_STEP below 1.
    EXPECT_NEAR(picker->getCurrentDarkness(), start + HairColorDialog::GAMEPAD_STEP, 1e-6f);
    // More presses than the way needs: 200 steps cross the whole range for any step of 0.005 or
    // more. The rest push against the end, where the value has to stay exactly 1, and later
    // exactly 0.
    for (int i = 0; i < 200; ++i)
        picker->handleMogaMovementManuallyIfNeeded(VortScreenBase::UIDIRECTION_NEXT,
                                                   VortScreenBase::UIDIRECTIONTYPE_HORIZONTAL);
    EXPECT_FLOAT_EQ(picker->getCurrentDarkness(), 1.f);
    for (int i = 0; i < 200; ++i)
        picker->handleMogaMovementManuallyIfNeeded(VortScreenBase::UIDIRECTION_PREVIOUS,
                                                   VortScreenBase::UIDIRECTIONTYPE_HORIZONTAL);
    EXPECT_FLOAT_EQ(picker->getCurrentDarkness(), 0.f);
    // Gamepad steps must reach the part's stored darkness too, not just the current value.
    EXPECT_FLOAT_EQ(picker->getPartDarkness(HairColorDialog::PART_HAIR), 0.f);
}

TEST_F(HairColorDialogTest, RandomiseGivesPresetColoursAndMiddleDarknesses) {
    HairColorDialog* picker = openPicker(openWardrobe());
    ASSERT_NE(picker, nullptr);
    for (long seed = 1; seed <= 10; ++seed) {
        // A fixed seed per round makes the draws repeatable, so a failure comes back on the next
        // run.
        srand48(seed);
        picker->vortButtonPressed(HairColorDialog::BUTTON_RANDOMIZE);
        for (int part = 0; part < HairColorDialog::PARTS; ++part) {
            EXPECT_TRUE(isPreset(picker->getPartColor(part)));
            EXPECT_GE(picker->getPartDarkness(part), 0.4f);
            EXPECT_LE(picker->getPartDarkness(part), 0.7f);
        }
        // The hair is still the active part, so the current colour has to follow its new random
        // one.
        EXPECT_EQ(picker->getCurrentColor(), picker->getPartColor(HairColorDialog::PART_HAIR));
        EXPECT_EQ(childOf<HairColorDialog>(picker->getParentScreen()), picker);  // stays open
    }
}

// With no glasses worn there is no preview sprite to tint. Choosing a colour must get by without
// one and still remember it for the part.
TEST_F(HairColorDialogTest, APartWithoutAnAccessoryOnlyKeepsTheColour) {
    HairColorDialog* picker = openPicker(openWardrobe());
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->getPreviewSprite(HairColorDialog::PART_GLASSES), nullptr);  // no glasses worn
    tap(picker->getToggle(HairColorDialog::PART_GLASSES));
    tap(picker->getChip(kBlue));
    EXPECT_EQ(picker->getPartColor(HairColorDialog::PART_GLASSES), HairColorDialog::INITIAL_COLORS[kBlue]);
    EXPECT_EQ(picker->getCurrentlyActiveSpriteOrNull(), nullptr);
}

// Makes the same choices twice and leaves once by OK and once by close. Only OK may write to the
// screen's variables.
TEST_F(HairColorDialogTest, OkWritesTheColoursAndCloseLeavesThemAlone) {
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "close");
        CustomizeDialog* screen = openWardrobe();
        CustomizeDialogVariables* s = screen->getVariables();
        // A copy taken before the picker opens. In the second round it holds whatever colour the
        // reopened screen starts with, so the check does not depend on what the first round left
        // behind.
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
            // The hair has fields of its own, so the eyes, the first part after it, come first
            // among the accessory colours.
            EXPECT_EQ(s->accessoryColors[0], HairColorDialog::INITIAL_COLORS[kBlue]);
            EXPECT_TRUE(s->colourChanged);
            // The preview's hair takes the colour when the picker closes.
            EXPECT_EQ(s->hairs[1]->getColor(), HEADS::getRealColorUsingDarknessValue(s->hairColor, s->hairDarkness));
        } else {
            EXPECT_EQ(s->hairColor, hairBefore);
            EXPECT_FALSE(s->colourChanged);
        }
        // Closed without the screen's own OK. The next round opens a new screen, where
        // colourChanged has to be false until a picker sets it.
        screen->closeScreen();
        driver.step(20);
    }
}

// The draw is static and needs no open picker; 200 draws from one seed give most presets a chance
// to turn up.
TEST_F(HairColorDialogTest, RandomColoursAreThePresets) {
    srand48(7);
    for (int i = 0; i < 200; ++i) EXPECT_TRUE(isPreset(HairColorDialog::getRandomColor()));
}

}  // namespace
}  // namespace wardrobetest
