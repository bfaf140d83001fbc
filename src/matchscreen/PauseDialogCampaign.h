// The pause dialog of campaign, challenge and quest levels: the arcade pause
// dialog under the level's title, without the bot difficulty.
#pragma once

#include "matchscreen/PauseDialog.h"

class PauseDialogCampaign : public PauseDialog {
protected:
    const char* titleKey() const override { return "levelpaused"; }
    bool offersBotDifficulty() const override { return false; }
};
