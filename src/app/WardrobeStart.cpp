#include "app/WardrobeStart.h"

#include "engine/Log.h"
#include "menus/MainMenu.h"
#include "wardrobescreens/CustomizeDialog.h"
#include "app/arena_wardrobe.h"

namespace wardrobestart {

namespace {
bool gRequested = false;
}

void request() { gRequested = true; }
bool isRequested() { return gRequested; }
void resetForTests() { gRequested = false; }

VortScreenBase* createFirstScreen() {
    engine::log("Wardrobe: the customisation screen opens over the main menu");
    auto* menu = new MainMenu("");
    menu->addChildScreen(new CustomizeDialog(false, false));
    return menu;
}

}  // namespace wardrobestart

extern "C" int arena_openWardrobeAtStart(void) {
    wardrobestart::request();
    return 1;
}
