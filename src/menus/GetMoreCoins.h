// The coin screen (or, with goldBars, the gold-bar screen), in its smallest
// form until the shop screens come: a panel with its title and a close
// button; the back key closes it.
#pragma once

#include "framework/VortScreenBase.h"

class GetMoreCoins : public VortScreenBase {
public:
    explicit GetMoreCoins(bool goldBars);

    void init_OverrideThis() override;

    bool isGoldBars() const { return mGoldBars; }

private:
    bool mGoldBars;
};
