// Sprite sheets, frames, batches and frame animations.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "tests/support/EngineTest.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Opaque throughout, so they compare equal to rendered pixels directly, alpha included.
constexpr Color4B kBlack(0, 0, 0, 255);
constexpr Color4B kRed(255, 0, 0, 255);
constexpr Color4B kGreen(0, 255, 0, 255);
constexpr Color4B kBlue(0, 0, 255, 255);

// Each test starts with empty caches, a 40 x 20 window and its own folder holding a freshly
// written rgb.png. The sheet is made in code, so the expected colour of each square is known
// exactly.
class GraphicsSprite : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The three caches are singletons and outlive a test. Names such as "red", "start" or
        // "blast" left by an earlier test would otherwise be found again here.
        reset();
        // The running test's name is part of the folder, so tests that write the same file names
        // don't meet. The path ends in a slash because the tests append file names to it directly.
        dir = FileUtils::getInstance()->getWritablePath() + "sheets-" +
              testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        fs::create_directories(dir);
        // A 12 x 4 sheet: red, green and blue squares of 4 x 4.
        Image sheet(12, 4);
        const Color4B colours[3] = {kRed, kGreen, kBlue};
        // Integer division picks the colour: x 0 to 3 gives 0 (red), 4 to 7 gives 1 (green), 8 to
        // 11 gives 2 (blue).
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 12; ++x) sheet.setPixel(x, y, colours[x / 4]);
        EXPECT_TRUE(sheet.saveToFile(dir + "rgb.png"));
        Director::getInstance()->setWinSize(Size(40, 20));
    }
    void TearDown() override {
        EngineTest::TearDown();
        reset();
    }
    // Frames, animations and textures are emptied together, since frames and animations refer to
    // textures and a partial reset would mix old and new ones.
    static void reset() {
        SpriteFrameCache::getInstance()->reset();
        AnimationCache::getInstance()->reset();
        TextureCache::getInstance()->reset();
    }
    std::string write(const std::string& name, const std::string& text) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a caller can load the file. Opening it truncates, so a name may be written again
        // with other text. Binary mode keeps the bytes as given.
        std::ofstream(dir + name, std::ios::binary) << text;
        return dir + name;
    }
    // The picture is named without a folder and is found beside the description. The three
    // rectangles match the squares painted in SetUp.
    std::string rgbDescription() {
        return write("rgb.json", R"({"texture": "rgb.png", "frames": {
            "r.png": {"x": 0, "y": 0, "w": 4, "h": 4},
            "g.png": {"x": 4, "y": 0, "w": 4, "h": 4},
            "b.png": {"x": 8, "y": 0, "w": 4, "h": 4}}})");
    }
    // What a sprite shows at its centre, drawn alone.
    static Color4B centreColour(Sprite* s) {
        // The sprite is moved to the middle of a 40 x 20 target, so a position set earlier is
        // lost. A centred 4 x 4 sprite covers x 18 to 21 and rows 8 to 11, which includes the
        // pixel read.
        Scene* scene = Scene::create();
        s->setPosition(20, 10);
        scene->addChild(s);
        Renderer r(40, 20);
        r.render(scene);
        // Detached without cleanup, so the same sprite can be handed in again after its frame
        // changes. The pixels stay in the renderer, so they can be read afterwards.
        scene->removeChild(s, false);
        return r.target().pixel(20, 10);
    }

    // Set when the fixture is built, before SetUp. Resetting empties this same object, so the
    // pointer stays usable for the whole test.
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    std::string dir;
};

}  // namespace

TEST_F(GraphicsSprite, SheetFramesShowTheirPartOfOneSharedTexture) {
    ASSERT_TRUE(frames->addSpriteFramesWithFile(rgbDescription()));
    EXPECT_EQ(frames->frameCount(), 3u);
    EXPECT_TRUE(frames->isSpriteFramesWithFileLoaded(dir + "rgb.json"));
    SpriteFrame* g = frames->getSpriteFrameByName("g.png");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->getRect(), Rect(4, 0, 4, 4));
    EXPECT_FALSE(g->getTexture()->isPlaceholder());
    // Two frames of one sheet must give the same texture object, not two equal copies.
    EXPECT_EQ(g->getTexture(), frames->getSpriteFrameByName("b.png")->getTexture());

    Sprite* s = Sprite::createWithSpriteFrameName("b.png");
    EXPECT_EQ(s->getContentSize(), Size(4, 4));
    EXPECT_EQ(s->getTextureRect(), Rect(8, 0, 4, 4));
    EXPECT_TRUE(s->isFrameDisplayed(frames->getSpriteFrameByName("b.png")));
    EXPECT_EQ(centreColour(s), kBlue);
    s->setSpriteFrame("g.png");
    EXPECT_EQ(centreColour(s), kGreen);

    // Without "texture" the picture is the description's name with ".png".
    write("rgb.frames", R"({"frames": {"whole.png": {"x": 0, "y": 0, "w": 12, "h": 4}}})");
    ASSERT_TRUE(frames->addSpriteFramesWithFile(dir + "rgb.frames"));
    // The second description leads to the same rgb.png, so the cached texture is reused rather
    // than loaded again.
    EXPECT_EQ(frames->getSpriteFrameByName("whole.png")->getTexture(), g->getTexture());

    // Four frames are held by now. Removing by file drops only the three that rgb.json named,
    // which leaves "whole.png".
    frames->removeSpriteFramesFromFile(dir + "rgb.json");
    EXPECT_EQ(frames->frameCount(), 1u);
    EXPECT_FALSE(frames->hasSpriteFrame("g.png"));
    frames->removeSpriteFrames();
    EXPECT_EQ(frames->frameCount(), 0u);
    // The sprite keeps what it showed.
    EXPECT_EQ(centreColour(s), kGreen);
}

TEST_F(GraphicsSprite, BadSheetDescriptionsAddNothing) {
    // One frame is present beforehand, so a count of 1 later shows both that a refused file added
    // nothing and that it removed nothing.
    frames->addSpriteFrame(SpriteFrame::createWithTexture(nullptr, Rect(0, 0, 1, 1)), "kept.png");
    // Pairs of a label and a description text. The case without h also holds a valid "b.png": one
    // bad frame must refuse the whole file, not just itself.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"not json", "{\"frames\": "},
        {"an array", "[1, 2]"},
        {"no frames", R"({"texture": "rgb.png"})"},
        {"frames not an object", R"({"texture": "rgb.png", "frames": [1]})"},
        {"texture not a name", R"({"texture": 5, "frames": {"a.png": {"x": 0, "y": 0, "w": 1, "h": 1}}})"},
        {"a frame without h", R"({"frames": {"a.png": {"x": 0, "y": 0, "w": 4},
                                            "b.png": {"x": 0, "y": 0, "w": 4, "h": 4}}})"},
        {"a negative x", R"({"frames": {"a.png": {"x": -1, "y": 0, "w": 4, "h": 4}}})"},
        {"a zero width", R"({"frames": {"a.png": {"x": 0, "y": 0, "w": 0, "h": 4}}})"},
        {"a number as text", R"({"frames": {"a.png": {"x": "0", "y": 0, "w": 4, "h": 4}}})"},
        {"a frame not an object", R"({"frames": {"a.png": 7}})"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        // A new capture for each case, so a message logged for an earlier one can't satisfy the
        // check.
        LogCapture logs;
        EXPECT_FALSE(frames->addSpriteFramesWithFile(write("bad.json", text)));
        EXPECT_FALSE(logs.lines().empty());
        EXPECT_EQ(frames->frameCount(), 1u);
        // A refused file must not be remembered as loaded, which matters here because every case
        // reuses the same path.
        EXPECT_FALSE(frames->isSpriteFramesWithFileLoaded(dir + "bad.json"));
    }
    LogCapture logs;
    EXPECT_FALSE(frames->addSpriteFramesWithFile(dir + "absent.json"));
    EXPECT_TRUE(logs.contains("absent.json"));
    EXPECT_EQ(frames->frameCount(), 1u);
}

TEST_F(GraphicsSprite, MissingFramesAndPicturesStillGiveSprites) {
    LogCapture logs;
    Sprite* s = Sprite::createWithSpriteFrameName("nowhere.png");
    ASSERT_NE(s, nullptr);
    // With no frame to give a size, the sprite takes that of the 64 x 64 placeholder.
    EXPECT_EQ(s->getContentSize(), Size(64, 64));
    ASSERT_NE(s->getTexture(), nullptr);
    EXPECT_TRUE(s->getTexture()->isPlaceholder());
    EXPECT_TRUE(logs.contains("nowhere.png"));
    // Only sprite creation falls back to a placeholder; the lookup itself still answers null, so
    // callers of it must check.
    EXPECT_EQ(frames->getSpriteFrameByName("nowhere.png"), nullptr);

    // A sheet whose picture is missing gives frames on a placeholder.
    ASSERT_TRUE(frames->addSpriteFramesWithFile(
        write("lost.json", R"({"texture": "lost.png", "frames": {"l.png": {"x": 0, "y": 0, "w": 8, "h": 8}}})")));
    EXPECT_TRUE(frames->getSpriteFrameByName("l.png")->getTexture()->isPlaceholder());
    Sprite* lost = Sprite::createWithSpriteFrameName("l.png");
    // The size comes from the described rectangle, not from the placeholder, so a layout holds
    // even when the picture is lost.
    EXPECT_EQ(lost->getContentSize(), Size(8, 8));

    // Sprites are colour nodes, centred by default; without a texture they
    // are empty until given a rectangle.
    Sprite* plain = Sprite::create();
    EXPECT_TRUE(plain->isRGBAProtocol());
    EXPECT_EQ(plain->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(plain->getContentSize(), Size(0, 0));
    // The rectangle alone gives the sprite a size; with no texture it is then drawn as a plain
    // area of its colour.
    plain->setTextureRect(Rect(0, 0, 6, 6));
    plain->setColor(Color3B(0, 255, 0));
    EXPECT_EQ(centreColour(plain), kGreen);
}

TEST_F(GraphicsSprite, BatchChildrenDrawInZOrderAndOtherTexturesAreAccepted) {
    ASSERT_TRUE(frames->addSpriteFramesWithFile(rgbDescription()));
    SpriteBatchNode* batch = SpriteBatchNode::create(dir + "rgb.png", 4);
    EXPECT_EQ(batch->getTexture(), frames->getSpriteFrameByName("r.png")->getTexture());
    EXPECT_EQ(batch->getCapacity(), 4);
    Sprite* red = Sprite::createWithSpriteFrameName("r.png");
    Sprite* blue = Sprite::createWithSpriteFrameName("b.png");
    red->setPosition(20, 10);
    blue->setPosition(22, 10);  // overlaps the red one on x 20..21
    // Red is added first but with the higher z, so drawing in order of adding would put blue on
    // top and fail the check at x 21.
    batch->addChild(red, 2);
    batch->addChild(blue, 1);

    // Capturing starts after the two sheet sprites were added, so the single message counted
    // belongs to the sprite with the other texture.
    LogCapture logs;
    Sprite* stranger = Sprite::createWithTexture(TextureCache::getInstance()->addImage(Image(2, 2, kGreen), "g"));
    stranger->setPosition(5, 5);
    batch->addChild(stranger);
    EXPECT_EQ(logs.count("SpriteBatchNode"), 1u);

    Scene* scene = Scene::create();
    scene->addChild(batch);
    Renderer r(40, 20);
    r.render(scene);
    // Positions count y upwards while pixel rows count from the top. Red covers x 18 to 21 and
    // blue x 20 to 23, both on rows 8 to 11. The 2 x 2 stranger at (5, 5) covers x 4 to 5 on rows
    // 14 to 15.
    EXPECT_EQ(r.target().pixel(18, 9), kRed);
    EXPECT_EQ(r.target().pixel(21, 9), kRed);  // z 2 over z 1
    EXPECT_EQ(r.target().pixel(23, 9), kBlue);
    EXPECT_EQ(r.target().pixel(5, 14), kGreen);
    EXPECT_EQ(r.target().pixel(30, 9), kBlack);
    // Blue goes from z 1 to 3, above red's 2, so the shared pixel at x 21 changes colour on the
    // next render.
    batch->reorderChild(blue, 3);
    r.render(scene);
    EXPECT_EQ(r.target().pixel(21, 9), kBlue);
}

TEST_F(GraphicsSprite, AnimateShowsTheFrameOfItsTime) {
    ASSERT_TRUE(frames->addSpriteFramesWithFile(rgbDescription()));
    std::vector<SpriteFrame*> list = {frames->getSpriteFrameByName("r.png"), frames->getSpriteFrameByName("g.png"),
                                      frames->getSpriteFrameByName("b.png")};
    Animation* anim = Animation::createWithSpriteFrames(list, 0.1f, 2);
    // The animation's duration is one pass, 3 x 0.1 s; the action's includes both loops, 2 x 0.3
    // s.
    EXPECT_FLOAT_EQ(anim->getDuration(), 0.3f);
    Animate* animate = Animate::create(anim);
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.6f);

    // Elapsed seconds -> frame: 0.1 s each, twice over, the last frame at the
    // end; an exact boundary already shows the next frame.
    struct Case {
        float elapsed;
        int frame;
    };
    // The index is asked by progress from 0 to 1, hence the division by 0.6. For 0.45 s that is
    // 0.75, or 1.5 passes: half way through the second pass of three frames, so frame 1. At 0.6 s
    // it stays on frame 2 instead of wrapping to 0.
    for (const Case& c : {Case{0.f, 0}, Case{0.05f, 0}, Case{0.1f, 1}, Case{0.199f, 1}, Case{0.25f, 2},
                          Case{0.3f, 0}, Case{0.35f, 0}, Case{0.45f, 1}, Case{0.599f, 2}, Case{0.6f, 2}}) {
        SCOPED_TRACE(c.elapsed);
        EXPECT_EQ(animate->frameIndexAt(c.elapsed / 0.6f), c.frame);
    }

    // Played on a running sprite by the frame loop.
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    Sprite* s = Sprite::createWithTexture(TextureCache::getInstance()->addImage(Image(6, 6, kBlack), "start"));
    scene->addChild(s);
    s->runAction(animate);
    std::vector<Rect> seen;
    // Six steps fill the 0.6 s; the seventh shows that the last frame stays once the action has
    // ended.
    for (int i = 0; i < 7; ++i) {
        Director::getInstance()->mainLoop(0.1f);
        seen.push_back(s->getTextureRect());
    }
    const Rect r(0, 0, 4, 4), g(4, 0, 4, 4), b(8, 0, 4, 4);
    // Steps of 0.1 s land on the boundaries: 0.1 -> g, 0.2 -> b, 0.3 -> r ...
    EXPECT_EQ(seen, (std::vector<Rect>{g, b, r, g, b, b, b}));
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
    // The sprite began at 6 x 6, so its size follows the frame shown.
    EXPECT_EQ(s->getContentSize(), Size(4, 4));
}

TEST_F(GraphicsSprite, AnimateRestoresTheOriginalFrameOnlyWhenAsked) {
    ASSERT_TRUE(frames->addSpriteFramesWithFile(rgbDescription()));
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    Texture2D* startTex = TextureCache::getInstance()->addImage(Image(6, 6, kBlack), "start");
    // Covers all four pairings of restoring or not with stopping early or running to the end.
    for (bool restore : {false, true}) {
        for (bool early : {false, true}) {
            SCOPED_TRACE(testing::Message() << "restore " << restore << " early " << early);
            Animation* anim = Animation::create();
            anim->addSpriteFrame(frames->getSpriteFrameByName("r.png"));
            anim->addSpriteFrame(frames->getSpriteFrameByName("g.png"));
            anim->setDelayPerUnit(0.1f);
            anim->setRestoreOriginalFrame(restore);
            Sprite* s = Sprite::createWithTexture(startTex);
            scene->addChild(s);
            Action* a = s->runAction(Animate::create(anim));
            Director::getInstance()->mainLoop(0.05f);
            EXPECT_EQ(s->getTextureRect(), Rect(0, 0, 4, 4));
            // After 0.05 s the first frame is showing, so an early stop leaves red. Otherwise four
            // more steps reach 0.25 s, past the 0.2 s duration, and green is the last frame.
            if (early)
                s->stopAction(a);
            else
                for (int i = 0; i < 4; ++i) Director::getInstance()->mainLoop(0.05f);
            // Restoring applies to a stopped action as well as a finished one, and brings back
            // both the texture and its rectangle.
            if (restore) {
                EXPECT_EQ(s->getTexture(), startTex);
                EXPECT_EQ(s->getTextureRect(), Rect(0, 0, 6, 6));
            } else {
                EXPECT_NE(s->getTexture(), startTex);
                EXPECT_EQ(s->getTextureRect(), early ? Rect(0, 0, 4, 4) : Rect(4, 0, 4, 4));
            }
            s->removeFromParent();
        }
    }

    // On a node that is not a sprite it logs and does nothing.
    LogCapture logs;
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(Animate::create(Animation::createWithSpriteFrames({frames->getSpriteFrameByName("r.png")}, 0.1f)));
    // One step of 0.2 s runs past the whole 0.1 s action, so both its start and its end are met on
    // a plain node.
    Director::getInstance()->mainLoop(0.2f);
    EXPECT_TRUE(logs.contains("not a sprite"));
}

TEST_F(GraphicsSprite, AnimationCacheKeepsAnimationsByName) {
    AnimationCache* cache = AnimationCache::getInstance();
    Animation* a = Animation::create();
    a->addSpriteFrameWithFile(dir + "rgb.png");
    cache->addAnimation(a, "blast");
    EXPECT_EQ(cache->getAnimation("blast"), a);
    // A frame made from a file spans the whole picture, here the 12 x 4 sheet.
    EXPECT_EQ(a->getFrames()[0]->getRect(), Rect(0, 0, 12, 4));
    Animation* b = Animation::create();
    // Adding under a name in use replaces the entry. The count of 0 after a single removal
    // confirms that the first animation wasn't kept beside it.
    cache->addAnimation(b, "blast");
    EXPECT_EQ(cache->getAnimation("blast"), b);
    cache->removeAnimation("blast");
    LogCapture logs;
    EXPECT_EQ(cache->getAnimation("blast"), nullptr);
    EXPECT_TRUE(logs.contains("blast"));
    EXPECT_EQ(cache->count(), 0u);
}
