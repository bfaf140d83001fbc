/*
 * Fills the table of hooks through which the framework reaches the publisher services, the profile
 * and the game's screens, so the framework needs no include of them. installHooks() assigns the
 * functions and lambdas here and calls the other wiring functions. It first runs during static
 * initialisation, so the handlers look up their singletons when they are called, not when they are
 * installed.
 */
#include "app/AppWiring.h"

#include "app/AccountWiring.h"
#include "app/AutoPlaySession.h"
#include "app/FactoryCampaignLevel.h"
#include "app/WardrobeStart.h"
#include "framework/AppHooks.h"
#include "match/GameDefinitions.h"
#include "matchscreen/GameScreen.h"
#include "matchscreen/LoadingScreenPhoton.h"
#include "online/MultiplayControllerPhoton.h"
#include "publisher/OmbraFreeSuitData.h"
#include "publisher/OmbraJniCall.h"
#include "publisher/OmbraReportingInterface.h"
#include "publisher/OmbrasignedMsg.h"
#include "publisherscreens/OnlineAccount.h"
#include "wardrobe/Catalogue.h"
#include "wardrobe/PlayerData.h"

namespace app {

namespace {

void startPublisherServices(const char* channel) {
    OmbraJniCall::GetInstance()->init();
    OmbraReportingInterface::GetInstance()->sendSwitchRedeemcode(channel);
}

void registerLocalNotifications() {
    // Both answers are read at the moment of the call, so the notifications reflect the state at
    // that time.
    const bool canSignToday = OmbrasignedMsg::GetInstance()->getCanSignToday();
    const bool freeSuitTaken = OmbraFreeSuitData::getInstance()->isTaken();
    OmbraJniCall::GetInstance()->registerLocalNotification(canSignToday, freeSuitTaken);
}

void showInterstitialOnReturn() {
    OmbraJniCall* bridge = OmbraJniCall::GetInstance();
    if (bridge->hasReturnedToForegroundBefore()) {
        // Interstitials only where a break does not hurt: in the menus and
        // between the levels of the campaign and the quests.
        GameScreen* match = GameScreen::getInstance();
        // No match screen means the menus. In other game types nothing is shown, but the return is
        // still recorded below.
        if (!match || match->getGameType() == GameScreen::GAME_TYPE_CAMPAIGN ||
            match->getGameType() == GameScreen::GAME_TYPE_QUEST)
            bridge->InterstitialShow(nullptr, nullptr, true);
    }
    // Set after the check, so the first return shows no interstitial and the second is the
    // earliest that can. Setting it before the check would make the first one count.
    bridge->setReturnedToForegroundBefore();
}

// The desktop's --play wardrobe wins over an autoplay match.
std::function<VortScreenBase*()> firstScreenOfRun() {
    // Hands back the maker, not a screen, so nothing is built yet. The null at the end becomes an
    // empty function, which a caller must test before calling.
    if (wardrobestart::isRequested()) return wardrobestart::createFirstScreen;
    if (autoplay::isRequested()) return autoplay::createFirstScreen;
    return nullptr;
}

void grantOfferWallCoins(int coins) {
    PlayerData::getInstance()->modifyCoins(coins, true);
    OmbraReportingInterface::GetInstance()->sendupLoadRewardLog("coins", coins, 0, "tapjoy");
}

// Programs that link the game in-process (the test programs, benchmarks and
// fuzz targets) are wired as they load, as the library is.
const bool gInstalledAtLoad = (installHooks(), true);

}  // namespace

// Each hook is assigned, not appended, which is why a repeated call does no harm. Work placed
// directly in this body would run at load, before main.
void installHooks() {
    AppHooks& hooks = appHooks();
    hooks.startPublisherServices = startPublisherServices;
    hooks.registerLocalNotifications = registerLocalNotifications;
    hooks.showInterstitialOnReturn = showInterstitialOnReturn;
    // Wrapped in a lambda so that the migration waits until the framework asks for it.
    hooks.migrateProfile = [] { ITEMS::moveIndexesToNewVersionIfNeeded(); };
    hooks.sendLaunchEvent = [](const std::string& event) { OmbraJniCall::GetInstance()->TD_OnEvent(event); };
    hooks.createAccountScreen = []() -> VortScreenBase* { return new OnlineAccount(); };
    hooks.firstScreenOfRun = firstScreenOfRun;
    hooks.reportOnlineTime = [](int seconds) { OmbraReportingInterface::GetInstance()->sendgameevent_link(seconds); };
    hooks.grantOfferWallCoins = grantOfferWallCoins;
    installLoginDialogHooks();
    installCampaignLevelHooks();
    wireAccountServices();
    // The controller gets a maker because the loading screen belongs to the match screen's layer.
    // Each call creates a new screen for the given controller and model.
    MultiplayControllerPhoton::setLoadingScreenMaker(
        [](MultiplayControllerPhoton* controller, GameModel* model) -> VortScreenBase* {
            return new LoadingScreenPhoton(controller, model);
        });
}

}  // namespace app
