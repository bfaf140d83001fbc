// The tips screen that shows the how-to-play help. Opened close-only it has
// just a close button (id 11); otherwise its OK button (id 10) tells the host
// the game leaves its main screen and starts an offline training match in
// place of the whole chain of screens, and the close button is there but
// hidden and disabled. Presses arrive at the listener entry.
#pragma once

#include "framework/VortScreenBase.h"

class HowToPlay;

class OnlyTutorialScreen : public VortScreenBase {
public:
    static constexpr int BUTTON_OK = 10;
    static constexpr int BUTTON_CLOSE = 11;

    explicit OnlyTutorialScreen(bool closeOnly);

    void init_OverrideThis() override;
    void vortButtonPressed(int id) override;

    bool isCloseOnly() const { return mCloseOnly; }
    HowToPlay* getHelp() const { return mHelp; }
    VortButton* getOkButton() const { return mOk; }
    VortButton* getCloseButton() const { return mClose; }

private:
    bool mCloseOnly;
    HowToPlay* mHelp = nullptr;
    VortButton* mOk = nullptr;
    VortButton* mClose = nullptr;
};
