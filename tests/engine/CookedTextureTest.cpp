// The cooked texture format: pictures come back exactly as they were
// encoded, flat areas pack into runs (the smaller levels too), and
// malformed files are refused with a reason, the picture left alone.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/CookedTexture.h"
#include "engine/Image.h"
#include "engine/ImageLevels.h"

namespace {

using engine::Color4B;
using engine::CookedTexture;
using engine::Image;

// The left half is one colour and packs into runs; the right half changes with every x and stays
// literal. At width 37, columns 0 to 17 are flat and 18 to 36 vary. The alpha of 128 on the right
// makes the picture not opaque.
Image striped(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, x < w / 2 ? Color4B(10, 20, 30, 255)
                                         : Color4B(static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y), 5, 128));
    return img;
}

// Reads low byte first on any host. The top byte is widened to unsigned before its shift, since a
// value of 128 or more shifted by 24 would not fit an int.
uint32_t get32(const std::vector<uint8_t>& bytes, size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// The inverse of get32: 4 is stored as the bytes 4, 0, 0, 0.
void set32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
    for (int b = 0; b < 4; ++b) bytes[at + b] = static_cast<uint8_t>(v >> (8 * b));
}

// Where the picture's runs start: after the header's table of level sizes.
size_t picture(const std::vector<uint8_t>& bytes) { return CookedTexture::kHeaderSize + 4 * get32(bytes, 20); }

TEST(CookedTextureTest, PicturesComeBackAsEncodedAndFlatAreasPack) {
    struct Case {
        const char* what;
        Image image;
        // What the header's flag should say: true only where each pixel has an alpha of 255.
        bool opaque;
    };
    Image pairs(6, 1);
    // Repeats too short for a run of their own stay among the literals.
    for (int x = 0; x < 6; ++x) pairs.setPixel(x, 0, Color4B(static_cast<uint8_t>(x / 2), 0, 0, 255));
    const Case cases[] = {
        {"one pixel", Image(1, 1, Color4B(1, 2, 3, 255)), true},
        {"runs and literals", striped(37, 5), false},
        {"short repeats", pairs, true},
        {"clear", Image(300, 200), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> bytes = CookedTexture::encode(c.image);
        CookedTexture::Header header;
        ASSERT_TRUE(CookedTexture::readHeader(bytes.data(), bytes.size(), &header));
        EXPECT_EQ(header.width, c.image.width());
        EXPECT_EQ(header.height, c.image.height());
        EXPECT_EQ(header.opaque, c.opaque);
        // Counts the levels below the full picture: 300 x 200 has nine, from 150 x 100 down to 1 x
        // 1.
        EXPECT_EQ(header.levels, engine::ImageLevels::countFor(c.image.width(), c.image.height()));
        // The payload size covers the full picture's runs alone, so it is compared with a file
        // encoded without smaller levels.
        EXPECT_EQ(header.payloadSize, CookedTexture::encode(c.image, false).size() - CookedTexture::kHeaderSize);
        Image back;
        std::string error;
        ASSERT_TRUE(CookedTexture::decode(bytes.data(), bytes.size(), &back, &error)) << error;
        EXPECT_EQ(back.width(), c.image.width());
        EXPECT_EQ(back.pixels(), c.image.pixels());
    }
    // 240,000 clear pixels are one run: a header, a count and a pixel. Its
    // nine smaller levels follow, each after its size: seven are one run,
    // the last two (2 x 1 and 1 x 1) too short for one and kept as they are.
    EXPECT_EQ(CookedTexture::encode(Image(300, 200), false).size(), CookedTexture::kHeaderSize + 8);
    // Past the header this adds up to 120 bytes: 8 for the picture, 36 for nine sizes, 56 for
    // seven runs, then 12 and 8 for the two literal levels.
    EXPECT_EQ(CookedTexture::encode(Image(300, 200)).size(),
              CookedTexture::kHeaderSize + 8 + 9 * 4 + 7 * 8 + (4 + 8) + (4 + 4));
}

TEST(CookedTextureTest, MalformedFilesAreRefusedWithAReason) {
    // An 8 x 4 picture has 32 pixels and three smaller levels (4 x 2, 2 x 1, 1 x 1). The cases
    // rely on these offsets: 0 magic, 4 version, 8 width, 12 height, 16 payload size, 20 level
    // count, then four bytes of size for each level at kHeaderSize.
    const std::vector<uint8_t> good = CookedTexture::encode(striped(8, 4));
    struct Case {
        const char* what;
        // Damages a valid file in place and may change its length.
        std::function<void(std::vector<uint8_t>&)> spoil;
    };
    const Case cases[] = {
        {"empty", [](std::vector<uint8_t>& b) { b.clear(); }},
        {"shorter than a header", [](std::vector<uint8_t>& b) { b.resize(CookedTexture::kHeaderSize - 1); }},
        {"another magic", [](std::vector<uint8_t>& b) { b[0] = 'P'; }},
        {"an earlier version", [](std::vector<uint8_t>& b) { b[4] = 1; }},
        {"a later version", [](std::vector<uint8_t>& b) { b[4] = 3; }},
        {"more levels than halvings", [](std::vector<uint8_t>& b) { set32(b, 20, 4); }},
        {"fewer levels than the file holds", [](std::vector<uint8_t>& b) { set32(b, 20, 2); }},
        {"a level longer than the file", [](std::vector<uint8_t>& b) { set32(b, CookedTexture::kHeaderSize, 99); }},
        {"a level too small for a run", [](std::vector<uint8_t>& b) { set32(b, CookedTexture::kHeaderSize + 8, 4); }},
        {"no width", [](std::vector<uint8_t>& b) { set32(b, 8, 0); }},
        {"a side too long", [](std::vector<uint8_t>& b) { set32(b, 12, CookedTexture::kMaxSide + 1); }},
        {"too many pixels", [](std::vector<uint8_t>& b) { set32(b, 8, 8000), set32(b, 12, 8000); }},
        {"a payload shorter than declared", [](std::vector<uint8_t>& b) { b.pop_back(); }},
        {"a payload longer than declared", [](std::vector<uint8_t>& b) { b.push_back(0); }},
        {"more pixels than the runs give",
         [](std::vector<uint8_t>& b) { set32(b, 12, 5); }},
        {"a run of no pixels", [](std::vector<uint8_t>& b) { set32(b, picture(b), 0x80000000u); }},
        {"a run past the last pixel", [](std::vector<uint8_t>& b) { set32(b, picture(b), 0x80000000u | 33); }},
        {"a literal run past the payload",
         [](std::vector<uint8_t>& b) {
             // With no levels the runs start right after the header. A count of 3 literals needs 4
             // + 3 x 4 = 16 bytes, but the payload is 12, room for only two pixels.
             b.resize(CookedTexture::kHeaderSize + 12);
             set32(b, CookedTexture::kHeaderSize, 3);
             set32(b, 16, 12);
             set32(b, 20, 0);
         }},
    };
    Image ok;
    // The undamaged file must decode first, or the refusals below would prove nothing about the
    // damage.
    ASSERT_TRUE(CookedTexture::decode(good.data(), good.size(), &ok));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case keeps the damage from adding up.
        std::vector<uint8_t> bytes = good;
        c.spoil(bytes);
        // Its size differs from the file's 8 x 4, so a width still at 2 shows that the failed
        // decode left it alone.
        Image img(2, 2);
        std::string error;
        EXPECT_FALSE(CookedTexture::decode(bytes.data(), bytes.size(), &img, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(img.width(), 2);
    }
}

}  // namespace
