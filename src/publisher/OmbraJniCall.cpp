/*
 * Carries commands between the game and the host in both directions and keeps the account values
 * the host reports. Outgoing calls pass through invokeCommandFromC, which journals the command and
 * turns a missing method or a non-text answer into the empty text. Incoming ones enter at
 * invokeCommandToC: a login or bind reply fills the account fields before its stored callback
 * runs, and a finished video runs its callback and then restores the sound. Login and video have
 * one callback slot each, so a request must fill its slot before the reply arrives.
 */
#include "publisher/OmbraJniCall.h"

#include <rapidjson/document.h>

#include <cstdlib>

#include "engine/Director.h"
#include "engine/Log.h"
#include "framework/Audio.h"
#include "host/Host.h"
#include "publisher/OmbraLocalData.h"
#include "publisher/OmbraReportingInterface.h"
#include "publisher/PublisherForm.h"
#include "publisher/PublisherHooks.h"
#include "publisher/PublisherSettings.h"
#include "wardrobe/PlayerData.h"

namespace {

OmbraJniCall* gInstance = nullptr;
constexpr size_t kJournalLimit = 1000;

// Appends to a journal of bounded length: at 1000 entries the oldest is erased first, so the
// 1001st call leaves entries 2 to 1001.
template <class T>
void keepLast(std::vector<T>& journal, T value) {
    if (journal.size() >= kJournalLimit) journal.erase(journal.begin());
    journal.push_back(std::move(value));
}

// Whether anyone but the bridge still holds the target (a null target is a
// callback without an owner and always counts as alive).
bool targetAlive(const engine::RefPtr<engine::Ref>& target) {
    // The bridge's own reference accounts for a count of 1, so this holds only while the bridge
    // has exactly one RefPtr to the target; a second one would make an abandoned screen look
    // alive.
    return !target || target->getReferenceCount() > 1;
}

// Text that does not start with a number gives 0, so an empty answer is read as 0 and not reported
// as an error.
int toInt(const std::string& text) { return std::atoi(text.c_str()); }

}  // namespace

OmbraJniCall* OmbraJniCall::GetInstance() {
    if (!gInstance) gInstance = new OmbraJniCall();
    return gInstance;
}

void OmbraJniCall::destroyInstance() {
    if (!gInstance) return;
    OmbraJniCall* bridge = gInstance;
    // Cleared before the release, so a GetInstance call made while the destructor runs builds a
    // new bridge and does not return the dying one.
    gInstance = nullptr;
    bridge->release();
}

OmbraJniCall::~OmbraJniCall() {
    if (mVideoMuted) unmute();
}

// Resets the account values only; waiting callbacks, the journals and the channel, version and
// device texts stay as they are.
void OmbraJniCall::init() {
    m_loginType = LOGIN_TYPE_LOGGED_OUT;
    mUserId.clear();
    mToken.clear();
    mUserName.clear();
    mHeadImageUrl.clear();
    mNewUser = false;
    ++mInitCalls;
    observe("init");
}

// --- outgoing -------------------------------------------------------------------

std::string OmbraJniCall::invokeCommandFromC(const std::string& command, const std::string& argument) {
    // Journaled before the host is looked at, so commands() also lists commands that found no host
    // method.
    keepCommand(command, argument);
    host::HostInterface& h = host::current();
    if (!h.hasMethod(HOST_CLASS, HOST_METHOD)) {
        engine::log("OmbraJniCall::GetStaticMethodID METHOD ID WAS NULL!");
        return std::string();
    }
    const host::CallResult r = h.callStatic(HOST_CLASS, HOST_METHOD, HOST_SIGNATURE, {command, argument});
    // Both conditions must hold: an answer is present and it is a text. Otherwise the caller gets
    // the empty text, which the yes/no queries below read as no because they compare with "1" or
    // "true".
    const std::string* reply = r.present ? std::get_if<std::string>(&r.value) : nullptr;
    if (!reply) return std::string();
    engine::log("invokecommandfromc==============%s:", publisherform::masked(*reply).c_str());
    return *reply;
}

void OmbraJniCall::keepCommand(const std::string& name, const std::string& text) { keepLast(mCommands, {name, text}); }

void OmbraJniCall::TD_OnEvent(const std::string& eventText) {
    engine::log("TD_OnEvent---android------Android----Td----%s", eventText.c_str());
    keepLast(mEvents, eventText);
    invokeCommandFromC("talkingData", eventText);
    observe("TD_OnEvent");
}

void OmbraJniCall::initShare(const std::string& text) { invokeCommandFromC("initShare", text); }

void OmbraJniCall::tunUPShareIMG(const std::string& path) { invokeCommandFromC("sharePhoto", path); }

void OmbraJniCall::shareContent() { invokeCommandFromC("shareLink", ""); }

void OmbraJniCall::scanQRCode(engine::Ref* target, std::function<void(engine::Ref*, void*)> callback) {
    invokeCommandFromC("scanQRCode", "");
    mQrTarget = target;
    mQrCallback = std::move(callback);
}

// Login, bind and setUserLoginCallBackFunc share this one slot. A second request before the reply
// replaces the first callback, which is then not called.
void OmbraJniCall::storeLoginCallback(engine::Ref* target, FloatCallback callback) {
    mLoginTarget = target;
    mLoginCallback = std::move(callback);
}

void OmbraJniCall::setUserLogin(int type, engine::Ref* target, FloatCallback callback) {
    invokeCommandFromC("userLogin", std::to_string(type));
    // Stored after the command has gone out, which relies on the host posting its reply to the
    // main thread and not answering inside the call.
    storeLoginCallback(target, std::move(callback));
}

void OmbraJniCall::setUserType(int type, engine::Ref* target, FloatCallback callback) {
    invokeCommandFromC("userBind", std::to_string(type));
    storeLoginCallback(target, std::move(callback));
}

void OmbraJniCall::setUserLoginCallBackFunc(engine::Ref* target, FloatCallback callback) {
    storeLoginCallback(target, std::move(callback));
}

void OmbraJniCall::UserLogOut() { invokeCommandFromC("Logout", ""); }

bool OmbraJniCall::getWxIsInstalled() { return invokeCommandFromC("isWXAppInstalled", "") == "1"; }

void OmbraJniCall::InterstitialShow(engine::Node* /*target*/, const std::function<void()>& /*callback*/,
                                    bool /*flag*/) {
    // Counted before the ads switch is checked, so interstitialRequests() includes requests that
    // were turned down.
    ++mInterstitialRequests;
    if (PlayerData::getInstance()->isAdsEnabled())
        invokeCommandFromC("showInstertitial", "");
    else
        engine::log("OmbraJniCall::InterstitialShow: ads are switched off");
    observe("InterstitialShow");
}

bool OmbraJniCall::LUPOVideoready() { return invokeCommandFromC("isMediaPrepared", "") == "true"; }

void OmbraJniCall::playLUPOVideo(engine::Ref* target, FloatCallback callback) {
    mVideoTarget = target;
    mVideoCallback = std::move(callback);
    invokeCommandFromC("showMidea", "");
    // Muted for the video in memory only: the player's switches stay stored
    // as they are and come back when the video ends.
    if (!mVideoMuted) {
        // Saved only on the change from unmuted to muted. If a second request came while muted,
        // reading the switches again would save false for both, and the player's sound would stay
        // off after the video.
        mSoundsBeforeVideo = Audio::isSoundsOn();
        mMusicBeforeVideo = Audio::isMusicOn();
        mVideoMuted = true;
    }
    Audio::getAudio()->getManager()->soundsOn = false;
    Audio::getAudio()->getManager()->musicOn = false;
    Audio::stopMusic();
}

// Puts back the switches saved by playLUPOVideo. The muted flag drops even when audio is not
// initialized, which can be the case when the destructor calls this; nothing is restored then.
// Music restarts only if it was on before the video.
void OmbraJniCall::unmute() {
    mVideoMuted = false;
    if (!Audio::isAudioInitialized()) return;
    Audio::getAudio()->getManager()->soundsOn = mSoundsBeforeVideo;
    Audio::getAudio()->getManager()->musicOn = mMusicBeforeVideo;
    if (mMusicBeforeVideo) Audio::playPreviousMusic();
}

void OmbraJniCall::ombraGGShow() { invokeCommandFromC("announcement", "2"); }

void OmbraJniCall::StratOmbraGGShow() { invokeCommandFromC("announcement", "1"); }

bool OmbraJniCall::stringContainsEmoji(const std::string& text) {
    return invokeCommandFromC("issensitiveword", text) == "true";
}

void OmbraJniCall::ifCanReturnMain(const std::string& text) { invokeCommandFromC("ifCanReturnMain", text); }

void OmbraJniCall::SubmitExtendData() { invokeCommandFromC("SubmitExtendData", ""); }

bool OmbraJniCall::isCallbackThirdExit() { return invokeCommandFromC("isCallbackThirdExit", "") == "1"; }

void OmbraJniCall::CallbackThirdExit() { invokeCommandFromC("CallbackThirdExit", ""); }

std::string OmbraJniCall::Getidfv_android() {
    return PublisherSettings::get().value(PublisherSettings::ANDROID_ID);
}

void OmbraJniCall::killGame() { std::exit(0); }

// The counter is raised before the test, so calls 1, 2 and 3 give false and call 4 gives true. It
// lives in memory and starts over with a new bridge.
bool OmbraJniCall::isCheckPoint_InterstitialShow() { return ++mCheckpointCounter % 4 == 0; }

// Only records the two arguments and the call for inspection; no command goes to the host.
void OmbraJniCall::registerLocalNotification(bool canSignToday, bool freeSuitTaken) {
    ++mLocalNotificationCalls;
    mLastCanSignToday = canSignToday;
    mLastFreeSuitTaken = freeSuitTaken;
    observe("registerLocalNotification");
}

void OmbraJniCall::observe(const char* call) {
    if (mObserver) mObserver(call);
}

// --- incoming -------------------------------------------------------------------

void OmbraJniCall::invokeCommandToC(const std::string& command, const std::string& argument) {
    engine::log("callback__talkingData==============%s:", publisherform::masked(argument).c_str());
    // Commands are matched by exact name; one that matches no branch has no effect beyond the log
    // line above.
    if (command == "talkingData") {
        engine::log("callback__talkingData==============%s:", argument.c_str());
    } else if (command == "MediaIncentived") {
        // The argument is not looked at: the arrival of this command alone counts as an earned
        // reward, passed on as 0.
        BindingSuccessWithLUPOVideo(0.f);
    } else if (command == "CallbackLoginUser" || command == "CallbackBindUser") {
        loginReply(command, argument);
    } else if (command == "returnInitAnnouncementRes") {
        PlayerData::getInstance()->mAnnouncementState = toInt(argument);
    } else if (command == "IsOmbraLogin") {
        mOmbraLogin = argument == "1";
    } else if (command == "returnQrCodePath") {
        mQrCodePath = argument;
    } else if (command == "scanQRCallBack") {
        // The hook returns whether a screen took the code; an unset hook and a refusal are treated
        // alike.
        if (!publisherHooks().qrScanned || !publisherHooks().qrScanned(argument))
            engine::log("OmbraJniCall: a scanned code with no invitation screen open is dropped");
    } else if (command == "getChannelId") {
        mChannelId = argument;
    } else if (command == "getVersionId") {
        mAppVersion = argument;
    } else if (command == "GetDeviceInfo") {
        m_deviceId = argument;
    } else if (command == "exitgame") {
        engine::Director::getInstance()->end();
    } else if (command == "CallbackOnlineLogout") {
        logoutSequence();
    }
}

// Success needs a JSON object whose "result" is the integer 0; {"result":"0"} counts as a failure
// because the value is a text. On failure the account fields keep their earlier values and the
// callback receives 1.
void OmbraJniCall::loginReply(const std::string& command, const std::string& argument) {
    rapidjson::Document doc;
    doc.Parse(argument.c_str(), argument.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        ENGINE_ASSERT(false, "Parsing to document failed");
        BindingSuccessWithUserInfo(1.f);
        return;
    }
    // The order of the tests matters: rapidjson's operator[] needs an existing member and GetInt
    // needs an integer, so each test guards the next.
    if (!doc.HasMember("result") || !doc["result"].IsInt() || doc["result"].GetInt() != 0) {
        BindingSuccessWithUserInfo(1.f);
        return;
    }
    // A missing member or one of another type becomes the empty text, so a numeric "uid" leaves
    // the user id empty.
    auto text = [&doc](const char* name) {
        return doc.HasMember(name) && doc[name].IsString() ? std::string(doc[name].GetString()) : std::string();
    };
    const std::string loginType = text("loginType");
    engine::log("-----%s==============%s:", command.c_str(), loginType.c_str());
    // The type arrives as text: "2" becomes LOGIN_TYPE_WECHAT, while a missing one becomes 0,
    // which is none of the LOGIN_TYPE values.
    m_loginType = toInt(loginType);
    mUserId = text("uid");
    mToken = text("token");
    mUserName = text("nickName");
    mHeadImageUrl = text("headimgurl");
    mNewUser = doc.HasMember("isnewuser") && doc["isnewuser"].IsBool() && doc["isnewuser"].GetBool();
    // Runs last, so the callback can already read the new account values through the getters.
    BindingSuccessWithUserInfo(0.f);
}

void OmbraJniCall::BindingSuccessWithUserInfo(float result) {
    // Once: the callback is cleared before it runs, so a later reply of
    // either kind does not reach a screen that already had its answer.
    engine::RefPtr<engine::Ref> target = std::move(mLoginTarget);
    FloatCallback callback = std::move(mLoginCallback);
    // A moved-from std::function has an unspecified value, so both slots are emptied explicitly.
    // That leaves the local as the bridge's only reference, as targetAlive requires, and lets the
    // callback store a new login request that is not wiped afterwards.
    mLoginTarget = nullptr;
    mLoginCallback = nullptr;
    if (!callback) {
        engine::log("OmbraJniCall: a login reply without a waiting callback is dropped");
        return;
    }
    if (!targetAlive(target)) {
        engine::log("OmbraJniCall: the screen that asked for the login is gone; its reply is dropped");
        return;
    }
    callback(target.get(), result);
}

void OmbraJniCall::BindingSuccessWithLUPOVideo(float result) {
    engine::RefPtr<engine::Ref> target = std::move(mVideoTarget);
    FloatCallback callback = std::move(mVideoCallback);
    mVideoTarget = nullptr;
    mVideoCallback = nullptr;
    if (!callback) engine::log("OmbraJniCall: a finished video without a waiting reward is dropped");
    else if (targetAlive(target)) callback(target.get(), result);
    else engine::log("OmbraJniCall: the screen that asked for the video is gone; its reward is dropped");
    // Reached from all three branches above, so the sound comes back even when the reward is
    // dropped.
    if (mVideoMuted) unmute();
}

// Handles a logout started by the host. The reports go first because they describe the account
// that is leaving; the reset then runs through the hook, or directly when none is set.
void OmbraJniCall::logoutSequence() {
    OmbraReportingInterface* reports = OmbraReportingInterface::GetInstance();
    reports->sendgameevent_login(1, 0, 0, 0);
    reports->sendActiveCostume();
    // Sent while the account's id is still stored: the reset deletes it.
    reports->sendupdatePlayerLastLoginInfo(false);
    if (publisherHooks().playerDataClean) publisherHooks().playerDataClean(true);
    else OmbraTools::PlayerDateClean(true);
    // Set after the reset, which makes the profile read its properties again and could otherwise
    // replace this value.
    PlayerData::getInstance()->setOnlineAccountType(LOGIN_TYPE_LOGGED_OUT);
    if (publisherHooks().showChannelLogoutDialog) publisherHooks().showChannelLogoutDialog();
    else engine::log("OmbraJniCall: no channel-logout dialog to show");
}
