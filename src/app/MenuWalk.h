// The way a desktop run (--play training, tutorial, campaign, wardrobe)
// takes from the boot into its screen, as a person takes it: once a screen
// of the list has stood on top for a short look, its button is pressed
// through its own button handler, then the next; the walk ends after the
// last press. The boot itself (the account screen, the first-run pop-ups)
// is the account autopilot's.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace menuwalk {

struct Press {
    std::string screen;  // the class name of the deepest screen
    int button;
    std::function<void()> before;  // run just before the press (may be empty)
};

// Frames a screen stands before its button is pressed.
constexpr int LOOK_FRAMES = 15;

void start(std::vector<Press> presses);
void stop();
bool isDone();

}  // namespace menuwalk
