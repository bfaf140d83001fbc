/*
 * Picks its texts once in init from the kind of match, then update counts down, in arcade matches
 * only, and closes the screen when the match starts. Init tries the tutorial first, then campaign,
 * challenge and quest matches; other matches keep the helper's default texts until update replaces
 * them. mStartingTextSet links the two steps: once it is set, update leaves the title alone. The
 * static label helper also serves the online loading screen.
 */
#include "matchscreen/LoadingScreenSingleplay.h"

#include <cmath>
#include <string>

#include "engine/Label.h"
#include "engine/Log.h"
#include "framework/Localization.h"
#include "framework/VUU.h"
#include "match/GameModel.h"
#include "matchscreen/GameScreen.h"
#include "matchscreen/PauseDialog.h"

LoadingScreenSingleplay::LoadingScreenSingleplay(GameModel* model) : mModel(model) {
    setContentLayerPosAndSize(engine::Vec2(0.5f, 0.5f), engine::Size(1.f, 1.f));
    engine::log("LoadingScreenSingleplay created ok.");
}

// Both out parameters are written without a check, so callers must pass valid addresses. The
// labels stored there may be null, which is why the callers test them before use.
void LoadingScreenSingleplay::addTitleAndCountdown(engine::Node* layer, const std::string& title,
                                                   engine::Label** titleLabel, engine::Label** countdownLabel) {
    *titleLabel = VUU::addLabel(layer, title, engine::Vec2(0.5f, 0.5f), engine::Vec2(0.5f, 0.5f),
                                engine::Size(0.8f, 0.07f), 1);
    *countdownLabel = VUU::addLabel(layer, Localization::getStr("waitingtoconnect"), engine::Vec2(0.5f, 0.5f),
                                    engine::Vec2(0.5f, 0.5f), FONTSIZE::SIZE_6, 1);
    // The scale is copied before the relayout, so the countdown is placed at its final size.
    if (*titleLabel && *countdownLabel) {
        (*countdownLabel)->setScale((*titleLabel)->getScale());
        VUU::relayoutSibling(*titleLabel, *countdownLabel,
                             VortLayoutSibling(engine::Vec2(0.5f, 1.1f), engine::Vec2(0.5f, 0.f)));
    }
}

void LoadingScreenSingleplay::init_OverrideThis() {
    addTitleAndCountdown(getContentLayer(), Localization::getStr("syncingplayers"), &mTitle, &mCountdown);
    engine::log("LoadingScreenSingleplay inited ok.");

    // Without a model or one of the labels, the texts set by the helper simply stay.
    if (!mModel || !mTitle || !mCountdown) return;
    auto* screen = dynamic_cast<GameScreen*>(getParentScreen());
    if (screen && screen->getTutorial()) {
        mTitle->setString(Localization::getStr(screen->isTutorialRestarted() ? "tutorestart" : "welcome"));
        // The tutorial's own greeting stays up over the countdown.
        mStartingTextSet = true;
        // Returning here keeps the greeting from being overwritten by a level title below.
        return;
    }
    if (!mModel->isCampaignOrChallengeOrQuest()) return;
    // The first match wins: challenge, then bonus level, then the plain level number, where level
    // 12 puts "12" in place of "%d" in the "levelno" text.
    if (mModel->isChallenge()) mTitle->setString(Localization::getStr("seasonchallenge"));
    else if (mModel->isSpecialBonusLevel()) mTitle->setString(Localization::getStr("bonuslevel"));
    else mTitle->setString(Localization::getStrReplaceInt("levelno", "%d", mModel->getSinglePlayerLevel()));
    // Update writes seconds only in arcade matches, so elsewhere "waitingtoconnect" would stay up
    // under a title that has nothing to do with connecting.
    mCountdown->setString("");
}

void LoadingScreenSingleplay::update_OverrideThis(float) {
    if (!mModel) return;
    // Comes before the arcade test because matches of every kind have to close this screen.
    if (mModel->isMatchStarted()) {
        closeScreen();
        return;
    }
    if (!mModel->isArcade() || !mTitle || !mCountdown) return;
    if (!mStartingTextSet) {
        mStartingTextSet = true;
        mTitle->setString(Localization::getStr("startingmatchin"));
    }
    const int left = static_cast<int>(mModel->getTimeToMatchStartDelta());
    // Negative values are not shown, so the label rests at its last number if the start is late:
    // 0.4 and -0.5 both truncate to 0, while -1.2 gives -1 and is skipped.
    if (left != mShownNumber && left >= 0) {
        mShownNumber = left;
        mCountdown->setString(std::to_string(left));
    }
}

void LoadingScreenSingleplay::keyBackClicked_OverrideThis() {
    if (getChildScreen()) return;
    GameScreen* live = GameScreen::getInstance();
    // The match is paused before the dialog opens. The online loading screen has no such step.
    // Because of the child test above, a repeated back key neither pauses again nor adds a second
    // dialog.
    if (live) live->setGamePausedByScreen(true);
    auto* screen = dynamic_cast<GameScreen*>(getParentScreen());
    if (!screen) return;
    addChildScreen(PauseDialog::createFor(screen));
}

void LoadingScreenSingleplay::ccTouchesBegan_OverrideThis(const std::vector<engine::Touch*>& touches,
                                                          engine::Event* event) {
    if (auto* screen = dynamic_cast<GameScreen*>(getParentScreen())) screen->ccTouchesBegan_impl(touches, event);
}

void LoadingScreenSingleplay::ccTouchesMoved_OverrideThis(const std::vector<engine::Touch*>& touches,
                                                          engine::Event* event) {
    if (auto* screen = dynamic_cast<GameScreen*>(getParentScreen())) screen->ccTouchesMoved_impl(touches, event);
}

void LoadingScreenSingleplay::ccTouchesEnded_OverrideThis(const std::vector<engine::Touch*>& touches,
                                                          engine::Event* event) {
    if (auto* screen = dynamic_cast<GameScreen*>(getParentScreen())) screen->ccTouchesEnded_impl(touches, event);
}
