// Bridge to the host's games service (class
// "com/quillmoor/common/VortGooglePlayServices"): sign-in, leaderboards,
// achievements, network state, a default player name, toasts.
//
// The only bridge that holds its host class in this edition: it acquires the
// class when it is created (at launch) and again on every resume; between a
// pause and the next resume it holds nothing and every call answers its
// default. A host without the class leaves it without one ("jclass is
// null!"), answering the defaults: nothing, false or empty text.
#pragma once

#include <string>

#include "framework/BaseClassAndroid.h"

class GooglePlayServiceAndroid : public BaseClassAndroid {
public:
    static constexpr const char* HOST_CLASS = "com/quillmoor/common/VortGooglePlayServices";

    // The process-wide bridge, created on first use.
    static GooglePlayServiceAndroid* getInstance();
    static GooglePlayServiceAndroid* getGooglePlayService() { return getInstance(); }
    static bool hasInstance();
    static bool isInstanceAlreadyCreated() { return hasInstance(); }
    // Test support: drops the bridge.
    static void destroyInstance();

    static void staticPause();
    static void staticResume();

    ~GooglePlayServiceAndroid() override = default;
    // Releases the class (BaseClassAndroid::pause); resume acquires it again.
    void resume() override;
    // The held class path; empty when none is held.
    virtual const std::string& getJClass() const { return mRopeClass; }

    // `mode` is passed through (callers pass 0).
    void startSignIn(const std::string& leaderboardId, int score, int mode);
    void signOut();
    void forceSignOut();
    bool isConnecting();
    bool isNetworkAvailable();
    bool currentlyConnected();
    void showLeaderboards(const std::string& leaderboardId);
    void showAchievements();
    void unlockAchievement(const std::string& id);
    void incrementAchievement(const std::string& id, int steps);
    void uploadNewScores(const std::string& leaderboardId, int score);
    std::string getGooglePlayId();
    void keepScreenOn();
    void stopKeepingScreenOn();
    std::string getDefaultName();
    // The duration is not passed to the host.
    void makeToast(const std::string& text, float seconds);

private:
    friend class BridgeInstance<GooglePlayServiceAndroid>;
    GooglePlayServiceAndroid();
    void setUp();
};
