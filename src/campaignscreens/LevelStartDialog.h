// The pop-up that holds a single-player level between the opening map scroll
// and the start of play: the level's title and the go button. The board
// view opens it, with the match screen paused, for campaign levels above 1,
// the first challenge stage and every quest level.
//
// This form sells no boosts: go (or the back key, or the gamepad's A or
// start) clears the match screen's paused flag, starts the match countdown
// and closes the dialog.
#pragma once

#include <string>

#include "framework/VortScreenBase.h"

class GameScreenInterface;
class VortButton;

class LevelStartDialog : public VortScreenBase {
public:
    static constexpr int BUTTON_GO = 3;

    // The dialog of `screen` (not owned); null means the live match screen.
    explicit LevelStartDialog(GameScreenInterface* screen = nullptr);

    void init_OverrideThis() override;
    void keyBackClicked_OverrideThis() override;
    void vortButtonPressed_OverrideThis(int id) override;
    void update_OverrideThis(float dt) override;

    // Starts the level: the match screen runs again, the countdown starts at
    // once and the dialog closes. Once only.
    void startGameCallback();

    // The title the dialog shows for the screen's level.
    static std::string titleFor(const GameScreenInterface* screen);
    VortButton* getGoButton() const { return mGo; }
    bool hasStarted() const { return mStarted; }

private:
    GameScreenInterface* mScreen;
    VortButton* mGo = nullptr;
    bool mStarted = false;
};
