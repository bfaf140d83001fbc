// Small text helpers of the publisher's tools and the process-wide
// may-change-the-name flag.
#pragma once

#include <string>

namespace OmbraTools {

// True while the player's name was not changed in this run (the start-up
// sync sets it from the server; uploads send "isChangeNickname").
extern bool m_bisChangeName;

// Folds up to two hexadecimal digits ('0'-'9', 'a'-'f') into `byte`
// (byte = byte x 16 + digit), stopping at the first other character.
void Hex2Char(const char* text, unsigned char& byte);
// For an even length writes length / 2 bytes, one per digit pair; an odd
// length writes nothing. No terminator.
void HexStr2CharStr(const char* hex, int length, unsigned char* bytes);
// Two lower-case hexadecimal digits and a terminator.
void Char2Hex(unsigned char byte, char* text);
void CharStr2HexStr(const unsigned char* bytes, int length, std::string& text);
// Direction 0: 8 characters '0'/'1' per byte, most significant bit first,
// when bitCount >= byteCount x 8; direction 1: each group of 8 characters
// back into its byte, when byteCount x 8 >= bitCount. 0 on success, -1 when
// the sizes do not fit or the direction is neither.
int byteStream2BinaryString(unsigned char* bytes, int byteCount, char* bits, int bitCount, int direction);
// A debugging copy: the characters written as characters into a stream set
// to hexadecimal, width 2 and fill '0' (so only the first is padded).
std::string dumphex(const std::string& text);
// Every byte as "%02x " on the standard error stream, then a newline.
void dumpstr(const unsigned char* bytes, int length);
void dumpstr(const std::string& text);
// Whether today's "month_day" equals the stored date; when not, today's is
// stored.
bool IsTheDateTheSame();

}  // namespace OmbraTools
