/*
 * Passes offer-wall requests to a host class by method name and turns the balances the host
 * reports into coin grants. The static functions manage one shared bridge object, whose virtual
 * methods do nothing in the base class and call the host in the derived one. Reports come in
 * through a static function that asks the bridge whether it is paused before any coins reach the
 * application's hook.
 */
#include "framework/AbstractTapJoyInterface.h"

#include <algorithm>

#include "engine/Log.h"
#include "framework/AppHooks.h"

namespace {
using Instance = BridgeInstance<AbstractTapJoyInterface, TapJoyInterfaceAndroid>;
}

AbstractTapJoyInterface* AbstractTapJoyInterface::getTapjoyInterface() { return Instance::get(); }
bool AbstractTapJoyInterface::hasInstance() { return Instance::exists(); }
void AbstractTapJoyInterface::destroyInstance() { Instance::destroy(); }
void AbstractTapJoyInterface::staticPause() { Instance::pause(); }
void AbstractTapJoyInterface::staticResume() { Instance::resume(); }

void AbstractTapJoyInterface::currentPointsOnServer(const std::string& currency, int amount) {
    if (amount <= 0) return;
    if (getTapjoyInterface()->isPausedByStaticPause()) {
        engine::log("TapJoy: a balance of %d reported while the offer wall is not in use; ignored", amount);
        return;
    }
    // A report of 250000 grants 100000 coins; the rest is dropped and not kept for later.
    const int coins = std::min(amount, MAX_GRANT);
    if (appHooks().grantOfferWallCoins) appHooks().grantOfferWallCoins(coins);
}

void AbstractTapJoyInterface::purchaseCompleted(const std::string& text, int amount) {
    engine::log("Abstract TapJoy Interface, purchase completed:  %s, %d", text.c_str(), amount);
}

TapJoyInterfaceAndroid::TapJoyInterfaceAndroid() { initAndroidClass(HOST_CLASS); }

void TapJoyInterfaceAndroid::showOfferWall() { callVoid("showTapjoyOffers", "()V"); }

void TapJoyInterfaceAndroid::showOfferWall(const std::string&) { callVoid("showTapjoyOffers", "()V"); }

void TapJoyInterfaceAndroid::requestTapJoyPointsFromTheServer() { callVoid("getTapPoints", "()V"); }

void TapJoyInterfaceAndroid::spendAmountOfPointsFromTheServer(int points) {
    callVoid("spendTapPoints", "(I)V", {static_cast<int32_t>(points)});
}
