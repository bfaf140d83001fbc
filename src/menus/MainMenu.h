// The main menu as a match leaves to it: a title and, when one is given, a
// message (an interrupted online match says why). It offers no buttons. It
// is where a player lands on leaving a match.
#pragma once

#include <string>

#include "framework/VortScreenBase.h"

namespace engine {
class Label;
}

class MainMenu : public VortScreenBase {
public:
    // `message`: a text shown under the title; empty for none.
    explicit MainMenu(const std::string& message);

    void init_OverrideThis() override;
    // The menu is the bottom of the chain: the back key does nothing.
    void keyBackClicked_OverrideThis() override {}

    const std::string& getMessage() const { return mMessage; }

private:
    std::string mMessage;
};
