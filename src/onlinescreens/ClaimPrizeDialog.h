// The dialog the award ceremony's claim button opens: "congratulations" and
// the prize of the player's place (0 first: +500 coins and the golden cup;
// places 1 to 3: +200, +100, +25 and the grey cup; any other place shows no
// prize). It pays nothing itself: the ceremony paid. Its button (1) closes it
// like the back key.
#pragma once

#include "framework/VortScreenBase.h"

class ClaimPrizeDialog : public VortScreenBase {
public:
    static constexpr int BUTTON_NICE = 1;

    // The owner is not used.
    ClaimPrizeDialog(VortScreenBase* owner, int standing);

    void init_OverrideThis() override;
    void vortButtonPressed_OverrideThis(int id) override;

    int getStanding() const { return mStanding; }
    // The prize text shown ("+500" ...), empty when none.
    const std::string& getPrizeText() const { return mPrizeText; }

private:
    [[maybe_unused]] VortScreenBase* mOwner;
    int mStanding;
    std::string mPrizeText;
};
