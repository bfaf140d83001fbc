// Byte-limited cuts of UTF-8 text that never end inside a character.
#pragma once

#include <cstddef>
#include <string>

namespace utf8 {

// Length of the longest prefix of `text` that is at most `maxBytes` bytes long
// and ends on a character boundary. A well-formed multi-byte sequence is
// either kept whole or dropped whole; a byte that starts no well-formed
// sequence counts as a character of its own.
size_t boundaryPrefixLength(const std::string& text, size_t maxBytes);

// `text` cut to at most `maxBytes` bytes at a character boundary.
std::string truncateToBytes(const std::string& text, size_t maxBytes);

}  // namespace utf8
