// The connection-problem dialog. Kind 0 (the only kind this edition opens)
// tells the player that the device has no network ("logintopicwifi",
// "logintextwifi") over a dimmed screen, with a retry and a close button.
// Retry looks at the network again: with a network the dialog closes,
// without one its parent replaces it with a new dialog of kind 0.
#pragma once

#include "framework/VortScreenBase.h"

class LogInDialog : public VortScreenBase {
public:
    static constexpr int KIND_NO_NETWORK = 0;
    static constexpr int BUTTON_RETRY = 1;
    static constexpr int BUTTON_CLOSE = 2;

    explicit LogInDialog(int kind);

    void init_OverrideThis() override;
    void vortButtonPressed_OverrideThis(int id) override;

    int getKind() const { return mKind; }

private:
    int mKind;
};
