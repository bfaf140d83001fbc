// The account requests: same-device check, login bookkeeping, binding, the
// player's name, sex and picture.
#include "GameService.h"

namespace gameserver {

namespace {

// Answers account requests from the players table, where the caller's row is found by ombraid. The
// handlers pass nothing to each other in memory: a value one request stores, such as the device,
// imei, nickname or login time, is what a later request compares against. Refusals return a code
// with empty data before anything is written. Turning a guest into a formal account is the one
// request here that reaches beyond players, moving rows of several other tables to another id.
constexpr int kNameTooLong = 1011;
constexpr int kNameEmpty = 1019;
constexpr int kNoPlayerInfo = 1012;
constexpr int kAlreadyFormal = 1020;
constexpr int kNameTaken = 2001;
constexpr int kNameChangedBefore = 2002;
// Counted by utf8Characters, not in bytes: 20 characters pass, 21 are refused.
constexpr size_t kMaxNameCharacters = 20;

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so each code point counts
// once. For "é", bytes C3 A9, C3 is counted and A9 skipped, giving 1.
size_t utf8Characters(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

// With device A stored, a plain check from B returns 0 and leaves A in place; a login from B
// stores B, after which A gets 0. With no device stored, even a plain check claims the account and
// returns 1.
Envelope GameService::checkIsSamePhone(Call& c) {
    const std::string device = c.form.get("deviceid");
    const std::vector<SqlRow> rows = mDb.query("SELECT device_id FROM players WHERE ombraid = ?", {c.player});
    const std::string known = rows.empty() ? std::string() : rows[0].text("device_id");
    int same = 1;
    // A login claims the account for the device; any other request asks
    // whether the device still holds it.
    if (c.form.get("islogin") == "1" || known.empty())
        mDb.run("UPDATE players SET device_id = ? WHERE ombraid = ?", {device, c.player});
    else if (known != device)
        same = 0;
    return {1000, "{\"isSamePhone\":" + std::to_string(same) + "}"};
}

// "logout" doubles as the answer for a missing row, so the reply holds another device's imei only
// when that device logged in last.
Envelope GameService::getPlayerLoginInfo(Call& c) {
    const std::vector<SqlRow> rows = mDb.query("SELECT last_login_imei FROM players WHERE ombraid = ?", {c.player});
    std::string last = rows.empty() ? "logout" : rows[0].text("last_login_imei", "logout");
    // Logged out, or last logged in from this same device: free to log in.
    if (last.empty() || last == c.form.get("imei")) last = "logout";
    return {1000, "{\"lastLoginImei\":" + jsonString(last) + "}"};
}

// The flag is read before the update sets it, so the first call answers false and later ones true.
// Swapping the two steps would make every answer true for an existing row.
Envelope GameService::isBind(Call& c) {
    const std::vector<SqlRow> rows = mDb.query("SELECT bound FROM players WHERE ombraid = ?", {c.player});
    const bool bound = !rows.empty() && rows[0].integer("bound") != 0;
    mDb.run("UPDATE players SET bound = 1, playersource = ? WHERE ombraid = ?",
            {static_cast<int64_t>(c.form.getInt("playersource").value_or(0)), c.player});
    return {1000, std::string("{\"isBind\":") + (bound ? "true" : "false") + "}"};
}

Envelope GameService::checkPlayerInfo(Call& c) {
    const std::vector<SqlRow> rows =
        mDb.query("SELECT nickname, sex, headicon FROM players WHERE ombraid = ?", {c.player});
    // A row can exist before the player has chosen a name, so an empty nickname also counts as
    // having no info.
    if (rows.empty() || rows[0].text("nickname").empty()) return {kNoPlayerInfo, ""};
    const SqlRow& r = rows[0];
    return {1000, "{\"nickname\":" + jsonString(r.text("nickname")) + ",\"sex\":" + std::to_string(r.integer("sex")) +
                      ",\"headIcon\":" + jsonString(r.text("headicon")) + "}"};
}

// Leaves nickname_changes untouched, so a name set here does not use up the one change
// updatePlayerNickName allows.
Envelope GameService::uploadPlayerInfo(Call& c) {
    const std::string name = c.form.get("nickname");
    if (name.empty()) return {kNameEmpty, ""};
    if (utf8Characters(name) > kMaxNameCharacters) return {kNameTooLong, ""};
    const std::vector<SqlRow> rows = mDb.query("SELECT nickname FROM players WHERE ombraid = ?", {c.player});
    const bool hadInfo = !rows.empty() && !rows[0].text("nickname").empty();
    // Only an explicit 0 stores 0; a missing value or any other number becomes 1.
    const int64_t sex = c.form.getInt("sex").value_or(1) == 0 ? 0 : 1;
    mDb.run("UPDATE players SET nickname = ?, sex = ?, headicon = ?, playersource = ? WHERE ombraid = ?",
            {name, sex, c.form.get("headicon"), static_cast<int64_t>(c.form.getInt("playersource").value_or(0)),
             c.player});
    // 1009: the player had info already and it was replaced.
    return {hadInfo ? 1009 : 1000, ""};
}

Envelope GameService::guestFormalPlayer(Call& c) {
    const std::vector<SqlRow> rows = mDb.query("SELECT formal FROM players WHERE ombraid = ?", {c.player});
    if (!rows.empty() && rows[0].integer("formal") != 0) return {kAlreadyFormal, ""};
    const int64_t source = c.form.getInt("playersource").value_or(0);
    const std::string formal = c.form.get("formalid");
    // Without a different target id there is nothing to move, so the account is only marked formal
    // in place.
    if (formal.empty() || formal == c.player) {
        mDb.run("UPDATE players SET formal = 1, playersource = ? WHERE ombraid = ?", {source, c.player});
        return {1000, ""};
    }
    // The guest becomes the formal account "formalid": its progress moves
    // there, unless the formal account holds progress of its own (then
    // nothing moves and the formal account stays as it is).
    const bool formalHasProgress =
        !mDb.query("SELECT 1 FROM numbers WHERE ombraid = ? LIMIT 1", {formal}).empty() ||
        !mDb.query("SELECT 1 FROM pairs WHERE ombraid = ? LIMIT 1", {formal}).empty() ||
        !mDb.query("SELECT 1 FROM players WHERE ombraid = ? AND (bound <> 0 OR nickname <> '')", {formal}).empty();
    if (formalHasProgress) return {kAlreadyFormal, ""};
    // The UPDATE that follows changes existing rows only, so the formal account must have a row
    // first.
    mDb.run("INSERT OR IGNORE INTO players(ombraid, register_version, created) VALUES(?, ?, ?)",
            {formal, c.form.get("version"), c.now});
    // The subquery g supplies the guest's values. bound is set to 1 rather than copied, so isBind
    // answers true for the formal account from its first call.
    mDb.run("UPDATE players SET nickname = g.nickname, sex = g.sex, headicon = g.headicon,"
            " nickname_changes = g.nickname_changes, last_login_time = g.last_login_time,"
            " register_version = g.register_version, bound = 1, formal = 1, playersource = ?"
            " FROM (SELECT * FROM players WHERE ombraid = ?) AS g WHERE players.ombraid = ?",
            {source, c.player, formal});
    // Table names cannot be bound as SQL parameters, so they are joined in from this fixed list.
    // OR REPLACE drops a row already at the formal id that would break a uniqueness rule, instead
    // of failing the move.
    for (const char* table : {"numbers", "pairs", "friends", "redeemed"})
        mDb.run(std::string("UPDATE OR REPLACE ") + table + " SET ombraid = ? WHERE ombraid = ?", {formal, c.player});
    // The guest also appears in other players' rows, as friend, asker or asked; these must follow
    // to the new id or they would still point to the guest.
    mDb.run("UPDATE OR REPLACE friends SET friend = ? WHERE friend = ?", {formal, c.player});
    mDb.run("UPDATE OR REPLACE friend_requests SET asker = ? WHERE asker = ?", {formal, c.player});
    mDb.run("UPDATE OR REPLACE friend_requests SET asked = ? WHERE asked = ?", {formal, c.player});
    // Marks the guest's own row too, so a repeated request from it stops at the first check with
    // kAlreadyFormal.
    mDb.run("UPDATE players SET formal = 1, playersource = ? WHERE ombraid = ?", {source, c.player});
    return {1000, ""};
}

// Allows one change per player; refused attempts do not count towards it.
Envelope GameService::updatePlayerNickName(Call& c) {
    const std::string name = c.form.get("nickname");
    if (name.empty()) return {kNameEmpty, ""};
    if (utf8Characters(name) > kMaxNameCharacters) return {kNameTooLong, ""};
    const std::vector<SqlRow> rows = mDb.query("SELECT nickname_changes FROM players WHERE ombraid = ?", {c.player});
    if (!rows.empty() && rows[0].integer("nickname_changes") > 0) return {kNameChangedBefore, ""};
    // The player's own row is left out, so sending the current name again is accepted, and it uses
    // up the change.
    if (!mDb.query("SELECT 1 FROM players WHERE nickname = ? AND ombraid <> ?", {name, c.player}).empty())
        return {kNameTaken, ""};
    mDb.run("UPDATE players SET nickname = ?, nickname_changes = nickname_changes + 1 WHERE ombraid = ?",
            {name, c.player});
    return {1000, ""};
}

// Applies the same test as updatePlayerNickName: flag 1 means the next change would be refused.
Envelope GameService::checkPlayerNickName(Call& c) {
    const std::vector<SqlRow> rows = mDb.query("SELECT nickname_changes FROM players WHERE ombraid = ?", {c.player});
    const bool changed = !rows.empty() && rows[0].integer("nickname_changes") > 0;
    return {1000, std::string("{\"flag\":") + (changed ? "1" : "0") + "}"};
}

// Replies with the previous login time, then stores the new one, so is_back is 1 only on the first
// call after a gap.
Envelope GameService::checkLastLoginDate(Call& c) {
    const int64_t clientDate = c.form.getInt("clientDate").value_or(c.now);
    const std::vector<SqlRow> rows = mDb.query("SELECT last_login_time FROM players WHERE ombraid = ?", {c.player});
    const int64_t last = rows.empty() ? 0 : rows[0].integer("last_login_time");
    // A last of 0 means no recorded login and never counts as a return. With last 1000000,
    // clientDate 1604800 is exactly 604800 seconds later and gives 1; 1604799 gives 0.
    const bool back = last > 0 && clientDate - last >= 7 * 86400;
    mDb.run("UPDATE players SET last_login_time = ? WHERE ombraid = ?", {clientDate, c.player});
    return {1000, "{\"lastLoginTime\":" + std::to_string(last) + ",\"clientDate\":" + std::to_string(clientDate) +
                      ",\"is_back\":" + (back ? "1" : "0") + "}"};
}

// Stores the imei that getPlayerLoginInfo compares with; storing an empty one makes that request
// answer "logout".
Envelope GameService::updatePlayerLastLoginInfo(Call& c) {
    mDb.run("UPDATE players SET last_login_imei = ? WHERE ombraid = ?", {c.form.get("imei"), c.player});
    return {1000, ""};
}

// A player without a row gets an empty version string with code 1000, not an error.
Envelope GameService::getPlayerRegisterVersion(Call& c) {
    const std::vector<SqlRow> rows = mDb.query("SELECT register_version FROM players WHERE ombraid = ?", {c.player});
    return {1000, "{\"version\":" + jsonString(rows.empty() ? std::string() : rows[0].text("register_version")) + "}"};
}

}  // namespace gameserver
