// The player's progress: statistics, currencies, gems, gem slots, campaign
// rewards, daily flags, costumes and activity pieces; each uploaded by the
// game as it changes and downloaded by its start-up sync.
//
// A value the game never uploaded is left out of the download, so a new
// account's sync keeps what the device has.
#include <rapidjson/document.h>

#include <cmath>
#include <ctime>

#include "GameService.h"

namespace gameserver {

namespace {

// Result codes returned with empty data when a handler refuses; 1000 is the success code of the
// handlers below.
constexpr int kBadValue = 1004;
constexpr int kNotEnoughPieces = 1016;
constexpr int kExchangedBefore = 1017;
// These two bound a gem's x (level) and y (colour) on upload and size the grid on download, so
// both directions must keep the same limits.
constexpr int kGemLevels = 5;
constexpr int kGemColours = 5;
constexpr int kSlots = 5;

// Upload name -> download name of the battle statistics.
const std::vector<std::pair<std::string, std::string>>& battleNames() {
    // The left name is the form field and also the key in storage; the right one appears only in
    // the download. Renaming a left name would leave values stored under the old one unread. Row
    // order is the order of the download.
    static const std::vector<std::pair<std::string, std::string>> names = {
        {"battlecount", "battleCount"},
        {"killcount", "killCount"},
        {"score", "score"},
        {"losebattlecount", "loseBattleCount"},
        {"winbattlecount", "winBattleCount"},
        {"killself", "killSelf"},
        {"collectedcurses", "collectedCurses"},
        {"collecteditems", "collectedItems"},
        {"infectedplayers", "infectedPlayers"},
        {"singlecompletionlevel", "singlecompletionlevel"},
        {"aitask", "aitask"},
        {"middleages", "middleages"},
    };
    return names;
}

const std::set<std::string>& currencyNames() {
    // Filter for uploads: members with other names are skipped without an error. The download does
    // not consult this set.
    static const std::set<std::string> names = {"gold", "diamond", "resurgence_card_num"};
    return names;
}

// The worn-costume types; the four darkness values are fractions.
const std::set<int>& equipTypes() {
    static const std::set<int> types = {0,   1,   3,   4,   5,   6,   70,  71,  72,  73,  80,  81,  82,
                                        800, 801, 802, 803, 810, 811, 812, 813, 820, 821, 822, 823};
    return types;
}
// Each type tested here is also in equipTypes; one added only here would have its upload skipped.
bool isDarkness(int type) { return type == 73 || type == 803 || type == 813 || type == 823; }

// An uploaded JSON array of objects; nullopt when the text is not one.
std::optional<rapidjson::Document> objectArray(const std::string& text) {
    // Checking every element up front lets callers use HasMember and GetObject at once, since
    // rapidjson asserts on other kinds of value. One element such as 5 refuses the whole upload
    // before anything is stored, while an empty array passes and stores nothing.
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    if (doc.HasParseError() || !doc.IsArray()) return std::nullopt;
    for (const auto& e : doc.GetArray())
        if (!e.IsObject()) return std::nullopt;
    return doc;
}

std::optional<int> intMember(const rapidjson::Value& object, const char* name) {
    // A missing member, a string such as "3", a number written 3.0 and one beyond 32 bits all give
    // nullopt, so a real 0 stays distinct from no value.
    if (!object.HasMember(name) || !object[name].IsInt()) return std::nullopt;
    return object[name].GetInt();
}

std::string number(double value) {
    // Whole values print without decimals, 12 as "12"; fractions get four, 0.5 as "0.5000". The
    // 1e15 bound keeps the cast within the range of long long.
    if (std::floor(value) == value && std::fabs(value) < 1e15) return std::to_string(static_cast<long long>(value));
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

std::string dateText(int64_t unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[48];
    // The date is in UTC, so 0 gives 19700101; tm_year counts from 1900 and tm_mon from 0, hence
    // the two additions.
    std::snprintf(text, sizeof text, "%04d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    return text;
}

}  // namespace

// Walks the name table rather than the stored map, so a stored key without a row in the table is
// not sent.
Envelope GameService::getPlayerBattleInfo(Call& c) {
    const std::map<std::string, double> stored = numbers(c.player, "battle");
    std::string data = "{";
    for (const auto& [upload, download] : battleNames()) {
        auto it = stored.find(upload);
        if (it == stored.end()) continue;
        // A text longer than the opening bracket means an entry was already written. Statistics
        // may be skipped, so a loop index could not place the commas.
        if (data.size() > 1) data += ',';
        data += jsonString(download) + ":" + number(it->second);
    }
    return {1000, data + "}"};
}

Envelope GameService::updatePlayerBattleInfo(Call& c) {
    // Only fields that are present and parse as integers are written: killcount=12&score=300
    // touches two statistics and leaves the others alone.
    for (const auto& names : battleNames())
        if (auto v = c.form.getInt(names.first)) setNumber(c.player, "battle", names.first, static_cast<double>(*v));
    return {1000, ""};
}

Envelope GameService::getPlayerCurrencyInfo(Call& c) {
    std::string data = "{";
    for (const auto& [name, value] : numbers(c.player, "currency")) {
        if (data.size() > 1) data += ',';
        data += jsonString(name) + ":" + number(value);
    }
    return {1000, data + "}"};
}

Envelope GameService::uploadPlayerCurrencyInfo(Call& c) {
    auto doc = objectArray(c.form.get("uploaddata"));
    if (!doc) return {kBadValue, ""};
    // One object may carry several currencies or each may have its own: [{"gold":100,"diamond":5}]
    // stores the same as [{"gold":100},{"diamond":5}]. An unknown name, a negative or a
    // non-integer is skipped, and the rest of the upload still counts.
    for (const auto& e : doc->GetArray())
        for (const auto& m : e.GetObject())
            if (currencyNames().count(m.name.GetString()) && m.value.IsInt() && m.value.GetInt() >= 0)
                setNumber(c.player, "currency", m.name.GetString(), m.value.GetInt());
    return {1000, ""};
}

Envelope GameService::getDiamondBagInfo(Call& c) {
    const std::map<std::string, double> gems = numbers(c.player, "gem");
    // The reply is a full grid of five arrays with five entries, because position alone tells
    // level and colour. A gem never uploaded therefore holds its place as {}; the value under key
    // "2:3" lands in the third array, fourth entry.
    std::string data = "[";
    for (int level = 0; level < kGemLevels; ++level) {
        data += level ? ",[" : "[";
        for (int colour = 0; colour < kGemColours; ++colour) {
            if (colour) data += ',';
            auto it = gems.find(std::to_string(level) + ":" + std::to_string(colour));
            data += it == gems.end() ? "{}" : "{\"count\":" + number(it->second) + "}";
        }
        data += "]";
    }
    return {1000, data + "]"};
}

Envelope GameService::upLoadDiamondInfo(Call& c) {
    auto doc = objectArray(c.form.get("uploaddata"));
    if (!doc) return {kBadValue, ""};
    std::string data = "[";
    for (const auto& e : doc->GetArray()) {
        auto x = intMember(e, "x"), y = intMember(e, "y"), count = intMember(e, "count");
        // The presence tests come first so that no empty optional is dereferenced. An entry out of
        // range is skipped and missing from the reply, which echoes just the stored ones: x=1,
        // y=4, count=7 is kept under "1:4", x=5 is dropped.
        if (!x || !y || !count || *x < 0 || *x >= kGemLevels || *y < 0 || *y >= kGemColours || *count < 0) continue;
        setNumber(c.player, "gem", std::to_string(*x) + ":" + std::to_string(*y), *count);
        if (data.size() > 1) data += ',';
        data += "{\"x\":" + std::to_string(*x) + ",\"y\":" + std::to_string(*y) +
                ",\"count\":" + std::to_string(*count) + "}";
    }
    return {1000, data + "]"};
}

Envelope GameService::getFormationInfo(Call& c) {
    const std::map<std::string, double> slots = numbers(c.player, "slot");
    std::string data = "[";
    for (int i = 0; i < kSlots; ++i) {
        const std::string prefix = std::to_string(i) + ":";
        auto status = slots.find(prefix + "status");
        // The status key decides whether a slot was ever uploaded; a slot without it is left out,
        // even if other keys exist.
        if (status == slots.end()) continue;
        // Looks up one more key of the same slot, such as "2:level"; the fallback applies when
        // only the status was stored.
        auto value = [&](const char* name, double fallback) {
            auto it = slots.find(prefix + name);
            return it == slots.end() ? fallback : it->second;
        };
        if (data.size() > 1) data += ',';
        data += "{\"index\":" + std::to_string(i) + ",\"status\":" + number(status->second) +
                ",\"equipType\":" + number(value("equipType", 5)) + ",\"level\":" + number(value("level", 1000)) + "}";
    }
    return {1000, data + "]"};
}

Envelope GameService::upLoadFormationInfo(Call& c) {
    auto doc = objectArray(c.form.get("uploaddata"));
    if (!doc) return {kBadValue, ""};
    for (const auto& e : doc->GetArray()) {
        auto index = intMember(e, "index"), status = intMember(e, "status");
        auto type = intMember(e, "equipType"), level = intMember(e, "level");
        // All four members are required before the first write, so an incomplete entry cannot
        // leave a slot half updated. The index must be 0 to 4; the other three values are stored
        // as sent.
        if (!index || !status || !type || !level || *index < 0 || *index >= kSlots) continue;
        const std::string prefix = std::to_string(*index) + ":";
        setNumber(c.player, "slot", prefix + "status", *status);
        setNumber(c.player, "slot", prefix + "equipType", *type);
        setNumber(c.player, "slot", prefix + "level", *level);
    }
    return {1000, ""};
}

Envelope GameService::getPlayerOtherInfo(Call& c) {
    std::string data = "[";
    for (const SqlRow& r :
         mDb.query("SELECT a, b FROM pairs WHERE ombraid = ? AND kind = 'campaign' ORDER BY a, b", {c.player})) {
        if (data.size() > 1) data += ',';
        data += "{\"campaignkey\":" + std::to_string(r.integer("a")) +
                ",\"campaignvalue\":" + std::to_string(r.integer("b")) + "}";
    }
    return {1000, data + "]"};
}

Envelope GameService::updatePlayerOtherInfo(Call& c) {
    auto doc = objectArray(c.form.get("info"));
    if (!doc) return {kBadValue, ""};
    // Rewards once taken stay taken.
    for (const auto& e : doc->GetArray()) {
        // The world goes to column a and the reward's index to column b, the columns
        // getPlayerOtherInfo reads back. An entry lacking either member is skipped.
        auto world = intMember(e, "campaignkey"), index = intMember(e, "campaignvalue");
        if (world && index)
            mDb.run("INSERT OR IGNORE INTO pairs(ombraid, kind, a, b) VALUES(?, 'campaign', ?, ?)",
                    {c.player, static_cast<int64_t>(*world), static_cast<int64_t>(*index)});
    }
    return {1000, ""};
}

Envelope GameService::checkVideoStatus(Call& c) {
    const std::string today = dateText(c.now);
    // Nothing is stored here: the game brings the date it last knew. A missing sdate also differs
    // from today and gives flag 1; sending back the returned sdate on the same UTC day gives 0.
    const bool newDay = c.form.get("sdate") != today;
    return {1000, std::string("{\"flag\":") + (newDay ? "1" : "0") + ",\"sdate\":" + jsonString(today) + "}"};
}

Envelope GameService::getAdStatus(Call& c) {
    const std::map<std::string, double> used = numbers(c.player, "ad");
    auto it = used.find(c.form.get("adtype"));
    // The stored value is the number of the day of last use, so no reset is needed at midnight.
    // With 19000 stored, the flag is 0 on day 19000 and 1 again on day 19001. Each ad type has its
    // own key.
    const bool usedToday = it != used.end() && static_cast<int64_t>(it->second) == c.day;
    return {1000, std::string("{\"flag\":") + (usedToday ? "0" : "1") + "}"};
}

Envelope GameService::updateAdStatus(Call& c) {
    setNumber(c.player, "ad", c.form.get("adtype"), static_cast<double>(c.day));
    return {1000, ""};
}

// Takes a player id instead of the Call because searchFriends also uses it for the player found,
// not the caller.
std::string GameService::equippedJson(const std::string& player) {
    std::string data = "{";
    for (const auto& [type, value] : numbers(player, "equip")) {
        if (data.size() > 1) data += ',';
        char fraction[32];
        std::snprintf(fraction, sizeof fraction, "%.2f", value);
        // Darkness types keep two decimals even for whole values: 1 under type 73 prints as 1.00,
        // but under type 3 as 1.
        data += jsonString(type) + ":" + (isDarkness(std::atoi(type.c_str())) ? fraction : number(value));
    }
    return data + "}";
}

Envelope GameService::getEquippedDecorateInfo(Call& c) { return {1000, equippedJson(c.player)}; }

Envelope GameService::uploadEquipDecorateInfo(Call& c) {
    auto doc = objectArray(c.form.get("uploaddata"));
    if (!doc) return {kBadValue, ""};
    for (const auto& e : doc->GetArray()) {
        auto type = intMember(e, "type");
        // The id is tested with IsNumber, not read through intMember, since the darkness types
        // carry fractions that an integer test would drop.
        if (!type || !equipTypes().count(*type) || !e.HasMember("id") || !e["id"].IsNumber()) continue;
        setNumber(c.player, "equip", std::to_string(*type), e["id"].GetDouble());
    }
    return {1000, ""};
}

Envelope GameService::getDecorateInfo(Call& c) {
    // Groups the item rows by type. The query's order puts the ids of each type in ascending
    // order, giving for example {"decorateBag":{"3":[1,4]}}; a player without items gets an empty
    // bag.
    std::map<int64_t, std::vector<int64_t>> bag;
    for (const SqlRow& r :
         mDb.query("SELECT a, b FROM pairs WHERE ombraid = ? AND kind = 'item' ORDER BY a, b", {c.player}))
        bag[r.integer("a")].push_back(r.integer("b"));
    std::string data = "{\"decorateBag\":{";
    // A flag is needed here because the text already starts with a longer prefix, so the length
    // test used elsewhere would put a comma before the first type.
    bool first = true;
    for (const auto& [type, ids] : bag) {
        if (!first) data += ',';
        first = false;
        data += '"';
        data += std::to_string(type);
        data += "\":[";
        for (size_t i = 0; i < ids.size(); ++i) {
            if (i) data += ',';
            data += std::to_string(ids[i]);
        }
        data += ']';
    }
    return {1000, data + "}}"};
}

Envelope GameService::uploadDecorateInfo(Call& c) {
    auto doc = objectArray(c.form.get("uploaddata"));
    if (!doc) return {kBadValue, ""};
    for (const auto& e : doc->GetArray()) {
        auto type = intMember(e, "type"), id = intMember(e, "id");
        // An upload only adds items: one that is absent from it stays in the bag. What the player
        // wears is kept apart, under "equip".
        if (type && id && *type >= 0 && *id >= 0)
            mDb.run("INSERT OR IGNORE INTO pairs(ombraid, kind, a, b) VALUES(?, 'item', ?, ?)",
                    {c.player, static_cast<int64_t>(*type), static_cast<int64_t>(*id)});
    }
    return {1000, ""};
}

Envelope GameService::updatePlayerActivitiesInfo(Call& c) {
    const std::string activity = c.form.get("activeid");
    auto count = c.form.getInt("count");
    if (activity.empty() || !count || *count < 0) return {kBadValue, ""};
    // The count is the new total, not an increment; exchangeActive later writes the remainder
    // under the same key.
    setNumber(c.player, "activity", activity, static_cast<double>(*count));
    return {1000, ""};
}

Envelope GameService::getPlayerActivitiesInfo(Call& c) {
    const std::string activity = c.form.get("activeid");
    const std::map<std::string, double> counts = numbers(c.player, "activity");
    const std::map<std::string, double> exchanged = numbers(c.player, "activity-exchanged");
    // An activity with nothing stored is answered with count 0 and isExchange 0 instead of being
    // left out.
    auto count = counts.find(activity);
    return {1000, "{\"count\":" + number(count == counts.end() ? 0 : count->second) +
                      ",\"isExchange\":" + (exchanged.count(activity) ? "1" : "0") + "}"};
}

Envelope GameService::exchangeActive(Call& c) {
    const std::string activity = c.form.get("activeid");
    const int64_t need = c.form.getInt("exchangeneed").value_or(0);
    // This test precedes the piece count, so a repeated exchange answers kExchangedBefore even
    // when enough pieces remain.
    if (numbers(c.player, "activity-exchanged").count(activity)) return {kExchangedBefore, ""};
    const std::map<std::string, double> counts = numbers(c.player, "activity");
    auto count = counts.find(activity);
    // A missing or unreadable exchangeneed became 0 above and is refused here. With 12 pieces and
    // a need of 10 the exchange passes, leaves 2 and reports that 2 to the game.
    if (need <= 0 || count == counts.end() || count->second < static_cast<double>(need)) return {kNotEnoughPieces, ""};
    setNumber(c.player, "activity-exchanged", activity, 1);
    const double left = count->second - static_cast<double>(need);
    setNumber(c.player, "activity", activity, left);
    return {1000, "{\"count\":" + number(left) + "}"};
}

}  // namespace gameserver
