// Client of the publisher's game server, data platform and redeem service.
//
// Every request is a form POST built from the publisher's settings (base
// URLs, the signing key and the salts: PublisherSettings), signed and sent
// through the engine's HTTP client; the replies come back on the main thread
// in later frames, in any order, and each handler writes only its own values.
//
//  - Start-up sync (RegainServerData): a burst of downloads that copy the
//    server's copy of the profile, the campaign store and the costume into
//    the device. 13 of them are counted; mSyncPending counts the replies
//    still due of the running sync (-1 when idle). Each sync has a
//    generation: only its own counted replies lower the count, so a second
//    sync, or a counted request sent outside a sync, cannot end it early.
//  - Mirrors: every change of coins, gold bars, reload lives, gems, gem
//    slots, campaign rewards, statistics, costumes, activity pieces and the
//    free gem is uploaded as it happens. An upload that does not reach the
//    server (no reply, a status other than 200, a body that is not a reply)
//    is kept in the stored settings and sent again, oldest first, at the
//    next start and at the next sync, until the server answers it; a newer
//    upload of the same value replaces it. One the server refuses (a code
//    other than 1000) is logged and not sent again. While an
//    upload of a value is kept or in flight, the sync does not overwrite
//    that value with the server's older copy.
//  - Logs and events: every grant, spend and battle is logged to the game
//    server, coins and gold bars also to the data platform.
//
// Logs never show the signing key or salts; ids, names, tokens and
// signatures in logged bodies are masked (PublisherForm.h).
//
// For inspection (tests, the desktop's report) the reports the game made
// are also kept in memory, the last kJournalLimit of each kind.
#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/HttpClient.h"
#include "engine/Ref.h"
#include "publisher/PublisherForm.h"

class VortScreenBase;

class OmbraReportingInterface : public engine::Ref {
public:
    static constexpr size_t kJournalLimit = 1000;
    // Counted replies of one start-up sync.
    static constexpr int kSyncRequests = 13;
    // The stored settings key of the uploads kept for a later try.
    static constexpr const char* PENDING_UPLOADS_KEY = "publisherPendingUploads";

    struct RewardLog {
        std::string rewardType;
        int rewardCount = 0;
        int rewardCode = 0;
        std::string reqType;
    };
    // One gem-bag entry of a gem-count upload: x the level, y the colour.
    struct srtupLoadDiamondInfo {
        int level = 0;
        int colour = 0;
        int count = 0;
    };
    struct FormationInfo {
        int slot = 0;
        int status = 0;
        int colour = 0;
        int level = 0;  // -1 (no gem) is sent as 1000
    };
    struct ItemEvent {
        int logType = 0;
        int itemId = 0;
        int count = 0;
        std::string reason;
    };
    struct BattleLog {
        std::string battleType;
        int type = 0;  // 0 a battle starts, 1 it ends
        int win = 0;
        int gateId = 0;
    };
    // An upload kept for a later try.
    struct PendingUpload {
        std::string key;   // what it mirrors ("currency:gold", "slot:2", "gem:0:1 gem:0:2", ...)
        std::string path;  // game-server path
        std::string body;  // signed body as first sent
        uint64_t seq = 0;  // order of the uploads of this run (kept ones first)
    };

    static OmbraReportingInterface* GetInstance();
    static bool hasInstance();
    // Test support: drops the instance (replies still due are dropped with it).
    static void destroyInstance();

    // --- transport (core) -------------------------------------------------

    static std::string escapeURL(const std::string& text);
    // The six common parameters: channel, gameid, systemtype, systemversion,
    // version, ombraid.
    std::vector<FormField> commonFields() const;
    // Signs and posts `fields` to the game-server path; the reply goes to
    // `handler` (null: dropped).
    using Handler = void (OmbraReportingInterface::*)(const engine::HttpResponse* reply);
    void postSigned(const std::string& path, const std::string& tag, const std::vector<FormField>& fields,
                    Handler handler, const std::vector<std::string>& signOrder = {});

    void sendCheckIsSamePhone(int islogin);
    void ResgetCheckIsSamePhoneCallBack(const engine::HttpResponse* reply);
    // The repeat-login dialog was closed: a later failed check may open one.
    void repeatLoginDialogClosed() { mRepeatLoginDialogOpen = false; }

    // The network-error hook of every failed reply; shows nothing.
    static void ShowNetError(int code, bool flag, VortScreenBase* screen);
    static void setKBParentnodeNetError(VortScreenBase* screen, int code);
    static bool isMsgSending();

    enum class DataKind { Object, Array };
    // The transport checks of a reply (a reply, a successful transfer,
    // status 200), each failure logged; false when one fails.
    static bool transportSucceeded(const engine::HttpResponse* reply);
    // Transport checks (a failure calls ShowNetError when `reportFailure`),
    // the body logged as "<handler>===%s" and parsed into `doc` (a parse
    // error writes the failed-assertion lines); true when `doc` is an object.
    static bool parseReply(const engine::HttpResponse* reply, const char* handler, rapidjson::Document& doc,
                           bool reportFailure = true);
    // The common reply check: parseReply, then "code" 1000 and "data" of
    // `kind`. Answers "data" or null.
    static const rapidjson::Value* checkReply(const engine::HttpResponse* reply, const char* handler,
                                              rapidjson::Document& doc, DataKind kind);

    // --- start-up sync ----------------------------------------------------

    void RegainServerData();
    // A counted reply of the sync of `generation` arrived.
    void syncReplyArrived(int generation);
    int getSyncGeneration() const { return mSyncGeneration; }

    void sendcheckPlayerNickName();
    void getHttpActiveCostume();
    void getAllDecorate();
    void sendgetPlayerOtherInfo();
    void sendPlayerBattleInfo();
    void sendcheckVideoStatus();
    void sendgetDiamondBagInfo();
    void sendgetFormationInfo();
    void sendPlayerCurrencyInfo();
    void sendgetAdStatus(const std::string& adtype);
    void sendgetAppVersionStatus();
    void sendgetFriendRequest();

    void getcheckPlayerNickNameCallBack(const engine::HttpResponse* reply);
    void getActiveCostumeCallBack(const engine::HttpResponse* reply);
    void getAllDecorateCallBack(const engine::HttpResponse* reply);
    void ResgetPlayerOtherInfoCallBack(const engine::HttpResponse* reply);
    void ResPlayerBattleInfoCallBack(const engine::HttpResponse* reply);
    void RescheckVideoStatusCallBack(const engine::HttpResponse* reply);
    void ResgetDiamondBagInfoCallBack(const engine::HttpResponse* reply);
    void ResgetFormationInfoCallBack(const engine::HttpResponse* reply);
    void ResPlayerCurrencyInfoCallBack(const engine::HttpResponse* reply);
    // What a download knew of the uploads of its values when it left: per
    // mirrored value, whether an upload was kept or on its way, and how many
    // had been sent.
    struct UploadSnapshot {
        std::map<std::string, std::pair<bool, uint64_t>> values;
    };
    UploadSnapshot snapshotUploads(const std::vector<std::string>& keys) const;
    // A downloaded value may replace the device's own only when no upload of
    // it was kept or on its way when the download left, none was sent since,
    // and none is kept or on its way now: the server's copy may predate them.
    bool downloadMayOverwrite(const UploadSnapshot& snapshot, const std::string& key) const;
    void applyCurrencyReply(const engine::HttpResponse* reply, const UploadSnapshot* snapshot);
    // Whether a currency download since the last start of a sync found coins
    // or gold bars of the account on the server.
    bool serverHasCurrency() const { return mServerHasCurrency; }
    void ResgetAdStatusCallBack(const engine::HttpResponse* reply);
    void ResgetAppVersionStatusCallBack(const engine::HttpResponse* reply);
    void ResgetFriendRequestCallBack(const engine::HttpResponse* reply);
    // The sign-in data, free-suit and returning-player requests of the sync
    // when the reward screens do not send them (PublisherHooks): the replies
    // are kept as they came.
    void ResSignDataCallBack(const engine::HttpResponse* reply);
    const std::string& getLastSignDataReply() const { return mLastSignDataReply; }

    // --- mirrors and logs -------------------------------------------------

    // Ignores its argument (the lobby passes 0).
    void sendupdatePlayerBattleInfo(int unused);
    void senduploadPlayerCurrencyInfo(const std::string& uploadData);
    void sendupLoadDiamondInfo(const srtupLoadDiamondInfo* records, int count);
    void sendupLoadFormationInfo(int slot, int status, int colour, int level);
    void sendupdatePlayerOtherInfo();
    void sendupdateAdStatus(const std::string& adtype);
    void sendActiveCostume();
    void uploadDecorateInfo(const std::string& uploadData);
    void sendupLoadRewardLog(const std::string& rewardType, int rewardCount, int rewardCode,
                             const std::string& reqType);
    void sendupLoadCostLog(const std::string& rewardType, int rewardCount, int rewardCode, const std::string& reqType);
    void sendupLoadBattleLog(const std::string& battleType, int type, int win, int gateId);
    void ResBattleLogCallBack(const engine::HttpResponse* reply);

    void ResgupLoadDiamondInfoCallBack(const engine::HttpResponse* reply);

    // The worn-costume upload text (24 entries).
    static std::string activeCostumeJson();
    // The campaign rewards taken, as uploaded.
    static std::string campaignRewardsJson();

    // Uploads kept for a later try, oldest first.
    std::vector<PendingUpload> pendingUploads() const;
    // Sends every kept upload that is not in flight, oldest first.
    void resendPendingUploads();
    // True while an upload of the value is kept or in flight.
    bool isUploadPending(const std::string& key) const;
    // True while any upload is kept or in flight; while any is in flight.
    bool hasPendingUploads() const { return !mPending.empty() || !mInFlight.empty(); }
    bool hasUploadsInFlight() const { return !mInFlight.empty(); }
    // Writes the kept uploads to the stored settings again (after the store
    // was emptied).
    void storePendingUploads() { storePending(); }

    // --- single requests --------------------------------------------------

    void sendsearchFriends(const std::string& id);
    void RessearchFriendsCallBack(engine::Ref* target, const engine::HttpResponse& reply);
    void sendgetupdateOperation();
    void sendgetOperation();
    void ResgetOperationCallBack(const engine::HttpResponse* reply);
    void sendexchangeActive();
    void ResexchangeActiveCallBack(const engine::HttpResponse* reply);
    void sendcheckLastLoginDate();
    void getcheckLastLoginDateCallBack(const engine::HttpResponse* reply);
    void sendupdatePlayerLastLoginInfo(bool loggedIn);
    void senduploadPlayerInfo();
    void ResuploadPlayerInfoCallBack(const engine::HttpResponse* reply);
    // The common reply check and its log line; nothing else.
    void ResNothingCallBack(const engine::HttpResponse* reply);

    // "geme_" slot "_lvl" (flag true) or "_gem" (flag false).
    static std::string getKeyForSlot(int slot, bool flag);

    // --- data platform, switcher, redeem open check -----------------------

    void sendgameevent_newuser();
    void sendgameevent_login(int loginType, int logTime, int is_back, int lastLoginTime);
    void sendgameevent_link(int validTime);
    void sendgameevent_init();
    void sendgameevent_level(int level);
    void sendgameevent_item(int logType, int itemId, int count, const std::string& reason);
    void ResgameeventCallBack(const engine::HttpResponse* reply, const char* label);
    void sendSwitchServerData();
    void ResSwitchServerDataCallBack(const engine::HttpResponse* reply);
    void sendSwitchRedeemcode(const std::string& channelId);
    void ResSwitchRedeemcodeCallBack(const engine::HttpResponse* reply);
    // Activity pictures: kept only under a plain file name in the writable
    // folder; any other name from the server is refused with a log line.
    void OperationdownloadPicture(const std::string& fileName, const std::string& address);
    void onOperationDownloadComplete(const engine::HttpResponse* reply);
    static bool isPlainFileName(const std::string& name);

    // --- state --------------------------------------------------------------

    int32_t mSyncPending = -1;
    int32_t mSyncTotal = 0;
    bool mPlayerInfoUploaded = false;

    static int32_t m_MsgSending;
    static std::string m_OperationfileName;
    static std::string m_sSearchFriendUID;
    static bool m_ParentnodeNetError;
    static int32_t m_battletime;
    static int32_t m_linkTime;
    static int32_t m_logTime;
    static int32_t m_loginTypeTime;
    static int32_t m_lastLoginTime;
    static int32_t mis_back;
    static bool m_issigneding;

    // --- journal of reports ---------------------------------------------------

    const std::vector<std::string>& currencyUploads() const { return mCurrencyUploads; }
    const std::vector<int>& levelEvents() const { return mLevelEvents; }
    int activeCostumeUploads() const { return mActiveCostumeUploads; }
    const std::vector<RewardLog>& rewardLogs() const { return mRewardLogs; }
    const std::vector<RewardLog>& costLogs() const { return mCostLogs; }
    const std::vector<FormationInfo>& formationReports() const { return mFormationReports; }
    const std::vector<std::vector<srtupLoadDiamondInfo>>& diamondReports() const { return mDiamondReports; }
    const std::vector<std::string>& decorateUploads() const { return mDecorateUploads; }
    int decorateRequests() const { return mDecorateRequests; }
    const std::vector<ItemEvent>& itemEvents() const { return mItemEvents; }
    const std::vector<BattleLog>& battleLogs() const { return mBattleLogs; }
    const std::vector<int>& onlineTimeEvents() const { return mOnlineTimeEvents; }
    const std::vector<std::string>& redeemSwitchRequests() const { return mRedeemSwitchRequests; }
    const std::vector<int>& battleInfoUploads() const { return mBattleInfoUploads; }

private:
    OmbraReportingInterface();

    // Sends one mirror upload of `key` (kept until the server settles it, and
    // for a later try when it fails).
    // `key` names what it mirrors; an upload of several values names each,
    // separated by blanks. `logFormat` logs the masked body.
    void postMirror(const std::string& key, const std::string& path, const std::string& tag,
                    const std::vector<FormField>& fields, Handler handler = nullptr, const char* logFormat = nullptr);
    // A mirror upload of common parameters and "uploaddata" through the tag
    // router (no target).
    void postTaggedMirror(const std::string& key, const std::string& path, const std::string& uploaddata);
    void sendPending(const PendingUpload& upload);
    // True when an upload of the same single value is on its way: `upload`
    // is then kept to go after it.
    bool waitForTheUploadOnItsWay(const PendingUpload& upload);
    // Kept (and stored) from the moment it leaves until the server settles
    // it, so that a run that ends before then sends it again at the next
    // start and no older copy from the server overwrites its value.
    void keepUntilSettled(const PendingUpload& upload);
    void mirrorSettled(const PendingUpload& upload, const engine::HttpResponse* reply);
    void storePending();
    void loadPending();
    // A counted sync request: `handler` runs after the count;
    // `whileInFlight` lives as long as the request.
    void postCounted(const std::string& path, const std::string& tag, const std::vector<FormField>& fields,
                     Handler handler, std::shared_ptr<void> whileInFlight = nullptr);
    void postCountedDirect(const std::string& path, Handler handler);
    using ReplyAction = std::function<void(OmbraReportingInterface* self, const engine::HttpResponse* reply)>;
    void postCountedWith(const std::string& path, const std::string& tag, const std::vector<FormField>& fields,
                         ReplyAction action);
    // The generation a counted request sent now carries: the running sync's
    // while RegainServerData sends, else 0 (counts for no sync).
    int countedGeneration() const { return mSendingSync ? mSyncGeneration : 0; }
    void postEvent(const std::string& event, const std::vector<std::pair<std::string, std::string>>& body,
                   const std::string& signText, const char* label);
    std::vector<std::pair<std::string, std::string>> eventAccountFields() const;

    template <class T>
    static void keep(std::vector<T>& journal, T value) {
        if (journal.size() >= kJournalLimit) journal.erase(journal.begin());
        journal.push_back(std::move(value));
    }

    int mSyncGeneration = 0;
    bool mServerHasCurrency = false;
    bool mSendingSync = false;
    bool mCheckInFlight = false;
    bool mRepeatLoginDialogOpen = false;
    std::string mLastSignDataReply;
    bool mSignDataInFlight = false;

    std::vector<PendingUpload> mPending;
    // Uploads in flight per mirrored value (counted by FlightToken).
    struct FlightToken;
    std::map<std::string, int> mInFlight;
    // Uploads sent per mirrored value in this run.
    std::map<std::string, uint64_t> mUploadsSent;
    uint64_t mNextSeq = 0;

    std::vector<std::string> mCurrencyUploads;
    std::vector<int> mLevelEvents;
    int mActiveCostumeUploads = 0;
    std::vector<RewardLog> mRewardLogs;
    std::vector<RewardLog> mCostLogs;
    std::vector<FormationInfo> mFormationReports;
    std::vector<std::vector<srtupLoadDiamondInfo>> mDiamondReports;
    std::vector<std::string> mDecorateUploads;
    int mDecorateRequests = 0;
    std::vector<ItemEvent> mItemEvents;
    std::vector<BattleLog> mBattleLogs;
    std::vector<int> mOnlineTimeEvents;
    std::vector<std::string> mRedeemSwitchRequests;
    std::vector<int> mBattleInfoUploads;
};

// '0'-'9' for 0 to 9, 'A'-'F' for 10 to 15, the zero byte otherwise.
char dec2hexChar(short value);
// 0 to 15 for '0'-'9', 'a'-'f' and 'A'-'F'; -1 otherwise.
short hexChar2dec(char c);
// The inverse of escapeURL.
std::string deescapeURL(const std::string& text);
// Wall-clock seconds since 1970.
long getnowtime();
