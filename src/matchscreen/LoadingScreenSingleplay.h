// The overlay over an offline match from the moment the match screen builds
// it until the start countdown is over: a title (the level, "welcome" in the
// tutorial) and, in arcade matches, the whole seconds left. Touches go
// through to the match screen; the back key opens the pause dialog on it.
#pragma once

#include <string>

#include "framework/VortScreenBase.h"

namespace engine {
class Label;
}
class GameModel;

class LoadingScreenSingleplay : public VortScreenBase {
public:
    explicit LoadingScreenSingleplay(GameModel* model);

    void init_OverrideThis() override;
    void update_OverrideThis(float dt) override;
    void keyBackClicked_OverrideThis() override;
    void ccTouchesBegan_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void ccTouchesMoved_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void ccTouchesEnded_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event* event) override;

    // The title centred in the layer (0.8 x 0.07 of it) and, above it at the
    // title's scale, the countdown label made with "waitingtoconnect".
    static void addTitleAndCountdown(engine::Node* layer, const std::string& title, engine::Label** titleLabel,
                                     engine::Label** countdownLabel);

    engine::Label* getTitleLabel() const { return mTitle; }
    engine::Label* getCountdownLabel() const { return mCountdown; }

private:
    GameModel* mModel;  // not owned
    engine::Label* mTitle = nullptr;
    engine::Label* mCountdown = nullptr;
    int mShownNumber = 1;
    // The title shows "startingmatchin" (or the tutorial's greeting, which
    // it keeps).
    bool mStartingTextSet = false;
};
