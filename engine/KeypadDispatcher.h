// The key-pad dispatcher: the phone's back and menu keys.
//
// A key press goes to EVERY registered delegate, in the order they were
// registered (a layer registers when it enters the stage, a parent before its
// children). Nothing stops the broadcast: each delegate decides for itself
// whether to act (a screen with an open dialog ignores the key, so only the
// deepest screen acts).
//
// Delegates added during a dispatch are called from the next key press on; a
// delegate removed during a dispatch is not called again, not even in the
// rest of that dispatch. A delegate derived from Ref is retained while
// registered.
#pragma once

#include "engine/TouchDispatcher.h"

namespace engine {

class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

class KeypadDispatcher {
public:
    enum class Key { BACK, MENU };

    static KeypadDispatcher* getInstance();

    // Registering a delegate twice is refused with a log line.
    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    bool hasDelegate(const KeypadDelegate* delegate) const { return mDelegates.contains(delegate); }
    size_t delegateCount() const { return mDelegates.size(); }

    // Host entry: calls every delegate; false when there was none.
    bool dispatchKeypad(Key key);

    // Test support: forgets every delegate.
    void reset() { mDelegates.clear(); }

private:
    KeypadDispatcher() = default;
    DelegateList<KeypadDelegate> mDelegates{false};
};

}  // namespace engine
