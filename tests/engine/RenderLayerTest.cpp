// A node drawn as a layer when turned: its subtree is drawn unturned into a
// picture of its own and that picture turned, which puts every edge within a
// pixel of where turning each picture puts it; particles that keep their
// place in the scene's world are drawn where they are, not turned twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/ParticleSystem.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "tests/support/EngineTest.h"

using namespace engine;

namespace {

// Draws one scene with two renderers, one using turned layers and one with them switched off, and
// compares the pictures. The fixture puts a board over the whole window and marks it to be drawn
// as a layer when turned; a test fills the board, turns it, calls render() and compares. The
// comparisons allow edges to shift by a pixel.
constexpr int kW = 240, kH = 160;

class RenderLayerTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Emptied before and after each test, so that keys such as "cell" cannot bring back a
        // picture of another test.
        TextureCache::getInstance()->reset();
        Director::getInstance()->setWinSize(Size(kW, kH));
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        board = Node::create();
        board->setContentSize(Size(kW, kH));
        // With the anchor in the middle the board turns about the window's centre, and while it is
        // unturned its children's coordinates are window coordinates.
        board->setAnchorPoint(Vec2(0.5f, 0.5f));
        board->setPosition(kW / 2.f, kH / 2.f);
        board->setDrawnAsLayerWhenTurned(true);
        scene->addChild(board);
        layered.setThreads(1);
        flat.setThreads(1);
        flat.setTurnedLayers(false);
    }
    void TearDown() override {
        scene = nullptr;
        EngineTest::TearDown();
        TextureCache::getInstance()->reset();
    }
    void render() {
        layered.render(scene);
        flat.render(scene);
    }
    // The cast picks the const access to the target, which only reads; non-const access hands out
    // a picture that may be written to.
    const Image& layeredPicture() const { return static_cast<const Renderer&>(layered).target(); }
    const Image& flatPicture() const { return static_cast<const Renderer&>(flat).target(); }

    Scene* scene = nullptr;
    Node* board = nullptr;
    Renderer layered{kW, kH};
    Renderer flat{kW, kH};
};

// The largest difference of the three colour channels; alpha is not compared.
int channelDifference(Color4B a, Color4B b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// Pixels of `a` with no pixel of `b` of the same colour within one pixel.
int unmatched(const Image& a, const Image& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx) {
                    const int bx = x + dx, by = y + dy;
                    // The bounds are tested first, so a neighbour outside `b` is never read. A
                    // corner pixel has four candidates instead of nine.
                    found = bx >= 0 && by >= 0 && bx < b.width() && by < b.height() &&
                            channelDifference(a.pixel(x, y), b.pixel(bx, by)) == 0;
                }
            n += !found;
        }
    return n;
}

// The centre of the pixels with much red and little green.
Vec2 redCentre(const Image& img) {
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const Color4B c = img.pixel(x, y);
            if (c.r > 150 && c.g < 80) sx += x, sy += y, ++n;
        }
    // Without any red pixel the result is (-1, -1), which no real centre can be. The y of a centre
    // counts image rows, from the top down.
    return n ? Vec2(static_cast<float>(sx / n), static_cast<float>(sy / n)) : Vec2(-1.f, -1.f);
}

}  // namespace

TEST_F(RenderLayerTest, ATurnedLayerPutsEveryEdgeWithinAPixelOfTheTurnedPictures) {
    Texture2D* cell = TextureCache::getInstance()->addImage(Image(20, 20, Color4B(40, 160, 70, 255)), "cell");
    Texture2D* brick = TextureCache::getInstance()->addImage(Image(16, 12, Color4B(200, 120, 40, 255)), "brick");
    for (int y = 0; y < kH; y += 20)
        for (int x = 0; x < kW; x += 20) {
            // A chequerboard: (0, 0) and (20, 20) give 0 and take the brick, (20, 0) gives 20 and
            // takes the cell. The brick is smaller than its 20 x 20 place, so background shows
            // beside it and gives more edges to compare.
            Sprite* s = Sprite::createWithTexture((x + y) % 40 ? cell : brick);
            s->setAnchorPoint(Vec2(0.f, 0.f));
            s->setPosition(static_cast<float>(x), static_cast<float>(y));
            board->addChild(s);
        }
    for (float degrees : {0.f, 0.4f, -1.6f}) {
        SCOPED_TRACE(degrees);
        board->setRotation(degrees);
        render();
        EXPECT_EQ(layered.drawCalls(), flat.drawCalls());
        if (degrees == 0.f) {
            EXPECT_EQ(layeredPicture().pixels(), flatPicture().pixels());  // unturned: no layer
            continue;
        }
        // unmatched() looks one way only: a thin strip missing from the layered picture would pass
        // here and is found by the call with the pictures exchanged.
        EXPECT_EQ(unmatched(layeredPicture(), flatPicture()), 0);
        EXPECT_EQ(unmatched(flatPicture(), layeredPicture()), 0);
    }
}

TEST_F(RenderLayerTest, FreeParticlesInATurnedLayerStayWhereTheyAre) {
    // One particle that does not move, shrink or change colour and outlives the test, so its red
    // centre depends on the transforms alone.
    ParticleDescription d;
    d.life = 100.f;
    d.totalParticles = 1;
    d.emissionRate = 10.f;
    d.speed = 0.f;
    d.startSize = 12.f;
    d.endSize = 12.f;
    d.startColor = Color4F(1.f, 0.f, 0.f, 1.f);
    d.endColor = Color4F(1.f, 0.f, 0.f, 1.f);
    d.positionType = ParticlePositionType::Free;
    ParticleSystem* p = ParticleSystem::createWithDescription(d);
    p->setPosition(60.f, 40.f);
    board->addChild(p);
    // The board is turned before the particle is emitted, so the particle is born in an already
    // turned world. At 10 a second, 0.2 seconds are enough for one, and totalParticles stops a
    // second.
    board->setRotation(1.5f);
    Director::getInstance()->mainLoop(0.2f);
    ASSERT_EQ(p->getParticleCount(), 1);
    render();
    const Vec2 a = redCentre(layeredPicture()), b = redCentre(flatPicture());
    // If neither picture had red, both centres would be (-1, -1) and the comparisons below would
    // pass.
    ASSERT_GE(b.x, 0.f);
    EXPECT_NEAR(a.x, b.x, 1.f);
    EXPECT_NEAR(a.y, b.y, 1.f);
}
