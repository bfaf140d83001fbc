/*
 * Decides what the chip dialog offers and carries out an exchange on the event record, the
 * wardrobe and the player's coins and gold bars. exchangeFields builds the request and
 * applyExchange is for its successful reply; the flags it sets then make actionButton answer
 * BUTTON_TAKEN.
 */
#include "publisher/OmbraChips.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>

#include "engine/Log.h"
#include "progress/SinglePlayerData.h"
#include "publisher/OmbraReportingInterface.h"
#include "publisher/PublisherJson.h"
#include "wardrobe/Catalogue.h"
#include "wardrobe/OmbraActivityData.h"
#include "wardrobe/PlayerData.h"

namespace ombrachips {

int actionButton(const OmbraActivityData& activity) {
    if (activity.mRewardTaken) return BUTTON_TAKEN;
    // With 5 of 5 chips and neither flag set this offers the exchange; with mExchanged set but the
    // reward not taken, no button is left.
    if (activity.mCollectedCount >= activity.mTargetCount && !activity.mExchanged) return BUTTON_EXCHANGE;
    return NO_BUTTON;
}

std::vector<FormField> exchangeFields(const OmbraActivityData& activity) {
    return publisherform::merge(OmbraReportingInterface::GetInstance()->commonFields(),
                                {{"activeid", activity.mActivityId, true},
                                 {"exchangeneed", std::to_string(activity.mTargetCount)}});
}

// The flags are not tested first, so call it once per successful exchange: a second call would add
// the coin and the gold bar again.
void applyExchange(OmbraActivityData& activity, const rapidjson::Value* data) {
    activity.mExchanged = true;
    activity.mRewardTaken = true;
    activity.mCostumeRewardPending = true;
    OmbraReportingInterface* reports = OmbraReportingInterface::GetInstance();
    // The map is ordered by type.
    for (const auto& [type, id] : activity.mCostumeMap) {
        ITEMS::setItemLocked(type, id, false);
        reports->uploadDecorateInfo("[{\"type\":" + std::to_string(type) + ",\"id\":" + std::to_string(id) + "}]");
        char reason[256];
        std::snprintf(reason, sizeof reason, "活动碎片奖励饰品：类型=%d_name=%s", type,
                      ITEMS::getSprite(type, id, 1).c_str());
        reports->sendgameevent_item(2, 1, 0, reason);
    }
    if (activity.mCoinReward) PlayerData::getInstance()->modifyCoins(1, true);
    if (activity.mGoldReward) SinglePlayerData::getInstance()->modifyAmountOfGoldBars(1, true);
    // A missing count keeps the old number, and a negative one becomes 0.
    if (data)
        if (auto count = publisherjson::intOf(*data, "count")) activity.mCollectedCount = std::max(0, *count);
}

std::string plainPictureName(const std::string& name) {
    // The dot test also refuses "." and "..".
    if (!OmbraReportingInterface::isPlainFileName(name) || name[0] == '.') return std::string();
    return name;
}

}  // namespace ombrachips
