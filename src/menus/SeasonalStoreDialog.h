// The theme-pack offer for one pack as a stand-in: a panel with the pack's
// name and a close button, selling nothing. With
// reapply, a pack that is already owned has its unlocks applied again
// (every item whose picture starts with the pack's prefix) when the offer
// opens.
#pragma once

#include "framework/VortScreenBase.h"
#include "wardrobe/GameTheme.h"

class SeasonalStoreDialog : public VortScreenBase {
public:
    SeasonalStoreDialog(GameTheme::Theme theme, bool reapply);

    void init_OverrideThis() override;

    GameTheme::Theme getTheme() const { return mTheme; }
    bool isReapply() const { return mReapply; }

private:
    GameTheme::Theme mTheme;
    bool mReapply;
};
