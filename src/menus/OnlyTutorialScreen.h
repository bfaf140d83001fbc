// The how-to-play tips: a panel over a dimmed screen with the tips text and
// a close button (id 11). Unless it is opened to be closed only, it also
// has an OK button (id 10) that starts an offline training match in place
// of the whole chain of screens.
#pragma once

#include "framework/VortScreenBase.h"

class OnlyTutorialScreen : public VortScreenBase {
public:
    static constexpr int BUTTON_OK = 10;
    static constexpr int BUTTON_CLOSE = 11;

    explicit OnlyTutorialScreen(bool closeOnly);

    void init_OverrideThis() override;
    void vortButtonPressed_OverrideThis(int id) override;

    bool isCloseOnly() const { return mCloseOnly; }

private:
    bool mCloseOnly;
};
