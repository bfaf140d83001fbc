/*
 * Turns server replies and typed text into plain values for the friend screens. The JSON readers
 * share small helpers that test a member's kind before reading it, so missing or wrong members
 * become an empty optional, an empty row or a default. readFoundPlayer parses a look-up reply and
 * passes its "equip" to costumeFromEquip, which bounds the numbers before the catalogue sees them.
 * shortenName works on the pieces that splitWordText makes.
 */
#include "publisher/OmbraFriendsData.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/Log.h"
#include "publisher/PublisherJson.h"
#include "wardrobe/Catalogue.h"

bool OmbraTools::m_bisMainFriendListClick = true;

namespace ombrafriends {

namespace {

using publisherjson::intOf;
using publisherjson::textOf;

// The result points into `reply`, so it is valid only while that document lives unchanged. The
// member is looked up first because RapidJSON's operator[] asserts on a missing name.
const rapidjson::Value* dataArray(const rapidjson::Value& reply) {
    if (!reply.IsObject() || !reply.HasMember("data") || !reply["data"].IsArray()) return nullptr;
    return &reply["data"];
}

// A number member (integer or not); null when missing or of another kind.
std::optional<double> numberOf(const rapidjson::Value& object, const char* name) {
    if (!object.IsObject() || !object.HasMember(name) || !object[name].IsNumber()) return std::nullopt;
    return object[name].GetDouble();
}

// 0xE4 is 11100100 in binary and gives 3; an ASCII byte gives 0.
int leadingOnes(unsigned char byte) {
    int n = 0;
    while (n < 8 && (byte & (0x80u >> n))) ++n;
    return n;
}

// The finite test comes first because NaN passes through std::clamp, and converting it to an
// integer is undefined. 300 gives 255, -5 gives 0 and 12.9 gives 12; infinity gives 0, not 255.
uint8_t channel(double value) {
    if (!std::isfinite(value)) return 0;
    return static_cast<uint8_t>(std::clamp(value, 0.0, 255.0));
}

}  // namespace

std::optional<std::vector<std::optional<RequestRow>>> requestRows(const rapidjson::Value& reply) {
    const rapidjson::Value* data = dataArray(reply);
    if (!data) return std::nullopt;
    std::vector<std::optional<RequestRow>> rows;
    for (const auto& e : data->GetArray()) {
        // Empty slots count too. A row 1000 would have an accept id equal to the refuse id of row
        // 0.
        if (rows.size() >= MAX_REQUEST_ROWS) {
            engine::log("requestRows: only the first %zu requests are listed", MAX_REQUEST_ROWS);
            break;
        }
        auto nickname = textOf(e, "nickname");
        auto head = textOf(e, "headIcon");
        if (!nickname || !head) {
            // An empty slot keeps the place of an unreadable element, so later rows keep their
            // index in "data".
            rows.emplace_back();
            continue;
        }
        rows.push_back(RequestRow{*nickname, *head, textOf(e, "askId").value_or("")});
    }
    return rows;
}

std::optional<std::vector<std::optional<FriendRow>>> friendRows(const rapidjson::Value& reply) {
    const rapidjson::Value* data = dataArray(reply);
    if (!data) return std::nullopt;
    std::vector<std::optional<FriendRow>> rows;
    for (const auto& e : data->GetArray()) {
        auto nickname = textOf(e, "nickname");
        auto head = textOf(e, "headIcon");
        auto sex = intOf(e, "sex");
        auto wins = intOf(e, "winBattleCount");
        auto battles = intOf(e, "battleCount");
        auto kills = intOf(e, "killCount");
        auto score = intOf(e, "score");
        if (!nickname || !head || !sex || !wins || !battles || !kills || !score) {
            rows.emplace_back();
            continue;
        }
        // A missing "ombraid" reads as empty text and does not cost the row; the seven members
        // tested above do.
        rows.push_back(
            FriendRow{textOf(e, "ombraid").value_or(""), *nickname, *sex, *head, *wins, *battles, *kills, *score});
    }
    return rows;
}

std::vector<std::string> splitWordText(const std::string& text) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        size_t n = 1;
        if (lead >= 0x80) {
            const int ones = leadingOnes(lead);
            // The length is tested before the following bytes are read, so a character cut off at
            // the end is not read past the text. Stray or broken bytes stay one-byte pieces, so i
            // always advances and the joined pieces give back the text.
            if (ones >= 2 && ones <= 6 && i + ones <= text.size()) {
                bool continuation = true;
                for (int k = 1; k < ones; ++k)
                    continuation = continuation && (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
                if (continuation) n = static_cast<size_t>(ones);
            }
        }
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

std::string shortenName(const std::string& text, int limit) {
    const std::vector<std::string> chars = splitWordText(text);
    std::string out;
    int count = 0;
    for (size_t i = 0; i < chars.size(); ++i) {
        out += chars[i];
        count += chars[i].size() == 1 ? 1 : 2;
        // The character that passes the limit is kept. At limit 11, 13 letters become 12 and
        // "...", while 12 letters stay whole because none remain to cut.
        if (count > limit && i + 1 < chars.size()) {
            out += "...";
            break;
        }
    }
    return out;
}

// The bands go by bytes, not characters: three Chinese characters of 3 bytes make 9 and fall in
// the second band, 38 at scale 1 and 45 otherwise.
int ownNameFontSize(size_t bytes, float screenScale) {
    const bool one = screenScale == 1.f;
    if (bytes <= 8) return one ? 45 : 50;
    if (bytes <= 16) return one ? 38 : 45;
    if (bytes <= 24) return one ? 30 : 38;
    return one ? 22 : 30;
}

int inviteResultForCode(int code) {
    switch (code) {
        case 1000: return 1;
        case 1021: return 2;
        case 1022: return 3;
        default: return 0;
    }
}

// Takes what inviteResultForCode returns: code 1021 gives 2 and so "alreadyinviteFriend".
const char* inviteResultKey(int result) {
    switch (result) {
        case 0: return "inviteFriendFail";
        case 2: return "alreadyinviteFriend";
        case 3: return "owninviteFriend";
        default: return "inviteFriendSuccess";
    }
}

// The text is not converted to a number, so 32 digits cannot overflow and leading zeros are
// accepted.
bool isPlainId(const std::string& id) {
    return !id.empty() && id.size() <= MAX_ID_LENGTH &&
           std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string IntToString(int value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

engine::Color3B colourWithDarkness(double r, double g, double b, double darkness) {
    const float d = std::isfinite(darkness) ? static_cast<float>(std::clamp(darkness, 0.0, 1.0)) : 0.5f;
    return HEADS::getRealColorUsingDarknessValue(engine::Color3B(channel(r), channel(g), channel(b)), d);
}

std::optional<CostumeIDs> costumeFromEquip(const rapidjson::Value& equip) {
    if (!equip.IsObject() || !equip.HasMember("0")) return std::nullopt;
    auto id = [&](const char* key) {
        const double v = numberOf(equip, key).value_or(0.0);
        // Converting a double outside int's range is undefined, so it is bounded first; 1e9 fits a
        // 32-bit int. 3.7 gives 3 and 5e9 gives 0.
        return std::isfinite(v) && v >= -1e9 && v <= 1e9 ? static_cast<int>(v) : 0;
    };
    // Reads four members in a row: red, green, blue and darkness. A `first` of 820 takes "820" to
    // "823"; a missing darkness is 0, not the 0.5 used for a value that is not finite.
    auto colour = [&](int first) {
        const std::string k[4] = {std::to_string(first), std::to_string(first + 1), std::to_string(first + 2),
                                  std::to_string(first + 3)};
        return colourWithDarkness(numberOf(equip, k[0].c_str()).value_or(0), numberOf(equip, k[1].c_str()).value_or(0),
                                  numberOf(equip, k[2].c_str()).value_or(0),
                                  numberOf(equip, k[3].c_str()).value_or(0));
    };
    CostumeIDs c;
    // Ids come from another player's device: the catalogue's checked ids.
    c.hat = HATS::getIndex(id("0"));
    c.hair = HEADS::getHairIndex(id("3"));
    c.head = HEADS::getHeadIndex(id("4"));
    c.body = BODIES::getIndex(id("5"));
    c.hairColor = colour(70);
    const char* accessories[3] = {"80", "81", "82"};
    for (int i = 0; i < 3; ++i) {
        c.accessory[i] = ACCESSORIES::getAccessoryIndex(id(accessories[i]));
        c.accessoryColor[i] = colour(800 + 10 * i);
    }
    return c;
}

FoundPlayer readFoundPlayer(const std::string& replyText) {
    FoundPlayer p;
    rapidjson::Document doc;
    doc.Parse(replyText.c_str(), replyText.size());
    if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("data") || !doc["data"].IsObject()) return p;
    const rapidjson::Value& data = doc["data"];
    if (!data.HasMember("searchIdInfo") || !data["searchIdInfo"].IsObject()) return p;
    p.found = true;
    p.nickname = textOf(data["searchIdInfo"], "nickname").value_or("");
    if (data.HasMember("searchIdBattleInfo")) p.score = intOf(data["searchIdBattleInfo"], "score").value_or(0);
    p.isFriend = intOf(data, "isfriend").value_or(0) != 0;
    // A player without a usable "equip" is still found, with hasEquip false and the default
    // costume.
    if (data.HasMember("equip")) {
        if (auto costume = costumeFromEquip(data["equip"])) {
            p.hasEquip = true;
            p.costume = *costume;
        }
    }
    return p;
}

}  // namespace ombrafriends
