// What the framework calls in the layers above it: the publisher services,
// the profile, the match screen and the game's first screens. The framework
// declares the hooks; the composition root sets them when the library loads
// (app::installHooks, src/app/AppWiring.h), before the first renderer init.
// A hook that is not set does nothing and answers its neutral value, so the
// framework and its tests run without the layers above.
#pragma once

#include <functional>
#include <string>

class VortScreenBase;

struct AppHooks {
    // --- the application delegate ---------------------------------------------
    // Launch: the publisher's SDK bridge starts in the logged-out state, the
    // reporting client is created and asks whether redeem codes are open for
    // the distribution channel.
    std::function<void(const char* channel)> startPublisherServices;
    // Background: the local notifications are registered with the
    // publisher's bridge (today's sign-in, the free suit).
    std::function<void()> registerLocalNotifications;
    // Foreground: from the second return on, an interstitial where a break
    // does not hurt; the return is noted.
    std::function<void()> showInterstitialOnReturn;

    // --- the first screen -------------------------------------------------------
    // The profile's stored item indexes move to the current version, and the
    // publisher's bridge counts the launch (the analytics event's text).
    std::function<void()> migrateProfile;
    std::function<void(const std::string& event)> sendLaunchEvent;
    // The first real screen: the publisher's account screen. Null without
    // the hook.
    std::function<VortScreenBase*()> createAccountScreen;
    // A desktop run's own first screen (an autoplay match, the wardrobe)
    // instead of the account screen; asked once at launch, null when the run
    // asked for none.
    std::function<std::function<VortScreenBase*()>()> firstScreenOfRun;

    // --- the scene and the host bridges -----------------------------------------
    // The data platform's online-time heartbeat, every so many seconds of
    // scene time.
    std::function<void(int seconds)> reportOnlineTime;
    // Coins the offer wall granted: into the profile, and reported.
    std::function<void(int coins)> grantOfferWallCoins;
};

// The one set of hooks of the process.
AppHooks& appHooks();
