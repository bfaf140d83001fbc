// The wiring of the publisher services to the friend screens: the friend
// look-up's reply opens the found player's view on the deepest screen, and a
// scanned code goes to the friends dialog when it is the deepest screen.
#pragma once

namespace app {
void wirePublisherFriends();
}  // namespace app
