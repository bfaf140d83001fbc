// The joystick on its own: directions of cell deltas and angles, the analog
// stick's dead zone and dragged centre, finger tracking, gamepad vectors.
#include <cmath>
#include <limits>

#include "engine/Scene.h"
#include "tests/matchscreen/HudFixture.h"

using engine::Vec2;

namespace {

// Drives one Joystick with hand-made touches and gamepad vectors and checks the direction,
// distance, centre and tracked finger it reports. SetUp adds the stick to the running scene, so
// HudTest::SetUp has to run before it. Touches made by finger stay in touches until letGo or
// TearDown releases them, and begin, move and end pass them to the stick as one-element lists.
// Directions are read through direction(), which runs update first. The two table tests call
// static functions and need no fixture.
class JoystickTest : public hudtest::HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        stick = Joystick::create(false, 1.2f, nullptr, Vec2(100.f, 100.f));
        engine::Director::getInstance()->getRunningScene()->addChild(stick);
        stick->setPosition(Vec2(100.f, 100.f));
    }
    void TearDown() override {
        for (engine::Touch* t : touches) t->release();
        touches.clear();
        HudTest::TearDown();
    }

    // A finger the test owns, as the engine's touch dispatcher would.
    engine::Touch* finger(int id, float x, float y) {
        // The second point is the same spot with y counted from the opposite edge (H - y); move
        // has to flip it the same way or the two points would disagree.
        auto* t = new engine::Touch(id, Vec2(x, y), Vec2(x, H - y), 0.0);
        touches.push_back(t);
        return t;
    }
    void begin(engine::Touch* t) { stick->touchesBegan({t}, nullptr); }
    void move(engine::Touch* t, float x, float y) {
        t->moveTo(Vec2(x, y), Vec2(x, H - y), 0.0);
        stick->touchesMoved({t}, nullptr);
    }
    void end(engine::Touch* t) { stick->touchesEnded({t}, nullptr); }
    // The engine lets go of the finger without an end reaching the stick.
    void letGo(engine::Touch* t) {
        // Taken out of the list before the release, or TearDown would release it a second time.
        // The touch must still be listed, because erasing end() is undefined.
        touches.erase(std::find(touches.begin(), touches.end(), t));
        t->release();
    }
    int direction() {
        // A zero time step is enough to bring the direction up to date and to let go of a lost
        // finger.
        stick->update(0.f);
        return stick->getCurrentDirection();
    }

    Joystick* stick = nullptr;
    std::vector<engine::Touch*> touches;
};

TEST(JoystickDirections, CellDeltaGivesTheDirectionOfItsSigns) {
    struct Case {
        int dx, dy, direction;
    };
    // Cell y grows downwards, so a negative dy means up. Only the signs count: (1, -7) is up-right
    // although it is nearly vertical.
    const Case cases[] = {
        {0, 0, JOYSTICK_NONE},     {0, -1, JOYSTICK_UP},       {0, 3, JOYSTICK_DOWN},
        {2, 0, JOYSTICK_RIGHT},    {-5, 0, JOYSTICK_LEFT},     {1, -7, JOYSTICK_UP_RIGHT},
        {4, 1, JOYSTICK_DOWN_RIGHT}, {-1, 2, JOYSTICK_DOWN_LEFT}, {-3, -3, JOYSTICK_UP_LEFT},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Joystick::getJoystickDirection(c.dx, c.dy), c.direction) << c.dx << ", " << c.dy;
        EXPECT_EQ(Joystick::getJoystickDirection(PointInt(c.dx, c.dy)), c.direction);
    }
}

TEST(JoystickDirections, BoundaryAnglesBelongToTheStraightDirections) {
    struct Case {
        float angle;
        int direction;
    };
    // Angles grow counter-clockwise, with up at 90. Each straight direction spans 70 degrees
    // including both ends and each diagonal the 20 between them: 35 is still right, 35.01 is
    // up-right and 55 is already up. Both 180 and -180 mean left, and NaN matches no direction.
    const Case cases[] = {
        {0.f, JOYSTICK_RIGHT},      {35.f, JOYSTICK_RIGHT},        {35.01f, JOYSTICK_UP_RIGHT},
        {45.f, JOYSTICK_UP_RIGHT},  {55.f, JOYSTICK_UP},           {90.f, JOYSTICK_UP},
        {125.f, JOYSTICK_UP},       {135.f, JOYSTICK_UP_LEFT},     {145.f, JOYSTICK_LEFT},
        {180.f, JOYSTICK_LEFT},     {-180.f, JOYSTICK_LEFT},       {-145.f, JOYSTICK_LEFT},
        {-135.f, JOYSTICK_DOWN_LEFT}, {-125.f, JOYSTICK_DOWN},     {-55.f, JOYSTICK_DOWN},
        {-45.f, JOYSTICK_DOWN_RIGHT}, {-35.f, JOYSTICK_RIGHT},
        {std::numeric_limits<float>::quiet_NaN(), JOYSTICK_NONE},
    };
    for (const Case& c : cases) EXPECT_EQ(Joystick::getDirectionForAngle(c.angle), c.direction) << c.angle;
}

TEST_F(JoystickTest, DeadZoneIsThirtyFivePercentOfFullDeflection) {
    const float full = Joystick::MAX_DISTANCE_FROM_CENTER;
    ASSERT_FLOAT_EQ(full, W * 0.05f);
    engine::Touch* t = finger(1, 0.f, 0.f);
    begin(t);
    move(t, 0.35f * full, 0.f);
    // The limit itself still counts as rest, yet the distance below is reported unchanged; only
    // the direction is held back.
    EXPECT_EQ(direction(), JOYSTICK_NONE);
    EXPECT_FLOAT_EQ(stick->getCurrentDistance(), 0.35f * full);
    move(t, 0.36f * full, 0.f);
    EXPECT_EQ(direction(), JOYSTICK_RIGHT);
    EXPECT_TRUE(stick->getLastDirectionCameFromUIJoystick());
    EXPECT_FLOAT_EQ(stick->getCurrentMaxDistance(), full);
}

TEST_F(JoystickTest, FingerBeyondFullDeflectionDragsTheCentreSoReversingTurnsAtOnce) {
    const float full = Joystick::MAX_DISTANCE_FROM_CENTER;
    engine::Touch* t = finger(1, 300.f, 300.f);
    begin(t);
    move(t, 300.f + 3.f * full, 300.f);
    EXPECT_EQ(direction(), JOYSTICK_RIGHT);
    EXPECT_FLOAT_EQ(stick->getCurrentDistance(), full) << "the knob stops at full deflection";
    // The finger is 3 deflections out and the knob may be 1 from the centre, so the centre follows
    // by the other 2.
    EXPECT_NEAR(stick->getOrigin().x, 300.f + 2.f * full, 1e-3);
    // Half a deflection back from the far point already points left.
    move(t, 300.f + 1.5f * full, 300.f);
    // The offset is now 1.5 - 2 = -0.5 deflections, past the 0.35 dead zone. With a fixed centre
    // it would be +1.5 and still point right.
    EXPECT_EQ(direction(), JOYSTICK_LEFT);
}

TEST_F(JoystickTest, FollowsOneFingerAndLetsGoOnEndOrWhenTheEngineDropsIt) {
    engine::Touch* first = finger(1, 300.f, 300.f);
    begin(first);
    engine::Touch* second = finger(2, 600.f, 300.f);
    begin(second);
    // Would read as down if the stick followed this finger; the first one has not moved yet, so
    // the stick stays at rest.
    move(second, 600.f, 200.f);
    EXPECT_EQ(direction(), JOYSTICK_NONE) << "the second finger is not followed";
    move(first, 300.f, 340.f);
    EXPECT_EQ(direction(), JOYSTICK_UP);
    EXPECT_EQ(stick->getTrackedTouch(), first);

    end(second);
    EXPECT_EQ(direction(), JOYSTICK_UP);
    end(first);
    EXPECT_FALSE(stick->isJoystickPressed());
    EXPECT_EQ(direction(), JOYSTICK_NONE);

    // A finger whose end never arrives (a cancel the screen did not pass on)
    // is let go on the next update, and the next finger is followed.
    engine::Touch* lost = finger(3, 300.f, 300.f);
    begin(lost);
    move(lost, 260.f, 300.f);
    EXPECT_EQ(direction(), JOYSTICK_LEFT);
    letGo(lost);
    EXPECT_EQ(direction(), JOYSTICK_NONE);
    // Valid only after direction() above, whose update drops the lost finger.
    EXPECT_EQ(stick->getTrackedTouch(), nullptr);
    engine::Touch* next = finger(4, 500.f, 500.f);
    begin(next);
    EXPECT_EQ(stick->getTrackedTouch(), next);
}

TEST_F(JoystickTest, GamepadVectorsSteerUntilTheStickRestsAndDimTheSprites) {
    stick->setMogaInUse(true);
    stick->calculateJoystickVariablesMoga(Vec2(0.f, -1.f));
    stick->update(0.f);
    EXPECT_EQ(stick->getCurrentDirection(), JOYSTICK_DOWN);
    // Gamepad vectors are measured against a full length of 1, not against the touch deflection in
    // screen units.
    EXPECT_FLOAT_EQ(stick->getCurrentMaxDistance(), 1.f);
    EXPECT_TRUE(stick->isDimmed());
    ASSERT_NE(stick->getBaseSprite(), nullptr);
    EXPECT_EQ(stick->getBaseSprite()->getOpacity(), 0);
    EXPECT_EQ(stick->getKnobSprite()->getOpacity(), 0);

    // Close enough to zero to count as rest, so the direction clears while the tiny length is
    // still stored.
    stick->calculateJoystickVariablesMoga(Vec2(0.004f, 0.f));
    stick->update(0.f);
    EXPECT_EQ(stick->getCurrentDirection(), JOYSTICK_NONE);
    EXPECT_FLOAT_EQ(stick->getCurrentDistance(), 0.004f);

    // A touch takes over and shows the sprites again.
    engine::Touch* t = finger(1, 300.f, 300.f);
    begin(t);
    move(t, 340.f, 300.f);
    stick->calculateJoystickVariablesMoga(Vec2(0.f, 0.f));
    EXPECT_EQ(direction(), JOYSTICK_RIGHT) << "a rest vector does not clear a held touch";
    EXPECT_EQ(stick->getBaseSprite()->getOpacity(), Joystick::BASE_OPACITY);
    EXPECT_EQ(stick->getKnobSprite()->getOpacity(), 255);
}

}  // namespace
