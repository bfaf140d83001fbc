// The factory's forms for the main menu's pop-ups and the settings' choices:
// the daily reward boxes, the shops, statistics, rank-up and sharing, the
// rate and version prompts, the tileset and frame-rate dialogs, and the
// studio's support and cloud pages.
#include "campaignscreens/CampaignShop.h"
#include "match/Factory.h"
#include "menus/DailyRewardBoxes.h"
#include "menus/GemShop.h"
#include "menus/InfoScreen.h"
#include "menus/RatePopups.h"
#include "menus/SharePopups.h"
#include "menus/ShopHub.h"
#include "menus/SoundCredits.h"
#include "menus/StatisticsDialogs.h"
#include "menus/SupportAndSync.h"
#include "menus/TilesetAndFrameRate.h"

VortScreenBase* Factory::createStatisticsDialog(int page) { return new StatisticsDialog(page); }
VortScreenBase* Factory::createSpinnerDialog() { return new SpinnerDialog(); }
VortScreenBase* Factory::createClaimDailyDialog() { return new ClaimDailyDialog(); }
VortScreenBase* Factory::createShareContestDialog() { return new ShareContestDialog(); }
VortScreenBase* Factory::createShopDialog() { return new ShopDialog(); }
VortScreenBase* Factory::createShopIAPDialog() { return new ShopIAPDialog(); }
VortScreenBase* Factory::createRankUpgradeScreen() { return new RankUpgradeScreen(); }
VortScreenBase* Factory::createTilesetDialog(bool openedFromMainMenu) { return new TilesetDialog(openedFromMainMenu); }
VortScreenBase* Factory::createPowerSavingDialog() { return new PowerSavingDialog(); }
VortScreenBase* Factory::createBuyGemsDialog() { return new BuyGemsDialog(); }
VortScreenBase* Factory::createRateUsDialog() { return new RateUsDialog(); }
VortScreenBase* Factory::createInvalidVersionDialog() { return new InvalidVersionDialog(); }
VortScreenBase* Factory::createSupportDialog() { return new SupportDialog(); }
VortScreenBase* Factory::createSyncProgressDialog() { return new SyncProgressDialog(); }
VortScreenBase* Factory::createInfoScreen() { return new InfoScreen(); }
VortScreenBase* Factory::createSoundCredits() { return new SoundCredits(); }

bool Factory::shouldCreateDailySpinnerDialog() { return SpinnerDialog::shouldCreateDailySpinnerDialog(); }
bool Factory::shouldShowRateUsDialog() { return RateUsDialog::shouldShowRateUsDialog(); }

// The gem inventory backs the gems up when it next opens.
void Factory::noteGemsChangedForBackup() { CampaignShop::sGemsChangedForBackup = true; }
