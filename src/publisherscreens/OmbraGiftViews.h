// The reward dialogs of the edition's videos and one-time gifts:
//  - ombraTodayReward: a video for one random gem (kind 1) or 100 coins
//    (kind 0); it closes itself 0.1 s after the video, calls its opener
//    back and pays;
//  - OmbraFreeSuitView: a video, then the server's claim of the free suit;
//    a booked claim closes it and calls its opener back (the main menu opens
//    OmbraFreeSuitRewardView), a refused one shows a tip;
//  - OmbraFreeSuitRewardView: unlocks the five pieces of the suit (coins for
//    each piece already owned) and shows what was given;
//  - OmbraRegressionGiftBagView: the returning player's gift, 600 coins and
//    120 gold bars, claimed from the server (no close button: the back key
//    closes it without a claim);
//  - OmbraLuxuryGiftBagView: a video for coins, gold bars and two gems.
//
// Every video reward acts only on a finished video (0), once per video.
#pragma once

#include <functional>
#include <string>

#include "engine/HttpClient.h"
#include "framework/VortScreenBase.h"

class VortButton;

class ombraTodayReward : public VortScreenBase {
public:
    static constexpr int KIND_COINS = 0;
    static constexpr int KIND_GEM = 1;
    static constexpr int BUTTON_VIDEO = 10;
    static constexpr int BUTTON_CLOSE = 11;

    ombraTodayReward();
    ombraTodayReward(int kind, std::function<void()> done);

    void init_OverrideThis() override;
    void vortButtonPressed_OverrideThis(int id) override;
    void GetMoreCoinsCallback(float result);
    void GetGemsCallback(float result);
    void delayRemoveSelf();

    int getKind() const { return mKind; }

private:
    void scheduleReward(float result);
    int mKind = KIND_COINS;
    std::function<void()> mDone;
    bool mRewardScheduled = false;
    bool mBuilt = false;
};

class OmbraFreeSuitView : public VortScreenBase {
public:
    static constexpr int BUTTON_VIDEO = 10;
    static constexpr int BUTTON_CLOSE = 11;

    explicit OmbraFreeSuitView(std::function<void()> done);
    ~OmbraFreeSuitView() override;

    void init_OverrideThis() override;
    void vortButtonPressed_OverrideThis(int id) override;
    void videoFreesuitCallBack(float result);
    void sendUpdateFreeSuitDate();
    void ResUpdateFreeSuitDataCallBack(const engine::HttpResponse* reply);
    void delayRemoveSelf() { closeScreen(); }

private:
    std::function<void()> mDone;
    bool mClaimInFlight = false;
};

class OmbraFreeSuitRewardView : public VortScreenBase {
public:
    static constexpr int BUTTON_OK = 11;

    explicit OmbraFreeSuitRewardView(std::function<void()> done = nullptr);

    void init_OverrideThis() override;
    void vortButtonPressed_OverrideThis(int id) override;
    // "{"type":T,"id":I}" for one item.
    static std::string convertJson(int type, int id);

    // What the view gave: the shown lines, the coins and the upload (empty
    // when nothing was unlocked).
    const std::string& getShownText() const { return mShownText; }
    int getCoinsGiven() const { return mCoins; }
    const std::string& getUploadText() const { return mUpload; }

private:
    std::function<void()> mDone;
    std::string mShownText;
    std::string mUpload;
    int mCoins = 0;
};

class OmbraRegressionGiftBagView : public VortScreenBase {
public:
    static constexpr int BUTTON_CLAIM = 0;

    OmbraRegressionGiftBagView();
    ~OmbraRegressionGiftBagView() override;

    void init_OverrideThis() override;
    void vortButtonPressed_OverrideThis(int id) override;
    void updateRegressionDataGiftBagState();
    void ResUpdateRegressionDataCallBack(const engine::HttpResponse* reply);

private:
    bool mClaimInFlight = false;
};

class OmbraLuxuryGiftBagView : public VortScreenBase {
public:
    static constexpr int BUTTON_VIDEO = 10;
    static constexpr int BUTTON_CLOSE = 11;

    OmbraLuxuryGiftBagView();
    void init_OverrideThis() override;
    void vortButtonPressed_OverrideThis(int id) override;
    // The grant of a finished video; the view has closed by then, so it is
    // not the view's own.
    static void videoLuxuryGiftBagCallBack(float result);
};
