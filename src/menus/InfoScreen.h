// The studio's information screen: the rights notice, the engine credits,
// the cloud-save note, and buttons to the sound credits (id 3), the licence
// agreement (1) and the privacy policy (2) pages; OK (id 4), the back key
// and a short touch outside close it.
#pragma once

#include "framework/VortScreenBase.h"

class InfoScreen : public VortScreenBase {
public:
    static constexpr int BUTTON_LICENCE = 1;
    static constexpr int BUTTON_PRIVACY = 2;
    static constexpr int BUTTON_SOUND_CREDITS = 3;
    static constexpr int BUTTON_OK = 4;

    InfoScreen();

    void init_OverrideThis() override;
    void vortButtonPressed(int id) override;
};
