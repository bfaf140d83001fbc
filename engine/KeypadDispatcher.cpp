/*
 * Passes each back or menu key press to the live delegates of one process-wide list, walking it
 * between beginDispatch and endDispatch so that callbacks may add or remove delegates.
 */
#include "engine/KeypadDispatcher.h"

#include "engine/Log.h"

namespace engine {

KeypadDispatcher* KeypadDispatcher::getInstance() {
    static KeypadDispatcher* dispatcher = new KeypadDispatcher();
    return dispatcher;
}

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    if (!mDelegates.add(delegate))
        log("KeypadDispatcher: delegate %p not added (null or already registered)", static_cast<void*>(delegate));
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) { mDelegates.remove(delegate); }

bool KeypadDispatcher::dispatchKeypad(Key key) {
    mDelegates.beginDispatch();
    const auto& entries = mDelegates.entries();
    bool any = false;
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        // Dead entries are neither called nor counted, so a list holding nothing else makes the
        // function return false.
        if (e.dead) continue;
        any = true;
        if (key == Key::BACK)
            e.delegate->keyBackClicked();
        else
            e.delegate->keyMenuClicked();
    }
    mDelegates.endDispatch();
    return any;
}

}  // namespace engine
