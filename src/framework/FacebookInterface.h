// Bridge to the host's social-network service (class
// "com/quillmoor/common/VortFacebook"). The class is never acquired in this
// edition: the queries answer false or empty text and the requests do
// nothing, each with a log line.
//
// Completed actions reported by the host (the two entry points) are queued;
// `update` hands one queued action per call to every listener. Nothing calls
// `update` in this edition, so the queue is kept short: beyond
// MAX_QUEUED_ACTIONS the oldest entry is dropped with a log line.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "framework/BaseClassAndroid.h"

using FbAction = int;

class FacebookActionListener {
public:
    virtual ~FacebookActionListener() = default;
    virtual void facebookActionCompleted(FbAction action, int userData) = 0;
};

class FacebookInterface : public BaseClassAndroid {
public:
    static constexpr const char* HOST_CLASS = "com/quillmoor/common/VortFacebook";
    static constexpr size_t MAX_QUEUED_ACTIONS = 64;
    enum BusyState { IDLE = 0, DELIVERING = 1, QUEUING = 2 };

    struct QueuedAction {
        FbAction action = 0;
        int userData = 0;
    };

    // The process-wide bridge (a FacebookInterfaceAndroid), created on first use.
    static FacebookInterface* getFacebookInterface();
    static bool hasInstance();
    // Test support: drops the bridge and empties the action queue.
    static void destroyInstance();

    static bool isConnectedToInternet();
    static bool currentlyLoggedIn();
    static void authorizeUser();
    static void authorizeUserAndShareImage(const std::string& caption, const uint8_t* bytes, int length);
    static void logoutUser();
    static void inviteFriends(const std::string& text);
    static void likeUs();
    static std::string getUniqueID();
    static std::string getFaboName();
    static std::string getAccessToken();
    static void staticPause();
    static void staticResume();

    void addNewFacebookActionListenerIfNew(FacebookActionListener* listener);
    void removeFacebookActionListenerIfExists(FacebookActionListener* listener);
    int getFbActionState() const { return mActionState; }
    static const std::deque<QueuedAction>& getQueuedActions() { return mFaboActionsQueue; }

    ~FacebookInterface() override = default;
    // Delivers the first queued action to every listener (one per call).
    virtual void update(float dt);
    virtual void fbActionCompleted(FbAction action, int userData);
    virtual bool isConnectedToInternetImpl() { return false; }
    virtual bool currentlyLoggedInImpl() { return false; }
    virtual void authorizeUserImpl() {}
    virtual void authorizeUserAndShareImageImpl(const std::string& caption, const uint8_t* bytes, int length) {}
    virtual void logoutUserImpl() {}
    virtual void inviteFriendsImpl(const std::string& text) {}
    virtual void likeUsImpl() {}
    virtual std::string getUniqueIDImpl() { return std::string(); }
    virtual std::string getFaboNameImpl() { return std::string(); }
    virtual std::string getAccessTokenImpl() { return std::string(); }

protected:
    FacebookInterface() = default;

private:
    static std::deque<QueuedAction> mFaboActionsQueue;
    int mActionState = 1;
    int mBusy = IDLE;
    std::vector<FacebookActionListener*> mListeners;
};

class FacebookInterfaceAndroid : public FacebookInterface {
public:
    FacebookInterfaceAndroid();

    bool isConnectedToInternetImpl() override;
    bool currentlyLoggedInImpl() override;
    void authorizeUserImpl() override;
    void authorizeUserAndShareImageImpl(const std::string& caption, const uint8_t* bytes, int length) override;
    void logoutUserImpl() override;
    void inviteFriendsImpl(const std::string& text) override;
    void likeUsImpl() override;
    std::string getUniqueIDImpl() override;
    std::string getFaboNameImpl() override;
    std::string getAccessTokenImpl() override;
};
