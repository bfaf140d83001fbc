// Challenge stages from the factory's challenge form: the board the level
// generator builds for a stage, the wave spawner, and stages played to their
// score on the match screen, headless, with the campaign autopilot.
#include "tests/matchscreen/RealLevelFixture.h"

#include "engine/Log.h"
#include "matchscreen/GameUISingleplay.h"

namespace matchscreentest {
namespace {

class ChallengeStageTest : public RealLevelTest {
protected:
    static GameScreen* challenge(int stage) { return Factory::createGameScreenChallenge(stage); }
    GameUISingleplay* hud() const { return dynamic_cast<GameUISingleplay*>(screen()->getGameUI()); }
    const SeasonalController* spawner() const {
        for (ItemController* c : rules()->getItemControllers())
            if (auto* s = dynamic_cast<SeasonalController*>(c)) return s;
        return nullptr;
    }
};

TEST_F(ChallengeStageTest, TheChallengeFormBuildsTheStagesBoardWithItsSpawner) {
    const struct {
        int stage;
        bool waitsForDialog;
    } cases[] = {{1, true}, {2, false}, {7, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stage);
        open([&] { return challenge(c.stage); }, 11);
        ASSERT_NE(model(), nullptr);
        EXPECT_EQ(model()->getGameMode(), GAMEMODE_SINGLEPLAYER);
        EXPECT_EQ(model()->getGameType(), GAMETYPE_CHALLENGE);
        EXPECT_EQ(model()->getSinglePlayerLevel(), 20000 + c.stage);
        EXPECT_EQ(model()->getChallengeStageNo(), c.stage);
        // The generator's fixed recipe: 20 x 11, the door open at (18, 5),
        // the way to the door the only objective, no lava, no key.
        EXPECT_EQ(model()->getMapWidth(), 20);
        EXPECT_EQ(model()->getMapHeight(), 11);
        EXPECT_EQ(cell(18, 5)->getTileState(), TILESTATE_DOOR_OPEN);
        ASSERT_EQ(rules()->getGameObjectives().size(), 1u);
        EXPECT_EQ(rules()->getGameObjectives()[0].type, GOTO_DOOR);
        EXPECT_TRUE(cellsInState(TILESTATE_LAVA).empty());
        ASSERT_NE(spawner(), nullptr);
        EXPECT_EQ(spawner()->getMonsterKind(), MONSTERTYPE_PRESIDENT);
        EXPECT_EQ(SeasonalController::sCurrentLevel, c.stage);
        for (const MonsterStartPos& m : rules()->getMonsterStartPositions()) EXPECT_EQ(m.kind, MONSTERTYPE_PRESIDENT);
        // Only the first stage waits for the level-start dialog.
        bool dialogSeen = false;
        for (int i = 0; i < 600 && model()->getGameState() != GAMESTATE_RUNNING; ++i) {
            dialogSeen = dialogSeen || levelDialog();
            if (levelDialog()) break;
            driver.step();
        }
        EXPECT_EQ(dialogSeen, c.waitsForDialog);
        ASSERT_TRUE(startLevel());
        ASSERT_NE(hud(), nullptr);
        ASSERT_NE(hud()->getChallengeScoreLabel(), nullptr) << "the HUD shows the score, not objectives";
    }
    // A stage below 1 does not exist: the first stage is built instead.
    for (int stage : {0, -4}) {
        engine::LogCapture log;
        open([&] { return challenge(stage); }, 11);
        EXPECT_TRUE(log.contains("challenge stage " + std::to_string(stage) + " does not exist"));
        EXPECT_EQ(model()->getSinglePlayerLevel(), 20001);
        EXPECT_EQ(SeasonalController::sCurrentLevel, 1);
    }
}

// Stage 1 played to its end: blocks and monsters score, the HUD shows the
// score, the hero leaves through the open door. Stage 2 goes on from there:
// 150 points for reaching it, the health the hero had left and 5 more.
TEST_F(ChallengeStageTest, StagesArePlayedToTheirScoreAndTheNextStageGoesOnFromIt) {
    open([] { return challenge(1); }, 1);
    ASSERT_TRUE(startLevel());
    EXPECT_EQ(SeasonalController::sLastScoreAchieved, 0);
    EXPECT_FLOAT_EQ(hero()->getHealth(), 5.f);
    std::vector<int> scores;
    size_t mostMonsters = 0;
    CampaignAutopilot pilot(model(), screen()->getGameUI());
    const End end = playUntilDecided(
        [&] {
            pilot.update();
            if (scores.empty() || scores.back() != SeasonalController::sLastScoreAchieved)
                scores.push_back(SeasonalController::sLastScoreAchieved);
            mostMonsters = std::max(mostMonsters, monsters().size());
        },
        400.f);
    ASSERT_EQ(end.endState, ENDSTATE_WON) << "after " << end.endTime << " s";
    EXPECT_GE(end.endTime, CampaignAutopilot::CHALLENGE_STAY_SECONDS) << "it scored before it left";
    const int score = SeasonalController::sLastScoreAchieved;
    EXPECT_GT(score, 0);
    EXPECT_TRUE(std::is_sorted(scores.begin(), scores.end())) << "the score only grows";
    EXPECT_GT(scores.size(), 3u) << "many scoring events";
    EXPECT_GT(mostMonsters, 0u);
    EXPECT_GT(SeasonalController::sMonstersCreated, 0) << "the waves came";
    EXPECT_EQ(hud()->getChallengeScoreLabel()->getString(), std::to_string(score));
    const ModelTile* at = cell(heroRecord()->getPosInt().x, heroRecord()->getPosInt().y);
    EXPECT_EQ(at->getTileState(), TILESTATE_DOOR_OPEN);
    // The win is shown and the health left is kept for the next stage.
    for (int i = 0; i < 120 && model()->getGameState() != GAMESTATE_FINISHED; ++i) driver.step();
    const float healthLeft = hero()->getHealth();
    EXPECT_GT(healthLeft, 0.f);
    EXPECT_FLOAT_EQ(SeasonalController::sLastHealth, healthLeft);

    open([] { return challenge(2); }, 3);
    EXPECT_EQ(SeasonalController::sLastScoreAchieved, score + 150);
    EXPECT_EQ(SeasonalController::sCurrentLevel, 2);
    ASSERT_TRUE(startLevel());
    EXPECT_FLOAT_EQ(hero()->getHealth(), healthLeft + 5.f);

    // Stage 1 again starts the challenge afresh.
    open([] { return challenge(1); }, 3);
    EXPECT_EQ(SeasonalController::sLastScoreAchieved, 0);
    EXPECT_EQ(SeasonalController::sMonstersCreated, 0);
    ASSERT_TRUE(startLevel());
    EXPECT_FLOAT_EQ(hero()->getHealth(), 5.f);
}

}  // namespace
}  // namespace matchscreentest
