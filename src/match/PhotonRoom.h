// The joined room's custom properties as the match model reads and writes
// them (the map choice reads "gameOptions", the friends room keeps "pl").
// The online connection implements it over its load-balancing room; tests
// use doubles.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <rapidjson/document.h>

class PhotonRoom {
public:
    virtual ~PhotonRoom() = default;
    // A text property, or nothing when absent or not text.
    virtual std::optional<std::string> getStringProperty(const std::string& key) const = 0;
    // A byte-array property, empty when absent or of another kind.
    virtual std::vector<uint8_t> getBytesProperty(const std::string& key) const = 0;
    // Stores a byte-array property and sends it to the room.
    virtual void putBytesProperty(const std::string& key, const std::vector<uint8_t>& bytes) = 0;

    // Appends the row [flag, rank] or, with a name, [flag, rank, name] to
    // the players array of the "pl" property.
    static void addPlayerRow(rapidjson::Document& document, rapidjson::Value& players, int flag, int rank,
                             const std::string* name);
};
