// Big-endian 32-bit integers in message bytes.
#pragma once

#include <cstdint>

namespace TimeSyncerHelper {
// The signed 32-bit big-endian integer at the offset.
int intFromByteArray(const uint8_t* bytes, int offset);
}  // namespace TimeSyncerHelper
