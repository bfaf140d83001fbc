// The boot's stand-in for a person at the account screen (arena_boot.h):
// each frame it looks at the screens on the scene and presses what a person
// would after a short look: the login button shown, the name panel's OK
// once a name is in the field, the close button of the in-game account
// dialog over the main menu, and the menu's first-run pop-ups (the guide's
// skip button, today's sign-in on the calendar, the returning player's
// gift).
#pragma once

#include <string>

class VortScreenBase;

namespace accountautopilot {

// Starts the per-frame look (again after a director reset).
void start();
void stop();
bool isRunning();
// One look at the scene (the per-frame step).
void step();

// The class name of a screen, without namespaces.
std::string screenName(VortScreenBase* screen);
// The edition's main menu is the topmost screen, nothing open over it.
bool mainMenuSettled();

}  // namespace accountautopilot
