/*
 * Presses a list of buttons, one after the other, from a function the engine's scheduler calls
 * each frame. start() fills the one shared Walk and schedules step(), which compares the deepest
 * screen with the entry at next and moves on after a press. stop() unschedules it and sets next to
 * the end, so isDone() is true after a stopped walk as well as a finished one.
 */
#include "app/MenuWalk.h"

#include "app/AccountAutopilot.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "framework/VortScene.h"
#include "framework/VortScreenBase.h"

namespace menuwalk {

namespace {

constexpr const char* kKey = "menuWalk";

struct Walk {
    std::vector<Press> presses;
    size_t next = 0;
    const void* lookingAt = nullptr;
    int lookFrames = 0;
    bool running = false;
};

Walk& walk() {
    static Walk w;
    return w;
}

void step(float) {
    Walk& w = walk();
    if (!w.running) return;
    if (w.next >= w.presses.size()) {
        stop();
        return;
    }
    VortScreenBase* deepest = VortScene::getChildmostScreen();
    // A new or closing screen starts the count again: with LOOK_FRAMES at 15, the press comes on
    // the fifteenth frame after the one that first saw the screen.
    if (deepest != w.lookingAt || (deepest && deepest->isClosingThisOrChildScreen())) {
        w.lookingAt = deepest;
        w.lookFrames = 0;
        return;
    }
    const Press& p = w.presses[w.next];
    if (++w.lookFrames < LOOK_FRAMES || accountautopilot::screenName(deepest) != p.screen) return;
    // The edition's main menu counts only once its pop-ups are gone.
    if (p.screen == "OmbraMainMenu" && !accountautopilot::mainMenuSettled()) return;
    engine::log("menu walk: button %d of %s", p.button, p.screen.c_str());
    if (p.before) p.before();
    deepest->vortButtonPressed(p.button);
    ++w.next;
    // Two presses in a row on the same screen need a full look each.
    w.lookFrames = 0;
}

}  // namespace

void start(std::vector<Press> presses) {
    Walk& w = walk();
    w = Walk();
    w.presses = std::move(presses);
    w.running = true;
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    if (!scheduler->isScheduled(kKey, nullptr))
        scheduler->schedule(step, nullptr, 0.f, engine::Scheduler::REPEAT_FOREVER, 0.f, false, kKey);
}

void stop() {
    Walk& w = walk();
    w.running = false;
    w.next = w.presses.size();
    engine::Director::getInstance()->getScheduler()->unschedule(kKey, nullptr);
}

bool isDone() { return walk().next >= walk().presses.size(); }

}  // namespace menuwalk
