// Client of the publisher's game server and data platform: every grant and
// spend of coins and items is reported through it. The requests are fire and
// forget; this version keeps each report in memory (most recent last) so the
// callers' reports can be inspected, and sends nothing over the network.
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

    // Asks the redeem-code service whether codes are open for the
    // distribution channel. Recorded only: the request and its reply come
    // with the game-server client.
    void sendSwitchRedeemcode(const std::string& channelId);

    // Reports `validTime` seconds of online time to the data platform.
    void sendgameevent_link(int validTime) { mOnlineTimeEvents.push_back(validTime); }

    const std::vector<int>& onlineTimeEvents() const { return mOnlineTimeEvents; }
    const std::vector<std::string>& redeemSwitchRequests() const { return mRedeemSwitchRequests; }
    const std::vector<std::string>& currencyUploads() const { return mCurrencyUploads; }
    const std::vector<int>& levelEvents() const { return mLevelEvents; }
    int activeCostumeUploads() const { return mActiveCostumeUploads; }
    const std::vector<RewardLog>& rewardLogs() const { return mRewardLogs; }

private:
    std::vector<std::string> mCurrencyUploads;
    std::vector<int> mLevelEvents;
    int mActiveCostumeUploads = 0;
    std::vector<RewardLog> mRewardLogs;
    std::vector<int> mOnlineTimeEvents;
    std::vector<std::string> mRedeemSwitchRequests;
};
