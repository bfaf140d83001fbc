// Smaller levels of pictures: how each level is made from the one above,
// how they travel in cooked texture files, which level a draw samples
// for its scale, and that a draw of an atlas region samples only its
// region at every level.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/CookedTexture.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/ImageLevels.h"
#include "engine/Log.h"
#include "engine/Renderer.h"

namespace {

using engine::AffineTransform;
using engine::Color4B;
using engine::CookedTexture;
using engine::Image;
using engine::ImageLevels;
using engine::pickLevel;
using engine::Rect;
using engine::Renderer;
using engine::Size;

// A picture of distinct texels, some of them partly clear.
Image patterned(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, Color4B(static_cast<uint8_t>(x * 37 + y), static_cast<uint8_t>(y * 53 + x * 3),
                                       static_cast<uint8_t>((x ^ y) * 11), static_cast<uint8_t>((x + y) % 3 ? 255 : 90)));
    return img;
}

Image withLevels(Image img) {
    img.setLevels(std::make_shared<ImageLevels>(img.width(), img.height()));
    return img;
}

AffineTransform scaled(float sx, float sy, float tx = 0.f, float ty = 0.f) {
    AffineTransform t;
    t.a = sx;
    t.d = sy;
    t.tx = tx;
    t.ty = ty;
    return t;
}

AffineTransform turned(float degrees, float scale) {
    const float r = degrees * 3.14159265f / 180.f;
    AffineTransform t;
    t.a = scale * std::cos(r);
    t.b = scale * std::sin(r);
    t.c = -scale * std::sin(r);
    t.d = scale * std::cos(r);
    t.tx = 20.f;
    t.ty = 20.f;
    return t;
}

TEST(ImageLevelsTest, EachLevelHalvesTheOneAboveDownToOnePixel) {
    struct Case {
        int w, h;
        std::vector<std::pair<int, int>> sizes;  // of levels 1, 2, ...
    };
    const Case cases[] = {
        {1, 1, {}},
        {2, 1, {{1, 1}}},
        {5, 3, {{3, 2}, {2, 1}, {1, 1}}},
        {256, 431, {{128, 216}, {64, 108}, {32, 54}, {16, 27}, {8, 14}, {4, 7}, {2, 4}, {1, 2}, {1, 1}}},
        {1, 7, {{1, 4}, {1, 2}, {1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        ASSERT_EQ(ImageLevels::countFor(c.w, c.h), static_cast<int>(c.sizes.size()));
        const Image picture = withLevels(patterned(c.w, c.h));
        Image above = picture;
        for (size_t k = 0; k < c.sizes.size(); ++k) {
            const Image* level = picture.levels()->level(picture, static_cast<int>(k + 1));
            ASSERT_NE(level, nullptr);
            EXPECT_EQ(level->width(), c.sizes[k].first);
            EXPECT_EQ(level->height(), c.sizes[k].second);
            EXPECT_EQ(level->pixels(), ImageLevels::half(above).pixels());
            above = *level;
        }
        EXPECT_EQ(picture.levels()->level(picture, static_cast<int>(c.sizes.size()) + 1), nullptr);
    }
}

TEST(ImageLevelsTest, TexelsAreBoxFilteredWeightedByAlpha) {
    // A 3 x 3 picture: its level is 2 x 2, the last column and row cover
    // only the texels there are.
    Image img(3, 3);
    img.setPixel(0, 0, Color4B(255, 0, 0, 255));  // opaque red among clear black: no dark fringe
    img.setPixel(0, 1, Color4B(0, 0, 255, 85));    // partly clear blue weighs a third of red
    img.setPixel(1, 1, Color4B(0, 0, 0, 0));
    img.setPixel(2, 0, Color4B(10, 20, 30, 200));  // alone in its column with a clear texel
    img.setPixel(2, 2, Color4B(7, 8, 9, 255));     // the corner texel covers only itself
    img.setPixel(0, 2, Color4B(100, 100, 100, 255));
    img.setPixel(1, 2, Color4B(201, 101, 1, 255));
    const Image half = ImageLevels::half(img);
    ASSERT_EQ(half.width(), 2);
    ASSERT_EQ(half.height(), 2);
    struct Expect {
        int x, y;
        Color4B colour;
    };
    const Expect expected[] = {
        {0, 0, Color4B(191, 0, 64, 85)},    // (255 + 85) / 4 alpha; colour weighted by alpha
        {1, 0, Color4B(10, 20, 30, 100)},   // two texels, one clear
        {0, 1, Color4B(151, 101, 51, 255)},  // the bottom row: two opaque texels
        {1, 1, Color4B(7, 8, 9, 255)},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(std::to_string(e.x) + "," + std::to_string(e.y));
        const Color4B got = half.pixel(e.x, e.y);
        EXPECT_EQ(got.r, e.colour.r);
        EXPECT_EQ(got.g, e.colour.g);
        EXPECT_EQ(got.b, e.colour.b);
        EXPECT_EQ(got.a, e.colour.a);
    }
    // All clear stays clear black.
    EXPECT_EQ(ImageLevels::half(Image(4, 4, Color4B(9, 9, 9, 0))).pixels(), Image(2, 2).pixels());
}

// A cooked file holds every level; a texture reads one only when a draw
// first needs it, and a level that no longer reads is built instead.
TEST(ImageLevelsTest, CookedFilesCarryTheLevelsReadWhenFirstNeeded) {
    const Image picture = patterned(13, 6);
    const Image built = withLevels(picture);
    std::vector<uint8_t> bytes = CookedTexture::encode(picture);
    CookedTexture::Header header;
    ASSERT_TRUE(CookedTexture::readHeader(bytes.data(), bytes.size(), &header));
    EXPECT_EQ(header.levels, 4);
    EXPECT_EQ(header.fileSize(), bytes.size());
    for (int k = 1; k <= 4; ++k) {
        Image level;
        std::string error;
        ASSERT_TRUE(CookedTexture::decodeLevel(bytes.data(), bytes.size(), k, &level, &error)) << error;
        EXPECT_EQ(level.pixels(), built.levels()->level(built, k)->pixels());
    }

    // Level 2's runs spoilt in the file: read on demand, it is built from
    // level 1 instead, logged once; the others come from the file.
    const std::string path = engine::FileUtils::getInstance()->getWritablePath() + "levels-test.tex";
    bytes[header.levelOffset(2)] = 0;  // a run of no pixels
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    Image back;
    std::string error;
    ASSERT_TRUE(CookedTexture::load(path, &back, &error, &header)) << error;
    EXPECT_EQ(back.pixels(), picture.pixels());
    engine::LogCapture log;
    ImageLevels levels(13, 6, path, header);
    EXPECT_EQ(levels.madeCount(), 0);
    EXPECT_EQ(levels.level(back, 3)->pixels(), built.levels()->level(built, 3)->pixels());
    EXPECT_EQ(levels.madeCount(), 1);  // only the level asked for
    EXPECT_EQ(levels.level(back, 2)->pixels(), built.levels()->level(built, 2)->pixels());
    EXPECT_EQ(levels.madeCount(), 3);  // level 1 was read to build level 2
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(levels.level(back, k)->pixels(), built.levels()->level(built, k)->pixels());
    EXPECT_EQ(log.count("cannot read level 2"), 1u);
    // Levels belong to a picture of their size.
    EXPECT_EQ(levels.level(Image(6, 13), 1), nullptr);
    std::remove(path.c_str());

    // Without levels the file is as small as before and still reads.
    const std::vector<uint8_t> bare = CookedTexture::encode(picture, false);
    ASSERT_TRUE(CookedTexture::readHeader(bare.data(), bare.size(), &header));
    EXPECT_EQ(header.levels, 0);
    EXPECT_LT(bare.size(), bytes.size());
    ASSERT_TRUE(CookedTexture::decode(bare.data(), bare.size(), &back, &error)) << error;
}

TEST(ImageLevelsTest, ADrawSamplesTheSmallestLevelNotMagnified) {
    const Image picture = withLevels(patterned(64, 64));
    const Rect whole(0, 0, 64, 64);
    struct Case {
        const char* what;
        AffineTransform nodeToWorld;
        Size quad;
        float targetScale;
        int level;
    };
    const Case cases[] = {
        {"scale 1", scaled(1.f, 1.f), Size(64, 64), 1.f, 0},
        {"scale 2", scaled(2.f, 2.f), Size(64, 64), 1.f, 0},
        {"just over a half", scaled(0.5001f, 0.5001f), Size(64, 64), 1.f, 0},
        {"a half", scaled(0.5f, 0.5f), Size(64, 64), 1.f, 1},
        {"just under a half", scaled(0.4999f, 0.4999f), Size(64, 64), 1.f, 1},
        {"a quarter", scaled(0.25f, 0.25f), Size(64, 64), 1.f, 2},
        {"a tenth", scaled(0.1f, 0.1f), Size(64, 64), 1.f, 3},
        {"a hundredth", scaled(0.01f, 0.01f), Size(64, 64), 1.f, 6},
        {"flipped", scaled(-0.3f, 0.3f, 30.f), Size(64, 64), 1.f, 1},
        {"upside down", scaled(0.2f, -0.2f, 0.f, 30.f), Size(64, 64), 1.f, 2},
        {"turned", turned(30.f, 0.3f), Size(64, 64), 1.f, 1},
        {"turned a quarter", turned(90.f, 0.2f), Size(64, 64), 1.f, 2},
        {"the longer axis decides", scaled(0.2f, 0.6f), Size(64, 64), 1.f, 0},
        {"a quad smaller than its texels", scaled(1.f, 1.f), Size(16, 32), 1.f, 1},
        {"a target of two pixels a point", scaled(0.25f, 0.25f), Size(64, 64), 2.f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const engine::LevelPick pick = pickLevel(picture, whole, c.quad, c.nodeToWorld, c.targetScale);
        EXPECT_EQ(pick.level, c.level);
        const float f = 1.f / static_cast<float>(1 << pick.level);
        EXPECT_EQ(pick.image->width(), c.level == 0 ? 64 : 64 >> c.level);
        EXPECT_EQ(pick.srcRect.size.width, 64.f * f);
        if (c.level == 0) EXPECT_EQ(pick.image, &picture);
    }
    // A picture without levels is always drawn as it is.
    const Image plain = patterned(64, 64);
    EXPECT_EQ(pickLevel(plain, whole, Size(64, 64), scaled(0.1f, 0.1f), 1.f).image, &plain);
}

// Drawn at half size or more a picture is drawn as without levels; smaller,
// exactly as its level drawn at its own size.
TEST(ImageLevelsTest, DrawsSampleThePictureOrTheirLevelExactly) {
    const Image picture = withLevels(patterned(64, 48));
    Image plain = picture;
    plain.setLevels(nullptr);
    auto draw = [](const Image& img, const Rect& src, const Size& quad, const AffineTransform& t) {
        Renderer r(80, 60);
        r.clear(Color4B(0, 0, 0, 255));
        r.drawImage(img, src, quad, t, Color4B(255, 255, 255, 255));
        return r.target();
    };
    const Rect whole(0, 0, 64, 48);
    for (const AffineTransform& t : {scaled(1.f, 1.f, 3.f, 4.f), scaled(0.75f, 0.6f, 2.f, 1.f), turned(12.f, 0.9f),
                                      scaled(-0.5001f, 0.8f, 40.f)}) {
        EXPECT_EQ(draw(picture, whole, Size(64, 48), t).pixels(), draw(plain, whole, Size(64, 48), t).pixels());
    }
    const Image* level1 = picture.levels()->level(picture, 1);
    const Image* level2 = picture.levels()->level(picture, 2);
    EXPECT_EQ(draw(picture, whole, Size(64, 48), scaled(0.5f, 0.5f, 5.f, 6.f)).pixels(),
              draw(*level1, Rect(0, 0, 32, 24), Size(32, 24), scaled(1.f, 1.f, 5.f, 6.f)).pixels());
    EXPECT_EQ(draw(picture, whole, Size(64, 48), scaled(0.25f, 0.25f, 5.f, 6.f)).pixels(),
              draw(*level2, Rect(0, 0, 16, 12), Size(16, 12), scaled(1.f, 1.f, 5.f, 6.f)).pixels());
}

// An atlas of three regions side by side, each a colour of its own, with no
// gap between them: red [0, 22), green [22, 46) and blue [46, 62) of
// 62 x 32; their edges fall on even texels, not on multiples of four.
TEST(ImageLevelsTest, AtlasRegionsSampleOnlyTheirOwnPixelsAtEveryLevel) {
    Image atlas(62, 32);
    const Color4B red(255, 0, 0, 255), green(0, 255, 0, 255), blue(0, 0, 255, 255);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 62; ++x) atlas.setPixel(x, y, x < 22 ? red : x < 46 ? green : blue);
    atlas = withLevels(atlas);
    const AffineTransform eighth = scaled(0.125f, 0.125f, 3.f, 3.f);
    struct Case {
        const char* what;
        Rect region;
        Color4B colour;
        bool ownLevels;  // drawn at an eighth from levels of its own
    };
    const Case cases[] = {
        {"from the picture's edge", Rect(0, 0, 22, 32), red, true},
        {"between two regions", Rect(22, 0, 24, 32), green, true},
        {"to the picture's edge", Rect(46, 0, 16, 32), blue, true},
        {"on odd texels", Rect(23, 0, 21, 32), green, true},
        {"the whole picture", Rect(0, 0, 62, 32), Color4B(0, 0, 0, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const engine::LevelPick pick = pickLevel(atlas, c.region, c.region.size, eighth, 1.f);
        EXPECT_EQ(pick.level, 3);
        EXPECT_EQ(pick.image != atlas.levels()->level(atlas, 3), c.ownLevels);
        if (c.colour.a == 0) continue;
        // Drawn small, turned, and magnified near the region's edge: every
        // pixel drawn is the region's colour.
        for (const AffineTransform& t : {eighth, scaled(0.3f, 0.3f), turned(20.f, 0.2f), scaled(3.f, 3.f, -2.f, 1.f)}) {
            Renderer r(40, 40);
            r.clear(Color4B(0, 0, 0, 255));
            r.drawImage(atlas, c.region, c.region.size, t, Color4B(255, 255, 255, 255));
            const auto& px = r.target().pixels();
            int drawn = 0;
            for (size_t i = 0; i < px.size(); i += 4) {
                if (px[i] == 0 && px[i + 1] == 0 && px[i + 2] == 0) continue;
                ++drawn;
                EXPECT_EQ(px[i], c.colour.r);
                EXPECT_EQ(px[i + 1], c.colour.g);
                EXPECT_EQ(px[i + 2], c.colour.b);
            }
            EXPECT_GT(drawn, 0);
        }
    }
}

// A region's own levels are its texels filtered alone: level k of the
// region cut out of the picture, sampled from the region's corner.
TEST(ImageLevelsTest, ARegionsOwnLevelsAreItsPixelsFilteredAlone) {
    const Image picture = withLevels(patterned(40, 30));
    const Rect region(6, 3, 27, 21);  // [6, 33) x [3, 24): aligned to 2 at the left only
    Image cut(27, 21);
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 27; ++x) cut.setPixel(x, y, picture.pixel(6 + x, 3 + y));
    const Image cutLevels = withLevels(cut);
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        const float s = 1.f / static_cast<float>(1 << k);
        const engine::LevelPick pick = pickLevel(picture, region, region.size, scaled(s, s), 1.f);
        ASSERT_EQ(pick.level, k);
        EXPECT_EQ(pick.image->pixels(), cutLevels.levels()->level(cutLevels, k)->pixels());
        EXPECT_EQ(pick.srcRect.origin.x, 0.f);
        EXPECT_EQ(pick.srcRect.size.width, 27.f * s);
    }
    // Parts past the limit are drawn from the largest level they are made of.
    ImageLevels* levels = picture.levels();
    for (size_t i = 1; i < ImageLevels::kMaxRegions; ++i)
        ASSERT_NE(levels->regionLevel(picture, 0, 1, static_cast<int>(i % 39), 1, 40, static_cast<int>(3 + i / 39)),
                  nullptr);
    EXPECT_EQ(levels->regionLevel(picture, 0, 1, 1, 1, 3, 3), nullptr);
    EXPECT_EQ(pickLevel(picture, Rect(1, 1, 2, 2), Size(2, 2), scaled(0.25f, 0.25f), 1.f).level, 0);
    EXPECT_EQ(pickLevel(picture, Rect(2, 2, 4, 6), Size(4, 6), scaled(0.25f, 0.25f), 1.f).level, 1);
}

}  // namespace
