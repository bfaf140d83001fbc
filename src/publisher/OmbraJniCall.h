// Bridge to the publisher's SDK on the host: the only connection between
// the game and the SDK.
//
// Two channels carry everything. Outgoing: the host's static method
// "invokeCommandFromC" of "com/ombra/qvn/sdk/OmbraNativeCode", which takes a
// command name and an argument text and answers a text (absent host or
// method: the empty text, and nothing is sent). Incoming: invokeCommandToC
// (the host's exported entry posts its commands there on the main thread),
// dispatched through the incoming command table.
//
// Stored callbacks (login, video) are called at most once and then cleared;
// a callback whose target only the bridge still holds (its owner let it go)
// is dropped without a call. A rewarded video mutes sound and music in
// memory only and gives the player's own switches back when it ends; the
// stored settings are never touched.
//
// Logs show incoming and outgoing texts with ids, tokens and names masked.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Ref.h"

namespace engine {
class Node;
}

class OmbraJniCall : public engine::Ref {
public:
    static constexpr int LOGIN_TYPE_FACEBOOK = 1;
    static constexpr int LOGIN_TYPE_WECHAT = 2;
    static constexpr int LOGIN_TYPE_QQ = 3;
    static constexpr int LOGIN_TYPE_GUEST = 4;
    static constexpr int LOGIN_TYPE_CHANNEL = 5;
    static constexpr int LOGIN_TYPE_LOGGED_OUT = 10;

    static constexpr const char* HOST_CLASS = "com/ombra/qvn/sdk/OmbraNativeCode";
    static constexpr const char* HOST_METHOD = "invokeCommandFromC";
    static constexpr const char* HOST_SIGNATURE = "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;";
    static constexpr const char* GAME_ID = "ombra091002";

    // One command sent to the host: its name and its argument.
    struct Command {
        std::string name;
        std::string text;
        bool operator==(const Command&) const = default;
    };

    // Called with 0 (success) or 1 (failure), or 0 when a video earned its
    // reward. The target is the object the callback belongs to.
    using FloatCallback = std::function<void(engine::Ref* target, float result)>;

    static OmbraJniCall* GetInstance();
    // Test support: drops the instance (gives the audio switches back if a
    // video was playing).
    static void destroyInstance();

    // The logged-out start state: login type 10, no user id, token, user
    // name or head-image address, not a new user.
    void init();

    // --- outgoing channel -------------------------------------------------

    // Sends one command; the host's answer, or the empty text.
    std::string invokeCommandFromC(const std::string& command, const std::string& argument);

    void TD_OnEvent(const std::string& eventText);
    void initShare(const std::string& text);
    void tunUPShareIMG(const std::string& path);
    void shareContent();
    void scanQRCode(engine::Ref* target, std::function<void(engine::Ref*, void*)> callback);
    void setUserLogin(int type, engine::Ref* target, FloatCallback callback);
    void setUserType(int type, engine::Ref* target, FloatCallback callback);
    void setUserLoginCallBackFunc(engine::Ref* target, FloatCallback callback);
    void UserLogOut();
    bool getWxIsInstalled();
    // Only while the profile has ads switched on; the arguments are unused.
    void InterstitialShow(engine::Node* target, const std::function<void()>& callback, bool flag);
    bool LUPOVideoready();
    // Stores the video callback, asks the host for the video and mutes.
    void playLUPOVideo(engine::Ref* target, FloatCallback callback);
    void ombraGGShow();
    void StratOmbraGGShow();
    bool stringContainsEmoji(const std::string& text);
    void ifCanReturnMain(const std::string& text);
    void SubmitExtendData();
    bool isCallbackThirdExit();
    void CallbackThirdExit();

    // --- stored and fixed answers -----------------------------------------

    const std::string& getuserid() const { return mUserId; }
    const std::string& getusername() const { return mUserName; }
    const std::string& getheadimageurl() const { return mHeadImageUrl; }
    const std::string& getUserkey() const { return mToken; }
    int getplatform() const { return m_loginType; }
    bool getisnewuser() const { return false; }
    const std::string& getChannelID() const { return mChannelId; }
    const std::string& getappversion() const { return mAppVersion; }
    const std::string& getDeviceId() const { return m_deviceId; }
    static std::string getGameID() { return GAME_ID; }
    static std::string getsysytemtype() { return "android"; }
    static std::string getphoneversion() { return "10.1"; }
    static std::string getModel() { return "iphone"; }
    static std::string Getidfa_ime() { return "000000000000000"; }
    // The configured 14-digit device identifier (setting "device.androidId").
    static std::string Getidfv_android();
    static float getUIScreenMainScreen() { return 1.f; }
    static float getUIScreenWidth() { return 1.f; }
    static float getUIScreenHeight() { return 1.f; }
    static float getphoneVersion() { return 1.f; }
    static bool iscurrentDeviceAreaIsSetForChina() { return true; }
    static bool isIphoneX() { return false; }
    static bool getWxIsInstalledSucceed() { return true; }
    bool getIsOmbraLogin() const { return mOmbraLogin; }
    void setIsOmbraLogin(bool on) { mOmbraLogin = on; }
    const std::string& createQRCode() const { return mQrCodePath; }
    static std::string getCurrencyInfo(int) { return std::string(); }
    // True on every fourth call (4, 8, 12, ...).
    bool isCheckPoint_InterstitialShow();
    void setWxIsInstalled(bool installed) { mWxInstalled = installed; }
    void setWxIsInstalledSucceed(bool done) { mWxCheckDone = done; }

    // Hooks that do nothing in this edition.
    void initGameInfo() {}
    void initLuPoSDK() {}
    void copyUrl() {}
    void rateUs() {}
    void registerLocalNotification(bool canSignToday, bool freeSuitTaken);
    void setCurrencyInfo(int, const std::string&) {}
    void sendMessage(int, const std::string&) {}
    void startLoading() { sendMessage(1, std::string()); }
    void stopLoading() { sendMessage(2, std::string()); }
    // Ends the process (exit code 0); nothing calls it.
    [[noreturn]] static void killGame();

    // --- incoming channel -------------------------------------------------

    // One command from the host, acted on at once (main thread).
    void invokeCommandToC(const std::string& command, const std::string& argument);
    void BindingSuccessWithUserInfo(float result);
    void BindingSuccessWithLUPOVideo(float result);

    // Whether the application came back to the foreground before in this
    // process (the delegate's foreground handler sets it).
    bool hasReturnedToForegroundBefore() const { return mReturnedBefore; }
    void setReturnedToForegroundBefore() { mReturnedBefore = true; }

    // --- inspection -------------------------------------------------------

    // Analytics events sent, and every command sent, oldest first (the last
    // 1000 of each).
    const std::vector<std::string>& events() const { return mEvents; }
    const std::vector<Command>& commands() const { return mCommands; }
    int initCalls() const { return mInitCalls; }
    int interstitialRequests() const { return mInterstitialRequests; }
    int localNotificationCalls() const { return mLocalNotificationCalls; }
    bool lastCanSignToday() const { return mLastCanSignToday; }
    bool lastFreeSuitTaken() const { return mLastFreeSuitTaken; }
    bool isVideoPlaying() const { return mVideoMuted; }
    // Test support: called with each operation's name ("init",
    // "TD_OnEvent", "InterstitialShow", "registerLocalNotification").
    void setCallObserver(std::function<void(const std::string&)> observer) { mObserver = std::move(observer); }

    // Account values of the last successful login or bind reply.
    int m_loginType = LOGIN_TYPE_LOGGED_OUT;
    std::string m_deviceId;

private:
    OmbraJniCall() = default;
    ~OmbraJniCall() override;

    void storeLoginCallback(engine::Ref* target, FloatCallback callback);
    void loginReply(const std::string& command, const std::string& argument);
    void logoutSequence();
    void unmute();
    void observe(const char* call);
    void keepCommand(const std::string& name, const std::string& text);

    engine::RefPtr<engine::Ref> mLoginTarget;
    FloatCallback mLoginCallback;
    engine::RefPtr<engine::Ref> mVideoTarget;
    FloatCallback mVideoCallback;
    engine::RefPtr<engine::Ref> mQrTarget;
    std::function<void(engine::Ref*, void*)> mQrCallback;

    int mCheckpointCounter = 0;
    std::string mQrCodePath;
    std::string mChannelId;
    std::string mAppVersion;
    bool mReturnedBefore = false;
    std::string mUserId;
    std::string mToken;
    std::string mUserName;
    std::string mHeadImageUrl;
    bool mNewUser = false;
    bool mWxInstalled = false;
    bool mWxCheckDone = true;
    bool mOmbraLogin = false;

    // The player's switches while a video has them muted.
    bool mVideoMuted = false;
    bool mSoundsBeforeVideo = true;
    bool mMusicBeforeVideo = true;

    std::vector<std::string> mEvents;
    std::vector<Command> mCommands;
    int mInitCalls = 0;
    int mInterstitialRequests = 0;
    int mLocalNotificationCalls = 0;
    bool mLastCanSignToday = false;
    bool mLastFreeSuitTaken = false;
    std::function<void(const std::string&)> mObserver;
};
