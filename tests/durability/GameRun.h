// One run of the whole game in a child process, booted through its entry
// points as the desktop host boots it (headless, the local game server in
// the same process with its database in the profile folder), on a profile
// folder of its own. A run either ends as the desktop's would (the main menu
// settled after a boot, the end of a --play run) or is killed with SIGKILL
// at a point it reaches: the child then writes what the player owns at that
// moment and waits; the parent kills it.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace durability {

// Where a run is killed.
enum class KillAt {
    Never,
    // A level has been running on its match screen for a while.
    MidLevel,
    // Right after the player's last step at the main menu (a purchase),
    // before the game has taken any reply to the reports of it.
    AfterLastStep,
    // Once the game server has the report of a spend (its cost log), which
    // it never answers.
    SpendReported,
    // The start-up sync asked the game server for the gem bag, which it
    // never answers.
    StartUpSync,
};

struct RunSpec {
    std::string profile;  // folder, ending with '/'
    std::string play;     // empty: a boot through the account screen to the main menu
    int level = 0;        // of "level"
    KillAt killAt = KillAt::Never;
    // A boot: what the player does once the main menu stands, one step
    // every 20 frames (on the main thread); the run then goes on to its kill
    // point instead of ending.
    std::vector<std::function<void()>> atMainMenu;
};

// What the player owns, by name: "amount ..." entries are counts that a
// later run may raise but must not lower, "owned ..." entries are sets (one
// character per item, '1' owned) that may grow, the rest must stay equal.
using Holdings = std::map<std::string, std::string>;

struct RunResult {
    bool reachedEnd = false;  // ended by itself (never killed)
    bool killed = false;      // killed at its point
    int exitCode = -1;
    Holdings atStart;         // as the run found them stored, before its first login
    Holdings holdings;        // at the end or at the kill
    std::string log;          // the run's stdout and stderr
};

RunResult runGame(const RunSpec& spec);

// Differences of `after` against `before`, one line each; empty when
// nothing was lost.
std::string losses(const Holdings& before, const Holdings& after);

}  // namespace durability
