// The end of a match on the board view: the battle rules that decide it, a
// later decision that moves the win, the round's coins and statistics
// settled once, and the online rank stored once per match.
#include <string>
#include <vector>

#include "engine/Label.h"
#include "engine/UserDefault.h"
#include "framework/Localization.h"
#include "framework/VortScene.h"
#include "match/Factory.h"
#include "matchscreen/GameScreen.h"
#include "match/MultiPlayerData.h"
#include "onlinescreens/GameOverDialogNew.h"
#include "onlinescreens/SelectGameDialog.h"
#include "match/MpPlayer.h"
#include "match/MultiplayController.h"
#include "publisher/OmbraJniCall.h"
#include "tests/support/FakeMultiplayController.h"
#include "tests/matchscreen/BoardFixture.h"
#include "wardrobe/Catalogue.h"

namespace boardtest {
namespace {

// Puts small matches into a chosen state and checks how the board ends them. The usual path is
// makeModel, makeBoard, then setting the alive flags, teams or cell counts, then a check or a
// direct decision on the board; the outcome is read from the game state, the winner number and the
// result label. The board is built on the model, so dropBoard comes before a model is replaced.
// The settlement tests go on to the profile singleton, where coins, statistics and rank are kept,
// and the online test swaps in its own model with a fake controller.
const std::vector<std::string> kArena = {"#########",
                                         "#.......#",
                                         "#.#.#.#.#",
                                         "#.......#",
                                         "#########"};

class MatchEndTest : public BoardTest {
protected:
    // The board's result line as drawn (the white text of the outlined label).
    std::string resultShown() const {
        // Without a winner label the result is an empty string, so callers can compare the text
        // without a null check.
        engine::Node* holder = board->getWinnerLabel();
        if (!holder) return "";
        for (engine::Node* child : holder->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(child); label && child->getLocalZOrder() == 1)
                return label->getString();
        return "";
    }
    ModelCharacter* player(int id) const { return model->getModelCharacterForPlayerIdOrNULL(id); }
    // Callers use the result unchecked, so the id has to belong to a player of the current model.
    MpPlayer* mp(int id) const { return model->getMpData()->findPlayer(id); }
    // Advances the model alone in a single step. The board is not updated, so its own update
    // cannot decide the match before the test has set the players up.
    void runFor(float seconds) { model->update(seconds); }
};

TEST_F(MatchEndTest, TheBattleRulesDecideTheEnd) {
    // The same value the board reports as winner while nothing is decided. Zero stands for a draw,
    // and a positive number is a player id or, in team battles, a team number.
    constexpr int ON = -999;
    struct Case {
        const char* name;
        int battleType;
        std::vector<int> alive;  // player ids still alive
        std::vector<int> teams;  // team of players 1 to 4
        float seconds;           // match time run before the check
        std::vector<int> cells;  // territory: cells owned by players 1 to 4
        int winner;              // ON: the match goes on
        const char* text;        // a draw's result key
    } cases[] = {
        {"classic, last one standing", BATTLETYPE_CLASSIC, {3}, {}, 10.f, {}, 3, nullptr},
        {"classic, two left", BATTLETYPE_CLASSIC, {2, 3}, {}, 10.f, {}, ON, nullptr},
        {"classic, nobody left early", BATTLETYPE_CLASSIC, {}, {}, 10.f, {}, 0, "tie"},
        {"classic, two left when time is over", BATTLETYPE_CLASSIC, {2, 3}, {}, 91.f, {}, 0, "timeout"},
        {"classic, one left when time is over", BATTLETYPE_CLASSIC, {2}, {}, 91.f, {}, 0, "timeout"},
        {"2v2, one of each team", BATTLETYPE_TEAM_2V2, {1, 2}, {1, 2, 1, 2}, 10.f, {}, ON, nullptr},
        {"2v2, one team left", BATTLETYPE_TEAM_2V2, {2, 4}, {1, 2, 1, 2}, 10.f, {}, 2, nullptr},
        {"2v2, nobody left", BATTLETYPE_TEAM_2V2, {}, {1, 2, 1, 2}, 10.f, {}, 0, "tie"},
        {"2v2, time over", BATTLETYPE_TEAM_2V2, {1, 2}, {1, 2, 1, 2}, 91.f, {}, 0, "timeout"},
        {"4v4, four of one team", BATTLETYPE_TEAM_4V4, {1, 2, 3, 4}, {1, 1, 1, 1}, 10.f, {}, 1, nullptr},
        {"4v4, both teams", BATTLETYPE_TEAM_4V4, {1, 2, 3, 4}, {1, 1, 2, 2}, 10.f, {}, ON, nullptr},
        {"territory, time left", BATTLETYPE_TERRITORY, {1, 2, 3, 4}, {}, 10.f, {40, 10, 3, 0}, ON, nullptr},
        {"territory, most cells", BATTLETYPE_TERRITORY, {1, 2, 3, 4}, {}, 71.f, {12, 41, 40, 0}, 2, nullptr},
        {"territory, 40 cells each", BATTLETYPE_TERRITORY, {1, 2, 3, 4}, {}, 71.f, {40, 40, 3, 0}, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's board goes first, as makeModel replaces the model it was built on.
        dropBoard();
        makeModel(kArena, GAMETYPE_TRAINING, 1, c.battleType);
        makeBoard();
        // The tables below are indexed by player id - 1, so ids 1 to 4 must exist and no others.
        ASSERT_EQ(model->getModelCharacters().size(), 4u);
        // Run before the flags are set, so that the check sees the chosen time and the chosen
        // survivors together. In the table 91 s is past the limit of classic and 2v2 battles, and
        // 71 s is past that of territory.
        runFor(c.seconds);
        // The cell counts as the territory recount left them at the check.
        for (ModelCharacter* r : model->getModelCharacters()) {
            r->mAlive = std::find(c.alive.begin(), c.alive.end(), r->mPlayerId) != c.alive.end();
            // Player 1 takes entry 0. An empty list leaves the teams as the model set them and
            // also tells the checks below that the winner is a player, not a team.
            if (!c.teams.empty()) r->mTeam = c.teams[static_cast<size_t>(r->mPlayerId - 1)];
            if (!c.cells.empty()) mp(r->mPlayerId)->mOwnedCellCount = c.cells[static_cast<size_t>(r->mPlayerId - 1)];
        }
        // Called directly rather than through board->update, so that one check runs on exactly
        // this state.
        board->checkForEndConditions(true);

        if (c.winner == ON) {
            EXPECT_EQ(model->getGameState(), GAMESTATE_RUNNING);
            EXPECT_EQ(board->getWinnerPlayerNroZroIfNoneNegativeIfDoesntExist(), -999);
            EXPECT_FALSE(board->isEndScreenScheduled());
            continue;
        }
        EXPECT_EQ(model->getGameState(), GAMESTATE_ENDING);
        // Time over outranks the last one standing: a single classic survivor at 91 s gives 0,
        // while at 10 s the survivor wins. In territory 41 cells beat 40, but 40 against 40 gives
        // 0. With players 2 and 4 left in 2v2 the result is 2, their team.
        EXPECT_EQ(board->getWinnerPlayerNroZroIfNoneNegativeIfDoesntExist(), c.winner);
        EXPECT_TRUE(board->isEndScreenScheduled());
        if (c.text) {
            EXPECT_EQ(resultShown(), Localization::getStr(c.text));
        }
        if (c.winner > 0 && !c.teams.empty()) {
            // Every member of the winning team is marked and counted, nobody else.
            for (ModelCharacter* r : model->getModelCharacters()) {
                // Dead members share the win, since only the team is compared. In the 2v2 case won
                // by team 2, players 2 and 4 are marked and 1 and 3 are not; in the 4v4 case all
                // four belong to the winning team.
                EXPECT_EQ(mp(r->mPlayerId)->mWinner, r->mTeam == c.winner) << r->mPlayerId;
                EXPECT_EQ(mp(r->mPlayerId)->mWinCount, r->mTeam == c.winner ? 1 : 0) << r->mPlayerId;
            }
            EXPECT_EQ(resultShown(), Localization::getStr(c.winner == 1 ? "redteamwon" : "blueteamwon"));
        } else if (c.winner > 0) {
            EXPECT_EQ(resultShown(), Localization::getStrReplace("winner", "%s", mp(c.winner)->mName));
            EXPECT_EQ(mp(c.winner)->mWinCount, 1);
        }
    }
}

TEST_F(MatchEndTest, TwoLeftInATeamBattleGoOnUntilOneFallsAndTheLosersDieAtTheEnd) {
    makeModel(kArena, GAMETYPE_TRAINING, 1, BATTLETYPE_TEAM_2V2);
    makeBoard();
    for (ModelCharacter* r : model->getModelCharacters()) {
        // Odd ids form team 1 and even ids team 2, so the survivors 1 and 2 are opponents.
        r->mTeam = r->mPlayerId % 2 == 1 ? TEAM_1 : TEAM_2;
        r->mAlive = r->mPlayerId <= 2;
    }
    // Goes through the regular frame update, which shows that the end check is reached without
    // calling it by hand.
    board->update(1.f / 30.f);
    EXPECT_EQ(model->getGameState(), GAMESTATE_RUNNING);

    // Leaves player 2 as the only survivor, so the next frame has just one team standing.
    player(1)->mAlive = false;
    board->update(1.f / 30.f);
    EXPECT_EQ(model->getGameState(), GAMESTATE_ENDING);
    EXPECT_EQ(board->getWinnerPlayerNroZroIfNoneNegativeIfDoesntExist(), TEAM_2);
}

TEST_F(MatchEndTest, ALaterDecisionMovesTheWinButTheEndScreenComesOnce) {
    makeModel(kArena);
    makeBoard();
    // Two players stay alive so that the first decision has a loser left to kill and the later one
    // has somebody to move the win to.
    for (ModelCharacter* r : model->getModelCharacters()) r->mAlive = r->mPlayerId == 2 || r->mPlayerId == 3;
    runFor(10.f);

    board->gameFinishedAndTheWinnerWasPlayer(2, true, false, false);
    ASSERT_EQ(model->getGameState(), GAMESTATE_ENDING);
    // The loser still standing died with the decision.
    EXPECT_FALSE(player(3)->mAlive);
    EXPECT_EQ(mp(2)->mWinCount, 1);
    // Kept to show that repeating the decision leaves the label text alone.
    const std::string first = resultShown();

    // The same winner again changes nothing.
    board->gameFinishedAndTheWinnerWasPlayer(2, true, false, false);
    EXPECT_EQ(mp(2)->mWinCount, 1);
    EXPECT_EQ(resultShown(), first);

    // Another winner takes the win over.
    board->gameFinishedAndTheWinnerWasPlayer(3, true, false, false);
    // The count is taken back, not just the mark; otherwise one round would give two players a
    // win.
    EXPECT_EQ(mp(2)->mWinCount, 0);
    EXPECT_FALSE(mp(2)->mWinner);
    EXPECT_EQ(mp(3)->mWinCount, 1);
    EXPECT_TRUE(mp(3)->mWinner);
    EXPECT_EQ(board->getWinnerPlayerNroZroIfNoneNegativeIfDoesntExist(), 3);
    EXPECT_EQ(resultShown(), Localization::getStrReplace("winner", "%s", mp(3)->mName));

    // One end screen, 3.5 s after the first decision; the finished model
    // stays finished.
    EXPECT_TRUE(board->isEndScreenScheduled());
    // At 30 frames a second 3.5 s is 105 frames: after 104 the match is still ending, after 106 it
    // is finished. The repeated decisions must not restart this delay.
    frames(104);
    EXPECT_EQ(model->getGameState(), GAMESTATE_ENDING);
    frames(2);
    EXPECT_EQ(model->getGameState(), GAMESTATE_FINISHED);
    // Another 4 s, longer than the 3.5 s delay, so an end screen scheduled by one of the later
    // decisions would have come up by now.
    frames(120);
    EXPECT_EQ(model->getGameState(), GAMESTATE_FINISHED);
}

TEST_F(MatchEndTest, TheRoundIsSettledOnceAndItsCoinsArePaidOnce) {
    makeModel(kArena);
    makeBoard();
    PlayerData* profile = PlayerData::getInstance();
    // The profile is a singleton and may already hold coins, so the payment is checked as a
    // difference from this amount.
    const int coinsBefore = profile->getCoins();
    board->setAmountOfItemsCollectedByThisPlayerToBeSentToAchievementsLater(19, 2);
    for (int i = 0; i < 3; ++i) board->increaseKillsByThisPlayer();
    board->increaseInfectsByThisPlayer();
    // Only the own player survives, which is why ROUNDS_ENDED_DEAD has to stay at 0 below.
    for (ModelCharacter* r : model->getModelCharacters()) r->mAlive = r->mPlayerId == model->getPlayerNo();
    runFor(25.f);
    board->gameFinishedAndTheWinnerWasPlayer(model->getPlayerNo(), true, false, false);

    // The second pass repeats the settlement on the same round. The totals must neither double nor
    // be worked out again from the counters, which the first pass has cleared.
    for (int twice = 0; twice < 2; ++twice) {
        board->showMatchEndedDialogImpl(false, false);
        // The sum is 81. Of its parts, 19 and 2 are the amounts handed to the board above and 25
        // is the number of seconds run.
        EXPECT_EQ(model->getAmountOfMoneyCollectedDuringRound(), 19 + 2 + 30 + 5 + 25) << twice;
        EXPECT_EQ(profile->getProperty(PD::KILLS), 3) << twice;
        EXPECT_EQ(profile->getProperty(PD::ITEMS_COLLECTED), 19) << twice;
        EXPECT_EQ(profile->getProperty(PD::CURSES_COLLECTED), 2) << twice;
        EXPECT_EQ(profile->getProperty(PD::PLAYERS_INFECTED), 1) << twice;
        EXPECT_EQ(profile->getProperty(PD::ROUNDS_ENDED_DEAD), 0) << twice;
        EXPECT_EQ(model->getGameState(), GAMESTATE_FINISHED);
    }
    // The counters start again for a next round.
    EXPECT_EQ(board->getKillsByThisPlayer(), 0);
    EXPECT_EQ(board->getPowerUpsCollectedByThisPlayer(), 0);

    // Training pays no round coins; a game type that pays does so once,
    // however many lobbies open on the round.
    auto* training = new GameOverDialogNew(nullptr, model.get());
    EXPECT_EQ(training->getRoundCoins(), 0);
    // Released before the model is replaced, because the dialog was made with a pointer to it.
    training->release();
    dropBoard();
    // The assignment destroys the old model, so the board has to be gone by now. The new one
    // starts with no round money and is given the 81 by hand.
    model = std::make_unique<GameModel>(GAMEMODE_SINGLEPLAYER, GAMETYPE_QUICKMATCH, BATTLETYPE_CLASSIC, 0, 1);
    model->setAmountOfMoneyCollectedDuringRound(81);
    auto* first = new GameOverDialogNew(nullptr, model.get());
    // Opened while the first dialog still exists and on the same model, so the two compete for the
    // same 81 coins.
    auto* second = new GameOverDialogNew(nullptr, model.get());
    EXPECT_EQ(first->getRoundCoins(), 81);
    EXPECT_EQ(second->getRoundCoins(), 0);
    // Covers all three dialogs: the training one added nothing, and the two on the paying round
    // added 81 together, not 162.
    EXPECT_EQ(profile->getCoins(), coinsBefore + 81);
    first->release();
    second->release();
}

TEST_F(MatchEndTest, TheTutorialThatLeadsOnlineEndsOnTheMainMenuWithTheMultiplayerMenuOpen) {
    makeModel(kArena);
    makeBoard();
    // A static flag that outlives the board. The call has to clear it, or the next match to end
    // would be sent to the multiplayer menu as well.
    GameScreen::GOTO_MULTIPLAYER_AFTER_THIS_TUTORIAL = true;
    // Null because the flow moves to the main menu instead of opening a game over dialog; the
    // model is checked for the same at the end.
    EXPECT_EQ(board->showMatchEndedDialogImpl(false, false), nullptr);
    EXPECT_FALSE(GameScreen::GOTO_MULTIPLAYER_AFTER_THIS_TUTORIAL);
    VortScreenBase* top = VortScene::getTopmostVortScreen();
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(Factory::isMainMenu(top));
    // The multiplayer menu is open on the menu (the menu's own first-run
    // pop-ups may stand over it).
    bool selectGame = false;
    // Walks the whole chain of child screens, since the dialog need not be the direct child of the
    // menu.
    for (VortScreenBase* s = top->getChildScreen(); s; s = s->getChildScreen())
        selectGame = selectGame || dynamic_cast<SelectGameDialog*>(s) != nullptr;
    EXPECT_TRUE(selectGame);
    EXPECT_EQ(model->getGameOverDialogNew(), nullptr);
}

// The online controller as far as the match end needs it.
class QuietController : public testsupport::FakeMultiplayController {
public:
    QuietController() : FakeMultiplayController(100000, {1, 2, 3}) {}
};

TEST_F(MatchEndTest, AnOnlineRankChangeIsStoredOnceAndARankEventOnlyWhenTheRankChanges) {
    const int threshold = RANKS::getScoreRequiredForRank(1);
    // Keeps the starting score of threshold - 5 well above zero.
    ASSERT_GT(threshold, 10);
    PlayerData* profile = PlayerData::getInstance();
    // Saved before the model is made, because the own player's mRankScore is expected to start
    // from the stored score.
    profile->saveNewRank(threshold - 5);
    QuietController controller;
    model = std::make_unique<GameModel>(GAMEMODE_MULTIPLAYER, GAMETYPE_QUICKMATCH, BATTLETYPE_CLASSIC, 0, -1);
    // The model gets a plain pointer to a local object, so it has to be detached again before the
    // test returns.
    model->setMultiplayController(&controller);
    board = GameLayerImpl::create(nullptr, engine::Vec2(0.f, 0.f), engine::Size(1.f, 1.f), model.get());
    scene->addChild(board);
    MpPlayer* own = model->getOwnMpData();
    ASSERT_NE(own, nullptr);
    ASSERT_EQ(own->mRankScore, threshold - 5);
    // This model does not come from makeModel, so the test puts it into the running state itself.
    model->setGameState(GAMESTATE_RUNNING);

    own->mRankChange = 12.7f;
    board->gameFinishedAndTheWinnerWasPlayer(2, false, false, false);
    // The fraction is dropped: threshold - 5 + 12 = threshold + 7, which crosses the threshold.
    EXPECT_EQ(profile->getCurrentRank(), threshold + 7);
    // Counts the logged events that begin with the given text; rfind from position 0 can match
    // only at the start. The log belongs to a singleton, so the count of 1 also requires that none
    // was logged before.
    const auto rankEvents = [] {
        int n = 0;
        for (const std::string& e : OmbraJniCall::GetInstance()->events())
            if (e.rfind("玩家达到", 0) == 0) ++n;
        return n;
    };
    EXPECT_EQ(rankEvents(), 1);
    EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey("tmp_rankwasupgraded", false));

    // The win moves to another player and the round's change grows: the
    // score takes the new change, not both.
    own->mRankChange = 17.2f;
    board->gameFinishedAndTheWinnerWasPlayer(3, true, false, false);
    // Counted from the score before the match: -5 + 17 = 12 above the threshold. Adding to the
    // stored score would give 7 + 17 = 24.
    EXPECT_EQ(profile->getCurrentRank(), threshold - 5 + 17);
    EXPECT_EQ(own->mRankScore, threshold - 5 + 17);
    // The score was already past the threshold, so the larger change brings no second event.
    EXPECT_EQ(rankEvents(), 1);

    // The order matters: the board goes before the model it was built on, and the model lets go of
    // the controller before either is destroyed. The fixture's TearDown then finds no model that
    // points to the local controller.
    dropBoard();
    model->setMultiplayController(nullptr);
    model.reset();
}

}  // namespace
}  // namespace boardtest
