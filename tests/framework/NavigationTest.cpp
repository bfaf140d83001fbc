// Gamepad navigation on a screen built with the button factories: the
// selection moving in index order, repeat and cooldown timings through the
// frame driver, presses and back, the deepest screen, registration and
// removal, the selection look and the connected banner.
#include "tests/framework/ScreenFixture.h"

#include "engine/Sprite.h"
#include "framework/MogaNavigation.h"
#include "framework/VortButton.h"
#include "framework/VortMoga.h"

using namespace screentest;
using engine::Node;
using engine::Size;
using engine::Vec2;

namespace {

constexpr int kDevice = 3;

// Feeds gamepad reports into VortMoga as the Android side would and steps the frame driver, then
// looks at which button the screen has selected and what the probe screens wrote to the log.
// Reports only change the state in VortMoga; the screens act on it during a frame, so each report
// needs a step before its effect can be checked.
class NavigationTest : public ScreenTest {
protected:
    // The old VortMoga goes first so that no key or stick state survives. The enabled default and
    // the first report come before the screen is opened, so it starts with navigation on and a
    // gamepad present.
    void SetUp() override {
        ScreenTest::SetUp();
        VortMoga::destroyInstanceForTests();
        VortScreenBase::setMOGA_BUTTONS_ENABLED_BY_DEFAULT(true);
        // A gamepad is connected from its first report.
        VortMoga::setJoystickValueAndroidStatic(0.f, 0.f, kDevice);
        screen = openTopmost("S");
    }
    // The enabled default and the VortMoga instance are static and would reach tests that expect
    // no gamepad. The instance is destroyed last, after the base fixture has taken its screens
    // down.
    void TearDown() override {
        VortScreenBase::MOGA_BUTTONS_ENABLED_BY_DEFAULT = false;
        ScreenTest::TearDown();
        VortMoga::destroyInstanceForTests();
    }

    // A 100 x 50 look fitted into `size` of the parent, registered with the
    // screen by the factory.
    VortButton* addButton(Node* parent, int id, int z = 0, Size size = Size(0.2f, 0.1f)) {
        Node* look = Node::create();
        look->setContentSize(Size(100.f, 50.f));
        // The id also sets the place: id % 6 spreads the buttons from 0.1 to 0.85 of the width, so
        // id 7 lands at 0.25. The listener is looked up from the parent, which therefore has to be
        // attached to a screen already.
        return VUU::addVortButton(parent, look, nullptr, parentScreen(parent), id,
                                  Vec2(0.1f + 0.15f * static_cast<float>(id % 6), 0.5f), LAYOUT_CENTER, size, z);
    }
    VortButton* addButton(int id, int z = 0) { return addButton(screen->getContentLayer(), id, z); }
    static IVortButtonListener* parentScreen(Node* n) { return VUU::getVortScreenBaseFromParentsOrNull(n); }

    // The screen ignores the gamepad for its first frames.
    void settle() { driver.step(MogaNavigation::INPUT_COOLDOWN_FRAMES); }
    static void down(int code) { VortMoga::setKeyDownFromAndroid(code, kDevice); }
    static void up(int code) { VortMoga::setKeyUpFromAndroid(code, kDevice); }
    // One frame pressed and one frame released. The released frame matters: it resets the
    // direction, so a following tap moves at once instead of waiting for the repeat time.
    void tapKey(int code) {
        down(code);
        driver.step();
        up(code);
        driver.step();
    }
    static bool showsLook(const VortButton* b) {
        return b->getChildByTag(VortButton::TAG_MOGA_SELECTION) != nullptr;
    }
    // Returns -1 when nothing is selected, and looks at the fixture's own screen when none is
    // given.
    int selectedId(VortScreenBase* s = nullptr) {
        VortButton* b = (s ? s : screen)->getCurrentMogaSelectedButton();
        return b ? b->getIdentifier() : -1;
    }

    ProbeScreen* screen = nullptr;
};

TEST_F(NavigationTest, SelectionMovesInIndexOrderWrapsAndSkipsHiddenOrUnpressableButtons) {
    VortButton* a = addButton(1);
    VortButton* b = addButton(2);
    VortButton* c = addButton(3);
    VortButton* unpressable = addButton(4);
    Node* hiddenHolder = Node::create();
    // Attached before its button is made, because addButton finds the screen by going up from the
    // parent.
    screen->getContentLayer()->addChild(hiddenHolder);
    VortButton* hidden = addButton(hiddenHolder, 5);
    // Hides the parent and not the button, so navigation has to look at the ancestors as well.
    hiddenHolder->setVisible(false);
    // By index the order is a 3, b 5, unpressable 7, c 9, hidden 10. From b, right skips 7 and
    // reaches c; right again skips 10 and wraps to a; left wraps back to c, and left once more
    // skips 7 to b.
    a->setMogaIndex(3);
    b->setMogaIndex(5);
    c->setMogaIndex(9);
    unpressable->setMogaIndex(7);
    unpressable->setMogaPressableEnabled(false);
    hidden->setMogaIndex(10);
    screen->setActiveMogaButton(b, false);
    settle();

    struct Step {
        int key;
        int selected;
    };
    // Right is "next" and left "previous" by default.
    const Step steps[] = {{MogaKeyCode::DPAD_RIGHT, 3},
                          {MogaKeyCode::DPAD_RIGHT, 1},
                          {MogaKeyCode::DPAD_LEFT, 3},
                          {MogaKeyCode::DPAD_LEFT, 2}};
    for (const Step& s : steps) {
        tapKey(s.key);
        ASSERT_EQ(selectedId(), s.selected);
        for (VortButton* any : {a, b, c, unpressable, hidden})
            EXPECT_EQ(showsLook(any), any->getIdentifier() == s.selected) << any->getIdentifier();
    }
    // The selected button is raised; the others keep their z-order.
    EXPECT_EQ(b->getLocalZOrder(), MogaNavigation::SELECTED_Z_ORDER);
    // c was selected twice on the way, so 0 shows that its z-order was restored when the selection
    // left it.
    EXPECT_EQ(c->getLocalZOrder(), 0);
}

TEST_F(NavigationTest, HeldDirectionRepeatsEveryFourTenthsAndEachTapMovesAtOnce) {
    for (int id = 0; id < 6; ++id) addButton(id);
    settle();
    ASSERT_EQ(selectedId(), 0);

    down(MogaKeyCode::DPAD_RIGHT);
    driver.step();
    EXPECT_EQ(selectedId(), 1) << "a new direction moves at once";
    driver.step(12);  // 0.4 s held
    EXPECT_EQ(selectedId(), 1);
    // The first move restarts the repeat time. At 30 frames a second 12 frames are just 0.4 s,
    // which is not enough; 14 frames, about 0.47 s, are past it and give exactly one more move.
    driver.step(2);
    EXPECT_EQ(selectedId(), 2) << "held past 0.4 s it moves again";
    up(MogaKeyCode::DPAD_RIGHT);
    driver.step();

    // Two taps within 0.4 s: the release in between resets the direction.
    tapKey(MogaKeyCode::DPAD_RIGHT);
    // The tap before went from 2 to 3. This press comes only two frames after it and still moves
    // on to 4.
    down(MogaKeyCode::DPAD_RIGHT);
    driver.step();
    EXPECT_EQ(selectedId(), 4);
}

TEST_F(NavigationTest, SticksBeyondTheThresholdMoveAndTheUpDirectionCanBeTurned) {
    for (int id = 0; id < 4; ++id) addButton(id);
    settle();
    struct Case {
        const char* name;
        float x, y;  // host stick, y down
        // The cases build on each other: the selection starts at 0 and each case moves on from
        // where the last one left it.
        int selected;
    };
    const Case cases[] = {
        {"at the threshold", 0.7f, 0.f, 0},
        {"right beyond it", 0.71f, 0.2f, 1},
        {"down is next", 0.1f, 0.9f, 2},
        {"up is previous", -0.2f, -0.9f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VortMoga::setJoystickValueAndroidStatic(c.x, c.y, kDevice);
        driver.step();
        // Centres the stick for a frame, so the next case counts as a new direction and not as a
        // held one.
        VortMoga::setJoystickValueAndroidStatic(0.f, 0.f, kDevice);
        driver.step();
        EXPECT_EQ(selectedId(), c.selected);
    }
    // Up meant previous until now, and the last case left button 1 selected. Turned to next, the
    // same direction leads to 2.
    screen->setMogaUpDirection(VortScreenBase::UIDIRECTION_NEXT);
    tapKey(MogaKeyCode::DPAD_UP);
    EXPECT_EQ(selectedId(), 2);
}

TEST_F(NavigationTest, APressesTheSelectedButtonOnceAndTheNextTwentyFramesIgnoreIt) {
    addButton(1);
    addButton(2);
    settle();
    tapKey(MogaKeyCode::DPAD_RIGHT);
    ASSERT_EQ(selectedId(), 2);

    down(MogaKeyCode::BUTTON_A);
    driver.step();
    EXPECT_EQ(countOf(log, "S:pressed 2"), 1u);
    // Taking the press clears it in VortMoga, so one push can't press the button again in a later
    // frame.
    EXPECT_FALSE(VortMoga::getInstance()->buttonA(false)) << "the press was taken";

    down(MogaKeyCode::BUTTON_A);  // pressed again and held
    // Runs the cooldown to its last frame, where the held key must still be ignored. The single
    // step after it gives the second press, so a key held through the cooldown is delayed and not
    // lost.
    driver.step(MogaNavigation::PRESS_COOLDOWN_FRAMES);
    EXPECT_EQ(countOf(log, "S:pressed 2"), 1u);
    driver.step();
    EXPECT_EQ(countOf(log, "S:pressed 2"), 2u);
    // The button that is not selected never receives the press.
    EXPECT_EQ(countOf(log, "S:pressed 1"), 0u);
}

TEST_F(NavigationTest, OnlyTheDeepestScreenNavigatesAndBActsAsBack) {
    addButton(1);
    addButton(2);
    ProbeScreen* dialog = openDialog(screen, "D");
    addButton(dialog->getContentLayer(), 7);
    addButton(dialog->getContentLayer(), 8);
    // Comes after the dialog and its buttons are in place, so the waiting frames count for the
    // dialog too.
    settle();

    tapKey(MogaKeyCode::DPAD_RIGHT);
    EXPECT_EQ(selectedId(dialog), 8);
    EXPECT_EQ(selectedId(), 1) << "the screen under the dialog keeps its selection";

    tapKey(MogaKeyCode::BUTTON_B);
    // The dialog alone handles the key and closes. The screen below must not see the same press,
    // or one tap would close both.
    EXPECT_EQ(countOf(log, "D:back"), 1u);
    EXPECT_EQ(countOf(log, "S:back"), 0u);
    EXPECT_EQ(screen->getChildScreen(), nullptr);

    // After its dialog closed the screen waits before it takes the gamepad
    // again; a held Y then acts as back.
    down(MogaKeyCode::BUTTON_Y);
    // Y stays down throughout. After 10 frames the screen still ignores it; by frame 25 the wait
    // is over and back has been called exactly once.
    driver.step(10);
    EXPECT_EQ(countOf(log, "S:back"), 0u);
    driver.step(15);
    EXPECT_EQ(countOf(log, "S:back"), 1u);
}

TEST_F(NavigationTest, RegistrationGivesFreeIndexesAndRemovalSelectsThePreviousButton) {
    std::vector<VortButton*> b;
    for (int id = 1; id <= 4; ++id) b.push_back(addButton(id, 4));  // the same z-order
    // Counting starts at the button's z-order and takes the next free number, so four buttons with
    // z-order 4 get 4, 5, 6 and 7.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(b[static_cast<size_t>(i)]->getMogaIndex(), 4 + i);
    EXPECT_EQ(selectedId(), 1) << "the first registered button is selected";

    screen->setActiveMogaButton(b[2], false);
    settle();
    struct Step {
        // The place in b, not the button's id: place 2 holds button 3.
        size_t removed;
        int selected;
    };
    // The previous one by index from the removed one's, wrapping to the last.
    const Step steps[] = {{2, 2}, {1, 1}, {0, 4}};
    // Starting from button 3 with index 6, each step removes the selected button. The selection
    // goes to button 2, then to button 1, and from there, with no lower index left, around to
    // button 4. A removed button is not touched again.
    for (const Step& s : steps) {
        b[s.removed]->removeFromParentAndCleanup(true);
        EXPECT_EQ(selectedId(), s.selected);
        EXPECT_TRUE(showsLook(screen->getCurrentMogaSelectedButton()));
    }
    EXPECT_EQ(screen->getMogaButtons().size(), 1u);
}

TEST_F(NavigationTest, WithoutAGamepadNothingIsSelected) {
    // Undoes the report made in SetUp: the new instance has received none, so no gamepad counts as
    // connected.
    VortMoga::destroyInstanceForTests();
    VortMoga::getInstance();
    // A fresh screen, because the one from SetUp was opened while a gamepad was connected.
    ProbeScreen* other = probe("T");
    VortScene::replaceTopmostVortScreen(other, true);
    driver.step();
    VortButton* b = addButton(other->getContentLayer(), 1);
    settle();
    EXPECT_EQ(other->getCurrentMogaSelectedButton(), nullptr);
    EXPECT_FALSE(showsLook(b));
    // Reports from device -1 name no gamepad.
    VortMoga::setKeyDownFromAndroid(MogaKeyCode::BUTTON_A, -1);
    driver.step();
    EXPECT_EQ(countOf(log, "T:pressed 1"), 0u);
    // Without a gamepad the call returns false.
    EXPECT_FALSE(other->showMogaConnectedIfConnected("ui/blank_button1.png", Vec2(0.5f, 1.f)));
}

TEST_F(NavigationTest, SelectionLookShowsTheArrowsTheTypeAndWidthAllow) {
    struct Case {
        const char* name;
        int arrowType;
        float width;  // of the window, the box the button is fitted into
        bool left, right;
    };
    const Case cases[] = {
        {"both", VortButton::MOGA_ARROW_BOTH, 0.2f, true, true},
        {"narrow keeps the right one", VortButton::MOGA_ARROW_BOTH, 0.05f, false, true},
        {"left only", VortButton::MOGA_ARROW_LEFT_ONLY, 0.2f, true, false},
        {"narrow left only", VortButton::MOGA_ARROW_LEFT_ONLY, 0.05f, true, false},
        {"right only", VortButton::MOGA_ARROW_RIGHT_ONLY, 0.2f, false, true},
    };
    const float winH = engine::Director::getInstance()->getWinSize().height;
    screen->setMogaButtonsEnabled(false);  // the test selects by hand
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The z-order 3 is the value that must come back when the button is deselected. The width
        // decides whether there is room for two arrows.
        VortButton* b = addButton(screen->getContentLayer(), 9, 3, Size(c.width, 0.1f));
        b->setMogaArrowType(c.arrowType);
        b->setMogaSelected_FOR_VORTSCREENBASE(true, 500);
        Node* look = b->getChildByTag(VortButton::TAG_MOGA_SELECTION);
        ASSERT_NE(look, nullptr);
        // Arrows are told apart by position: one left of the middle of the selection look counts
        // as left, the others as right.
        const float middle = look->getContentSize().width / 2.f;
        bool left = false, right = false;
        for (Node* arrow : look->getChildren()) {
            (arrow->getPositionX() < middle ? left : right) = true;
            EXPECT_NEAR(VUU::getHTotal(arrow), winH * 0.1f, 0.5f) << "a tenth of the window high";
            EXPECT_GT(arrow->getNumberOfRunningActions(), 0u) << "it swings";
        }
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(right, c.right);
        EXPECT_EQ(b->getLocalZOrder(), 500);

        b->setMogaSelected_FOR_VORTSCREENBASE(true, 500);  // already selected: no second look
        // The look handed to the factory plus one selection look; a third child would mean that
        // selecting twice adds a second one.
        EXPECT_EQ(b->getChildren().size(), 2u) << "the normal look and one selection look";
        // The 0 passed here is not taken over as z-order; the button returns to the one it had
        // before it was selected.
        b->setMogaSelected_FOR_VORTSCREENBASE(false, 0);
        EXPECT_FALSE(showsLook(b));
        EXPECT_EQ(b->getLocalZOrder(), 3) << "z-order restored";
        // Each case adds its button at the same place with the same id, so the old one has to go
        // first.
        b->removeFromParentAndCleanup(true);
    }
}

TEST_F(NavigationTest, ConnectedBannerSlidesInAndRemovesItself) {
    const size_t before = screen->getChildren().size();
    ASSERT_TRUE(screen->showMogaConnectedIfConnected("ui/blank_button1.png", Vec2(0.5f, 1.f)));
    ASSERT_EQ(screen->getChildren().size(), before + 1);
    // The banner was added last, so it is the last child; the size check before makes sure that it
    // is there.
    Node* banner = screen->getChildren().back();
    // Read before a frame runs, while the banner is still at its starting place.
    const float start = banner->getPositionY();
    driver.advance(1.0);
    EXPECT_LT(banner->getPositionY(), start) << "slid down into place";
    // Together 3.6 s, by which time the banner has removed itself. The pointer may be dead from
    // here on, so only the number of children is checked.
    driver.advance(2.6);
    EXPECT_EQ(screen->getChildren().size(), before);
}

}  // namespace
