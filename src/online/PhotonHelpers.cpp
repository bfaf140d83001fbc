/*
 * Stores and reads byte arrays and texts in a room's custom property table. The byte functions
 * build on the two Hashtable forms, which alone know the array layout; the Room and
 * ClientRoomProperties forms find the table and pass it on. ClientRoomProperties asks the client
 * for its room on each call, so it holds no room that could go stale after a leave or rejoin. Byte
 * reads return a copy, which stays valid when the table changes.
 */
#include "online/PhotonHelpers.h"

#include "engine/Log.h"

using ExitGames::Common::Hashtable;
using ExitGames::Common::JString;
using ExitGames::Common::Object;

namespace PhotonHelpers {

void putDataToRoomProps(Hashtable& table, const std::string& key, const std::vector<uint8_t>& bytes) {
    table.put(Object::single<JString>(JString(key)),
              Object::array<nByte>(std::vector<nByte>(bytes.begin(), bytes.end()), {static_cast<int>(bytes.size())}));
}

void putDataToRoomProps(ExitGames::LoadBalancing::MutableRoom& room, const std::string& key,
                        const std::vector<uint8_t>& bytes) {
    Hashtable table;
    putDataToRoomProps(table, key, bytes);
    // The table holds just this key, so the merge leaves the room's other properties alone. The
    // empty second table names no expected values, so the write is unconditional.
    room.mergeCustomProperties(table, Hashtable(), ExitGames::LoadBalancing::WebFlags());
}

std::vector<uint8_t> getDataFromRoomProps(const Hashtable& properties, const std::string& key) {
    const Object* value = properties.getValue(Object::single<JString>(JString(key)));
    if (!value) return {};
    const nByte* bytes = value->getArrayAddress<nByte>();
    if (bytes && value->getDimensions() == 1) return std::vector<uint8_t>(bytes, bytes + value->getSize(0));
    engine::log("INVALID CUSTOM getDataFromRoomProps RECEIVED !!");
    // An array without a first row carries no bytes, whatever its other sizes say.
    if (!bytes || value->getDimensions() < 2 || value->getSize(0) <= 0) return {};
    size_t count = 1;
    // Multiplies the sizes after the first: sizes 2, 3 and 4 give 3 x 4 = 12 bytes copied. A
    // negative size is raised to 0 before the cast, which would otherwise turn it into a huge
    // count.
    for (unsigned d = 1; d < value->getDimensions(); ++d) count *= static_cast<size_t>(std::max(value->getSize(d), 0));
    return std::vector<uint8_t>(bytes, bytes + count);
}

std::vector<uint8_t> getDataFromRoomProps(const ExitGames::LoadBalancing::Room& room, const std::string& key) {
    return getDataFromRoomProps(room.getCustomProperties(), key);
}

std::string getStringPropertyFromRoom(const ExitGames::LoadBalancing::Room* room, const std::string& key) {
    if (!room) return {};
    const Object* value = room->getCustomProperties().getValue(Object::single<JString>(JString(key)));
    const JString* text = value ? value->getValueAddress<JString>() : nullptr;
    return text ? text->UTF8Representation() : std::string();
}

void addPlayerDataToPlayersJson(rapidjson::Document& document, rapidjson::Value& players, int first, int second,
                                const std::string* name) {
    PhotonRoom::addPlayerRow(document, players, first, second, name);
}

}  // namespace PhotonHelpers

// Returns nullopt for no room, no key or a value that is not text, so a caller can tell these from
// a stored empty text, which getStringPropertyFromRoom cannot.
std::optional<std::string> ClientRoomProperties::getStringProperty(const std::string& key) const {
    if (!mClient || !mClient->getIsInGameRoom()) return std::nullopt;
    const Object* value =
        mClient->getCurrentlyJoinedRoom().getCustomProperties().getValue(Object::single<JString>(JString(key)));
    const JString* text = value ? value->getValueAddress<JString>() : nullptr;
    if (!text) return std::nullopt;
    return text->UTF8Representation();
}

std::vector<uint8_t> ClientRoomProperties::getBytesProperty(const std::string& key) const {
    if (!mClient || !mClient->getIsInGameRoom()) return {};
    return PhotonHelpers::getDataFromRoomProps(mClient->getCurrentlyJoinedRoom(), key);
}

// Outside a game room the bytes are dropped and the caller gets no sign of it.
void ClientRoomProperties::putBytesProperty(const std::string& key, const std::vector<uint8_t>& bytes) {
    if (!mClient || !mClient->getIsInGameRoom()) return;
    PhotonHelpers::putDataToRoomProps(mClient->getCurrentlyJoinedRoom(), key, bytes);
}
