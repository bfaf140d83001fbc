// The reward-listener node: pays coins for the time a video advert was
// watched.
//
// The host reports an advert shown (onAdDisplayedNATIVE starts the watch
// timer) and closed (onAdClosedNATIVE, with whether to reward). While the
// timer runs, each frame adds its time; a closed mark ends the timer on the
// next frame. A closed mark that arrives while no timer runs waits: it ends
// the next timer on that timer's first frame.
//
// The reward: 10 coins for at most 5 s watched, 5 + 95 x seconds / 30
// (whole coins) up to 30 s, 100 from 30 s on; a toast with the amount rises
// over the scene, coins rain down with ten coin sounds, and the coins are
// added to the profile.
//
// One node per process (getBillingListener), its per-frame update scheduled
// by the first initListener (the main menu calls it) while a scene exists.
#pragma once

#include "engine/Node.h"

class BillingListener : public engine::Node {
public:
    static constexpr int TOAST_BUTTON_ID = 10000;

    static BillingListener* getBillingListener();
    // Stops and drops the node.
    static void deleteBillingListenerForDEBUG();
    // The host's advert entries.
    static void onAdDisplayedNATIVE();
    static void onAdClosedNATIVE(bool giveReward);

    // Coins for a watch time in seconds.
    static int coinsForWatchTime(float seconds);

    void initListener();
    void startAdTimer();
    void adClosed(bool giveReward);
    void endAdTimerAndShowNormalReward(bool giveReward);
    void playCoinRain();

    void update(float dt) override;

    float getWatchTime() const { return mWatchTime; }
    bool isTimerRunning() const { return mTimerRunning; }
    bool isVideoClosed() const { return mVideoClosed; }
    bool isUpdateScheduledByInit() const { return mUpdateScheduled; }

private:
    BillingListener() = default;

    float mWatchTime = 0.f;
    bool mTimerRunning = false;
    bool mVideoClosed = false;
    bool mGiveReward = false;
    bool mUpdateScheduled = false;
};
