/*
 * Reads and writes integers and single bytes inside message buffers, leaving the integer byte
 * order to MultiplayController so that both directions share one definition. No function here
 * checks a length, so the caller must make sure that the buffer reaches past the offset.
 */
#include "online/TimeSyncerHelper.h"

#include "match/MultiplayController.h"

IntToBytes::IntToBytes(int value) { MultiplayController::putIntToMsg(value, mBytes, 0); }

void IntToBytes::putBytesToCharArray(uint8_t* bytes, int offset) const {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = mBytes[i];
}

namespace TimeSyncerHelper {

int intFromByteArray(const uint8_t* bytes, int offset) { return MultiplayController::getIntFromMsg(bytes, offset); }
int timeFromStrMS(const uint8_t* bytes, int offset) { return intFromByteArray(bytes, offset); }
// Dividing by 1000.0 keeps the milliseconds: 1500 becomes 1.5.
double timeFromStrSeconds(const uint8_t* bytes, int offset) { return intFromByteArray(bytes, offset) / 1000.0; }

void putCharsToArray(uint8_t* bytes, int offset, uint8_t a, uint8_t b) {
    bytes[offset] = a;
    bytes[offset + 1] = b;
}

void putCharsToArray(uint8_t* bytes, int offset, uint8_t a, uint8_t b, uint8_t c) {
    // Each longer overload builds on the shorter one and adds the last byte.
    putCharsToArray(bytes, offset, a, b);
    bytes[offset + 2] = c;
}

void putCharsToArray(uint8_t* bytes, int offset, uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    putCharsToArray(bytes, offset, a, b, c);
    bytes[offset + 3] = d;
}

}  // namespace TimeSyncerHelper
