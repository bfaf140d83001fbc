// A whole scene drawn by the software renderer: a sprite and a label land
// where their transforms put them, also after a PNG round trip.
#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "tests/support/EngineTest.h"

using namespace engine;

namespace {

class SceneRenderTest : public testsupport::EngineTest {};

bool isRed(Color4B c) { return c.r > 200 && c.g < 60 && c.b < 60; }
bool isBright(Color4B c) { return c.r > 128 && c.g > 128 && c.b > 128; }

// Counts bright pixels of `img` inside the window rectangle r (y up).
int brightPixelsIn(const Image& img, const Rect& r) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            float wx = x + 0.5f, wy = img.height() - (y + 0.5f);
            if (r.containsPoint(Vec2(wx, wy)) && isBright(img.pixel(x, y))) ++n;
        }
    }
    return n;
}

TEST_F(SceneRenderTest, SpriteAndLabelAppearWhereTheirTransformsPutThem) {
    Director::getInstance()->setWinSize(Size(200, 100));
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);

    // A 20 x 10 red picture, anchored in its centre at (50, 30), scaled 2x:
    // it covers x 30..70, y 20..40 in the window.
    Image red(20, 10, Color4B(255, 0, 0, 255));
    Sprite* sprite = Sprite::createWithTexture(TextureCache::getInstance()->addImage(red, "test-red"));
    sprite->setPosition(50, 30);
    sprite->setScale(2.f);
    scene->addChild(sprite);

    // A white "T" whose anchor sits at (150, 70).
    Label* label = Label::createWithSystemFont("T", "verdana", 40);
    label->setPosition(150, 70);
    scene->addChild(label);

    Renderer renderer(200, 100);
    renderer.render(scene);
    std::string path = FileUtils::getInstance()->getWritablePath() + "scene.png";
    ASSERT_TRUE(renderer.target().saveToFile(path));
    Image img;
    ASSERT_TRUE(img.initWithFile(path));
    ASSERT_EQ(img.width(), 200);
    ASSERT_EQ(img.height(), 100);

    // Sprite: inside red, just outside black. Image row = 100 - y.
    EXPECT_TRUE(isRed(img.pixel(31, 100 - 21)));
    EXPECT_TRUE(isRed(img.pixel(69, 100 - 39)));
    EXPECT_TRUE(isRed(img.pixel(50, 100 - 30)));
    EXPECT_FALSE(isRed(img.pixel(28, 100 - 30)));
    EXPECT_FALSE(isRed(img.pixel(72, 100 - 30)));
    EXPECT_FALSE(isRed(img.pixel(50, 100 - 42)));

    // Label: its glyph pixels lie inside its bounding box and nowhere else,
    // and the bar of the T is in the upper part of the box (the glyph
    // image is not drawn upside down).
    Rect box = label->getBoundingBox();
    ASSERT_GT(box.size.width, 10);
    int inside = brightPixelsIn(img, box);
    EXPECT_GT(inside, 30);
    EXPECT_EQ(brightPixelsIn(img, Rect(0, 0, 200, 100)), inside);
    Rect upper(box.origin.x, box.getMidY(), box.size.width, box.size.height / 2);
    Rect lower(box.origin.x, box.origin.y, box.size.width, box.size.height / 2);
    EXPECT_GT(brightPixelsIn(img, upper), brightPixelsIn(img, lower));
}

}  // namespace
