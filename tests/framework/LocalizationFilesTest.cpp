// Checks of the language files the game ships.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "engine/FileUtils.h"
#include "engine/Font.h"
#include "engine/Label.h"
#include "engine/Ref.h"
#include "engine/Log.h"
#include "engine/Utf8.h"
#include "framework/AppDelegate.h"
#include "framework/Localization.h"
#include "framework/VUU.h"

namespace {

using Table = std::map<std::string, std::string>;

// Runs against the language files under res. SetUp only points the file search there; a test
// parses a file itself through read, or lets Localization load its table on the first lookup. VUU,
// Localization and FileUtils hold state that outlives a test, so TearDown resets all three before
// the next one.
class LocalizationFilesTest : public ::testing::Test {
protected:
    void SetUp() override { engine::FileUtils::getInstance()->setSearchPaths({"res"}); }
    void TearDown() override {
        VUU::resetForTests();
        Localization::destroyAllTablesFORTESTS();
        engine::FileUtils::getInstance()->reset();
    }

    static Table read(const std::string& code) {
        Table t;
        engine::LogCapture logs;
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and so can't be
        // used in a function that returns a Table. A failed read still hands back whatever t
        // holds.
        EXPECT_TRUE(Localization::readLocalizationFileToMap("languages/language-" + code + ".xml", t)) << code;
        // The message part is evaluated only when the check fails, so front() is reached only with
        // at least one line in the log.
        EXPECT_TRUE(logs.lines().empty()) << code << ": " << logs.lines().front();  // no duplicate, no empty text
        return t;
    }

    // The placeholders of a text, in order.
    static std::string placeholders(const std::string& text) {
        std::string out;
        // Comparing i + 1 with the size keeps text[i + 1] in range and also holds for an empty
        // text, where size() - 1 would wrap around. "%d of %s" gives "%d%s"; a pair such as "%a"
        // is passed over.
        for (size_t i = 0; i + 1 < text.size(); ++i)
            if (text[i] == '%' && (text[i + 1] == 'd' || text[i + 1] == 's')) out += text.substr(i, 2);
        return out;
    }
};

}  // namespace

// Compares in one direction key by key and closes the other direction by size. Placeholders must
// agree in order as well as in number: "%s %d" against "%d %s" fails.
TEST_F(LocalizationFilesTest, EnglishAndChineseHoldTheSameKeysAndPlaceholders) {
    const Table cn = read("cn");
    const Table en = read("en");
    // With an empty table the loop below would check nothing and pass.
    ASSERT_FALSE(cn.empty());
    for (const auto& [key, text] : cn) {
        SCOPED_TRACE(key);
        auto it = en.find(key);
        // Ends the test on a missing key, since the next line dereferences it.
        ASSERT_NE(it, en.end()) << "missing in English";
        EXPECT_EQ(placeholders(text), placeholders(it->second));
        EXPECT_TRUE(engine::utf8::isValid(text));
        EXPECT_FALSE(text.empty());
    }
    // The loop proved that each Chinese key exists in English, so equal sizes rule out keys that
    // only English has.
    EXPECT_EQ(cn.size(), en.size());
    for (int rank = 1; rank <= 20; ++rank) EXPECT_TRUE(cn.count("rank" + std::to_string(rank))) << rank;
}

TEST_F(LocalizationFilesTest, TheGameLoadsTheChineseTable) {
    // Opened before the first lookup, because that lookup loads the table and its messages have to
    // be captured too.
    engine::LogCapture logs;
    EXPECT_EQ(Localization::getStr("ok"), "\xe7\xa1\xae\xe5\xae\x9a");
    EXPECT_EQ(Localization::getLanguage(), LANGUAGE_CHINESE);
    EXPECT_TRUE(logs.lines().empty());
}

TEST_F(LocalizationFilesTest, TheChineseFontDrawsEveryChineseText) {
    const Table cn = read("cn");
    for (const char* fnt : {"fonts/sapperpals_china.fnt", "fonts/sapperpals_tw_font.fnt"}) {
        SCOPED_TRACE(fnt);
        engine::Font* font = engine::FontDescription::load(fnt).font();
        // The glyph checks below mean something only for a font with a face, so a font without one
        // ends the test here.
        ASSERT_TRUE(font->hasFace());
        // A set names each missing character once however many texts use it, and its order makes
        // begin() the lowest code point, which the failure message prints in hex.
        std::set<char32_t> lacking;
        for (const auto& [key, text] : cn)
            for (char32_t cp : engine::utf8::decode(text))
                if (cp != U'\n' && cp != U' ' && !font->hasGlyph(cp)) lacking.insert(cp);
        EXPECT_TRUE(lacking.empty()) << lacking.size() << " characters without a glyph, first U+" << std::hex
                                     << static_cast<uint32_t>(lacking.empty() ? 0 : *lacking.begin());
    }
}

// Each language file's texts drawn in the two fonts the start-up picks for
// that language: the bitmap font of labels and buttons and the system font of
// the HUD's messages, chat rows and names. A character the face lacks would
// be drawn as an empty box.
TEST_F(LocalizationFilesTest, EveryTextIsDrawnWithoutMissingGlyphsInTheFontsOfItsLanguage) {
    const std::pair<const char*, int> languages[] = {{"en", LANGUAGE_ENGLISH}, {"cn", LANGUAGE_CHINESE}};
    for (const auto& [code, language] : languages) {
        SCOPED_TRACE(code);
        const Table texts = read(code);
        ASSERT_FALSE(texts.empty());
        // Has to come before the labels are made, because they ask VUU for the default fonts at
        // that moment.
        startup::setFontsForLanguage(language);
        for (const auto& [key, text] : texts) {
            SCOPED_TRACE(key);
            // The labels get no parent, so these references keep them alive until the end of the
            // pass, even after the pool is cleared.
            engine::RefPtr<engine::Label> labels[] = {
                engine::RefPtr<engine::Label>(engine::Label::createWithBMFont(text, VUU::getDefaultFont())),
                engine::RefPtr<engine::Label>(
                    engine::Label::createWithSystemFont(text, VUU::getDefaultTTFFont(), 16.f)),
            };
            for (const auto& label : labels) {
                ASSERT_TRUE(label);
                EXPECT_FALSE(label->getGlyphImage().empty());
                // Collected as UTF-8 text so that a failure shows the characters themselves. Line
                // breaks are left out because they need no glyph.
                std::string lacking;
                for (char32_t cp : engine::utf8::decode(text))
                    if (cp != U'\n' && label->getFont()->glyph(cp).missing)
                        lacking += engine::utf8::encode(std::u32string(1, cp));
                EXPECT_EQ(lacking, "") << (label->isBMFont() ? "bitmap font " : "system font ")
                                       << label->getFont()->filePath();
            }
            // Emptied after each text, so that objects waiting in the pool don't pile up over two
            // whole language files.
            engine::AutoreleasePool::getInstance().clear();
        }
    }
}
