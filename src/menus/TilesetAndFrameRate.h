// Two settings choices and a help page:
//
//  - TilesetDialog: the classic (id 1, profile property 38 = 0) or the
//    modern (id 2, property 38 = 1) look of the map cells; 3 and the back
//    key cancel without a change. Each choice first sends its analytics
//    event, labelled by where the dialog was opened from.
//  - PowerSavingDialog: the frame-rate choice, 10 high, 11 medium, 12 low;
//    each asks the host for its target (1, 30 or 18, passed on as they are)
//    and stores the choice as property 19. 13 opens the help page, 3 (OK)
//    closes. Opening the dialog applies nothing: the stored choice is only
//    shown selected (none when it is outside 0 to 2).
//  - FPSHelpScreen: the help text of the frame-rate choice; any button and
//    the back key close it.
#pragma once

#include "framework/VortScreenBase.h"

class VortButton;

class TilesetDialog : public VortScreenBase {
public:
    static constexpr int BUTTON_CLASSIC = 1;
    static constexpr int BUTTON_MODERN = 2;
    static constexpr int BUTTON_CANCEL = 3;

    // openedFromMainMenu: the analytics label ("main", else "settings").
    explicit TilesetDialog(bool openedFromMainMenu);

    void init_OverrideThis() override;
    void keyBackClicked_OverrideThis() override;
    void vortButtonPressed(int id) override;

private:
    void choose(int id);

    bool mFromMainMenu;
};

class PowerSavingDialog : public VortScreenBase {
public:
    static constexpr int BUTTON_OK = 3;
    static constexpr int BUTTON_HIGH = 10;
    static constexpr int BUTTON_MEDIUM = 11;
    static constexpr int BUTTON_LOW = 12;
    static constexpr int BUTTON_HELP = 13;
    static constexpr int PROPERTY_FRAME_RATE = 19;

    // The host's target for a choice: 1 high, 30 medium, 18 low, 1 for any
    // other.
    static int targetForChoice(int choice);

    PowerSavingDialog();

    void init_OverrideThis() override;
    void vortButtonPressed(int id) override;

    void fpsBtnPressed(int choice);

    // The button of a choice 0 to 2 (null otherwise).
    VortButton* getChoiceButton(int choice) const { return choice >= 0 && choice < 3 ? mChoices[choice] : nullptr; }

private:
    VortButton* mChoices[3] = {nullptr, nullptr, nullptr};
};

class FPSHelpScreen : public VortScreenBase {
public:
    FPSHelpScreen();

    void init_OverrideThis() override;
    void vortButtonPressed(int id) override;
};
