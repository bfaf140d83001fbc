/*
 * Checks that two readers of language files, a strict one for a plain form and a general XML one,
 * give the same entries. The game's own files are run through both, then a table of small texts
 * covers what the plain form must accept and what it must refuse. For the table, the combined
 * entry point is also held against the general reader, in result, error text and entries. The
 * game's files are found by a relative path, so the tests have to run from the directory that
 * holds res.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/LanguageFileReader.h"

namespace {

using languagefile::Entry;

// The sizes are compared first because the loop indexes both lists by the length of the first. A
// failed ASSERT leaves only this helper; the calling test goes on.
void expectSame(const std::vector<Entry>& a, const std::vector<Entry>& b, const std::string& what) {
    ASSERT_EQ(a.size(), b.size()) << what;
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].key, b[i].key) << what << " #" << i;
        EXPECT_EQ(a[i].text, b[i].text) << what << " #" << i;
        EXPECT_EQ(a[i].hasText, b[i].hasText) << what << " #" << i;
    }
}

// Every language file of the game is in the plain form, and reads as the
// XML parser reads it.
TEST(LanguageFileReaderTest, TheGamesFilesReadAlikeByBothReaders) {
    int files = 0;
    for (const auto& f : std::filesystem::directory_iterator("res/languages")) {
        // Opened as binary so that line ends reach the readers as they are stored; a carriage
        // return matters to the plain form.
        std::ifstream in(f.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::vector<Entry> plain, general;
        std::string error;
        ASSERT_TRUE(languagefile::readPlainForm(text.str(), plain)) << f.path();
        ASSERT_TRUE(languagefile::readGeneralForm(text.str(), general, error)) << f.path();
        // Keeps two empty or cut-off results from passing as equal.
        EXPECT_GT(plain.size(), 500u) << f.path();
        expectSame(plain, general, f.path().string());
        ++files;
    }
    // Every entry of the directory is counted, so adding or removing a language means changing
    // this number.
    EXPECT_EQ(files, 10);
}

// Files the plain form takes, and files it leaves to the general reader
// (each read by `read` as the general reader reads it).
TEST(LanguageFileReaderTest, ThePlainFormTakesOnlyWhatItReadsAlike) {
    struct Case {
        std::string file;
        bool plain;
    };
    const std::string decl = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    const Case cases[] = {
        {decl + "<!-- c --><r>\n <s name=\"a\">x y </s><!-- between -->\n\t<t name=\"b\">  \\n%d&gt</t></r>\n<!-- end -->",
         false},  // "&gt" is no entity the plain form reads
        {decl + "<!-- c --><r>\n <s name=\"a\">x y </s><!-- between -->\n\t<t name=\"b\">  \\n%d></t></r>\n<!-- end -->\n",
         true},
        {"<r><s name=\"a\">\xe4\xbd\xa0</s></r>", true},
        {"<r></r>", true},
        {"<!-- first --><?xml version=\"1.0\"?><r><s name=\"a\">x</s></r>", false},  // a declaration after a comment
        {"<r><s name=\"a\">Fish &amp; chips</s></r>", false},
        {"<r><s name=\"a\"><![CDATA[x]]></s></r>", false},
        {"<r><s name=\"a\">   \n</s></r>", false},  // blank: no text
        {"<r><s name=\"a\"></s></r>", false},
        {"<r><s name=\"a\"/></r>", false},
        {"<r><s name=\"a\">x</s ></r>", false},
        {"<r><s id=\"1\" name=\"a\">x</s></r>", false},
        {"<r><s name='a'>x</s></r>", false},
        {"<r><s>no key</s><s name=\"a\">x</s></r>", false},
        {"<r><g name=\"o\"><s name=\"i\">x</s></g></r>", false},
        {"<r><s name=\"a\">x\r\ny</s></r>", false},
        {std::string("<r><s name=\"a\">x</s><!-- \0 --></r>", 33), false},
        {"\xef\xbb\xbf<r><s name=\"a\">x</s></r>", false},
        {"<r><s name=\"a\">x</t></r>", false},
        {"<r><s name=\"a\">x</s></r><r2/>", false},
        {"<r><s name=\"a\">x</s>", false},
        {"", false},
        {"not xml", false},
    };
    for (const Case& c : cases) {
        std::vector<Entry> plain, general, either;
        std::string error, eitherError;
        EXPECT_EQ(languagefile::readPlainForm(c.file, plain), c.plain) << c.file;
        // A refusal must leave no entries behind, even when some were complete before the refused
        // part, as in the row with a second root element.
        if (!c.plain) EXPECT_TRUE(plain.empty()) << c.file;
        // The general reader sets the standard: the table does not say which texts are valid, and
        // the combined reader is expected to succeed or fail exactly as this one does.
        const bool read = languagefile::readGeneralForm(c.file, general, error);
        EXPECT_EQ(languagefile::read(c.file, either, eitherError), read) << c.file;
        EXPECT_EQ(eitherError, error) << c.file;
        expectSame(either, general, c.file);
        if (c.plain) expectSame(plain, general, c.file);
    }
}

}  // namespace
