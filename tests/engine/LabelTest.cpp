#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

#include "engine/FileUtils.h"
#include "engine/Font.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Utf8.h"
#include "tests/support/EngineTest.h"

using engine::Font;
using engine::Label;
using engine::Size;
using engine::TextHAlignment;
using engine::TextVAlignment;

namespace {

const char* const kGameFont = "fonts/sapperpals_font.fnt";

// Advances plus kerning, summed through the font API.
int advances(Font* font, const std::string& text) {
    std::u32string cps = engine::utf8::decode(text);
    int w = 0;
    for (size_t i = 0; i < cps.size(); ++i) {
        if (i > 0) w += font->kerning(cps[i - 1], cps[i]);
        w += font->glyph(cps[i]).advance;
    }
    return w;
}

// Bounding box of the pixels with any coverage in rows [y0, y1).
struct Ink {
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
    bool any() const { return maxX >= 0; }
};
Ink inkIn(const engine::Image& img, int y0, int y1) {
    Ink ink;
    const auto& px = img.pixels();
    for (int y = std::max(0, y0); y < std::min(y1, img.height()); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (px[(static_cast<size_t>(y) * img.width() + x) * 4 + 3] > 0) {
                ink.minX = std::min(ink.minX, x);
                ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y);
                ink.maxY = std::max(ink.maxY, y);
            }
    return ink;
}

class LabelTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::FileUtils::getInstance()->reset();
        engine::FileUtils::getInstance()->addSearchPath("res");
        font = engine::FontDescription::load(kGameFont).font();
    }
    void TearDown() override {
        engine::FileUtils::getInstance()->reset();
        EngineTest::TearDown();
    }
    Font* font = nullptr;
};

TEST_F(LabelTest, ContentSizeIsTheSumOfAdvancesAndStaysTheSame) {
    // "AV" has a kerning pair in DejaVu, so kerning is part of the sum.
    ASSERT_LT(font->kerning(U'A', U'V'), 0);
    const std::string text = "AVATAR wins 3:0";
    Label* a = Label::createWithBMFont(text, kGameFont);
    EXPECT_TRUE(a->isRGBAProtocol());
    EXPECT_EQ(a->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    EXPECT_EQ(a->getContentSize(), Size(static_cast<float>(advances(font, text)), 38.f));
    EXPECT_EQ(a->getLineHeight(), 38.f);
    EXPECT_EQ(a->getStringNumLines(), 1);

    // Same text, font and size: same size, however it got there.
    Label* b = Label::createWithBMFont("x", kGameFont);
    b->setString("something much longer than the first");
    b->setString(text);
    EXPECT_EQ(b->getContentSize(), a->getContentSize());

    Label* sys = Label::createWithSystemFont(text, "verdana", 20);
    Font* sysFont = Font::get("DejaVuSans.ttf", 20);
    EXPECT_EQ(sys->getFont(), sysFont);
    EXPECT_EQ(sys->getContentSize(),
              Size(static_cast<float>(advances(sysFont, text)), static_cast<float>(sysFont->lineSpacing())));
    EXPECT_EQ(sys->getLineHeight(), static_cast<float>(sysFont->lineSpacing()));
}

TEST_F(LabelTest, LinesBreakAtNewlinesAndEmptyTextIsOneEmptyLine) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {""}},
        {"abc", {"abc"}},
        {"ab\ncdef", {"ab", "cdef"}},
        {"ab\n", {"ab", ""}},
        {"\n\n", {"", "", ""}},
        {"a\r\nb", {"a", "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Label* l = Label::createWithBMFont(c.text, kGameFont);
        EXPECT_EQ(l->getLines(), c.lines);
        EXPECT_EQ(l->getStringNumLines(), static_cast<int>(c.lines.size()));
        int widest = 0;
        for (const auto& line : c.lines) widest = std::max(widest, advances(font, line));
        EXPECT_EQ(l->getContentSize(), Size(static_cast<float>(widest), 38.f * c.lines.size()));
    }
}

TEST_F(LabelTest, WrapsAtSpacesAndInsideOnlyTooLongWords) {
    const float width =
        static_cast<float>(std::max(advances(font, "one two"), advances(font, "three four")));
    ASSERT_GT(advances(font, "one two three"), width);

    Label* l = Label::createWithBMFont("one two three four", kGameFont, width);
    EXPECT_EQ(l->getLines(), (std::vector<std::string>{"one two", "three four"}));
    EXPECT_EQ(l->getContentSize(), Size(width, 2 * 38.f));

    // The spaces at a break are dropped; leading spaces of the text stay.
    l->setString("one   two");
    l->setMaxLineWidth(static_cast<float>(advances(font, "one  ")));
    EXPECT_EQ(l->getLines(), (std::vector<std::string>{"one", "two"}));
    l->setString("  one");
    EXPECT_EQ(l->getLines(), (std::vector<std::string>{"  one"}));

    // A word wider than the line breaks between characters; so does text
    // without spaces (CJK), at least one character per line.
    l->setMaxLineWidth(static_cast<float>(advances(font, "abcd")));
    l->setString("ab abcdefghij");
    EXPECT_EQ(l->getLines(), (std::vector<std::string>{"ab", "abcd", "efgh", "ij"}));
    EXPECT_EQ(l->getContentSize().height, 4 * 38.f);
    l->setMaxLineWidth(1.f);
    l->setString("\xE4\xB8\xAD\xE6\x96\x87x");
    EXPECT_EQ(l->getStringNumLines(), 3);
    // A closing mark never starts a line: the character before it goes down
    // with it (a full stop, Chinese or not, is not left alone on a line).
    l->setMaxLineWidth(static_cast<float>(advances(font, "abcd")));
    l->setString("abcdefgh.");
    EXPECT_EQ(l->getLines(), (std::vector<std::string>{"abcd", "efg", "h."}));
    l->setString("abcdefgh\xE3\x80\x82");
    EXPECT_EQ(l->getLines(), (std::vector<std::string>{"abcd", "efg", "h\xE3\x80\x82"}));

    // Wrapping and "\n" together; setWidth is the same as setMaxLineWidth.
    l->setString("ab abcd\nabcdefgh");
    l->setWidth(static_cast<float>(advances(font, "abcd")));
    EXPECT_EQ(l->getLines(), (std::vector<std::string>{"ab", "abcd", "abcd", "efgh"}));

    // Turning wrapping off puts the text back on one line.
    l->setMaxLineWidth(0.f);
    EXPECT_EQ(l->getStringNumLines(), 2);
    EXPECT_EQ(l->getContentSize().width, static_cast<float>(advances(font, "abcdefgh")));
    l->setMaxLineWidth(-5.f);  // nonsense means "no wrapping"
    EXPECT_EQ(l->getMaxLineWidth(), 0.f);
}

TEST_F(LabelTest, GlyphImageOfAHasInkOnlyInsideTheGlyphBox) {
    Label* l = Label::createWithBMFont("A", kGameFont);
    const engine::Image& img = l->getGlyphImage();
    ASSERT_EQ(img.width(), static_cast<int>(l->getContentSize().width));
    ASSERT_EQ(img.height(), static_cast<int>(l->getContentSize().height));

    const engine::Glyph& g = font->glyph(U'A');
    const int base = l->getFontDescription().base;
    const Ink ink = inkIn(img, 0, img.height());
    ASSERT_TRUE(ink.any());
    EXPECT_GE(ink.minX, g.bearingX);
    EXPECT_LE(ink.maxX, g.bearingX + g.width - 1);
    EXPECT_GE(ink.minY, base - g.bearingY);
    EXPECT_LE(ink.maxY, base - 1);  // "A" sits on the baseline
    // Solid strokes reach full coverage; glyphs are white.
    uint8_t maxA = 0;
    for (size_t i = 3; i < img.pixels().size(); i += 4) maxA = std::max(maxA, img.pixels()[i]);
    EXPECT_EQ(maxA, 255);
    EXPECT_EQ(img.pixel(ink.minX, ink.maxY).r, 255);

    // An empty label has no image and draws nothing.
    Label* empty = Label::createWithBMFont("", kGameFont);
    EXPECT_EQ(empty->getContentSize(), Size(0.f, 38.f));
    EXPECT_TRUE(empty->getGlyphImage().empty());
}

TEST_F(LabelTest, AlignmentMovesShortLinesInTheGlyphImage) {
    const std::string text = "i\nWWWW";
    const engine::Glyph& gi = font->glyph(U'i');
    const int wide = advances(font, "WWWW");
    const int narrow = gi.advance;
    struct Case {
        TextHAlignment align;
        int expectedMinX;
    };
    const Case cases[] = {
        {TextHAlignment::LEFT, gi.bearingX},
        {TextHAlignment::CENTER, (wide - narrow) / 2 + gi.bearingX},
        {TextHAlignment::RIGHT, wide - narrow + gi.bearingX},
    };
    Label* l = Label::createWithBMFont(text, kGameFont);
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.align));
        l->setAlignment(c.align);
        EXPECT_FALSE(l->isGlyphImageBuilt());
        const engine::Image& img = l->getGlyphImage();
        EXPECT_EQ(inkIn(img, 0, 38).minX, c.expectedMinX);
        // The widest line fills the width whatever the alignment.
        EXPECT_EQ(inkIn(img, 38, 76).minX, font->glyph(U'W').bearingX);
        EXPECT_EQ(l->getContentSize().width, static_cast<float>(wide));
    }

    // With a wrap width the lines align within that width.
    Label* wrapped = Label::createWithBMFont("i", kGameFont, 200.f, TextHAlignment::RIGHT);
    EXPECT_EQ(inkIn(wrapped->getGlyphImage(), 0, 38).minX, 200 - narrow + gi.bearingX);
}

TEST_F(LabelTest, SystemFontDimensionsFixTheBoxAndPlaceTheText) {
    Label* l = Label::createWithSystemFont("Hi", "Arial", 20, Size(120, 90), TextHAlignment::LEFT,
                                           TextVAlignment::TOP);
    EXPECT_EQ(l->getContentSize(), Size(120, 90));
    EXPECT_EQ(l->getSystemFontSize(), 20.f);
    const int lh = static_cast<int>(l->getLineHeight());
    Ink top = inkIn(l->getGlyphImage(), 0, 90);
    ASSERT_TRUE(top.any());
    EXPECT_LT(top.maxY, lh);

    l->setVerticalAlignment(TextVAlignment::BOTTOM);
    Ink bottom = inkIn(l->getGlyphImage(), 0, 90);
    EXPECT_EQ(bottom.minY - top.minY, 90 - lh);
    l->setVerticalAlignment(TextVAlignment::CENTER);
    EXPECT_EQ(inkIn(l->getGlyphImage(), 0, 90).minY - top.minY, (90 - lh) / 2);

    // A new size re-measures; a bitmap-font label ignores system font sizes.
    float w20 = l->getLineWidth(0);
    l->setSystemFontSize(40);
    EXPECT_GT(l->getLineWidth(0), w20);
    EXPECT_GT(l->getLineHeight(), static_cast<float>(lh));
    Label* bm = Label::createWithBMFont("Hi", kGameFont);
    Size before = bm->getContentSize();
    bm->setSystemFontSize(40);
    EXPECT_EQ(bm->getContentSize(), before);
    EXPECT_EQ(bm->getSystemFontSize(), 0.f);
}

TEST_F(LabelTest, GlyphImageIsCachedUntilTheLayoutChanges) {
    Label* l = Label::createWithBMFont("cache me", kGameFont);
    EXPECT_FALSE(l->isGlyphImageBuilt());  // built lazily
    const engine::Image* first = &l->getGlyphImage();
    std::vector<uint8_t> pixels = first->pixels();
    EXPECT_TRUE(l->isGlyphImageBuilt());

    l->setColor(engine::Color3B(255, 0, 0));
    l->setOpacity(100);
    l->setString("cache me");
    l->setAlignment(TextHAlignment::LEFT);
    EXPECT_TRUE(l->isGlyphImageBuilt());

    l->setString("cache you");
    EXPECT_FALSE(l->isGlyphImageBuilt());
    EXPECT_NE(l->getGlyphImage().pixels(), pixels);
    l->setString("cache me");
    EXPECT_EQ(l->getGlyphImage().pixels(), pixels);  // deterministic pixels too
}

TEST_F(LabelTest, BadInputNeverBreaksALabel) {
    // Ill-formed UTF-8 shows U+FFFD; control characters take no room.
    Label* l = Label::createWithBMFont("a\xFF\x01", kGameFont);
    EXPECT_EQ(l->getString(), "a\xFF\x01");
    EXPECT_EQ(l->getContentSize().width, static_cast<float>(advances(font, "a\xEF\xBF\xBD")));

    // A missing description falls back to the default font, with a log line.
    {
        engine::LogCapture logs;
        Label* m = Label::createWithBMFont("abc", "fonts/missing.fnt");
        EXPECT_TRUE(logs.contains("missing.fnt"));
        EXPECT_EQ(m->getContentSize(), Size(static_cast<float>(advances(font, "abc")), 38.f));
    }
    // Unusable system font sizes and names fall back too.
    for (float size : {0.f, -3.f, std::numeric_limits<float>::quiet_NaN()}) {
        engine::LogCapture logs;
        Label* s = Label::createWithSystemFont("abc", "verdana", size);
        EXPECT_FALSE(logs.lines().empty());
        EXPECT_EQ(s->getSystemFontSize(), 12.f);
        EXPECT_GT(s->getContentSize().width, 0.f);
    }
    Label* n = Label::createWithSystemFont("abc", "no_such_font.ttf", 20);
    EXPECT_EQ(n->getContentSize().width, static_cast<float>(advances(Font::get("DejaVuSans.ttf", 20), "abc")));

    // A huge wrap width is capped and does not allocate a huge image.
    Label* huge = Label::createWithBMFont("abc", kGameFont, 1e12f);
    EXPECT_EQ(huge->getContentSize().width, 1e6f);
    EXPECT_LE(huge->getGlyphImage().width(), Label::kMaxImageSide);
}

}  // namespace
