// The desktop's tour of the whole game (--play menu --autopilot tour): from
// the edition's main menu, pressing only what a person would press, it
// visits every screen the menu leads to once, saves a picture of each and
// comes back to the menu each time.
//
// The tour is a list of stops (TourStops.cpp), each a list of steps run one
// after the other, one look at the scene a frame: a step waits for a screen
// (by its class name) to stand still for a moment, presses one of its
// buttons through its own button handler (only a button that is on the
// screen and shown), takes a picture, or plays a match with the match
// autopilot. After a stop's last step the tour leaves for the menu as a
// person does: the back key, a pause menu's menu button, an end screen's or a
// map's own way back. A step that does not happen in its time is written
// down and the stop left.
//
// While it runs every log line is read: a stop during which a picture was
// missing, a placeholder drawn, an assertion failed or an error logged lists
// those lines. The boot before the first stop (login, the first-run
// pop-ups) is the account autopilot's; the tour takes pictures of the
// screens on the way (the account screen, the guide, the sign-in calendar).
// At the end the report is ready and the host is asked to end.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

class VortScreenBase;

namespace tour {

struct StopRecord {
    StopRecord() = default;
    explicit StopRecord(std::string stopName) : name(std::move(stopName)) {}

    std::string name;
    std::vector<std::string> shots;     // the pictures saved
    std::vector<std::string> problems;  // steps that did not happen, error lines
    std::vector<std::string> passedOver;  // buttons the screen did not show then
    bool left = false;                  // came back to the menu
};

// Starts the tour; its pictures go to `folder` ("out/tour"), named
// NN-name.png in the order taken.
void start(const std::string& folder);
bool isRunning();
bool isDone();
// The tour wants frames paced to the wall clock now: during the boot (the
// account screen counts its waits in frames) and on the online stops (the
// cloud's clock is the wall clock).
bool wantsRealTime();
const std::vector<StopRecord>& records();
// One line per stop and its pictures, then the problems; the last line says
// "tour: N stops, M with problems".
std::string report();

// Called with each picture's name and the screen it shows, before it is
// saved (the tests look at the screen there).
using ShotObserver = std::function<void(const std::string& name, VortScreenBase* screen)>;
void setShotObserver(ShotObserver observer);
// Test support: no tour, nothing recorded.
void resetForTests();

}  // namespace tour
