#include "publisher/OmbraJniCall.h"

#include "engine/Log.h"
#include "wardrobe/PlayerData.h"

namespace {
OmbraJniCall* gInstance = nullptr;
}

OmbraJniCall* OmbraJniCall::GetInstance() {
    if (!gInstance) gInstance = new OmbraJniCall();
    return gInstance;
}

void OmbraJniCall::destroyInstance() {
    delete gInstance;
    gInstance = nullptr;
}

void OmbraJniCall::init() {
    mLoginType = LOGIN_TYPE_LOGGED_OUT;
    mUserId.clear();
    mToken.clear();
    mUserName.clear();
    mHeadImageUrl.clear();
    mNewUser = false;
    mSpareTexts.clear();
    ++mInitCalls;
    observe("init");
}

void OmbraJniCall::TD_OnEvent(const std::string& eventText) {
    engine::log("TD_OnEvent---android------Android----Td----%s", eventText.c_str());
    mEvents.push_back(eventText);
    sendCommand("talkingData", eventText);
    observe("TD_OnEvent");
}

void OmbraJniCall::InterstitialShow(engine::Node* /*target*/, const std::function<void()>& /*callback*/,
                                    bool /*flag*/) {
    ++mInterstitialRequests;
    if (PlayerData::getInstance()->isAdsEnabled())
        sendCommand("showInstertitial", "");
    else
        engine::log("OmbraJniCall::InterstitialShow: ads are switched off");
    observe("InterstitialShow");
}

void OmbraJniCall::registerLocalNotification(bool canSignToday, bool freeSuitTaken) {
    ++mLocalNotificationCalls;
    mLastCanSignToday = canSignToday;
    mLastFreeSuitTaken = freeSuitTaken;
    observe("registerLocalNotification");
}

void OmbraJniCall::sendCommand(const std::string& name, const std::string& text) {
    mCommands.push_back({name, text});
}

void OmbraJniCall::observe(const char* call) {
    if (mObserver) mObserver(call);
}
