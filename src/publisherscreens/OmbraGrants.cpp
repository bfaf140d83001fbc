/*
 * Pays out coins, gold bars and gems and builds the short texts that go with them. Coin and gold
 * bar grants change the stored amount first, then send the two reports, and play the coin rain
 * last and only for a non-empty rain key. Nothing here keeps state or guards against a second
 * call, so the caller must make sure each reward is paid once.
 */
#include "publisherscreens/OmbraGrants.h"

#include <cstdio>

#include "commonscreens/OmbraTools.h"
#include "framework/GooglePlayServiceAndroid.h"
#include "progress/SinglePlayerData.h"
#include "publisher/OmbraJniCall.h"
#include "publisher/OmbraReportingInterface.h"
#include "wardrobe/PlayerData.h"

namespace ombragrants {

void coins(int amount, const std::string& rewardReason, const std::string& itemReason, const std::string& rainKey) {
    PlayerData::getInstance()->modifyCoins(amount, true);
    OmbraReportingInterface* reports = OmbraReportingInterface::GetInstance();
    reports->sendupLoadRewardLog("金币", amount, 0, rewardReason);
    reports->sendgameevent_item(1, 1, amount, itemReason);
    if (!rainKey.empty()) OmbraTools::playCoinRain(rainKey, amount);
}

void goldBars(int amount, const std::string& rewardReason, const std::string& itemReason,
              const std::string& rainKey) {
    SinglePlayerData::getInstance()->modifyAmountOfGoldBars(amount);
    OmbraReportingInterface* reports = OmbraReportingInterface::GetInstance();
    reports->sendupLoadRewardLog("金条", amount, 0, rewardReason);
    reports->sendgameevent_item(1, 2, amount, itemReason);
    if (!rainKey.empty()) OmbraTools::playCoinRain(rainKey, amount);
}

int gems(int colour, int amount) {
    Gem gem;
    gem.colour = colour;
    gem.level = 0;
    SinglePlayerData* store = SinglePlayerData::getInstance();
    // The store takes a total, not a difference, so the present count is read first: 3 gems plus 2
    // stores and returns 5.
    const int count = store->getAmountOfGems(gem) + amount;
    store->setAmountOfGems(gem, count, true);
    return count;
}

std::string gemLogText(int colour, int digit) {
    static const char* const kNames[] = {"红宝石", "绿宝石", "蓝宝石"};
    // A colour outside 0 to 2 falls back to the first name, so the table is never read out of
    // bounds.
    return std::to_string(digit) + "级" + kNames[colour >= 0 && colour < 3 ? colour : 0];
}

std::string itemList(const std::vector<std::pair<int, int>>& items) {
    std::string text = "[";
    for (const auto& [type, id] : items) {
        char entry[48];
        std::snprintf(entry, sizeof entry, "{\"type\":%d,\"id\":%d}", type, id);
        // A length above 1 means an entry already follows the bracket; an empty list gives "[]".
        if (text.size() > 1) text += ',';
        text += entry;
    }
    return text + "]";
}

void event(const std::string& text) { OmbraJniCall::GetInstance()->TD_OnEvent(text); }

bool online() { return GooglePlayServiceAndroid::getInstance()->isNetworkAvailable(); }

}  // namespace ombragrants
