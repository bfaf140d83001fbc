// The factory's forms of the publisher's account screens.
#include "match/Factory.h"
#include "publisherscreens/AgreementDialog.h"
#include "publisherscreens/OmbraMainMenu.h"
#include "publisherscreens/OnlineAccount.h"
#include "publisherscreens/OnlineAccountDialog.h"
#include "publisherscreens/PlayerInfoAndRecord.h"

VortScreenBase* Factory::createOnlineAccount() { return new OnlineAccount(); }

// The menu comes from OmbraMainMenu's own maker, not from a plain new here; the flag is passed on
// unchanged.
VortScreenBase* Factory::createOmbraMainMenu(bool flag) { return OmbraMainMenu::createMainMenu(flag); }

VortScreenBase* Factory::createPlayerInfoAndRecord() { return new PlayerInfoAndRecord(); }

VortScreenBase* Factory::createOnlineAccountDialog() { return new OnlineAccountDialog(); }

VortScreenBase* Factory::createAgreementDialog() { return new AgreementDialog(); }

// Goes by the object's runtime type, so a class derived from OmbraMainMenu also counts, and a null
// screen gives false.
bool Factory::isOmbraMainMenu(const VortScreenBase* screen) {
    return dynamic_cast<const OmbraMainMenu*>(screen) != nullptr;
}
