// The dialogs the world map and the quest maps open over themselves for
// their prizes:
//
// - ClaimQuestPrizeDialog pays a milestone prize of the campaign (a world's
//   chest, the last world's final reward) or a finished quest's prize when
//   it is built, once per prize, and shows it: a chest to tap, the rewards
//   flying out of it with their amounts, then OK. A prize taken before is
//   shown at once and not paid again. World rewards are marked taken in the
//   campaign store; a quest prize counts as taken while both its items are
//   unlocked. Items are unlocked, and their upload sent, only when a lock
//   changes.
// - RewardsLockedDialog shows what a chest holds and what is still to do.
// - OutOfLevelsDialog congratulates a player who has played every level.
#pragma once

#include <vector>

#include "framework/VortScreenBase.h"

class VortButton;
namespace engine {
class Sprite;
}

class ClaimQuestPrizeDialog : public VortScreenBase {
public:
    static constexpr int BUTTON_OK = 1;
    static constexpr int BUTTON_CHEST = 2;

    // A world reward: world 1..6, chest 0 or 1, quest 0; a quest prize:
    // world -1, chest -1, quest 1 (robot) or 2 (medieval).
    ClaimQuestPrizeDialog(bool worldReward, int world, int chest, bool alreadyAcquired, int quest);

    void init_OverrideThis() override;
    void keyBackClicked_OverrideThis() override;
    void vortButtonPressed(int id) override;
    virtual void rewardCounterCallback();

    // The amounts of a prize (coins, gold bars).
    static int coinsFor(bool worldReward, int world, int quest);
    static int goldBarsFor(bool worldReward, int world, int quest);

    bool wasPaid() const { return mPaid; }
    bool isAlreadyAcquired() const { return mAlreadyAcquired; }
    int getWorld() const { return mWorld; }
    int getChest() const { return mChest; }
    int getQuest() const { return mQuest; }
    bool isOpened() const { return mOpened; }
    VortButton* getChestButton() const { return mChestButton; }
    VortButton* getOkButton() const { return mOkButton; }
    const std::vector<engine::Sprite*>& getIcons() const { return mIcons; }
    int getLandedIcons() const { return mLanded; }
    // What the icons need before they start their lasting rock.
    int iconsToLand() const { return mWorldReward && mWorld <= 5 ? 2 : 4; }

private:
    void pay();
    void addIcons(bool withLabels);
    void addOkButton();

    engine::Node* mContainer = nullptr;
    VortButton* mChestButton = nullptr;
    VortButton* mOkButton = nullptr;
    int mLanded = 0;
    std::vector<engine::Sprite*> mIcons;
    bool mOpened = false;
    bool mAlreadyAcquired = false;
    bool mWorldReward = false;
    int mQuest = 0;
    int mWorld = 0;
    int mChest = 0;
    bool mPaid = false;
};

class RewardsLockedDialog : public VortScreenBase {
public:
    static constexpr int BUTTON_OK = 0;

    RewardsLockedDialog(bool worldReward, int world, int chest, int quest);

    void init_OverrideThis() override;
    void vortButtonPressed(int id) override;

    // The localised notice shown ("" for an unknown quest).
    const std::string& getMessage() const { return mMessage; }

private:
    bool mWorldReward;
    int mWorld;
    int mChest;
    int mQuest;
    std::string mMessage;
};

class OutOfLevelsDialog : public VortScreenBase {
public:
    static constexpr int BUTTON_OK = 1;

    void init_OverrideThis() override;
    void vortButtonPressed_OverrideThis(int id) override;
};
