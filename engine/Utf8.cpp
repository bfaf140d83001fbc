/*
 * Reading functions walk a text from the front: decodeAt judges the unit at a byte position, and
 * the caller steps on by the length it returns. That length is at least 1 before the end and never
 * reaches beyond it, so each walk finishes exactly at text.size(). The cutting functions use
 * lengths alone and copy the original bytes, while the rebuilding ones pass decoded code points
 * through append, which writes only well-formed sequences. Nothing is remembered between calls.
 */
#include "engine/Utf8.h"

#include <cstdint>

namespace engine::utf8 {

namespace {

// Decodes one unit at `pos`. Returns its length in bytes (0 only at the end)
// and stores the code point, or U+FFFD for an ill-formed unit.
size_t decodeAt(std::string_view text, size_t pos, char32_t& out) {
    const size_t n = text.size();
    if (pos >= n) {
        out = kReplacement;
        return 0;
    }
    // Plain char may be signed, so without the cast a byte such as 0xE2 could be negative and pass
    // the ASCII test below.
    const auto b0 = static_cast<uint8_t>(text[pos]);
    if (b0 < 0x80) {
        out = b0;
        return 1;
    }
    size_t need;          // continuation bytes after the lead
    uint8_t lo = 0x80;    // allowed range of the second byte
    uint8_t hi = 0xBF;
    char32_t cp;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        cp = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;        // no overlong forms
        else if (b0 == 0xED) hi = 0x9F;   // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;        // no overlong forms
        else if (b0 == 0xF4) hi = 0x8F;   // nothing above U+10FFFF
    } else {
        out = kReplacement;  // stray continuation byte, C0, C1, F5..FF
        return 1;
    }
    size_t len = 1;
    for (size_t i = 0; i < need; ++i) {
        if (pos + len >= n) {
            out = kReplacement;  // cut short by the end of the text
            return len;
        }
        const auto b = static_cast<uint8_t>(text[pos + len]);
        const uint8_t rlo = i == 0 ? lo : 0x80;
        const uint8_t rhi = i == 0 ? hi : 0xBF;
        // ED A0 80 (a surrogate) fails here at A0, giving length 1; A0 and 80 then count as stray
        // bytes, so the three bytes become three U+FFFD.
        if (b < rlo || b > rhi) {
            out = kReplacement;  // cut short by a wrong byte, which starts the next unit
            return len;
        }
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
        ++len;
    }
    out = cp;
    return len;
}

}  // namespace

char32_t next(std::string_view text, size_t& pos) {
    char32_t cp;
    size_t len = decodeAt(text, pos, cp);
    // A zero length also covers a `pos` beyond the end, which is pulled back to text.size().
    pos = len == 0 ? text.size() : pos + len;
    return cp;
}

size_t charLength(std::string_view text, size_t pos) {
    char32_t cp;
    return decodeAt(text, pos, cp);
}

std::u32string decode(std::string_view text) {
    std::u32string out;
    // A unit takes at least one byte, so the byte count is an upper bound for the code points.
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) out.push_back(next(text, pos));
    return out;
}

void append(std::string& out, char32_t cp) {
    // Must come before the length choice, so that a replaced value is written as the three bytes
    // of U+FFFD.
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string encode(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text) append(out, cp);
    return out;
}

size_t length(std::string_view text) {
    size_t count = 0;
    for (size_t pos = 0; pos < text.size(); ++count) pos += charLength(text, pos);
    return count;
}

bool isValid(std::string_view text) {
    for (size_t pos = 0; pos < text.size();) {
        char32_t cp;
        size_t len = decodeAt(text, pos, cp);
        // The code point alone is ambiguous, and so is the length: F0 9F 98 cut short is also a
        // three-byte unit, hence the comparison of the bytes.
        if (cp == kReplacement) {
            // U+FFFD written out properly is valid; only a replaced unit is not.
            if (len != 3 || text.substr(pos, 3) != "\xEF\xBF\xBD") return false;
        }
        pos += len;
    }
    return true;
}

std::string sanitize(std::string_view text) {
    std::string out;
    // Only a starting size: one ill-formed byte grows to three.
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) append(out, next(text, pos));
    return out;
}

std::string sanitizeForDisplay(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        const char32_t cp = next(text, pos);
        // Tested on the code point, not the byte: C2 85 is U+0085 and goes, while a lone 85 has
        // become U+FFFD and stays. Tabs and line breaks go too.
        if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) continue;
        append(out, cp);
    }
    return out;
}

std::string truncateChars(std::string_view text, size_t maxChars) {
    size_t pos = 0;
    for (size_t count = 0; count < maxChars && pos < text.size(); ++count) pos += charLength(text, pos);
    return std::string(text.substr(0, pos));
}

std::string truncateBytes(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    size_t pos = 0;
    while (pos < text.size()) {
        size_t len = charLength(text, pos);
        // With "a€" and a limit of 3, 1 + 3 exceeds it and only "a" is kept.
        if (pos + len > maxBytes) break;
        pos += len;
    }
    return std::string(text.substr(0, pos));
}

std::string dropLast(std::string_view text) {
    size_t pos = 0;
    size_t lastStart = 0;
    while (pos < text.size()) {
        // Trails `pos` by one unit, so it ends at the start of the last one.
        lastStart = pos;
        pos += charLength(text, pos);
    }
    return std::string(text.substr(0, lastStart));
}

std::vector<std::string> split(std::string_view text) {
    std::vector<std::string> out;
    for (size_t pos = 0; pos < text.size();) {
        size_t len = charLength(text, pos);
        out.emplace_back(text.substr(pos, len));
        pos += len;
    }
    return out;
}

}  // namespace engine::utf8
