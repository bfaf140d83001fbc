// UTF-8 helpers for text that comes from anywhere (typed input, stored
// values, peers on the network).
//
// Decoding follows the usual "maximal subpart" rule: a well-formed sequence
// is one character; anything else (a stray continuation byte, a lead byte
// that cannot start a sequence, an overlong form, a surrogate, a value above
// U+10FFFF, a sequence cut short by a wrong byte or by the end of the text)
// becomes one U+FFFD per maximal ill-formed subpart. No function ever reads
// past the end of its input.
//
// A "character" below is one such unit: a well-formed sequence or one
// ill-formed subpart. Counting and cutting work on these units, so a cut never
// falls inside a well-formed sequence. The cutting functions keep the bytes
// they keep unchanged (an ill-formed unit stays as it was); `sanitize` turns a
// text into well-formed UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// Decodes the character that starts at `pos` and moves `pos` past it.
// At or past the end it returns U+FFFD and leaves `pos` at the end.
char32_t next(std::string_view text, size_t& pos);

// Length in bytes of the character starting at `pos` (0 at the end).
size_t charLength(std::string_view text, size_t pos);

std::u32string decode(std::string_view text);
// Encodes one code point; surrogates and values above U+10FFFF encode U+FFFD.
void append(std::string& out, char32_t cp);
std::string encode(std::u32string_view text);

// Number of characters.
size_t length(std::string_view text);
bool isValid(std::string_view text);
// Well-formed copy: every ill-formed unit replaced by U+FFFD.
std::string sanitize(std::string_view text);
// Well-formed copy without control characters (C0, DEL, C1): a text from
// another device that is shown on screen.
std::string sanitizeForDisplay(std::string_view text);

// The first `maxChars` characters.
std::string truncateChars(std::string_view text, size_t maxChars);
// The longest prefix of at most `maxBytes` bytes that ends on a character
// boundary.
std::string truncateBytes(std::string_view text, size_t maxBytes);
// The text without its last character (empty stays empty).
std::string dropLast(std::string_view text);
// Each character's bytes, in order.
std::vector<std::string> split(std::string_view text);

}  // namespace engine::utf8
