// Render textures: nodes drawn off screen, read back top row first, saved
// as PNG and JPEG files and shown as sprites.
#include <gtest/gtest.h>

#include <string>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/RenderTexture.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "tests/support/EngineTest.h"

using namespace engine;

namespace {

constexpr Color4B kClear(0, 0, 0, 0);
constexpr Color4B kRed(255, 0, 0, 255);

class GraphicsRenderTexture : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        TextureCache::getInstance()->reset();
    }
    void TearDown() override {
        EngineTest::TearDown();
        TextureCache::getInstance()->reset();
    }
    // A render texture of 40 x 30 holding a red 10 x 10 square in its
    // top-left corner and a half-transparent one in its bottom-right.
    RenderTexture* drawn() {
        RenderTexture* rt = RenderTexture::create(40, 30);
        Node* root = Node::create();
        Sprite* red = Sprite::createWithTexture(TextureCache::getInstance()->addImage(Image(10, 10, kRed), "red"));
        red->setAnchorPoint(Vec2(0, 1));
        red->setPosition(0, 30);
        Sprite* faint = Sprite::createWithTexture(red->getTexture());
        faint->setAnchorPoint(Vec2(1, 0));
        faint->setPosition(40, 0);
        faint->setOpacity(128);
        root->addChild(red);
        root->addChild(faint);
        rt->beginWithClear(0.f, 0.f, 0.f, 0.f);
        rt->drawNode(root);
        rt->end();
        return rt;
    }
    static std::string writable(const std::string& name) {
        return FileUtils::getInstance()->getWritablePath() + name;
    }
};

}  // namespace

TEST_F(GraphicsRenderTexture, DrawsNodesAndReadsBackTopRowFirst) {
    RenderTexture* rt = drawn();
    EXPECT_EQ(rt->getPixelsWide(), 40);
    EXPECT_EQ(rt->getPixelsHigh(), 30);
    EXPECT_FALSE(rt->isDrawing());
    Image img = rt->newImage();
    EXPECT_EQ(img.pixel(0, 0), kRed);
    EXPECT_EQ(img.pixel(9, 9), kRed);
    EXPECT_EQ(img.pixel(10, 5), kClear);
    EXPECT_EQ(img.pixel(20, 15), kClear);
    // Half-transparent red over transparent stays red at half alpha.
    EXPECT_EQ(img.pixel(35, 25), Color4B(255, 0, 0, 128));
    // Bottom-up rows on request; the texture holds the same as the image.
    EXPECT_EQ(rt->newImage(false).pixel(0, 29), kRed);
    EXPECT_EQ(rt->getTexture()->getImage().pixels(), img.pixels());

    // Clearing again starts over.
    rt->beginWithClear(Color4B(0, 0, 255, 255));
    rt->end();
    EXPECT_EQ(rt->newImage().pixel(0, 0), Color4B(0, 0, 255, 255));
}

TEST_F(GraphicsRenderTexture, SavesPngAndJpegIntoTheWritableFolder) {
    RenderTexture* rt = drawn();
    ASSERT_TRUE(rt->saveToFile("screen.png"));
    Image png;
    ASSERT_TRUE(png.initWithFile(writable("screen.png")));
    EXPECT_EQ(png.pixels(), rt->newImage().pixels());

    ASSERT_TRUE(rt->saveToFile("shareImage.jpg"));
    Image jpg;
    ASSERT_TRUE(jpg.initWithFile(writable("shareImage.jpg")));
    ASSERT_EQ(jpg.width(), 40);
    Color4B corner = jpg.pixel(2, 2), empty = jpg.pixel(22, 15);
    EXPECT_GT(corner.r, 230);
    EXPECT_LT(corner.g, 25);
    EXPECT_EQ(corner.a, 255);
    EXPECT_LT(empty.r + empty.g + empty.b, 20);  // transparent black saved as black
    EXPECT_EQ(empty.a, 255);

    // The format may also be given; an unknown extension is refused.
    ASSERT_TRUE(rt->saveToFile("no-extension", RenderTexture::Format::JPEG));
    Image given;
    EXPECT_TRUE(given.initWithFile(writable("no-extension")));
    ASSERT_TRUE(rt->saveToFile("opaque.png", RenderTexture::Format::PNG, false));
    Image opaque;
    ASSERT_TRUE(opaque.initWithFile(writable("opaque.png")));
    EXPECT_EQ(opaque.pixel(20, 15).a, 255);
    LogCapture logs;
    EXPECT_FALSE(rt->saveToFile("screen.gif"));
    EXPECT_FALSE(rt->saveToFile(""));
    EXPECT_EQ(logs.lines().size(), 2u);
}

TEST_F(GraphicsRenderTexture, ShowsItsPictureAsASpriteAndSurvivesComingBack) {
    RenderTexture* rt = drawn();
    Director::getInstance()->setWinSize(Size(40, 30));
    Scene* scene = Scene::create();
    rt->setPosition(20, 15);  // its sprite is centred on it
    scene->addChild(rt);
    Renderer screen(40, 30);
    screen.render(scene);
    EXPECT_EQ(screen.target().pixel(5, 5), kRed);
    EXPECT_EQ(screen.target().pixel(20, 15), Color4B(0, 0, 0, 255));

    NotificationCenter::getInstance()->postNotification("event_come_to_foreground");
    EXPECT_EQ(rt->newImage().pixel(5, 5), kRed);
    scene->removeAllChildren();
    Director::getInstance()->mainLoop(0.f);  // the render texture is gone
    NotificationCenter::getInstance()->postNotification("event_come_to_foreground");
}

TEST_F(GraphicsRenderTexture, DrawingOutsideBeginAndEndIsLoggedAndDone) {
    RenderTexture* rt = RenderTexture::create(4, 4);
    Sprite* s = Sprite::createWithTexture(TextureCache::getInstance()->addImage(Image(4, 4, kRed), "red"));
    s->setAnchorPoint(Vec2(0, 0));
    LogCapture logs;
    rt->drawNode(s);
    rt->end();
    EXPECT_EQ(logs.lines().size(), 2u);
    EXPECT_EQ(rt->newImage().pixel(1, 1), kRed);

    // An empty render texture draws and saves nothing, without crashing.
    RenderTexture* none = RenderTexture::create(0, 5);
    none->beginWithClear(Color4B(1, 2, 3, 4));
    none->drawNode(s);
    none->end();
    EXPECT_FALSE(none->saveToFile("none.png"));
}
