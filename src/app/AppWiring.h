// The wiring of the layers: what the framework calls upward (its hooks) and
// the screens the rules make (the online loading overlay) are set here to the
// publisher services, the profile, the match screen and the screens of the
// game. It runs when the program or library that holds the game loads, and
// the entry points call it again before the first renderer init.
#pragma once

namespace app {

// Sets every hook; calling it again changes nothing.
void installHooks();
// The publisher services' repeat-login and channel-logout dialogs
// (MenusWiring.cpp); installHooks calls it.
void installLoginDialogHooks();

}  // namespace app
