// The distribution channel logged the player out: over the dimmed screen,
// after a short delay (0.1 s), the logout panel with one confirm button
// (id 2) that leaves the whole chain of screens for a new account screen.
// The back key does nothing; the confirm button stays pressable while the
// framework would ignore presses. The three texts given are kept, not
// shown.
#pragma once

#include <string>

#include "framework/VortScreenBase.h"

class ChannelLoginOutDialog : public VortScreenBase {
public:
    static constexpr int BUTTON_CONFIRM = 2;
    static constexpr float BUILD_DELAY_SECONDS = 0.1f;

    ChannelLoginOutDialog(std::string first, std::string second, std::string third);

    void init_OverrideThis() override;
    void vortButtonPressed_OverrideThis(int id) override;
    void keyBackClicked_OverrideThis() override {}
    using VortScreenBase::vortButtonPressable;
    bool vortButtonPressable(int) override { return true; }

    const std::string& getText(int index) const { return mTexts[index < 0 || index > 2 ? 0 : index]; }
    // The hidden button that carries the delayed build step, and the confirm
    // button (null until the build step ran).
    VortButton* getPlaceholderButton() const { return mPlaceholder; }
    VortButton* getConfirmButton() const { return mConfirm; }

private:
    void buildPanel();

    std::string mTexts[3];
    VortButton* mPlaceholder = nullptr;
    VortButton* mConfirm = nullptr;
};
