// Fixture of the match screen tests: a 1280 x 720 window, the one scene
// running with a fresh profile, a training match screen from the factory on
// it, and a frame driver at 1/30 s frames.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "commonscreens/EffectPool.h"
#include "engine/AudioPlayer.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/FrameDriver.h"
#include "engine/UserDefault.h"
#include "framework/Audio.h"
#include "framework/Localization.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortLayout.h"
#include "framework/VortScene.h"
#include "match/Bot.h"
#include "match/Factory.h"
#include "match/GameChar.h"
#include "match/GameModel.h"
#include "match/ModelCharacter.h"
#include "match/MpPlayer.h"
#include "match/MultiPlayerData.h"
#include "matchscreen/GameLayerImpl.h"
#include "matchscreen/GameScreen.h"
#include "matchscreen/GameUI.h"
#include "matchscreen/Joystick.h"
#include "matchscreen/TutorialHandler.h"
#include "onlinescreens/GameOverDialogNew.h"
#include "onlinescreens/VoteDialog.h"
#include "publisher/OmbraJniCall.h"
#include "publisher/OmbraReportingInterface.h"
#include "tests/support/EngineTest.h"
#include "tests/support/MatchScreenSetUp.h"
#include "wardrobe/PlayerData.h"

namespace matchscreentest {

class MatchScreenTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        wipeProfile();
        OmbraReportingInterface::destroyInstance();
        OmbraJniCall::destroyInstance();
        testsupport::setUpForMatchScreen(1280.f, 720.f);
        scene = VortScene::getLastCreatedOrCreateNew();
        engine::Director::getInstance()->runWithScene(scene);
    }

    void TearDown() override {
        testsupport::resetEngine();
        EffectPool::resetForTests();
        TutorialHandler::resetForTests();
        GameScreen::clearBotDifficultyOverrideForTests();
        Audio::destroyInstance();
        OmbraReportingInterface::destroyInstance();
        OmbraJniCall::destroyInstance();
        wipeProfile();
        EngineTest::TearDown();
    }

    static void wipeProfile() {
        PlayerData::destroyInstance();
        testsupport::removeStoredSettings();
    }

    // A training screen from the factory on the scene, the tutorial off.
    // Afterwards the training lobby is open over the first board.
    GameScreen* openTraining(long seed = 3) {
        TutorialHandler::disableTutorial();
        srand48(seed);
        GameScreen* s = Factory::createGameScreenTraining();
        VortScene::replaceTopmostVortScreen(s, true);
        driver.step();
        return s;
    }

    GameOverDialogNew* lobby() const {
        GameScreen* s = GameScreen::getInstance();
        return s ? dynamic_cast<GameOverDialogNew*>(s->getChildScreen()) : nullptr;
    }

    // A tap on the classic battle of the lobby's vote panel, as a thumb
    // gives it, once the panel has slid in; then the frames until the lobby
    // closes and the next match is built.
    void tapNextMatch() {
        GameOverDialogNew* l = lobby();
        ASSERT_NE(l, nullptr);
        VoteDialog* vote = l->getVoteDialog();
        ASSERT_NE(vote, nullptr);
        for (int i = 0; i < 60 && (!vote->isVoteDialogShown() || vote->getNumberOfRunningActions() > 0); ++i)
            driver.step();
        VortButton* play = vote->getOptionButton(0);
        ASSERT_NE(play, nullptr);
        const engine::Vec2 at = play->getParent()->convertToWorldSpace(play->getPosition());
        driver.tap(at.x, at.y);
        for (int i = 0; i < 90 && lobby() == l; ++i) driver.step();
        ASSERT_NE(lobby(), l) << "the lobby did not close after the vote";
    }

    // Frames until the match runs (the countdown over); false at the limit.
    bool stepUntilRunning(int limit = 200) {
        for (int i = 0; i < limit; ++i) {
            const GameModel* m = model();
            if (m && m->getGameState() == GAMESTATE_RUNNING) return true;
            driver.step();
        }
        return false;
    }

    GameScreen* screen() const { return GameScreen::getInstance(); }
    GameModel* model() const { return screen() ? screen()->getGameModel() : nullptr; }
    GameLayerImpl* board() const { return screen() ? screen()->getGameLayer() : nullptr; }

    VortScene* scene = nullptr;
    engine::FrameDriver driver;
};

}  // namespace matchscreentest
