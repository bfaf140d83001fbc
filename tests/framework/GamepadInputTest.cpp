// Gamepad input as the host reports it: key tables and their bounds, taking
// a press, stick values, device ids and per-device states, and the steering
// direction the HUD reads.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/Log.h"
#include "framework/ControllerState.h"
#include "framework/VortMoga.h"

namespace {

// A plain valid id; the tests below use -1 for the default state and expect a report from device
// -2 to be refused.
constexpr int kDevice = 7;

// Host reports arrive through static functions and land in the one VortMoga instance, so each test
// starts with a fresh one and removes it afterwards.
class GamepadInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        VortMoga::destroyInstanceForTests();
        moga = VortMoga::getInstance();
    }
    void TearDown() override { VortMoga::destroyInstanceForTests(); }

    // Number of keys of the default state that read down.
    int keysDown() {
        // Device -1 names the default state, which takes keys of devices without a state of their
        // own. Counting over the whole table also reveals a write to the wrong entry.
        ControllerState* s = moga->getControllerOrNull(-1);
        int n = 0;
        for (int code = 0; code < MogaKeyCode::TABLE_SIZE; ++code) n += s->isKeyDown(code) ? 1 : 0;
        return n;
    }

    VortMoga* moga = nullptr;
};

TEST_F(GamepadInputTest, KeyCodesOutsideTheTableAreDroppedOnDownAndUpAndReadAsUp) {
    struct Case {
        int code;
        bool accepted;
    };
    // Valid codes are 0 to 255. The others sit at the edges: -256 would turn into 0 under a mask
    // of 255, and INT_MIN has no positive counterpart.
    const Case cases[] = {{0, true},        {96, true},       {255, true},   {256, false},
                          {-1, false},      {-256, false},    {INT_MIN, false}, {INT_MAX, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        engine::LogCapture log;
        // The device has no state of its own, so an accepted key lands in the default state that
        // keysDown counts.
        VortMoga::setKeyDownFromAndroid(c.code, kDevice);
        // The answer is 0 for down and 1 for up, the opposite of a truth value. Passing false
        // leaves the press in place for the count that follows.
        EXPECT_EQ(moga->getKeyCode(c.code, false), c.accepted ? 0 : 1);
        // Nothing else in the table changed (a negative code must not reach
        // a neighbouring entry).
        EXPECT_EQ(keysDown(), c.accepted ? 1 : 0);
        EXPECT_EQ(log.contains("dropped"), !c.accepted);
        VortMoga::setKeyUpFromAndroid(c.code, kDevice);
        EXPECT_EQ(keysDown(), 0);
        EXPECT_EQ(moga->getKeyCode(c.code, true), 1);
    }
    // A refused report does not count as a gamepad.
    VortMoga::destroyInstanceForTests();
    // A new instance is needed because the accepted keys above already count as a gamepad.
    moga = VortMoga::getInstance();
    VortMoga::setKeyDownFromAndroid(-1, kDevice);
    // Here the code is valid and the device id is not; either fault alone refuses the report.
    VortMoga::setKeyDownFromAndroid(12, -2);
    EXPECT_FALSE(VortMoga::isMogaConnectedStatic());
    EXPECT_EQ(keysDown(), 0);
}

TEST_F(GamepadInputTest, ReadingWithConsumeTakesThePressButTheDpadIsNeverTaken) {
    VortMoga::setKeyDownFromAndroid(MogaKeyCode::BUTTON_A, kDevice);
    VortMoga::setKeyDownFromAndroid(MogaKeyCode::DPAD_LEFT, kDevice);
    EXPECT_TRUE(moga->buttonA(false));
    // Reading with true still answers that the button is down and takes the press afterwards, so
    // one press triggers one action.
    EXPECT_TRUE(moga->buttonA(true));
    EXPECT_FALSE(moga->buttonA(false)) << "the press was taken";
    // A held direction has to keep steering frame after frame, so taking has no effect on it.
    EXPECT_TRUE(moga->buttonPadLeft(true));
    EXPECT_TRUE(moga->buttonPadLeft(true));

    // The controller state answers null for down, itself for up.
    ControllerState* s = moga->getControllerOrNull(-1);
    s->setKeyDownFromAndroid(MogaKeyCode::BUTTON_Y);
    // Null means down here, and reading with true takes the press: the same call then returns the
    // state itself, meaning up.
    EXPECT_EQ(s->getKeyCode(MogaKeyCode::BUTTON_Y, true), nullptr);
    EXPECT_EQ(s->getKeyCode(MogaKeyCode::BUTTON_Y, true), s);
    // A code outside the table reads as up rather than reaching past it.
    EXPECT_EQ(s->getKeyCode(300, false), s);
}

TEST_F(GamepadInputTest, DeviceIdFollowsTheFirstKeyAndEveryStickReport) {
    EXPECT_FALSE(VortMoga::hasDeviceID());
    EXPECT_FALSE(VortMoga::isMogaConnectedStatic());
    EXPECT_STREQ(moga->getMogaConnectedStringForAnalytics(), "MOGA_N_");

    VortMoga::setKeyDownFromAndroid(MogaKeyCode::BUTTON_B, 7);
    EXPECT_EQ(moga->getDeviceId(), 7);
    EXPECT_TRUE(VortMoga::isMogaConnectedStatic());
    EXPECT_STREQ(moga->getMogaConnectedStringForAnalytics(), "MOGA_Y_");
    // Without the SDK the connection enumeration stays 0.
    EXPECT_EQ(moga->isConnectedEnum(), 0);

    // Even a stick at rest names its device, replacing the 7 set by the first key.
    VortMoga::setJoystickValueAndroidStatic(0.f, 0.f, 8);
    EXPECT_EQ(moga->getDeviceId(), 8);
    VortMoga::setKeyDownFromAndroid(MogaKeyCode::BUTTON_A, 9);
    EXPECT_EQ(moga->getDeviceId(), 8) << "a key only names the device while none is known";

    // Kept apart from the device id: it follows the latest key down, here 9 while the device id
    // stays 8.
    EXPECT_EQ(moga->getLastKeyDeviceId(false), 9);
    VortMoga::setKeyUpFromAndroid(MogaKeyCode::BUTTON_A, 9);
    // The key's release clears the id to -1; below, reading with true clears it as well after
    // returning it.
    EXPECT_EQ(moga->getLastKeyDeviceId(false), -1);
    VortMoga::setKeyDownFromAndroid(MogaKeyCode::BUTTON_A, 4);
    EXPECT_EQ(moga->getLastKeyDeviceId(true), 4);
    EXPECT_EQ(moga->getLastKeyDeviceId(false), -1);
}

TEST_F(GamepadInputTest, ReportsBeforeTheInstanceExistsChangeNothing) {
    VortMoga::destroyInstanceForTests();
    // The reports are static calls, so they can come before the instance; they must neither create
    // it nor be remembered for it.
    VortMoga::setKeyDownFromAndroid(MogaKeyCode::BUTTON_A, 3);
    VortMoga::setJoystickValueAndroidStatic(1.f, 1.f, 3);
    EXPECT_FALSE(VortMoga::hasInstance());
    EXPECT_FALSE(VortMoga::hasDeviceID());
    EXPECT_FALSE(VortMoga::isMogaConnectedStatic());
    moga = VortMoga::getInstance();
    EXPECT_FALSE(moga->buttonA(false));
}

TEST_F(GamepadInputTest, StickValuesAreCheckedAndClamped) {
    struct Case {
        float x, y;
        float expectX, expectY;  // after a report of (0.25, -0.5)
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Values beyond the range are clamped to -1 and 1. If either value is NaN or infinite the
    // whole report is dropped, so even the valid 0.1 next to a NaN does not get through.
    const Case cases[] = {
        {0.5f, -1.f, 0.5f, -1.f},  {5.f, -3.f, 1.f, -1.f},   {-1e30f, 1e30f, -1.f, 1.f},
        {nan, 0.1f, 0.25f, -0.5f}, {0.1f, inf, 0.25f, -0.5f}, {-inf, -inf, 0.25f, -0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        // A known report before each case makes a refused one visible: the values then stay at
        // (0.25, -0.5).
        VortMoga::setJoystickValueAndroidStatic(0.25f, -0.5f, 2);
        VortMoga::setJoystickValueAndroidStatic(c.x, c.y, 2);
        EXPECT_FLOAT_EQ(moga->getAxisVORTX(), c.expectX);
        EXPECT_FLOAT_EQ(moga->getAxisVORTY(), c.expectY);
    }
    // The SDK axes stay at rest without the SDK.
    EXPECT_EQ(moga->getAxisX(), 0.f);
    EXPECT_EQ(moga->getAxisRZ(), 0.f);
    EXPECT_EQ(moga->getState(1), 0);
}

TEST_F(GamepadInputTest, DevicesWithTheirOwnStateKeepTheirInputApart) {
    moga->enableMultiDevice(5);
    moga->enableMultiDevice(-1);  // ignored
    ControllerState* five = moga->getControllerOrNull(5);
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(five->getDeviceId(), 5);
    // Asking for a device that was not enabled gives null and does not create a state.
    EXPECT_EQ(moga->getControllerOrNull(6), nullptr);

    VortMoga::setKeyDownFromAndroid(MogaKeyCode::BUTTON_A, 5);
    VortMoga::setKeyDownFromAndroid(MogaKeyCode::BUTTON_B, 6);  // no state: lands in the default one
    EXPECT_TRUE(moga->buttonA(false, 5));
    // A key of a device with its own state does not reach the default one.
    EXPECT_FALSE(moga->buttonA(false, -1));
    EXPECT_TRUE(moga->buttonB(false, -1));
    EXPECT_FALSE(moga->buttonB(false, 6)) << "a device without a state reads up";

    // X and its like always read the default state.
    VortMoga::setKeyDownFromAndroid(MogaKeyCode::BUTTON_X, 5);
    // The press went to the state of device 5, but buttonX looks in the default state whatever
    // device is asked for.
    EXPECT_FALSE(moga->buttonX(false, 5));

    // A stick report goes to the device's state and to the default state.
    VortMoga::setJoystickValueAndroidStatic(0.5f, 0.25f, 5);
    EXPECT_FLOAT_EQ(five->getAxisVORTX(), 0.5f);
    // Unlike keys, stick values are written twice, so code that reads the default state still sees
    // this device move.
    EXPECT_FLOAT_EQ(moga->getAxisVORTY(-1), 0.25f);
    EXPECT_EQ(moga->getAxisVORTX(6), 0.f);

    // Clears the stick along with the keys, for this one state.
    moga->clearAndroidKeys(5);
    EXPECT_FALSE(moga->buttonA(false, 5));
    EXPECT_EQ(five->getAxisVORTX(), 0.f);
    EXPECT_FLOAT_EQ(moga->getAxisVORTX(-1), 0.5f) << "only that state was cleared";

    moga->clearMultiDeviceAssignments();
    EXPECT_EQ(moga->getControllerOrNull(5), nullptr);
    // With its own state gone, device 5 falls back to the default state.
    VortMoga::setKeyDownFromAndroid(MogaKeyCode::BUTTON_Y, 5);
    EXPECT_TRUE(moga->buttonY(false));
}

TEST_F(GamepadInputTest, SteeringDirectionPrefersTheDpadOverTheHostStick) {
    // Each axis is -1, 0 or 1 from the d-pad. One pressed direction is enough to ignore the stick
    // on both axes: left with the stick at (0.9, 0.9) gives y = 0.
    struct Case {
        const char* name;
        std::vector<int> keys;
        float stickX, stickY;  // host convention: y down
        float x, y;
    };
    const Case cases[] = {
        {"nothing", {}, 0.f, 0.f, 0.f, 0.f},
        {"up", {MogaKeyCode::DPAD_UP}, 0.f, 0.f, 0.f, 1.f},
        {"down and right", {MogaKeyCode::DPAD_DOWN, MogaKeyCode::DPAD_RIGHT}, 0.f, 0.f, 1.f, -1.f},
        {"left wins over right", {MogaKeyCode::DPAD_LEFT, MogaKeyCode::DPAD_RIGHT}, 0.f, 0.f, -1.f, 0.f},
        {"down wins over up", {MogaKeyCode::DPAD_UP, MogaKeyCode::DPAD_DOWN}, 0.f, 0.f, 0.f, -1.f},
        {"d-pad over stick", {MogaKeyCode::DPAD_LEFT}, 0.9f, 0.9f, -1.f, 0.f},
        {"stick pushed up", {}, 0.2f, -0.8f, 0.2f, 0.8f},
        {"stick barely moved", {}, 0.01f, 0.02f, 0.01f, -0.02f},
    };
    ControllerState* s = moga->getControllerOrNull(-1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The state is shared by the cases, so keys of the previous one have to go first.
        s->clearAndroidKeys();
        for (int k : c.keys) s->setKeyDownFromAndroid(k);
        s->setJoystickValueAndroidStatic(c.stickX, c.stickY);
        // The host's y points down and the result's points up, so a stick y of -0.8 becomes 0.8.
        // Small values pass through unchanged: 0.01 is not rounded to rest.
        const engine::Vec2 d = s->getCurrentJoystickDirection();
        EXPECT_FLOAT_EQ(d.x, c.x);
        EXPECT_FLOAT_EQ(d.y, c.y);
    }
}

}  // namespace
