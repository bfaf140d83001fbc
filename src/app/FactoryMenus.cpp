// The factory's forms for the main menu, the settings and the shared
// dialogs. The screens of the daily boxes, shops, statistics, sharing,
// tileset and power-saving choices, friends and redeem codes are not part of this build: their forms answer null
// (and their questions no), with a log line, and the menus open nothing.
#include "engine/Log.h"
#include "match/Factory.h"
#include "matchscreen/GameUI.h"
#include "matchscreen/TutorialHandler.h"
#include "wardrobescreens/CustomizeDialog.h"
#include "wardrobescreens/CustomizeItemsDialog.h"

namespace {

VortScreenBase* notInThisBuild(const char* screen) {
    engine::log("Factory: this build has no %s", screen);
    return nullptr;
}

}  // namespace

VortScreenBase* Factory::createEditionMainMenu(bool skipAnalyticsView) {
    return createOmbraMainMenu(skipAnalyticsView);
}

VortScreenBase* Factory::createCustomizeItemsDialogForFlags() {
    return new CustomizeItemsDialog(nullptr, ITEMTYPE_FLAGS);
}

VortScreenBase* Factory::createStatisticsDialog(int) { return notInThisBuild("statistics dialog"); }
VortScreenBase* Factory::createSpinnerDialog() { return notInThisBuild("daily spinner"); }
VortScreenBase* Factory::createClaimDailyDialog() { return notInThisBuild("daily reward dialog"); }
VortScreenBase* Factory::createShareContestDialog() { return notInThisBuild("share contest dialog"); }
VortScreenBase* Factory::createShopDialog() { return notInThisBuild("gem shop"); }
VortScreenBase* Factory::createShopIAPDialog() { return notInThisBuild("shop hub"); }
VortScreenBase* Factory::createRankUpgradeScreen() { return notInThisBuild("rank-up screen"); }
VortScreenBase* Factory::createPowerSavingDialog() { return notInThisBuild("power-saving dialog"); }

bool Factory::shouldCreateDailySpinnerDialog() { return false; }
bool Factory::shouldShowRateUsDialog() { return false; }

bool Factory::shouldShowTutorialNext() { return TutorialHandler::shouldWeShowTutorialNext(); }

void Factory::showGamepadToastInNextMatch() { GameUI::showMogaConnectedInNextGame_IfConnected = true; }

bool Factory::isCustomizeDialog(const VortScreenBase* screen) {
    return dynamic_cast<const CustomizeDialog*>(screen) != nullptr;
}

bool Factory::isCustomizeItemsDialog(const VortScreenBase* screen) {
    return dynamic_cast<const CustomizeItemsDialog*>(screen) != nullptr;
}
