/*
 * Runs a list of stops through the live game as a state machine that the scheduler steps once a
 * frame: Boot, then Steps and Leaving for each stop, then Done. All functions share the one State.
 * step() first updates how long the deepest screen has stood, and the step factories below build
 * closures that read that count through settledScreen() and answer true once they have acted. What
 * goes wrong ends up in a StopRecord, either through note() or from the captured log, and report()
 * turns the records into text. start() has to come first; it replaces the whole State.
 */
#include "app/TourAutopilot.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/AccountAutopilot.h"
#include "app/MatchAutopilot.h"
#include "app/arena_boot.h"
#include "app/TourSteps.h"
#include "engine/Director.h"
#include "engine/KeypadDispatcher.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "framework/VortButton.h"
#include "framework/VortScene.h"
#include "framework/VortScreenBase.h"
#include "match/GameModel.h"
#include "matchscreen/GameScreen.h"
#include "matchscreen/GameUI.h"
#include "onlinescreens/GameOverDialogNew.h"
#include "publisherscreens/Ombrasigned.h"

namespace tour {

namespace {

// start(), finishTour() and resetForTests() find the same scheduled entry by this key together
// with a null target.
constexpr const char* kKey = "tourAutopilot";
// Frames the tour may take to get back to the menu after a stop.
constexpr int kLeaveFrameLimit = 30 * 60;
// Frames the boot may take to the settled menu.
constexpr int kBootFrameLimit = 30 * 120;

// The log lines a player would see as broken.
bool isProblemLine(const std::string& line) {
    // The marks are matched with their case and anywhere in the line, so a mark in the middle of a
    // longer word counts too.
    for (const char* mark : {"placeholder", "not found", "missing", "Assert failed", "E/", "error", "Error",
                             "cannot", "failed"})
        if (line.find(mark) != std::string::npos) return true;
    return false;
}

// Lines of the normal course that carry such a word: the realtime client's
// search finds no room before it makes one.
bool isExpectedLine(const std::string& line) {
    return line.find("opJoinRandomRoom") != std::string::npos;
}

enum class Phase { Boot, Steps, Leaving, Done };

// records runs parallel to stops: startStop() adds one record as a stop begins, so records[i]
// belongs to stops[i] and the number of records is the number of stops reached. Code that adds a
// record elsewhere would break this pairing.
struct State {
    std::string folder;
    std::vector<Stop> stops;
    std::vector<StopRecord> records;
    size_t stop = 0;
    size_t step = 0;
    int stepFrames = 0;
    // leaveFrames counts the frames spent on leaving against the limit; leaveWait is what remains
    // of the pause between two presses on the way out.
    int leaveFrames = 0;
    int leaveWait = 0;
    int bootFrames = 0;
    int skip = 0;  // steps to pass over after this one
    int shots = 0;
    Phase phase = Phase::Boot;
    bool running = false;
    const void* lookingAt = nullptr;
    int lookFrames = 0;
    std::unique_ptr<engine::LogCapture> capture;
    // Index of the first captured line not yet searched for problems.
    size_t logMark = 0;
    std::unique_ptr<MatchAutopilot> pilot;
    bool accountShot = false, guideShot = false, calendarShot = false;
    ShotObserver observer;
    // Kept apart from records so that their indices go on matching those of stops.
    StopRecord boot{"boot"};
};

State& state() {
    static State s;
    return s;
}

// The record that notes, pictures and log lines go to at this moment. Between two stops, when stop
// has moved on but its record is not there yet, and after the last one, the index is past the end
// and the boot's record takes them.
StopRecord& currentRecord() {
    State& s = state();
    if (s.phase == Phase::Boot || s.stop >= s.records.size()) return s.boot;
    return s.records[s.stop];
}

// The log lines since the stop began that tell of a fault.
void collectLogProblems(StopRecord& record) {
    State& s = state();
    if (!s.capture) return;
    const auto& lines = s.capture->lines();
    for (size_t i = s.logMark; i < lines.size(); ++i)
        if (isProblemLine(lines[i]) && lines[i].rfind("tour:", 0) != 0 && !isExpectedLine(lines[i]))
            record.problems.push_back("log: " + lines[i]);
    // Moving the mark to the end files each line under one record only, however often this is
    // called.
    s.logMark = lines.size();
}

// Counts the frames the same deepest screen has stood; a change, or a screen on its way out, sets
// the count back to 0. lookingAt is only compared and never followed, so it may outlive the screen
// it points to.
void follow() {
    State& s = state();
    VortScreenBase* deepest = VortScene::getChildmostScreen();
    if (deepest != s.lookingAt || (deepest && deepest->isClosingThisOrChildScreen())) {
        s.lookingAt = deepest;
        s.lookFrames = 0;
    } else {
        ++s.lookFrames;
    }
}

// The pictures of the boot's screens, once each, as they stand.
void bootShots() {
    State& s = state();
    // An exact match, with LOOK_FRAMES at 20 the tenth frame, so the names are compared once in
    // each look and not on every frame. The flags keep a screen that comes back from being
    // pictured again.
    if (s.lookFrames != LOOK_FRAMES / 2) return;
    const std::string name = deepestName();
    if (name == "OnlineAccount" && !s.accountShot) {
        s.accountShot = true;
        takeShot("account");
    } else if (name == "OmbraGuide" && !s.guideShot) {
        s.guideShot = true;
        takeShot("first-run-guide");
    } else if (name == "Ombrasigned" && !s.calendarShot) {
        s.calendarShot = true;
        takeShot("sign-in-calendar");
    }
}

void startStop() {
    State& s = state();
    // Has to run before the new record is added: the lines logged up to now belong to the boot or
    // to what came before this stop.
    collectLogProblems(currentRecord());
    s.phase = Phase::Steps;
    s.step = 0;
    s.stepFrames = 0;
    s.records.push_back(StopRecord{s.stops[s.stop].name});
    engine::log("tour: stop %zu, %s", s.stop + 1, s.stops[s.stop].name.c_str());
}

// Ends the tour on every path: no stops, a boot that took too long, a stop that could not be left,
// or the last stop done. Stops without a record by then show up in the report as not reached.
void finishTour() {
    State& s = state();
    collectLogProblems(currentRecord());
    s.phase = Phase::Done;
    // Destroying the pilot lifts its thumb from the stick, so no touch stays held once the tour is
    // over.
    s.pilot.reset();
    s.running = false;
    engine::Director::getInstance()->getScheduler()->unschedule(kKey, nullptr);
    engine::log("tour: done\n%s", report().c_str());
    s.capture.reset();
    engine::Director::getInstance()->end();
}

// One press towards the menu, as a person leaves each kind of screen.
void stepTowardsMenu() {
    State& s = state();
    VortScreenBase* screen = settledScreen();
    if (!screen) return;
    // The pause runs down only on frames with a settled screen. When a press opens another screen,
    // that screen must first stand for LOOK_FRAMES frames, and then the 20 frames of the pause
    // pass before the next press.
    if (s.leaveWait > 0) {
        --s.leaveWait;
        return;
    }
    s.leaveWait = LOOK_FRAMES;
    const std::string name = accountautopilot::screenName(screen);
    struct Way {
        const char* screen;
        int button;
    };
    // The screens whose way back is a button of their own (the back key
    // would ask something else there).
    static const Way ways[] = {{"PauseDialog", 2},          {"GameOverDialogNew", 1},
                               {"WorldScreen", 1},          {"CampaignShop", 2},
                               {"QuestScreen", 1},          {"SingleplayGameOverDialog", 5},
                               {"OnlyTutorialScreen", 11},  {"OmbraFriendsListDialog", 1}};
    // A listed screen whose button is not shown at the moment falls through to the back key at the
    // end.
    for (const Way& w : ways)
        if (name == w.screen && shownButton(screen, w.button)) {
            screen->vortButtonPressed(w.button);
            return;
        }
    if (auto* calendar = dynamic_cast<Ombrasigned*>(screen)) {
        // The calendar that a rebuilt menu opens: today is signed in, then
        // it is closed.
        const bool canSign = calendar->getSignButton() && calendar->getSignButton()->isEnabled() &&
                             calendar->getSignButton()->isVisibleRecursive();
        calendar->vortButtonPressed(canSign ? Ombrasigned::BUTTON_SIGN : Ombrasigned::BUTTON_CLOSE);
        return;
    }
    pressBackKey();
}

// One frame of the tour. follow() must come before the rest, because bootShots(), the phase checks
// and settledScreen() all read the count it keeps.
void step(float) {
    State& s = state();
    if (!s.running) return;
    follow();
    bootShots();
    switch (s.phase) {
        case Phase::Boot:
            if (accountautopilot::mainMenuSettled() && s.lookFrames >= LOOK_FRAMES) {
                // From here on the tour presses everything itself.
                accountautopilot::stop();
                if (s.stops.empty()) finishTour();
                else startStop();
            } else if (++s.bootFrames > kBootFrameLimit) {
                s.boot.problems.push_back("the boot did not come to the main menu (on top: " + deepestName() + ")");
                finishTour();
            }
            break;
        case Phase::Steps: {
            std::vector<Step>& steps = s.stops[s.stop].steps;
            // Also true at once for a stop without steps, which is then simply left again.
            if (s.step >= steps.size()) {
                s.phase = Phase::Leaving;
                s.leaveFrames = 0;
                s.leaveWait = 0;
                break;
            }
            Step& current = steps[s.step];
            if (current.run()) {
                // skip is used only when a step answers true, and is cleared so that it works
                // once. If step 3 asked to pass over 2, the index goes from 3 to 3 + 1 + 2 = 6,
                // and steps 4 and 5 never run. An index past the end just ends the stop.
                s.step += 1 + s.skip;
                s.skip = 0;
                s.stepFrames = 0;
            } else if (++s.stepFrames > current.frameLimit) {
                // The count must exceed the limit, so a limit of 600 gives up on the 601st call
                // that answers false. The remaining steps of the stop are dropped, since they
                // build on this one.
                note("did not happen: " + current.what + " (on top: " + deepestName() + ")");
                s.phase = Phase::Leaving;
                s.leaveFrames = 0;
                s.leaveWait = 0;
            }
            break;
        }
        case Phase::Leaving:
            // The pilot holds a plain pointer to a model it does not own, so it goes before the
            // presses below leave the match. On later frames this does nothing.
            s.pilot.reset();
            if (accountautopilot::mainMenuSettled() && s.lookFrames >= LOOK_FRAMES) {
                // Taken before stop is raised below, while the index still means the stop just
                // left. This is the only place that marks a stop as left.
                StopRecord& record = s.records[s.stop];
                record.left = true;
                collectLogProblems(record);
                if (++s.stop >= s.stops.size()) finishTour();
                else startStop();
            } else if (++s.leaveFrames > kLeaveFrameLimit) {
                note("could not be left for the menu (on top: " + deepestName() + ")");
                collectLogProblems(s.records[s.stop]);
                finishTour();
            } else {
                stepTowardsMenu();
            }
            break;
        case Phase::Done: break;
    }
}

}  // namespace

// --- what the steps use ---------------------------------------------------------------------------

VortScreenBase* settledScreen() {
    State& s = state();
    VortScreenBase* deepest = VortScene::getChildmostScreen();
    // The deepest screen is asked for again instead of trusting lookingAt: a press earlier in the
    // same frame may already have put another screen on top, and that one has not been looked at
    // yet.
    return deepest && deepest == s.lookingAt && s.lookFrames >= LOOK_FRAMES ? deepest : nullptr;
}

std::string deepestName() { return accountautopilot::screenName(VortScene::getChildmostScreen()); }

// Searches the node tree depth first with its own stack and returns the first match. A hidden
// button with the same identifier is passed by and the search goes on, so another one that is
// shown can still be found.
VortButton* shownButton(VortScreenBase* screen, int id) {
    if (!screen) return nullptr;
    std::vector<engine::Node*> open{screen};
    while (!open.empty()) {
        engine::Node* node = open.back();
        open.pop_back();
        // A child screen's buttons are its own.
        if (node != screen && dynamic_cast<VortScreenBase*>(node)) continue;
        if (auto* button = dynamic_cast<VortButton*>(node))
            if (button->getIdentifier() == id && button->isVisibleRecursive()) return button;
        for (engine::Node* child : node->getChildren()) open.push_back(child);
    }
    return nullptr;
}

void pressBackKey() { engine::KeypadDispatcher::getInstance()->dispatchKeypad(engine::KeypadDispatcher::Key::BACK); }

// Numbers count up over the whole tour, boot included, so the third picture, named shop, becomes
// 03-shop.png. The observer runs before the scene is drawn, so it sees the screen in the state the
// picture will show.
void takeShot(const std::string& name) {
    State& s = state();
    char number[16];
    std::snprintf(number, sizeof number, "%02d-", ++s.shots);
    const std::string file = number + name + ".png";
    if (s.observer) s.observer(name, VortScene::getChildmostScreen());
    engine::Director* director = engine::Director::getInstance();
    const engine::Size win = director->getWinSize();
    // Draws the running scene once more into a target of its own at the window's size; the lower
    // bound of 1 keeps the target from having no width or height.
    engine::Renderer renderer(std::max(1, static_cast<int>(win.width)), std::max(1, static_cast<int>(win.height)));
    if (engine::Scene* scene = director->getRunningScene()) renderer.render(scene);
    const std::vector<uint8_t> png = renderer.target().encodePNG(engine::PngEncoding::Fast);
    std::error_code ec;
    // An error here is not looked at: if the folder is missing, the file does not open, and the
    // check after the write turns that into a note.
    std::filesystem::create_directories(s.folder, ec);
    const std::string path = (std::filesystem::path(s.folder) / file).string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (png.empty() || !out) note("the picture " + path + " could not be written");
    currentRecord().shots.push_back(file);
    engine::log("tour: picture %s", path.c_str());
}

void note(const std::string& text) {
    currentRecord().problems.push_back(text);
    // The tour: prefix matters: collectLogProblems() leaves out lines that begin with it, so a
    // note holding a word like missing is not listed a second time as a log problem.
    engine::log("tour: %s", text.c_str());
}

Step waitFor(const std::string& screen, int frameLimit) {
    // The screen's name is captured by value, as the step runs long after this call has returned.
    // settledScreen() goes first, so a screen that is just passing through does not count.
    return {"the screen " + screen, [screen] { return settledScreen() && deepestName() == screen; }, frameLimit};
}

Step press(const std::string& screen, int id, const std::string& what) {
    return {what + " (button " + std::to_string(id) + ") on " + screen, [screen, id] {
                VortScreenBase* on = settledScreen();
                if (!on || deepestName() != screen) return false;
                // Answering false keeps the step waiting, so a button that appears late is still
                // pressed, as long as it shows within the 600 frames of the limit.
                if (!shownButton(on, id)) return false;
                on->vortButtonPressed(id);
                return true;
            },
            30 * 20};
}

void skipNext(int steps) { state().skip = steps; }

// Unlike press(), this decides on the first frame the screen is settled and does not wait for the
// button. A button that is not shown still completes the step: it goes to passedOver and not to
// problems, so the stop does not count as faulty.
Step pressIfShown(const std::string& screen, int id, const std::string& what, int dependent) {
    return {what + " (button " + std::to_string(id) + ") on " + screen, [screen, id, what, dependent] {
                VortScreenBase* on = settledScreen();
                if (!on || deepestName() != screen) return false;
                if (shownButton(on, id)) {
                    on->vortButtonPressed(id);
                } else {
                    engine::log("tour: %s is not shown on %s now", what.c_str(), screen.c_str());
                    currentRecord().passedOver.push_back(what + " (not shown)");
                    skipNext(dependent);
                }
                return true;
            },
            30 * 20};
}

Step shotOf(const std::string& screen, const std::string& name, int frameLimit) {
    return {"a picture of " + screen, [screen, name] {
                if (!settledScreen() || deepestName() != screen) return false;
                takeShot(name);
                return true;
            },
            frameLimit};
}

Step backKeyOn(const std::string& screen) {
    // Gives no limit of its own, so the default of Step applies, 30 * 45 = 1350 frames.
    return {"the back key on " + screen, [screen] {
                if (!settledScreen() || deepestName() != screen) return false;
                pressBackKey();
                return true;
            }};
}

namespace {
// This device's match as the match screen shows it, the autopilot on its
// HUD; null without a running match.
GameModel* drivenMatch() {
    GameScreen* screen = GameScreen::getInstance();
    GameUI* hud = screen ? screen->getGameUI() : nullptr;
    GameModel* model = screen ? screen->getGameModel() : nullptr;
    State& s = state();
    if (!hud || !model) {
        s.pilot.reset();
        return nullptr;
    }
    // A pilot serves one HUD, so a new match screen gets a new pilot. The old pilot holds a
    // reference to its HUD, which keeps a new HUD from turning up at the same address and passing
    // for the old one.
    if (!s.pilot || s.pilot->getHud() != hud) s.pilot = std::make_unique<MatchAutopilot>(model, hud);
    // Each call makes one decision of the pilot, so a step may call drivenMatch() only once per
    // run.
    s.pilot->update();
    return model;
}
}  // namespace

Step playMatchFor(float seconds) {
    return {"a few seconds of play",
            [seconds] {
                // The pilot is driven before the state is checked, so it is in place when the
                // match starts running. The time compared is the match's own, not a count of
                // frames; the limit of 30 * 90 = 2700 frames covers the wait for the start as
                // well.
                GameModel* model = drivenMatch();
                if (!model || model->getGameState() != GAMESTATE_RUNNING) return false;
                return model->getTimeElapsed() >= seconds;
            },
            30 * 90};
}

Step playMatchToEndScreen() {
    return {"the match to its end screen",
            [] {
                // Goes on driving after this device's player is out, as the step ends with the
                // match and not with the player. The end state alone is not enough: the end dialog
                // must also be open as the match screen's child, so that the next step finds it.
                GameModel* model = drivenMatch();
                GameScreen* screen = GameScreen::getInstance();
                if (!model || !screen) return false;
                const int game = model->getGameState();
                if (game != GAMESTATE_ENDING && game != GAMESTATE_FINISHED) return false;
                return dynamic_cast<GameOverDialogNew*>(screen->getChildScreen()) != nullptr;
            },
            30 * 240};
}

// --- the tour -------------------------------------------------------------------------------------

void start(const std::string& folder) {
    State& s = state();
    // Everything from an earlier tour goes, the shot observer included, so setShotObserver() has
    // to be called after start().
    s = State();
    s.folder = folder.empty() ? "out/tour" : folder;
    s.stops = allStops();
    s.running = true;
    // Capturing begins before the account autopilot is started below, so that the lines of its
    // work are read for the boot's record.
    s.capture = std::make_unique<engine::LogCapture>();
    std::error_code ec;
    // Pictures of an earlier tour would mix with this one's.
    if (std::filesystem::is_directory(s.folder, ec))
        for (const auto& entry : std::filesystem::directory_iterator(s.folder, ec))
            if (entry.path().extension() == ".png") std::filesystem::remove(entry.path(), ec);
    if (!accountautopilot::isRunning()) accountautopilot::start();
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    // Starting again during a tour finds step() still scheduled; a second entry is not added.
    if (!scheduler->isScheduled(kKey, nullptr))
        scheduler->schedule(step, nullptr, 0.f, engine::Scheduler::REPEAT_FOREVER, 0.f, false, kKey);
    engine::log("tour: %zu stops, pictures in %s", s.stops.size(), s.folder.c_str());
}

bool isRunning() { return state().running; }
// Not the opposite of isRunning(): before the first start and after resetForTests() both are
// false.
bool isDone() { return state().phase == Phase::Done; }

bool wantsRealTime() {
    const State& s = state();
    if (!s.running) return false;
    // Leaving an online stop still counts as online, because stop moves on only once the menu is
    // reached.
    return s.phase == Phase::Boot || (s.stop < s.stops.size() && s.stops[s.stop].online);
}

const std::vector<StopRecord>& records() { return state().records; }

// Can be called at any time; during a tour it gives the state so far. The boot comes first, as a
// line of its own.
std::string report() {
    const State& s = state();
    std::string text;
    int withProblems = 0;
    std::vector<const StopRecord*> all{&s.boot};
    for (const StopRecord& r : s.records) all.push_back(&r);
    for (const StopRecord* r : all) {
        text += "tour stop: " + r->name + (r->problems.empty() ? "" : " (problems)") + ":";
        for (const std::string& shot : r->shots) text += " " + shot;
        text += "\n";
        if (!r->problems.empty()) ++withProblems;
        for (const std::string& p : r->problems) text += "  " + p + "\n";
        for (const std::string& p : r->passedOver) text += "  passed over: " + p + "\n";
    }
    // With 3 records and 10 stops this lists the stops at index 3 to 9.
    for (size_t i = s.records.size(); i < s.stops.size(); ++i) text += "tour stop: " + s.stops[i].name + ": not reached\n";
    for (const std::string& screen : unreachedScreens()) text += "tour: no way in: " + screen + "\n";
    // The boot is not among the stops counted here, but its problems are: faults in the boot and
    // in two stops give 3 with problems.
    text += "tour: " + std::to_string(s.records.size()) + " of " + std::to_string(s.stops.size()) + " stops, " +
            std::to_string(withProblems) + " with problems\n";
    return text;
}

void setShotObserver(ShotObserver observer) { state().observer = std::move(observer); }

void resetForTests() {
    State& s = state();
    // Asked before the State is replaced, since running is what tells that step() is still
    // scheduled. Unlike finishTour(), this does not ask the host to end.
    if (s.running) engine::Director::getInstance()->getScheduler()->unschedule(kKey, nullptr);
    s = State();
}

}  // namespace tour

extern "C" {

int arena_startTour(const char* folder) {
    // A null folder becomes an empty one, for which start() takes its default.
    tour::start(folder ? folder : "");
    return 1;
}

int arena_tourWantsRealtime(void) { return tour::wantsRealTime() ? 1 : 0; }

// Returns 0 until the tour is done, then the full length of the report without the closing zero,
// even if less was copied. A report of 500 characters put into a buffer of 100 gives 99 characters
// and a zero, and returns 500; a call with a null text just asks for the length.
int arena_tourReport(char* text, int size) {
    if (!tour::isDone()) return 0;
    const std::string r = tour::report();
    if (text && size > 0) {
        const size_t n = std::min(r.size(), static_cast<size_t>(size - 1));
        std::memcpy(text, r.data(), n);
        text[n] = '\0';
    }
    return static_cast<int>(r.size());
}

}  // extern "C"
