// Bridge to the publisher's SDK on the host: commands out, replies in.
//
// It carries what the start-up and the profile use: the logged-out start
// state, the analytics event, the interstitial request, the
// local-notification hook, the returned-to-foreground flag and the
// application version. Commands that would go to the host are recorded in
// memory (most recent last); nothing reaches the host.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Node;
}

class OmbraJniCall {
public:
    // Login type of an account that is not logged in.
    static constexpr int LOGIN_TYPE_LOGGED_OUT = 10;

    // One command for the host SDK: its name and its text argument.
    struct Command {
        std::string name;
        std::string text;
        bool operator==(const Command&) const = default;
    };

    static OmbraJniCall* GetInstance();
    // Test support: drops the instance and everything it recorded.
    static void destroyInstance();

    // Puts the bridge into the logged-out state: login type 10, no user id,
    // token, user name or head-image address, not a new user, spare text
    // slots empty.
    void init();

    // Sends one analytics event to the host SDK (command "talkingData").
    void TD_OnEvent(const std::string& eventText);

    // Asks the host SDK for an interstitial (command "showInstertitial" with an
    // empty text) unless the profile's ads-off flag is set. The target and the
    // callback are not kept; the flag is passed through unused.
    void InterstitialShow(engine::Node* target, const std::function<void()>& callback, bool flag);

    // Whether the host has a rewarded video ready. Answers the value set with
    // setVideoReady (false until then); no host is asked.
    bool LUPOVideoready() const { return mVideoReady; }
    void setVideoReady(bool ready) { mVideoReady = ready; }

    // Hook for the host's local notifications; does nothing in this edition.
    void registerLocalNotification(bool canSignToday, bool freeSuitTaken);

    // Whether the application has come back to the foreground before in
    // this process; set by the application's foreground handler.
    bool hasReturnedToForegroundBefore() const { return mReturnedBefore; }
    void setReturnedToForegroundBefore() { mReturnedBefore = true; }

    // The application version the host reported at start-up.
    std::string getappversion() const { return mAppVersion; }

    int getLoginType() const { return mLoginType; }
    const std::string& getUserId() const { return mUserId; }
    const std::string& getToken() const { return mToken; }
    const std::string& getUserName() const { return mUserName; }
    const std::string& getHeadImageUrl() const { return mHeadImageUrl; }
    bool isNewUser() const { return mNewUser; }

    // What was asked of the bridge, for inspection.
    const std::vector<std::string>& events() const { return mEvents; }
    const std::vector<Command>& commands() const { return mCommands; }
    int initCalls() const { return mInitCalls; }
    int interstitialRequests() const { return mInterstitialRequests; }
    int localNotificationCalls() const { return mLocalNotificationCalls; }
    bool lastCanSignToday() const { return mLastCanSignToday; }
    bool lastFreeSuitTaken() const { return mLastFreeSuitTaken; }
    // Test support: called with each operation's name ("init", "TD_OnEvent",
    // "InterstitialShow", "registerLocalNotification") as it runs.
    void setCallObserver(std::function<void(const std::string&)> observer) { mObserver = std::move(observer); }

    std::string mAppVersion;

private:
    void sendCommand(const std::string& name, const std::string& text);
    void observe(const char* call);

    int mLoginType = LOGIN_TYPE_LOGGED_OUT;
    std::string mUserId;
    std::string mToken;
    std::string mUserName;
    std::string mHeadImageUrl;
    bool mNewUser = false;
    std::vector<std::string> mSpareTexts;
    bool mReturnedBefore = false;
    bool mVideoReady = false;

    std::vector<std::string> mEvents;
    std::vector<Command> mCommands;
    int mInitCalls = 0;
    int mInterstitialRequests = 0;
    int mLocalNotificationCalls = 0;
    bool mLastCanSignToday = false;
    bool mLastFreeSuitTaken = false;
    std::function<void(const std::string&)> mObserver;
};
