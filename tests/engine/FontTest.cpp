/*
 * Checks how fonts are described, found, measured, rasterised and cached. FontDescription::load
 * turns a text file into a face, a size and line metrics, and its font() leads to a Font;
 * Font::get hands out one shared Font for a file and size. The tests follow that path and use
 * LogCapture to see when a fallback was taken. Later ones compare measuring with drawing, and
 * Font's metrics with FreeType called directly. They need the DejaVu and wqy-microhei fonts
 * installed, and the shared file settings are reset around each test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Font.h"
#include "engine/Log.h"

using engine::Font;
using engine::FontDescription;

namespace {

// The length test comes first because the unsigned subtraction would wrap when tail is longer than
// s.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

class FontTest : public ::testing::Test {
protected:
    // Settings in the shared FileUtils and parsed descriptions are cleared before as well as after
    // each test, so a test does not depend on how the one before it ended. The search path is
    // added after the reset, and dir is read last, from the state the test will run with.
    void SetUp() override {
        engine::FileUtils::getInstance()->reset();
        engine::FileUtils::getInstance()->addSearchPath("res");
        FontDescription::clearCache();
        dir = engine::FileUtils::getInstance()->getWritablePath();
    }
    void TearDown() override {
        engine::FileUtils::getInstance()->reset();
        FontDescription::clearCache();
    }
    // The name is appended directly because the writable path ends in a slash. Binary mode keeps
    // the line endings as given, and the temporary stream closes at the end of its statement, so
    // the content is written out before the path is returned.
    std::string writeFile(const std::string& name, const std::string& content) {
        std::string path = dir + name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    std::string dir;
};

TEST_F(FontTest, GameFontDescriptionsLoadWithoutComplaint) {
    // The two Chinese fonts use a face with CJK glyphs (fonts-wqy-microhei).
    struct Case {
        const char* name;
        const char* face;
    };
    for (const Case& c : {Case{"fonts/sapperpals_font.fnt", "/DejaVuSans-Bold.ttf"},
                          Case{"fonts/sapperpals_china.fnt", "/wqy-microhei.ttc"},
                          Case{"fonts/sapperpals_tw_font.fnt", "/wqy-microhei.ttc"},
                          Case{"font_numbers.fnt", "/DejaVuSans-Bold.ttf"}}) {
        const char* name = c.name;
        SCOPED_TRACE(name);
        engine::LogCapture logs;
        FontDescription d = FontDescription::load(name);
        EXPECT_TRUE(d.fromFile);
        // The streamed message is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(logs.lines().empty()) << logs.lines().front();
        EXPECT_TRUE(endsWith(d.facePath, c.face)) << d.facePath;
        EXPECT_EQ(d.size, 32);
        EXPECT_EQ(FontDescription::lineHeightOf(name), 38);
        EXPECT_TRUE(d.font()->hasFace());
    }
}

TEST_F(FontTest, ParsesEverySettingInBothForms) {
    // Mixes "name value" with "name = value", CRLF with LF, and adds blanks, an empty line and a
    // comment, none of which may be logged or change a value.
    std::string path = writeFile("good.fnt",
                                 "# comment line\r\n"
                                 "\n"
                                 "  face   DejaVuSans.ttf  \r\n"
                                 "size=24\n"
                                 "lineHeight 30\n"
                                 "base = 22\n"
                                 "scale 2\n");
    engine::LogCapture logs;
    FontDescription d = FontDescription::load(path);
    EXPECT_TRUE(logs.lines().empty());
    EXPECT_TRUE(d.fromFile);
    EXPECT_EQ(d.source, path);
    EXPECT_EQ(d.face, "DejaVuSans.ttf");
    EXPECT_TRUE(endsWith(d.facePath, "/DejaVuSans.ttf"));
    EXPECT_EQ(d.size, 24);
    EXPECT_EQ(d.lineHeight, 30);
    EXPECT_EQ(d.base, 22);
    EXPECT_FLOAT_EQ(d.scale, 2.f);
    // Glyphs are rasterised at size x scale.
    EXPECT_FLOAT_EQ(d.font()->pixelSize(), 48.f);
}

TEST_F(FontTest, MissingDescriptionFallsBackToTheDefault) {
    engine::LogCapture logs;
    FontDescription d = FontDescription::load("fonts/no_such_font.fnt");
    EXPECT_TRUE(logs.contains("no_such_font.fnt"));
    EXPECT_FALSE(d.fromFile);
    EXPECT_EQ(d.face, "DejaVuSans-Bold.ttf");
    EXPECT_EQ(d.size, 32);
    EXPECT_EQ(d.lineHeight, 38);
    // With no base given, the font's own ascender is used.
    EXPECT_EQ(d.base, d.font()->ascender());
}

TEST_F(FontTest, MalformedValuesAreLoggedAndKeepTheirDefaults) {
    struct Case {
        const char* line;
        const char* logged;
    };
    // Covers text, zero, negative, huge, fractional and missing values. "12px" must be refused
    // whole, not read as 12. The messages give the setting in lower case, so lineHeight is
    // reported as lineheight.
    const Case cases[] = {
        {"size abc", "bad value for size"},
        {"size 0", "bad value for size"},
        {"size 100000", "bad value for size"},
        {"size 12px", "bad value for size"},
        {"lineHeight -3", "bad value for lineheight"},
        {"lineHeight", "bad value for lineheight"},
        {"base 1.5", "bad value for base"},
        {"scale nan", "bad value for scale"},
        {"scale 0", "bad value for scale"},
        {"face", "bad value for face"},
        {"colour red", "unknown setting 'colour'"},
    };
    // Numbers the files so that each case loads a name of its own and cannot be answered by a
    // description cached for the case before.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The bad line sits among good ones, which still apply.
        std::string name = "bad" + std::to_string(n++) + ".fnt";
        std::string path = writeFile(name, std::string("base 20\n") + c.line + "\nlineHeight 40\nsize 32\n");
        engine::LogCapture logs;
        FontDescription d = FontDescription::load(path);
        EXPECT_TRUE(logs.contains(c.logged));
        EXPECT_TRUE(logs.contains(name + " line 2"));
        EXPECT_EQ(d.size, 32);
        EXPECT_EQ(d.lineHeight, 40);
        EXPECT_EQ(d.base, 20);
        EXPECT_FLOAT_EQ(d.scale, 1.f);
        EXPECT_TRUE(endsWith(d.facePath, "/DejaVuSans-Bold.ttf"));
    }
}

TEST_F(FontTest, DerivesLineHeightAndBaseAndReplacesAMissingFace) {
    std::string path = writeFile("derived.fnt", "face NoSuchFace.ttf\nsize 64\n");
    engine::LogCapture logs;
    FontDescription d = FontDescription::load(path);
    EXPECT_TRUE(logs.contains("face 'NoSuchFace.ttf' not found"));
    EXPECT_TRUE(endsWith(d.facePath, "/DejaVuSans-Bold.ttf"));
    EXPECT_EQ(d.lineHeight, 76);  // ceil(64 x 1.1875)
    EXPECT_EQ(d.base, d.font()->ascender());
    // A base above 50 shows that the ascender was taken at size 64; at the default 32 it would be
    // about half as large.
    EXPECT_GT(d.base, 50);
}

TEST_F(FontTest, FaceIsLookedUpBesideTheDescriptionFirst) {
    // A face file next to the description wins over the system copy.
    std::ifstream src("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", std::ios::binary);
    ASSERT_TRUE(src.good());
    std::ofstream(dir + "LocalFace.ttf", std::ios::binary) << src.rdbuf();
    std::string path = writeFile("local.fnt", "face LocalFace.ttf\nsize 20\n");
    FontDescription d = FontDescription::load(path);
    // The copy has a name of its own, so this path can only come from the description's folder.
    EXPECT_EQ(d.facePath, dir + "LocalFace.ttf");
    Font* mono = d.font();
    // Equal widths for a narrow and a wide letter also show that the copied face is in use, since
    // the usual fallback, DejaVu Sans, is proportional.
    EXPECT_EQ(mono->glyph(U'i').advance, mono->glyph(U'W').advance);  // a monospaced face
}

TEST_F(FontTest, SystemFontNamesMapToDejaVu) {
    struct Case {
        const char* name;
        const char* file;
    };
    // Names that end in a font extension, in either case, pass through unchanged. Others become
    // DejaVu Sans, or its bold face when the name contains "bold" in any case; an empty name
    // counts as a plain one.
    const Case cases[] = {
        {"verdana", "DejaVuSans.ttf"},
        {"Arial", "DejaVuSans.ttf"},
        {"", "DejaVuSans.ttf"},
        {"Helvetica-Bold", "DejaVuSans-Bold.ttf"},
        {"Arial BOLD", "DejaVuSans-Bold.ttf"},
        {"DejaVuSansMono.ttf", "DejaVuSansMono.ttf"},
        {"fonts/Some.OTF", "fonts/Some.OTF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Font::systemFontFileName(c.name), c.file);
    }
    EXPECT_TRUE(endsWith(Font::get("verdana", 13)->filePath(), "/DejaVuSans.ttf"));
    EXPECT_TRUE(endsWith(Font::get("DejaVuSansMono.ttf", 13)->filePath(), "/DejaVuSansMono.ttf"));
}

TEST_F(FontTest, UnusableFontFilesFallBackToTheDefaultFace) {
    std::string junk = writeFile("junk.ttf", "this is not a font");
    // Two different failures, a name that cannot be found and a file that exists but is not a
    // font, must end in the same fallback.
    for (const std::string& name : {std::string("missing_face.ttf"), junk}) {
        SCOPED_TRACE(name);
        engine::LogCapture logs;
        Font* f = Font::get(name, 18);
        EXPECT_FALSE(logs.lines().empty());
        EXPECT_TRUE(f->hasFace());
        EXPECT_TRUE(endsWith(f->filePath(), "/DejaVuSans.ttf"));
        EXPECT_EQ(f, Font::get("DejaVuSans.ttf", 18));  // the fallback is shared, not loaded twice
        EXPECT_GT(f->glyph(U'A').advance, 0);
    }
}

TEST_F(FontTest, FacesAndGlyphsAreCached) {
    Font* a = Font::get("DejaVuSans.ttf", 20);
    // Counted after the first request, so the repeats below, by file name and by system name, must
    // not add a face.
    size_t faces = Font::cachedFaceCount();
    EXPECT_EQ(Font::get("DejaVuSans.ttf", 20), a);
    EXPECT_EQ(Font::get("Arial", 20), a);
    EXPECT_EQ(Font::cachedFaceCount(), faces);
    // Half a pixel is enough for a separate font: sizes are not rounded to whole pixels when fonts
    // are shared.
    Font* b = Font::get("DejaVuSans.ttf", 20.5f);
    EXPECT_NE(b, a);
    EXPECT_GE(b->glyph(U'W').advance, a->glyph(U'W').advance);
    const engine::Glyph& g = a->glyph(U'Q');
    // Compares addresses, not contents: asking again must return the stored glyph instead of
    // drawing a new one.
    EXPECT_EQ(&a->glyph(U'Q'), &g);
    // Bad sizes are clamped, never fatal.
    EXPECT_FLOAT_EQ(Font::get("DejaVuSans.ttf", -4.f)->pixelSize(), 1.f);
    // Sizes are held between 1 and 1024 pixels.
    EXPECT_FLOAT_EQ(Font::get("DejaVuSans.ttf", 1e9f)->pixelSize(), 1024.f);
}

TEST_F(FontTest, CodePointsTheFaceLacksComeFromAFallbackFace) {
    // Chinese in a Latin face comes from the Chinese face at the same size,
    // Latin and Cyrillic in the Chinese face from DejaVu where it lacks them.
    Font* latin = Font::get("DejaVuSans-Bold.ttf", 32);
    Font* cjkFace = Font::get("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 32);
    ASSERT_TRUE(cjkFace->hasFace()) << "fonts-wqy-microhei is installed by the dependency script";
    // hasGlyph answers for the font's own face only, while glyph goes on to the fallback faces.
    // That is why this is false although the glyph fetched next is not missing.
    EXPECT_FALSE(latin->hasGlyph(U'\u4E2D'));
    const engine::Glyph& zhong = latin->glyph(U'\u4E2D');
    EXPECT_FALSE(zhong.missing);
    // The borrowed bitmap must match the Chinese face's own at 32, so the fallback is drawn at the
    // requesting font's size.
    EXPECT_EQ(zhong.coverage, cjkFace->glyph(U'\u4E2D').coverage);
    EXPECT_NE(latin->glyph(U'\u4E2D').coverage, latin->glyph(U'\u6587').coverage);  // two glyphs, not one box
    EXPECT_FALSE(latin->glyph(U'A').missing);
    EXPECT_EQ(latin->glyph(U'A').coverage, Font::get("DejaVuSans-Bold.ttf", 32)->glyph(U'A').coverage);
    for (char32_t cp : {U'\u0414', U'\u00E4', U'\u4E2D'}) EXPECT_FALSE(cjkFace->glyph(cp).missing) << static_cast<unsigned>(cp);

    // A code point no face has is the face's .notdef box, marked missing.
    const engine::Glyph& none = latin->glyph(U'\U0001F9FF');
    const engine::Glyph& none2 = latin->glyph(U'\U0001FA99');
    EXPECT_TRUE(none.missing);
    EXPECT_GT(none.advance, 0);
    EXPECT_GT(none.width, 0);  // .notdef draws a visible box
    // Two unrelated code points with the same bitmap show that both got the one box.
    EXPECT_EQ(none.coverage, none2.coverage);
    EXPECT_TRUE(latin->hasGlyph(U'\uFFFD'));
}

// Layout measures text long before (or without) drawing it: the advances it
// measures must be the ones the drawn glyphs move the pen by.
TEST_F(FontTest, AdvancesMeasuredWithoutRasterisingAreTheDrawnOnes) {
    const std::string file = Font::resolveFontFile("DejaVuSans-Bold.ttf");
    ASSERT_FALSE(file.empty());
    // The same file by another name: a font of its own, only ever measured.
    const std::string alias = file.substr(0, file.rfind('/')) + "/." + file.substr(file.rfind('/'));
    // Kerning pairs, punctuation, a space, accented Latin, Cyrillic, Chinese
    // from the fallback face, and a code point no face has.
    const std::u32string text = U"AVAWTo., j1\u00E4\u0414\u4E2D\u6587\U0001F9FF";
    for (float size : {11.f, 32.f, 37.5f}) {
        Font* measured = Font::get(alias, size);
        Font* drawn = Font::get(file, size);
        // The alias only inserts "/." before the last slash, so it opens the same file. If both
        // paths led to one Font, measuring and drawing would share their glyphs and the comparison
        // would prove nothing.
        ASSERT_NE(measured, drawn);
        // Measuring has to come before the first glyph() call on this font, or its advances could
        // come from glyphs already drawn.
        const int width = measured->measure(text);
        for (char32_t cp : text)
            EXPECT_EQ(measured->advance(cp), drawn->glyph(cp).advance) << size << " U+" << std::hex << unsigned(cp);
        EXPECT_EQ(width, drawn->measure(text)) << size;
        // Drawn after being measured, a glyph is the one drawn straight away.
        for (char32_t cp : text) {
            const engine::Glyph& late = measured->glyph(cp);
            const engine::Glyph& straight = drawn->glyph(cp);
            EXPECT_EQ(late.advance, straight.advance) << size << " U+" << std::hex << unsigned(cp);
            EXPECT_EQ(late.bearingX, straight.bearingX) << size << " U+" << std::hex << unsigned(cp);
            EXPECT_EQ(late.bearingY, straight.bearingY) << size << " U+" << std::hex << unsigned(cp);
            EXPECT_EQ(late.width, straight.width) << size << " U+" << std::hex << unsigned(cp);
            EXPECT_EQ(late.coverage, straight.coverage) << size << " U+" << std::hex << unsigned(cp);
            EXPECT_EQ(late.missing, straight.missing) << size << " U+" << std::hex << unsigned(cp);
        }
        // Two empty bitmaps would also compare equal, so one visible letter is checked to have
        // pixels.
        EXPECT_FALSE(measured->glyph(U'W').coverage.empty());
    }
}

// What FreeType itself answers for a face opened on its own at one size:
// the advance of each code point (hinted, rounded) and the kerning after it.
struct Reference {
    // Stays 0, with both lists empty, when FreeType cannot start or open the file; the caller
    // notices by the length of advances.
    int ascender = 0;
    // Entry i of kernings is the adjustment between characters i - 1 and i, so entry 0 is 0.
    std::vector<int> advances, kernings;
};
// Opens a library and a face of its own for each call, so no other size can have touched the face
// it measures.
Reference referenceFor(const std::string& file, float size, const std::u32string& text) {
    Reference r;
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&lib) != 0) return r;
    // The size is set only once the face is open. FreeType takes it in 64ths of a point, and at 72
    // dpi a point is a pixel: 29.5 becomes 1888. A width of 0 means the same as the height.
    if (FT_New_Face(lib, file.c_str(), 0, &face) == 0 &&
        FT_Set_Char_Size(face, 0, std::lround(size * 64.0), 72, 72) == 0) {
        // Adding 63 before dropping the six fraction bits rounds up: 1744, which is 27.25 pixels,
        // gives 28.
        r.ascender = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
        for (size_t i = 0; i < text.size(); ++i) {
            const FT_UInt index = FT_Get_Char_Index(face, text[i]);
            FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL);
            // Adding 32 rounds to the nearest pixel: 1000, which is 15.625 pixels, gives 16.
            r.advances.push_back(static_cast<int>((face->glyph->advance.x + 32) >> 6));
            FT_Vector v{0, 0};
            // The first character has no partner, and a face without a kerning table leaves v at
            // zero, so an entry is still pushed and the lists stay the same length.
            if (i > 0 && FT_HAS_KERNING(face))
                FT_Get_Kerning(face, FT_Get_Char_Index(face, text[i - 1]), index, FT_KERNING_DEFAULT, &v);
            r.kernings.push_back(static_cast<int>((v.x + 32) >> 6));
        }
    }
    // The face goes before the library it belongs to.
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return r;
}

// The sizes of one font file share its face: each keeps the metrics of its
// own size however the sizes' uses interleave.
TEST_F(FontTest, SizesOfOneFileKeepTheirOwnMetricsWhenUsedInTurn) {
    struct Case {
        std::string file;
        std::u32string text;
    };
    const std::string cjk = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    std::vector<Case> cases = {{Font::resolveFontFile("DejaVuSans.ttf"), U"AVAWTo., j1\u00E4\u0414"},
                               {Font::resolveFontFile("DejaVuSans-Bold.ttf"), U"AVAWTo., j1\u00E4\u0414"}};
    // The Chinese file is added only where it is installed; the DejaVu cases run either way.
    if (std::filesystem::exists(cjk)) cases.push_back({cjk, U"\u4E2D\u6587\u6E38\u620FAV"});
    // 29 and 29.5 would expose sizes rounded into one another. 13 and 61 are more than four times
    // apart, which leaves room for pixel rounding in the factor of 3 used on glyph heights at the
    // end.
    const float sizes[] = {13.f, 29.f, 29.5f, 61.f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_FALSE(c.file.empty());
        std::vector<Font*> fonts;
        std::vector<Reference> refs;
        // All sizes are requested before any is checked, so the first font is queried after others
        // have used the shared face.
        for (float size : sizes) {
            fonts.push_back(Font::get(c.file, size));
            refs.push_back(referenceFor(c.file, size, c.text));
            // Guards the indexing below: a reference that could not be made has no advances to
            // compare with.
            ASSERT_EQ(refs.back().advances.size(), c.text.size());
        }
        // Checked once the last size has been set up, so an ascender read from the face's current
        // size instead of the font's own would show here.
        for (size_t i = 0; i < std::size(sizes); ++i) EXPECT_EQ(fonts[i]->ascender(), refs[i].ascender) << sizes[i];
        // Code point by code point, each size in turn: the face's current
        // size changes before every step.
        for (size_t k = 0; k < c.text.size(); ++k) {
            for (size_t i = 0; i < std::size(sizes); ++i) {
                EXPECT_EQ(fonts[i]->advance(c.text[k]), refs[i].advances[k]) << sizes[i] << " at " << k;
                if (k > 0)
                    EXPECT_EQ(fonts[i]->kerning(c.text[k - 1], c.text[k]), refs[i].kernings[k]) << sizes[i] << " at " << k;
            }
        }
        // Drawn glyphs too: the bitmap of each size is its own.
        EXPECT_LT(fonts.front()->glyph(c.text[1]).height * 3, fonts.back()->glyph(c.text[1]).height);
    }
}

// A font file found is remembered, but a name not found is looked for again:
// a font the game writes into a resource folder is found next time.
TEST_F(FontTest, AFontFileThatAppearsLaterIsFound) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const std::string root = (std::filesystem::temp_directory_path() /
                              ("arena-fonts-" + std::to_string(::getpid())))
                                 .string();
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root + "/res");
    // The relative search path "res" from SetUp now leads to root + "/res", where the new font
    // will be written.
    engine::FileUtils::getInstance()->setResourceRoot(root);
    const std::string bold = Font::resolveFontFile("DejaVuSans-Bold.ttf");
    ASSERT_FALSE(bold.empty());
    {
        engine::LogCapture logs;
        EXPECT_EQ(Font::get("Later.ttf", 21)->filePath(), Font::resolveFontFile(Font::kDefaultFace));
        EXPECT_EQ(Font::get("Later.ttf", 21)->filePath(), Font::resolveFontFile(Font::kDefaultFace));
        // One message for each of the two requests: the second had to look again instead of
        // reusing the first miss.
        EXPECT_EQ(logs.count("not found"), 2u);
    }
    std::ifstream in(bold, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Written through FileUtils because remembered lookups in resource folders follow its own
    // writes; a file put there by a plain stream could stay unseen until the lookups are dropped.
    ASSERT_TRUE(engine::FileUtils::writeFileAtomically(root + "/res/Later.ttf", bytes));
    EXPECT_EQ(Font::resolveFontFile("Later.ttf"), root + "/res/Later.ttf");
    // The fallback handed out earlier for this name and size must not be returned now that the
    // file exists.
    Font* later = Font::get("Later.ttf", 21);
    EXPECT_EQ(later->filePath(), root + "/res/Later.ttf");
    // The new file holds the bold face's bytes, so its W must advance as far as the original's.
    EXPECT_EQ(later->advance(U'W'), Font::get(bold, 21)->advance(U'W'));
    std::filesystem::remove_all(root);
}

}  // namespace
