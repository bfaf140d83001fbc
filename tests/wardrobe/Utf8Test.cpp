#include <gtest/gtest.h>

#include "wardrobe/Utf8.h"

namespace {

struct CutCase {
    const char* text;
    size_t maxBytes;
    const char* expected;
};

TEST(Utf8Cut, NeverEndsInsideACharacter) {
    const CutCase cases[] = {
        {"abcdef", 4, "abcd"},
        {"abc", 10, "abc"},
        {"abc", 0, ""},
        {"ab\xC3\xA9", 3, "ab"},                 // é needs bytes 3 and 4
        {"ab\xC3\xA9", 4, "ab\xC3\xA9"},
        {"\xE4\xB8\xAD\xE6\x96\x87", 5, "\xE4\xB8\xAD"},  // two 3-byte characters
        {"a\xF0\x9F\x98\x80", 4, "a"},           // 4-byte emoji dropped whole
        {"a\xF0\x9F\x98\x80", 5, "a\xF0\x9F\x98\x80"},
        // Bytes that start no well-formed sequence count one by one.
        {"\x80\x80\x80", 2, "\x80\x80"},
        {"ab\xE4\xB8", 3, "ab\xE4"},
        {"\xFF" "abc", 2, "\xFF" "a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8::truncateToBytes(c.text, c.maxBytes), c.expected) << c.text << " / " << c.maxBytes;
    }
}

}  // namespace
