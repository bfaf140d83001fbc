// The pause dialog of arcade matches, in its smallest form until the
// overlays come: a dimmed panel with "resume", "restart" (offline) and
// "menu". Resuming clears the match screen's paused flag; restarting puts a
// copy of the match screen in place of the old one; leaving goes to the main
// menu and switches the tutorial off for the rest of the run. The back key
// resumes.
#pragma once

#include "framework/VortScreenBase.h"

class PauseDialog : public VortScreenBase {
public:
    static constexpr int BUTTON_RESUME = 1;
    static constexpr int BUTTON_RESTART = 2;
    static constexpr int BUTTON_MENU = 3;

    PauseDialog();

    void init_OverrideThis() override;
    void keyBackClicked_OverrideThis() override;
    void vortButtonPressed_OverrideThis(int id) override;

protected:
    // The title key of the panel.
    virtual const char* titleKey() const { return "paused"; }
    void resume();
    void restart();
    void leaveToMenu();
};
