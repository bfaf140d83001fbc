// The pause menu of campaign, quest and challenge levels: the level's title,
// resume (also the back key), a retry (not in challenge stages) that starts
// the level afresh, the way back to the world map, the music and sound
// switches and the controller settings.
//
// Opening it asks the host for an interstitial in offline games and puts the
// scheduler back to its normal pace; the match stands through the match
// screen's paused flag, which resuming clears. In builds with assertions on,
// and only while the maps' debug switch is on, two debug buttons are added:
// 997 removes (or brings back) walls and monsters of generated levels and
// restarts, 999 completes the level at once.
#pragma once

#include <map>
#include <string>

#include "framework/VortScreenBase.h"

class GameScreenInterface;
class VortButton;

class PauseDialogCampaign : public VortScreenBase {
public:
    static constexpr int BUTTON_PLAY = 1;
    static constexpr int BUTTON_MENU = 2;
    static constexpr int BUTTON_RETRY = 3;
    static constexpr int BUTTON_MUSIC = 4;
    static constexpr int BUTTON_SOUND = 5;
    static constexpr int BUTTON_CONTROLLER = 7;
    static constexpr int BUTTON_DEBUG_WALLS = 997;
    static constexpr int BUTTON_DEBUG_COMPLETE = 999;

    // The dialog of `screen` (not owned); null means the live match screen.
    explicit PauseDialogCampaign(GameScreenInterface* screen = nullptr);
    ~PauseDialogCampaign() override;

    void init_OverrideThis() override;
    void update_OverrideThis(float dt) override {}
    void keyBackClicked_OverrideThis() override;
    void vortButtonPressed_OverrideThis(int id) override;
    virtual void closeScreen_OverrideThis() {}

    // The title for the screen's game: the level number, the bonus level, the
    // tutorial, or the season challenge (also for other game types, logged).
    static std::string titleFor(const GameScreenInterface* screen);
    VortButton* getButton(int id) const;
    GameScreenInterface* getGameScreen() const { return mScreen; }

private:
    VortButton* keep(VortButton* button);
    void resume();
    void retry();
    void toWorldMap();

    GameScreenInterface* mScreen;
    std::map<int, VortButton*> mButtons;
};
