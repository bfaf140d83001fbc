// The pause dialog of training and online matches (campaign, challenge and
// quest levels have their own, which builds on this one).
//
// Offline it offers the bot difficulty (a choice restarts the match with
// it), resume, restart and leave; online it asks whether to leave the match.
// Both offer the music and sound switches, the controller settings and the
// costume customisation.
//
// Opening it puts the scheduler back to its normal pace: one update per
// frame (a ghost-mode speed-up ends) and time scale 1 (a frozen zoom drag
// cannot keep the dialog and the match standing). The match itself stands
// through the match screen's paused flag, which the screen or the loading
// overlay set before opening the dialog; resuming clears it. The back key
// resumes.
#pragma once

#include <map>

#include "framework/VortScreenBase.h"

class GameScreen;
class VortButton;

class PauseDialog : public VortScreenBase {
public:
    static constexpr int BUTTON_PLAY = 1;
    static constexpr int BUTTON_MENU = 2;
    static constexpr int BUTTON_RETRY = 3;
    static constexpr int BUTTON_MUSIC = 4;
    static constexpr int BUTTON_SOUND = 5;
    // Bot difficulty 0, 1 and 2.
    static constexpr int BUTTON_DIFFICULTY_0 = 6;
    static constexpr int BUTTON_DIFFICULTY_1 = 7;
    static constexpr int BUTTON_DIFFICULTY_2 = 8;
    static constexpr int BUTTON_CONTROLLER = 9;
    static constexpr int BUTTON_CUSTOMIZE = 10;
    // The invisible button that takes the touches outside the panel.
    static constexpr int BUTTON_TOUCH_BLOCKER = 60;

    // The dialog of `screen`; null means the live match screen.
    explicit PauseDialog(GameScreen* screen = nullptr);
    // The pause dialog for a match screen: a level's (campaign, challenge,
    // quest; from the factory) or this one.
    static VortScreenBase* createFor(GameScreen* screen);

    void init_OverrideThis() override;
    void keyBackClicked_OverrideThis() override;
    void vortButtonPressed_OverrideThis(int id) override;

    // A fresh copy of the screen's match takes its place: as its parent's
    // child when the screen has a parent, else as the topmost screen. The
    // copy starts at the normal pace. Offline matches only.
    static void restartMatch(GameScreen* screen);

    GameScreen* getGameScreen() const { return mScreen; }
    // A button of the dialog by its id, or null.
    VortButton* getButton(int id) const;
    bool isOnlineDialog() const { return mOnline; }

protected:
    // The title key of the offline panel.
    virtual const char* titleKey() const { return "paused"; }
    // The bot-difficulty row (levels have no bots to choose).
    virtual bool offersBotDifficulty() const { return true; }
    void resume();
    void restart();
    void leaveToMenu();

private:
    void buildOffline(engine::Node* layer);
    void buildOnline(engine::Node* layer);
    // Music and sound switches at height y, controller settings and
    // customisation.
    void buildSwitches(engine::Node* layer, float y);
    VortButton* keep(VortButton* button);
    void chooseDifficulty(int difficulty);

    GameScreen* mScreen;
    bool mOnline = false;
    VortButton* mSoundSwitch = nullptr;
    VortButton* mMusicSwitch = nullptr;
    std::map<int, VortButton*> mButtons;
};
