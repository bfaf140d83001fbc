// The publisher's account screen, the first real screen of the run.
//
// It shows that the account is being checked: the login page's background
// under a gray veil, with the localised "ombraaccountcheck" text in the middle
// on a dark band. It does not log in, check the binding, sync the player's
// server state or hand over to the main menu.
#pragma once

#include "framework/VortScreenBase.h"

namespace engine {
class Label;
}

class OnlineAccount : public VortScreenBase {
public:
    static constexpr const char* BACKGROUND = "bg/bg_test4.png";
    static constexpr const char* VEIL = "common/graybackground.png";
    static constexpr int VEIL_OPACITY = 150;
    static constexpr const char* CHECKING_TEXT_KEY = "ombraaccountcheck";
    static constexpr int BAND_OPACITY = 170;

    OnlineAccount();

    void init_OverrideThis() override;
    // The exit is handed to the host (here: the program is asked to end).
    void keyBackClicked_OverrideThis() override;
    void childScreenClosed_OverrideThis(VortScreenBase*) override {}
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

    engine::Label* getCheckingLabel() const { return mCheckingLabel; }

private:
    engine::Label* mCheckingLabel = nullptr;
};
