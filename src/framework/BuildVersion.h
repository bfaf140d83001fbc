// The build switches of this edition. Each answers a constant: they are
// compiled in, not read from anywhere.
#pragma once

class BuildVersion {
public:
    static constexpr int getNetworkMode() { return 0; }
    // The studio's own promotional ad is started by the first screen's factory.
    static constexpr bool isVortAdsEnabled() { return true; }
    static constexpr bool isVortAds2Enabled() { return false; }
    static constexpr bool isFacebookEnabled() { return true; }
    static constexpr bool isNetworkEnabled() { return true; }
    // Read by the campaign's pause dialog.
    static constexpr bool isAdsEnabledAtAll() { return true; }
    static constexpr int getMoneyRatio() { return 1; }
};
