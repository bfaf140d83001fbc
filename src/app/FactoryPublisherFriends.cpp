// The factory's forms of the friends, sharing, redeem, event-chip, settings
// and guide screens, and the wiring of the publisher services to them.
#include "app/FactoryPublisherFriends.h"

#include "framework/VortScene.h"
#include "match/Factory.h"
#include "publisher/PublisherHooks.h"
#include "publisherscreens/ExchangeResultDialog.h"
#include "publisherscreens/FriendCustomizeDialog.h"
#include "publisherscreens/InviteFriendsDialog.h"
#include "publisherscreens/OmbraChipDialog.h"
#include "publisherscreens/OmbraFriendsListDialog.h"
#include "publisherscreens/OmbraSettings.h"
#include "publisherscreens/RedeemDialog.h"

VortScreenBase* Factory::createInviteFriendsDialog() { return new InviteFriendsDialog(); }

VortScreenBase* Factory::createOmbraFriendsListDialog() { return new OmbraFriendsListDialog(); }

VortScreenBase* Factory::createFriendCustomizeDialog(const std::string& reply, const std::string& searchedId) {
    return new FriendCustomizeDialog(reply, searchedId);
}

VortScreenBase* Factory::createRedeemDialog() { return new RedeemDialog(); }

VortScreenBase* Factory::createOmbraChipDialog() { return new OmbraChipDialog(); }

VortScreenBase* Factory::createOmbraSettings() { return new OmbraSettings(); }

VortScreenBase* Factory::createOmbraGuide() { return new OmbraGuide(); }

bool Factory::isInviteFriendsDialog(const VortScreenBase* screen) {
    return dynamic_cast<const InviteFriendsDialog*>(screen) != nullptr;
}

bool Factory::isOmbraSettings(const VortScreenBase* screen) {
    return dynamic_cast<const OmbraSettings*>(screen) != nullptr;
}

VortScreenBase* Factory::createRewardDialog(int kind, const std::string& text) {
    return new ExchangeResultDialog(kind, text);
}


namespace app {

// Both handlers capture nothing and look the screens up when they are called, so the wiring can be
// done before any screen exists. Calling this again just assigns them anew.
void wirePublisherFriends() {
    PublisherHooks& hooks = publisherHooks();
    hooks.openFriendCustomize = [](const std::string& reply, const std::string& searchedId) {
        // The view goes onto whatever is deepest at the moment the reply arrives; with no screen
        // open there is no parent to add it to, so VortScene attaches it instead.
        VortScreenBase* deepest = VortScene::getChildmostScreen();
        VortScreenBase* view = Factory::createFriendCustomizeDialog(reply, searchedId);
        if (deepest) deepest->addChildScreen(view);
        else VortScene::addChildScreen_toBottomOfScreenHierarchy(view, true);
    };
    // The result tells the caller whether the text was taken: true once it has been handed to the
    // dialog, false otherwise.
    hooks.qrScanned = [](const std::string& text) {
        // Only the deepest screen is tried, so a friends dialog with a child open over it does not
        // get the text. Casting a null pointer gives null, so having no screen at all also ends in
        // false.
        auto* invite = dynamic_cast<InviteFriendsDialog*>(VortScene::getChildmostScreen());
        if (!invite) return false;
        invite->QFCallback(text);
        return true;
    };
}

}  // namespace app
