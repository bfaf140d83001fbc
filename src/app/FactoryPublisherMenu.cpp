// The factory's forms for the edition main menu's destinations and the
// edition's reward screens, and the wiring of the reward state to the
// start-up sync. (The friends ranking, the edition's settings, the event
// chips and the first-run guide are in FactoryPublisherFriends.cpp.)
#include "app/FactoryPublisherMenu.h"

#include "match/Factory.h"
#include "onlinescreens/FriendsScreenPhoton.h"
#include "onlinescreens/SearchingQuickGameDialogPhoton.h"
#include "publisher/OmbraFreeSuitData.h"
#include "publisher/OmbrasignedMsg.h"
#include "publisher/PublisherHooks.h"
#include "publisherscreens/OmbraBoostViews.h"
#include "publisherscreens/OmbraGiftViews.h"
#include "publisherscreens/OmbraMainMenu.h"
#include "publisherscreens/Ombrasigned.h"


VortScreenBase* Factory::createSearchingQuickGameDialogPhoton(int multiplayType, int battleType) {
    return new SearchingQuickGameDialogPhoton(multiplayType, battleType);
}

VortScreenBase* Factory::createFriendsScreenPhoton() { return new FriendsScreenPhoton(); }


VortScreenBase* Factory::createOmbrasigned(const std::string& signedMsg) { return new Ombrasigned(signedMsg); }

VortScreenBase* Factory::createOmbraNecessaryGiftBagView(bool openedFromWorld) {
    return new OmbraNecessaryGiftBagView(openedFromWorld);
}

VortScreenBase* Factory::createombraTodayReward(int kind, std::function<void()> done) {
    return new ombraTodayReward(kind, std::move(done));
}

// The coin screen's video reward refreshes the edition menu's video button
// when the menu is its parent.
void Factory::refreshMainMenuVideoButton(VortScreenBase* screen) {
    if (auto* menu = dynamic_cast<OmbraMainMenu*>(screen)) menu->setMainVideoVis();
}

namespace app {

void wirePublisherMenuServices() {
    PublisherHooks& hooks = publisherHooks();
    hooks.sendSignData = [](int generation) { OmbrasignedMsg::GetInstance()->sendSignData(generation); };
    hooks.getFreeSuitData = [] { OmbraFreeSuitData::getInstance()->getFreeSuitData(); };
    hooks.getRegressionData = [] { OmbraRegressionData::getInstance()->getRegressionData(); };
}

}  // namespace app
