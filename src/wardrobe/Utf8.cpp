/*
 * Cuts UTF-8 text at a byte limit by walking it from the start, one sequence at a time, and
 * stopping before the first sequence that would not fit.
 */
#include "wardrobe/Utf8.h"

namespace utf8 {

namespace {

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Bytes of the well-formed sequence starting at `pos`, or 1 when none starts there.
size_t sequenceLength(const std::string& text, size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    size_t length = 1;
    // C0, C1 and F5 to FF never start a sequence in UTF-8, so they keep length 1.
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4;
    if (length == 1 || pos + length > text.size()) return 1;
    for (size_t i = 1; i < length; ++i) {
        if (!isContinuation(static_cast<unsigned char>(text[pos + i]))) return 1;
    }
    return length;
}

}  // namespace

size_t boundaryPrefixLength(const std::string& text, size_t maxBytes) {
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t length = sequenceLength(text, pos);
        // With "aé" (3 bytes) and a limit of 2, pos is 1 and 1 + 2 exceeds 2, so only "a" stays.
        if (pos + length > maxBytes) break;
        pos += length;
    }
    return pos;
}

std::string truncateToBytes(const std::string& text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    return text.substr(0, boundaryPrefixLength(text, maxBytes));
}

}  // namespace utf8
