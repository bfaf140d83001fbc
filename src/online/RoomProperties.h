// The battle hall's room properties: what the create-room screen writes
// and what the room browser reads back from the lobby's room list.
//
//   "rn"  byte array  the room's display name (UTF-8)
//   "bt"  text        the battle type in decimal ("0" to "3")
//   "pl"  byte array  the players JSON {"p":[[flag, rank score, "name"], ...]}
//                     (the first row is the creator; later rows may leave the
//                     name out)
//   "pw"  byte array  the password of a private room, else empty
//   "gameOptions" text  the maps JSON {"maps":[id, ...]} (not lobby-listed)
//
// Every value comes from another device: a reader checks its type and size
// and gives a safe value for anything else. Double quotes are removed from
// "rn", "bt" and "pw" before use. A room whose name is missing, or whose
// password is not a byte array or is too long, is not listed at all.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "loadbalancing/Room.h"

// The length limit, in characters, of a player name typed or shown on the
// screens that lead into an online match (room names and passwords take
// MAX_ROOM_LENGTH and MAX_ROOM_PASSWORD_LENGTH of the profile, counted in
// characters there).
constexpr int MAX_NAME_LENGTH = 10;

// One player shown on a room's entry.
struct FriendsPlayerData {
    std::string name;
    int flagId = 0;
    int rankScore = 0;
};

namespace RoomProperties {

// Players JSON texts above this size are not read.
constexpr size_t MAX_PLAYERS_JSON_BYTES = 4096;
// At most this many rows are read (a room holds at most 8 players).
constexpr size_t MAX_PLAYER_ROWS = 8;
// Names are cut to their first bytes, then to whole characters.
constexpr size_t NAME_CUT_BYTES = 40;

// The players of a players JSON text: empty for a text of 4 bytes or fewer,
// an oversized text or one that is not a JSON object; rows with fewer than
// two elements, or whose flag or rank is not an integer, are skipped; a name
// that is not a text reads as empty. Names are cleaned (no control or
// text-direction characters), cut to 40 bytes and then to MAX_NAME_LENGTH
// characters.
std::vector<FriendsPlayerData> getPlayersVec(const std::string& text);

// A display name: double quotes removed, cleaned, cut to 40 bytes and then
// to MAX_ROOM_LENGTH characters.
std::string displayRoomName(const std::string& raw);

// The decimal battle type 0 to 3 of a "bt" text (double quotes removed);
// nothing for any other text.
std::optional<int> parseBattleType(const std::string& text);

// A listed room as the browser shows it.
struct ListedRoom {
    // Listed at all: a display name, a password of the right kind and size,
    // and a place free.
    bool valid = false;
    bool hasFreePlace = false;
    std::string roomName;  // the cloud's name of the room
    std::string displayName;
    // -1 when "bt" is missing or unknown (no icon).
    int battleType = -1;
    bool hasPassword = false;
    // Compared with what the player types; never shown or logged.
    std::string password;
    std::vector<FriendsPlayerData> players;
    int playerCount = 0;
    int maxPlayers = 0;
};

ListedRoom readListedRoom(const ExitGames::LoadBalancing::Room& room);

// The custom properties of a battle-hall room.
struct CreatedRoom {
    std::string displayName;
    int battleType = 0;
    int creatorFlag = 0;
    int creatorRankScore = 0;
    std::string creatorName;
    // Empty for a room without a password.
    std::string password;
    std::vector<int> mapIds;
};
ExitGames::Common::Hashtable writeCreatedRoom(const CreatedRoom& room);
// The keys listed in the lobby: "rn", "bt", "pl" and "pw".
ExitGames::Common::JVector<ExitGames::Common::JString> lobbyListedKeys();
// {"maps":[id, ...]}
std::string mapsJson(const std::vector<int>& mapIds);

}  // namespace RoomProperties
