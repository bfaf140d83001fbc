/*
 * Keeps two singletons created on first use: the settings read from the host's JSON, and a
 * one-slot request and reply exchange with the host. sendMessage records callback and type before
 * calling out; receiveMessage matches a reply by type alone, so a new request displaces an
 * unanswered one.
 */
#include "publisher/GameConfig.h"

#include <rapidjson/document.h>

#include <algorithm>

#include "engine/Log.h"
#include "host/Host.h"

namespace {
GameConfig* gConfig = nullptr;
PlatformMessage* gMessages = nullptr;
}  // namespace

GameConfig* GameConfig::GetInstance() {
    if (!gConfig) {
        gConfig = new GameConfig();
        gConfig->init();
    }
    return gConfig;
}

void GameConfig::destroyInstance() {
    delete gConfig;
    gConfig = nullptr;
}

void GameConfig::init() {
    mVersionCode = "0";
    mVersionName.clear();
    mChannel.clear();
    mImsi = 0;
}

void GameConfig::SetVersionInfo(const std::string& json) {
    rapidjson::Document doc;
    doc.Parse(json.c_str(), json.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        engine::log("SetVersionInfo json error :%s", json.c_str());
        return;
    }
    if (doc.HasMember("plugs") && doc["plugs"].IsArray())
        for (const auto& p : doc["plugs"].GetArray())
            if (p.IsString()) mPlugs.emplace_back(p.GetString(), p.GetStringLength());
    // A number such as 120 is stored as "120"; a quoted "120" or a fraction keeps the old value.
    if (doc.HasMember("versionCode") && doc["versionCode"].IsInt64())
        mVersionCode = std::to_string(doc["versionCode"].GetInt64());
    // Passing the length keeps characters after an embedded null.
    auto text = [&doc](const char* name, std::string& out) {
        if (doc.HasMember(name) && doc[name].IsString()) out.assign(doc[name].GetString(), doc[name].GetStringLength());
    };
    text("ombraChannel", mChannel);
    text("versionName", mVersionName);
    if (doc.HasMember("imsi") && doc["imsi"].IsInt()) mImsi = doc["imsi"].GetInt();
}

bool GameConfig::hasChannel(const std::string& name) const {
    return std::find(mPlugs.begin(), mPlugs.end(), name) != mPlugs.end();
}

PlatformMessage* PlatformMessage::GetInstance() {
    if (!gMessages) {
        gMessages = new PlatformMessage();
        gMessages->mCallback = nullptr;
        gMessages->mSecondCallback = nullptr;
    }
    return gMessages;
}

void PlatformMessage::destroyInstance() {
    if (gMessages) gMessages->release();
    gMessages = nullptr;
}

void PlatformMessage::sendMessage(int type, const std::string& text, Callback callback) {
    // Callback and type are set before the host call, so a reply arriving during that call already
    // finds them.
    mCallback = std::move(callback);
    mLastType = type;
    host::HostInterface& h = host::current();
    if (!h.hasMethod(HOST_CLASS, HOST_METHOD)) {
        engine::log("PlatformMessage: the host has no %s", HOST_METHOD);
        return;
    }
    h.callStatic(HOST_CLASS, HOST_METHOD, HOST_SIGNATURE, {text, static_cast<int32_t>(type)});
}

void PlatformMessage::receiveMessage(int type, const std::string& text) {
    if (!mCallback) return;
    // After a request of type 13, reply 18 yields "0" and drops its text, while reply 13 falls
    // through and delivers its text.
    if (type == PLATFORM_MSG_PAIRED_REPLY && mLastType == PLATFORM_MSG_PAIRED_REQUEST) {
        // Moved out and cleared before the call, so a callback that sends another message does not
        // have its new callback wiped afterwards.
        Callback cb = std::move(mCallback);
        mCallback = nullptr;
        cb("0");
        return;
    }
    if (type != mLastType) return;
    Callback cb = std::move(mCallback);
    mCallback = nullptr;
    cb(text);
}
