// The shop of reload lives, opened by the continue offer when none are left:
// one life for 300 coins, five for 500 gold bars, or five and three TNT at
// the next continue for 1000 gold bars. A purchase closes it (the offer then
// spends a life at once); too little money opens the coin or gold-bar screen,
// and when that closes this shop closes too.
#pragma once

#include <array>

#include "framework/VortScreenBase.h"

class VortButton;

class BuyReloadLivesDialog : public VortScreenBase {
public:
    static constexpr int BUTTON_ONE_FOR_COINS = 1;
    static constexpr int BUTTON_FIVE = 2;
    static constexpr int BUTTON_FIVE_AND_TNT = 3;
    static constexpr int BUTTON_CLOSE = 6;

    struct Offer {
        int id;
        int lives;
        int price;
        bool coins;      // the price is in coins (else gold bars)
        bool tntPack;    // three TNT at the next continue
        const char* report;  // the reward log's and the analytics' text
    };
    static const std::array<Offer, 3>& offers();

    // challenge: opened from a challenge stage (10 health a life).
    explicit BuyReloadLivesDialog(bool challenge);

    void init_OverrideThis() override;
    void update_OverrideThis(float dt) override {}
    void keyBackClicked_OverrideThis() override;
    void vortButtonPressed_OverrideThis(int id) override;
    void childScreenClosed_OverrideThis(VortScreenBase* child) override;
    virtual void closeScreen_OverrideThis() {}

    int getHealthPerLife() const;
    VortButton* getOfferButton(int id) const;

private:
    void buy(const Offer& offer);

    bool mChallenge;
    std::array<VortButton*, 3> mOffers{};
};
