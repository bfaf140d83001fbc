// The first screen of the run: the studio logo on black. On its second
// update (after the logo has been on screen for one frame) it calls its
// factory and replaces itself with the screen the factory returns.
#pragma once

#include <functional>

#include "framework/VortScreenBase.h"

class LoadingScreen : public VortScreenBase {
public:
    // Returns a new screen (not yet handed to the chain).
    using Factory = std::function<VortScreenBase*()>;

    explicit LoadingScreen(Factory factory);

    void init_OverrideThis() override;
    void update_OverrideThis(float dt) override;

private:
    Factory mFactory;
    bool mUpdatedOnce = false;
};
