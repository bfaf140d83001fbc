// The costume share screen as a stand-in: a panel with the share title and
// a close button, sharing nothing; the back key closes it.
#pragma once

#include "framework/VortScreenBase.h"

class ShareCustomize : public VortScreenBase {
public:
    ShareCustomize();

    void init_OverrideThis() override;
};
