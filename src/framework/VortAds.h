// The studio's single promotional ad: the process-wide instance, created with
// ads enabled or not, and its initialisation, as the start-up uses them. It
// receives, stores and shows no ad.
#pragma once

class VortAds {
public:
    // Creates the instance on first use (later calls ignore the argument) and
    // initialises it.
    static VortAds* getInstance(bool enabled);
    static bool hasInstance();
    // Test support: drops the instance.
    static void destroyInstance();

    // Marks the instance initialised; later calls change nothing.
    void initIfNeeded();

    bool isEnabled() const { return mEnabled; }
    bool isInitialised() const { return mInitialised; }

private:
    explicit VortAds(bool enabled) : mEnabled(enabled) {}

    bool mEnabled;
    bool mInitialised = false;
};
