// The base main menu: a title, a message when one is given (an interrupted
// online match says why) and the play button that opens the multiplayer
// mode menu. Building it forgets the next-battle votes other players sent;
// its first frame sets up the region handling. It is where a player lands
// on leaving a match.
#pragma once

#include <string>

#include "framework/VortScreenBase.h"

namespace engine {
class Label;
}
class VortButton;

class MainMenu : public VortScreenBase {
public:
    static constexpr int BUTTON_PLAY = 1;

    // `message`: a text shown under the title; empty for none.
    explicit MainMenu(const std::string& message);

    void init_OverrideThis() override;
    void update_OverrideThis(float dt) override;
    void vortButtonPressed_OverrideThis(int id) override;
    // The menu is the bottom of the chain: the back key does nothing.
    void keyBackClicked_OverrideThis() override {}

    const std::string& getMessage() const { return mMessage; }
    VortButton* getPlayButton() const { return mPlay; }

private:
    std::string mMessage;
    VortButton* mPlay = nullptr;
    bool mFirstFrameDone = false;
};
