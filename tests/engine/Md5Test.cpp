#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/Md5.h"

namespace {

struct Md5Case {
    std::string text;
    const char* digest;
};

TEST(Md5Test, DigestsAsLowerCaseHex) {
    const Md5Case cases[] = {
        // The test suite of RFC 1321.
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        // Tails on each side of the last block's length field and of a block.
        {std::string(55, 'x'), "04364420e25c512fd958a70738aa8f72"},
        {std::string(56, 'x'), "668a72d5ba17f08e62dabcafad6db14b"},
        {std::string(57, 'x'), "693037871c4a9d3d8685018905cb530a"},
        {std::string(63, 'x'), "7dc2ca208106a2f703567bdff99d8981"},
        {std::string(64, 'x'), "c1bb4f81d892b2d57947682aeb252456"},
        {std::string(65, 'x'), "1bc932052302d074bdec39795fe00cf6"},
        {std::string(119, 'x'), "ab347a5f68c8a443cfcddc633f12c24f"},
        {std::string(120, 'x'), "fb98667f98096de92620b64f46e1c5b5"},
        {std::string(128, 'x'), "d69cb61a6ee87200676eb0d4b90edbcb"},
        // A zero byte inside the text is part of it.
        {std::string("a\0b", 3), "70350f6027bce3713f6b76473084309b"},
    };
    for (const Md5Case& c : cases) EXPECT_EQ(engine::md5Hex(c.text), c.digest) << "text of " << c.text.size() << " bytes";
}

// Every byte value, at the lengths around the 64-byte blocks where the
// padding and the length move to the next block.
TEST(Md5Test, LengthsAroundTheBlockBoundaries) {
    const std::pair<size_t, const char*> cases[] = {
        {55, "52c0e574e1198de5fe3f8f11440dcb1b"},  {56, "46c9907fc908ee68b1e7b8e71286a518"},
        {63, "a62f6d59e837867693f042f5b8f5a236"},  {64, "7160b8fb5e9e4023d549c3971fbaeead"},
        {65, "70bd662e7aefbda85a0f7244167b7897"},  {119, "e84905d4214f4d1ca56c2cdcc152b143"},
        {120, "e3eb5a6c8669ea01a8c185b8abc8a5dc"}, {1000, "10046f077f2082ac19676b8079f1cb1a"},
    };
    for (const auto& [length, digest] : cases) {
        std::string text(length, '\0');
        for (size_t i = 0; i < length; ++i) text[i] = static_cast<char>((i * 7 + 3) % 256);
        EXPECT_EQ(engine::md5Hex(text), digest) << length << " bytes";
    }
}

}  // namespace
