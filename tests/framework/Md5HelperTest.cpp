/*
 * Checks that getMD5 returns the standard MD5 digests of known inputs as lowercase hex text.
 */
#include <gtest/gtest.h>

#include "framework/MD5Helper.h"

TEST(Md5Helper, KnownDigests) {
    EXPECT_EQ(MD5Helper::getMD5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(MD5Helper::getMD5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(MD5Helper::getMD5("message digest"), "f96b697d7cb7938d525a2f31aaf161d0");
}
