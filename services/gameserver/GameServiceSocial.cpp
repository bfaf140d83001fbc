// The logs of grants, spends and battles; friends and friend requests; the
// daily sign-in calendar, the free suit and the returning player's gift.
#include <algorithm>
#include <ctime>

#include "GameService.h"

namespace gameserver {

namespace {

// Result codes sent with empty data when a handler refuses; 1000 accompanies the other answers.
constexpr int kBadValue = 1004;
constexpr int kNoSuchPlayer = 1015;
constexpr int kNoRequest = 1018;
constexpr int kAlreadyAsked = 1021;
constexpr int kOwnId = 1022;
constexpr int kSignedToday = 1023;
// Seven days in seconds, 604800; returningLogin compares it with a difference of Unix times.
constexpr int64_t kAbsenceForGift = 7 * 86400;

// Broken-down time in UTC, so the sign-in calendar's months turn at UTC midnight whatever the
// machine's time zone.
std::tm utc(int64_t unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    return tm;
}

int daysInMonth(const std::tm& tm) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int year = tm.tm_year + 1900;
    // The century rule matters: 2024 and 2000 are leap years, 1900 is not. tm_mon counts from 0,
    // so 1 below is February.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return tm.tm_mon == 1 && leap ? 29 : kDays[tm.tm_mon];
}

}  // namespace

Envelope GameService::upLoadRewardLog(Call& c) {
    // Missing or unreadable numbers are logged as 0 rather than refusing the entry. upLoadCostLog
    // passes the same fields and differs only in the kind, "cost".
    addLog(c.player, "reward", c.form.get("rewardType"), c.form.getInt("rewardCount").value_or(0),
           c.form.getInt("rewardCode").value_or(0), c.form.get("reqType"), "", c.now);
    return {1000, ""};
}

Envelope GameService::upLoadCostLog(Call& c) {
    addLog(c.player, "cost", c.form.get("rewardType"), c.form.getInt("rewardCount").value_or(0),
           c.form.getInt("rewardCode").value_or(0), c.form.get("reqType"), "", c.now);
    return {1000, ""};
}

Envelope GameService::upLoadBattleLog(Call& c) {
    // Battles share the log's layout: the win value takes the place of the count and gateId that
    // of the code, while type and battleId are labelled inside the two text columns.
    addLog(c.player, "battle", c.form.get("battleType"), c.form.getInt("win").value_or(0),
           c.form.getInt("gateId").value_or(0), "type=" + c.form.get("type"), "battleId=" + c.form.get("battleId"),
           c.now);
    return {1000, ""};
}

Envelope GameService::searchFriends(Call& c) {
    const std::string id = c.form.get("searchid");
    const std::vector<SqlRow> rows =
        mDb.query("SELECT ombraid, nickname, sex, headicon FROM players WHERE ombraid = ?", {id});
    // The search is by exact id, not by nickname. An empty id is refused even if a row were to
    // match it.
    if (id.empty() || rows.empty()) return {kNoSuchPlayer, ""};
    const SqlRow& r = rows[0];
    const bool friends = !mDb.query("SELECT 1 FROM friends WHERE ombraid = ? AND friend = ?", {c.player, id}).empty();
    std::string data = "{\"searchIdInfo\":{\"ombraid\":" + jsonString(id) + ",\"nickname\":" +
                       jsonString(r.text("nickname")) + ",\"sex\":" + std::to_string(r.integer("sex")) +
                       ",\"headIcon\":" + jsonString(r.text("headicon")) + "}";
    const std::map<std::string, double> battle = numbers(id, "battle");
    // The score block is left out when the player found never uploaded a score, unlike the friend
    // list, which sends 0.
    if (auto score = battle.find("score"); score != battle.end())
        data += ",\"searchIdBattleInfo\":{\"score\":" + std::to_string(static_cast<long long>(score->second)) + "}";
    data += std::string(",\"isfriend\":") + (friends ? "1" : "0") + ",\"equip\":" + equippedJson(id) + "}";
    return {1000, data};
}

Envelope GameService::sendFriendRequest(Call& c) {
    const std::string id = c.form.get("responseid");
    // Tested before the lookup, so asking oneself gives its own code instead of a pending request
    // to oneself.
    if (id == c.player) return {kOwnId, ""};
    if (id.empty() || mDb.query("SELECT 1 FROM players WHERE ombraid = ?", {id}).empty()) return {kNoSuchPlayer, ""};
    // An existing friendship and a request still waiting share one code. Looking from the caller's
    // side is enough for friendships, because dealFriendRequest stores each one in both
    // directions.
    if (!mDb.query("SELECT 1 FROM friends WHERE ombraid = ? AND friend = ?", {c.player, id}).empty() ||
        !mDb.query("SELECT 1 FROM friend_requests WHERE asker = ? AND asked = ?", {c.player, id}).empty())
        return {kAlreadyAsked, ""};
    mDb.run("INSERT INTO friend_requests(asker, asked, time) VALUES(?, ?, ?)", {c.player, id, c.now});
    return {1000, ""};
}

Envelope GameService::getFriendRequest(Call& c) {
    // The join takes name and picture from the asker's current row, so a request whose asker has
    // no players row is not shown. The oldest request comes first.
    const std::vector<SqlRow> rows = mDb.query(
        "SELECT p.ombraid, p.nickname, p.sex, p.headicon FROM friend_requests r JOIN players p ON p.ombraid = r.asker"
        " WHERE r.asked = ? ORDER BY r.time, r.asker",
        {c.player});
    // "data" is an array only while requests wait: the game reads an array
    // as "a friend request waits".
    if (rows.empty()) return {1000, "{}"};
    std::string data = "[";
    for (const SqlRow& r : rows) {
        if (data.size() > 1) data += ',';
        data += "{\"askId\":" + jsonString(r.text("ombraid")) + ",\"nickname\":" + jsonString(r.text("nickname")) +
                ",\"sex\":" + std::to_string(r.integer("sex")) + ",\"headIcon\":" + jsonString(r.text("headicon")) +
                "}";
    }
    return {1000, data + "]"};
}

Envelope GameService::dealFriendRequest(Call& c) {
    const bool all = c.form.get("isall") == "1";
    const int64_t answer = c.form.getInt("istrue").value_or(0);
    // 1 accepts and 2 declines; a missing istrue became 0 and is refused before any request is
    // touched.
    if (answer != 1 && answer != 2) return {kBadValue, ""};
    // The askers are collected before the loop changes the table they come from. With isall=1 the
    // askid is ignored; otherwise at most the requests from that one asker match.
    std::vector<std::string> askers;
    for (const SqlRow& r : mDb.query("SELECT asker FROM friend_requests WHERE asked = ?", {c.player}))
        if (all || r.text("asker") == c.form.get("askid")) askers.push_back(r.text("asker"));
    if (askers.empty()) return {kNoRequest, ""};
    for (const std::string& asker : askers) {
        // The request goes away whether accepted or declined, so a declined player can ask again.
        mDb.run("DELETE FROM friend_requests WHERE asker = ? AND asked = ?", {asker, c.player});
        if (answer != 1) continue;
        // Both directions are stored because the friend list and the friendship tests look up rows
        // by their own player only. An insert that repeats an existing pair is ignored.
        mDb.run("INSERT OR IGNORE INTO friends(ombraid, friend) VALUES(?, ?)", {c.player, asker});
        mDb.run("INSERT OR IGNORE INTO friends(ombraid, friend) VALUES(?, ?)", {asker, c.player});
    }
    return {1000, ""};
}

Envelope GameService::getPlayerFriendList(Call& c) {
    std::vector<std::pair<double, std::string>> rows;
    for (const SqlRow& r : mDb.query(
             "SELECT p.ombraid, p.nickname, p.sex, p.headicon FROM friends f JOIN players p ON p.ombraid = f.friend"
             " WHERE f.ombraid = ? ORDER BY f.friend",
             {c.player})) {
        const std::map<std::string, double> battle = numbers(r.text("ombraid"), "battle");
        // Statistics never uploaded are sent as 0 here, so each friend has the same set of
        // members.
        auto stat = [&](const char* name) {
            auto it = battle.find(name);
            return std::to_string(it == battle.end() ? 0LL : static_cast<long long>(it->second));
        };
        const double score = battle.count("score") ? battle.at("score") : 0;
        // Each friend's finished JSON travels with its score, so the sort below needs no second
        // lookup.
        rows.emplace_back(score, "{\"ombraid\":" + jsonString(r.text("ombraid")) +
                                     ",\"nickname\":" + jsonString(r.text("nickname")) +
                                     ",\"sex\":" + std::to_string(r.integer("sex")) +
                                     ",\"headIcon\":" + jsonString(r.text("headicon")) +
                                     ",\"winBattleCount\":" + stat("winbattlecount") +
                                     ",\"battleCount\":" + stat("battlecount") +
                                     ",\"killCount\":" + stat("killcount") + ",\"score\":" + stat("score") + "}");
    }
    // Highest score first; the stable sort keeps the query's order by friend id among equal
    // scores.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::string data = "[";
    for (const auto& r : rows) data += (data.size() > 1 ? "," : "") + r.second;
    return {1000, data + "]"};
}

std::string GameService::signState(const std::string& player, int64_t day) {
    const std::tm today = utc(day * 86400);
    // Year and month in one number, 202403 for March 2024, so the same month of another year does
    // not match.
    const int month = (today.tm_year + 1900) * 100 + today.tm_mon + 1;
    const std::map<std::string, double> sign = numbers(player, "sign");
    auto get = [&](const char* name) {
        auto it = sign.find(name);
        // -1 marks a value never stored; it equals no month and no day number, so a new player
        // gets count 0 and may sign.
        return it == sign.end() ? int64_t{-1} : static_cast<int64_t>(it->second);
    };
    // A count stored in another month reads as 0 without being rewritten; updateSignData replaces
    // it at the next sign-in.
    const int64_t count = get("month") == month ? std::max<int64_t>(0, get("count")) : 0;
    const bool signedToday = get("lastday") == day;
    return "{\"signFlag\":" + std::string(signedToday ? "0" : "1") + ",\"count\":" + std::to_string(count) +
           ",\"total\":" + std::to_string(daysInMonth(today)) +
           ",\"isLookedVideo\":" + (get("video") == day ? "1" : "0") + ",\"date3\":0,\"date7\":0,\"date28\":0}";
}

Envelope GameService::getSignData(Call& c) { return {1000, signState(c.player, c.day)}; }

Envelope GameService::updateSignData(Call& c) {
    const std::map<std::string, double> sign = numbers(c.player, "sign");
    // Must precede the writes: a second sign-in on the same day would otherwise raise the count
    // again.
    if (sign.count("lastday") && static_cast<int64_t>(sign.at("lastday")) == c.day) return {kSignedToday, ""};
    const std::tm today = utc(c.now);
    const int month = (today.tm_year + 1900) * 100 + today.tm_mon + 1;
    int64_t count = sign.count("month") && static_cast<int>(sign.at("month")) == month
                        ? static_cast<int64_t>(sign.count("count") ? sign.at("count") : 0)
                        : 0;
    // In a new month the count starts from 0, so the first sign-in makes it 1. The cap keeps it
    // from passing the calendar's total, 30 in April.
    count = std::min<int64_t>(count + 1, daysInMonth(today));
    setNumber(c.player, "sign", "month", month);
    setNumber(c.player, "sign", "count", static_cast<double>(count));
    setNumber(c.player, "sign", "lastday", static_cast<double>(c.day));
    // Reads the values back, so it has to follow the three writes for the reply to show the new
    // count and signFlag 0.
    return {1000, signState(c.player, c.day)};
}

Envelope GameService::updateVideoPlayerCount(Call& c) {
    // Kept with the sign-in values because signState reads it there. It holds the day, so the mark
    // lapses by itself the next day.
    setNumber(c.player, "sign", "video", static_cast<double>(c.day));
    return {1000, "{\"isLookedVideo\":1}"};
}

Envelope GameService::isGetFreeSuit(Call& c) {
    // The key's existence marks the suit as taken; its value is not looked at.
    const bool taken = numbers(c.player, "flags").count("freesuit") > 0;
    return {1000, std::string("{\"isGetFreeSuit\":") + (taken ? "1" : "0") + "}"};
}

Envelope GameService::updateFreeSuitInfo(Call& c) {
    // A repeated claim still answers 1000; updateInfo tells the first claim, 1, from later ones,
    // 0.
    if (numbers(c.player, "flags").count("freesuit")) return {1000, "{\"updateInfo\":0}"};
    setNumber(c.player, "flags", "freesuit", 1);
    return {1000, "{\"updateInfo\":1}"};
}

namespace {
// The last login of a player back after a long absence whose gift is still
// to be claimed; 0 when none.
int64_t returningLogin(Database& db, const std::string& player, int64_t now) {
    const std::vector<SqlRow> rows = db.query("SELECT last_login_time FROM players WHERE ombraid = ?", {player});
    const int64_t last = rows.empty() ? 0 : rows[0].integer("last_login_time");
    // No row and no recorded login both end here. An absence of exactly seven days already
    // qualifies. Once last_login_time moves to a recent time the result is 0, claimed or not.
    if (last <= 0 || now - last < kAbsenceForGift) return 0;
    const std::vector<SqlRow> claimed =
        db.query("SELECT value FROM numbers WHERE ombraid = ? AND kind = 'flags' AND key = 'huigui'", {player});
    // The claim holds the login time it was made for, not a plain mark. The same absence therefore
    // cannot be claimed twice, while a later one, with another last login, can.
    if (!claimed.empty() && claimed[0].integer("value") == last) return 0;
    return last;
}
}  // namespace

Envelope GameService::getIsHuiGuiGift(Call& c) {
    return {1000, std::string("{\"isHuiGuiGift\":") + (returningLogin(mDb, c.player, c.now) ? "1" : "0") + "}"};
}

Envelope GameService::updateHuiGuiGiftInfo(Call& c) {
    const int64_t last = returningLogin(mDb, c.player, c.now);
    if (!last) return {1000, "{\"updateInfo\":0}"};
    // Stores the login just found, which makes returningLogin answer 0 from now on until
    // last_login_time changes.
    setNumber(c.player, "flags", "huigui", static_cast<double>(last));
    return {1000, "{\"updateInfo\":1}"};
}

}  // namespace gameserver
