// The customisation screen as the game's first screen (arena_wardrobe.h).
#pragma once

class VortScreenBase;

namespace wardrobestart {

void request();
bool isRequested();
// The account screen, whose boot ends on the main menu; the menu's wardrobe
// button is then pressed.
VortScreenBase* createFirstScreen();
// The customisation screen stands open on top.
bool isOpen();
void resetForTests();

}  // namespace wardrobestart
