// Progress timers: percentages, the visible part of bars, the radial sweep,
// and what is drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/NotificationCenter.h"
#include "engine/ProgressTimer.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "tests/support/EngineTest.h"

using namespace engine;

namespace {

// Checks a progress timer in two ways: through what it reports (the clamped percentage and the
// fraction rectangle of a bar) and through pixels of rendered frames. For the drawing tests,
// timer() makes the window as large as the picture and centres the timer, so picture and window
// coordinates are the same. lit() takes window coordinates with y up and flips them to image rows,
// so y 39 reads row 0.
class ProgressTimerTest : public testsupport::EngineTest {
protected:
    // A timer around a white 40 x 40 picture, centred in a 40 x 40 window.
    ProgressTimer* timer(Scene* scene) {
        Director::getInstance()->setWinSize(Size(40, 40));
        Sprite* s = Sprite::createWithTexture(Texture2D::createWithImage(Image(40, 40, Color4B(255, 255, 255, 255))));
        ProgressTimer* t = ProgressTimer::create(s);
        t->setPosition(20.f, 20.f);
        scene->addChild(t);
        return t;
    }
    static bool lit(const Renderer& r, int x, int y) { return r.target().pixel(x, 40 - 1 - y).r > 128; }
};

TEST_F(ProgressTimerTest, PercentageIsClampedToZeroToHundred) {
    ProgressTimer* t = ProgressTimer::create(Sprite::create());
    // NaN compares false with every number, so a clamp by comparisons alone could let it through;
    // it has to come out as 0.
    const std::pair<float, float> cases[] = {
        {-5.f, 0.f}, {0.f, 0.f}, {42.5f, 42.5f}, {100.f, 100.f}, {150.f, 100.f},
        {std::numeric_limits<float>::quiet_NaN(), 0.f}};
    for (auto [in, out] : cases) {
        t->setPercentage(in);
        EXPECT_EQ(t->getPercentage(), out) << in;
    }
    // A timer without a sprite can still be created and then has no size.
    EXPECT_EQ(ProgressTimer::create(nullptr)->getContentSize(), Size());
}

TEST_F(ProgressTimerTest, BarShowsThePartGivenByMidpointAndChangeRate) {
    struct Case {
        Vec2 midpoint, rate;
        float percentage;
        Rect expected;
    };
    // The expected rectangles are fractions of the picture. They fit a span as long as the
    // percentage, centred on the midpoint and shifted back if it leaves 0..1: midpoint 0.2 at 60 %
    // gives -0.1..0.5, which becomes 0..0.6. An axis with rate 0 stays at full length.
    const Case cases[] = {
        {{0.f, 0.5f}, {1.f, 0.f}, 30.f, {0.f, 0.f, 0.3f, 1.f}},     // left to right
        {{1.f, 0.5f}, {1.f, 0.f}, 30.f, {0.7f, 0.f, 0.3f, 1.f}},    // right to left
        {{0.5f, 0.f}, {0.f, 1.f}, 50.f, {0.f, 0.f, 1.f, 0.5f}},     // bottom to top
        {{0.5f, 0.5f}, {1.f, 1.f}, 50.f, {0.25f, 0.25f, 0.5f, 0.5f}},  // from the middle
        {{0.2f, 0.5f}, {1.f, 0.f}, 60.f, {0.f, 0.f, 0.6f, 1.f}},    // pushed back inside
        {{0.f, 0.5f}, {1.f, 0.f}, 0.f, {0.f, 0.f, 0.f, 1.f}},
    };
    ProgressTimer* t = ProgressTimer::create(Sprite::create());
    t->setType(ProgressTimer::Type::Bar);
    for (const Case& c : cases) {
        t->setMidpoint(c.midpoint);
        t->setBarChangeRate(c.rate);
        t->setPercentage(c.percentage);
        Rect f = t->getBarFraction();
        SCOPED_TRACE(testing::Message() << "mid " << c.midpoint.x << "," << c.midpoint.y << " " << c.percentage);
        EXPECT_NEAR(f.getMinX(), c.expected.getMinX(), 1e-5f);
        EXPECT_NEAR(f.getMinY(), c.expected.getMinY(), 1e-5f);
        EXPECT_NEAR(f.size.width, c.expected.size.width, 1e-5f);
        EXPECT_NEAR(f.size.height, c.expected.size.height, 1e-5f);
    }
}

TEST_F(ProgressTimerTest, DrawsTheBarPart) {
    Scene* scene = Scene::create();
    ProgressTimer* t = timer(scene);
    t->setType(ProgressTimer::Type::Bar);
    t->setMidpoint(Vec2(0.f, 0.5f));
    t->setBarChangeRate(Vec2(1.f, 0.f));
    // A quarter of 40 columns is 10, so column 9 is the last one lit and column 10 the first dark
    // one. The rate is 0 in y, so the bar reaches the top row.
    t->setPercentage(25.f);
    Renderer r(40, 40);
    r.render(scene);
    EXPECT_TRUE(lit(r, 2, 20));
    EXPECT_TRUE(lit(r, 9, 39));
    EXPECT_FALSE(lit(r, 10, 20));
    EXPECT_FALSE(lit(r, 38, 20));
}

TEST_F(ProgressTimerTest, RadialSweepsClockwiseFromTwelve) {
    Scene* scene = Scene::create();
    ProgressTimer* t = timer(scene);
    t->setType(ProgressTimer::Type::Radial);
    // One renderer draws all the frames, so a quadrant lit in one frame has to be dark again in a
    // later one that leaves it out.
    Renderer r(40, 40);

    t->setPercentage(0.f);
    r.render(scene);
    EXPECT_FALSE(lit(r, 30, 30));

    // A quarter: the top-right quadrant only.
    t->setPercentage(25.f);
    r.render(scene);
    EXPECT_TRUE(lit(r, 30, 30));
    EXPECT_FALSE(lit(r, 30, 10));
    EXPECT_FALSE(lit(r, 10, 10));
    EXPECT_FALSE(lit(r, 10, 30));

    // Three quarters: all but the top-left.
    t->setPercentage(75.f);
    r.render(scene);
    EXPECT_TRUE(lit(r, 30, 30));
    EXPECT_TRUE(lit(r, 30, 10));
    EXPECT_TRUE(lit(r, 10, 10));
    EXPECT_FALSE(lit(r, 10, 30));

    // Reversed: counter-clockwise, so a quarter is the top-left.
    t->setPercentage(25.f);
    t->setReverseDirection(true);
    r.render(scene);
    EXPECT_TRUE(lit(r, 10, 30));
    EXPECT_FALSE(lit(r, 30, 30));

    // A full sweep is the whole picture; the cut-out follows a picture
    // reloaded in place once told so.
    t->setReverseDirection(false);
    t->setPercentage(100.f);
    r.render(scene);
    // This corner belongs to the last quarter of the sweep and lies about 26 pixels from the
    // centre, so a sweep cut to a circle of radius 20 would miss it.
    EXPECT_TRUE(lit(r, 1, 38));
    Image black(40, 40, Color4B(0, 0, 0, 255));
    t->getSprite()->getTexture()->setImage(black);
    // The notification comes after the new pixels are set, since it is what makes the timer take
    // them up. The new picture is opaque black, so a lit pixel would mean the old one is still
    // drawn.
    NotificationCenter::getInstance()->postNotification("event_come_to_foreground");
    r.render(scene);
    EXPECT_FALSE(lit(r, 30, 30));
}

}  // namespace
