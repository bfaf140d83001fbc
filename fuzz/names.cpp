// A player's name from outside (another device's player data, the stored
// profile): cut and cleaned for the HUD, put into the kill messages and
// drawn in the HUD's system font; stored as this device's name too.
#include "engine/Label.h"
#include "framework/VUU.h"
#include "fuzz/FuzzSupport.h"
#include "matchscreen/GameUI.h"
#include "wardrobe/PlayerData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    const std::string name(reinterpret_cast<const char*>(data), size);
    const std::string shown = GameUI::capReceivedName(name);
    const std::string message = GameUI::replacePlaceholders("someonekilled", {{"%s1", shown}, {"%s2", shown}});
    {
        engine::RefPtr<engine::Label> label(engine::Label::createWithSystemFont(message, VUU::getDefaultTTFFont(), 16.f));
        label->getGlyphImage();
    }
    PlayerData::getInstance()->savePlayerName(name);
    PlayerData::getInstance()->getPlayerName();
    fuzz::drainPool();
    return 0;
}
