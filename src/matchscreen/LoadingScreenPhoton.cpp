/*
 * Polls the match model every frame and turns its state into either a close or a label change. The
 * labels are built in init by a static helper of the singleplayer loading screen, and update
 * writes no text until they exist. A flag and the last shown second are kept between frames, so a
 * label is touched only when its text changes. The input handlers find the match screen by casting
 * the parent and do nothing with it when the cast fails.
 */
#include "matchscreen/LoadingScreenPhoton.h"

#include <string>

#include "engine/Label.h"
#include "engine/Log.h"
#include "framework/Localization.h"
#include "framework/VUU.h"
#include "match/GameModel.h"
#include "match/MultiplayController.h"
#include "matchscreen/GameScreen.h"
#include "matchscreen/LoadingScreenSingleplay.h"
#include "matchscreen/PauseDialog.h"

LoadingScreenPhoton::LoadingScreenPhoton(MultiplayController* controller, GameModel* model)
    : mController(controller), mModel(model) {
    setContentLayerPosAndSize(engine::Vec2(0.5f, 0.5f), engine::Size(1.f, 1.f));
    engine::log("LoadingScreenMultiplay created ok.");
}

void LoadingScreenPhoton::init_OverrideThis() {
    LoadingScreenSingleplay::addTitleAndCountdown(getContentLayer(), Localization::getStr("syncstate_0"), &mStatus,
                                                  &mCountdown);
    // The helper fills this label with "waitingtoconnect"; it is blanked so that the status stands
    // alone until there are seconds to show.
    if (mCountdown) mCountdown->setString("");
    engine::log("LoadingScreenMultiplay inited ok.");
}

void LoadingScreenPhoton::update_OverrideThis(float) {
    if (!mController) {
        engine::log("ERROR, use LoadingScreenPhoton only for multiplayer! use the other loading screen for singleplayer!");
        closeScreen();
        return;
    }
    if (!mModel) return;
    // Tested before the labels, so the screen also closes when a label could not be made.
    if (mModel->isMatchStarted()) {
        closeScreen();
        return;
    }
    if (mModel->getGameState() == GAMESTATE_NOT_STARTED || !mStatus || !mCountdown) return;
    // Both branches share mStatusSet, so the status text is replaced only once, by whichever
    // branch runs first.
    if (mModel->isPrematchWarmupRound()) {
        if (!mStatusSet) {
            mStatusSet = true;
            mStatus->setString("");
            mCountdown->setString("");
        }
        return;
    }
    if (!mStatusSet) {
        mStatusSet = true;
        mStatus->setString(Localization::getStr("startingmatchin"));
    }
    // The cast drops the fraction: 3.9 and 3.1 both give 3, so the label is written once for that
    // whole second.
    const int second = static_cast<int>(mModel->getTimeToMatchStartDelta());
    if (second != mShownSecond) {
        mShownSecond = second;
        mCountdown->setString(std::to_string(second));
    }
}

void LoadingScreenPhoton::keyBackClicked_OverrideThis() {
    // An open child, such as the pause dialog, swallows the back key, so dialogs don't stack.
    if (getChildScreen()) return;
    auto* screen = dynamic_cast<GameScreen*>(getParentScreen());
    if (!screen) {
        engine::log("ERROR ERROR GS is null in loading screen! GS can be null at some error situations? debug if happens?");
        return;
    }
    addChildScreen(PauseDialog::createFor(screen));
}

void LoadingScreenPhoton::ccTouchesBegan_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event* event) {
    if (auto* screen = dynamic_cast<GameScreen*>(getParentScreen())) screen->ccTouchesBegan_impl(touches, event);
}

void LoadingScreenPhoton::ccTouchesMoved_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event* event) {
    if (auto* screen = dynamic_cast<GameScreen*>(getParentScreen())) screen->ccTouchesMoved_impl(touches, event);
}

void LoadingScreenPhoton::ccTouchesEnded_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event* event) {
    if (auto* screen = dynamic_cast<GameScreen*>(getParentScreen())) screen->ccTouchesEnded_impl(touches, event);
}
