#include "online/PhotonHelpers.h"

namespace PhotonHelpers {

std::vector<uint8_t> getDataFromRoomProps(const PhotonRoom* room, const std::string& key) {
    return room ? room->getBytesProperty(key) : std::vector<uint8_t>();
}

void putDataToRoomProps(PhotonRoom* room, const std::string& key, const std::vector<uint8_t>& bytes) {
    if (room) room->putBytesProperty(key, bytes);
}

void addPlayerDataToPlayersJson(rapidjson::Document& document, rapidjson::Value& players, int flag, int rank,
                                const std::string* name) {
    auto& allocator = document.GetAllocator();
    rapidjson::Value row(rapidjson::kArrayType);
    row.PushBack(flag, allocator);
    row.PushBack(rank, allocator);
    if (name) row.PushBack(rapidjson::Value(name->c_str(), static_cast<rapidjson::SizeType>(name->size()), allocator), allocator);
    players.PushBack(row, allocator);
}

}  // namespace PhotonHelpers
