// The art pipeline: vector sources rasterised at the declared sizes through
// the texture cache, and the list of pictures the code loads that have no
// source yet.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/PictureManifest.h"
#include "engine/SvgPicture.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "tests/art/PictureList.h"
#include "tests/support/EngineTest.h"

namespace arttest {
namespace {

namespace fs = std::filesystem;
using engine::Image;
using engine::SvgPicture;

class PictureSourcesTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::FileUtils::getInstance()->reset();
        engine::FileUtils::getInstance()->addSearchPath("res");
    }
    // A resource folder of its own in front of res/, for sources made here.
    fs::path ownFolder() {
        const fs::path dir = fs::path(engine::FileUtils::getInstance()->getWritablePath()) / "artres";
        fs::create_directories(dir / "art/t");
        engine::FileUtils::getInstance()->setSearchPaths({dir.string(), "res"});
        return dir;
    }
    static void write(const fs::path& p, const std::string& text) {
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
};

// A 4 x 2 drawing: left half red, right half half-transparent blue.
const char* kHalves =
    "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='2' viewBox='0 0 4 2'>"
    "<rect width='2' height='2' fill='#ff0000'/>"
    "<rect x='2' width='2' height='2' fill='#0000ff' fill-opacity='0.5'/></svg>";

TEST_F(PictureSourcesTest, RasterisesAtTheAskedSizeStretchingTheDrawingWithStraightAlpha) {
    Image img;
    ASSERT_TRUE(SvgPicture::rasterize(kHalves, 40, 10, &img));
    EXPECT_EQ(img.width(), 40);
    EXPECT_EQ(img.height(), 10);
    const engine::Color4B left = img.pixel(5, 5), right = img.pixel(35, 5);
    EXPECT_EQ(left.r, 255);
    EXPECT_EQ(left.a, 255);
    // Straight (not premultiplied) colour under a half alpha.
    EXPECT_GE(right.b, 250);
    EXPECT_NEAR(right.a, 128, 2);
    EXPECT_EQ(right.r, 0);

    Image own;
    ASSERT_TRUE(SvgPicture::rasterize(kHalves, 0, 0, &own));
    EXPECT_EQ(own.width(), 4);
    EXPECT_EQ(own.height(), 2);
}

TEST_F(PictureSourcesTest, RefusesBadSourcesAndSizesLeavingThePictureAlone) {
    struct Case {
        const char* what;
        std::string svg;
        int w, h;
    };
    const Case cases[] = {
        {"not an SVG", "hello", 8, 8},
        {"broken XML", "<svg xmlns='http://www.w3.org/2000/svg' width='4'", 8, 8},
        {"no size, no viewBox, own size", "<svg xmlns='http://www.w3.org/2000/svg'/>", 0, 0},
        {"side too long", kHalves, SvgPicture::kMaxSide + 1, 4},
        {"too many pixels", kHalves, 8000, 8000},
        {"own size too big", "<svg xmlns='http://www.w3.org/2000/svg' width='90000' height='2'/>", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image img(3, 3);
        std::string error;
        EXPECT_FALSE(SvgPicture::rasterize(c.svg, c.w, c.h, &img, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(img.width(), 3);
    }
}

TEST_F(PictureSourcesTest, SourceNamesFollowThePicturePath) {
    EXPECT_EQ(SvgPicture::sourceNameFor("ui/blank_button2.png"), "art/ui/blank_button2.svg");
    EXPECT_EQ(SvgPicture::sourceNameFor("newtiles/floor_1.png"), "art/newtiles/floor_1.svg");
    EXPECT_EQ(SvgPicture::sourceNameFor("bg/a.b/c.jpg"), "art/bg/a.b/c.svg");
    EXPECT_EQ(SvgPicture::sourceNameFor("noext"), "art/noext.svg");
    for (const char* bad : {"", "/abs/a.png", "../a.png", "ui/../../a.png", "ui/.png"})
        EXPECT_EQ(SvgPicture::sourceNameFor(bad), "") << bad;
}

// The cache draws a picture without a file from its source at the declared
// size; a broken source gives the placeholder; a source that appears later
// replaces the placeholder on a reload.
TEST_F(PictureSourcesTest, TheTextureCacheDrawsSourcesAtTheDeclaredSize) {
    const fs::path dir = ownFolder();
    write(dir / "art/t/halves.svg", kHalves);
    write(dir / "art/t/broken.svg", "<svg");
    engine::PictureManifest::getInstance()->declare("t/halves.png", engine::Size(20, 10));
    engine::PictureManifest::getInstance()->declare("t/later.png", engine::Size(6, 6));

    auto* cache = engine::TextureCache::getInstance();
    engine::Texture2D* halves = cache->addImage("t/halves.png");
    EXPECT_FALSE(halves->isPlaceholder());
    EXPECT_EQ(halves->getPixelsWide(), 20);
    EXPECT_EQ(halves->getPixelsHigh(), 10);
    EXPECT_EQ(halves->getImage().pixel(2, 5).r, 255);
    EXPECT_EQ(cache->addImage("t/halves.png"), halves);

    EXPECT_TRUE(cache->addImage("t/broken.png")->isPlaceholder());
    engine::Texture2D* later = cache->addImage("t/later.png");
    EXPECT_TRUE(later->isPlaceholder());
    write(dir / "art/t/later.svg", kHalves);
    cache->reloadAllTextures();
    EXPECT_FALSE(later->isPlaceholder());
    EXPECT_EQ(later->getPixelsWide(), 6);
    EXPECT_EQ(later->getImage().pixel(1, 3).r, 255);
    EXPECT_FALSE(halves->isPlaceholder());

    // With sources switched off, pictures without files are placeholders.
    cache->reset();
    SvgPicture::setEnabled(false);
    EXPECT_TRUE(cache->addImage("t/halves.png")->isPlaceholder());
    SvgPicture::setEnabled(true);
}

// A source cannot reach other files: an <image> pointing at a file on disk
// draws nothing.
TEST_F(PictureSourcesTest, SourcesCannotPullInOtherFiles) {
    const fs::path dir = ownFolder();
    Image red(4, 4, engine::Color4B(255, 0, 0, 255));
    ASSERT_TRUE(red.saveToFile((dir / "red.png").string()));
    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
                            "width='4' height='4'><image width='4' height='4' xlink:href='file://" +
                            (dir / "red.png").string() + "'/></svg>";
    Image img;
    ASSERT_TRUE(SvgPicture::rasterize(svg, 4, 4, &img));
    EXPECT_EQ(img.pixel(2, 2).a, 0);
}

// Every source under res/art is drawable at its picture's size.
TEST_F(PictureSourcesTest, EverySourceDraws) {
    const fs::path root = fs::path(ARENA_SOURCE_DIR) / "res/art";
    ASSERT_TRUE(fs::is_directory(root));
    std::string failures;
    int count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".svg") continue;
        ++count;
        const std::string rel = fs::relative(entry.path(), root).replace_extension(".png").string();
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        int w = 0, h = 0;
        if (auto size = engine::PictureManifest::getInstance()->sizeFor(rel)) {
            w = static_cast<int>(size->width);
            h = static_cast<int>(size->height);
        }
        Image img;
        std::string error;
        if (!SvgPicture::rasterize(text.str(), w, h, &img, &error)) failures += "\n  " + rel + ": " + error;
    }
    EXPECT_GT(count, 0);
    EXPECT_TRUE(failures.empty()) << "sources that do not draw:" << failures;
}

// The pictures the code loads, each with a picture file or a source. With
// ARENA_PICTURE_LIST set the whole list (path and size, "-" when none is
// declared) is written to that file, for the art generator.
TEST_F(PictureSourcesTest, EveryPictureTheCodeLoadsHasASource) {
    const auto pictures = picturesTheCodeLoads();
    EXPECT_GT(pictures.size(), 1000u);
    if (const char* listFile = std::getenv("ARENA_PICTURE_LIST")) {
        std::ofstream list(listFile);
        for (const auto& [picture, from] : pictures) {
            list << picture << ' ' << from;
            if (auto size = engine::PictureManifest::getInstance()->sizeFor(picture))
                list << ' ' << size->width << ' ' << size->height;
            list << '\n';
        }
    }
    std::string missing;
    int count = 0;
    for (const auto& [picture, from] : pictures) {
        if (hasSource(picture)) continue;
        ++count;
        missing += "\n  " + picture + "  (" + from + ")";
    }
    EXPECT_EQ(count, 0) << count << " pictures the code loads have no source:" << missing;
}

}  // namespace
}  // namespace arttest
