// Image decoding and encoding: exact PNG round trips, JPEG within its loss,
// the PNG colour types game art comes in, and malformed data refused
// without a crash.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"

using namespace engine;

namespace {

const std::string kFixtures = std::string(ARENA_SOURCE_DIR) + "/tests/engine/fixtures/graphics/";

std::string writable(const std::string& name) { return FileUtils::getInstance()->getWritablePath() + name; }

// A 5 x 3 picture where every pixel differs, alpha included.
Image patterned() {
    Image img(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            img.setPixel(x, y, Color4B(static_cast<uint8_t>(x * 50), static_cast<uint8_t>(y * 100),
                                       static_cast<uint8_t>(255 - x * 40), static_cast<uint8_t>(x * 60 + y)));
    return img;
}

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(GraphicsImage, PngRoundTripKeepsEveryPixelExactly) {
    Image src = patterned();
    std::vector<uint8_t> png = src.encodePNG();
    ASSERT_FALSE(png.empty());
    Image back;
    ASSERT_TRUE(back.initWithData(png.data(), png.size()));
    ASSERT_EQ(back.width(), 5);
    ASSERT_EQ(back.height(), 3);
    EXPECT_EQ(back.pixels(), src.pixels());

    // Through a file, by extension; without alpha every pixel becomes opaque.
    ASSERT_TRUE(src.saveToFile(writable("round.png")));
    Image fromFile;
    ASSERT_TRUE(fromFile.initWithFile(writable("round.png")));
    EXPECT_EQ(fromFile.pixels(), src.pixels());
    ASSERT_TRUE(src.saveToFile(writable("opaque.PNG"), false));
    Image opaque;
    ASSERT_TRUE(opaque.initWithFile(writable("opaque.PNG")));
    EXPECT_EQ(opaque.pixel(3, 1), Color4B(150, 100, 135, 255));
}

TEST(GraphicsImage, JpegRoundTripIsCloseAndOpaque) {
    // Flat colour blocks survive JPEG well; alpha is dropped.
    Image src(16, 16, Color4B(200, 40, 40, 100));
    for (int y = 8; y < 16; ++y)
        for (int x = 0; x < 16; ++x) src.setPixel(x, y, Color4B(20, 60, 220, 255));
    for (const char* name : {"pic.jpg", "pic.JPEG"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(src.saveToFile(writable(name)));
        std::vector<uint8_t> bytes = readFile(writable(name));
        ASSERT_GE(bytes.size(), 3u);
        EXPECT_EQ(bytes[0], 0xFF);
        EXPECT_EQ(bytes[1], 0xD8);
        Image back;
        ASSERT_TRUE(back.initWithData(bytes.data(), bytes.size()));
        ASSERT_EQ(back.width(), 16);
        Color4B top = back.pixel(3, 2), bottom = back.pixel(3, 13);
        EXPECT_NEAR(top.r, 200, 12);
        EXPECT_NEAR(top.g, 40, 12);
        EXPECT_NEAR(bottom.b, 220, 12);
        EXPECT_EQ(top.a, 255);
    }
    // Lower quality gives fewer bytes.
    EXPECT_LT(patterned().encodeJPEG(10).size(), patterned().encodeJPEG(100).size());
}

TEST(GraphicsImage, DecodesGreyPaletteAndSixteenBitPngs) {
    Image grey;
    ASSERT_TRUE(grey.initWithFile(kFixtures + "gray2x2.png"));
    EXPECT_EQ(grey.pixel(1, 0), Color4B(100, 100, 100, 255));
    EXPECT_EQ(grey.pixel(0, 1), Color4B(200, 200, 200, 255));

    Image palette;
    ASSERT_TRUE(palette.initWithFile(kFixtures + "palette3x1.png"));
    EXPECT_EQ(palette.pixel(0, 0), Color4B(255, 0, 0, 255));
    EXPECT_EQ(palette.pixel(1, 0), Color4B(0, 255, 0, 255));
    EXPECT_EQ(palette.pixel(2, 0), Color4B(0, 0, 255, 128));

    Image deep;
    ASSERT_TRUE(deep.initWithFile(kFixtures + "rgba16_2x1.png"));
    EXPECT_EQ(deep.pixel(0, 0), Color4B(0x12, 0x56, 0x9a, 0xff));
    EXPECT_EQ(deep.pixel(1, 0), Color4B(0xff, 0x00, 0x80, 0x80));
}

TEST(GraphicsImage, MalformedDataIsRefusedWithALogLineAndLeavesTheImageAlone) {
    std::vector<uint8_t> png = patterned().encodePNG();
    Image noisy(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            noisy.setPixel(x, y, Color4B(static_cast<uint8_t>(x * 37 + y * 11), static_cast<uint8_t>(x * y),
                                         static_cast<uint8_t>(y * 53), 255));
    std::vector<uint8_t> jpeg = noisy.encodeJPEG(90);
    ASSERT_FALSE(png.empty());
    ASSERT_FALSE(jpeg.empty());

    auto cut = [](std::vector<uint8_t> v, size_t n) {
        v.resize(n);
        return v;
    };
    std::vector<uint8_t> badCrc = png;
    badCrc[png.size() / 2] ^= 0x5A;  // inside the pixel data
    // A PNG header claiming 100000 x 1 pixels, with a correct checksum.
    std::vector<uint8_t> huge = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                 0, 1, 0x86, 0xA0, 0, 0, 0, 1, 8, 6, 0, 0, 0};
    {
        // CRC-32 of "IHDR" + data, computed here to keep the fixture honest.
        uint32_t crc = 0xFFFFFFFFu;
        for (size_t i = 12; i < huge.size(); ++i) {
            crc ^= huge[i];
            for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        crc ^= 0xFFFFFFFFu;
        for (int s = 24; s >= 0; s -= 8) huge.push_back(static_cast<uint8_t>(crc >> s));
    }
    // Where the entropy-coded pixel data starts (after the start-of-scan
    // marker and its header).
    size_t scan = 0;
    for (size_t i = 2; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) {
            scan = i + 2 + (size_t{jpeg[i + 2]} << 8 | jpeg[i + 3]);
            break;
        }
    ASSERT_GT(scan, 0u);
    ASSERT_GT(jpeg.size(), scan + 200);
    std::vector<uint8_t> jpegBody = jpeg;
    for (size_t i = scan + 40; i < jpegBody.size() - 2; ++i) jpegBody[i] = 0xFF;

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const std::vector<Case> cases = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
        {"png signature only", cut(png, 8)},
        {"png cut in the header", cut(png, 20)},
        {"png cut in the pixels", cut(png, png.size() - 20)},
        {"png with damaged pixel data", badCrc},
        {"png claiming a huge size", huge},
        {"jpeg marker only", cut(jpeg, 4)},
        {"jpeg cut in the header", cut(jpeg, scan / 2)},
        {"jpeg cut in the pixels", cut(jpeg, scan + (jpeg.size() - scan) / 2)},
        {"jpeg with garbage scan data", jpegBody},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image img(2, 2, Color4B(1, 2, 3, 4));
        LogCapture logs;
        EXPECT_FALSE(img.initWithData(c.bytes.data(), c.bytes.size()));
        EXPECT_FALSE(logs.lines().empty());
        EXPECT_EQ(img.width(), 2);
        EXPECT_EQ(img.pixel(1, 1), Color4B(1, 2, 3, 4));
    }

    LogCapture logs;
    Image img;
    EXPECT_FALSE(img.initWithFile(writable("does-not-exist.png")));
    EXPECT_TRUE(logs.contains("does-not-exist.png"));
}

TEST(GraphicsImage, SavingNeedsAKnownExtensionAndPixels) {
    LogCapture logs;
    EXPECT_FALSE(patterned().saveToFile(writable("pic.bmp")));
    EXPECT_FALSE(patterned().saveToFile(writable("noextension")));
    EXPECT_FALSE(Image().saveToFile(writable("empty.png")));
    EXPECT_TRUE(Image().encodePNG().empty());
    EXPECT_GE(logs.lines().size(), 3u);
    EXPECT_FALSE(FileUtils::getInstance()->isFileExist(writable("pic.bmp")));
}

TEST(GraphicsImage, FlipReversesRowsAndAccessorsStayInBounds) {
    Image src = patterned();
    Image flipped = src.flippedVertically();
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(flipped.pixel(x, 0), src.pixel(x, 2));
        EXPECT_EQ(flipped.pixel(x, 2), src.pixel(x, 0));
    }
    src.setPixel(-1, 0, Color4B(9, 9, 9, 9));  // ignored
    src.setPixel(5, 0, Color4B(9, 9, 9, 9));
    EXPECT_EQ(src.pixel(5, 0), Color4B(0, 0, 0, 0));
    EXPECT_EQ(src.pixel(0, -1), Color4B(0, 0, 0, 0));
    EXPECT_TRUE(Image(-3, 4).empty());
}
