// The continue offer after the hero's death in a campaign, quest or
// challenge level. The board opens it in place of the results when the level
// is lost, a cell to bring the hero back on exists and no objective failed.
//
// Continue spends one reload life (the campaign store's currency, 5 at first
// start) and brings the hero back; with none left it opens the reload-life
// shop, whose purchase is spent at once on closing (with a bought TNT pack).
// Close, or the back key, gives the level up: the results follow.
#pragma once

#include "framework/VortScreenBase.h"

class GameScreenInterface;
class VortButton;

class PlayerDiedDialog : public VortScreenBase {
public:
    static constexpr int BUTTON_CONTINUE = 1;
    static constexpr int BUTTON_CLOSE = 2;
    // A free continue for a video; no button of this edition carries it.
    static constexpr int BUTTON_VIDEO = 4;

    // The dialog over `screen` (not owned); null means the live match screen.
    explicit PlayerDiedDialog(GameScreenInterface* screen = nullptr);
    ~PlayerDiedDialog() override;

    void init_OverrideThis() override;
    void update_OverrideThis(float dt) override {}
    void keyBackClicked_OverrideThis() override;
    void vortButtonPressed_OverrideThis(int id) override;
    void childScreenClosed_OverrideThis(VortScreenBase* child) override;
    virtual void closeScreen_OverrideThis() {}

    // The video continue's end: 0 brings the hero back.
    void PlayerDiedDialogCallback(float value);
    // The interstitial's reward the board passes to the host (this edition's
    // host never calls it back): 0 grants 10 to 30 coins.
    static void GetMoreCoinsCallback(float value);

    // The health a continue gives the hero in this level.
    int getHealthPerLife() const;
    VortButton* getContinueButton() const { return mContinue; }
    VortButton* getCloseButton() const { return mClose; }

private:
    // One reload life for the hero; false when none was left.
    bool continueWithReloadLife();

    GameScreenInterface* mScreen;
    VortButton* mContinue = nullptr;
    VortButton* mClose = nullptr;
    bool mDone = false;
};
