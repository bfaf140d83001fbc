/*
 * Answers the game's platform calls by looking them up in a table of functions. The constructor
 * fills in the lasting answers, while those for text input and the publisher SDK come and go with
 * their setters. An SDK command returns a text at once, and any later result goes to the sink
 * through the callback queue, so it arrives after the command has returned. Account ids are
 * computed from hashes and stay the same from run to run for the same name or machine.
 */
#include "host/DesktopHost.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Md5.h"
#include "engine/Scheduler.h"
#include "host/CallbackQueue.h"

namespace host {

namespace {

constexpr const char* kCommon = "com/quillmoor/common/Common";
constexpr const char* kGamesService = "com/quillmoor/common/VortGooglePlayServices";
constexpr const char* kPublisherSdk = "com/ombra/qvn/sdk/OmbraNativeCode";

// Reads the first line without its line break, so the break never enters the hash. The id stays
// empty when the file cannot be read.
std::string machineId() {
    std::ifstream in("/etc/machine-id");
    std::string id;
    std::getline(in, id);
    return id;
}

}  // namespace

bool desktopNetworkAvailable() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    // The loop ends at the first interface that is up, running and not loopback. Entries without
    // an address do not count, and the list is freed whatever was found.
    for (ifaddrs* a = list; a && !up; a = a->ifa_next)
        up = a->ifa_addr && (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) && !(a->ifa_flags & IFF_LOOPBACK);
    freeifaddrs(list);
    return up;
}

DesktopHost::DesktopHost() {
    if (const char* seconds = std::getenv("ARENA_DESKTOP_VIDEO_SECONDS"); seconds && *seconds) {
        char* end = nullptr;
        const float value = std::strtof(seconds, &end);
        // The whole text must be a number: "2.5" is taken, while "2s" stops the conversion at the
        // "s" and keeps the default. An empty variable counts as unset.
        if (end && *end == '\0') mVideoSeconds = value;
        else engine::log("desktop: ARENA_DESKTOP_VIDEO_SECONDS is no number; the video takes %.1f s", mVideoSeconds);
    }
    // Arguments reaching a responder already match the call's signature.
    mAnswers.set(kCommon, "shareImageWithTopic", [this](const std::vector<Value>& args) {
        return share(std::get<Bytes>(args[2]), std::get<std::string>(args[0]), std::get<std::string>(args[1]));
    });
    mAnswers.set(kCommon, "shareImage", [this](const std::vector<Value>& args) {
        return share(std::get<Bytes>(args[1]), std::get<std::string>(args[0]), std::string());
    });
    mAnswers.set(kCommon, "setProperty", [this](const std::vector<Value>& args) {
        mProperties[std::get<std::string>(args[0])] = std::get<std::string>(args[1]);
        return CallResult::of(Value());
    });
    mAnswers.set(kCommon, "getProperty", [this](const std::vector<Value>& args) {
        auto it = mProperties.find(std::get<std::string>(args[0]));
        return CallResult::of(it == mProperties.end() ? std::string() : it->second);
    });
    mAnswers.set(kGamesService, "isNetworkAvailable", [this](const std::vector<Value>&) {
        // Local services settle the answer without asking the system for its interfaces.
        return CallResult::of(mServicesLocal || desktopNetworkAvailable());
    });
    if (const char* account = std::getenv("ARENA_DESKTOP_ACCOUNT")) mAccountName = account;
    if (const char* scan = std::getenv("ARENA_DESKTOP_SCAN")) mScanText = scan;
    addCloudSave();
    const std::string id = machineId();
    if (!id.empty()) {
        // mDeviceId keeps the hash as well, because the guest and bound ids and the SDK's
        // "GetDeviceInfo" report are made from it.
        const std::string hashed = engine::md5Hex(id);
        mDeviceId = hashed;
        mAnswers.set(kCommon, "getDeviceId", [hashed](const std::vector<Value>&) { return CallResult::of(hashed); });
    }
}

void DesktopHost::setSdkCommandSink(SdkCommandSink sink) {
    mSdkSink = std::move(sink);
    // Without a sink nobody could receive the later answers, so the SDK's method becomes absent
    // again.
    if (!mSdkSink) {
        mAnswers.remove(kPublisherSdk, "invokeCommandFromC");
        return;
    }
    mAnswers.set(kPublisherSdk, "invokeCommandFromC", [this](const std::vector<Value>& args) {
        return CallResult::of(sdkCommand(std::get<std::string>(args[0]), std::get<std::string>(args[1])));
    });
    // What the SDK reports as it starts.
    sdkAnswerLater("getChannelId", kSdkChannel);
    sdkAnswerLater("getVersionId", kSdkAppVersion);
    // This text is empty on a machine without an id.
    sdkAnswerLater("GetDeviceInfo", mDeviceId);
}

void DesktopHost::sdkAnswerLater(const std::string& command, const std::string& argument) {
    // The function holds its own copy of the sink, so it can still be called if setSdkCommandSink
    // replaces or clears mSdkSink before the drain.
    SdkCommandSink sink = mSdkSink;
    CallbackQueue::getInstance().post([sink, command, argument] { sink(command, argument); });
}

// Returns the immediate answer; a command not listed here, or one that only answers later, gives
// an empty text.
std::string DesktopHost::sdkCommand(const std::string& command, const std::string& argument) {
    // Zero seconds still counts as a ready video; only a negative setting says there is none.
    if (command == "isMediaPrepared") return mVideoSeconds >= 0.f ? "true" : "false";
    if (command == "showMidea") {
        if (mVideoSeconds < 0.f) {
            engine::log("desktop: no video to show");
        } else if (mVideoSeconds == 0.f) {
            // Even a video of no length reports through the queue, so the sink never runs inside
            // the game's own call.
            sdkAnswerLater("MediaIncentived", "");
        } else {
            // The video "plays" for its seconds of game time, then reports
            // its reward through the callback queue.
            SdkCommandSink sink = mSdkSink;
            // A repeat count of 0 makes the timer fire once, after a delay of mVideoSeconds.
            engine::Director::getInstance()->getScheduler()->schedule(
                [sink](float) { CallbackQueue::getInstance().post([sink] { sink("MediaIncentived", ""); }); },
                nullptr, 0.f, 0, mVideoSeconds, false, "desktop.video");
        }
    } else if (command == "userLogin" || command == "userBind") {
        const bool bind = command == "userBind";
        sdkAnswerLater(bind ? "CallbackBindUser" : "CallbackLoginUser", accountReply(bind, argument));
    } else if (command == "scanQRCode") {
        // The desktop has no camera: the code "scanned" is the one set for it.
        if (!mScanText.empty()) sdkAnswerLater("scanQRCallBack", mScanText);
        else engine::log("desktop: no code to scan (ARENA_DESKTOP_SCAN)");
    } else if (command == "isWXAppInstalled" || command == "isCallbackThirdExit") {
        return "0";
    } else if (command == "issensitiveword") {
        return "false";
    }
    return std::string();
}

namespace {
// A player's id is all digits, as the phone's accounts are (a friend's id is
// typed on a number pad): the kind's digit and eleven digits of the text's
// hash, so the same text always gives the same id and the kinds never meet.
std::string numericId(char kind, const std::string& text) {
    const std::string hex = engine::md5Hex(text);
    // Fifteen hex digits are 60 bits, which fit the 64-bit number; the whole hash would make
    // stoull throw. The remainder has at most eleven digits and is padded with zeros: kind '1'
    // with remainder 42 gives "100000000042".
    unsigned long long n = std::stoull(hex.substr(0, 15), nullptr, 16) % 100000000000ULL;
    char digits[16];
    std::snprintf(digits, sizeof digits, "%c%011llu", kind, n);
    return digits;
}
}  // namespace

// The prefix goes into the hash too, so a name equal to a device id still hashes differently from
// it.
std::string DesktopHost::accountIdForName(const std::string& name) { return numericId('3', "account:" + name); }

std::string DesktopHost::guestAccountId(const std::string& deviceId, bool bound) {
    return numericId(bound ? '2' : '1', (bound ? "bound:" : "guest:") + deviceId);
}

// Builds the login reply as JSON text. A set account name decides the id for login and bind alike;
// otherwise a bind gets the machine's bound id and keeps the requested type, and a login is always
// a guest of type 4.
std::string DesktopHost::accountReply(bool bind, const std::string& requestedType) const {
    // JSON text of a name: only the characters that need it are escaped.
    auto quoted = [](const std::string& text) {
        std::string out = "\"";
        // The bytes are read as unsigned: as signed values, those of a UTF-8 name from 0x80 up
        // would be negative and be dropped as control characters below.
        for (unsigned char c : text) {
            // A quote or backslash gets a backslash in front, so a"b becomes a\"b. Control
            // characters, which JSON forbids unescaped, are left out.
            if (c == '"' || c == '\\') out += '\\';
            if (c < 0x20) continue;
            out += static_cast<char>(c);
        }
        return out + "\"";
    };
    // Machines without an id all share the ids made from "player".
    const std::string machine = mDeviceId.empty() ? std::string("player") : mDeviceId;
    std::string type = requestedType;
    std::string uid;
    std::string name = "Player";
    if (!mAccountName.empty()) {
        uid = accountIdForName(mAccountName);
        name = mAccountName;
        // A guest's type 4, or none, becomes 5 for a named account; other requested types stay.
        if (type.empty() || type == "4") type = "5";
    } else if (bind) {
        uid = guestAccountId(machine, true);
    } else {
        uid = guestAccountId(machine, false);
        type = "4";
    }
    return "{\"result\":0,\"loginType\":\"" + type + "\",\"uid\":" + quoted(uid) +
           ",\"token\":\"desktop\",\"nickName\":" + quoted(name) + ",\"headimgurl\":\"\",\"isnewuser\":false}";
}

// The cast gives null when the installed host is of another kind, so callers must check.
DesktopHost* DesktopHost::current() { return dynamic_cast<DesktopHost*>(&host::current()); }

void DesktopHost::setTextInputEnabled(bool enabled) {
    mTextInputEnabled = enabled;
    if (!enabled) {
        // Removing the entry makes hasMethod deny text input, and a request still waiting is
        // dropped with it.
        mAnswers.remove(kCommon, "askForUserInput");
        mTextRequest.reset();
        return;
    }
    mAnswers.set(kCommon, "askForUserInput", [this](const std::vector<Value>& args) {
        TextRequest r;
        r.title = std::get<std::string>(args[0]);
        r.initialText = std::get<std::string>(args[1]);
        r.maxLength = std::get<int32_t>(args[2]);
        r.flag = std::get<bool>(args[3]);
        mTextRequest = r;
        return CallResult::of(Value());
    });
}

std::optional<DesktopHost::TextRequest> DesktopHost::takeTextRequest() {
    std::optional<TextRequest> r = std::move(mTextRequest);
    // Moving from an optional leaves it engaged, so without the reset the same request would be
    // handed out again with its texts moved away.
    mTextRequest.reset();
    return r;
}

CallResult DesktopHost::share(const Bytes& picture, const std::string& text, const std::string& topic) {
    engine::Image image;
    // The picture is decoded first, so bytes that are no readable image never reach the folder.
    // The game gets the same empty answer whether or not a file was saved.
    if (picture.empty() || !image.initWithData(picture.data(), picture.size())) {
        engine::log("desktop: a shared picture of %zu bytes could not be read; nothing saved", picture.size());
        return CallResult::of(Value());
    }
    std::string folder = mShareFolder.empty() ? engine::FileUtils::getInstance()->getWritablePath() + "shared/"
                                              : mShareFolder;
    if (folder.back() != '/') folder += '/';
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The number is one above the pictures saved so far, so the first is share-1.png. mShared
    // grows only after a successful write, and a failed attempt leaves its number to the next
    // picture.
    const std::string path = folder + "share-" + std::to_string(mShared + 1) + ".png";
    if (!image.saveToFile(path)) {
        engine::log("desktop: shared picture could not be written to %s", path.c_str());
        return CallResult::of(Value());
    }
    ++mShared;
    mLastShared = path;
    engine::log("desktop: shared picture %d x %d saved as %s (text %zu bytes, topic %zu bytes)", image.width(),
                image.height(), path.c_str(), text.size(), topic.size());
    return CallResult::of(Value());
}

CallResult DesktopHost::invokeStatic(const std::string& classPath, const std::string& methodName,
                                     const Signature& signature, const std::vector<Value>& args) {
    const AnswerTable::Responder* responder = mAnswers.find(classPath, methodName);
    // An absent result tells the caller that nothing answers this method, as opposed to an answer
    // that is empty.
    return responder ? (*responder)(args) : CallResult::absent();
}

}  // namespace host
