// The battle hall's reading of a listed room: the properties "rn", "bt",
// "pl" and "pw" as another device may have set them, each absent, a byte
// array, a text or a number, and the room's player count and limit. The
// input is the count and the limit, then per key a kind byte and its value
// up to a zero byte.
#include "fuzz/FuzzSupport.h"
#include "loadbalancing/Room.h"
#include "online/PhotonHelpers.h"
#include "online/RoomProperties.h"
#include "wardrobe/PlayerData.h"

using ExitGames::Common::Hashtable;
using ExitGames::Common::JString;
using ExitGames::Common::Object;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    fuzz::Input in(data, size);
    Hashtable properties;
    properties.put(Object::single<nByte>(252), Object::single<nByte>(in.byte()));
    properties.put(Object::single<nByte>(255), Object::single<nByte>(in.byte()));
    for (const char* key : {"rn", "bt", "pl", "pw"}) {
        const uint8_t kind = in.byte() % 4;
        const std::string value = in.text();
        const Object name = Object::single<JString>(JString(key));
        if (kind == 1) PhotonHelpers::putDataToRoomProps(properties, key, std::vector<uint8_t>(value.begin(), value.end()));
        else if (kind == 2) properties.put(name, Object::single<JString>(JString(value)));
        else if (kind == 3) properties.put(name, Object::single<int>(static_cast<int>(value.size())));
    }
    const ExitGames::LoadBalancing::Room room(JString(in.text()), properties);
    const RoomProperties::ListedRoom listed = RoomProperties::readListedRoom(room);
    // What the browser shows must be whole characters within its limits.
    if (listed.displayName.size() > 4 * static_cast<size_t>(MAX_ROOM_LENGTH)) __builtin_trap();
    for (const FriendsPlayerData& p : listed.players)
        if (p.name.size() > 4 * static_cast<size_t>(MAX_NAME_LENGTH)) __builtin_trap();
    RoomProperties::getPlayersVec(in.rest());
    fuzz::drainPool();
    return 0;
}
