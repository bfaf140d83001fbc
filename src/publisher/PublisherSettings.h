// The publisher's settings: service addresses, the game server's signing
// key, the data platform's salt, the redeem service's key and salt, and the
// device identifier reported as the Android id.
//
// They are read once from the configuration file "config/publisher.json"
// (on the resource search paths, else "res/config/publisher.json" under the
// resource root), whose members are named here with dots ("gameServer.default",
// "gameServer.signingKey", ...). Nothing has a built-in value: a missing
// file or member reads as empty text, and the requests that need it are then
// not sent (with a log line).
//
// A value can be replaced for the run with override() (the desktop host
// points the addresses at the local server it started; tests point them at
// theirs). Main thread only.
#pragma once

#include <map>
#include <string>

class PublisherSettings {
public:
    // Names of the members the publisher code reads.
    static constexpr const char* GAME_SERVER_DEFAULT = "gameServer.default";
    static constexpr const char* GAME_SERVER_TEST = "gameServer.test";
    static constexpr const char* GAME_SERVER_GLOBAL = "gameServer.global";
    static constexpr const char* SIGNING_KEY = "gameServer.signingKey";
    static constexpr const char* DATA_PLATFORM_CHINA = "dataPlatform.china";
    static constexpr const char* DATA_PLATFORM_GLOBAL = "dataPlatform.global";
    static constexpr const char* DATA_PLATFORM_SALT = "dataPlatform.salt";
    static constexpr const char* REDEEM_CHINA = "redeem.china";
    static constexpr const char* REDEEM_GLOBAL = "redeem.global";
    static constexpr const char* REDEEM_QUERY_KEY = "redeem.queryKey";
    static constexpr const char* REDEEM_SALT = "redeem.salt";
    static constexpr const char* ANDROID_ID = "device.androidId";

    static PublisherSettings& get();

    // The value of a member ("section.name"); empty when unknown.
    std::string value(const std::string& name);
    // Replaces a value for the rest of the run (an empty value makes it empty).
    void override(const std::string& name, const std::string& value);
    // The configuration file that was read; empty when none was found.
    std::string filePath();
    // True when the name is one of the secrets (key, salts), which are never
    // logged.
    static bool isSecret(const std::string& name);

    // Test support: forgets the overrides and reads the file again on next use.
    static void reset();

private:
    void load();

    bool mLoaded = false;
    std::string mPath;
    std::map<std::string, std::string> mValues;
    std::map<std::string, std::string> mOverrides;
};
