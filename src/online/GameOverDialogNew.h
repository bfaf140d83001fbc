// The lobby of every arcade match that is not a tournament, in its smallest
// form: the round's result (the winner's name or a draw), each player's
// round wins, the coins of the round and the profile's total, and two
// buttons: the next match and the menu (the back key is the menu).
#pragma once

#include "online/GameOverDialogBase.h"

namespace engine {
class Label;
}

class GameOverDialogNew : public GameOverDialogBase {
public:
    static constexpr int BUTTON_MENU = 1;
    static constexpr int BUTTON_PLAY = 2;

    GameOverDialogNew(MultiplayController* controller, GameModel* model);

    void init_OverrideThis() override;
    void keyBackClicked_OverrideThis() override;
    void vortButtonPressed_OverrideThis(int id) override;

    // The result line as shown ("<name> wins!", a draw, or the lobby title
    // before the first match).
    const std::string& getResultText() const { return mResultText; }
    const std::string& getCoinsText() const { return mCoinsText; }
    VortButton* getPlayButton() const { return mPlayButton; }

private:
    std::string mResultText;
    std::string mCoinsText;
    VortButton* mPlayButton = nullptr;
};
