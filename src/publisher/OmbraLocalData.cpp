/*
 * Returns the player's local data to its starting state. PlayerDateClean optionally empties the
 * settings store first, then writes the default locks, gem slots, campaign rewards and activity
 * record into it. That order is required, since emptying the store later would discard the
 * defaults just written.
 */
#include "publisher/OmbraLocalData.h"

#include <cstdio>

#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "progress/SinglePlayerData.h"
#include "publisher/OmbraReportingInterface.h"
#include "wardrobe/Catalogue.h"
#include "wardrobe/OmbraActivityData.h"
#include "wardrobe/PlayerData.h"

namespace OmbraTools {

namespace {

void deleteStoredSettings() {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    const std::string path = store->getFilePath();
    if (std::remove(path.c_str()) != 0) engine::log("PlayerDateClean: the stored settings were not there to delete");
    // The values in memory go too, whether or not a file was deleted; otherwise the next flush
    // would write the old account's values back.
    store->clear();
    // What the game server has not confirmed yet belongs to the account that
    // sent it and still has to go.
    if (OmbraReportingInterface::hasInstance()) OmbraReportingInterface::GetInstance()->storePendingUploads();
    // Refreshed only after the store is empty, so the profile does not pick up the old account's
    // values.
    PlayerData* profile = PlayerData::getInstance();
    profile->refreshFromUserData();
    profile->setCurrentDate("0");
}

// The upper range includes both ends: 25 and 29 are free, 24 and 30 are not.
bool isFreeGreeting(int index) { return index == 0 || index == 1 || (index >= 25 && index <= 29); }

// Locks everything first and then reopens the starting items; the other way round the starting
// items would end up locked.
void relockCostumes() {
    PlayerData::getInstance()->lockAllClothesFOR_DEBUG_HAX();
    for (int i = 0; i < GREETINGS::getAmountOfGreetings(); ++i)
        if (!isFreeGreeting(i)) GREETINGS::setGreetingLocked(i, true, false);
    for (int i = 3; i < ACCESSORIES::getAmountOfAccessories(); ++i) ACCESSORIES::setAccessoryLocked(i, true, false);
    // Taunt 1 is skipped, not unlocked: this loop leaves its state as it finds it. The free
    // greetings and accessories 0 to 2 are passed over in the same way.
    for (int i = 0; i < TAUNTS::getAmountOfTaunts(); ++i)
        if (i != 1) TAUNTS::setTauntLocked(i, true, false);
    BOMBS::setBombLocked(0, false, false);
    HATS::setHatLocked(0, false, false);
    HEADS::setHairLocked(0, false, false);
    HEADS::setHairLocked(1, false, false);
    BODIES::setBodyLocked(0, false, false);
    BODIES::setBodyLocked(1, false, false);
}

void emptyGemSlots() {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    for (int slot = 0; slot < PLAYER_SLOT_COUNT; ++slot) {
        store->setIntegerForKey(OmbraReportingInterface::getKeyForSlot(slot, false), 5);
        store->setIntegerForKey(OmbraReportingInterface::getKeyForSlot(slot, true), -1);
        // The comparison opens slot 4 alone: "playerslot0" is stored as false, "playerslot4" as
        // true.
        store->setBoolForKey("playerslot" + std::to_string(slot), slot == 4);
    }
}

}  // namespace

void PlayerDateClean(bool deleteStore) {
    engine::log("PlayerDateClean(%s)", deleteStore ? "true" : "false");
    if (deleteStore) deleteStoredSettings();
    // The reset is written out once, at its end (the campaign rewards flush
    // each): a crash in the middle leaves the store as it was before it.
    engine::UserDefault::WriteBatch batch;
    relockCostumes();
    emptyGemSlots();
    SinglePlayerData* campaign = SinglePlayerData::getInstance();
    // Each pair holds the first two arguments of setCampaignRewardAcquired; 1 is the only first
    // value that appears with both 0 and 1.
    static const int kRewards[][2] = {{1, 0}, {1, 1}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}};
    for (const auto& r : kRewards) campaign->setCampaignRewardAcquired(r[0], r[1], false);
    PlayerData* profile = PlayerData::getInstance();
    profile->setcheckGemsVideoPlayCount(1);
    // The profile may have no activity record, in which case there is nothing to reset.
    if (OmbraActivityData* activity = profile->getActivityData()) activity->reset();
    engine::UserDefault::getInstance()->flush();
}

}  // namespace OmbraTools
