// The distribution channel's configuration that the host hands over as a
// JSON text (plug-in names, version, channel, IMSI), and the request and
// reply channel to the channel SDK's host class.
//
// GameConfig is initialised once, when it is created: later accesses keep
// what SetVersionInfo stored.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Ref.h"

class GameConfig {
public:
    static GameConfig* GetInstance();
    // Test support: drops the instance.
    static void destroyInstance();

    // Version code "0", version name and channel empty, IMSI 0; the plug-in
    // names stay.
    void init();
    // Reads "plugs" (texts, each appended), "versionCode" (integer, kept as
    // decimal text), "ombraChannel", "versionName" (texts) and "imsi"
    // (integer). A text that is not JSON is logged and changes nothing; a
    // member of another kind is left as it was.
    void SetVersionInfo(const std::string& json);
    // True when the plug-in names hold exactly this name.
    bool hasChannel(const std::string& name) const;

    const std::vector<std::string>& getPlugs() const { return mPlugs; }
    const std::string& getVersionName() const { return mVersionName; }
    const std::string& getVersionCode() const { return mVersionCode; }
    const std::string& getChannel() const { return mChannel; }
    int32_t getImsi() const { return mImsi; }
    int32_t getFlag() const { return mFlag; }

private:
    GameConfig() = default;

    int32_t mFlag = 1;
    std::vector<std::string> mPlugs;
    std::string mVersionName;
    std::string mVersionCode = "0";
    std::string mChannel;
    int32_t mImsi = 0;
};

// Message types of the channel SDK; 13 and 18 pair up (see receiveMessage).
enum PlatformMsgType : int {
    PLATFORM_MSG_PAIRED_REQUEST = 13,
    PLATFORM_MSG_PAIRED_REPLY = 18,
};

class PlatformMessage : public engine::Ref {
public:
    static constexpr const char* HOST_CLASS = "com/tiskel/androidSdk/core/TiskelAndroid";
    static constexpr const char* HOST_METHOD = "ReceivePlatformMessage";
    static constexpr const char* HOST_SIGNATURE = "(Ljava/lang/String;I)V";

    using Callback = std::function<void(const std::string&)>;

    static PlatformMessage* GetInstance();
    static void destroyInstance();

    // Stores the callback (replacing one not yet answered) and the type, then
    // hands the text and the type to the host; nothing is sent when the host
    // lacks the method.
    void sendMessage(int type, const std::string& text, Callback callback);
    // A reply: type 18 after a message of type 13 gives the callback "0";
    // otherwise a reply of the last message's type gives it the text. The
    // callback is called once and cleared; other replies are ignored.
    void receiveMessage(int type, const std::string& text);
    void sendMessageForIos(int, const std::string&) {}

    bool hasPendingCallback() const { return static_cast<bool>(mCallback); }
    int getLastType() const { return mLastType; }

private:
    PlatformMessage() = default;

    Callback mCallback;
    Callback mSecondCallback;
    int mLastType = 0;
};
