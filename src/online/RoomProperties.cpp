/*
 * Turns a room's custom properties into a ListedRoom for the browser, and a CreatedRoom into the
 * property table of a new room. On reading, each property is fetched, checked and, where it is
 * shown, cut to a display length; the results that decide whether the room is listed meet in the
 * valid flag. Writing uses the same short keys and the same JSON shape, so a change on one side
 * needs the matching change on the other and in lobbyListedKeys.
 */
#include "online/RoomProperties.h"

#include <algorithm>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/Log.h"
#include "engine/Utf8.h"
#include "match/ChatModel.h"
#include "match/PhotonRoom.h"
#include "online/PhotonHelpers.h"
#include "wardrobe/PlayerData.h"

using ExitGames::Common::Hashtable;
using ExitGames::Common::JString;
using ExitGames::Common::JVector;
using ExitGames::Common::Object;

namespace RoomProperties {

namespace {

std::string withoutQuotes(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '"'), text.end());
    return text;
}

// Cleaned, then cut to `cutBytes` at a character boundary and to `maxChars`
// characters.
std::string shownText(const std::string& raw, size_t cutBytes, size_t maxChars) {
    // The byte cut runs before the cleaning, so hidden characters use up part of cutBytes but do
    // not count towards maxChars.
    const std::string cut = engine::utf8::truncateBytes(raw, cutBytes);
    return engine::utf8::truncateChars(ChatModel::stripHiddenCharacters(cut), maxChars);
}

std::string bytesText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The result is a pointer to the stored value, not a copy, and callers test it for null before
// they read its type.
const Object* property(const ExitGames::LoadBalancing::Room& room, const char* key) {
    return room.getCustomProperties().getValue(Object::single<JString>(JString(key)));
}

}  // namespace

std::vector<FriendsPlayerData> getPlayersVec(const std::string& text) {
    std::vector<FriendsPlayerData> players;
    if (text.size() <= 4) return players;
    if (text.size() > MAX_PLAYERS_JSON_BYTES) {
        engine::log("RoomProperties: a players list of %zu bytes is not read", text.size());
        return players;
    }
    rapidjson::Document doc;
    // The explicit length makes the parser stop at the end of the text instead of looking for a
    // terminator.
    doc.Parse(text.c_str(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) return players;
    const auto rows = doc.FindMember("p");
    if (rows == doc.MemberEnd() || !rows->value.IsArray()) return players;
    for (const auto& row : rows->value.GetArray()) {
        // Rows that were skipped do not count towards the limit: with two bad rows followed by
        // nine good ones, the first eight good rows are returned.
        if (players.size() >= MAX_PLAYER_ROWS) break;
        if (!row.IsArray() || row.Size() < 2) continue;
        // GetInt requires a value that passes IsInt, so this test must stay ahead of the reads
        // below. A number such as 1.5, or one beyond 32 bits, fails it.
        if (!row[0].IsInt() || !row[1].IsInt()) {
            engine::log("RoomProperties: a players row without integer flag and rank is skipped");
            continue;
        }
        FriendsPlayerData p;
        p.flagId = row[0].GetInt();
        p.rankScore = row[1].GetInt();
        // The name is optional. A row such as [3,1200] is kept with an empty name.
        if (row.Size() > 2 && row[2].IsString())
            p.name = shownText(std::string(row[2].GetString(), row[2].GetStringLength()), NAME_CUT_BYTES,
                               MAX_NAME_LENGTH);
        players.push_back(std::move(p));
    }
    return players;
}

std::string displayRoomName(const std::string& raw) {
    // Quotes go before the cuts, so they take up none of the 40 bytes or of the character limit.
    return shownText(withoutQuotes(raw), NAME_CUT_BYTES, MAX_ROOM_LENGTH);
}

std::optional<int> parseBattleType(const std::string& text) {
    const std::string t = withoutQuotes(text);
    // The size test comes first so that t[0] is a real character. "2" in quotes gives 2, while
    // "12", "4" and an empty text give nothing.
    if (t.size() != 1 || t[0] < '0' || t[0] > '3') return std::nullopt;
    return t[0] - '0';
}

ListedRoom readListedRoom(const ExitGames::LoadBalancing::Room& room) {
    ListedRoom out;
    out.roomName = room.getName().UTF8Representation();
    out.playerCount = room.getPlayerCount();
    out.maxPlayers = room.getMaxPlayers();
    // A room with 3 of 4 players has a free place; one with 4 of 4 has none and is therefore not
    // valid below.
    out.hasFreePlace = out.playerCount < out.maxPlayers;
    out.displayName = displayRoomName(bytesText(PhotonHelpers::getDataFromRoomProps(room, "rn")));

    // A missing or unknown type leaves battleType at -1 and does not affect valid, so the room can
    // still be listed.
    if (const Object* bt = property(room, "bt")) {
        if (const JString* text = bt->getValueAddress<JString>()) {
            if (auto type = parseBattleType(text->UTF8Representation())) out.battleType = *type;
        }
    }

    // Stays true when there is no "pw" at all: such a room counts as open, with an empty password.
    bool passwordReadable = true;
    if (const Object* pw = property(room, "pw")) {
        // The kind is checked before the bytes are fetched, so a password of another type cannot
        // be mistaken for an empty one and show the room as open.
        if (!pw->getArrayAddress<nByte>() || pw->getDimensions() != 1) {
            engine::log("RoomProperties: room with a password of another kind is not listed");
            passwordReadable = false;
        } else {
            out.password = withoutQuotes(bytesText(PhotonHelpers::getDataFromRoomProps(room, "pw")));
            // Counted in characters after the quotes are gone, not in bytes, so a password in a
            // multi-byte script gets the same limit.
            if (engine::utf8::length(out.password) > static_cast<size_t>(MAX_ROOM_PASSWORD_LENGTH)) {
                engine::log("RoomProperties: room with a password over %d characters is not listed",
                            MAX_ROOM_PASSWORD_LENGTH);
                passwordReadable = false;
                out.password.clear();
            }
        }
    }
    out.hasPassword = !out.password.empty();
    out.players = getPlayersVec(bytesText(PhotonHelpers::getDataFromRoomProps(room, "pl")));
    // The other fields are filled in even when this is false, so callers must test valid before
    // they use the room.
    out.valid = !out.displayName.empty() && passwordReadable && out.hasFreePlace;
    return out;
}

// The ids 1 and 5 give {"maps":[1,5]}; an empty list gives {"maps":[]}.
std::string mapsJson(const std::vector<int>& mapIds) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("maps");
    writer.StartArray();
    for (int id : mapIds) writer.Int(id);
    writer.EndArray();
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

Hashtable writeCreatedRoom(const CreatedRoom& room) {
    auto bytesOf = [](const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); };
    rapidjson::Document players(rapidjson::kObjectType);
    rapidjson::Value rows(rapidjson::kArrayType);
    PhotonRoom::addPlayerRow(players, rows, room.creatorFlag, room.creatorRankScore, &room.creatorName);
    // AddMember moves rows into the document and leaves it null, so the creator's row has to be
    // added before this step.
    players.AddMember("p", rows, players.GetAllocator());
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    players.Accept(writer);

    Hashtable table;
    PhotonHelpers::putDataToRoomProps(table, "rn", bytesOf(room.displayName));
    // Stored as text because readListedRoom looks for a JString here. The value is not
    // range-checked: parseBattleType would reject a 7 when the room is read.
    table.put(Object::single<JString>(L"bt"), Object::single<JString>(JString(std::to_string(room.battleType))));
    PhotonHelpers::putDataToRoomProps(table, "pl", bytesOf(std::string(buffer.GetString(), buffer.GetSize())));
    PhotonHelpers::putDataToRoomProps(table, "pw", bytesOf(room.password));
    table.put(Object::single<JString>(L"gameOptions"), Object::single<JString>(JString(mapsJson(room.mapIds))));
    return table;
}

// readListedRoom depends on these keys being present in the lobby's list; without "rn", for
// example, the display name is empty and the room is not valid.
JVector<JString> lobbyListedKeys() { return JVector<JString>({JString(L"rn"), JString(L"bt"), JString(L"pl"), JString(L"pw")}); }

}  // namespace RoomProperties
