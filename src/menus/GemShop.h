// The gem shop: campaign gems (red, green, blue) bought with gold bars, in
// one row of level-0 gems and, from the third world on, a second row of one
// higher level; and one free gem for watching a rewarded video.
//
// Offered levels by the world of the next campaign level: worlds 1 and 2
// level 0 only; world 3 levels 0 and 1; world 4 and later levels 0 and 1
// while at most 128 levels are completed, else 0 and 2.
//
// Buttons: a gem is 3 x level + colour (0 to 8); 98 the free gem; 99 both
// the "ready" button and the close button. Without enough gold bars the
// gold-bar screen opens instead. The free gem shown on its button (a dark
// silhouette, drawn once per run) is the gem granted when the video has
// been watched; the buttons then move to the wide spacing and the free-gem
// button goes.
//
// Every purchase is reported: the new count of the gem, the host event, a
// reward log (the gem's name numbered level + 1), a cost log and the
// gold-bar item event, in that order.
#pragma once

#include <vector>

#include "framework/VortScreenBase.h"
#include "progress/SinglePlayerData.h"

class VortButton;

class BuyGemsDialog : public VortScreenBase {
public:
    static constexpr int BUTTON_FREE_GEM = 98;
    static constexpr int BUTTON_READY = 99;
    static constexpr int PRICE_UNKNOWN = 9999;

    // The free gem shown (and granted) in this run; colour 5 until the first
    // shop is built.
    static Gem mRewardGem;

    BuyGemsDialog();

    // The price in gold bars of a gem (colour 0 red, 1 green, 2 blue).
    static int getPrice(int colour, int level);
    // The gem of a button id 0 to 8.
    static Gem gemForButton(int id);
    // The gem levels offered for the current campaign progress (one or two).
    static std::vector<int> offeredLevels();
    // The free gem, drawn when none is yet (colour by lrand48() % 3; level 1
    // with a one-in-ten chance once more than 50 levels are completed).
    static void chooseRewardGemIfNeeded();
    // The gem's name in the game server's logs: "%d级红宝石" and so on with
    // the number put in.
    static std::string gemLogName(int colour, int number);
    // Test support: no free gem drawn yet.
    static void resetForTests();

    void init_OverrideThis() override;
    void vortButtonPressed(int id) override;

    // The rewarded video's completion: 0 means watched to the end.
    void updateBtnPositions(float result);
    // The gem buttons at the wide spacing, the free-gem button hidden.
    void updateButtonPositions();

    // --- read by tests ------------------------------------------------------
    VortButton* getGemButton(int id) const;
    VortButton* getFreeGemButton() const { return mFreeGem; }
    bool hasSecondRow() const { return mSecondRow[0] != nullptr; }

private:
    void buyGem(int id);
    void placeGemButtons(bool withFreeGem);
    VortButton* addGemButton(const Gem& gem, int id);

    VortButton* mFirstRow[3] = {nullptr, nullptr, nullptr};
    VortButton* mSecondRow[3] = {nullptr, nullptr, nullptr};
    VortButton* mFreeGem = nullptr;
    int mSecondLevel = -1;
};
