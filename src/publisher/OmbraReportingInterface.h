// Client of the publisher's game server and data platform: every grant and
// spend of coins and items is reported through it. The reports are fire and
// forget: this class records each report in memory (most recent last), where
// the callers' reports can be inspected, and sends nothing over the network.
#pragma once

#include <string>
#include <vector>

class OmbraReportingInterface {
public:
    struct RewardLog {
        std::string rewardType;
        int rewardCount = 0;
        int rewardCode = 0;
        std::string reqType;
    };
    // One gem-bag entry of a diamond report.
    struct srtupLoadDiamondInfo {
        int level = 0;
        int colour = 0;
        int count = 0;
    };
    // One gem-slot report.
    struct FormationInfo {
        int slot = 0;
        int status = 0;
        int colour = 0;
        int level = 0;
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

    static OmbraReportingInterface* GetInstance();
    static bool hasInstance();
    // Test support: drops the instance and everything it recorded.
    static void destroyInstance();

    // Uploads the player's currency record, a JSON text such as [{"gold":1234}].
    void senduploadPlayerCurrencyInfo(const std::string& uploadData);
    // Reports a new rank score to the data platform.
    void sendgameevent_level(int level);
    // Uploads the equipped costume.
    void sendActiveCostume();
    // Records one grant (what, how much, item id or 0, where).
    void sendupLoadRewardLog(const std::string& rewardType, int rewardCount, int rewardCode,
                             const std::string& reqType);

    // Records one spend (what, how much, item id or 0, where).
    void sendupLoadCostLog(const std::string& rewardType, int rewardCount, int rewardCode, const std::string& reqType);
    // Reports one gem slot: its number, open or equipped status, the gem's
    // colour and level (a level of -1 is sent as 1000).
    void sendupLoadFormationInfo(int slot, int status, int colour, int level);
    // Reports `count` gem-bag entries.
    void sendupLoadDiamondInfo(const srtupLoadDiamondInfo* records, int count);
    // Uploads a JSON list of unlocked costume items ([{"type":kind,"id":id}]).
    void uploadDecorateInfo(const std::string& uploadData) { mDecorateUploads.push_back(uploadData); }
    // Asks for the player's unlocked costume items; counted only, no request
    // is made.
    void getAllDecorate() { ++mDecorateRequests; }
    // The data platform's item event: log type (1 a grant, 2 a spend), item
    // id (1 coins, 2 gold bars), count and the reason text.
    void sendgameevent_item(int logType, int itemId, int count, const std::string& reason);
    // A battle log for the game server: the mode and battle-type text, type
    // 0 when a battle starts and 1 when it ends, the win and the level (-1
    // when none).
    void sendupLoadBattleLog(const std::string& battleType, int type, int win, int gateId);

    // Uploads the player's battle statistics (the lobby passes 0). Counted
    // only; nothing is sent.
    void sendupdatePlayerBattleInfo(int kind) { mBattleInfoUploads.push_back(kind); }
    const std::vector<int>& battleInfoUploads() const { return mBattleInfoUploads; }

    // Asks the redeem-code service whether codes are open for the
    // distribution channel. Recorded only; no request is made.
    void sendSwitchRedeemcode(const std::string& channelId);

    // Reports `validTime` seconds of online time to the data platform.
    void sendgameevent_link(int validTime) { mOnlineTimeEvents.push_back(validTime); }

    const std::vector<int>& onlineTimeEvents() const { return mOnlineTimeEvents; }
    const std::vector<std::string>& redeemSwitchRequests() const { return mRedeemSwitchRequests; }
    const std::vector<std::string>& currencyUploads() const { return mCurrencyUploads; }
    const std::vector<int>& levelEvents() const { return mLevelEvents; }
    int activeCostumeUploads() const { return mActiveCostumeUploads; }
    const std::vector<RewardLog>& rewardLogs() const { return mRewardLogs; }
    const std::vector<RewardLog>& costLogs() const { return mCostLogs; }
    const std::vector<FormationInfo>& formationReports() const { return mFormationReports; }
    // One entry per report, each with its records.
    const std::vector<std::vector<srtupLoadDiamondInfo>>& diamondReports() const { return mDiamondReports; }
    const std::vector<std::string>& decorateUploads() const { return mDecorateUploads; }
    int decorateRequests() const { return mDecorateRequests; }
    const std::vector<ItemEvent>& itemEvents() const { return mItemEvents; }
    const std::vector<BattleLog>& battleLogs() const { return mBattleLogs; }

private:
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
