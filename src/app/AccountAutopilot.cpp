/*
 * Presses the buttons that lead from the account screen to a quiet main menu, without a person. A
 * scheduler callback runs step() each frame. That finds the topmost and the deepest screen, and
 * hands the account screen or a pop-up to its helper, which presses by calling the screen's
 * vortButtonPressed directly, not by a touch. The helpers share one look counter, so a screen is
 * pressed only after it has stayed in the same state for a while. The C functions at the end start
 * this and report which screens are open.
 */
#include "app/AccountAutopilot.h"

#include <cxxabi.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <typeinfo>

#include "app/arena_boot.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "framework/VortButton.h"
#include "framework/VortScene.h"
#include "publisherscreens/OmbraGiftViews.h"
#include "publisherscreens/OmbraMainMenu.h"
#include "publisherscreens/OmbraSettings.h"
#include "publisherscreens/Ombrasigned.h"
#include "publisherscreens/OnlineAccount.h"
#include "publisherscreens/OnlineAccountDialog.h"

namespace accountautopilot {

namespace {

// Together with a null target this key identifies the callback, so scheduling, the check for it
// and unscheduling must all use the same pair.
constexpr const char* kKey = "accountAutopilot";
// Frames a person looks at a screen before pressing.
constexpr int kLookFrames = 15;

bool gRunning = false;
// Compared as an address and never dereferenced, so it may outlive the screen it points to.
const void* gLookingAt = nullptr;
int gLookState = -1;
int gLookFrames = 0;

bool usable(VortButton* button) { return button && button->isEnabled() && button->isVisibleRecursive(); }

// True once the same screen in the same state was looked at long enough.
bool looked(const void* screen, int state) {
    // A new screen or state restarts the count. With kLookFrames at 15, calls 1 to 15 return false
    // and the 16th returns true. It stays true until something changes, so a press that has no
    // effect is repeated on the next frame.
    if (screen != gLookingAt || state != gLookState) {
        gLookingAt = screen;
        gLookState = state;
        gLookFrames = 0;
    }
    return ++gLookFrames > kLookFrames;
}

void atAccountScreen(OnlineAccount* account) {
    const OnlineAccount::State state = account->getState();
    if (!looked(account, static_cast<int>(state))) return;
    if (state == OnlineAccount::State::Choosing) {
        // The list is an order of preference: the first button that is shown and enabled is
        // pressed, and the return keeps it to one press a frame.
        for (int id : {OnlineAccount::BUTTON_CHANNEL, OnlineAccount::BUTTON_QQ, OnlineAccount::BUTTON_WECHAT,
                       OnlineAccount::BUTTON_GUEST, OnlineAccount::BUTTON_FACEBOOK}) {
            if (!usable(account->getLoginButton(id))) continue;
            engine::log("account autopilot: login button %d", id);
            account->vortButtonPressed(id);
            return;
        }
    } else if (state == OnlineAccount::State::NameEntry && usable(account->getNameOkButton()) &&
               !account->getNameText().empty()) {
        // The look goes on counting while the field is empty, so a name that arrives late is
        // confirmed on the next frame.
        engine::log("account autopilot: the name panel's OK");
        account->vortButtonPressed(OnlineAccount::BUTTON_NAME_OK);
    }
}

// The menu's pop-ups at a boot: the first-run guide is skipped by its skip
// button (a person who wants it sees it again from the settings), today is
// signed in on the calendar (then it is closed), the returning player's gift
// is claimed.
void atMenuPopup(VortScreenBase* deepest) {
    if (auto* guide = dynamic_cast<OmbraGuide*>(deepest)) {
        // looked() stands first so that every frame is counted, even those on which the screen is
        // closing.
        if (!looked(guide, 0) || guide->isClosing()) return;
        engine::log("account autopilot: the first-run guide is skipped");
        guide->vortButtonPressed(OmbraGuide::BUTTON_SKIP);
    } else if (auto* calendar = dynamic_cast<Ombrasigned*>(deepest)) {
        const bool canSign = usable(calendar->getSignButton());
        // Signing turns the state from 1 to 2, which restarts the look, so the signed calendar
        // stays up for another 15 frames before it is closed. A calendar with nothing to sign
        // starts at 2 and is only closed.
        if (!looked(calendar, canSign ? 1 : 2) || calendar->isClosing()) return;
        if (canSign) {
            engine::log("account autopilot: today is signed in");
            calendar->vortButtonPressed(Ombrasigned::BUTTON_SIGN);
        } else {
            engine::log("account autopilot: the calendar is closed");
            calendar->vortButtonPressed(Ombrasigned::BUTTON_CLOSE);
        }
    } else if (auto* gift = dynamic_cast<OmbraRegressionGiftBagView*>(deepest)) {
        if (!looked(gift, 0) || gift->isClosing()) return;
        engine::log("account autopilot: the returning player's gift is claimed");
        gift->vortButtonPressed(OmbraRegressionGiftBagView::BUTTON_CLAIM);
    }
}

}  // namespace

void start() {
    gRunning = true;
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    // The scheduler is asked, not gRunning: after a director reset the flag may still be true
    // while the callback is gone. A second start adds no second callback.
    if (!scheduler->isScheduled(kKey, nullptr))
        scheduler->schedule([](float) { step(); }, nullptr, 0.f, engine::Scheduler::REPEAT_FOREVER, 0.f, false, kKey);
}

void stop() {
    gRunning = false;
    engine::Director::getInstance()->getScheduler()->unschedule(kKey, nullptr);
}

bool isRunning() { return gRunning; }

void step() {
    if (!gRunning) return;
    VortScreenBase* top = VortScene::getTopmostVortScreen();
    if (!top) return;
    VortScreenBase* deepest = top->getLastChildInHierarchy();
    // The account screen is matched as the topmost one and ends the step even when covered, so the
    // branches below never act on a dialog over it.
    if (auto* account = dynamic_cast<OnlineAccount*>(top)) {
        // Nothing is pressed under the busy overlay.
        if (deepest == account && !account->isClosing()) atAccountScreen(account);
        return;
    }
    if (auto* dialog = dynamic_cast<OnlineAccountDialog*>(deepest)) {
        if (!looked(dialog, 0) || dialog->isClosing()) return;
        engine::log("account autopilot: the account dialog is closed");
        dialog->vortButtonPressed(OnlineAccountDialog::BUTTON_CLOSE);
        return;
    }
    atMenuPopup(deepest);
}

std::string screenName(VortScreenBase* screen) {
    if (!screen) return std::string();
    const char* mangled = typeid(*screen).name();
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter. If it
    // fails, the mangled name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

bool mainMenuSettled() {
    VortScreenBase* top = VortScene::getTopmostVortScreen();
    // With no screen the cast gives null and the chain stops before top is used.
    return dynamic_cast<OmbraMainMenu*>(top) && top->getChildScreen() == nullptr && !top->isClosing();
}

}  // namespace accountautopilot

namespace {
// Returns the full length of the name, not the number of characters copied, so a caller can detect
// a cut: "MainMenu" with size 5 writes "Main" and a terminator and returns 8. A null text only
// asks for the length. An empty name returns 0 and leaves the buffer untouched.
int copyName(const std::string& name, char* text, int size) {
    if (name.empty()) return 0;
    if (text && size > 0) {
        const size_t n = std::min(name.size(), static_cast<size_t>(size - 1));
        std::memcpy(text, name.data(), n);
        text[n] = '\0';
    }
    return static_cast<int>(name.size());
}
}  // namespace

extern "C" {

int arena_startAccountAutopilot(void) {
    accountautopilot::start();
    return 1;
}

int arena_topScreenName(char* text, int size) {
    return copyName(accountautopilot::screenName(VortScene::getTopmostVortScreen()), text, size);
}

int arena_screenChain(char* text, int size) {
    std::string chain;
    // Runs from the topmost screen down through its children, giving for example "OmbraMainMenu >
    // OmbraGuide". Without a scene screen the chain stays empty and the result is 0.
    for (VortScreenBase* s = VortScene::getTopmostVortScreen(); s; s = s->getChildScreen())
        chain += (chain.empty() ? "" : " > ") + accountautopilot::screenName(s);
    return copyName(chain, text, size);
}

int arena_mainMenuSettled(void) { return accountautopilot::mainMenuSettled() ? 1 : 0; }

}  // extern "C"
