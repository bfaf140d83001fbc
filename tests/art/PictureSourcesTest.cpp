// The art pipeline: vector sources rasterised at the declared sizes by the
// art cook, the cooked textures read through the texture cache, and the
// list of pictures the code loads that have no cooked texture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/CookedTexture.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/PictureManifest.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "tests/art/PictureList.h"
#include "tests/support/EngineTest.h"
#include "tools/cook/SvgRasterizer.h"

namespace arttest {
namespace {

namespace fs = std::filesystem;
using cook::SvgRasterizer;
using engine::CookedTexture;
using engine::Image;

class PictureSourcesTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::FileUtils::getInstance()->reset();
        engine::FileUtils::getInstance()->addSearchPath("res");
    }
    void TearDown() override {
        CookedTexture::setFolder("");
        CookedTexture::setEnabled(true);
        EngineTest::TearDown();
    }
    // A cooked folder of its own, in place of the build's.
    fs::path ownCookedFolder() {
        const fs::path dir = fs::path(engine::FileUtils::getInstance()->getWritablePath()) / "cooked";
        fs::remove_all(dir);
        fs::create_directories(dir / "t");
        CookedTexture::setFolder(dir.string());
        return dir;
    }
    static void write(const fs::path& p, const std::vector<uint8_t>& bytes) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static std::string readText(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

// A 4 x 2 drawing: left half red, right half half-transparent blue.
const char* kHalves =
    "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='2' viewBox='0 0 4 2'>"
    "<rect width='2' height='2' fill='#ff0000'/>"
    "<rect x='2' width='2' height='2' fill='#0000ff' fill-opacity='0.5'/></svg>";

TEST_F(PictureSourcesTest, RasterisesAtTheAskedSizeStretchingTheDrawingWithStraightAlpha) {
    Image img;
    ASSERT_TRUE(SvgRasterizer::rasterize(kHalves, 40, 10, &img));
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
    ASSERT_TRUE(SvgRasterizer::rasterize(kHalves, 0, 0, &own));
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
        {"side too long", kHalves, SvgRasterizer::kMaxSide + 1, 4},
        {"too many pixels", kHalves, 8000, 8000},
        {"own size too big", "<svg xmlns='http://www.w3.org/2000/svg' width='90000' height='2'/>", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image img(3, 3);
        std::string error;
        EXPECT_FALSE(SvgRasterizer::rasterize(c.svg, c.w, c.h, &img, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(img.width(), 3);
    }
}

TEST_F(PictureSourcesTest, SourceNamesFollowThePicturePath) {
    EXPECT_EQ(SvgRasterizer::sourceNameFor("ui/blank_button2.png"), "art/ui/blank_button2.svg");
    EXPECT_EQ(SvgRasterizer::sourceNameFor("newtiles/floor_1.png"), "art/newtiles/floor_1.svg");
    EXPECT_EQ(SvgRasterizer::sourceNameFor("bg/a.b/c.jpg"), "art/bg/a.b/c.svg");
    EXPECT_EQ(SvgRasterizer::sourceNameFor("noext"), "art/noext.svg");
    // The cooked texture of a picture follows the same path.
    EXPECT_EQ(CookedTexture::nameFor("ui/blank_button2.png"), "ui/blank_button2.tex");
    EXPECT_EQ(CookedTexture::nameFor("bg/a.b/c.jpg"), "bg/a.b/c.tex");
    EXPECT_EQ(CookedTexture::nameFor("noext"), "noext.tex");
    for (const char* bad : {"", "/abs/a.png", "../a.png", "ui/../../a.png", "ui/.png"}) {
        EXPECT_EQ(SvgRasterizer::sourceNameFor(bad), "") << bad;
        EXPECT_EQ(CookedTexture::nameFor(bad), "") << bad;
    }
}

// The cache gives a picture without a file its cooked texture, whose size
// comes from the header and whose pixels are read when first asked for
// (until the process draws, then at once); a broken file gives the
// placeholder (at once for a bad header, on first use for bad pixels),
// logged; a cooked texture that appears later replaces the placeholder on
// a reload.
TEST_F(PictureSourcesTest, TheTextureCacheReadsCookedTexturesWhenFirstDrawn) {
    const fs::path dir = ownCookedFolder();
    Image halves;
    ASSERT_TRUE(SvgRasterizer::rasterize(kHalves, 20, 10, &halves));
    write(dir / "t/halves.tex", CookedTexture::encode(halves));
    write(dir / "t/broken.tex", {'A', 'T', 'E', 'X', 9, 0});
    std::vector<uint8_t> cut = CookedTexture::encode(halves);
    cut.resize(cut.size() - 3);
    for (int b = 0; b < 4; ++b) cut[16 + b] = static_cast<uint8_t>((cut.size() - CookedTexture::kHeaderSize) >> (8 * b));
    write(dir / "t/cut.tex", cut);
    engine::PictureManifest::getInstance()->declare("t/later.png", engine::Size(6, 6));

    auto* cache = engine::TextureCache::getInstance();
    const bool drawing = cache->isDrawing();
    cache->setDrawing(false);
    engine::LogCapture log;
    engine::Texture2D* tex = cache->addImage("t/halves.png");
    EXPECT_TRUE(tex->isPending());
    EXPECT_EQ(tex->getPixelsWide(), 20);
    EXPECT_EQ(tex->getPixelsHigh(), 10);
    EXPECT_EQ(tex->getContentSize().width, 20.f);
    const int decoded = CookedTexture::decodedCount();
    EXPECT_EQ(tex->getImage().pixel(2, 5).r, 255);
    EXPECT_EQ(tex->getImage().pixels(), halves.pixels());
    EXPECT_FALSE(tex->isPending());
    EXPECT_FALSE(tex->isPlaceholder());
    EXPECT_EQ(CookedTexture::decodedCount(), decoded + 1);
    EXPECT_EQ(cache->addImage("t/halves.png"), tex);

    EXPECT_TRUE(cache->addImage("t/broken.png")->isPlaceholder());
    engine::Texture2D* cutTex = cache->addImage("t/cut.png");
    EXPECT_FALSE(cutTex->isPlaceholder());
    EXPECT_EQ(cutTex->getImage().width(), 20);
    EXPECT_TRUE(cutTex->isPlaceholder());
    EXPECT_EQ(log.count("cannot read the cooked texture"), 2u);

    // Once the process draws, pictures are read as they load.
    cache->setDrawing(true);
    write(dir / "t/drawn.tex", CookedTexture::encode(halves));
    EXPECT_FALSE(cache->addImage("t/drawn.png")->isPending());
    cache->setDrawing(drawing);

    engine::Texture2D* later = cache->addImage("t/later.png");
    EXPECT_TRUE(later->isPlaceholder());
    EXPECT_EQ(later->getPixelsWide(), 6);
    write(dir / "t/later.tex", CookedTexture::encode(halves));
    cache->reloadAllTextures();
    EXPECT_FALSE(later->isPlaceholder());
    EXPECT_EQ(later->getPixelsWide(), 20);
    EXPECT_EQ(later->getImage().pixel(1, 3).r, 255);
    EXPECT_FALSE(tex->isPlaceholder());

    // With cooked textures switched off, pictures without files are placeholders.
    cache->reset();
    CookedTexture::setEnabled(false);
    EXPECT_TRUE(cache->addImage("t/halves.png")->isPlaceholder());
}

// A picture dropped from the cache and asked for again (a board built anew)
// is served from the header read the first time; a reload reads the file
// again, so a texture cooked anew meanwhile shows its new size.
TEST_F(PictureSourcesTest, ACookedHeaderIsReadOncePerFileUntilAReload) {
    const fs::path dir = ownCookedFolder();
    auto* cache = engine::TextureCache::getInstance();
    write(dir / "t/a.tex", CookedTexture::encode(Image(4, 2, engine::Color4B(1, 2, 3, 255))));
    const int headers = CookedTexture::headerReadCount();
    engine::Texture2D* first = cache->addImage("t/a.png");
    EXPECT_EQ(first->getPixelsWide(), 4);
    cache->removeTextureForKey("t/a.png");
    engine::Texture2D* again = cache->addImage("t/a.png");
    EXPECT_EQ(again->getPixelsWide(), 4);
    EXPECT_EQ(again->getImage().pixel(3, 1), engine::Color4B(1, 2, 3, 255));
    EXPECT_EQ(CookedTexture::headerReadCount(), headers + 1);

    write(dir / "t/a.tex", CookedTexture::encode(Image(6, 3, engine::Color4B(4, 5, 6, 255))));
    cache->reloadAllTextures();
    EXPECT_EQ(again->getPixelsWide(), 6);
    cache->removeTextureForKey("t/a.png");
    engine::Texture2D* fresh = cache->addImage("t/a.png");
    EXPECT_EQ(fresh->getPixelsWide(), 6);
    EXPECT_EQ(fresh->getPixelsHigh(), 3);
    EXPECT_EQ(fresh->getImage().pixel(5, 2), engine::Color4B(4, 5, 6, 255));
}

// A source cannot reach other files: an <image> pointing at a file on disk
// draws nothing.
TEST_F(PictureSourcesTest, SourcesCannotPullInOtherFiles) {
    const fs::path dir = fs::path(engine::FileUtils::getInstance()->getWritablePath());
    Image red(4, 4, engine::Color4B(255, 0, 0, 255));
    ASSERT_TRUE(red.saveToFile((dir / "red.png").string()));
    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
                            "width='4' height='4'><image width='4' height='4' xlink:href='file://" +
                            (dir / "red.png").string() + "'/></svg>";
    Image img;
    ASSERT_TRUE(SvgRasterizer::rasterize(svg, 4, 4, &img));
    EXPECT_EQ(img.pixel(2, 2).a, 0);
}

// Every source under res/art has its cooked texture in the build, at its
// picture's size (the declared one, else the source's own), and the cooked
// texture holds the source's drawing.
TEST_F(PictureSourcesTest, EverySourceIsCookedAtItsPictureSize) {
    const fs::path root = fs::path(ARENA_SOURCE_DIR) / "res/art";
    ASSERT_TRUE(fs::is_directory(root));
    std::string failures;
    int count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".svg") continue;
        ++count;
        const std::string rel = fs::relative(entry.path(), root).replace_extension(".png").string();
        int w = 0, h = 0;
        if (auto size = engine::PictureManifest::getInstance()->sizeFor(rel)) {
            w = static_cast<int>(size->width);
            h = static_cast<int>(size->height);
        } else if (std::string error; !SvgRasterizer::ownSize(readText(entry.path()), &w, &h, &error)) {
            failures += "\n  " + rel + ": " + error;
            continue;
        }
        CookedTexture::Header header;
        const std::string cooked = CookedTexture::findFor(rel);
        if (cooked.empty() || !CookedTexture::loadHeader(cooked, &header))
            failures += "\n  " + rel + ": no cooked texture";
        else if (header.width != w || header.height != h)
            failures += "\n  " + rel + ": cooked at " + std::to_string(header.width) + " x " +
                        std::to_string(header.height) + ", wanted " + std::to_string(w) + " x " + std::to_string(h);
    }
    EXPECT_GT(count, 1000);
    EXPECT_TRUE(failures.empty()) << "sources without a cooked texture of their size (the cook did not run?):"
                                  << failures;

    // One of them, drawn again: the cook's pixels are the rasteriser's.
    const std::string floor = "newtiles/original/floor.png";
    Image drawn, cooked;
    ASSERT_TRUE(SvgRasterizer::rasterize(readText(root / "newtiles/original/floor.svg"), 128, 128, &drawn));
    ASSERT_TRUE(CookedTexture::load(CookedTexture::findFor(floor), &cooked));
    EXPECT_EQ(cooked.pixels(), drawn.pixels());
}

// The pictures the code loads, each with a picture file or a cooked
// texture. With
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
    EXPECT_EQ(count, 0) << count << " pictures the code loads have no cooked texture (nor a file):" << missing;
}

}  // namespace
}  // namespace arttest
