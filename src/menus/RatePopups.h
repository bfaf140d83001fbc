// The rate-the-game prompt (RateUsDialog) and the newer-version prompt
// (InvalidVersionDialog).
//
// The rate test answers true only from its second call in a run, while the
// player has not asked never to be asked, more than 6 campaign levels are
// completed and more than three days (259199 s) have passed since the
// prompt was last built; building the prompt stores the time.
// Buttons: 1 rate now (stores "rated" and never-ask, opens the store page),
// 3 never (never-ask); every answer closes. There is no button 2.
//
// The version prompt: 1 opens the store page and stays, 2 and the back key
// close it.
#pragma once

#include "framework/VortScreenBase.h"

class RateUsDialog : public VortScreenBase {
public:
    static constexpr int BUTTON_RATE = 1;
    static constexpr int BUTTON_LATER = 2;
    static constexpr int BUTTON_NEVER = 3;
    static constexpr int SECONDS_BETWEEN = 259199;

    static int amountOfTimesAsked;
    static bool shouldShowRateUsDialog();

    RateUsDialog();

    void init_OverrideThis() override;
    void vortButtonPressed(int id) override;
};

class InvalidVersionDialog : public VortScreenBase {
public:
    static constexpr int BUTTON_DOWNLOAD = 1;
    static constexpr int BUTTON_CANCEL = 2;

    InvalidVersionDialog();

    void init_OverrideThis() override;
    void keyBackClicked_OverrideThis() override { closeScreen(); }
    void vortButtonPressed_OverrideThis(int id) override;
};
