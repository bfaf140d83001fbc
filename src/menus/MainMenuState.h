// The main menu's private state and process-wide values, shared by its two
// source files (MainMenu.cpp and MainMenuLayout.cpp).
#pragma once

#include <map>
#include <string>

#include "engine/Label.h"
#include "engine/Sprite.h"

class VortButton;

struct MainMenu::State {
    std::string startText;
    // The GameTheme::Theme the offer button offers; 0 for none.
    int offeredPack = 0;
    VortButton* flagButton = nullptr;
    VortButton* shopButton = nullptr;
    engine::Sprite* rankBadge = nullptr;
    engine::Label* rankName = nullptr;
    // The northern-lights glow, when that background was built.
    engine::Sprite* glow = nullptr;
    std::map<int, VortButton*> buttons;
};

namespace mainmenu {
// Reset by the constructor, a return to the foreground and a closed dialog;
// counted up every frame.
extern int gFirstFrameCounter;
extern bool gGamepadToastShown;
extern bool gFirstMenuOfRun;
extern bool gDailyPromptShown;
extern bool gGameStartCounted;
extern float gGlowClock;
}  // namespace mainmenu
