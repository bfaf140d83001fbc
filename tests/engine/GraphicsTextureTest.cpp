// The texture cache: pictures loaded once, placeholders of declared sizes for
// missing pictures, removal that never pulls a texture from under a sprite,
// reloads and loads delivered in a later frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/NotificationCenter.h"
#include "engine/PictureManifest.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "tests/support/EngineTest.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class GraphicsTexture : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        reset();
        // A resource root of our own with a "res" search path, like the game.
        root = FileUtils::getInstance()->getWritablePath() + "resroot-" +
               testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(root + "/res/ui");
        FileUtils::getInstance()->setResourceRoot(root);
        FileUtils::getInstance()->setSearchPaths({"res"});
    }
    void TearDown() override {
        EngineTest::TearDown();
        reset();
        FileUtils::getInstance()->reset();
    }
    static void reset() {
        TextureCache::getInstance()->reset();
        PictureManifest::getInstance()->reset();
    }
    // Writes a picture file under res/.
    std::string writePicture(const std::string& name, const Image& img) {
        std::string path = root + "/res/" + name;
        fs::create_directories(fs::path(path).parent_path());
        EXPECT_TRUE(img.saveToFile(path));
        return path;
    }
    void writeText(const std::string& relPath, const std::string& text) {
        std::ofstream(root + "/" + relPath, std::ios::binary) << text;
    }

    TextureCache* cache = TextureCache::getInstance();
    std::string root;
};

}  // namespace

TEST_F(GraphicsTexture, PicturesAreFoundThroughSearchPathsAndLoadedOnce) {
    std::string full = writePicture("ui/button.png", Image(6, 4, Color4B(9, 8, 7, 255)));
    Texture2D* tex = cache->addImage("ui/button.png");
    ASSERT_NE(tex, nullptr);
    EXPECT_FALSE(tex->isPlaceholder());
    EXPECT_EQ(tex->getPixelsWide(), 6);
    EXPECT_EQ(tex->getPixelsHigh(), 4);
    EXPECT_EQ(tex->getContentSize(), Size(6, 4));
    EXPECT_EQ(tex->getImage().pixel(5, 3), Color4B(9, 8, 7, 255));
    // Same texture by name, by full path, and for lookups by either.
    EXPECT_EQ(cache->addImage("ui/button.png"), tex);
    EXPECT_EQ(cache->addImage(full), tex);
    EXPECT_EQ(cache->getTextureForKey("ui/button.png"), tex);
    EXPECT_EQ(cache->getTextureForKey(full), tex);
    EXPECT_EQ(cache->textureCount(), 1u);
    EXPECT_EQ(cache->getTextureForKey("ui/other.png"), nullptr);

    // JPEG files load too.
    Image jpg(8, 8, Color4B(200, 100, 50, 255));
    ASSERT_TRUE(jpg.saveToFile(root + "/res/ui/photo.jpg"));
    EXPECT_FALSE(cache->addImage("ui/photo.jpg")->isPlaceholder());
}

TEST_F(GraphicsTexture, MissingPicturesGetPlaceholdersOfTheDeclaredSize) {
    writeText("res/picture-sizes.json",
              R"({"ui/flag.png": [128, 85], "tiles/wall.png": [64, 89], "bad/entry.png": [0, 5], "x.png": "big"})");
    PictureManifest::getInstance()->declare("code/declared.png", Size(30, 12));
    struct Case {
        const char* path;
        int w, h;
    };
    for (const Case& c : {Case{"ui/flag.png", 128, 85}, Case{"tiles/wall.png", 64, 89},
                          Case{"code/declared.png", 30, 12}, Case{"bad/entry.png", 64, 64}, Case{"x.png", 64, 64},
                          Case{"never/declared.png", 64, 64}}) {
        SCOPED_TRACE(c.path);
        Texture2D* tex = cache->addImage(c.path);
        ASSERT_NE(tex, nullptr);
        EXPECT_TRUE(tex->isPlaceholder());
        EXPECT_EQ(tex->getPixelsWide(), c.w);
        EXPECT_EQ(tex->getPixelsHigh(), c.h);
        Sprite* s = Sprite::create(c.path);
        EXPECT_EQ(s->getContentSize(), Size(static_cast<float>(c.w), static_cast<float>(c.h)));
    }
}

TEST_F(GraphicsTexture, AMalformedManifestDeclaresNothing) {
    writeText("res/picture-sizes.json", R"({"ui/flag.png": [128, 85],)");
    LogCapture logs;
    EXPECT_EQ(cache->addImage("ui/flag.png")->getPixelsWide(), 64);
    EXPECT_TRUE(logs.contains("PictureManifest"));
    EXPECT_FALSE(PictureManifest::getInstance()->loadFromString("[1, 2]"));
}

TEST_F(GraphicsTexture, MissingOrBrokenPicturesLogOncePerPathAndNeverCrash) {
    writeText("res/ui/broken.png", "\x89PNG\r\n\x1a\nthis is not a picture");
    LogCapture logs;
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(cache->addImage("ui/missing.png")->isPlaceholder());
        EXPECT_TRUE(cache->addImage("ui/broken.png")->isPlaceholder());
        EXPECT_NE(Sprite::create("ui/missing.png"), nullptr);
    }
    EXPECT_EQ(logs.count("ui/missing.png"), 1u);
    EXPECT_EQ(logs.count("TextureCache: cannot decode"), 1u);
    // Removing and asking again does not log again.
    cache->removeTextureForKey("ui/missing.png");
    cache->addImage("ui/missing.png");
    EXPECT_EQ(logs.count("ui/missing.png"), 1u);
    // Empty names and empty images give placeholders too.
    EXPECT_TRUE(cache->addImage("")->isPlaceholder());
    EXPECT_TRUE(cache->addImage(Image(), "empty-key")->isPlaceholder());
}

TEST_F(GraphicsTexture, PicturesAskedForAgainCostNoFileSystemCall) {
    writePicture("ui/found.png", Image(3, 3, Color4B(1, 2, 3, 255)));
    FileUtils* files = FileUtils::getInstance();
    Texture2D* found = cache->addImage("ui/found.png");
    Texture2D* missing = cache->addImage("ui/missing.png");
    const uint64_t before = files->fileQueries();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cache->addImage("ui/found.png"), found);
        EXPECT_EQ(cache->addImage("ui/missing.png"), missing);
        EXPECT_EQ(cache->getTextureForKey("ui/found.png"), found);
        EXPECT_EQ(cache->getTextureForKey("ui/missing.png"), missing);
    }
    EXPECT_EQ(files->fileQueries(), before);
    // A missing placeholder dropped and asked for again is made again, still
    // without looking for the file.
    cache->removeUnusedTextures();
    EXPECT_TRUE(cache->addImage("ui/missing.png")->isPlaceholder());
    EXPECT_EQ(files->fileQueries(), before);

    // New search paths are searched.
    fs::create_directories(root + "/extra/ui");
    ASSERT_TRUE(Image(5, 5, Color4B(9, 9, 9, 255)).saveToFile(root + "/extra/ui/missing.png"));
    files->setSearchPaths({"res", "extra"});
    Texture2D* now = cache->addImage("ui/missing.png");
    EXPECT_FALSE(now->isPlaceholder());
    EXPECT_EQ(now->getPixelsWide(), 5);
    EXPECT_EQ(cache->addImage("ui/found.png")->getImage().pixel(0, 0), Color4B(1, 2, 3, 255));

    // An absolute path is looked for each time until the file is there.
    const std::string later = root + "/later.png";
    EXPECT_TRUE(cache->addImage(later)->isPlaceholder());
    ASSERT_TRUE(Image(2, 7, Color4B(4, 4, 4, 255)).saveToFile(later));
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->addImage(later)->getPixelsHigh(), 7);
}

TEST_F(GraphicsTexture, PlaceholdersAreColouredBoxesThatTellPathsApart) {
    Texture2D* a = cache->addImage("ui/a.png");
    Texture2D* b = cache->addImage("ui/b.png");
    EXPECT_FALSE(a->getPlaceholderColor() == b->getPlaceholderColor());
    const Image& img = a->getImage();
    Color4B fill = a->getPlaceholderColor();
    Color4B border = img.pixel(0, 0);
    EXPECT_EQ(img.pixel(1, 40), border);
    EXPECT_EQ(img.pixel(63, 20), border);
    EXPECT_EQ(img.pixel(50, 10), fill);              // off the diagonal
    EXPECT_EQ(img.pixel(30, 30), border);            // on it
    EXPECT_LT(border.r + border.g + border.b, fill.r + fill.g + fill.b);
    // The same path always gets the same colour.
    cache->reset();
    EXPECT_EQ(cache->addImage("ui/a.png")->getPlaceholderColor(), fill);

    // And a sprite of it draws that box.
    Director::getInstance()->setWinSize(Size(64, 64));
    Scene* scene = Scene::create();
    Sprite* s = Sprite::create("ui/a.png");
    s->setAnchorPoint(Vec2(0, 0));
    scene->addChild(s);
    Renderer r(64, 64);
    r.render(scene);
    EXPECT_EQ(r.target().pixel(50, 10), fill);
    EXPECT_EQ(r.target().pixel(0, 5), border);
}

TEST_F(GraphicsTexture, RemovalNeverPullsATextureFromUnderASprite) {
    Texture2D* held = cache->addImage(Image(4, 4, Color4B(255, 0, 0, 255)), "held");
    cache->addImage(Image(4, 4), "loose");
    RefPtr<Sprite> sprite = Sprite::createWithTexture(held);

    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureForKey("loose"), nullptr);
    EXPECT_EQ(cache->getTextureForKey("held"), held);

    cache->removeTextureForKey("held");
    EXPECT_EQ(cache->getTextureForKey("held"), nullptr);
    ASSERT_EQ(sprite->getTexture(), held);
    EXPECT_EQ(held->getReferenceCount(), 1u);

    cache->addImage(Image(2, 2), "again");
    cache->removeAllTextures();
    EXPECT_EQ(cache->textureCount(), 0u);

    // The sprite still draws its texture.
    Director::getInstance()->setWinSize(Size(8, 8));
    Scene* scene = Scene::create();
    sprite->setPosition(4, 4);
    scene->addChild(sprite);
    Renderer r(8, 8);
    r.render(scene);
    EXPECT_EQ(r.target().pixel(4, 4), Color4B(255, 0, 0, 255));

    // A new picture under the key of a held texture replaces the cache entry
    // only.
    Texture2D* first = cache->addImage(Image(2, 2), "k");
    first->retain();
    Texture2D* second = cache->addImage(Image(3, 3), "k");
    EXPECT_NE(first, second);
    EXPECT_EQ(cache->getTextureForKey("k"), second);
    EXPECT_EQ(first->getPixelsWide(), 2);
    first->release();

    cache->removeTexture(second);
    EXPECT_EQ(cache->getTextureForKey("k"), nullptr);
}

TEST_F(GraphicsTexture, ReloadReadsFilesAgainIntoTheSameTextures) {
    writePicture("ui/skin.png", Image(2, 2, Color4B(255, 0, 0, 255)));
    Texture2D* skin = cache->addImage("ui/skin.png");
    Texture2D* late = cache->addImage("ui/late.png");
    Texture2D* fromImage = cache->addImage(Image(1, 1, Color4B(1, 2, 3, 4)), "made");
    ASSERT_TRUE(late->isPlaceholder());

    writePicture("ui/skin.png", Image(2, 2, Color4B(0, 0, 255, 255)));
    writePicture("ui/late.png", Image(5, 3, Color4B(0, 255, 0, 255)));
    cache->reloadAllTextures();
    EXPECT_EQ(skin->getImage().pixel(0, 0), Color4B(0, 0, 255, 255));
    EXPECT_FALSE(late->isPlaceholder());
    EXPECT_EQ(late->getPixelsWide(), 5);
    EXPECT_EQ(cache->addImage("ui/late.png"), late);
    EXPECT_EQ(fromImage->getImage().pixel(0, 0), Color4B(1, 2, 3, 4));

    // A file that vanished keeps its pixels.
    fs::remove(root + "/res/ui/skin.png");
    cache->reloadAllTextures();
    EXPECT_EQ(skin->getImage().pixel(0, 0), Color4B(0, 0, 255, 255));
}

TEST_F(GraphicsTexture, AsyncLoadsArriveOnTheMainLoopInALaterFrame) {
    writePicture("ui/async.png", Image(3, 2, Color4B(1, 1, 1, 255)));
    Director* director = Director::getInstance();
    std::vector<std::string> got;
    auto record = [&](const std::string& tag) {
        return [&got, tag](Texture2D* t) {
            ASSERT_NE(t, nullptr);
            got.push_back(tag + ":" + std::to_string(t->getPixelsWide()));
        };
    };
    cache->addImageAsync("ui/async.png", record("a"));
    cache->addImageAsync("ui/nowhere.png", record("missing"));
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(cache->pendingAsyncCount(), 2u);
    director->mainLoop(1 / 60.f);
    EXPECT_EQ(got, (std::vector<std::string>{"a:3", "missing:64"}));
    EXPECT_EQ(cache->pendingAsyncCount(), 0u);

    // A request made during a frame is answered in the next one, never in
    // the same frame, even when the timers of earlier requests run after it.
    got.clear();
    Node* requester = Node::create();
    requester->retain();
    bool asked = false;
    requester->schedule(
        [&](float) {
            if (asked) return;
            asked = true;
            cache->addImageAsync("ui/async.png", record("from-frame"));
        },
        0.f, "ask");
    requester->resume();
    cache->addImageAsync("ui/async.png", record("before"));  // its timer runs after the node's
    director->mainLoop(1 / 60.f);
    EXPECT_EQ(got, std::vector<std::string>{"before:3"});
    director->mainLoop(1 / 60.f);
    EXPECT_EQ(got, (std::vector<std::string>{"before:3", "from-frame:3"}));
    requester->unscheduleAllCallbacks();
    requester->release();

    // Unbound callbacks are dropped.
    got.clear();
    cache->addImageAsync("ui/async.png", record("unbound"));
    cache->unbindImageAsync("ui/async.png");
    director->mainLoop(1 / 60.f);
    EXPECT_TRUE(got.empty());
}

TEST_F(GraphicsTexture, AsyncRequestsSurviveADirectorReset) {
    std::vector<std::string> got;
    cache->addImageAsync("ui/one.png", [&](Texture2D*) { got.push_back("one"); });
    Director::getInstance()->reset();  // drops every timer
    Director::getInstance()->mainLoop(1 / 60.f);
    EXPECT_TRUE(got.empty());
    cache->addImageAsync("ui/two.png", [&](Texture2D*) { got.push_back("two"); });
    Director::getInstance()->mainLoop(1 / 60.f);
    EXPECT_EQ(got, (std::vector<std::string>{"one", "two"}));
}

TEST_F(GraphicsTexture, ComingBackToTheForegroundChangesNothing) {
    Texture2D* tex = cache->addImage(Image(2, 2, Color4B(5, 6, 7, 255)), "kept");
    NotificationCenter::getInstance()->postNotification("event_come_to_foreground");
    EXPECT_EQ(cache->getTextureForKey("kept"), tex);
    EXPECT_EQ(tex->getImage().pixel(1, 1), Color4B(5, 6, 7, 255));
}
