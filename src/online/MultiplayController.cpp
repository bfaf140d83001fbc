/*
 * Packs integers and times into message bytes, highest byte first, and reads times back. Seconds
 * travel as whole ten-thousandths: 12.5 becomes 125000, or the bytes 00 01 E8 48. Callers provide
 * four bytes from the offset; nothing here checks that.
 */
#include "online/MultiplayController.h"

#include <cmath>

#include "online/TimeSyncerHelper.h"

void MultiplayController::putIntToMsg(int value, uint8_t* bytes, int offset) {
    const uint32_t v = static_cast<uint32_t>(value);
    bytes[offset] = static_cast<uint8_t>(v >> 24);
    bytes[offset + 1] = static_cast<uint8_t>(v >> 16);
    bytes[offset + 2] = static_cast<uint8_t>(v >> 8);
    bytes[offset + 3] = static_cast<uint8_t>(v);
}

void MultiplayController::putTimeToMsgMS(int ms, uint8_t* bytes, int offset) { putIntToMsg(ms, bytes, offset); }

void MultiplayController::putTimeToMsg(float seconds, uint8_t* bytes, int offset) {
    // Times outside what four bytes carry are clamped, never wrapped.
    double scaled = std::round(static_cast<double>(seconds) * 10000.0);
    // Written as a negated comparison so that NaN, too, ends up at the minimum.
    if (!(scaled > -2147483648.0)) scaled = -2147483648.0;
    if (scaled > 2147483647.0) scaled = 2147483647.0;
    putIntToMsg(static_cast<int>(scaled), bytes, offset);
}

float MultiplayController::getTimeFromMsg(const uint8_t* bytes, int offset) {
    return static_cast<float>(TimeSyncerHelper::intFromByteArray(bytes, offset) / 10000.0);
}
