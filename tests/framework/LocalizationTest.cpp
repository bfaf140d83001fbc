/*
 * Tests Localization with small language files that the tests write themselves: parsing and
 * cleaning of texts, lookups and placeholders, fallback between languages, and picture, font and
 * size choices. Localization keeps its table and current language in static state and the chosen
 * code in UserDefault, so the fixture clears both around each test. A lookup with no table loaded
 * reads the file then, which is why files are written before the first lookup and log captures are
 * opened before it. Changing a file later has an effect only after the table has been purged or
 * replaced.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "framework/Localization.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own resource folder in the writable folder; language
// files are written into it as the test needs them.
class LocalizationTest : public ::testing::Test {
protected:
    // Drops tables and the stored language first, so each test begins like a first start. The
    // folder carries the test's name and is deleted before it is made again, because files left
    // from an earlier run would change which languages exist.
    void SetUp() override {
        Localization::destroyAllTablesFORTESTS();
        forgetStoredLanguage();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = engine::FileUtils::getInstance()->getWritablePath() + "loc/" + info->name() + "/";
        fs::remove_all(dir);
        fs::create_directories(dir + "languages");
        engine::FileUtils::getInstance()->setSearchPaths({dir});
    }
    void TearDown() override {
        Localization::destroyAllTablesFORTESTS();
        forgetStoredLanguage();
        engine::FileUtils::getInstance()->reset();
    }
    // The language is kept in UserDefault, apart from the tables, so destroying the tables does
    // not clear it. The flush writes the change out at once.
    static void forgetStoredLanguage() {
        engine::UserDefault::getInstance()->setStringForKey("localization_language", "");
        engine::UserDefault::getInstance()->flush();
    }

    // Writes the XML declaration and then body as it stands, so a test can pass malformed content
    // on purpose. An existing file of that code is replaced. The stream is a temporary and closes
    // at the end of the statement, so the file is complete on return.
    void writeLanguage(const std::string& code, const std::string& body) {
        std::ofstream(dir + "languages/language-" + code + ".xml", std::ios::binary)
            << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" << body;
    }

    // Ends with a slash, so relative paths are appended to it directly.
    std::string dir;
};

// One entry for each parsing rule. In the breaks entry the doubled backslash puts a backslash and
// the letter n into the file, while the layout entry holds a real tab and a real line break; the
// two forms are treated differently.
const char* const kChineseFile =
    "<!-- a comment before the root -->\n"
    "<texts>\n"
    "  <s name=\"plain\">\xe4\xbd\xa0\xe5\xa5\xbd</s>\n"
    "  <s name=\"escapes\">Fish &amp; chips &lt;3 &quot;q&quot; &#x41;</s>\n"
    "  <s name=\"breaks\">line one\\nline two</s>\n"
    "  <s name=\"marker\">a###NNN###b \\t\\ c#</s>\n"
    "  <s name=\"layout\">\tkeep  spaces\n      and join lines </s>\n"
    "  <s name=\"twice\">first</s>\n"
    "  <s name=\"twice\">second</s>\n"
    "  <s>no key, skipped</s>\n"
    "  <s name=\"empty\"></s>\n"
    "  <other name=\"anytag\">any tag works</other>\n"
    "  <group name=\"outer\"><s name=\"inner\">too deep</s></group>\n"
    "  <s name=\"score\">%d of %d</s>\n"
    "  <s name=\"ratio\">%a/%b</s>\n"
    "  <s name=\"Plain\">case matters</s>\n"
    "</texts>\n";

}  // namespace

TEST_F(LocalizationTest, ReadsAndCleansTheTexts) {
    writeLanguage("cn", kChineseFile);
    // The messages checked further down are logged while the table loads, so the capture must
    // exist before the first getStr.
    engine::LogCapture logs;
    EXPECT_EQ(Localization::getStr("plain"), "\xe4\xbd\xa0\xe5\xa5\xbd");
    EXPECT_EQ(Localization::getStr("escapes"), "Fish & chips <3 \"q\" A");
    EXPECT_EQ(Localization::getStr("breaks"), "line one\nline two");
    // The break marker in a text breaks the line too; other backslashes stay.
    EXPECT_EQ(Localization::getStr("marker"), "a\nb \\t\\ c#");
    // A real tab or line break in the file is dropped, not turned into a space. The gap seen here
    // is the six spaces that indented the second line.
    EXPECT_EQ(Localization::getStr("layout"), "keep  spaces      and join lines ");
    // With a duplicate key the later element wins; the log reports it but loading goes on.
    EXPECT_EQ(Localization::getStr("twice"), "second");
    EXPECT_EQ(Localization::getStr("anytag"), "any tag works");
    EXPECT_EQ(Localization::getStr("Plain"), "case matters");
    EXPECT_STREQ(Localization::getC("breaks"), "line one\nline two");
    // Loading reported the duplicate and the two elements without text.
    EXPECT_TRUE(logs.contains("Assert failed: A String is twice in XML!twice"));
    EXPECT_TRUE(logs.contains("Assert failed: a string value in XML is NULL! Error in node: empty"));
    // The outer element holds only a child element and no text of its own, so it is reported just
    // like the empty one.
    EXPECT_TRUE(logs.contains("Assert failed: a string value in XML is NULL! Error in node: outer"));
    EXPECT_FALSE(logs.contains("Could not find"));

    // Empty elements keep their key with an empty text; only the root's own
    // children are read.
    std::string out = "untouched";
    // Success here means that the key exists, not that it has text. The "untouched" start value
    // shows whether out was written: it is overwritten on success and left alone on failure.
    EXPECT_TRUE(Localization::tryGetStr("empty", out));
    EXPECT_EQ(out, "");
    out = "untouched";
    // Removes the messages from loading, so the check after the failed lookup sees only what
    // tryGetStr itself logs.
    logs.clear();
    EXPECT_FALSE(Localization::tryGetStr("inner", out));
    EXPECT_EQ(out, "untouched");
    EXPECT_TRUE(logs.lines().empty());  // tryGetStr fails quietly
}

TEST_F(LocalizationTest, MissingKeysShowAsTheKey) {
    writeLanguage("cn", kChineseFile);
    engine::LogCapture logs;
    EXPECT_EQ(Localization::getStr("no_such_key"), "no_such_key");
    EXPECT_STREQ(Localization::getC("other_missing"), "other_missing");
    EXPECT_TRUE(logs.contains("Assert failed: Could not find value from languagemap! key: no_such_key"));
    // The key isn't in the table, so the key itself becomes the text and the placeholder in it is
    // still replaced.
    EXPECT_EQ(Localization::getStrReplaceInt("missing %d", "%d", 4), "missing 4");
}

TEST_F(LocalizationTest, Placeholders) {
    writeLanguage("cn", kChineseFile);
    // The same text "%d of %d" goes through three variants: this one replaces every occurrence,
    // getStrReplaceFirst only the first, and getStrReplace every one with a string.
    EXPECT_EQ(Localization::getStrReplaceInt("score", "%d", 7), "7 of 7");
    EXPECT_EQ(Localization::getStrReplaceFirst("score", "%d", "3"), "3 of %d");
    EXPECT_EQ(Localization::getStrReplace("score", "%d", "x"), "x of x");
    // Two different placeholders, each with its own number: "%a/%b" with 3 and 10 gives "3/10".
    EXPECT_EQ(Localization::getStrReplaceInt2("ratio", "%a", 3, "%b", 10), "3/10");
    EXPECT_EQ(Localization::getStrReplaceInt2("ratio", "%a", -1, "%b", 0), "-1/0");
    EXPECT_EQ(Localization::getStr("score"), "%d of %d");  // the table is not changed
}

TEST_F(LocalizationTest, TheStoredLanguageLoadsAndAChangeReplacesTheTable) {
    writeLanguage("cn", kChineseFile);
    writeLanguage("en", "<texts><s name=\"plain\">hello</s></texts>");
    EXPECT_EQ(Localization::getLanguage(), LANGUAGE_CHINESE);  // nothing stored, no table loaded
    EXPECT_EQ(Localization::getLanguageAsString(), "cn");

    // A reference and a raw pointer into the Chinese table, held across the language change and
    // the purge below. Callers may keep such results, so replacing a table must not destroy its
    // strings.
    const std::string& before = Localization::getStr("plain");
    const char* beforeC = Localization::getC("breaks");
    Localization::setLanguage(LANGUAGE_ENGLISH);
    // The change is also stored as a code, and that is what the reload after a purge goes by.
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("localization_language"), "en");
    EXPECT_EQ(Localization::getLanguage(), LANGUAGE_ENGLISH);
    EXPECT_EQ(Localization::getStr("plain"), "hello");
    // The table was replaced, yet what was handed out before stays valid.
    EXPECT_EQ(before, "\xe4\xbd\xa0\xe5\xa5\xbd");
    EXPECT_STREQ(beforeC, "line one\nline two");

    // A new start reads the stored language; a code the game does not know
    // reads as simplified Chinese.
    Localization::purgeLocalizationFORDEBUG();
    EXPECT_EQ(before, "\xe4\xbd\xa0\xe5\xa5\xbd");
    // The file is rewritten while no table is loaded, so the text "changed" proves that the next
    // lookup went back to disk instead of reusing the old English table.
    writeLanguage("en", "<texts><s name=\"plain\">changed</s></texts>");
    EXPECT_EQ(Localization::getStr("plain"), "changed");  // the next lookup loaded again
    EXPECT_EQ(Localization::getLanguage(), LANGUAGE_ENGLISH);
    engine::UserDefault::getInstance()->setStringForKey("localization_language", "xx");
    // Storing a code does not touch a loaded table; the purge makes the next lookup read the
    // stored value.
    Localization::purgeLocalizationFORDEBUG();
    EXPECT_EQ(Localization::getStr("plain"), "\xe4\xbd\xa0\xe5\xa5\xbd");
    EXPECT_EQ(Localization::getLanguage(), LANGUAGE_CHINESE);
}

TEST_F(LocalizationTest, EachLanguageKeepsItsNumberAndFallsBackKeyByKey) {
    // The keys show where a text came from: "plain" stands in each readable file, "enfr" only in
    // the English one and "onlycn" only in the Chinese one.
    writeLanguage("cn", "<texts><s name=\"plain\">cn text</s><s name=\"onlycn\">cn only</s></texts>");
    writeLanguage("en", "<texts><s name=\"plain\">en text</s><s name=\"enfr\">en for fr</s></texts>");
    writeLanguage("fr", "<texts><s name=\"plain\">fr text</s></texts>");
    writeLanguage("tw", "<texts><s name=\"plain\">tw text</s></texts>");
    // This file and the Russian one exist but can't be used: here there is no root, there the
    // inner element is never closed. Both must behave like a missing file.
    writeLanguage("de", "<!-- no root element -->");
    writeLanguage("ru", "<texts><s name=\"a\">broken</texts>");

    // Each key: the language's own text, else the first fallback that has it
    // (the Latin-font languages ask English before Chinese), else the key.
    struct Case {
        Language language;
        const char* plain;
        const char* enfr;
        const char* onlycn;
        // False when the language's own file is missing or unusable, in which case loading must
        // log that the fallbacks are used.
        bool ownFile;
    };
    // The two Chinese languages don't ask English, so "enfr" comes back as the key itself. French
    // has its own "plain" but takes "enfr" from English and "onlycn" from Chinese, so one table
    // can mix three files.
    const Case cases[] = {
        {LANGUAGE_CHINESE, "cn text", "enfr", "cn only", true},
        {LANGUAGE_ENGLISH, "en text", "en for fr", "cn only", true},
        {LANGUAGE_CHINESE_TRADITIONAL, "tw text", "enfr", "cn only", true},
        {LANGUAGE_FRENCH, "fr text", "en for fr", "cn only", true},
        {LANGUAGE_ITALIAN, "en text", "en for fr", "cn only", false},   // no file
        {LANGUAGE_GERMAN, "en text", "en for fr", "cn only", false},    // no root element
        {LANGUAGE_RUSSIAN, "en text", "en for fr", "cn only", false},   // malformed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // Made anew for each case, so a fallback message from the language before can't satisfy
        // the check.
        engine::LogCapture logs;
        Localization::loadLanguageTable(c.language);
        // The number stays the requested one even if the file could not be used: Italian remains
        // Italian while its texts are English.
        EXPECT_EQ(Localization::getLanguage(), c.language);
        EXPECT_EQ(Localization::getStr("plain"), c.plain);
        EXPECT_EQ(Localization::getStr("enfr"), c.enfr);
        EXPECT_EQ(Localization::getStr("onlycn"), c.onlycn);
        EXPECT_EQ(logs.contains("each key comes from the fallback languages"), !c.ownFile);
        std::string out = "untouched";
        // tryGetStr goes through the same fallbacks as getStr; it differs only for a key that none
        // of them has, where it returns false instead of the key.
        EXPECT_TRUE(Localization::tryGetStr("onlycn", out));
        EXPECT_EQ(out, "cn only");
        EXPECT_FALSE(Localization::tryGetStr("nowhere", out));
        EXPECT_EQ(Localization::getStr("nowhere"), "nowhere");
        EXPECT_TRUE(logs.contains("Could not find value from languagemap! key: nowhere"));
    }
    // The pictures and per-language choices follow the kept number.
    Localization::loadLanguageTable(LANGUAGE_CHINESE_TRADITIONAL);
    EXPECT_EQ(Localization::getImageName("badge_EN.png"), "badge_TW.png");

    // Without any file the table is empty and keys show; it stays loaded.
    for (const char* code : {"cn", "en"}) fs::remove(dir + "languages/language-" + code + ".xml");
    Localization::destroyAllTablesFORTESTS();
    engine::LogCapture logs;
    EXPECT_EQ(Localization::getStr("plain"), "plain");
    // The count is still one after the second lookup, so a failed load leaves an empty table that
    // counts as loaded and the disk is not tried again each time.
    EXPECT_EQ(logs.count("can not read xml file"), 1u);
    EXPECT_EQ(Localization::getStr("plain"), "plain");
    EXPECT_EQ(logs.count("can not read xml file"), 1u);
}

TEST_F(LocalizationTest, LanguageCodes) {
    // The numbers have gaps: Portuguese is 11 and Finnish 15. Numbers that belong to no language,
    // here 8, 12 and -1, give "en".
    const std::pair<int, const char*> cases[] = {{0, "en"},  {1, "cn"},  {2, "tw"}, {3, "fr"}, {4, "it"},
                                                 {5, "de"},  {6, "es"},  {7, "ru"}, {11, "pt"}, {15, "fi"},
                                                 {8, "en"},  {-1, "en"}, {12, "en"}};
    for (const auto& [value, code] : cases)
        EXPECT_EQ(Localization::languageTypeToCode(static_cast<Language>(value)), code) << value;
}

TEST_F(LocalizationTest, PictureNames) {
    // One string can hold several names separated by semicolons. Each name's language mark is
    // replaced and keeps its case, so _EN becomes _TW and _en becomes _tw.
    const std::string both = "menu/title_EN.png;menu/sub_en.jpg";
    EXPECT_EQ(Localization::getImageNameWithLang(both, LANGUAGE_CHINESE_TRADITIONAL),
              "menu/title_TW.png;menu/sub_tw.jpg");
    EXPECT_EQ(Localization::getImageNameWithLang(both, LANGUAGE_ENGLISH), both);
    EXPECT_EQ(Localization::getImageNameWithLang("title_EN.jpg", LANGUAGE_FRENCH), "title_FR.jpg");
    // A name without a language mark is returned unchanged.
    EXPECT_EQ(Localization::getImageNameWithLang("logo.png", LANGUAGE_GERMAN), "logo.png");
    engine::LogCapture logs;
    // 9 is not a language number, so the English name is kept and the log says so.
    EXPECT_EQ(Localization::getImageNameWithLang("title_EN.png", static_cast<Language>(9)), "title_EN.png");
    EXPECT_TRUE(logs.contains("unknown language in Localization::getImageName, defaulted to english."));
    // The current language is simplified Chinese.
    EXPECT_EQ(Localization::getImageName("title_EN.png"), "title_CN.png");
}

TEST_F(LocalizationTest, PerLanguageChoices) {
    // Each value equals its position in the argument list of font and size, which lets the
    // expected size be computed from the expected choice.
    enum Size { S0, S1, S2, S3, S4, S5, S6 };
    struct Case {
        Language language;
        Size expected;
        // True for languages that have no argument of their own; they get the first one and a
        // message is logged.
        bool asserts;
    };
    // The arguments stand for English and Chinese together, then French, Spanish, German, Italian,
    // Portuguese and Russian. Traditional Chinese and Finnish fall outside that list.
    const Case cases[] = {
        {LANGUAGE_ENGLISH, S0, false}, {LANGUAGE_CHINESE, S0, false},   {LANGUAGE_FRENCH, S1, false},
        {LANGUAGE_SPANISH, S2, false}, {LANGUAGE_GERMAN, S3, false},    {LANGUAGE_ITALIAN, S4, false},
        {LANGUAGE_PORTUGUESE, S5, false}, {LANGUAGE_RUSSIAN, S6, false}, {LANGUAGE_CHINESE_TRADITIONAL, S0, true},
        {LANGUAGE_FINNISH, S0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // An empty root is enough, since only the language number matters here.
        writeLanguage(Localization::languageTypeToCode(c.language), "<texts/>");
        Localization::loadLanguageTable(c.language);
        ASSERT_EQ(Localization::getLanguage(), c.language);
        engine::LogCapture logs;
        EXPECT_EQ(Localization::font(S0, S1, S2, S3, S4, S5, S6), c.expected);
        // The arguments run from 10 to 16, so the result is 10 plus the position: German at
        // position 3 gives 13.
        EXPECT_EQ(Localization::size(10.f, 11.f, 12.f, 13.f, 14.f, 15.f, 16.f), 10.f + static_cast<float>(static_cast<int>(c.expected)));
        EXPECT_EQ(logs.contains("unknown language in Localization::font"), c.asserts);
        EXPECT_EQ(logs.contains("unknown language in Localization::size"), c.asserts);
    }
}

TEST_F(LocalizationTest, StringConversions) {
    // The same string passes through all three calls: "a-b-c", "a+b-c", "a+b+c", "abc".
    std::string t = "a-b-c";
    Localization::replaceFirstInPlace(t, "-", "+");
    EXPECT_EQ(t, "a+b-c");
    Localization::replaceAllInPlace(t, "-", "+");
    EXPECT_EQ(t, "a+b+c");
    Localization::removeCharsInPlace(t, "+");
    EXPECT_EQ(t, "abc");
    // Two decimals, rounded and not cut off.
    EXPECT_EQ(Localization::floatToString(2.345f), "2.35");
    EXPECT_EQ(Localization::intToString(-3), "-3");
    // Leading spaces are skipped and reading stops at the first character that is not a digit.
    EXPECT_EQ(Localization::stringToInteger(" 12px"), 12);
    EXPECT_EQ(Localization::split("a;b", ';'), (std::vector<std::string>{"a", "b"}));
}
