// The local game server's requests, without the HTTP transport: a request
// (method, path, query, body) in, a reply (status, JSON body) out. The HTTP
// server (GameServer.h) forwards every request here; the desktop host (which
// answers the game in-process), tests and the fuzz target call it directly.
//
// It plays the publisher's three services:
//  - the game server: signed form POSTs to "api/....php" (and the few paths
//    without folder and extension), answered with {"code": ..., "data": ...};
//  - the data platform: signed event POSTs to "dataplatform/gameevent_...",
//    answered with {"code": 0} (the game reads nothing of them);
//  - the redeem service's open check and exchange ("newCdkey/..."), and the
//    feature switcher (an unsigned GET "api/switcher.php").
//
// Every game-server request must carry a valid "secretkey" and an
// "ombraid". Authentication rests on that signed id alone: whoever knows a
// player's id and the signing key (which every client carries) acts as that
// player. A real server would verify the host SDK's login token with the
// publisher and hand out a session token that later requests carry.
//
// Codes besides 1000 (success): 1002 a malformed request (no "ombraid", a
// parameter named twice), 1003 a wrong signature, 1004 a value out of range;
// the requests' own codes are listed in the README.
//
// Everything it keeps is in one SQLite database; one request runs at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "Database.h"
#include "ServerConfig.h"
#include "SignedForm.h"

namespace gameserver {

struct ServiceRequest {
    std::string method;  // "GET" or "POST"
    std::string path;    // without the leading '/' and without the query
    std::string query;   // the text after '?', still encoded
    std::string body;
};

// The request of a method, an HTTP request target without its leading '/'
// ("api/x.php?a=1": the path is percent-decoded, the query kept as sent) and
// a body, as the HTTP server and an in-process caller both hand it over.
ServiceRequest serviceRequestFor(std::string method, std::string_view target, std::string body);

// The content type of a reply of this status.
const char* replyContentType(int status);

struct ServiceReply {
    int status = 200;
    std::string body;
};

// A game-server reply before its envelope: the code and the "data" member's
// JSON text (empty: no "data").
struct Envelope {
    int code = 1000;
    std::string data;
};

class GameService {
public:
    // `database`: a file path or ":memory:".
    GameService(ServerConfig config, const std::string& database);
    ~GameService();

    bool isOpen() const { return mDb.isOpen(); }
    const std::string& openError() const { return mDb.lastError(); }

    ServiceReply handle(const ServiceRequest& request);

    // The clock of the day-based rules (sign-in, daily flags); the wall clock
    // by default.
    void setClock(std::function<int64_t()> unixSeconds);

    // Test support: sees every request as it arrived, before it is handled.
    void setRequestObserver(std::function<void(const ServiceRequest&)> observer);

    // Inspection for tests and tools; thread-safe.
    std::vector<SqlRow> query(const std::string& sql, std::initializer_list<SqlValue> params = {});
    uint64_t requestsHandled() const;
    uint64_t requestsRejected() const;

    // The parameters outside the signature, per path.
    static const std::set<std::string>& unsignedParameters(const std::string& path);

private:
    struct Call {
        const Form& form;
        std::string player;
        int64_t now;
        int64_t day;
    };
    using Handler = Envelope (GameService::*)(Call&);

    void createSchema();
    ServiceReply gameRequest(const std::string& path, Handler handler, const std::string& body);
    ServiceReply platformEvent(const std::string& event, const std::string& body);
    ServiceReply switcher(const std::string& query);
    ServiceReply redeemOpenCheck(const std::string& query);
    ServiceReply redeemExchange(const std::string& body);

    void ensurePlayer(const std::string& id, const Form& form, int64_t now);
    void addLog(const std::string& player, const std::string& kind, const std::string& name, int64_t amount,
                int64_t code, const std::string& reason, const std::string& detail, int64_t now);
    std::map<std::string, double> numbers(const std::string& player, const std::string& kind);
    void setNumber(const std::string& player, const std::string& kind, const std::string& key, double value);
    std::string equippedJson(const std::string& player);

    // Account (GameServiceAccount.cpp).
    Envelope checkIsSamePhone(Call& c);
    Envelope getPlayerLoginInfo(Call& c);
    Envelope isBind(Call& c);
    Envelope checkPlayerInfo(Call& c);
    Envelope uploadPlayerInfo(Call& c);
    Envelope guestFormalPlayer(Call& c);
    Envelope updatePlayerNickName(Call& c);
    Envelope checkPlayerNickName(Call& c);
    Envelope checkLastLoginDate(Call& c);
    Envelope updatePlayerLastLoginInfo(Call& c);
    Envelope getPlayerRegisterVersion(Call& c);

    // Progress and its mirrors (GameServiceProgress.cpp).
    Envelope getPlayerBattleInfo(Call& c);
    Envelope updatePlayerBattleInfo(Call& c);
    Envelope getPlayerCurrencyInfo(Call& c);
    Envelope uploadPlayerCurrencyInfo(Call& c);
    Envelope getDiamondBagInfo(Call& c);
    Envelope upLoadDiamondInfo(Call& c);
    Envelope getFormationInfo(Call& c);
    Envelope upLoadFormationInfo(Call& c);
    Envelope getPlayerOtherInfo(Call& c);
    Envelope updatePlayerOtherInfo(Call& c);
    Envelope checkVideoStatus(Call& c);
    Envelope getAdStatus(Call& c);
    Envelope updateAdStatus(Call& c);
    Envelope getEquippedDecorateInfo(Call& c);
    Envelope uploadEquipDecorateInfo(Call& c);
    Envelope getDecorateInfo(Call& c);
    Envelope uploadDecorateInfo(Call& c);
    Envelope updatePlayerActivitiesInfo(Call& c);
    Envelope getPlayerActivitiesInfo(Call& c);
    Envelope exchangeActive(Call& c);

    // Logs, friends and daily rewards (GameServiceSocial.cpp).
    Envelope upLoadRewardLog(Call& c);
    Envelope upLoadCostLog(Call& c);
    Envelope upLoadBattleLog(Call& c);
    Envelope searchFriends(Call& c);
    Envelope sendFriendRequest(Call& c);
    Envelope getFriendRequest(Call& c);
    Envelope dealFriendRequest(Call& c);
    Envelope getPlayerFriendList(Call& c);
    Envelope getSignData(Call& c);
    Envelope updateSignData(Call& c);
    Envelope updateVideoPlayerCount(Call& c);
    Envelope isGetFreeSuit(Call& c);
    Envelope updateFreeSuitInfo(Call& c);
    Envelope getIsHuiGuiGift(Call& c);
    Envelope updateHuiGuiGiftInfo(Call& c);
    std::string signState(const std::string& player, int64_t day);

    static const std::map<std::string, Handler>& routes();

    ServerConfig mConfig;
    mutable std::mutex mMutex;
    Database mDb;
    std::function<int64_t()> mClock;
    std::function<void(const ServiceRequest&)> mObserver;
    uint64_t mHandled = 0;
    uint64_t mRejected = 0;
};

// JSON text of a string value (quoted and escaped).
std::string jsonString(const std::string& text);

}  // namespace gameserver
