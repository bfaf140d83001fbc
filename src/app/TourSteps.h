// The tour's steps and stops (see TourAutopilot.h): the driver runs them,
// TourStops.cpp lists them.
#pragma once

#include <functional>
#include <string>
#include <vector>

class VortButton;
class VortScreenBase;

namespace tour {

// A step is called once a frame until it answers true.
struct Step {
    std::string what;
    std::function<bool()> run;
    int frameLimit = 30 * 45;
};

struct Stop {
    std::string name;
    std::vector<Step> steps;
    bool online = false;  // paced to the wall clock
};

std::vector<Stop> allStops();
// The screens of the game that no button of this edition leads to, each
// with the reason.
std::vector<std::string> unreachedScreens();

// Frames a person looks at a screen before pressing on it.
constexpr int LOOK_FRAMES = 20;

// --- what the steps use (TourAutopilot.cpp) ---------------------------------------------------------

// The deepest screen of the chain, when it has stood (the same, not closing)
// for LOOK_FRAMES frames; else null.
VortScreenBase* settledScreen();
// The class name of the deepest screen.
std::string deepestName();
// A shown button of the screen carrying the identifier, or null.
VortButton* shownButton(VortScreenBase* screen, int id);
// The back key, as the host hands it over.
void pressBackKey();
// Saves the picture of the scene as NN-name.png.
void takeShot(const std::string& name);
// Writes a note on the current stop's list.
void note(const std::string& text);

// Steps.
Step waitFor(const std::string& screen, int frameLimit = 30 * 45);
Step press(const std::string& screen, int id, const std::string& what);
// Presses the button when the screen shows it; else passes over the
// `dependent` steps after it (what the button would have led to).
Step pressIfShown(const std::string& screen, int id, const std::string& what, int dependent);
// The driver passes over this many steps after the current one.
void skipNext(int steps);
Step shotOf(const std::string& screen, const std::string& name, int frameLimit = 30 * 45);
Step backKeyOn(const std::string& screen);
Step playMatchFor(float seconds);
Step playMatchToEndScreen();

}  // namespace tour
