// The MD5 digest of a text.
#pragma once

#include <string>

class MD5Helper {
public:
    // RFC 1321 digest of the text's bytes as 32 lower-case hexadecimal
    // characters.
    static std::string getMD5(const std::string& text);
};
