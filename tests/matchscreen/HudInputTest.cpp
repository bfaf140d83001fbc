// Touch and gamepad input reaching the HUD's one joystick direction, in the
// analog-stick and pad looks, through the match screen's touch path and the
// gamepad's host entry points.
#include "framework/URLHelper.h"
#include "host/ScriptableHost.h"
#include "tests/matchscreen/HudFixture.h"

using engine::Vec2;

namespace {

// The two looks the HUD's joystick can take. HudGamepadTest runs its test once for each row of
// kLooks and hands analog to build(), while the plain touch tests below pass a fixed value, since
// their drags and button presses make sense in one look alone.
struct Look {
    const char* name;
    bool analog;
};
const Look kLooks[] = {{"analog stick", true}, {"pad", false}};

class HudInputTest : public hudtest::HudTest {
protected:
    // Puts a whole match together for one look: the joystick setting is written first, then come
    // the model, the screen with its board, our character and last the HUD, so the HUD is made
    // with the chosen look and with a character to steer. Tests that script the host must do so
    // before this call.
    GameUI* build(bool analog) {
        PlayerData::getInstance()->setUseDefaultJoystick(analog);
        makeModel();
        makeScreenAndBoard();
        spawnOurChar();
        GameUI* hud = makeHud<hudtest::TestHud>();
        run(0.5);  // past the first frames of the match
        return hud;
    }
};

TEST_F(HudInputTest, DragsOfTheAnalogStickSteer) {
    GameUI* hud = build(true);
    struct Case {
        float dx, dy;
        int direction;
    };
    // Offsets from the point where the finger landed, with y growing upwards. The last row is a
    // short drag: 10 and 5 make a length of about 11, which must still give no direction, while
    // the other rows drag at least 40.
    const Case cases[] = {
        {40.f, 0.f, JOYSTICK_RIGHT},      {0.f, 40.f, JOYSTICK_UP},         {-40.f, 0.f, JOYSTICK_LEFT},
        {0.f, -40.f, JOYSTICK_DOWN},      {30.f, 30.f, JOYSTICK_UP_RIGHT},  {30.f, -30.f, JOYSTICK_DOWN_RIGHT},
        {-30.f, -30.f, JOYSTICK_DOWN_LEFT}, {-30.f, 30.f, JOYSTICK_UP_LEFT}, {10.f, 5.f, JOYSTICK_NONE},
    };
    const Vec2 start(400.f, 300.f);
    for (const Case& c : cases) {
        // Each event gets its own step, so the HUD sees the finger land before it sees it move.
        driver.touchBegan(1, start.x, start.y);
        driver.step();
        driver.touchMoved(1, start.x + c.dx, start.y + c.dy);
        driver.step();
        EXPECT_EQ(hud->getCurrentJoystickDirection(), c.direction) << c.dx << ", " << c.dy;
        // Holds for the short drag too: a finger that is down counts as pressed even while the
        // direction is still none.
        EXPECT_TRUE(hud->getJoystick_isPressed());
        driver.touchEnded(1, start.x + c.dx, start.y + c.dy);
        driver.step();
        EXPECT_EQ(hud->getCurrentJoystickDirection(), JOYSTICK_NONE);
    }
}

TEST_F(HudInputTest, TouchesOnThePadPressTheFirstButtonUnderTheFinger) {
    GameUI* hud = build(false);
    Joystick* pad = hud->getJoystick();
    ASSERT_FALSE(pad->isDefaultJoystick());
    // Indexed like getPadButton(): 0 is right, 1 down, 2 left and 3 up. The overlap check below
    // and the gamepad test's look at button 2 rely on the same order.
    const int directions[4] = {JOYSTICK_RIGHT, JOYSTICK_DOWN, JOYSTICK_LEFT, JOYSTICK_UP};
    // Reads the direction while the finger is still down, then lifts it, so no press leaks into
    // the next one.
    auto press = [&](const Vec2& at) {
        driver.touchBegan(1, at.x, at.y);
        driver.step();
        const int d = hud->getCurrentJoystickDirection();
        driver.touchEnded(1, at.x, at.y);
        driver.step();
        return d;
    };
    for (int i = 0; i < 4; ++i) {
        engine::Sprite* button = pad->getPadButton(i);
        ASSERT_NE(button, nullptr);
        Vec2 at = centreOf(button);
        at.x = std::max(at.x, 2.f);  // the left button reaches past the window's edge
        EXPECT_EQ(press(at), directions[i]) << i;
    }
    EXPECT_EQ(press(Vec2(640.f, 400.f)), JOYSTICK_NONE) << "outside every button";
    // Where the right and down buttons overlap, right comes first.
    const engine::Rect right = pad->getPadButton(0)->getBoundingBox();
    const engine::Rect down = pad->getPadButton(1)->getBoundingBox();
    // Without an overlap the point computed next would lie in the gap between the buttons and
    // prove nothing about their order.
    ASSERT_TRUE(right.intersectsRect(down));
    // The middle of the shared area, from the larger minimum to the smaller maximum on each axis.
    // If right spanned x 10 to 20 and down 16 to 30, x would be (16 + 20) / 2 = 18. The boxes are
    // in the pad's own space, so the point is converted before it is touched.
    const Vec2 overlap((std::max(right.getMinX(), down.getMinX()) + std::min(right.getMaxX(), down.getMaxX())) / 2.f,
                       (std::max(right.getMinY(), down.getMinY()) + std::min(right.getMaxY(), down.getMaxY())) / 2.f);
    EXPECT_EQ(press(pad->convertToWorldSpace(overlap)), JOYSTICK_RIGHT);
}

class HudGamepadTest : public HudInputTest, public ::testing::WithParamInterface<Look> {};

TEST_P(HudGamepadTest, DpadKeysSteer) {
    struct Case {
        std::vector<int> keys;
        int direction;
    };
    // The empty row comes first on purpose of order: it checks the direction before any key has
    // been pressed.
    const Case cases[] = {
        {{}, JOYSTICK_NONE},
        {{MogaKeyCode::DPAD_UP}, JOYSTICK_UP},
        {{MogaKeyCode::DPAD_RIGHT}, JOYSTICK_RIGHT},
        {{MogaKeyCode::DPAD_DOWN}, JOYSTICK_DOWN},
        {{MogaKeyCode::DPAD_LEFT}, JOYSTICK_LEFT},
        {{MogaKeyCode::DPAD_UP, MogaKeyCode::DPAD_RIGHT}, JOYSTICK_UP_RIGHT},
        {{MogaKeyCode::DPAD_DOWN, MogaKeyCode::DPAD_RIGHT}, JOYSTICK_DOWN_RIGHT},
        {{MogaKeyCode::DPAD_DOWN, MogaKeyCode::DPAD_LEFT}, JOYSTICK_DOWN_LEFT},
        {{MogaKeyCode::DPAD_UP, MogaKeyCode::DPAD_LEFT}, JOYSTICK_UP_LEFT},
    };
    GameUI* hud = build(GetParam().analog);
    // The first key connects the gamepad (as the desktop keyboard does).
    for (const Case& c : cases) {
        // All keys of a row go down before the single step, so a diagonal is read as one
        // combination and not as two directions in turn.
        for (int key : c.keys) keyDown(key);
        driver.step();
        EXPECT_EQ(hud->getCurrentJoystickDirection(), c.direction) << c.keys.size() << " keys";
        for (int key : c.keys) keyUp(key);
        driver.step();
        EXPECT_EQ(hud->getCurrentJoystickDirection(), JOYSTICK_NONE);
    }
    // Every key is up again by now, so the gamepad stays active between presses.
    EXPECT_TRUE(hud->isMogaActive());
    if (!GetParam().analog) {
        // The pad shows the pressed button.
        keyDown(MogaKeyCode::DPAD_LEFT);
        driver.step();
        Joystick* pad = hud->getJoystick();
        // Button 2 is left and button 0 is right, which is not pressed. Comparing the two avoids
        // fixing the exact scale of a pressed button.
        EXPECT_LT(pad->getPadButton(2)->getScaleX(), pad->getPadButton(0)->getScaleX());
    }
}

INSTANTIATE_TEST_SUITE_P(Looks, HudGamepadTest, ::testing::ValuesIn(kLooks),
                         [](const ::testing::TestParamInfo<Look>& info) {
                             // The suffix is spelled out here because GoogleTest accepts only
                             // letters, digits and underscores in it, and "analog stick" holds a
                             // space.
                             return std::string(info.param.analog ? "AnalogStick" : "Pad");
                         });

// A gamepad gives no touches that keep the screen awake: the HUD asks the
// host to keep it on when one connects in a match on this device.
TEST_F(HudInputTest, AConnectingGamepadKeepsTheScreenOn) {
    auto& fakeHost = host::emplace<host::ScriptableHost>();
    fakeHost.answer(URLHelper::HOST_CLASS, "keepScreenOnAnyThread");
    build(true);
    // Starting the match alone must not ask; the request has to come from the key that follows.
    EXPECT_EQ(fakeHost.countCalls("keepScreenOnAnyThread"), 0u);
    keyDown(MogaKeyCode::DPAD_RIGHT);
    driver.step();
    EXPECT_GE(fakeHost.countCalls("keepScreenOnAnyThread"), 1u);
    keyUp(MogaKeyCode::DPAD_RIGHT);
    host::resetForTests();
}

TEST_F(HudInputTest, TouchTakesOverFromAHeldGamepadAndGivesItBack) {
    GameUI* hud = build(true);
    keyDown(MogaKeyCode::DPAD_RIGHT);
    driver.step(2);
    EXPECT_EQ(hud->getCurrentJoystickDirection(), JOYSTICK_RIGHT);
    EXPECT_TRUE(hud->getJoystick()->isDimmed());

    // The d-pad key stays down from here to the end of the test, so the touch has to win over a
    // live gamepad direction.
    driver.touchBegan(1, 400.f, 300.f);
    driver.touchMoved(1, 400.f, 350.f);
    driver.step();
    EXPECT_EQ(hud->getCurrentJoystickDirection(), JOYSTICK_UP);
    EXPECT_FALSE(hud->getJoystick()->isDimmed());

    driver.touchEnded(1, 400.f, 350.f);
    driver.step();
    // No new key event is sent: the direction returns because the key is still held.
    EXPECT_EQ(hud->getCurrentJoystickDirection(), JOYSTICK_RIGHT);
}

TEST_F(HudInputTest, PlayerCharacterFollowsTheDirection) {
    GameUI* hud = build(true);
    GameChar* me = model->getOurPlayer()->mCharacter;
    ASSERT_NE(me, nullptr);
    driver.touchBegan(1, 400.f, 300.f);
    driver.touchMoved(1, 400.f, 250.f);
    driver.step();
    ASSERT_EQ(hud->getCurrentJoystickDirection(), JOYSTICK_DOWN);
    // The character is updated by hand for one thirtieth of a second, after the HUD's direction is
    // known to be down, so a failure here points at the character and not at the touch path.
    me->update_VORT_VERSION(1.f / 30.f, false);
    EXPECT_EQ(me->getCurrentJoystickDirection(), JOYSTICK_DOWN);
}

}  // namespace
