// The explanation of the campaign shop's power-ups: six rows of a picture
// and what it does, and an OK text button. Any button closes it; presses
// arrive at the listener entry.
#pragma once

#include "framework/VortScreenBase.h"

class HowToPlayCampaignShop : public VortScreenBase {
public:
    static constexpr int BUTTON_OK = 10;

    HowToPlayCampaignShop();

    void init_OverrideThis() override;
    void vortButtonPressed(int) override { closeScreen(); }
};
