// The client's access to the records: the only way anything changes a
// room's players, a player's cached properties or the secret of the
// authentication values. Each class is a set of static functions.
#pragma once

#include "loadbalancing/AuthenticationValues.h"
#include "loadbalancing/Room.h"

namespace ExitGames {
namespace LoadBalancing {
namespace Internal {

class AuthenticationValuesSecretSetter {
public:
    static void setSecret(AuthenticationValues& values, const Common::JString& secret) { values.mSecret = secret; }
};

class PlayerMovementInformant {
public:
    // `player` (the client's own) joins the room as its local player.
    static void onEnterLocal(MutableRoom& room, Player& player);
    // A player with that number is marked active and caches the
    // properties; otherwise a new player is made and added.
    static void onEnterRemote(MutableRoom& room, int number, const Common::Hashtable& properties);
    static bool onLeaveRemote(MutableRoom& room, int number);
    // Every player leaves the room (the local one is not destroyed).
    static bool onLeaveLocal(MutableRoom& room, int number);
};

class PlayerMutableRoomPointerSetter {
public:
    static void setMutableRoomPointer(Player& player, const MutableRoom* room) { player.setMutableRoomPointer(room); }
};

class PlayerPropertiesCacher {
public:
    static void cache(Player& player, const Common::Hashtable& properties) { player.cacheProperties(properties); }
    static void setIsInactive(Player& player, bool isInactive) { player.setIsInactive(isInactive); }
};

class PlayerPropertiesUpdateInformant {
public:
    // Sets the flag on the first player with that number; whether one was found.
    static bool setIsInactive(MutableRoom& room, int number, bool isInactive);
    // Every player with that number caches the properties.
    static void onUpdate(MutableRoom& room, int number, const Common::Hashtable& properties);
};

class RoomPropertiesCacher {
public:
    static void cache(Room& room, const Common::Hashtable& properties) { room.cacheProperties(properties); }
};

class Utils {
public:
    // A new table with only the text-keyed entries.
    static Common::Hashtable stripToCustomProperties(const Common::Hashtable& properties);
    // A new table without the entries whose value is null.
    static Common::Hashtable stripKeysWithNullValues(const Common::Hashtable& properties);
};

}  // namespace Internal
}  // namespace LoadBalancing
}  // namespace ExitGames
