// The factory's forms of the campaign hub: the world map, the quest maps,
// the gem inventory and the prize dialogs.
#include "match/Factory.h"

#include "campaignscreens/CampaignRewardDialogs.h"
#include "campaignscreens/CampaignShop.h"
#include "campaignscreens/QuestScreen.h"
#include "campaignscreens/WorldScreen.h"

// FactoryCampaignHubStandIns.cpp defines this same member, so one program can link only one of the
// two files.
VortScreenBase* Factory::createWorldScreen() { return new WorldScreen(); }

VortScreenBase* Factory::createQuestScreen(int questType) { return new QuestScreen(questType); }

VortScreenBase* Factory::createCampaignShop(int tutorialStage, bool openedAsChild) {
    return new CampaignShop(tutorialStage, openedAsChild);
}

// A failed cast, or a null screen, yields a null pointer, which converts to false on return.
bool Factory::isWorldScreen(const VortScreenBase* screen) { return dynamic_cast<const WorldScreen*>(screen); }

// Writes questType only for a quest screen and a non-null pointer; otherwise the caller's value
// stays, so check the result before using it.
bool Factory::isQuestScreen(const VortScreenBase* screen, int* questType) {
    const auto* quest = dynamic_cast<const QuestScreen*>(screen);
    if (quest && questType) *questType = quest->getQuestType();
    return quest != nullptr;
}

// Keeps the same rule as isQuestScreen: no match, no write.
bool Factory::isCampaignShop(const VortScreenBase* screen, int* tutorialStage) {
    const auto* shop = dynamic_cast<const CampaignShop*>(screen);
    if (shop && tutorialStage) *tutorialStage = shop->getTutorialNumber();
    return shop != nullptr;
}

VortScreenBase* Factory::createClaimQuestPrizeDialog(bool worldReward, int world, int chest, bool alreadyAcquired,
                                                     int quest) {
    return new ClaimQuestPrizeDialog(worldReward, world, chest, alreadyAcquired, quest);
}

// The quest comes fourth here but fifth in createClaimQuestPrizeDialog, where an int passed fourth
// would silently become alreadyAcquired.
VortScreenBase* Factory::createRewardsLockedDialog(bool worldReward, int world, int chest, int quest) {
    return new RewardsLockedDialog(worldReward, world, chest, quest);
}

VortScreenBase* Factory::createOutOfLevelsDialog() { return new OutOfLevelsDialog(); }
