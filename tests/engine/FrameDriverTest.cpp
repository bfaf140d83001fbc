/*
 * Runs a scene with one recording layer through FrameDriver and checks frame counts, the driver's
 * clock and touch delivery. The fixture puts the layer into the running scene, the driver steps
 * the director or sends touches, and the layer copies what it saw into plain fields that the tests
 * read back. Clock and frame count carry on within a test, so expectations are running totals or
 * differences from a value taken beforehand.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Director.h"
#include "engine/FrameDriver.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/TouchDispatcher.h"
#include "tests/support/EngineTest.h"

using namespace engine;

namespace {

// Counts frames and remembers when and where its touches began and ended.
class TapRecorder : public Layer {
public:
    static TapRecorder* create() { return make<TapRecorder>(); }
    TapRecorder() {
        setTouchMode(Touch::DispatchMode::ONE_BY_ONE);
        setTouchEnabled(true);
        scheduleUpdate();
    }
    void update(float) override { ++frames; }
    bool onTouchBegan(Touch* t, Event*) override {
        began = t->getTimestamp();
        framesAtBegan = frames;
        location = t->getLocation();
        inView = t->getLocationInView();
        return true;
    }
    void onTouchEnded(Touch* t, Event*) override {
        ended = t->getTimestamp();
        framesAtEnded = frames;
    }

    int frames = 0;
    // The fields start at -1 because 0 is a valid frame count and a valid clock time for a touch.
    int framesAtBegan = -1;
    int framesAtEnded = -1;
    double began = -1;
    double ended = -1;
    Vec2 location;
    Vec2 inView;
};

class FrameDriverTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        testsupport::EngineTest::SetUp();
        Scene* scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        recorder = TapRecorder::create();
        scene->addChild(recorder);
    }
    FrameDriver driver;
    TapRecorder* recorder = nullptr;
};

TEST_F(FrameDriverTest, StepRunsTheDirectorAndAdvancesTheClock) {
    Director* director = Director::getInstance();
    std::vector<double> heard;
    driver.setClockListener([&](double t) { heard.push_back(t); });

    driver.step();
    driver.step(2, 0.04f);
    EXPECT_EQ(director->getTotalFrames(), 3u);
    EXPECT_EQ(recorder->frames, 3);
    // The default step is 1/30 s, so the clock stands at 0.0333 + 2 * 0.04 = 0.1133.
    EXPECT_NEAR(driver.now(), 1.0 / 30 + 0.08, 1e-6);
    // The listener hears frames, not calls of step: one from the first call and two from the
    // second.
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_DOUBLE_EQ(heard.back(), driver.now());

    // A long frame takes its full time on the clock; the game sees the cap.
    driver.step(1, 0.2f);
    EXPECT_NEAR(driver.now(), 1.0 / 30 + 0.28, 1e-6);
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 0.1f);
}

TEST_F(FrameDriverTest, TapHoldsForExactlyTheAskedTime) {
    struct Case {
        double hold;
        int frames;
    };
    // 0.4 s is 12 frames of 1/30 s; 0.45 s is 13 frames and a half frame.
    for (Case c : {Case{0.0, 0}, Case{0.4, 12}, Case{0.45, 14}}) {
        SCOPED_TRACE(c.hold);
        double start = driver.now();
        // Driver and recorder live on through all three cases, so frames are compared as
        // differences.
        int framesBefore = recorder->frames;
        driver.tap(20, 30, c.hold);
        EXPECT_DOUBLE_EQ(recorder->began, start);
        EXPECT_NEAR(recorder->ended - recorder->began, c.hold, 1e-6);
        EXPECT_EQ(recorder->framesAtBegan, framesBefore) << "input is delivered before the next frame";
        EXPECT_EQ(recorder->framesAtEnded - recorder->framesAtBegan, c.frames);
        EXPECT_EQ(TouchDispatcher::getInstance()->activeTouchCount(), 0u);
    }
}

TEST_F(FrameDriverTest, WindowAndViewVariantsMeetInTheSameTouch) {
    driver.touchBegan(1, 100, 20);
    EXPECT_EQ(recorder->location, Vec2(100, 20));
    // x is the same in both systems while y is mirrored: 20 + 700 = 720.
    EXPECT_EQ(recorder->inView, Vec2(100, 700));
    driver.touchEnded(1, 100, 20);

    driver.touchBeganInView(2, 100, 700);
    EXPECT_EQ(recorder->location, Vec2(100, 20));
    EXPECT_EQ(recorder->inView, Vec2(100, 700));
    driver.touchCancelledInView(2, 100, 700);
    EXPECT_EQ(TouchDispatcher::getInstance()->activeTouchCount(), 0u);
}

}  // namespace
