// The daily reward: the prompt the main menu shows on a new calendar day
// (ClaimDailyDialog) and the box chooser (SpinnerDialog).
//
// The day of the last recorded reward is stored as its day of the year
// ("tmpdfsf", 0 to 365, local time) and its year since 1900 ("tmpdkhh");
// a stored day of 0 also stands for nothing recorded. Dates come from the
// engine's clock, so tests set the day.
//
// The box chooser: three closed boxes (ids 100, 101, 102); the player picks
// one and receives coins or gold bars (100, 200 or 300), a costume item
// (a face, a hair or a hat priced above 0 and at most 1000 coins) or, with a
// 2 % chance, the jackpot (the snowman pack, or 2500 coins when it is
// already owned). Granting records the day. After the choice only the OK
// button (id 2) remains and closes; the back key does nothing.
//
// The prompt: the claim button (id 1) closes it and opens the coin screen
// at the bottom of the chain; close (id 2) and the back key close it.
#pragma once

#include <string>
#include <vector>

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "framework/VortScreenBase.h"

class VortButton;

class SpinnerDialog : public VortScreenBase {
public:
    static constexpr int BUTTON_OK = 2;
    static constexpr int BUTTON_FIRST_BOX = 100;
    static constexpr const char* KEY_DAY = "tmpdfsf";
    static constexpr const char* KEY_YEAR = "tmpdkhh";

    enum RewardKind { REWARD_COINS = 0, REWARD_GOLD_BARS = 1, REWARD_COSTUME = 2, REWARD_JACKPOT = 3 };
    // Costume categories of the draw.
    enum CostumeCategory { COSTUME_FACE = 0, COSTUME_HAIR = 1, COSTUME_HAT = 2 };

    // What one box gave.
    struct Prize {
        int kind = REWARD_COINS;
        int amount = 0;            // coins or gold bars added
        int category = -1;         // costume category, -1 for none
        int itemId = -1;           // costume item unlocked, -1 for none
        bool snowmanPack = false;  // the jackpot unlocked the snowman pack
        std::string picture;       // what the prize shows; empty for none
    };

    SpinnerDialog();

    // Whether the daily prompt is due today; may record today (see the
    // first start rule in the source).
    static bool shouldCreateDailySpinnerDialog();
    // Records today as the day of the last reward (not flushed).
    static void spinnerRewardGivenResetTimer();
    // The reward kind of one choice: the jackpot when a random float is at
    // most 0.02, else coins, gold bars or a costume item alike.
    static int drawRewardKind();
    // The items of a costume category priced above 0 and at most 1000 coins,
    // in catalogue order.
    static std::vector<int> costumeCandidates(int category);
    // Grants a reward of the kind (drawing its amount or item) and says what
    // it was.
    static Prize grantReward(int kind);
    // A costume item of the category (drawn among its candidates) unlocked;
    // nothing when the category has none.
    static Prize grantCostume(int category);
    // Test support: the sparkle countdown back to its start.
    static void resetSparkleForTests();

    void init_OverrideThis() override;
    void update_OverrideThis(float dt) override;
    void keyBackClicked_OverrideThis() override {}
    void vortButtonPressed_OverrideThis(int id) override;

    void awardPlayer(int box);
    void cleanRewardBoxes(int box);
    void startRewardAnimation();

    // --- read by tests ------------------------------------------------------
    VortButton* getBox(int i) const { return i >= 0 && i < 3 ? mBoxes[i] : nullptr; }
    VortButton* getOkButton() const { return mOk; }
    engine::Sprite* getPrizeSprite() const { return mPrizeSprite; }
    bool isRewardGiven() const { return mRewardGiven; }
    int getRewardKind() const { return mRewardKind; }
    const Prize& getPrize() const { return mPrize; }

private:
    engine::Sprite* mPrizeSprite = nullptr;
    engine::Sprite* mBackground = nullptr;
    engine::Label* mInstruction = nullptr;
    VortButton* mBoxes[3] = {nullptr, nullptr, nullptr};
    int mRewardKind = REWARD_COINS;
    bool mRewardGiven = false;
    engine::Label* mTitle = nullptr;
    VortButton* mOk = nullptr;
    Prize mPrize;
};

class ClaimDailyDialog : public VortScreenBase {
public:
    static constexpr int BUTTON_CLAIM = 1;
    static constexpr int BUTTON_CLOSE = 2;

    ClaimDailyDialog();

    void init_OverrideThis() override;
    void keyBackClicked_OverrideThis() override { closeScreen(); }
    void vortButtonPressed_OverrideThis(int id) override;

    VortButton* getClaimButton() const { return mClaim; }
    VortButton* getCloseButton() const { return mClose; }

private:
    VortButton* mClaim = nullptr;
    VortButton* mClose = nullptr;
};
