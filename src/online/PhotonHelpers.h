// The room's custom properties over the load-balancing records: byte-array
// properties ("rn", "pl", "pw"), text properties ("bt", "gameOptions"), the
// rows of the players list, and the joined room as the match model reads it
// (ClientRoomProperties). Reads never fail: an absent or malformed property
// reads as empty, with a log line for the malformed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "loadbalancing/Client.h"
#include "match/PhotonRoom.h"

namespace PhotonHelpers {
// Puts the bytes under the key as a byte array of their length.
void putDataToRoomProps(ExitGames::Common::Hashtable& table, const std::string& key, const std::vector<uint8_t>& bytes);
// Merges a one-entry table of that byte array into the joined room's
// properties (sent to the server).
void putDataToRoomProps(ExitGames::LoadBalancing::MutableRoom& room, const std::string& key,
                        const std::vector<uint8_t>& bytes);
// The bytes of a one-dimensional byte array; empty when the key is absent;
// any other value logs "INVALID CUSTOM getDataFromRoomProps RECEIVED !!" and
// reads as the first dimension of a bigger byte array, else empty.
std::vector<uint8_t> getDataFromRoomProps(const ExitGames::LoadBalancing::Room& room, const std::string& key);
std::vector<uint8_t> getDataFromRoomProps(const ExitGames::Common::Hashtable& properties, const std::string& key);
// The value when it is a single text, else empty.
std::string getStringPropertyFromRoom(const ExitGames::LoadBalancing::Room* room, const std::string& key);
// Appends the row [first, second] or [first, second, name] to the array.
void addPlayerDataToPlayersJson(rapidjson::Document& document, rapidjson::Value& players, int first, int second,
                                const std::string* name);
}  // namespace PhotonHelpers

// The client's joined room as the match model reads and writes it; every
// call finds the room anew (nothing when the client is not in a game room).
class ClientRoomProperties : public PhotonRoom {
public:
    explicit ClientRoomProperties(ExitGames::LoadBalancing::Client* client) : mClient(client) {}
    std::optional<std::string> getStringProperty(const std::string& key) const override;
    std::vector<uint8_t> getBytesProperty(const std::string& key) const override;
    void putBytesProperty(const std::string& key, const std::vector<uint8_t>& bytes) override;

private:
    ExitGames::LoadBalancing::Client* mClient;  // not owned
};
