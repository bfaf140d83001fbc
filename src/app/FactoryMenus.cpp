// The factory's forms for the main menu, the settings and the shared
// dialogs. (The main menu's pop-ups and the settings' choices are in
// FactoryMenusShops.cpp.)
#include "match/Factory.h"
#include "matchscreen/GameUI.h"
#include "matchscreen/TutorialHandler.h"
#include "wardrobescreens/CustomizeDialog.h"
#include "wardrobescreens/CustomizeItemsDialog.h"

VortScreenBase* Factory::createEditionMainMenu(bool skipAnalyticsView) {
    return createOmbraMainMenu(skipAnalyticsView);
}

VortScreenBase* Factory::createCustomizeItemsDialogForFlags() {
    return new CustomizeItemsDialog(nullptr, ITEMTYPE_FLAGS);
}

bool Factory::shouldShowTutorialNext() { return TutorialHandler::shouldWeShowTutorialNext(); }

void Factory::showGamepadToastInNextMatch() { GameUI::showMogaConnectedInNextGame_IfConnected = true; }

bool Factory::isCustomizeDialog(const VortScreenBase* screen) {
    return dynamic_cast<const CustomizeDialog*>(screen) != nullptr;
}

bool Factory::isCustomizeItemsDialog(const VortScreenBase* screen) {
    return dynamic_cast<const CustomizeItemsDialog*>(screen) != nullptr;
}
