// The factory's forms of the campaign hub: the world map, the quest maps,
// the gem inventory and the prize dialogs.
#include "match/Factory.h"

#include "campaignscreens/CampaignRewardDialogs.h"
#include "campaignscreens/CampaignShop.h"
#include "campaignscreens/QuestScreen.h"
#include "campaignscreens/WorldScreen.h"

VortScreenBase* Factory::createWorldScreen() { return new WorldScreen(); }

VortScreenBase* Factory::createQuestScreen(int questType) { return new QuestScreen(questType); }

VortScreenBase* Factory::createGemInventory(int tutorial, bool openedAsChild) {
    return new CampaignShop(tutorial, openedAsChild);
}

VortScreenBase* Factory::createClaimQuestPrizeDialog(bool worldReward, int world, int chest, bool alreadyAcquired,
                                                     int quest) {
    return new ClaimQuestPrizeDialog(worldReward, world, chest, alreadyAcquired, quest);
}

VortScreenBase* Factory::createRewardsLockedDialog(bool worldReward, int world, int chest, int quest) {
    return new RewardsLockedDialog(worldReward, world, chest, quest);
}

VortScreenBase* Factory::createOutOfLevelsDialog() { return new OutOfLevelsDialog(); }
