/*
 * Checks the UTF-8 helpers against hand-written byte strings: decoding, cutting by bytes or by
 * characters, dropping the last character, cleaning and encoding. The expectations share one idea
 * of a unit, which is either a well-formed character or an ill-formed piece that decodes to a
 * single U+FFFD. Decoding, counting, splitting and cutting have to agree on where a unit ends, so
 * a change to that rule shows in several tests at once. The tests share no mutable state and can
 * run in any order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Utf8.h"

namespace utf8 = engine::utf8;

namespace {

constexpr char32_t R = utf8::kReplacement;

// expected holds one code point per unit, so its size is also the count that length and split must
// give.
struct DecodeCase {
    const char* name;
    std::string bytes;
    std::u32string expected;
};

TEST(Utf8Test, DecodesWellFormedAndReplacesEachIllFormedSubpart) {
    // The number of replacements depends on how far the bytes could still have become a character.
    // E4 B8 is a sound start of a three-byte character, so the cut pair gives one. After E0 the
    // second byte must be A0 to BF, so in E0 80 AF the E0 ends at once and 80 and AF are strays:
    // three in all.
    const DecodeCase cases[] = {
        {"empty", "", U""},
        {"ascii", "Az 9~", U"Az 9~"},
        {"two bytes", "\xC3\xA9", U"\u00E9"},
        {"three bytes", "\xE4\xB8\xAD", U"\u4E2D"},
        {"four bytes", "\xF0\x9F\x98\x80", U"\U0001F600"},
        {"highest code point", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
        {"mixed", "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80z", U"a\u00E9\u4E2D\U0001F600z"},
        {"two-byte cut by the end", "a\xC3", {U'a', R}},
        {"three-byte cut by the end", "\xE4\xB8", {R}},
        {"four-byte cut by the end", "\xF0\x9F\x98", {R}},
        {"cut by an ascii byte", "\xE4\xB8x", {R, U'x'}},
        {"cut by a new lead byte", "\xE4\xC3\xA9", {R, U'\u00E9'}},
        {"stray continuation bytes", "\x80\xBF", {R, R}},
        {"impossible bytes", "\xFE\xFF\xC0\xC1\xF5", {R, R, R, R, R}},
        {"overlong two-byte", "\xC0\xAF", {R, R}},
        {"overlong three-byte", "\xE0\x80\xAF", {R, R, R}},
        {"overlong four-byte", "\xF0\x80\x80\xAF", {R, R, R, R}},
        {"surrogate", "\xED\xA0\x80", {R, R, R}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
        {"encoded U+FFFD is a character", "\xEF\xBF\xBD", {R}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8::decode(c.bytes), c.expected);
        EXPECT_EQ(utf8::length(c.bytes), c.expected.size());
        EXPECT_EQ(utf8::split(c.bytes).size(), c.expected.size());
    }
}

TEST(Utf8Test, NeverReadsPastTheEndOfItsInput) {
    // Exactly sized heap buffers: a read past the end is caught by the address sanitizer.
    const std::string tails[] = {"\xF0", "\xF0\x9F", "\xF0\x9F\x98", "\xE4\xB8", "\xC3"};
    for (const auto& tail : tails) {
        // Unlike std::string, this buffer has no terminating zero, so the byte after the tail lies
        // outside the allocation.
        std::unique_ptr<char[]> buf(new char[tail.size()]);
        std::copy(tail.begin(), tail.end(), buf.get());
        std::string_view view(buf.get(), tail.size());
        EXPECT_EQ(utf8::decode(view), std::u32string(1, R));
        // The limit is one byte short of the only unit, so nothing can be kept.
        EXPECT_EQ(utf8::truncateBytes(view, tail.size() - 1), "");
        EXPECT_EQ(utf8::dropLast(view), "");
        size_t pos = 0;
        // The unfinished character is consumed as one unit: for F0 9F 98, pos goes from 0 to 3.
        utf8::next(view, pos);
        EXPECT_EQ(pos, view.size());
        EXPECT_EQ(utf8::next(view, pos), R);  // at the end: replacement, position unchanged
        EXPECT_EQ(pos, view.size());
    }
}

TEST(Utf8Test, CutsNeverSplitACharacter) {
    const std::string text = "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80";  // a é 中 😀: 1 + 2 + 3 + 4 bytes
    struct Case {
        size_t maxBytes;
        std::string expected;
    };
    // The characters end at bytes 1, 3, 6 and 10, and a cut falls back to the last of these within
    // the limit: 5 keeps 3 bytes, 9 keeps 6.
    const Case byBytes[] = {
        {0, ""},
        {1, "a"},
        {2, "a"},
        {3, "a\xC3\xA9"},
        {5, "a\xC3\xA9"},
        {6, "a\xC3\xA9\xE4\xB8\xAD"},  // exactly at a boundary
        {9, "a\xC3\xA9\xE4\xB8\xAD"},
        {10, text},
        {100, text},
    };
    for (const auto& c : byBytes) {
        SCOPED_TRACE(c.maxBytes);
        std::string cut = utf8::truncateBytes(text, c.maxBytes);
        EXPECT_EQ(cut, c.expected);
        EXPECT_TRUE(utf8::isValid(cut));
    }
    // This limit counts characters: 2 keeps three bytes here, and a limit beyond the text keeps it
    // whole.
    EXPECT_EQ(utf8::truncateChars(text, 0), "");
    EXPECT_EQ(utf8::truncateChars(text, 2), "a\xC3\xA9");
    EXPECT_EQ(utf8::truncateChars(text, 4), text);
    EXPECT_EQ(utf8::truncateChars(text, 50), text);

    // A name of eight three-byte characters and one ASCII letter (25 bytes)
    // cut to 20 bytes keeps six whole characters.
    std::string name;
    for (int i = 0; i < 8; ++i) name += "\xE4\xB8\xAD";
    name += "x";
    // A seventh character would end at byte 21, one past the limit.
    std::string wire = utf8::truncateBytes(name, 20);
    EXPECT_EQ(wire.size(), 18u);
    EXPECT_EQ(utf8::length(wire), 6u);

    // An ill-formed unit is kept or dropped whole, bytes unchanged.
    EXPECT_EQ(utf8::truncateBytes("ab\xE4\xB8", 3), "ab");
    EXPECT_EQ(utf8::truncateBytes("ab\xE4\xB8", 4), "ab\xE4\xB8");
}

TEST(Utf8Test, DropLastShortensOneWholeCharacterAtATime) {
    // The byte length goes from 9 to 5 to 2, since the dropped characters take four and three
    // bytes.
    std::string name = "ab\xE4\xB8\xAD\xF0\x9F\x98\x80";
    name = utf8::dropLast(name);
    EXPECT_EQ(name, "ab\xE4\xB8\xAD");
    name = utf8::dropLast(name);
    EXPECT_EQ(name, "ab");
    EXPECT_EQ(utf8::dropLast("a\xE4\xB8"), "a");  // an ill-formed tail goes as one unit
    EXPECT_EQ(utf8::dropLast(""), "");
}

TEST(Utf8Test, SanitizeAndEncodeProduceWellFormedText) {
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // \xFF escape.
    EXPECT_FALSE(utf8::isValid("a\xFF" "b"));
    EXPECT_FALSE(utf8::isValid("\xE4\xB8"));
    // U+FFFD written out in the input is well formed, so validity cannot be judged by looking for
    // R in the decoded text.
    EXPECT_TRUE(utf8::isValid("a\xEF\xBF\xBD" "b"));
    EXPECT_EQ(utf8::sanitize("a\xFF" "b\xE4\xB8"), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
    EXPECT_EQ(utf8::sanitize("\xC3\xA9"), "\xC3\xA9");
    // Shown texts also lose their control characters, C1 ones included.
    EXPECT_EQ(utf8::sanitizeForDisplay("a\nb\x1B[2J\x7F\xC2\x85\xE4\xB8\xAD\xFF"), "ab[2J\xE4\xB8\xAD\xEF\xBF\xBD");

    const std::u32string cps = U"a\u00E9\u4E2D\U0001F600";
    EXPECT_EQ(utf8::decode(utf8::encode(cps)), cps);
    // Values that cannot be encoded become U+FFFD.
    EXPECT_EQ(utf8::encode(std::u32string{0xD800, 0x110000}), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
