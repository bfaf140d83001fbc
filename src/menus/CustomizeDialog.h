// The costume customisation screen as the pause dialog opens it: a panel
// with its title and a close button; the back key closes it. It shows no
// costume items.
#pragma once

#include "framework/VortScreenBase.h"

class CustomizeDialog : public VortScreenBase {
public:
    // openedFromMatch: opened from an online match's pause dialog (no shop
    // offers then); showNextGameNote: tell the player that the costume shows
    // from the next match on.
    CustomizeDialog(bool openedFromMatch, bool showNextGameNote);

    void init_OverrideThis() override;

    bool isOpenedFromMatch() const { return mOpenedFromMatch; }
    bool isShowingNextGameNote() const { return mShowNextGameNote; }

private:
    bool mOpenedFromMatch;
    bool mShowNextGameNote;
};
