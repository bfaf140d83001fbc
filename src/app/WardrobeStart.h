// The customisation screen as the game's first screen (arena_wardrobe.h).
#pragma once

class VortScreenBase;

namespace wardrobestart {

void request();
bool isRequested();
// The main menu with a customisation screen opened over it.
VortScreenBase* createFirstScreen();
void resetForTests();

}  // namespace wardrobestart
