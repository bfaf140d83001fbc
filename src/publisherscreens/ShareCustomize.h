// The costume share screen, in its smallest form until the edition's share
// screens come: a panel with the share title and a close button; the back
// key closes it.
#pragma once

#include "framework/VortScreenBase.h"

class ShareCustomize : public VortScreenBase {
public:
    ShareCustomize();

    void init_OverrideThis() override;
};
