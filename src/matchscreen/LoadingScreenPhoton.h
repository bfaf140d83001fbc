// The overlay over an online match while the device waits for the round's
// map and its synced start: the status text ("syncstate_0") until a start
// timer runs, then "startingmatchin" with the whole seconds to the start (both
// empty in a warm-up round). It closes itself when the round begins. Touches
// go through to the match screen; the back key opens the pause dialog over
// it.
#pragma once

#include "framework/VortScreenBase.h"

namespace engine {
class Label;
}
class GameModel;
class MultiplayController;

class LoadingScreenPhoton : public VortScreenBase {
public:
    LoadingScreenPhoton(MultiplayController* controller, GameModel* model);

    void init_OverrideThis() override;
    void update_OverrideThis(float dt) override;
    void keyBackClicked_OverrideThis() override;
    void vortButtonPressed_OverrideThis(int id) override {}
    void childScreenClosed_OverrideThis(VortScreenBase* child) override {}
    void ccTouchesBegan_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void ccTouchesMoved_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void ccTouchesEnded_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event* event) override;

    engine::Label* getStatusLabel() const { return mStatus; }
    engine::Label* getCountdownLabel() const { return mCountdown; }

private:
    MultiplayController* mController;  // not owned
    GameModel* mModel;                 // not owned
    engine::Label* mStatus = nullptr;
    engine::Label* mCountdown = nullptr;
    int mShownSecond = 1;
    bool mStatusSet = false;
};
