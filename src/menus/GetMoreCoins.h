// The coin screen (or, with goldBars, the gold-bar screen) as a stand-in: a
// panel with its title and a close button, selling nothing; the back key
// closes it.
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
