/*
 * Forwards the game's social-network requests to the host and brings the host's completed actions
 * back to listeners. A static call goes to the process-wide bridge, whose Android subclass turns
 * it into a host call by method name and signature. In the other direction, fbActionCompleted
 * appends to a queue shared by the whole class, and update takes one entry per call from its
 * front, so actions arrive in the order they were reported.
 */
#include "framework/FacebookInterface.h"

#include <algorithm>

#include "engine/Log.h"

std::deque<FacebookInterface::QueuedAction> FacebookInterface::mFaboActionsQueue;

namespace {
using Instance = BridgeInstance<FacebookInterface, FacebookInterfaceAndroid>;
}

FacebookInterface* FacebookInterface::getFacebookInterface() { return Instance::get(); }
bool FacebookInterface::hasInstance() { return Instance::exists(); }

void FacebookInterface::destroyInstance() {
    Instance::destroy();
    // The queue is static and would outlive the bridge, handing old actions to the next one's
    // listeners.
    mFaboActionsQueue.clear();
}

bool FacebookInterface::isConnectedToInternet() { return getFacebookInterface()->isConnectedToInternetImpl(); }
bool FacebookInterface::currentlyLoggedIn() { return getFacebookInterface()->currentlyLoggedInImpl(); }
void FacebookInterface::authorizeUser() { getFacebookInterface()->authorizeUserImpl(); }
void FacebookInterface::authorizeUserAndShareImage(const std::string& caption, const uint8_t* bytes, int length) {
    getFacebookInterface()->authorizeUserAndShareImageImpl(caption, bytes, length);
}
void FacebookInterface::logoutUser() { getFacebookInterface()->logoutUserImpl(); }
void FacebookInterface::inviteFriends(const std::string& text) { getFacebookInterface()->inviteFriendsImpl(text); }
void FacebookInterface::likeUs() { getFacebookInterface()->likeUsImpl(); }
std::string FacebookInterface::getUniqueID() { return getFacebookInterface()->getUniqueIDImpl(); }
std::string FacebookInterface::getFaboName() { return getFacebookInterface()->getFaboNameImpl(); }
std::string FacebookInterface::getAccessToken() { return getFacebookInterface()->getAccessTokenImpl(); }

void FacebookInterface::staticPause() { Instance::pause(); }
void FacebookInterface::staticResume() { Instance::resume(); }

void FacebookInterface::addNewFacebookActionListenerIfNew(FacebookActionListener* listener) {
    // Null and repeated listeners are ignored, so a listener is told once per action. The list
    // holds bare pointers: a listener must remove itself before it is destroyed.
    if (!listener || std::find(mListeners.begin(), mListeners.end(), listener) != mListeners.end()) return;
    mListeners.push_back(listener);
}

void FacebookInterface::removeFacebookActionListenerIfExists(FacebookActionListener* listener) {
    mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), listener), mListeners.end());
}

void FacebookInterface::fbActionCompleted(FbAction action, int userData) {
    engine::log("FacebookInterface::fbActionCompleted - action %d, userData: %d", action, userData);
    mBusy = QUEUING;
    // Checked before the push, so the size never passes the limit: with 64 entries waiting, the
    // front one goes and the new one becomes the 64th.
    if (mFaboActionsQueue.size() >= MAX_QUEUED_ACTIONS) {
        engine::log("FacebookInterface: action queue full, the oldest action dropped");
        mFaboActionsQueue.pop_front();
    }
    mFaboActionsQueue.push_back({action, userData});
    mBusy = IDLE;
}

void FacebookInterface::update(float) {
    // The action being delivered stays at the front of the queue until its listeners have run; an
    // update called while mBusy is still DELIVERING would hand it out a second time.
    if (mBusy != IDLE) return;
    mBusy = DELIVERING;
    if (!mFaboActionsQueue.empty()) {
        // Copied, not referenced: a listener may report a new action, and with a full queue that
        // removes the front entry.
        const QueuedAction entry = mFaboActionsQueue.front();
        engine::log("FacebookInterface::update - Handling action: %d, %d", entry.action, entry.userData);
        // A listener may remove itself while it is told.
        const std::vector<FacebookActionListener*> listeners = mListeners;
        // The loop runs over the copy, so a listener added during delivery first hears of the next
        // action.
        for (FacebookActionListener* l : listeners) l->facebookActionCompleted(entry.action, entry.userData);
        // Tested again because listeners ran in between, and popping an empty deque is undefined.
        // With no listener registered the action is removed all the same.
        if (!mFaboActionsQueue.empty()) mFaboActionsQueue.pop_front();
    }
    mBusy = IDLE;
}

FacebookInterfaceAndroid::FacebookInterfaceAndroid() { initAndroidClass(HOST_CLASS); }

// "()Z" is the JNI signature for no arguments and a boolean result. The last argument is the
// answer given while the host class is not acquired; the text queries below pass empty text for
// the same purpose.
bool FacebookInterfaceAndroid::isConnectedToInternetImpl() { return callBool("currentlyConnected", "()Z", {}, false); }

bool FacebookInterfaceAndroid::currentlyLoggedInImpl() { return callBool("currentlyLogged", "()Z", {}, false); }

void FacebookInterfaceAndroid::authorizeUserImpl() {
    engine::log("FacebookInterfaceAndroid : authorize");
    callVoid("authorize", "()V");
}

void FacebookInterfaceAndroid::authorizeUserAndShareImageImpl(const std::string& caption, const uint8_t* bytes,
                                                              int length) {
    engine::log("FacebookInterfaceAndroid : authorizeUserImplAndShareImageImpl");
    host::Bytes copy;
    // Null bytes or a length of zero or less send an empty array; the caption still goes out.
    if (bytes && length > 0) copy.assign(bytes, bytes + length);
    callVoid("authorizeToSharePicture", "(Ljava/lang/String;[B)V", {caption, copy});
}

void FacebookInterfaceAndroid::logoutUserImpl() { callVoid("logout", "()V"); }

void FacebookInterfaceAndroid::inviteFriendsImpl(const std::string& text) {
    callVoid("inviteFriends", "(Ljava/lang/String;)V", {text});
}

void FacebookInterfaceAndroid::likeUsImpl() { callVoid("likeUs", "()V"); }

std::string FacebookInterfaceAndroid::getUniqueIDImpl() {
    return callString("getUserID", "()Ljava/lang/String;", {}, "");
}

std::string FacebookInterfaceAndroid::getFaboNameImpl() {
    return callString("getUserName", "()Ljava/lang/String;", {}, "");
}

std::string FacebookInterfaceAndroid::getAccessTokenImpl() {
    return callString("getAccessToken", "()Ljava/lang/String;", {}, "");
}
