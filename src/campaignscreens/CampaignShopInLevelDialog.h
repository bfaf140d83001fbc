// The shop of a merchant inside a level: three goods for gold bars, each
// with the number the merchant still has. The board opens it, with the match
// paused, when the hero asks a friendly merchant on its cell; closing it (its
// button or the back key) lets the match run again.
//
// The goods come from the level's table by the merchant's link tag; the
// counts sold live in the merchant's behaviour, so reopening the shop of the
// same merchant shows what is left and another merchant counts its own. A
// good bought takes effect at once, as if the hero had picked it up, and is
// told to the level's rules. Without enough gold bars the gold-bar screen
// opens instead. A monster that is no merchant shows no goods. Each good
// bought is reported as a grant, and its price, when it has one, as a spend
// of gold bars.
#pragma once

#include <array>

#include "framework/VortScreenBase.h"
#include "match/GameModel.h"

class GameScreenInterface;
class MerchantAI;
class MonsterChar;
class VortButton;
namespace engine {
class Label;
}

class CampaignShopInLevelDialog : public VortScreenBase {
public:
    static constexpr int BUTTON_CLOSE = 1;
    static constexpr int BUTTON_BUY = 10;    // 10, 11, 12
    static constexpr int BUTTON_STEAL = 20;  // 20, 21, 22: built hidden and off

    // Neither is owned; a null screen means the live match screen. A null
    // merchant asserts and the dialog offers nothing.
    CampaignShopInLevelDialog(GameScreenInterface* screen, MonsterChar* merchant);
    ~CampaignShopInLevelDialog() override;

    void init_OverrideThis() override;
    void update_OverrideThis(float dt) override {}
    void keyBackClicked_OverrideThis() override;
    void vortButtonPressed_OverrideThis(int id) override;
    void childScreenClosed_OverrideThis(VortScreenBase* child) override {}
    virtual void closeScreen_OverrideThis() {}

    // The three goods of a merchant with the link tag in the model's level.
    static MerchantItemsInMap getMerchantItemsForLevel(GameModel* model, int linkTag);
    // The goods' pictures, prices and gold icons on the three offers.
    void loadItemsAndButtons();
    // Sold-out offers: the buy button off and its background grey.
    void checkItemLimits();

    const MerchantItemsInMap& getGoods() const { return mGoods; }
    // How many of the offer (0 to 2) the merchant still has.
    int getRemaining(int offer) const;
    VortButton* getBuyButton(int offer) const;
    VortButton* getStealButton(int offer) const;

private:
    void buy(int offer);
    void close();
    void refreshGoldCounter();

    GameScreenInterface* mScreen;
    MonsterChar* mMerchant;
    MerchantAI* mMerchantAI;  // null for a monster that is no merchant
    MerchantItemsInMap mGoods;
    std::array<engine::Node*, 3> mOffers{};
    std::array<engine::Node*, 3> mPictureHolders{};
    std::array<engine::Label*, 3> mStockLabels{};
    std::array<VortButton*, 3> mBuyButtons{};
    std::array<VortButton*, 3> mStealButtons{};
    engine::Label* mGoldCounter = nullptr;
};
