// The offers of the temporary level boosts (OmbraTempRefuelData):
//  - OmbraNecessaryGiftBagView: a video for the necessary gift bag, which
//    the next level start applies (as many hearts, swords, bomb-power and
//    speed items as the active world's number);
//  - OmbraChallengeWelfareView: at the third start of a level in a row, a
//    video for one big special bomb, two hearts and two extra bombs for this
//    start; closing it starts the level without them.
#pragma once

#include "framework/VortScreenBase.h"

class GameScreenInterface;

class OmbraNecessaryGiftBagView : public VortScreenBase {
public:
    static constexpr int BUTTON_VIDEO = 10;
    static constexpr int BUTTON_CLOSE = 11;

    explicit OmbraNecessaryGiftBagView(bool openedFromWorld);
    void init_OverrideThis() override;
    void vortButtonPressed_OverrideThis(int id) override;
    void videoCallBack(float result);

private:
    bool mOpenedFromWorld;
    bool mRewarded = false;
};

class OmbraChallengeWelfareView : public VortScreenBase {
public:
    static constexpr int BUTTON_VIDEO = 10;
    static constexpr int BUTTON_CLOSE = 11;
    static constexpr float TIPS_SECONDS = 3.6f;

    explicit OmbraChallengeWelfareView(GameScreenInterface* screen);
    void init_OverrideThis() override;
    void vortButtonPressed_OverrideThis(int id) override;
    // The back key declines the offer as the close button does: the level
    // must start either way.
    void keyBackClicked_OverrideThis() override { vortButtonPressed_OverrideThis(BUTTON_CLOSE); }
    void videoCallBack(float result);

private:
    void startLevel();
    GameScreenInterface* mScreen;
    bool mDecided = false;
};
