// The coin screen (gold-bar flag false) or the gold-bar screen (true), which
// many screens open when the player lacks coins or gold bars.
//
// In this edition the screen closes again as it opens (init_OverrideThis
// closes it), so a player who lacks coins sees nothing change: the screen
// that opened it stays as it was. The rest is the screen as it stands:
//
// Buttons (the listener entry): 16 the host's offer wall; 17 a free coin
// video (100 coins) and 18 a free gold-bar video (50 gold bars), each at most
// 5 a day (the counters "checkVideoShopPlayCount" and
// "VideoGoldsShopPlayCount"); 19 closes; 1000 and 1001 switch to the coin
// and the gold-bar tab. Without a video ready the coin button does nothing
// and the gold-bar button says "novideotips"; at the limit the gold-bar
// button says "videolimittime" (host message boxes titled "tips").
//
// The video callbacks act only on the result 0 (the video was watched):
// they raise the day's counter, grant the reward, show the rain, and report
// the grant to the game server (reward log and item event). The coin
// callback also refreshes the video button of the edition's main menu when
// that menu opened the screen, whatever the result.
#pragma once

#include "framework/VortScreenBase.h"

class GetMoreCoins : public VortScreenBase {
public:
    static constexpr int BUTTON_OFFER_WALL = 16;
    static constexpr int BUTTON_COIN_VIDEO = 17;
    static constexpr int BUTTON_GOLD_VIDEO = 18;
    static constexpr int BUTTON_CLOSE = 19;
    static constexpr int BUTTON_COINS_TAB = 1000;
    static constexpr int BUTTON_GOLD_TAB = 1001;
    static constexpr int VIDEO_LIMIT = 5;
    static constexpr int COINS_PER_VIDEO = 100;
    static constexpr int GOLD_BARS_PER_VIDEO = 50;

    explicit GetMoreCoins(bool goldBars);

    void init_OverrideThis() override;
    void vortButtonPressed(int id) override;

    void GetMoreCoinsCallback(float result);
    void GetMoreGoldsCallback(float result);

    // The layout of the screen's current tab (the content is built anew).
    void GameStar();

    bool isGoldBars() const { return mGoldBars; }
    VortButton* getCoinVideoButton() const { return mCoinVideo; }
    VortButton* getGoldVideoButton() const { return mGoldVideo; }

private:
    bool mGoldBars;
    VortButton* mCoinVideo = nullptr;
    VortButton* mGoldVideo = nullptr;
};
