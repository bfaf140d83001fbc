// The publisher services' dialogs of a lost login: another device holds the
// login (the repeat-login dialog; the services open the next one once it is
// gone), or the channel logged the player out.
#include "app/AppWiring.h"
#include "commonscreens/ChannelLoginOutDialog.h"
#include "commonscreens/RepeatLoginErrorDialog.h"
#include "engine/Log.h"
#include "framework/Localization.h"
#include "framework/VortScene.h"
#include "publisher/OmbraReportingInterface.h"
#include "publisher/PublisherHooks.h"

namespace app {

namespace {

constexpr const char* kPicture = "ombraui/title.png";

// On the deepest open screen; false when no screen is open.
bool openOnDeepestScreen(VortScreenBase* dialog) {
    VortScreenBase* deepest = VortScene::getChildmostScreen();
    if (!deepest) {
        engine::log("Login dialogs: no screen is open to show the dialog on");
        dialog->release();
        return false;
    }
    deepest->addChildScreen(dialog);
    return true;
}

void showRepeatLoginDialog() {
    auto* dialog = new RepeatLoginErrorDialog("", Localization::getStr("ombranetworkerrortopic"), kPicture);
    dialog->setOnGone([] {
        if (OmbraReportingInterface::hasInstance()) OmbraReportingInterface::GetInstance()->repeatLoginDialogClosed();
    });
    openOnDeepestScreen(dialog);
}

void showChannelLogoutDialog() {
    openOnDeepestScreen(new ChannelLoginOutDialog("", Localization::getStr("ombranetworkerrortopic"), kPicture));
}

}  // namespace

void installLoginDialogHooks() {
    PublisherHooks& hooks = publisherHooks();
    hooks.showRepeatLoginDialog = showRepeatLoginDialog;
    hooks.showChannelLogoutDialog = showChannelLogoutDialog;
}

}  // namespace app
