// The quit confirmation on the common dialog frame: "exit" (id 1) ends the
// application through the engine's director, "cancel" (id 2), the back key
// and a short touch outside the panel close the dialog. Presses arrive at
// the listener entry.
#pragma once

#include "engine/Label.h"
#include "framework/VortScreenBase.h"

class ExitDialog : public VortScreenBase {
public:
    static constexpr int BUTTON_EXIT = 1;
    static constexpr int BUTTON_CANCEL = 2;

    ExitDialog();

    void init_OverrideThis() override;
    void vortButtonPressed(int id) override;

    // --- read by tests ------------------------------------------------------
    VortButton* getExitButton() const { return mExit; }
    VortButton* getCancelButton() const { return mCancel; }

private:
    VortButton* mExit = nullptr;
    VortButton* mCancel = nullptr;
};
