/*
 * Converts between bytes and their hexadecimal or binary text, dumps bytes for debugging and tells
 * whether the stored day is still today. The string conversions work pair by pair through the
 * single-byte ones. Buffers belong to the caller, who must make them large enough, since the
 * hexadecimal functions cannot check their size. The date check also writes to PlayerData, so it
 * is more than a query.
 */
#include "publisher/OmbraToolsText.h"

#include <cstdio>
#include <iomanip>
#include <sstream>

#include "engine/Clock.h"
#include "wardrobe/PlayerData.h"

namespace OmbraTools {

bool m_bisChangeName = true;

namespace {
// Upper-case digits give -1 as well, so "1F" is read as 1 while "1f" is read as 31.
int lowerHexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
}  // namespace

void Hex2Char(const char* text, unsigned char& byte) {
    byte = 0;
    // A null text skips the loop and leaves the byte at 0. For "1f" the byte goes from 0 to 1 and
    // then to 1 * 16 + 15 = 31.
    for (int i = 0; text && i < 2; ++i) {
        const int digit = lowerHexDigit(text[i]);
        if (digit < 0) break;
        byte = static_cast<unsigned char>(byte * 16 + digit);
    }
}

void HexStr2CharStr(const char* hex, int length, unsigned char* bytes) {
    if (!hex || !bytes || length <= 0 || length % 2) return;
    // Each pair is decoded on its own: a bad character shortens its own byte and the following
    // pairs are still read.
    for (int i = 0; i < length / 2; ++i) Hex2Char(hex + 2 * i, bytes[i]);
}

void Char2Hex(unsigned char byte, char* text) {
    // The size 3 covers two digits and the terminator, so text needs room for three characters; 10
    // becomes "0a".
    if (text) std::snprintf(text, 3, "%02x", byte);
}

void CharStr2HexStr(const unsigned char* bytes, int length, std::string& text) {
    // Cleared before the loop, so null bytes or a length of 0 or less leave an empty text.
    text.clear();
    char pair[3];
    for (int i = 0; bytes && i < length; ++i) {
        Char2Hex(bytes[i], pair);
        text += pair;
    }
}

int byteStream2BinaryString(unsigned char* bytes, int byteCount, char* bits, int bitCount, int direction) {
    if (!bytes || !bits || byteCount < 0 || bitCount < 0) return -1;
    if (direction == 0) {
        if (bitCount < byteCount * 8) return -1;
        // Bit 7 comes first: 5 becomes "00000101". No terminator is written after the last
        // character.
        for (int i = 0; i < byteCount; ++i)
            for (int b = 0; b < 8; ++b) bits[i * 8 + b] = (bytes[i] >> (7 - b)) & 1 ? '1' : '0';
        return 0;
    }
    if (direction == 1) {
        if (byteCount * 8 < bitCount) return -1;
        // The last group may be short: 12 characters fill the first byte and the upper four bits
        // of the second. Each bit is added to what the byte already holds, so the bytes must be
        // zero on entry.
        for (int i = 0; i * 8 < bitCount; ++i)
            for (int b = 0; b < 8 && i * 8 + b < bitCount; ++b)
                bytes[i] = static_cast<unsigned char>(bytes[i] + ((bits[i * 8 + b] == '1') << (7 - b)));
        return 0;
    }
    return -1;
}

std::string dumphex(const std::string& text) {
    // The characters go in as characters: the stream's hexadecimal setting
    // does not change them, and its width pads only the first.
    std::ostringstream out;
    out << std::hex << std::setw(2) << std::setfill('0');
    for (char c : text) out << c;
    return out.str();
}

void dumpstr(const unsigned char* bytes, int length) {
    for (int i = 0; bytes && i < length; ++i) std::fprintf(stderr, "%02x ", bytes[i]);
    std::fprintf(stderr, "\n");
}

void dumpstr(const std::string& text) {
    dumpstr(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
}

bool IsTheDateTheSame() {
    const std::tm now = engine::Clock::localTime();
    // tm_mon counts from 0, hence the + 1: 15 March gives "3_15".
    const std::string today = std::to_string(now.tm_mon + 1) + "_" + std::to_string(now.tm_mday);
    if (PlayerData::getInstance()->getCurrentDate() == today) return true;
    // Storing the day here makes the first call on a new day answer false and later calls on that
    // day true, so a caller must keep the answer if it needs it twice.
    PlayerData::getInstance()->setCurrentDate(today);
    return false;
}

}  // namespace OmbraTools
