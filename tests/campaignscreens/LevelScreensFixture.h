// Fixture of the level screens' tests: the match screen fixture's window,
// scene and fresh profile, a fresh campaign store and level-boost record, a
// scriptable host whose publisher SDK has a rewarded video ready or not, and
// real campaign levels from the factory taken through their start dialog,
// with a friendly merchant placed on one when a test wants it.
#pragma once

#include <string>
#include <vector>

#include "campaign/OmbraTempRefuelData.h"
#include "campaign/SingleplayController.h"
#include "campaignscreens/LevelStartDialog.h"
#include "campaignscreens/SingleplayGameOverDialog.h"
#include "campaignscreens/WorldMapHandOver.h"
#include "host/Host.h"
#include "host/ScriptableHost.h"
#include "match/ModelTile.h"
#include "monsters/MonsterType.h"
#include "progress/SinglePlayerData.h"
#include "tests/matchscreen/MatchScreenFixture.h"

namespace campaignscreenstest {

class LevelScreensTest : public matchscreentest::MatchScreenTest {
protected:
    void SetUp() override {
        MatchScreenTest::SetUp();
        SinglePlayerData::destroyInstance();
        OmbraTempRefuelData::destroyInstance();
        SingleplayGameOverDialog::resetAccumulatedTimesForTests();
        WorldMapHandOver::resetForTests();
        LevelStartDialog::resetFirstTipsForTests();
        TutorialHandler::disableTutorial();
        fakeHost = &host::emplace<host::ScriptableHost>();
        fakeHost->answerWith(OmbraJniCall::HOST_CLASS, OmbraJniCall::HOST_METHOD,
                             [this](const std::vector<host::Value>& args) -> host::Value {
                                 const std::string command = std::get<std::string>(args[0]);
                                 sdkCommands.push_back(command);
                                 if (command == "isMediaPrepared") return std::string(videoReady ? "true" : "false");
                                 return std::string();
                             });
    }
    void TearDown() override {
        MatchScreenTest::TearDown();
        host::resetForTests();
        SinglePlayerData::destroyInstance();
        OmbraTempRefuelData::destroyInstance();
        WorldMapHandOver::resetForTests();
    }

    static SinglePlayerData* store() { return SinglePlayerData::getInstance(); }
    static OmbraReportingInterface* reports() { return OmbraReportingInterface::GetInstance(); }
    static int gold() { return store()->getAmountOfGoldBars(); }
    static int coins() { return PlayerData::getInstance()->getCoins(); }
    int sdkCalls(const std::string& command) const {
        int n = 0;
        for (const std::string& c : sdkCommands) n += c == command;
        return n;
    }
    // The host's SDK reports the video as finished (it earned its reward).
    static void finishVideo() { OmbraJniCall::GetInstance()->invokeCommandToC("MediaIncentived", ""); }

    // A level of the campaign (quest 0) or of a quest, on the scene, through
    // its opening scroll; the start dialog (if any) is open, not pressed.
    GameScreen* openLevel(int level, int quest = 0, long seed = 5) {
        srand48(seed);
        GameScreen* s = quest ? Factory::createGameScreenQuest(quest, level) : Factory::createGameScreenCampaign(level);
        VortScene::replaceTopmostVortScreen(s, true);
        driver.step();
        for (int i = 0; i < 600 && board() && (board()->isMapScrollingAnimationRunning() || i < 3); ++i) driver.step();
        driver.step();
        return s;
    }
    // openLevel, then go on the start dialog, until the match runs.
    GameScreen* playLevel(int level, int quest = 0, long seed = 5) {
        GameScreen* s = openLevel(level, quest, seed);
        if (LevelStartDialog* d = startDialog(); d && !d->hasStarted()) d->vortButtonPressed(LevelStartDialog::BUTTON_GO);
        EXPECT_TRUE(stepUntilRunning(60));
        return s;
    }
    template <class T>
    T* child() const {
        for (VortScreenBase* s = screen(); s; s = s->getChildScreen())
            if (auto* d = dynamic_cast<T*>(s)) return d;
        return nullptr;
    }
    LevelStartDialog* startDialog() const { return child<LevelStartDialog>(); }
    SingleplayGameOverDialog* results() const { return child<SingleplayGameOverDialog>(); }
    ModelCharacter* hero() const { return model() ? model()->getOurPlayer() : nullptr; }
    SingleplayController* rules() const { return model() ? model()->getSPController_DontAssertIfNull() : nullptr; }

    // The results of the running level as it stands, ended with `endState`,
    // the hero's counters set first.
    SingleplayGameOverDialog* endWith(int endState, int walls = 0, int enemies = 0, int goldPicked = 0,
                                      float seconds = 30.f) {
        ModelCharacter* h = hero();
        EXPECT_NE(h, nullptr);
        if (!h) return nullptr;
        h->mAmountOfWallsDestroyed = walls;
        h->mAmountOfEnemiesDestroyedInCampaignMode = enemies;
        h->mAmountOfGoldCollectedInCampaignMode = goldPicked;
        model()->setTimeElapsedForTests(seconds);
        rules()->setEndStateHAX_FOR_TUTORIAL(endState);
        auto* dialog = new SingleplayGameOverDialog(model());
        screen()->addChildScreen(dialog);
        driver.step();
        return dialog;
    }

    // A friendly merchant with the link tag on the first free floor cell of
    // the running level.
    MonsterChar* placeMerchant(int tag = -1) {
        for (int y = 0; y < model()->getMapHeight(); ++y)
            for (int x = 0; x < model()->getMapWidth(); ++x)
                if (ModelTile* t = model()->getTileForCoordinatesOrNULL(x, y); t && t->getTileState() == TILESTATE_FLOOR)
                    return rules()->createMonsterToTileImpl(board(), t, MONSTERTYPE_MERCHANT, tag);
        return nullptr;
    }

    host::ScriptableHost* fakeHost = nullptr;
    bool videoReady = false;
    std::vector<std::string> sdkCommands;
};

}  // namespace campaignscreenstest
