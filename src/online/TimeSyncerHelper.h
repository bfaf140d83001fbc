// Big-endian integers in message bytes: the four bytes of one integer
// (IntToBytes) and the readers and byte writers of the message code.
#pragma once

#include <cstdint>

class IntToBytes {
public:
    explicit IntToBytes(int value);
    // Writes the four bytes, most significant first, at the offset.
    void putBytesToCharArray(uint8_t* bytes, int offset) const;
    const uint8_t* bytes() const { return mBytes; }

private:
    uint8_t mBytes[4];
};

namespace TimeSyncerHelper {
// The signed 32-bit big-endian integer at the offset.
int intFromByteArray(const uint8_t* bytes, int offset);
int timeFromStrMS(const uint8_t* bytes, int offset);
// That integer divided by 1000.
double timeFromStrSeconds(const uint8_t* bytes, int offset);
// Writes the given bytes at the offset.
void putCharsToArray(uint8_t* bytes, int offset, uint8_t a, uint8_t b);
void putCharsToArray(uint8_t* bytes, int offset, uint8_t a, uint8_t b, uint8_t c);
void putCharsToArray(uint8_t* bytes, int offset, uint8_t a, uint8_t b, uint8_t c, uint8_t d);
}  // namespace TimeSyncerHelper
