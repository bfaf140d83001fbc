// Bridge to the host's offer wall (class "com/quillmoor/common/ads/VortTapJoy").
// The class is never acquired in this edition, so the offer wall never opens
// and no point balance is ever asked for; the abstract versions do nothing.
//
// A balance the host reports (currentPointsOnServer) becomes a coin grant
// only while the bridge holds its class, that is while the offer wall is in
// use: the report is not checked by any server, so in this edition, where
// the offer wall is never opened, every report is logged and ignored.
#pragma once

#include <string>

#include "framework/BaseClassAndroid.h"

class AbstractTapJoyInterface : public BaseClassAndroid {
public:
    static constexpr const char* HOST_CLASS = "com/quillmoor/common/ads/VortTapJoy";
    // Most coins one balance report may grant.
    static constexpr int MAX_GRANT = 100000;

    // The process-wide bridge (a TapJoyInterfaceAndroid), created on first use.
    static AbstractTapJoyInterface* getTapjoyInterface();
    static bool hasInstance();
    // Test support: drops the bridge.
    static void destroyInstance();
    static void staticPause();
    static void staticResume();

    // A positive amount is granted as coins from "tapjoy" (see above);
    // amounts of 0 or less are ignored.
    static void currentPointsOnServer(const std::string& currency, int amount);
    static void spendPointsSucceeded() {}
    static void errorOccuredDuringRequest(int errorType, const std::string& text) {}
    static void purchaseCompleted(const std::string& text, int amount);

    ~AbstractTapJoyInterface() override = default;
    virtual void showOfferWall() {}
    virtual void showOfferWall(const std::string& text) {}
    virtual void requestTapJoyPointsFromTheServer() {}
    virtual void spendAmountOfPointsFromTheServer(int points) {}

protected:
    AbstractTapJoyInterface() = default;
};

class TapJoyInterfaceAndroid : public AbstractTapJoyInterface {
public:
    TapJoyInterfaceAndroid();

    void showOfferWall() override;
    void showOfferWall(const std::string& text) override;
    void requestTapJoyPointsFromTheServer() override;
    void spendAmountOfPointsFromTheServer(int points) override;
};
