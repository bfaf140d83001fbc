// The newest-version check: asks for the studio's version text file through
// the host's page loads and keeps the newest version it names.
//
// In this edition nothing acts on the answer: versionDataLoaded answers false
// and versionCurrentlyUpToDate true, whatever arrived.
#pragma once

#include <string>

#include "framework/VortTimer.h"

class HTMLHelper;

class VersionCheck {
public:
    static constexpr int NO_VERSION = -100;

    static VersionCheck* getInstance();
    // Test support: drops the instance (and its pending request).
    static void destroyInstanceForTests();

    ~VersionCheck();

    // Asks for the page at once; the newest version is forgotten first.
    void checkVersion(const std::string& url, int currentVersion);
    // Asks only when more than `intervalMinutes` have passed on the timer,
    // which starts with the instance and restarts at each request.
    void checkVersionIfNeeded(const std::string& url, int currentVersion, int intervalMinutes);
    void setVersionCheckDisabled() { mDisabled = true; }
    bool versionDataLoaded() const { return false; }
    bool versionCurrentlyUpToDate() const { return true; }
    // The page's answer: on success a non-empty text is the newest version.
    void versionDataReceivedFromNetworkCallback(bool ok);
    static void pageLoadingReadyCallback(bool ok, int id);

    int getCurrentVersion() const { return mCurrentVersion; }
    int getNewestVersion() const { return mNewestVersion; }
    int getPendingRequestId() const { return mRequestId; }
    VortTimer& getTimer() { return mTimer; }

private:
    VersionCheck() = default;
    void request(const std::string& url, int currentVersion);

    HTMLHelper* mHtml = nullptr;
    int mCurrentVersion = -101;
    int mNewestVersion = NO_VERSION;
    VortTimer mTimer;
    int mRequestId = -1;
    bool mDisabled = false;
};
