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
    // Pixel (3, 1), for example, is (150, 100, 135, 181). No channel passes 255, so the casts lose
    // nothing. Pixel (0, 0) has blue 255 under alpha 0, so a codec that drops the colour of
    // invisible pixels fails the exact comparison.
    Image img(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            img.setPixel(x, y, Color4B(static_cast<uint8_t>(x * 50), static_cast<uint8_t>(y * 100),
                                       static_cast<uint8_t>(255 - x * 40), static_cast<uint8_t>(x * 60 + y)));
    return img;
}

// Where a JPEG's entropy-coded pixel data starts (after the start-of-scan
// marker and its header); 0 when there is none.
size_t scanStart(const std::vector<uint8_t>& jpeg) {
    // The search starts behind the two-byte start-of-image marker, and the bound keeps both length
    // bytes readable. That length counts itself but not the marker, so i + 2 + length is the first
    // data byte: a length of 00 0C puts it at i + 14.
    for (size_t i = 2; i + 3 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) return i + 2 + (size_t{jpeg[i + 2]} << 8 | jpeg[i + 3]);
    return 0;
}

// The CRC-32 of a PNG chunk's type and data (bytes [from, to)).
uint32_t chunkCrc(const std::vector<uint8_t>& bytes, size_t from, size_t to) {
    // The register starts as all ones and is inverted at the end, as PNG's CRC demands.
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = from; i < to; ++i) {
        crc ^= bytes[i];
        // Bits leave at the low end. 0 - (crc & 1) is all ones when the low bit is set and 0
        // otherwise, so the polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

std::vector<uint8_t> readFile(const std::string& path) {
    // A file that cannot be opened gives an empty vector, which callers have to check before they
    // index it.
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
    // The upper-case extension also checks that the format is chosen without regard to case.
    ASSERT_TRUE(src.saveToFile(writable("opaque.PNG"), false));
    Image opaque;
    ASSERT_TRUE(opaque.initWithFile(writable("opaque.PNG")));
    // The source alpha here is 3 * 60 + 1 = 181; saved without alpha it must read back as 255,
    // with the colour unchanged.
    EXPECT_EQ(opaque.pixel(3, 1), Color4B(150, 100, 135, 255));
}

TEST(GraphicsImage, JpegRoundTripIsCloseAndOpaque) {
    // Flat colour blocks survive JPEG well; alpha is dropped.
    Image src(16, 16, Color4B(200, 40, 40, 100));
    // The colour changes at row 8, on the edge of JPEG's 8 x 8 blocks, and the probes in rows 2
    // and 13 keep away from that edge.
    for (int y = 8; y < 16; ++y)
        for (int x = 0; x < 16; ++x) src.setPixel(x, y, Color4B(20, 60, 220, 255));
    for (const char* name : {"pic.jpg", "pic.JPEG"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(src.saveToFile(writable(name)));
        std::vector<uint8_t> bytes = readFile(writable(name));
        ASSERT_GE(bytes.size(), 3u);
        // FF D8 opens every JPEG, so these two bytes show that the extension picked the encoder.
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
    // PNG palette entries hold only RGB, so this alpha has to come from the separate transparency
    // chunk.
    EXPECT_EQ(palette.pixel(2, 0), Color4B(0, 0, 255, 128));

    Image deep;
    ASSERT_TRUE(deep.initWithFile(kFixtures + "rgba16_2x1.png"));
    EXPECT_EQ(deep.pixel(0, 0), Color4B(0x12, 0x56, 0x9a, 0xff));
    EXPECT_EQ(deep.pixel(1, 0), Color4B(0xff, 0x00, 0x80, 0x80));
}

TEST(GraphicsImage, MalformedDataIsRefusedWithALogLineAndLeavesTheImageAlone) {
    std::vector<uint8_t> png = patterned().encodePNG();
    // Busy pixels compress badly, which makes the scan data long enough for the damage done below.
    Image noisy(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            noisy.setPixel(x, y, Color4B(static_cast<uint8_t>(x * 37 + y * 11), static_cast<uint8_t>(x * y),
                                         static_cast<uint8_t>(y * 53), 255));
    std::vector<uint8_t> jpeg = noisy.encodeJPEG(90);
    ASSERT_FALSE(png.empty());
    ASSERT_FALSE(jpeg.empty());

    // The vector is taken by value, so the originals stay whole for the other cases.
    auto cut = [](std::vector<uint8_t> v, size_t n) {
        v.resize(n);
        return v;
    };
    std::vector<uint8_t> badCrc = png;
    // XOR with a nonzero value is sure to change the byte, whatever it held.
    badCrc[png.size() / 2] ^= 0x5A;  // inside the pixel data
    // A PNG header claiming 100000 x 1 pixels, with a correct checksum.
    std::vector<uint8_t> huge = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                 0, 1, 0x86, 0xA0, 0, 0, 0, 1, 8, 6, 0, 0, 0};
    {
        // CRC-32 of "IHDR" + data, computed here to keep the fixture honest.
        const uint32_t crc = chunkCrc(huge, 12, huge.size());
        // PNG stores numbers with the highest byte first, hence the shifts 24, 16, 8, 0; s must be
        // signed for the loop to end at -8. The checksum covers bytes from 12 on, after the 8-byte
        // signature and the 4-byte length. With it correct, the size is what is left to refuse.
        for (int s = 24; s >= 0; s -= 8) huge.push_back(static_cast<uint8_t>(crc >> s));
    }
    const size_t scan = scanStart(jpeg);
    ASSERT_GT(scan, 0u);
    ASSERT_GT(jpeg.size(), scan + 200);
    std::vector<uint8_t> jpegBody = jpeg;
    // Headers, the first 40 data bytes and the two-byte end marker stay intact, so the decoder has
    // to notice the fault in the pixel data itself.
    for (size_t i = scan + 40; i < jpegBody.size() - 2; ++i) jpegBody[i] = 0xFF;

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // Cutting at 20 ends inside the header chunk, which spans bytes 8 to 32. Cutting 20 off the
    // end removes the 12-byte end chunk and 8 bytes before it.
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
        // The image starts with known content, so a decoder that resizes or writes before it fails
        // is caught.
        Image img(2, 2, Color4B(1, 2, 3, 4));
        // Each case has its own capture, so a line from an earlier case cannot stand in for a
        // missing one.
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

// A header may declare a size its bytes cannot hold or the decoder should
// not allocate: such pictures are refused before any pixel is decoded, and
// a picture whose data breaks off stops at the first row it lacks.
TEST(GraphicsImage, DeclaredSizesAreBoundByTheBytesAndAPixelBudget) {
    Image noisy(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            noisy.setPixel(x, y, Color4B(static_cast<uint8_t>(x * 37 + y * 11), static_cast<uint8_t>(x * y),
                                         static_cast<uint8_t>(y * 53), 255));
    const std::vector<uint8_t> jpeg = noisy.encodeJPEG(90);
    const std::vector<uint8_t> smallJpeg = Image(16, 16, Color4B(10, 200, 30, 255)).encodeJPEG(50);
    const std::vector<uint8_t> smallPng = Image(16, 16, Color4B(10, 200, 30, 255)).encodePNG();

    // The frame header's size fields: after FF C0, its length and precision.
    auto declare = [](std::vector<uint8_t> bytes, int w, int h) {
        for (size_t i = 2; i + 8 < bytes.size(); ++i)
            if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
                // Height comes before width, both high byte first: 13000 is 0x32C8, stored as 32
                // C8.
                bytes[i + 5] = static_cast<uint8_t>(h >> 8), bytes[i + 6] = static_cast<uint8_t>(h);
                bytes[i + 7] = static_cast<uint8_t>(w >> 8), bytes[i + 8] = static_cast<uint8_t>(w);
                return bytes;
            }
        // Only the baseline marker FF C0 is searched for. If the encoder wrote another frame type,
        // this reports it instead of letting the case run on unchanged bytes.
        ADD_FAILURE() << "no frame header";
        return bytes;
    };
    // IHDR's width and height, with its checksum made again.
    auto declarePng = [](std::vector<uint8_t> bytes, uint32_t w, uint32_t h) {
        for (int k = 0; k < 4; ++k) {
            bytes[16 + k] = static_cast<uint8_t>(w >> (24 - 8 * k));
            bytes[20 + k] = static_cast<uint8_t>(h >> (24 - 8 * k));
        }
        // The checksum covers the 4 type bytes and 13 data bytes from 12 up to 29, and is stored
        // in the 4 bytes after them.
        const uint32_t crc = chunkCrc(bytes, 12, 29);
        for (int k = 0; k < 4; ++k) bytes[29 + k] = static_cast<uint8_t>(crc >> (24 - 8 * k));
        return bytes;
    };
    // Enough bytes for the declared blocks, as trailing junk.
    auto padded = [](std::vector<uint8_t> bytes, size_t extra) {
        bytes.insert(bytes.end(), extra, 0);
        return bytes;
    };
    const size_t scan = scanStart(jpeg);
    ASSERT_GT(scan, 0u);
    // Headers stay complete and half of the scan data goes, so the declared size is honest and
    // only the rows run out.
    const std::vector<uint8_t> halfJpeg(jpeg.begin(), jpeg.begin() + static_cast<long>(scan + (jpeg.size() - scan) / 2));

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        // Text the log must contain. It tells which check refused the picture, since a bare false
        // could come from another one.
        const char* logged;
    };
    // The padding carries the 5000 x 5000 files past the comparison of size with bytes, so that
    // the pixel budget has to refuse them.
    const std::vector<Case> cases = {
        {"jpeg of 13000 x 13000 in a few hundred bytes", declare(smallJpeg, 13000, 13000),
         "13000 x 13000 pixels declared in"},
        {"jpeg of 5000 x 5000 with the bytes but over the budget", padded(declare(smallJpeg, 5000, 5000), 200000),
         "5000 x 5000 pixels declared, more than"},
        {"png of 13000 x 13000 in a few hundred bytes", declarePng(smallPng, 13000, 13000),
         "13000 x 13000 pixels declared in"},
        {"png of 5000 x 5000 with the bytes but over the budget",
         padded(declarePng(smallPng, 5000, 5000), 200000), "5000 x 5000 pixels declared, more than"},
        {"jpeg cut half way", halfJpeg, "pixel data missing from row"},
    };
    ASSERT_LT(smallJpeg.size(), 1000u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image img;
        LogCapture logs;
        EXPECT_FALSE(img.initWithData(c.bytes.data(), c.bytes.size()));
        EXPECT_TRUE(img.empty());
        // The last log line is printed on failure; the test for empty keeps back() off an empty
        // vector.
        EXPECT_TRUE(logs.contains(c.logged)) << (logs.lines().empty() ? "" : logs.lines().back());
    }

    // The cut picture stopped at the row its data ran out in, not at the end.
    LogCapture logs;
    Image img;
    ASSERT_FALSE(img.initWithData(halfJpeg.data(), halfJpeg.size()));
    // If no line matches, both stay -1 and the checks below fail.
    int row = -1, rows = -1;
    for (const std::string& line : logs.lines())
        if (const size_t at = line.find("missing from row "); at != std::string::npos)
            std::sscanf(line.c_str() + at, "missing from row %d of %d", &row, &rows);
    EXPECT_EQ(rows, 256);
    // Half the data should reach roughly row 128 of 256; the wide range allows for rows that
    // compress unevenly.
    EXPECT_GT(row, 64);
    EXPECT_LT(row, 200);

    // Pictures the budget allows still decode, whole.
    Image big(1024, 640, Color4B(7, 8, 9, 255));
    const std::vector<uint8_t> bigJpeg = big.encodeJPEG(80);
    Image back;
    ASSERT_TRUE(back.initWithData(bigJpeg.data(), bigJpeg.size()));
    EXPECT_EQ(back.width(), 1024);
    EXPECT_EQ(back.height(), 640);
}

TEST(GraphicsImage, SavingNeedsAKnownExtensionAndPixels) {
    LogCapture logs;
    EXPECT_FALSE(patterned().saveToFile(writable("pic.bmp")));
    EXPECT_FALSE(patterned().saveToFile(writable("noextension")));
    EXPECT_FALSE(Image().saveToFile(writable("empty.png")));
    EXPECT_TRUE(Image().encodePNG().empty());
    // At least one line for each of the three refused saves; the count leaves open whether the
    // empty encode logs too.
    EXPECT_GE(logs.lines().size(), 3u);
    // A refused save must not leave a file behind.
    EXPECT_FALSE(FileUtils::getInstance()->isFileExist(writable("pic.bmp")));
}

TEST(GraphicsImage, FlipReversesRowsAndAccessorsStayInBounds) {
    Image src = patterned();
    Image flipped = src.flippedVertically();
    // With three rows, rows 0 and 2 trade places and row 1 stays where it is.
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(flipped.pixel(x, 0), src.pixel(x, 2));
        EXPECT_EQ(flipped.pixel(x, 2), src.pixel(x, 0));
    }
    src.setPixel(-1, 0, Color4B(9, 9, 9, 9));  // ignored
    // In a row-major buffer x = 5 would land on pixel (0, 1), so x has to be checked against the
    // width, not just the index against the total.
    src.setPixel(5, 0, Color4B(9, 9, 9, 9));
    // Reading outside the picture gives transparent black rather than an error.
    EXPECT_EQ(src.pixel(5, 0), Color4B(0, 0, 0, 0));
    EXPECT_EQ(src.pixel(0, -1), Color4B(0, 0, 0, 0));
    // A negative side gives an empty image, not a huge allocation.
    EXPECT_TRUE(Image(-3, 4).empty());
}
