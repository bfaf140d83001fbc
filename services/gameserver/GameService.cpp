/*
 * Answers the game's requests from an SQLite database and a configuration, one at a time under a
 * single mutex. handle picks the way by method and path: two GET queries, the redeem exchange,
 * platform events, and a table of handler methods for the remaining POST paths. gameRequest takes
 * a request from the table through form parsing, the signature check and a transaction that also
 * creates the player's row, then wraps the handler's Envelope as JSON. Platform events and
 * redeeming check signatures of their own and build their own replies. Code running under handle
 * uses mDb directly, because the mutex is already held.
 */
#include "GameService.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <chrono>
#include <vector>

namespace gameserver {

namespace {

// These codes travel inside a reply with HTTP status 200; the HTTP status itself does not show the
// rejection.
constexpr int kMalformed = 1002;
constexpr int kBadSignature = 1003;

// e.data is pasted in as it stands, so it must already be valid JSON. Empty data leaves the member
// out: code 1002 with no data gives {"code":1002}.
std::string envelopeText(const Envelope& e) {
    std::string text = "{\"code\":" + std::to_string(e.code);
    if (!e.data.empty()) text += ",\"data\":" + e.data;
    return text + "}";
}

// How one platform event is signed: the field names and the flag that platformEvent passes on to
// platformSignatureValid.
struct PlatformEvent {
    std::vector<std::string> signFields;
    bool separated;
};

const std::map<std::string, PlatformEvent>& platformEvents() {
    static const std::vector<std::string> kAccount = {"gameId",  "accountId", "accountType", "serverId",
                                                      "channel", "platform",  "version",     "country",
                                                      "bundleId"};
    // Joins three name lists in order. For gameevent_newuser that is regTime, the nine account
    // fields, then imei and androidId: twelve names. head is taken by value, so the shared account
    // list is not changed.
    auto with = [](std::vector<std::string> head, const std::vector<std::string>& middle,
                   const std::vector<std::string>& tail) {
        head.insert(head.end(), middle.begin(), middle.end());
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    static const std::map<std::string, PlatformEvent> events = {
        {"gameevent_newuser", {with({"regTime"}, kAccount, {"imei", "androidId"}), true}},
        {"gameevent_init", {with({"initTime"}, kAccount, {"imei", "androidId"}), true}},
        {"gameevent_login",
         {with({"loginType", "logTime"}, kAccount, {"idfa", "idfv", "loginTypeTime", "is_back", "lastLoginTime"}),
          true}},
        {"gameevent_link",
         {with({"linkTime"}, kAccount, {"imei", "androidId", "is_long", "valid_time", "sessionid"}), true}},
        {"gameevent_level", {{"upTime", "gameId", "serverId", "accountId", "level"}, true}},
        {"gameevent_item", {{"eventTime", "gameId", "accountId"}, false}},
    };
    return events;
}

// The value of a name in an encoded query text, decoded.
std::string queryValue(const std::string& query, const std::string& name) {
    return Form::parse(query).get(name);
}

}  // namespace

// Expects the target without its leading slash, as the route table's paths have none. The split at
// the first '?' comes before decoding, so an encoded %3F stays part of the path. The query is left
// encoded for Form::parse to take apart; decoding it here would turn an encoded '&' inside a value
// into a separator.
ServiceRequest serviceRequestFor(std::string method, std::string_view target, std::string body) {
    ServiceRequest request;
    request.method = std::move(method);
    const size_t q = target.find('?');
    request.path = percentDecode(target.substr(0, q));
    if (q != std::string_view::npos) request.query = std::string(target.substr(q + 1));
    request.body = std::move(body);
    return request;
}

// Rejections by the game's own codes are sent with status 200, so they still count as JSON here.
const char* replyContentType(int status) { return status == 200 ? "application/json; charset=utf-8" : "text/plain"; }

std::string jsonString(const std::string& text) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
    return buffer.GetString();
}

GameService::GameService(ServerConfig config, const std::string& database)
    : mConfig(std::move(config)), mDb(database) {
    // The days become seconds, 2 giving 172800. The cast comes before the multiplication so that
    // the product is formed in 64 bits.
    const int64_t offset = static_cast<int64_t>(mConfig.clockOffsetDays) * 86400;
    mClock = [offset] {
        return offset + static_cast<int64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                                 std::chrono::system_clock::now().time_since_epoch())
                                                 .count());
    };
    // With no open database there is no schema to make; handle then answers 503 to every request.
    if (mDb.isOpen()) createSchema();
}

GameService::~GameService() = default;

void GameService::createSchema() {
    // WAL with synchronous=NORMAL: a commit is not synced to disk on its own
    // (the log is at each checkpoint), so a power loss can take back the last
    // commits but never leaves the database inconsistent; a crash of the
    // process loses nothing. The schema is made in one transaction.
    const bool made = mDb.script(
        "PRAGMA synchronous=NORMAL;"
        "PRAGMA journal_mode=WAL;"
        "BEGIN;"
        "CREATE TABLE IF NOT EXISTS players(ombraid TEXT PRIMARY KEY, nickname TEXT NOT NULL DEFAULT '',"
        " sex INTEGER NOT NULL DEFAULT 1, headicon TEXT NOT NULL DEFAULT '',"
        " playersource INTEGER NOT NULL DEFAULT 0, bound INTEGER NOT NULL DEFAULT 0,"
        " formal INTEGER NOT NULL DEFAULT 0, nickname_changes INTEGER NOT NULL DEFAULT 0,"
        " device_id TEXT NOT NULL DEFAULT '', last_login_imei TEXT NOT NULL DEFAULT 'logout',"
        " last_login_time INTEGER NOT NULL DEFAULT 0, register_version TEXT NOT NULL DEFAULT '',"
        " created INTEGER NOT NULL DEFAULT 0);"
        "CREATE TABLE IF NOT EXISTS numbers(ombraid TEXT, kind TEXT, key TEXT, value REAL,"
        " PRIMARY KEY(ombraid, kind, key));"
        "CREATE TABLE IF NOT EXISTS pairs(ombraid TEXT, kind TEXT, a INTEGER, b INTEGER,"
        " PRIMARY KEY(ombraid, kind, a, b));"
        "CREATE TABLE IF NOT EXISTS friends(ombraid TEXT, friend TEXT, PRIMARY KEY(ombraid, friend));"
        "CREATE TABLE IF NOT EXISTS friend_requests(asker TEXT, asked TEXT, time INTEGER,"
        " PRIMARY KEY(asker, asked));"
        "CREATE TABLE IF NOT EXISTS redeemed(code TEXT, ombraid TEXT, PRIMARY KEY(code, ombraid));"
        "CREATE TABLE IF NOT EXISTS logs(id INTEGER PRIMARY KEY AUTOINCREMENT, time INTEGER, ombraid TEXT,"
        " kind TEXT, name TEXT, amount INTEGER, code INTEGER, reason TEXT, detail TEXT);"
        "COMMIT;");
    // The script stops at its first failing statement, which can leave the transaction open, and
    // the BEGIN of the next request would then fail. If the failure came before BEGIN, this
    // rollback merely fails too.
    if (!made) mDb.script("ROLLBACK;");  // a statement failed inside the transaction
}

// Replaces the whole clock, so the configured day offset no longer applies unless the new function
// adds it. The lock is needed because requests read mClock under it. The function is also called
// with the lock held and must not call back into a method that takes it.
void GameService::setClock(std::function<int64_t()> unixSeconds) {
    std::lock_guard<std::mutex> lock(mMutex);
    mClock = std::move(unixSeconds);
}

// handle calls the observer with mMutex held. The mutex is not recursive, so an observer that
// calls query or requestsHandled would lock it a second time on the same thread.
void GameService::setRequestObserver(std::function<void(const ServiceRequest&)> observer) {
    std::lock_guard<std::mutex> lock(mMutex);
    mObserver = std::move(observer);
}

// For callers that do not hold the mutex. A handler must use mDb.query instead, since it already
// runs under the lock.
std::vector<SqlRow> GameService::query(const std::string& sql, std::initializer_list<SqlValue> params) {
    std::lock_guard<std::mutex> lock(mMutex);
    return mDb.query(sql, params);
}

uint64_t GameService::requestsHandled() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mHandled;
}

uint64_t GameService::requestsRejected() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mRejected;
}

// Gives the parameter names that gameRequest hands to the signature check as exceptions for this
// path. The lookup is by exact path, so uploadPlayerInfo needs an entry for each of its two
// spellings. The returned reference points to static data and stays valid.
const std::set<std::string>& GameService::unsignedParameters(const std::string& path) {
    static const std::set<std::string> kNone;
    static const std::map<std::string, std::set<std::string>> kExtras = {
        {"api/updatePlayerBattleInfo.php", {"aitask", "middleages"}},
        {"api/upLoadBattleLog.php", {"battleId", "battleType"}},
        {"api/uploadPlayerInfo.php", {"headicon"}},
        {"uploadPlayerInfo", {"headicon"}},
    };
    auto it = kExtras.find(path);
    return it == kExtras.end() ? kNone : it->second;
}

// The keys are matched exactly, case included and without a leading slash. Some handlers stand
// under two paths, with and without "api/" and ".php"; a path missing here gets a 404. The table
// is reached by POST requests alone.
const std::map<std::string, GameService::Handler>& GameService::routes() {
    static const std::map<std::string, Handler> table = {
        {"api/checkIsSamePhone.php", &GameService::checkIsSamePhone},
        {"api/getPlayerLoginInfo.php", &GameService::getPlayerLoginInfo},
        {"api/isBind.php", &GameService::isBind},
        {"api/checkPlayerInfo.php", &GameService::checkPlayerInfo},
        {"checkPlayerInfo", &GameService::checkPlayerInfo},
        {"api/uploadPlayerInfo.php", &GameService::uploadPlayerInfo},
        {"uploadPlayerInfo", &GameService::uploadPlayerInfo},
        {"api/guestFormalPlayer.php", &GameService::guestFormalPlayer},
        {"guestFormalPlayer", &GameService::guestFormalPlayer},
        {"api/updatePlayerNickName.php", &GameService::updatePlayerNickName},
        {"api/checkPlayerNickName.php", &GameService::checkPlayerNickName},
        {"api/checkLastLoginDate.php", &GameService::checkLastLoginDate},
        {"api/updatePlayerLastLoginInfo.php", &GameService::updatePlayerLastLoginInfo},
        {"api/getPlayerRegisterVersion.php", &GameService::getPlayerRegisterVersion},
        {"api/getPlayerBattleInfo.php", &GameService::getPlayerBattleInfo},
        {"api/updatePlayerBattleInfo.php", &GameService::updatePlayerBattleInfo},
        {"api/getPlayerCurrencyInfo.php", &GameService::getPlayerCurrencyInfo},
        {"api/uploadPlayerCurrencyInfo.php", &GameService::uploadPlayerCurrencyInfo},
        {"api/getDiamondBagInfo.php", &GameService::getDiamondBagInfo},
        {"api/upLoadDiamondInfo.php", &GameService::upLoadDiamondInfo},
        {"api/getFormationInfo.php", &GameService::getFormationInfo},
        {"api/upLoadFormationInfo.php", &GameService::upLoadFormationInfo},
        {"api/getPlayerOtherInfo.php", &GameService::getPlayerOtherInfo},
        {"api/updatePlayerOtherInfo.php", &GameService::updatePlayerOtherInfo},
        {"api/checkVideoStatus.php", &GameService::checkVideoStatus},
        {"api/getAdStatus.php", &GameService::getAdStatus},
        {"updateAdStatus", &GameService::updateAdStatus},
        {"api/getEquippedDecorateInfo.php", &GameService::getEquippedDecorateInfo},
        {"api/uploadEquipDecorateInfo.php", &GameService::uploadEquipDecorateInfo},
        {"api/getDecorateInfo.php", &GameService::getDecorateInfo},
        {"api/uploadDecorateInfo.php", &GameService::uploadDecorateInfo},
        {"updatePlayerActivitiesInfo", &GameService::updatePlayerActivitiesInfo},
        {"api/getPlayerActivitiesInfo.php", &GameService::getPlayerActivitiesInfo},
        {"api/exchangeActive.php", &GameService::exchangeActive},
        {"api/upLoadRewardLog.php", &GameService::upLoadRewardLog},
        {"api/upLoadCostLog.php", &GameService::upLoadCostLog},
        {"api/upLoadBattleLog.php", &GameService::upLoadBattleLog},
        {"api/searchFriends.php", &GameService::searchFriends},
        {"api/sendFriendRequest.php", &GameService::sendFriendRequest},
        {"api/getFriendRequest.php", &GameService::getFriendRequest},
        {"api/dealFriendRequest.php", &GameService::dealFriendRequest},
        {"api/getPlayerFriendList.php", &GameService::getPlayerFriendList},
        {"getPlayerFriendList", &GameService::getPlayerFriendList},
        {"api/getSignData.php", &GameService::getSignData},
        {"api/updateSignData.php", &GameService::updateSignData},
        {"api/updateVideoPlayerCount.php", &GameService::updateVideoPlayerCount},
        {"api/isGetFreeSuit.php", &GameService::isGetFreeSuit},
        {"api/updateFreeSuitInfo.php", &GameService::updateFreeSuitInfo},
        {"api/getIsHuiGuiGift.php", &GameService::getIsHuiGuiGift},
        {"api/updateHuiGuiGiftInfo.php", &GameService::updateHuiGuiGiftInfo},
    };
    return table;
}

// Holds the lock for the whole request, so a handler's reads and writes are not interleaved with
// those of another request. The count goes up first and so includes requests that end in 404, 405
// or 503.
ServiceReply GameService::handle(const ServiceRequest& request) {
    std::lock_guard<std::mutex> lock(mMutex);
    ++mHandled;
    if (mObserver) mObserver(request);
    if (!mDb.isOpen()) return {503, "{\"code\":503}"};
    const std::string& path = request.path;
    if (request.method == "GET") {
        if (path == "api/switcher.php") return switcher(request.query);
        if (path == "newCdkey/is_open_cdkey.php") return redeemOpenCheck(request.query);
        return {404, "not found"};
    }
    if (request.method != "POST") return {405, "method not allowed"};
    // Redeeming and platform events branch off before the route table because their forms need no
    // ombraid and their signatures follow other rules than gameRequest's.
    if (path == "newCdkey/exchange.php") return redeemExchange(request.body);
    static const std::string kPlatform = "dataplatform/";
    // rfind with position 0 looks at the start alone, which makes it a prefix test.
    // "dataplatform/gameevent_level" passes "gameevent_level" on.
    if (path.rfind(kPlatform, 0) == 0) return platformEvent(path.substr(kPlatform.size()), request.body);
    auto route = routes().find(path);
    if (route == routes().end()) return {404, "not found"};
    return gameRequest(path, route->second, request.body);
}

// Both checks come before the transaction, so a rejected request writes nothing and creates no
// player.
ServiceReply GameService::gameRequest(const std::string& path, Handler handler, const std::string& body) {
    const Form form = Form::parse(body);
    const std::string player = form.get("ombraid");
    // get answers one value for a name, so a repeated name would leave open which value is meant;
    // such a form is refused before its signature is looked at.
    if (player.empty() || form.hasRepeatedName()) {
        ++mRejected;
        return {200, envelopeText({kMalformed, ""})};
    }
    if (!gameSignatureValid(form, unsignedParameters(path), mConfig.signingKey)) {
        ++mRejected;
        return {200, envelopeText({kBadSignature, ""})};
    }
    // The clock is read once, so the player's creation time, the handler's time and the day number
    // agree even when a second or a day turns over meanwhile.
    const int64_t now = mClock();
    // One transaction per request, the player's row included. BEGIN and
    // COMMIT are kept statements like the others: they change no schema, so
    // the statements compiled for the handlers stay.
    mDb.run("BEGIN");
    ensurePlayer(player, form, now);
    // The last value is the number of whole days since the epoch: 172799 gives 1 and 172800 gives
    // 2, so the day changes at midnight of the clock's own time, without a time zone.
    Call call{form, player, now, now / 86400};
    const Envelope reply = (this->*handler)(call);
    // The commit does not depend on the reply's code. What a handler wrote before it answered with
    // an error stays written.
    mDb.run("COMMIT");
    return {200, envelopeText(reply)};
}

// For a known player the insert is ignored, so register_version and created keep the values of the
// first accepted request. The other columns start with the defaults of the schema.
void GameService::ensurePlayer(const std::string& id, const Form& form, int64_t now) {
    mDb.run("INSERT OR IGNORE INTO players(ombraid, register_version, created) VALUES(?, ?, ?)",
            {id, form.get("version"), now});
}

// What amount and code hold depends on kind: an item event puts the item id in code, a redeem
// entry puts 0 there. The table has no foreign key, so player may be an id without a row in
// players, as with platform events.
void GameService::addLog(const std::string& player, const std::string& kind, const std::string& name,
                         int64_t amount, int64_t code, const std::string& reason, const std::string& detail,
                         int64_t now) {
    mDb.run("INSERT INTO logs(time, ombraid, kind, name, amount, code, reason, detail) VALUES(?,?,?,?,?,?,?,?)",
            {now, player, kind, name, amount, code, reason, detail});
}

// The primary key allows one row per key within a player and kind, so no value overwrites another
// here. A player or kind without rows gives an empty map.
std::map<std::string, double> GameService::numbers(const std::string& player, const std::string& kind) {
    std::map<std::string, double> out;
    for (const SqlRow& r : mDb.query("SELECT key, value FROM numbers WHERE ombraid = ? AND kind = ?", {player, kind}))
        out[r.text("key")] = r.real("value");
    return out;
}

// Sets the value rather than adding to it: an existing row with the same player, kind and key is
// replaced. Values are stored as REAL, so whole numbers are exact up to 2^53.
void GameService::setNumber(const std::string& player, const std::string& kind, const std::string& key,
                            double value) {
    mDb.run("INSERT OR REPLACE INTO numbers(ombraid, kind, key, value) VALUES(?, ?, ?, ?)", {player, kind, key, value});
}

// Writes one log row per accepted event, without a transaction of its own and without creating a
// player. A repeated name is answered with 1003 here, where gameRequest answers 1002.
ServiceReply GameService::platformEvent(const std::string& event, const std::string& body) {
    auto it = platformEvents().find(event);
    if (it == platformEvents().end()) return {404, "not found"};
    const Form form = Form::parse(body);
    if (form.hasRepeatedName() ||
        !platformSignatureValid(form, it->second.signFields, it->second.separated, mConfig.dataPlatformSalt)) {
        ++mRejected;
        return {200, "{\"code\":" + std::to_string(kBadSignature) + "}"};
    }
    const int64_t now = mClock();
    const std::string account = form.get("accountId");
    if (event == "gameevent_item") {
        // The item's fields are spread over the general log columns: getOrUsedType as name,
        // itemCount as amount, itemId as code. A count or id that yields no number is stored as 0.
        addLog(account, event, form.get("getOrUsedType"), form.getInt("itemCount").value_or(0),
               form.getInt("itemId").value_or(0), "logType=" + form.get("logType"), "", now);
    } else {
        std::string detail;
        // The remaining fields are joined into one text for reading. Names and values are not
        // encoded again, so one that contains '&' or '=' cannot be told apart from the separators
        // afterwards.
        for (const auto& p : form.pairs()) {
            if (p.first == "sign") continue;
            if (!detail.empty()) detail += '&';
            detail += p.first + "=" + p.second;
        }
        // The amount is level if the form has one, else valid_time, else 0. A level of 0 counts as
        // present and is not replaced by valid_time.
        addLog(account, event, "", form.getInt("level").value_or(form.getInt("valid_time").value_or(0)), 0, "",
               detail, now);
    }
    return {200, "{\"code\":0}"};
}

ServiceReply GameService::switcher(const std::string& query) {
    (void)query;  // every version and channel gets the same switches
    std::string text = "{";
    for (const auto& [name, on] : mConfig.switches) {
        // A length above 1 means that something already follows the opening brace. Two switches a
        // (on) and b (off) give {"a":true,"b":false}, and with no switches "collect" gets no
        // leading comma.
        if (text.size() > 1) text += ',';
        text += jsonString(name) + ":" + (on ? "true" : "false");
    }
    // eventJson is inserted unquoted and unchecked, so the configuration must supply a complete
    // JSON value.
    if (!mConfig.eventJson.empty()) text += std::string(text.size() > 1 ? "," : "") + "\"collect\":" + mConfig.eventJson;
    return {200, text + "}"};
}

ServiceReply GameService::redeemOpenCheck(const std::string& query) {
    // The test for an empty configured key comes first, so that a server without a key refuses
    // every query instead of matching one that sends an empty key.
    if (mConfig.redeemQueryKey.empty() || queryValue(query, "ombra_key") != mConfig.redeemQueryKey)
        return {200, "{\"errno\":1,\"errmsg\":\"unknown application key\"}"};
    // isOpen turns 1 as soon as one code is configured; it does not depend on which codes have
    // been used.
    return {200, std::string("{\"errno\":0,\"errmsg\":\"\",\"isOpen\":") + (mConfig.redeemCodes.empty() ? "0" : "1") +
                     "}"};
}

// Works through signature, known code and earlier use in that order, and writes nothing until all
// three have passed. Errors are 1003 for the signature, 1 for an unknown code and 2 for a used
// one.
ServiceReply GameService::redeemExchange(const std::string& body) {
    const Form form = Form::parse(body);
    const std::string key = form.get("ombra_key");
    const std::string code = form.get("cdkey");
    const std::string player = form.get("ombra_uid");
    auto answer = [&](int error, const std::string& result, const std::string& data) {
        // The reply carries a sign too, the MD5 of the result text followed by the salt. For a
        // success that is the digest of "1" plus the salt, so a change to the result text changes
        // the sign.
        return ServiceReply{200, "{\"errno\":" + std::to_string(error) + ",\"code\":" + jsonString(result) +
                                     ",\"sign\":" + jsonString(md5Hex(result + mConfig.redeemSalt)) +
                                     ",\"data\":" + data + "}"};
    };
    // An empty salt means redeeming is not configured, and every request is refused. The digest is
    // taken over key, code, player and salt in exactly this order, with no separators.
    if (mConfig.redeemSalt.empty() || key != mConfig.redeemQueryKey || player.empty() || form.hasRepeatedName() ||
        md5Hex(key + code + player + mConfig.redeemSalt) != form.get("sign")) {
        ++mRejected;
        return answer(kBadSignature, "sign", "[]");
    }
    auto grants = mConfig.redeemCodes.find(code);
    if (grants == mConfig.redeemCodes.end()) return answer(1, "unknown", "[]");
    // Use is recorded per code and player, so many players can redeem the same code, once each. No
    // other request can slip in between this look-up and the insert, because handle holds the
    // lock.
    if (!mDb.query("SELECT 1 FROM redeemed WHERE code = ? AND ombraid = ?", {code, player}).empty())
        return answer(2, "used", "[]");
    mDb.run("INSERT INTO redeemed(code, ombraid) VALUES(?, ?)", {code, player});
    std::string data = "[";
    // The granted items are listed in the reply and logged, but not added to the player's stored
    // numbers here. One grant of 100 "gold" gives [{"name":"gold","count":100}]; a code without
    // grants gives [].
    for (const auto& [name, count] : grants->second) {
        if (data.size() > 1) data += ',';
        data += "{\"name\":" + jsonString(name) + ",\"count\":" + std::to_string(count) + "}";
        addLog(player, "redeem", name, count, 0, code, "", mClock());
    }
    return answer(0, "1", data + "]");
}

}  // namespace gameserver
