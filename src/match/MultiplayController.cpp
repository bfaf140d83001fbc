/*
 * Converts match values to and from the byte layout of the online messages and builds the player
 * rows of a room property. Times and cell positions are scaled to integers, rounded and clamped,
 * then written through the one integer writer, so both directions share a single byte order. The
 * readers divide by the same scale. Callers must supply four bytes from the offset, or eight for a
 * position.
 */
#include "match/MultiplayController.h"

#include <cmath>

#include <rapidjson/document.h>

#include "match/PhotonRoom.h"

namespace {

// value + 0.49, truncated toward zero, held in 32 bits.
int scaledToInt(double value) {
    double scaled = std::trunc(value + 0.49);
    // Clamping comes before the cast because converting an out-of-range double to int is
    // undefined. The negated test also sends NaN to the lower bound.
    if (!(scaled > -2147483648.0)) scaled = -2147483648.0;
    if (scaled > 2147483647.0) scaled = 2147483647.0;
    return static_cast<int>(scaled);
}

}  // namespace

void MultiplayController::putIntToMsg(int value, uint8_t* bytes, int offset) {
    // Shifting the unsigned form gives negative values a defined bit pattern: -1 becomes four
    // bytes of 255 and reads back as -1.
    const uint32_t v = static_cast<uint32_t>(value);
    bytes[offset] = static_cast<uint8_t>(v >> 24);
    bytes[offset + 1] = static_cast<uint8_t>(v >> 16);
    bytes[offset + 2] = static_cast<uint8_t>(v >> 8);
    bytes[offset + 3] = static_cast<uint8_t>(v);
}

int MultiplayController::getIntFromMsg(const uint8_t* bytes, int offset) {
    const uint32_t value = (static_cast<uint32_t>(bytes[offset]) << 24) | (static_cast<uint32_t>(bytes[offset + 1]) << 16) |
                           (static_cast<uint32_t>(bytes[offset + 2]) << 8) | static_cast<uint32_t>(bytes[offset + 3]);
    return static_cast<int32_t>(value);
}

void MultiplayController::putTimeToMsgMS(int ms, uint8_t* bytes, int offset) { putIntToMsg(ms, bytes, offset); }

void MultiplayController::putTimeToMsg(float seconds, uint8_t* bytes, int offset) {
    // NaN reads as the lowest time, never as an undefined conversion.
    const double value = std::isnan(seconds) ? -2147483648.0 : static_cast<double>(seconds) * 10000.0;
    putIntToMsg(scaledToInt(value), bytes, offset);
}

float MultiplayController::getTimeFromMsg(const uint8_t* bytes, int offset) {
    return static_cast<float>(getIntFromMsg(bytes, offset) / 10000.0);
}

void MultiplayController::getTilePosToSendStr(const engine::Vec2& position, uint8_t* bytes, int offset) {
    // A float 2.37 times 100 is slightly below 237; adding 0.49 before truncation gives 237, where
    // plain truncation would give 236.
    const double x = std::isnan(position.x) ? 0.0 : static_cast<double>(position.x) * 100.0;
    const double y = std::isnan(position.y) ? 0.0 : static_cast<double>(position.y) * 100.0;
    putIntToMsg(scaledToInt(x), bytes, offset);
    putIntToMsg(scaledToInt(y), bytes, offset + 4);
}

engine::Vec2 MultiplayController::getTilePosFromMsg(const uint8_t* bytes, int offset) {
    return engine::Vec2(static_cast<float>(getIntFromMsg(bytes, offset) / 100.0),
                        static_cast<float>(getIntFromMsg(bytes, offset + 4) / 100.0));
}

void PhotonRoom::addPlayerRow(rapidjson::Document& document, rapidjson::Value& players, int flag, int rank,
                              const std::string* name) {
    auto& allocator = document.GetAllocator();
    rapidjson::Value row(rapidjson::kArrayType);
    row.PushBack(flag, allocator);
    row.PushBack(rank, allocator);
    if (name)
        row.PushBack(rapidjson::Value(name->c_str(), static_cast<rapidjson::SizeType>(name->size()), allocator),
                     allocator);
    players.PushBack(row, allocator);
}
