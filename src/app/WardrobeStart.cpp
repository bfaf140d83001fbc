/*
 * Boots the game into its wardrobe. The exported call only raises a flag; createFirstScreen then
 * starts the account autopilot and a one-step menu walk before it makes the account screen, so
 * both are running when the boot begins. The flag stays up until resetForTests lowers it.
 */
#include "app/WardrobeStart.h"

#include <functional>

#include "app/AccountAutopilot.h"
#include "app/MenuWalk.h"
#include "app/arena_wardrobe.h"
#include "engine/Log.h"
#include "framework/AppHooks.h"
#include "framework/VortScene.h"
#include "publisherscreens/OmbraMainMenu.h"
#include "wardrobescreens/CustomizeDialog.h"

namespace wardrobestart {

namespace {
bool gRequested = false;
}

void request() { gRequested = true; }
bool isRequested() { return gRequested; }
void resetForTests() { gRequested = false; }

VortScreenBase* createFirstScreen() {
    engine::log("Wardrobe: the customisation screen, from the main menu's wardrobe entry");
    // The boot (the account screen, the first-run pop-ups) as a phone does
    // it, then the menu's wardrobe button, pressed as a person would.
    accountautopilot::start();
    menuwalk::start({{"OmbraMainMenu", OmbraMainMenu::BUTTON_WARDROBE, nullptr}});
    return appHooks().createAccountScreen ? appHooks().createAccountScreen() : nullptr;
}

bool isOpen() {
    VortScreenBase* deepest = VortScene::isInitialized() ? VortScene::getChildmostScreen() : nullptr;
    // A finished walk is not enough: the deepest screen must be the customisation screen and not
    // be closing. Before the scene exists deepest is null, the cast fails and isClosing is not
    // called.
    return menuwalk::isDone() && dynamic_cast<CustomizeDialog*>(deepest) && !deepest->isClosing();
}

}  // namespace wardrobestart

extern "C" int arena_openWardrobeAtStart(void) {
    wardrobestart::request();
    return 1;
}

extern "C" int arena_wardrobeOpen(void) { return wardrobestart::isOpen() ? 1 : 0; }
