// One whole training match on screen: from the lobby's button through the
// countdown and the match, this device's player on autopilot through the
// HUD, to the end screen, every picture it shows made before the round
// runs; and the same seed plays the same match again.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/SkeletonNode.h"
#include "engine/TextureCache.h"
#include "app/MatchAutopilot.h"
#include "wardrobe/PlayerCostume.h"
#include "tests/matchscreen/MatchScreenFixture.h"

namespace matchscreentest {
namespace {

struct Outcome {
    int winner = -999;
    float decidedAt = -1.f;
    long decisionFrame = -1;
    long endScreenFrame = -1;
    std::vector<int> aliveAtDecision;
    bool timeOverAtDecision = false;
    int ourBombs = 0;
    std::vector<int> cheering;  // the players whose lobby figure cheers
    std::vector<std::string> picturesMadeWhileRunning;
};

class WholeMatchTest : public MatchScreenTest {
protected:
    Outcome play(long seed) {
        Outcome o;
        openTraining(seed);
        tapNextMatch();
        driver.step();
        GameModel* m = model();
        GameUI* hud = screen()->getGameUI();
        if (!m || !hud) return o;
        MatchAutopilot pilot(m, hud);
        int lastActive = 0;
        engine::TextureCache* cache = engine::TextureCache::getInstance();
        std::vector<std::string> pictures = cache->keys();
        for (long frame = 0; frame < 30L * 100L; ++frame) {
            const bool running = m->getGameState() == GAMESTATE_RUNNING;
            driver.step();
            pilot.update();
            if (running && cache->keys() != pictures) {
                const std::vector<std::string> now = cache->keys();
                for (const std::string& key : now)
                    if (!std::binary_search(pictures.begin(), pictures.end(), key))
                        o.picturesMadeWhileRunning.push_back(key);
                pictures = now;
            } else if (!running) {
                pictures = cache->keys();
            }
            const ModelCharacter* ours = m->getOurPlayer();
            if (ours && ours->mActiveBombs > lastActive) o.ourBombs += ours->mActiveBombs - lastActive;
            lastActive = ours ? ours->mActiveBombs : 0;
            if (o.decisionFrame < 0 && m->getGameState() == GAMESTATE_ENDING) {
                o.decisionFrame = frame;
                o.decidedAt = m->getTimeElapsed();
                o.timeOverAtDecision = m->isTimeElapsed();
                o.winner = board()->getWinnerPlayerNroZroIfNoneNegativeIfDoesntExist();
                for (const ModelCharacter* r : m->getModelCharacters())
                    if (r->mAlive) o.aliveAtDecision.push_back(r->mPlayerId);
            }
            if (GameOverDialogNew* l = lobby(); l && !l->isOpeningLobby()) {
                o.endScreenFrame = frame;
                // Who cheers on the lobby's figures.
                for (PlayerSlotInDialog& slot : l->getSlots())
                    if (slot.data && slot.data->costume && slot.data->costume->getSkeleton() &&
                        slot.data->costume->getSkeleton()->getCurrentAnimationName() == "victory")
                        o.cheering.push_back(slot.data->playerId);
                break;
            }
        }
        return o;
    }
};

TEST_F(WholeMatchTest, ATrainingMatchPlaysFromTheCountdownToTheEndScreen) {
    const Outcome o = play(21);
    ASSERT_GE(o.decisionFrame, 0) << "the match was not decided";
    ASSERT_GE(o.endScreenFrame, 0) << "no end screen";
    GameModel* m = model();

    // Decided by the classic rules: the last one standing, or a draw when
    // nobody is left or the time is over. Losers still standing died with
    // the decision.
    if (!o.timeOverAtDecision && o.winner > 0) {
        EXPECT_TRUE(std::find(o.aliveAtDecision.begin(), o.aliveAtDecision.end(), o.winner) !=
                    o.aliveAtDecision.end());
        EXPECT_EQ(o.aliveAtDecision.size(), 1u);
    } else {
        EXPECT_EQ(o.winner, 0);
    }
    EXPECT_GT(o.decidedAt, 1.f);
    // The end screen came 3.5 s after the decision; only the winner's figure
    // cheers there.
    EXPECT_NEAR(static_cast<float>(o.endScreenFrame - o.decisionFrame), 105.f, 2.f);
    EXPECT_EQ(o.cheering, o.winner > 0 ? std::vector<int>{o.winner} : std::vector<int>{});
    EXPECT_EQ(m->getGameState(), GAMESTATE_FINISHED);
    for (MpPlayer* p : m->getMpData()->getAllPlayers()) {
        EXPECT_EQ(p->mWinner, p->mPlayerId == o.winner) << p->mPlayerId;
        EXPECT_EQ(p->mWinCount, p->mPlayerId == o.winner ? 1 : 0) << p->mPlayerId;
    }
    // The autopilot played through the HUD: it dropped bombs.
    EXPECT_GT(o.ourBombs, 0);
    // Every picture the round showed (items, bombs, graves, the ghost dialog
    // when our player died) was made before its countdown ended.
    EXPECT_TRUE(o.picturesMadeWhileRunning.empty()) << o.picturesMadeWhileRunning.front();

    // The profile recorded the round once.
    const PlayerData* profile = PlayerData::getInstance();
    EXPECT_EQ(profile->getProperty(PD::ONLINE_ROUNDS_PLAYED), 1);
    EXPECT_EQ(profile->getProperty(PD::ROUNDS_ENDED_DEAD), m->getOurPlayer()->mAlive ? 0 : 1);
    EXPECT_EQ(profile->getProperty(PD::ONLINE_WINS), o.winner == m->getPlayerNo() ? 1 : 0);
    driver.step(60);
    EXPECT_EQ(profile->getProperty(PD::ONLINE_ROUNDS_PLAYED), 1);
    EXPECT_NE(lobby(), nullptr);
}

TEST_F(WholeMatchTest, TheSameSeedPlaysTheSameMatch) {
    const Outcome first = play(8);
    ASSERT_GE(first.endScreenFrame, 0);
    TearDown();
    SetUp();
    const Outcome second = play(8);
    EXPECT_EQ(second.winner, first.winner);
    EXPECT_EQ(second.decisionFrame, first.decisionFrame);
    EXPECT_EQ(second.decidedAt, first.decidedAt);
    EXPECT_EQ(second.ourBombs, first.ourBombs);
}

}  // namespace
}  // namespace matchscreentest
