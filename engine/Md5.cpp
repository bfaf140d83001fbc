/*
 * Hashes the text by feeding its whole 64-byte blocks straight from the input, then a padded tail,
 * through one block function. Four state words carry over from block to block, so the blocks must
 * go in order, and a new digest needs a fresh Md5. The final words are then written out as
 * hexadecimal.
 */
#include "engine/Md5.h"

#include <cstdint>
#include <cstring>

namespace engine {

namespace {

// RFC 1321, one 64-byte block at a time.
struct Md5 {
    uint32_t a = 0x67452301, b = 0xefcdab89, c = 0x98badcfe, d = 0x10325476;

    // Needs n from 1 to 31, since a shift by 32 is undefined; the table's shifts run from 4 to 23.
    static uint32_t rotate(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

    void block(const unsigned char* p) {
        static const uint32_t kSine[64] = {
            0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
            0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
            0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
            0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
            0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
            0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
            0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
            0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
        static const int kShift[16] = {7, 12, 17, 22, 5, 9, 14, 20, 4, 11, 16, 23, 6, 10, 15, 21};
        uint32_t m[16];
        // Words are built byte by byte, low byte first, so neither the host's byte order nor the
        // alignment of p matters.
        for (int i = 0; i < 16; ++i)
            m[i] = uint32_t(p[4 * i]) | uint32_t(p[4 * i + 1]) << 8 | uint32_t(p[4 * i + 2]) << 16 |
                   uint32_t(p[4 * i + 3]) << 24;
        uint32_t A = a, B = b, C = c, D = d;
        for (int i = 0; i < 64; ++i) {
            uint32_t f;
            int g;
            const int round = i / 16;
            if (round == 0) {
                f = (B & C) | (~B & D);
                g = i;
            } else if (round == 1) {
                f = (D & B) | (~D & C);
                // Each round reads all sixteen words once in its own order; this one starts 1, 6,
                // 11, 0.
                g = (5 * i + 1) % 16;
            } else if (round == 2) {
                f = B ^ C ^ D;
                g = (3 * i + 5) % 16;
            } else {
                f = C ^ (B | ~D);
                g = (7 * i) % 16;
            }
            // Must be computed before the registers move along, as it needs the old A and B. At i
            // = 18 the shift index is 1 * 4 + 2 = 6, a rotation by 14.
            const uint32_t next = B + rotate(A + f + kSine[i] + m[g], kShift[round * 4 + i % 4]);
            A = D;
            D = C;
            C = B;
            B = next;
        }
        a += A;
        b += B;
        c += C;
        d += D;
    }
};

}  // namespace

std::string md5Hex(std::string_view text) {
    Md5 md5;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    size_t whole = text.size() / 64 * 64;
    for (size_t at = 0; at < whole; at += 64) md5.block(bytes + at);
    // The tail, the 0x80 byte, zeros to 56 bytes of the last block and the
    // length in bits (little-endian): one or two more blocks.
    unsigned char tail[128] = {};
    const size_t left = text.size() - whole;
    // An empty view may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (left) std::memcpy(tail, bytes + whole, left);
    tail[left] = 0x80;
    // The 0x80 byte and the 8 length bytes need 9 free: 55 left over just fit one block, 56 take a
    // second.
    const size_t blocks = left < 56 ? 1 : 2;
    const uint64_t bits = static_cast<uint64_t>(text.size()) * 8;
    for (int i = 0; i < 8; ++i) tail[blocks * 64 - 8 + i] = static_cast<unsigned char>(bits >> (8 * i));
    for (size_t i = 0; i < blocks; ++i) md5.block(tail + 64 * i);

    static const char kHex[] = "0123456789abcdef";
    std::string out(32, '0');
    const uint32_t words[4] = {md5.a, md5.b, md5.c, md5.d};
    for (int w = 0; w < 4; ++w)
        for (int k = 0; k < 4; ++k) {
            // Low byte first, high digit first within it: the word 0x67452301 prints as
            // "01234567".
            const unsigned v = (words[w] >> (8 * k)) & 0xff;
            out[8 * w + 2 * k] = kHex[v >> 4];
            out[8 * w + 2 * k + 1] = kHex[v & 0x0f];
        }
    return out;
}

}  // namespace engine
