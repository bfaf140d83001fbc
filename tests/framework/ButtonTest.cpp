// Buttons pressed through the frame driver's touches: the touch rectangle
// with paddings, the visibility and listener gates, sliding off, toggles,
// callbacks, the press sound and the text fit.
#include "tests/framework/ScreenFixture.h"

#include "framework/VortButton.h"

using namespace screentest;
using engine::Node;
using engine::Size;
using engine::Vec2;

namespace {

// A 100 x 50 look.
Node* look(float w = 100.f, float h = 50.f) {
    // A bare node without a picture will do, since the tests depend on its size, which sets the
    // area a button answers to.
    Node* n = Node::create();
    n->setContentSize(Size(w, h));
    return n;
}

// Each test starts with screen S open and topmost. Buttons made by button() report to S, which
// writes their presses to the shared log, and presses() counts them there.
class ButtonTest : public ScreenTest {
protected:
    // The base fixture has to be ready before a screen can be opened on it.
    void SetUp() override {
        ScreenTest::SetUp();
        screen = openTopmost("S");
    }
    // A button centred at (400, 240) on the screen's content layer, reporting
    // to the screen.
    VortButton* button(Node* normal, Node* selected = nullptr, int id = 5) {
        // The default id of 5 matches the default of presses(), so a test with one button need not
        // name it.
        VortButton* b = VortButton::create(normal, selected, 400.f, 240.f, screen, id);
        screen->getContentLayer()->addChild(b);
        return b;
    }
    // Counts since the log was last cleared, so in a test that does not clear it the expected
    // numbers add up from step to step.
    size_t presses(int id = 5) { return countOf(log, "S:pressed " + std::to_string(id)); }

    ProbeScreen* screen = nullptr;
};

TEST_F(ButtonTest, PaddingsWidenTheTouchRectangleOnTheirSideOnly) {
    VortButton* b = button(look());
    // The left edge moves from 350 to 340, so x = 341 hits and 339 misses. The right edge stays at
    // 450, so 451 misses although it is just 1 away.
    b->setTouchPaddings(10.f, 0.f, 0.f, 0.f);  // left, top, right, bottom
    struct Case {
        Vec2 at;
        bool pressed;
    };
    // The looks span x 350..450, y 215..265.
    const Case cases[] = {{{341, 240}, true},  {{339, 240}, false}, {{449, 240}, true},
                          {{451, 240}, false}, {{400, 264}, true},  {{400, 266}, false}};
    for (const Case& c : cases) {
        // Packs both coordinates into one number for the failure message: (341, 240) shows as
        // 341.24.
        SCOPED_TRACE(c.at.x + c.at.y / 1000.f);
        // Both counts below are per case, so entries of the previous tap must go first.
        log.clear();
        driver.tap(c.at.x, c.at.y);
        EXPECT_EQ(presses(), c.pressed ? 1u : 0u);
        // A touch the button does not claim reaches the screen.
        EXPECT_EQ(countOf(log, "S:touchBegan"), c.pressed ? 0u : 1u);
    }
}

TEST_F(ButtonTest, HiddenAncestorsDisabledButtonsAndAnOpenDialogRefuseThePress) {
    // Two plain nodes stand between the layer and the button, so that hiding the outer one tests
    // more than the direct parent.
    Node* holder = Node::create();
    screen->getContentLayer()->addChild(holder);
    Node* inner = Node::create();
    holder->addChild(inner);
    VortButton* b = VortButton::create(look(), nullptr, 400.f, 240.f, screen, 5);
    inner->addChild(b);

    // The button's own visible flag stays set here, so looking at that alone would let the press
    // through.
    holder->setVisible(false);  // the grandparent
    driver.tap(400, 240);
    EXPECT_EQ(presses(), 0u);
    holder->setVisible(true);

    b->setEnabled(false);
    driver.tap(400, 240);
    EXPECT_EQ(presses(), 0u);
    b->setEnabled(true);

    ProbeScreen* dialog = openDialog(screen, "D");
    // Began and ended are sent separately, so that the pressed state can be read while the finger
    // is down.
    driver.touchBegan(1, 400, 240);
    EXPECT_FALSE(b->isPressed()) << "refused at touch began";
    driver.touchEnded(1, 400, 240);
    EXPECT_EQ(presses(), 0u);
    EXPECT_EQ(countOf(log, "D:touchBegan"), 1u) << "the refused touch goes on to the dialog";

    dialog->closeScreen();
    // A frame runs between closing the dialog and the tap, so the closing can take effect before
    // the button is tried again.
    driver.step();
    driver.tap(400, 240);
    EXPECT_EQ(presses(), 1u);
}

TEST_F(ButtonTest, SlidingOffCancelsThePressEvenWhenTheTouchComesBack) {
    VortButton* b = button(look());
    driver.touchBegan(1, 400, 240);
    EXPECT_TRUE(b->isPressed());
    EXPECT_FLOAT_EQ(b->getBgNode()->getScaleX(), 1.1f) << "pressed look: the normal look enlarged";
    // x = 600 is well beyond the right edge at 450, so the press is dropped at once and the look
    // returns to its normal size.
    driver.touchMoved(1, 600, 240);
    EXPECT_FALSE(b->isPressed());
    EXPECT_FLOAT_EQ(b->getBgNode()->getScaleX(), 1.f);
    // Back over the button and released there, which would count as a press if coming back armed
    // it again.
    driver.touchMoved(1, 400, 240);
    driver.touchEnded(1, 400, 240);
    EXPECT_EQ(presses(), 0u);
}

TEST_F(ButtonTest, ToggleFlipsTheVisibleLookOnEveryCompletedPress) {
    // Two looks are needed: the selected one shows while the toggle is on, the normal one while it
    // is off.
    VortButton* b = button(look(), look());
    b->setToggleButton(true);
    for (int press = 1; press <= 3; ++press) {
        SCOPED_TRACE(press);
        driver.touchBegan(1, 400, 240);
        // While held, the look still shows the result of the previous press: off during the first,
        // on during the second, off during the third.
        EXPECT_EQ(b->getSelectedNode()->isVisible(), press % 2 == 0) << "no change while held";
        driver.touchEnded(1, 400, 240);
        const bool on = press % 2 == 1;
        EXPECT_EQ(b->getToggleState(), on);
        EXPECT_EQ(b->getSelectedNode()->isVisible(), on);
        EXPECT_EQ(b->getBgNode()->isVisible(), !on);
        EXPECT_EQ(presses(), static_cast<size_t>(press));
    }
}

TEST_F(ButtonTest, CallbackTakesThePressInsteadOfTheListener) {
    int calls = 0;
    // Both a callback and a listener are given, so the zero count for the listener shows that the
    // callback replaces it and does not merely come first.
    VortButton* b = VortButton::create(look(), nullptr, 400.f, 240.f, [&](VortButton*) { ++calls; }, screen, 5);
    screen->getContentLayer()->addChild(b);
    driver.tap(400, 240);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(presses(), 0u);
}

TEST_F(ButtonTest, PressSoundIsTheButtonsOwnElseTheDefaultElseNone) {
    struct Case {
        const char* what;
        int own;        // -1: none of its own
        int defaultSound;  // -1: not set
        bool useSound;
        int expected;
    };
    // 0 is a real sound index here, so "not set" is -1 and the setters below are skipped for
    // negative values.
    const Case cases[] = {
        {"nothing set", -1, -1, true, -1},   {"own sound, no default", 5, -1, true, 5},
        {"default only", -1, 0, true, 0},    {"own beats default", 5, 0, true, 5},
        {"sound off", 5, 0, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The default sound is shared by all buttons and would otherwise carry over from one case
        // to the next.
        VUU::resetForTests();
        if (c.defaultSound >= 0) VUU::setDefaultButtonSound(c.defaultSound);
        VortButton* b = button(look());
        if (c.own >= 0) b->setButtonSoundForThisButton(c.own);
        b->setUseSound(c.useSound);
        EXPECT_EQ(b->getPressSound(), c.expected);
        b->removeFromParent();
    }
}

TEST_F(ButtonTest, TextSizeWithFitShrinksALongLabelToNineTenthsOfTheButton) {
    VortButton* b = VUU::addTextButton(screen->getContentLayer(), "A rather long button text", LAYOUT_CENTER,
                                       LAYOUT_CENTER, Size(0.5f, 0.2f), 1, screen, 5);
    // Stops the test here if no button was made, since the lines below use the pointer.
    ASSERT_NE(b, nullptr);
    engine::Label* label = b->getLabelFromBGnode();
    ASSERT_NE(label, nullptr);
    b->setTextSize(FONTSIZE::SIZE_10, true);
    EXPECT_EQ(b->getTextSize(), FONTSIZE::SIZE_10);
    // Width is the limit for this long label, so it ends at exactly nine tenths of the button's
    // width, while the height stays under its own limit. The nominal size still reads SIZE_10
    // after the shrinking.
    EXPECT_NEAR(VUU::getWTotal(label), 0.9f * VUU::getWTotal(b->getBgNode()), 1e-3);
    EXPECT_LT(VUU::getHTotal(label), 0.9f * VUU::getHTotal(b->getBgNode()));
}

TEST_F(ButtonTest, GamepadAndSliderPressesReportOnce) {
    VortButton* b = button(look());
    // Gamepad and slider drive the button through their own pairs of down and up calls, without a
    // touch. Each pair reports one press, which makes the two counted below.
    b->setTouchDownFromMoga();
    EXPECT_TRUE(b->isPressed());
    b->setTouchUpFromMoga();
    b->setTouchDownFromSlider();
    b->setTouchUpFromSlider();
    EXPECT_EQ(presses(), 2u);

    // Inside a slider the button takes no touches itself.
    b->setInsideSlider(true);
    // The count must stay at the two presses from above.
    driver.tap(400, 240);
    EXPECT_EQ(presses(), 2u);

    EXPECT_TRUE(b->isPressableFromMoga());
    openDialog(screen, "D");
    EXPECT_FALSE(b->isPressableFromMoga()) << "the screen's gate applies to the gamepad too";
}

}  // namespace
