// Motion streaks: the trail of points, fading, and how the texture is laid
// along the strip (mirroring included).
#include <gtest/gtest.h>

#include <vector>

#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/MotionStreak.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Texture2D.h"
#include "tests/support/EngineTest.h"

using namespace engine;

namespace {

class MotionStreakTest : public testsupport::EngineTest {};

constexpr Color4B kRed(255, 0, 0, 255);
constexpr Color4B kGreen(0, 255, 0, 255);

TEST_F(MotionStreakTest, LaysPointsEveryMinimumSegmentAndFadesThemOut) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    MotionStreak* streak = MotionStreak::create(1.f, 10.f, 8.f, Color3B::white(), "");
    scene->addChild(streak);

    // 4 points per frame: a new point once 10 points from the last one.
    const float dt = 0.0625f;  // exact in binary
    for (int i = 0; i < 10; ++i) {
        streak->setPosition(4.f * i, 0.f);
        Director::getInstance()->mainLoop(dt);
    }
    std::vector<float> xs, opacities;
    for (const auto& p : streak->getPoints()) {
        xs.push_back(p.pos.x);
        opacities.push_back(streak->opacityOf(p));
    }
    EXPECT_EQ(xs, (std::vector<float>{0.f, 12.f, 24.f, 36.f}));
    // Older points are fainter: 1 - age / fade.
    EXPECT_EQ(opacities, (std::vector<float>{0.4375f, 0.625f, 0.8125f, 1.f}));

    // Standing still adds nothing; each point goes once it is 1 s old.
    for (int i = 0; i < 7; ++i) Director::getInstance()->mainLoop(dt);
    EXPECT_EQ(streak->getNumberOfPoints(), 3u) << "the oldest has faded";
    for (int i = 0; i < 10; ++i) Director::getInstance()->mainLoop(dt);
    EXPECT_EQ(streak->getNumberOfPoints(), 0u);

    // Moving again starts a new trail.
    streak->setPosition(100.f, 0.f);
    Director::getInstance()->mainLoop(dt);
    ASSERT_EQ(streak->getNumberOfPoints(), 1u);
    EXPECT_EQ(streak->getPoints().front().pos, Vec2(100.f, 0.f));
    streak->reset();
    EXPECT_EQ(streak->getNumberOfPoints(), 0u);
}

// A 4 x 4 picture: red left half and green right half, or red top half and
// green bottom half.
Texture2D* halves(bool leftRight) {
    Image img(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) img.setPixel(x, y, (leftRight ? x < 2 : y < 2) ? kRed : kGreen);
    return Texture2D::createWithImage(img);
}

TEST_F(MotionStreakTest, TextureLiesAlongTheStripAndMirrorsOnEitherAxis) {
    // A streak moving right from x 10 to x 90 along y 50, 20 wide. Its left
    // (above) shows the picture's first columns; its head (right end) the
    // picture's first rows.
    struct Case {
        const char* name;
        bool leftRight;  // picture halves
        bool mirrorX, mirrorY;
        Color4B above, below;  // at x 50
        Color4B head, tail;    // on the line
    };
    const Case cases[] = {
        {"columns", true, false, false, kRed, kGreen, {}, {}},
        {"columns mirrored on x", true, true, false, kGreen, kRed, {}, {}},
        {"columns mirrored on y", true, false, true, kRed, kGreen, {}, {}},
        {"rows", false, false, false, {}, {}, kRed, kGreen},
        {"rows mirrored on y", false, false, true, {}, {}, kGreen, kRed},
        {"rows mirrored on both", false, true, true, {}, {}, kGreen, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Director::getInstance()->setWinSize(Size(100, 100));
        Scene* scene = Scene::create();
        MotionStreak* streak = MotionStreak::create(10.f, 1.f, 20.f, Color3B::white(), halves(c.leftRight));
        streak->setMirror(c.mirrorX, c.mirrorY);
        scene->addChild(streak);
        streak->setPosition(10.f, 50.f);
        streak->update(0.f);
        streak->setPosition(90.f, 50.f);
        streak->update(0.f);
        ASSERT_EQ(streak->getNumberOfPoints(), 2u);

        Renderer r(100, 100);
        r.render(scene);
        // Window y up: pixel row 100 - y.
        auto at = [&](int x, int y) { return r.target().pixel(x, 100 - y); };
        if (c.leftRight) {
            EXPECT_EQ(at(50, 55), c.above);
            EXPECT_EQ(at(50, 45), c.below);
        } else {
            EXPECT_EQ(at(85, 50), c.head);
            EXPECT_EQ(at(15, 50), c.tail);
        }
        EXPECT_EQ(at(50, 75), Color4B(0, 0, 0, 255)) << "nothing beyond the stroke width";
    }
}

TEST_F(MotionStreakTest, TrailStaysWhereItWasLaidWhenTheParentMoves) {
    Director::getInstance()->setWinSize(Size(100, 100));
    Scene* scene = Scene::create();
    Node* board = Node::create();
    scene->addChild(board);
    MotionStreak* streak = MotionStreak::create(10.f, 1.f, 10.f, Color3B(0, 0, 255), "");
    board->addChild(streak);
    streak->setPosition(10.f, 20.f);
    streak->update(0.f);
    streak->setPosition(10.f, 80.f);
    streak->update(0.f);

    Renderer r(100, 100);
    r.render(scene);
    EXPECT_EQ(r.target().pixel(10, 50), Color4B(0, 0, 255, 255)) << "filled with its colour without a texture";
    board->setPosition(50.f, 0.f);
    r.render(scene);
    EXPECT_EQ(r.target().pixel(10, 50), Color4B(0, 0, 0, 255));
    EXPECT_EQ(r.target().pixel(60, 50), Color4B(0, 0, 255, 255)) << "points are in the parent's space";
}

}  // namespace
