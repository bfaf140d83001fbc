// Real single-player levels on the match screen: the board the level
// generator builds for a campaign level, a quest level or a challenge stage,
// started from its level-start dialog, on the shared random generator seeded
// by the test and the frame driver's clock (1/30 s a frame). Every level
// starts from what a new process has: a fresh profile and fresh shared
// values of the generator, the monsters and the devices.
#pragma once

#include <cstdlib>
#include <functional>

#include "campaign/CampaignMapGenerator.h"
#include "progress/SinglePlayerData.h"
#include "campaign/SingleplayController.h"
#include "campaignscreens/LevelStartDialog.h"
#include "framework/MogaKeyCode.h"
#include "framework/VortMoga.h"
#include "match/BaseChar.h"
#include "match/ModelTile.h"
#include "app/CampaignAutopilot.h"
#include "monsters/BeamPylon.h"
#include "monsters/MonsterAI.h"
#include "monsters/MonsterChar.h"
#include "monsters/MonsterPortal.h"
#include "monsters/MonsterTypes.h"
#include "monsters/SeasonalController.h"
#include "monsters/SimpleFollowerAI.h"
#include "monsters/SlimeSource.h"
#include "tests/matchscreen/MatchScreenFixture.h"
#include "tests/support/MonsterSharedState.h"

namespace matchscreentest {

class RealLevelTest : public MatchScreenTest {
protected:
    static constexpr int PAD = 3;

    void SetUp() override {
        MatchScreenTest::SetUp();
        TutorialHandler::disableTutorial();
    }
    void TearDown() override {
        VortMoga::setKeyUpFromAndroid(MogaKeyCode::BUTTON_A, PAD);
        VortMoga::destroyInstanceForTests();
        MatchScreenTest::TearDown();
    }

    static GameScreen* campaign(int level) { return Factory::createGameScreenCampaign(level); }
    static GameScreen* quest(int quest, int level) { return Factory::createGameScreenQuest(quest, level); }

    // The level's screen on a fresh profile with the generator seeded, up to
    // its first frame.
    GameScreen* open(const std::function<GameScreen*()>& make, long seed) {
        if (screen()) {
            screen()->closeScreen();
            driver.step();
        }
        wipeProfile();
        SinglePlayerData::destroyInstance();
        TutorialHandler::disableTutorial();
        VortMoga::destroyInstanceForTests();
        GameUI::resetProcessWideStateForTests();
        EffectPool::resetForTests();
        BaseChar::resetWaterWarningCycleForTests();
        testsupport::resetMonsterSharedState();
        srand48(seed);
        GameScreen* s = make();
        VortScene::replaceTopmostVortScreen(s, true);
        driver.step();
        return s;
    }

    LevelStartDialog* levelDialog() const {
        for (VortScreenBase* s = screen(); s; s = s->getChildScreen())
            if (auto* d = dynamic_cast<LevelStartDialog*>(s)) return d;
        return nullptr;
    }

    // Through the opening scroll; a tap on go when the level waits for its
    // dialog; then the countdown. False when the match never ran.
    bool startLevel() {
        for (int i = 0; i < 900; ++i) {
            if (model() && model()->getGameState() == GAMESTATE_RUNNING && !levelDialog()) return true;
            if (LevelStartDialog* d = levelDialog(); d && !d->hasStarted()) {
                VortButton* go = d->getGoButton();
                if (go && go->getParent()) {
                    const engine::Vec2 at = go->getParent()->convertToWorldSpace(go->getPosition());
                    driver.tap(at.x, at.y);
                }
            }
            driver.step();
        }
        return false;
    }

    SingleplayController* rules() const { return model() ? model()->getSPController_DontAssertIfNull() : nullptr; }
    int endState() const { return rules() ? rules()->getEndState() : ENDSTATE_PLAYING; }
    ModelCharacter* heroRecord() const { return model() ? model()->getOurPlayer() : nullptr; }
    GameChar* hero() const { return heroRecord() ? heroRecord()->mCharacter : nullptr; }
    ModelTile* cell(int x, int y) const { return model()->getTileForCoordinatesOrNULL(x, y); }
    std::vector<MonsterChar*> monsters() const {
        std::vector<MonsterChar*> out;
        if (rules())
            for (MonsterChar* m : rules()->getMonsters())
                if (m && m->isAlive()) out.push_back(m);
        return out;
    }
    std::vector<PointInt> cellsInState(int state) const {
        std::vector<PointInt> out;
        for (int y = 0; y < model()->getMapHeight(); ++y)
            for (int x = 0; x < model()->getMapWidth(); ++x)
                if (cell(x, y)->getTileState() == state) out.push_back(PointInt(x, y));
        return out;
    }

    struct End {
        int endState = ENDSTATE_PLAYING;
        float endTime = -1.f;  // match seconds when it was decided
        long frames = 0;       // frames from the start of the match
        bool objectivesFailed = false;
    };
    // Frames with the step given until the level is decided or the match
    // time passes the limit.
    End playUntilDecided(const std::function<void()>& eachFrame, float limitSeconds) {
        End end;
        while (model() && model()->getTimeElapsed() < limitSeconds) {
            if (eachFrame) eachFrame();
            driver.step();
            ++end.frames;
            if (endState() != ENDSTATE_PLAYING) {
                end.endState = endState();
                end.endTime = model()->getTimeElapsed();
                end.objectivesFailed = rules()->isObjectivesFailed();
                break;
            }
        }
        return end;
    }
    // The hero on the campaign autopilot, driven through the HUD.
    End playWithAutopilot(float limitSeconds = 540.f) {
        CampaignAutopilot pilot(model(), screen()->getGameUI());
        return playUntilDecided([&] { pilot.update(); }, limitSeconds);
    }
};

}  // namespace matchscreentest
