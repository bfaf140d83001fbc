// The credits of the game's sounds. Any button, the back key and a short
// touch outside close it.
#pragma once

#include "framework/VortScreenBase.h"

class SoundCredits : public VortScreenBase {
public:
    static constexpr int BUTTON_OK = 4;

    SoundCredits();

    void init_OverrideThis() override;
    void vortButtonPressed(int) override { closeScreen(); }
};
