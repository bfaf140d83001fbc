// The next-battle vote of the training lobby: the panel on a real training
// match screen, the battle it starts, the votes other devices send and their
// tally.
#include <set>
#include <string>

#include "engine/Label.h"
#include "engine/Log.h"
#include "match/Factory.h"
#include "matchscreen/GameScreen.h"
#include "matchscreen/TutorialHandler.h"
#include "onlinescreens/GameOverDialogNew.h"
#include "onlinescreens/VoteDialog.h"
#include "tests/onlinescreens/LobbyFixture.h"

namespace onlinetest {
namespace {

class VoteTest : public LobbyTest {
protected:
    void TearDown() override {
        VoteDialog::mWasPreviously8pGame = false;
        VoteDialog::sPlayerCountOfTally = 4;
        LobbyTest::TearDown();
    }
    // A training match screen: its lobby opens with the vote panel, which
    // has slid in when this returns.
    VoteDialog* openTraining() {
        TutorialHandler::disableTutorial();
        srand48(3);
        VortScene::replaceTopmostVortScreen(Factory::createGameScreenTraining(), true);
        frames(1);
        GameOverDialogNew* l = trainingLobby();
        if (!l || !l->getVoteDialog()) return nullptr;
        VoteDialog* vote = l->getVoteDialog();
        for (int i = 0; i < 60 && (!vote->isVoteDialogShown() || vote->getNumberOfRunningActions() > 0); ++i)
            frames(1);
        return vote;
    }
    static GameOverDialogNew* trainingLobby() {
        GameScreen* s = GameScreen::getInstance();
        return s ? dynamic_cast<GameOverDialogNew*>(s->getChildScreen()) : nullptr;
    }
    static int plusOnesOn(engine::Node* node) {
        int n = 0;
        if (node)
            for (engine::Node* c : node->getChildren())
                if (auto* label = dynamic_cast<engine::Label*>(c); label && label->getString() == "+1") ++n;
        return n;
    }
};

TEST_F(VoteTest, ChoosingTeamBattleStartsTheNextTrainingMatchAsATwoASideBattleOfFourAboutASecondLater) {
    VoteDialog* vote = openTraining();
    ASSERT_NE(vote, nullptr);
    GameOverDialogNew* lobby = trainingLobby();
    EXPECT_EQ(lobby->getCountdownLabel()->getString(), Localization::getStr("choosebattletypegameover"));
    // Offline the lobby waits for the vote.
    frames(60);
    ASSERT_EQ(trainingLobby(), lobby);

    VortButton* team = vote->getOptionButton(1);
    ASSERT_NE(team, nullptr);
    tap(team);
    auto* label = dynamic_cast<engine::Label*>(vote->getOptionNode(1)->getChildByTag(VoteDialog::LABEL_TAG));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getColor(), engine::Color3B(0, 255, 0));
    EXPECT_EQ(vote->getOptionButton(0), nullptr);
    EXPECT_EQ(vote->getOptionButton(1), nullptr);
    EXPECT_FALSE(VoteDialog::mWasPreviously8pGame);

    int framesToClose = 0;
    while (trainingLobby() == lobby && framesToClose < 90) {
        frames(1);
        ++framesToClose;
    }
    EXPECT_GE(framesToClose, 25);
    EXPECT_LE(framesToClose, 35);
    GameModel* m = GameScreen::getInstance()->getGameModel();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getBattleType(), BATTLETYPE_TEAM_2V2);
    EXPECT_EQ(m->getNumberOfPlayers(), 4);
}

TEST_F(VoteTest, TheStoreHandsOutAConsumedVoteOnceAndKeepsOnlyPlayerIdsOneToFour) {
    // Clearing before any vote creates nothing.
    VoteDialogStatic::resetVotes();
    EXPECT_EQ(VoteDialogStatic::mThis, nullptr);
    EXPECT_EQ(VoteDialogStatic::getVoteForPlayerId(1, true), -1);

    struct Case {
        int player, vote;
        bool kept;
    } cases[] = {{1, 2, true}, {4, 0, true}, {0, 1, false}, {5, 1, false}, {-3, 1, false}, {2, 7, true}};
    for (const Case& c : cases) {
        VoteDialogStatic::voteReceived(c.player, c.vote);
        EXPECT_EQ(VoteDialogStatic::getVoteForPlayerId(c.player, false), c.kept ? c.vote : -1) << c.player;
        if (!c.kept) continue;
        engine::LogCapture log;
        EXPECT_EQ(VoteDialogStatic::getVoteForPlayerId(c.player, true), c.vote) << c.player;
        EXPECT_TRUE(log.contains("resetting vote for playerId " + std::to_string(c.player)));
        EXPECT_EQ(VoteDialogStatic::getVoteForPlayerId(c.player, true), -1) << c.player;
    }
    VoteDialogStatic::voteReceived(3, 1);
    VoteDialogStatic::resetVotes();
    EXPECT_EQ(VoteDialogStatic::getVoteForPlayerId(3, false), -1);
}

TEST_F(VoteTest, ReceivedVotesShowAPlusOneOnTheirOptionAndTheTallyDrawsBetweenTiedOptions) {
    VoteDialog* vote = openTraining();
    ASSERT_NE(vote, nullptr);
    // Votes 0 (classic) and 1 (team) show on their options; 4 is kept but
    // has no option to show on.
    VoteDialogStatic::voteReceived(1, 0);
    VoteDialogStatic::voteReceived(2, 1);
    VoteDialogStatic::voteReceived(3, 4);
    frames(1);
    EXPECT_EQ(plusOnesOn(vote->getOptionNode(0)), 1);
    EXPECT_EQ(plusOnesOn(vote->getOptionNode(1)), 1);
    EXPECT_EQ(vote->getVote(3), 4);
    EXPECT_EQ(vote->getTotalAmountOfVotesReceived(), 3);
    // Taken out of the store: the next frame shows nothing new.
    frames(1);
    EXPECT_EQ(plusOnesOn(vote->getOptionNode(0)), 1);
    // The "+1" fades out and goes.
    frames(40);
    EXPECT_EQ(plusOnesOn(vote->getOptionNode(0)), 0);

    // The tally: 2 reads as team, 0 as classic; a tie is drawn either way.
    for (int id = 1; id <= 4; ++id) VoteDialogStatic::voteReceived(id, id <= 2 ? 2 : 0);
    frames(1);
    std::set<int> winners;
    for (int i = 0; i < 64; ++i) winners.insert(vote->getVoteWinner());
    EXPECT_EQ(winners, (std::set<int>{BATTLETYPE_CLASSIC, BATTLETYPE_TEAM_2V2}));
    EXPECT_EQ(VoteDialog::sPlayerCountOfTally, 4);

    // Three votes for the eight-player classic win it.
    for (int id = 1; id <= 3; ++id) VoteDialogStatic::voteReceived(id, 3);
    frames(1);
    EXPECT_EQ(vote->getVoteWinner(), BATTLETYPE_CLASSIC);
    EXPECT_EQ(VoteDialog::sPlayerCountOfTally, 8);
}

}  // namespace
}  // namespace onlinetest
