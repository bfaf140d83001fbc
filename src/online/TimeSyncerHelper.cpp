#include "online/TimeSyncerHelper.h"

namespace TimeSyncerHelper {

int intFromByteArray(const uint8_t* bytes, int offset) {
    const uint32_t value = (static_cast<uint32_t>(bytes[offset]) << 24) | (static_cast<uint32_t>(bytes[offset + 1]) << 16) |
                           (static_cast<uint32_t>(bytes[offset + 2]) << 8) | static_cast<uint32_t>(bytes[offset + 3]);
    return static_cast<int32_t>(value);
}

}  // namespace TimeSyncerHelper
