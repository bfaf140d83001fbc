#include <gtest/gtest.h>

#include <string>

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
        // A zero byte inside the text is part of it.
        {std::string("a\0b", 3), "70350f6027bce3713f6b76473084309b"},
    };
    for (const Md5Case& c : cases) EXPECT_EQ(engine::md5Hex(c.text), c.digest) << "text of " << c.text.size() << " bytes";
}

}  // namespace
