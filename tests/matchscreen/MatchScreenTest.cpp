// The match screen on the scene: the training lobby and the rematch on the
// same screen, the pause by the back key and by the return from the
// background, the characters on the board, the HUD's stick and bomb button,
// the bots' difficulty and the restart copy.
#include <algorithm>
#include <cmath>
#include <set>

#include "engine/KeypadDispatcher.h"
#include "engine/Label.h"
#include "match/ModelTile.h"
#include "matchscreen/LoadingScreenSingleplay.h"
#include "matchscreen/PauseDialog.h"
#include "tests/matchscreen/MatchScreenFixture.h"

namespace matchscreentest {
namespace {

using engine::Vec2;

size_t boardsOn(GameScreen* s) {
    size_t n = 0;
    for (engine::Node* c : s->getContentLayer()->getChildren())
        if (dynamic_cast<GameLayerImpl*>(c)) ++n;
    return n;
}

TEST_F(MatchScreenTest, TheTrainingLobbyStartsAMatchOnTheSameModelWithANewBoard) {
    GameScreen* s = openTraining();
    GameOverDialogNew* opening = lobby();
    ASSERT_NE(opening, nullptr);
    EXPECT_TRUE(opening->isOpeningLobby());
    GameModel* m = model();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getGameState(), GAMESTATE_FINISHED);
    EXPECT_EQ(m->getGameOverDialogNew(), opening);
    GameLayerImpl* firstBoard = board();
    const int round = m->getRoundNumber();
    const auto& battleLogs = OmbraReportingInterface::GetInstance()->battleLogs();
    const size_t logsBefore = battleLogs.size();

    tapNextMatch();
    driver.step();
    // The board's match start sends the battle log of a starting battle.
    ASSERT_EQ(battleLogs.size(), logsBefore + 1);
    EXPECT_EQ(battleLogs.back().battleType, "其他模式/训练模式/经典乱斗");
    EXPECT_EQ(battleLogs.back().type, 0);
    EXPECT_EQ(battleLogs.back().win, -1);
    EXPECT_EQ(battleLogs.back().gateId, -1);
    // The lobby recorded no round: none was played.
    EXPECT_EQ(PlayerData::getInstance()->getProperty(PD::ONLINE_ROUNDS_PLAYED), 0);
    EXPECT_EQ(lobby(), nullptr);
    EXPECT_EQ(m->getGameOverDialogNew(), nullptr);
    ASSERT_NE(dynamic_cast<LoadingScreenSingleplay*>(s->getChildScreen()), nullptr);
    EXPECT_EQ(model(), m);
    EXPECT_NE(board(), firstBoard);
    EXPECT_EQ(boardsOn(s), 1u);
    EXPECT_EQ(m->getGameLayer(), board());
    EXPECT_EQ(m->getRoundNumber(), round + 1);
    EXPECT_EQ(m->getGameState(), GAMESTATE_START_TIMER);

    // Every record is bound to a character of the new board, every bot
    // player to one bot that drives that character.
    const auto& chars = board()->getGameChars();
    ASSERT_EQ(chars.size(), m->getModelCharacters().size());
    for (ModelCharacter* r : m->getModelCharacters()) {
        ASSERT_NE(r->mCharacter, nullptr);
        EXPECT_NE(std::find(chars.begin(), chars.end(), r->mCharacter), chars.end());
        EXPECT_EQ(r->mCharacter->getParent(), board()->getMapRootNode());
        Bot* bot = s->getBot(r->mPlayerId);
        EXPECT_EQ(bot != nullptr, r->mPlayerType == PLAYERTYPE_BOT) << r->mPlayerId;
        if (bot) {
            EXPECT_EQ(bot->getVariables().gameChar, r->mCharacter);
        }
    }
    // The roster names the bots after their persons, the local player after
    // the profile.
    for (MpPlayer* p : m->getMpData()->getAllPlayers())
        EXPECT_EQ(p->mName, p->mPlayerId == m->getPlayerNo() ? PlayerData::getInstance()->getPlayerName()
                                                             : s->getBotName(p->mPlayerId));

    // The countdown shows the whole seconds left, then the overlay goes.
    auto* overlay = dynamic_cast<LoadingScreenSingleplay*>(s->getChildScreen());
    std::vector<std::string> shown;
    for (int i = 0; i < 120 && m->getGameState() != GAMESTATE_RUNNING; ++i) {
        driver.step();
        if (s->getChildScreen() != overlay) continue;
        const std::string& text = overlay->getCountdownLabel()->getString();
        if (shown.empty() || shown.back() != text) shown.push_back(text);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"2", "1", "0"}));
    ASSERT_TRUE(stepUntilRunning());
    driver.step();
    EXPECT_EQ(s->getChildScreen(), nullptr);

    // Taking the match off the screen leaves no record pointing at a
    // character of the board that went (the costumes of a paused model are
    // still animated through those links).
    s->delete_game();
    engine::AutoreleasePool::getInstance().clear();
    for (ModelCharacter* r : m->getModelCharacters()) EXPECT_EQ(r->mCharacter, nullptr);
    m->updateCostumes(1.f / 30.f);
    s->init_game(m);
    driver.step();
    EXPECT_EQ(m->getGameLayer(), board());
}

TEST_F(MatchScreenTest, TheBackKeyPausesTheBoardAndTheBotsUntilTheDialogResumes) {
    GameScreen* s = openTraining();
    tapNextMatch();
    driver.step(10);
    // During the countdown the overlay takes the key and opens the dialog on
    // itself.
    auto* overlay = dynamic_cast<LoadingScreenSingleplay*>(s->getChildScreen());
    ASSERT_NE(overlay, nullptr);
    driver.backKey();
    EXPECT_NE(dynamic_cast<PauseDialog*>(overlay->getChildScreen()), nullptr);
    EXPECT_TRUE(s->isGamePausedByScreen());
    driver.backKey();  // the dialog's back resumes
    driver.step();
    EXPECT_FALSE(s->isGamePausedByScreen());

    ASSERT_TRUE(stepUntilRunning());
    driver.step(45);
    GameModel* m = model();
    driver.backKey();
    ASSERT_NE(dynamic_cast<PauseDialog*>(s->getChildScreen()), nullptr);
    EXPECT_TRUE(s->isGamePausedByScreen());
    const float time = m->getTimeElapsed();
    std::vector<Vec2> where;
    std::vector<int> states;
    for (ModelCharacter* r : m->getModelCharacters()) where.push_back(r->getPosition());
    for (int p = 2; p <= m->getNumberOfPlayers(); ++p) states.push_back(s->getBot(p)->getState());
    driver.step(30);
    EXPECT_EQ(m->getTimeElapsed(), time);
    EXPECT_EQ(m->getGameState(), GAMESTATE_RUNNING);
    size_t i = 0;
    for (ModelCharacter* r : m->getModelCharacters()) EXPECT_EQ(r->getPosition(), where[i++]);
    for (int p = 2; p <= m->getNumberOfPlayers(); ++p)
        EXPECT_EQ(s->getBot(p)->getState(), states[static_cast<size_t>(p - 2)]);

    driver.backKey();
    driver.step(3);
    EXPECT_FALSE(s->isGamePausedByScreen());
    EXPECT_EQ(s->getChildScreen(), nullptr);
    EXPECT_GT(m->getTimeElapsed(), time);
}

TEST_F(MatchScreenTest, TheFirstFrameBackFromTheBackgroundPausesOnlyWithoutADialog) {
    GameScreen* s = openTraining();
    // With the lobby open nothing else opens.
    s->applicationWillEnterForeground();
    driver.step();
    EXPECT_NE(lobby(), nullptr);
    EXPECT_FALSE(s->isGamePausedByScreen());

    tapNextMatch();
    ASSERT_TRUE(stepUntilRunning());
    driver.step(2);
    ASSERT_EQ(s->getChildScreen(), nullptr);
    s->applicationWillEnterForeground();
    const float time = model()->getTimeElapsed();
    driver.step();
    EXPECT_TRUE(s->isGamePausedByScreen());
    EXPECT_NE(dynamic_cast<PauseDialog*>(s->getChildScreen()), nullptr);
    EXPECT_EQ(model()->getTimeElapsed(), time);
}

TEST_F(MatchScreenTest, CharactersStandWhereTheBoardPutsTheirExactCellsAndDrawByRow) {
    GameScreen* s = openTraining();
    tapNextMatch();
    ASSERT_TRUE(stepUntilRunning());
    GameLayerImpl* b = board();
    GameModel* m = model();
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        for (GameChar* c : b->getGameChars()) {
            const ModelCharacter* r = c->getModelChar();
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(r->mCharacter, c);
            EXPECT_EQ(c->getParent(), b->getMapRootNode());
            const Vec2 expected = b->convertTileCoordinatesToScreenCoordinates(c->getExactTilePosition());
            EXPECT_NEAR(c->getPosition().x, expected.x, 1e-3f) << r->mPlayerId;
            EXPECT_NEAR(c->getPosition().y, expected.y, 1e-3f) << r->mPlayerId;
            EXPECT_NEAR(r->mX, c->getExactTilePosition().x, 1e-6f);
            EXPECT_NEAR(r->mY, c->getExactTilePosition().y, 1e-6f);
            const int row = c->getWholeTilePosition().y;
            EXPECT_EQ(c->getLocalZOrder(), row * 10 + (c->isGhost() ? 122 : 102)) << r->mPlayerId;
        }
    };
    bool moved = false;
    std::vector<Vec2> start;
    for (GameChar* c : b->getGameChars()) start.push_back(c->getExactTilePosition());
    for (int i = 0; i < 60; ++i) {
        driver.step();
        for (size_t k = 0; k < start.size(); ++k)
            if (b->getGameChars()[k]->getExactTilePosition() != start[k]) moved = true;
    }
    EXPECT_TRUE(moved);
    check("walking");

    // A dead bot walks on as a ghost bound to the same record, over the
    // living of its row.
    ModelCharacter* victim = m->getModelCharacterForPlayerIdOrNULL(2);
    ASSERT_NE(victim, nullptr);
    GameChar* before = victim->mCharacter;
    before->die(0, true);
    for (int i = 0; i < 150 && victim->mCharacter == before; ++i) driver.step();
    ASSERT_NE(victim->mCharacter, before);
    EXPECT_TRUE(victim->mCharacter->isGhost());
    EXPECT_EQ(std::count(b->getGameChars().begin(), b->getGameChars().end(), victim->mCharacter), 1);
    driver.step(5);
    if (m->getGameState() == GAMESTATE_RUNNING) check("with a ghost");
    (void)s;
}

TEST_F(MatchScreenTest, TheHudStickSteersOurPlayerAndItsButtonDropsABomb) {
    GameScreen* s = openTraining();
    tapNextMatch();
    ASSERT_TRUE(stepUntilRunning());
    GameUI* hud = s->getGameUI();
    ASSERT_NE(hud, nullptr);
    // The HUD covers the board view, above its cells.
    EXPECT_EQ(hud->getParent(), board());
    EXPECT_EQ(hud->getLocalZOrder(), GameScreen::HUD_Z_ORDER);
    EXPECT_EQ(hud->getContentSize(), board()->getContentSize());
    ModelCharacter* ours = model()->getOurPlayer();
    ASSERT_NE(ours, nullptr);
    VortButton* bomb = hud->getBombButton();
    ASSERT_NE(bomb, nullptr);
    auto tapBomb = [&] {
        const Vec2 at = bomb->convertToWorldSpace(Vec2(0.f, 0.f));
        driver.tap(at.x, at.y);
        driver.step(2);
    };
    // Bombs are not taken in the first quarter second.
    const int before = ours->mActiveBombs;
    tapBomb();
    EXPECT_EQ(ours->mActiveBombs, before);
    driver.step(10);

    // A drag anywhere off the buttons: a person's thumb on the stick.
    const engine::Vec2 start(WIN_WIDTH * 0.2f, WIN_HEIGHT * 0.3f);
    const Vec2 cell = ours->getPosition();
    const ModelTile* right = model()->getTileForCoordinatesOrNULL(ours->getPosInt().x + 1, ours->getPosInt().y);
    const ModelTile* below = model()->getTileForCoordinatesOrNULL(ours->getPosInt().x, ours->getPosInt().y + 1);
    ASSERT_TRUE(right && below);
    const bool goRight = right->getTileState() == TILESTATE_FLOOR && !right->mBomb;
    driver.touchBegan(1, start.x, start.y);
    driver.touchMoved(1, start.x + (goRight ? 80.f : 0.f), start.y - (goRight ? 0.f : 80.f));
    driver.step();
    EXPECT_EQ(hud->getCurrentJoystickDirection(), goRight ? JOYSTICK_RIGHT : JOYSTICK_DOWN);
    driver.step(6);
    EXPECT_NE(ours->getPosition(), cell);
    driver.touchEnded(1, start.x, start.y);
    driver.step();
    EXPECT_EQ(hud->getCurrentJoystickDirection(), JOYSTICK_NONE);

    tapBomb();
    EXPECT_EQ(ours->mActiveBombs, before + 1);
}

TEST_F(MatchScreenTest, BotsGetTheirDifficultyFromTheRankScoreAndDistinctPersons) {
    struct Case {
        int rank;
        int difficulty;
    } cases[] = {{0, 0}, {199, 0}, {200, 1}, {1999, 1}, {2000, 2}};
    for (const Case& c : cases) {
        PlayerData::getInstance()->setProperty(PD::RANK_SCORE, c.rank, false);
        EXPECT_EQ(GameScreen::getBotDifficulty(), c.difficulty) << c.rank;
    }
    GameScreen::setBotDifficulty(BOTDIFFICULTY_HARD);
    PlayerData::getInstance()->setProperty(PD::RANK_SCORE, 0, false);
    EXPECT_EQ(GameScreen::getBotDifficulty(), BOTDIFFICULTY_HARD);
    GameScreen::clearBotDifficultyOverrideForTests();

    for (long seed = 1; seed <= 5; ++seed) {
        GameScreen* s = openTraining(seed);
        std::set<int> persons;
        for (int p = 2; p <= s->getGameModel()->getNumberOfPlayers(); ++p) {
            ASSERT_NE(s->getBot(p), nullptr);
            persons.insert(s->getBot(p)->getPerson());
        }
        EXPECT_EQ(persons.size(), 3u) << seed;
        EXPECT_LE(*persons.rbegin(), 6) << seed;
        EXPECT_EQ(s->getBot(1), nullptr);
        EXPECT_EQ(s->getBotName(1), "errorbot");
    }
}

TEST_F(MatchScreenTest, TheFrameRateMeterAveragesTheLastTenFramesAfterABurstOfFastOnes) {
    TutorialHandler::disableTutorial();
    GameScreen* s = Factory::createGameScreenTraining();
    EXPECT_EQ(s->getAverageFps(), 60.f);
    for (int i = 0; i < 11; ++i) s->update_OverrideThis(1.f / 30.f);
    EXPECT_NEAR(s->getAverageFps(), 30.f, 0.01f);
    // Ten frames of 5 ms: the average stops at 100 frames per second...
    for (int i = 0; i < 10; ++i) s->update_OverrideThis(0.005f);
    EXPECT_NEAR(s->getAverageFps(), 100.f, 0.01f);
    // ...and comes back to the true rate once the frames slow down again.
    for (int i = 0; i < 10; ++i) s->update_OverrideThis(1.f / 30.f);
    EXPECT_NEAR(s->getAverageFps(), 30.f, 0.01f);
    // A stalled frame counts 0.2 s at most.
    for (int i = 0; i < 10; ++i) s->update_OverrideThis(2.f);
    EXPECT_NEAR(s->getAverageFps(), 5.f, 0.01f);
    s->release();
}

TEST_F(MatchScreenTest, ARestartCopyTakesOverAndStaysTheLiveScreen) {
    GameScreen* old = openTraining();
    tapNextMatch();
    ASSERT_TRUE(stepUntilRunning());
    old->getGameModel()->resetBattleType(BATTLETYPE_TEAM_2V2);
    GameScreen* copy = GameScreen::copyGameScreen(old, -1);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(GameScreen::getInstance(), copy);
    EXPECT_EQ(copy->getBattleTypeBeforeRestart(), BATTLETYPE_TEAM_2V2);
    VortScene::replaceTopmostVortScreen(copy, true);
    driver.step(2);
    EXPECT_EQ(GameScreen::getInstance(), copy);
    // A restart goes straight to the countdown of the copied battle.
    EXPECT_NE(dynamic_cast<LoadingScreenSingleplay*>(copy->getChildScreen()), nullptr);
    EXPECT_EQ(copy->getGameModel()->getBattleType(), BATTLETYPE_TEAM_2V2);
    EXPECT_EQ(GameScreen::copyGameScreen(nullptr, -1), nullptr);
}

}  // namespace
}  // namespace matchscreentest
