#include "app/AccountWiring.h"

#include "commonscreens/ombraNetLoadingDialog.h"
#include "publisher/OmbraLocalData.h"
#include "publisher/PublisherHooks.h"

namespace app {

namespace {
// The services' own waits are counted under one name of their own.
const int kServicesOwner = 0;
}  // namespace

void wireAccountServices() {
    PublisherHooks& hooks = publisherHooks();
    hooks.showBusyOverlay = [] { ombraNetLoadingDialog::GetInstance()->displayLoading_str("", true, true, &kServicesOwner); };
    hooks.hideBusyOverlay = [] { ombraNetLoadingDialog::GetInstance()->notDisplayLoading_str(&kServicesOwner); };
    hooks.playerDataClean = [](bool deleteStore) { OmbraTools::PlayerDateClean(deleteStore); };
}

}  // namespace app
